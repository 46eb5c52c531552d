#include "register_screens.h"

#include "gijiroku_frm.h"

#include "shell/screen_registry.h"

namespace kr {

void RegisterMinutesScreens()
{
    RegisterScreen(QStringLiteral("Gijiroku_frm"), [] { return new Gijiroku_frm; });
}

} // namespace kr
