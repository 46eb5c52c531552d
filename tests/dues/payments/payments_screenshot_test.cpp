// Pictures of the payment screen with a listing and of the year-data screen,
// taken under a virtual X server to look at by eye (scripts/screenshot-payments
// keeps them).

#include "dues/register/dues_fixture.h"

#include "support/screenshot.h"

#include "dues/payments/new_syoki_frm.h"
#include "dues/payments/payment_entry_form.h"

#include "shared/ui/combo.h"
#include "shared/ui/fonts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QTest>

namespace kr::test {
namespace {

// Base names of the three pictures saved below, one per PNG, checked for drawn text once the shots
// are taken.
const QStringList kPaymentsPictures = {QStringLiteral("nyukin"), QStringLiteral("nyukin-paid"), QStringLiteral("newsyoki")};

class PaymentsScreenshot : public DuesScreenTest {
protected:
    void SetUp() override
    {
        DuesScreenTest::SetUp();
        // One 2006 fee year, so the months listed below have a rate.
        exec(QStringLiteral("INSERT INTO Kaihi (Nendo, Kaihi, Renmei) VALUES (2006, 3500, 1000)"));
        const char *names[] = {"山田太郎", "鈴木花子", "佐藤一郎", "高橋次郎", "伊藤三郎"};
        for (int k = 0; k < 5; ++k) {
            exec(QStringLiteral("INSERT INTO Kaiin (KaiinNo, Namae, SibuCode) VALUES (?, ?, 1)"),
                 {Value(101 + k), Value(QString::fromUtf8(names[k]))});
            // Start months run April, June, August, October and December 2006 (4 + 2 * k for k = 0
            // to 4).
            exec(QStringLiteral("INSERT INTO KaiinKaihi (KaiinNo, SibuCode, NyukaiBi, Renmei, Addr1) "
                                "VALUES (?, 1, ?, 1, '愛知県名古屋市中区栄')"),
                 {Value(101 + k), Value(QDate(2006, 4 + 2 * k, 1))});
        }
    }
};

TEST_F(PaymentsScreenshot, PaymentListingAndYearDataUnderAVirtualXServer)
{
    VirtualXScreenshots shots;
    // The lambda saves its pictures into the given folder; `taken` reports whether the shots ran.
    const bool taken = shots.take([](const QString &folder) {
        const QDir dir(folder);
        ui::InstallFontSubstitutions();
        ScriptedInteraction script;
        {
            // Inner scope, so the payment form is closed and destroyed before the year-data form
            // opens.
            Nyukin_frm f;
            ScaleForm(f);
            showActive(f);
            f.setOpenDate(QDate(2006, 11, 5));
            f.init();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
            SelectComboByItemData(f.cbox(0), Value(1));
            // Period boxes 4 to 7 span April to December 2006.
            f.ebox(4)->setText(QStringLiteral("2006"));
            f.ebox(5)->setText(QStringLiteral("4"));
            f.ebox(6)->setText(QStringLiteral("2006"));
            f.ebox(7)->setText(QStringLiteral("12"));
            f.Command(10)->click();
            // All checks are cleared first, so only rows 1, 2, 3, 10 and 11 are checked when the
            // payments are saved.
            f.UncheckAllRows();
            for (int r : {1, 2, 3, 10, 11})
                f.ClickCell(r, 0);
            f.SavePayments();
            // Rows 4 and 5 are checked after the save, so the first picture shows checks that were
            // never saved.
            f.ClickCell(4, 0);
            f.ClickCell(5, 0);
            ASSERT_TRUE(SaveWindow(&f, dir.filePath(QStringLiteral("nyukin.png"))));
            f.chknyukin->click();
            // The listing is run again with `chknyukin` toggled, for the second picture.
            f.Command(10)->click();
            ASSERT_TRUE(SaveWindow(&f, dir.filePath(QStringLiteral("nyukin-paid.png"))));
            f.close();
        }
        NewSyoki_frm y;
        ScaleForm(y);
        showActive(y);
        y.init();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&y));
        y.ebox(0)->setText(QStringLiteral("2006"));
        y.cmdDisp->click();
        y.ClickCell(2, 8);
        ASSERT_TRUE(SaveWindow(&y, dir.filePath(QStringLiteral("newsyoki.png"))));
        y.close();
    });
    // The text check runs only when the shots were actually taken.
    if (taken)
        shots.expectTextDrawn(kPaymentsPictures);
}

} // namespace
} // namespace kr::test
