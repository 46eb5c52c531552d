// The shell's screens that the main menu opens by name.

#include "backup_frm.h"
#include "kaisya_frm.h"
#include "nendkosin_frm.h"
#include "program.h"
#include "screen_registry.h"
#include "sysfunc_frm.h"
#include "yubinchk_frm.h"

namespace kr {

// Each factory captures nothing and makes a new screen on every CreateScreen call.
void RegisterShellScreens()
{
    // The key must equal the name passed to CreateScreen exactly; any other spelling gets nullptr.
    RegisterScreen(QStringLiteral("NendKosin_frm"), [] { return new NendKosin_frm; });
    RegisterScreen(QStringLiteral("Backup_frm"), [] { return new Backup_frm; });
    RegisterScreen(QStringLiteral("Kaisya_frm"), [] { return new Kaisya_frm; });
    RegisterScreen(QStringLiteral("SysFunc_frm"), [] { return new SysFunc_frm; });
    RegisterScreen(QStringLiteral("YubinChk_frm"), [] { return new YubinChk_frm; });
}

} // namespace kr
