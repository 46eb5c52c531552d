/*
 * Registers the two exchange screens by name, each with a lambda that builds a fresh screen
 * whenever called.
 */
#include "register_screens.h"

#include "kaihi_read_frm.h"
#include "kaiin_nukidasi_frm.h"

#include "shell/screen_registry.h"

namespace kr {

void RegisterExchangeScreens()
{
    RegisterScreen(QStringLiteral("KaiinNukidasi_frm"), [] { return new KaiinNukidasi_frm; });
    RegisterScreen(QStringLiteral("KaihiRead_frm"), [] { return new KaihiRead_frm; });
}

} // namespace kr
