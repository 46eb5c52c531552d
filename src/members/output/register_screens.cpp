#include "register_screens.h"

#include "kaiinjoken_frm.h"

#include "shell/screen_registry.h"

namespace kr {

void RegisterMemberOutputScreens()
{
    RegisterScreen(QStringLiteral("KaiinJoken_frm"), [] { return new KaiinJoken_frm; });
}

} // namespace kr
