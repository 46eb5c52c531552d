#include "register_screens.h"

#include "kaihi_frm.h"
#include "kaiin_kaihi_frm.h"

#include "shell/screen_registry.h"

namespace kr {

void RegisterDuesRegisterScreens()
{
    RegisterScreen(QStringLiteral("Kaihi_frm"), [] { return new Kaihi_frm; });
    RegisterScreen(QStringLiteral("KaiinKaihi_frm"), [] { return new KaiinKaihi_frm; });
}

} // namespace kr
