#include "register_screens.h"

#include "azukari_form.h"

#include "shell/screen_registry.h"

namespace kr {

void RegisterDuesDepositScreens()
{
    RegisterScreen(QStringLiteral("Azukari_frm"), [] { return new Azukari_frm; });
    RegisterScreen(QStringLiteral("RenmeiAzukari_frm"), [] { return new RenmeiAzukari_frm; });
}

} // namespace kr
