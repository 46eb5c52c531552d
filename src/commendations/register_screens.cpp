#include "register_screens.h"

#include "hyosyoujoken_frm.h"

#include "shell/screen_registry.h"

namespace kr {

void RegisterCommendationScreens()
{
    RegisterScreen(QStringLiteral("HyosyouJoken_frm"), [] { return new HyosyouJoken_frm; });
}

} // namespace kr
