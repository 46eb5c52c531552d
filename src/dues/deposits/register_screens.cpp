/*
 * Registers the dues deposit, transfer and refund screens by name, each with a factory that makes
 * a new form of its own class.
 */
#include "register_screens.h"

#include "azukari_form.h"
#include "henkin_frm.h"
#include "hurikae_form.h"

#include "shell/screen_registry.h"

namespace kr {

void RegisterDuesDepositScreens()
{
    RegisterScreen(QStringLiteral("Azukari_frm"), [] { return new Azukari_frm; });
    RegisterScreen(QStringLiteral("RenmeiAzukari_frm"), [] { return new RenmeiAzukari_frm; });
    RegisterScreen(QStringLiteral("Henkin_frm"), [] { return new Henkin_frm; });
    // Hurikae_frm, the older transfer screen, has no menu button.
    RegisterScreen(QStringLiteral("NewHurikae_frm"), [] { return new NewHurikae_frm; });
    RegisterScreen(QStringLiteral("RenmeiHurikae_frm"), [] { return new RenmeiHurikae_frm; });
}

} // namespace kr
