/*
 * Registers three screen factories by form name, each making a new form of its class when that
 * name is asked for.
 */
#include "register_screens.h"

#include "new_syoki_frm.h"
#include "payment_entry_form.h"

#include "shell/screen_registry.h"

namespace kr {

void RegisterDuesPaymentScreens()
{
    RegisterScreen(QStringLiteral("Nyukin_frm"), [] { return new Nyukin_frm; });
    RegisterScreen(QStringLiteral("KivoraRenmei_frm"), [] { return new KivoraRenmei_frm; });
    RegisterScreen(QStringLiteral("NewSyoki_frm"), [] { return new NewSyoki_frm; });
}

} // namespace kr
