#pragma once
// The twelve code-table screens: one design (CodeTableForm), each screen
// being its table's CodeTableDef, registered with the main menu under the
// screen's name.

#include "code_table_form.h"

#include <QList>

namespace kr {

// Every code table's description, in the order of the menu's tabs.
const QList<CodeTableDef> &CodeTableDefs();
// The description of the screen of that name ("Yakuin_frm"); null when no
// code table has a screen of that name.
const CodeTableDef *CodeTableDefByScreen(const QString &screen);

} // namespace kr
