/*
 * Registers the two member output screens under their form names; each factory makes a new screen
 * object when called.
 */
#include "register_screens.h"

#include "kaiinjoken_frm.h"
#include "sibubetu_frm.h"

#include "shell/screen_registry.h"

namespace kr {

void RegisterMemberOutputScreens()
{
    RegisterScreen(QStringLiteral("KaiinJoken_frm"), [] { return new KaiinJoken_frm; });
    RegisterScreen(QStringLiteral("Sibubetu_frm"), [] { return new Sibubetu_frm; });
}

} // namespace kr
