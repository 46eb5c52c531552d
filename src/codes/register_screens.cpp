/*
 * Registers one CodeTableForm factory per code-table definition, capturing a reference into the
 * static list, then Chiku_frm's own screen.
 */
#include "register_screens.h"

#include "chiku_frm.h"
#include "code_tables.h"

#include "shell/screen_registry.h"

namespace kr {

void RegisterCodeScreens()
{
    for (const CodeTableDef &def : CodeTableDefs())
        RegisterScreen(def.screen, [&def] { return new CodeTableForm(def); });
    RegisterScreen(QStringLiteral("Chiku_frm"), [] { return new Chiku_frm; });
}

} // namespace kr
