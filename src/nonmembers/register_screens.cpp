#include "register_screens.h"

#include "kaiingai_frm.h"

#include "shell/screen_registry.h"

namespace kr {

void RegisterNonMemberScreens()
{
    RegisterScreen(QStringLiteral("KaiinGai_frm"), [] { return new KaiinGai_frm; });
}

} // namespace kr
