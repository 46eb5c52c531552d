/*
 * Registers the two association report screens by name, each with a factory that builds a new form
 * on every call.
 */
#include "register_report_screens.h"

#include "kaiho_frm.h"
#include "kaiho_list_frm.h"

#include "shell/screen_registry.h"

namespace kr {

void RegisterAssociationReportScreens()
{
    RegisterScreen(QStringLiteral("Kaiho_frm"), [] { return new Kaiho_frm; });
    RegisterScreen(QStringLiteral("KaihoList_frm"), [] { return new KaihoList_frm; });
}

} // namespace kr
