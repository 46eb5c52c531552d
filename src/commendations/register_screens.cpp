/*
 * Registers the two commendation screens with the screen registry under their form names, each
 * with a factory that builds a new instance whenever one is asked for.
 */
#include "register_screens.h"

#include "hyosyo_frm.h"
#include "hyosyoujoken_frm.h"

#include "shell/screen_registry.h"

namespace kr {

void RegisterCommendationScreens()
{
    RegisterScreen(QStringLiteral("Hyosyo_frm"), [] { return new Hyosyo_frm; });
    RegisterScreen(QStringLiteral("HyosyouJoken_frm"), [] { return new HyosyouJoken_frm; });
}

} // namespace kr
