/*
 * Maps the screen name Kaiin_frm to a factory that makes a new member card on each call.
 */
#include "register_screens.h"

#include "kaiin_frm.h"

#include "shell/screen_registry.h"

namespace kr {

void RegisterMemberScreens()
{
    RegisterScreen(QStringLiteral("Kaiin_frm"), [] { return new Kaiin_frm; });
}

} // namespace kr
