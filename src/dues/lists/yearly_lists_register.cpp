/*
 * Registers the yearly payment status screen and the yearly totals screen under their class names,
 * each built by its own factory.
 */
#include "yearly_lists_register.h"

#include "nyukin_list_frm.h"
#include "syukei_frm.h"

#include "shell/screen_registry.h"

namespace kr {

void RegisterYearlyListScreens()
{
    RegisterScreen(QStringLiteral("NyukinList_frm"), [] { return new NyukinList_frm; });
    RegisterScreen(QStringLiteral("Syukei_frm"), [] { return new Syukei_frm; });
}

} // namespace kr
