#include "register_screens.h"

#include "chiku_frm.h"
#include "code_tables.h"

#include "shell/screen_registry.h"

namespace kr {

void RegisterCodeScreens()
{
    for (const CodeTableSpec &spec : CodeTableSpecs())
        RegisterScreen(spec.screen, [&spec] { return new CodeTableForm(spec); });
    RegisterScreen(QStringLiteral("Chiku_frm"), [] { return new Chiku_frm; });
}

} // namespace kr
