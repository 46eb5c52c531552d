/*
 * Registers the two non-member screens under their class names, each built new by its factory.
 */
#include "register_screens.h"

#include "kaiingai_frm.h"
#include "kaiingaijoken_frm.h"

#include "shell/screen_registry.h"

namespace kr {

void RegisterNonMemberScreens()
{
    RegisterScreen(QStringLiteral("KaiinGai_frm"), [] { return new KaiinGai_frm; });
    RegisterScreen(QStringLiteral("KaiinGaiJoken_frm"), [] { return new KaiinGaiJoken_frm; });
}

} // namespace kr
