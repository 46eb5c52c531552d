/*
 * Registers the booklet register and booklet list screens, each with a factory building a new one.
 */
#include "register_screens.h"

#include "seikyu_frm.h"
#include "seikyu_list_frm.h"

#include "shell/screen_registry.h"

namespace kr {

void RegisterRequestScreens()
{
    RegisterScreen(QStringLiteral("Seikyu_frm"), [] { return new Seikyu_frm; });
    RegisterScreen(QStringLiteral("SeikyuList_frm"), [] { return new SeikyuList_frm; });
}

} // namespace kr
