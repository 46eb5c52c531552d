/*
 * Registers the four minutes and roster screens under their form names. Each comes with a lambda
 * that returns a new instance of its form.
 */
#include "register_screens.h"

#include "bukai_kaiin_frm.h"
#include "gijiroku_frm.h"
#include "keihi_giji_frm.h"
#include "yakuin_kaiin_frm.h"

#include "shell/screen_registry.h"

namespace kr {

void RegisterMinutesScreens()
{
    RegisterScreen(QStringLiteral("Gijiroku_frm"), [] { return new Gijiroku_frm; });
    RegisterScreen(QStringLiteral("KeihiGiji_frm"), [] { return new KeihiGiji_frm; });
    RegisterScreen(QStringLiteral("YakuinKaiin_frm"), [] { return new YakuinKaiin_frm; });
    RegisterScreen(QStringLiteral("BukaiKaiin_frm"), [] { return new BukaiKaiin_frm; });
}

} // namespace kr
