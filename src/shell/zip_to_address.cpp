#include "zip_to_address.h"

#include "help_yubin_frm.h"
#include "shared/settings.h"
#include "shared/text/convert.h"
#include "shared/ui/interaction.h"

#include <QLineEdit>

namespace kr {

void ZipToAddress(const QString &postalCode, QString &ken, QString &kuSiGun, QString &machi)
{
    // Only the ASCII hyphen goes; full-width digits and other separators stay
    // and find nothing.
    QString digits = postalCode;
    digits.remove(QLatin1Char('-'));

    ken.clear();
    kuSiGun.clear();
    machi.clear();

    // At most two rows tell one from several. The read ends before the dialog
    // opens: an open read would keep other workstations from writing meanwhile.
    int found = 0;
    {
        Statement st(db(), QStringLiteral("SELECT Yubin, Ken, KuSiGun, Machi FROM Zip WHERE Yubin = ?"),
                     {Value::text(digits)});
        while (found < 2 && st.next()) {
            if (found == 0) {
                ken = NullToStr(st.value(1));
                kuSiGun = NullToStr(st.value(2));
                machi = NullToStr(st.value(3));
            }
            ++found;
        }
    }
    if (found < 2)
        return;
    ken.clear();
    kuSiGun.clear();
    machi.clear();

    // Several towns share the code: the user picks one among the candidates.
    HelpYubin_frm &help = HelpYubin_frm::instance();
    help.init();
    help.Yubinkensaku->setText(digits);
    help.Btn_Click();
    ui::ExecModal(help);
    if (help.Selected) {
        ken = help.SelKen;
        kuSiGun = help.SelKuSiGun;
        machi = help.SelMachi;
    }
}

} // namespace kr
