/*
 * Registers 条件別一覧表 as the screen named Minyukin_frm, with a factory that constructs a new
 * Minyukin_frm.
 */
#include "minyukin_register.h"

#include "minyukin_frm.h"

#include "shell/screen_registry.h"

namespace kr {

void RegisterDuesListScreens()
{
    RegisterScreen(QStringLiteral("Minyukin_frm"), [] { return new Minyukin_frm; });
}

} // namespace kr
