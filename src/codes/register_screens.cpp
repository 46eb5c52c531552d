#include "register_screens.h"

#include "chiku_frm.h"
#include "code_tables.h"

#include "shell/screen_registry.h"

namespace kr {

void RegisterCodeScreens()
{
    for (int i = 0; i < CodeTableSpecs().size(); ++i) {
        const CodeTableSpec &spec = CodeTableSpecs().at(i);
        RegisterScreen(spec.screen, [&spec] { return new CodeTableForm(spec); });
    }
    RegisterScreen(QStringLiteral("Chiku_frm"), [] { return new Chiku_frm; });
}

} // namespace kr
