// Pictures of both deposit entry screens and of the refund screen with data,
// taken under a virtual X server to look at by eye (scripts/screenshot-deposits
// keeps them).

#include "dues/register/dues_fixture.h"

#include "support/screenshot.h"

#include "dues/deposits/azukari_form.h"
#include "dues/deposits/henkin_frm.h"

#include "shared/ui/combo.h"
#include "shared/ui/flexgrid.h"
#include "shared/ui/fonts.h"

#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace kr::test {
namespace {

// A deposit screen scaled, shown, opened on `date` and drawn.
template <typename Screen>
bool openShown(Screen &f, QDate date)
{
    // The screen is scaled before it is shown and given its open date before init. ASSERT_TRUE at
    // each caller stops that picture when the window is never exposed.
    ScaleForm(f);
    showActive(f);
    f.setOpenDate(date);
    f.init();
    return QTest::qWaitForWindowExposed(&f);
}

// These are the file names, without ".png", of the three pictures the first test saves. The same
// names are handed to expectTextDrawn once the shots are taken.
const QStringList kDepositsPictures = {QStringLiteral("azukari"), QStringLiteral("renmei-azukari"), QStringLiteral("henkin")};

class DepositsScreenshot : public DuesScreenTest {
protected:
    void SetUp() override
    {
        DuesScreenTest::SetUp();
        // SetUp adds one dues row for fiscal 2006 and five members, 101 to 105. Branch 1 + k % 3
        // puts them on branches 1, 2, 3, 1 and 2. Each member gets a deposit of 10000 + 2000k,
        // from 10,000 to 18,000, dated the 10th of April to August 2006, and a 3500 payment on the
        // 1st of the same month. Only the odd k, members 102 and 104, carry the refund date
        // 2006-12-01.
        exec(QStringLiteral("INSERT INTO Kaihi (Nendo, Kaihi, Renmei) VALUES (2006, 3500, 1000)"));
        const char *names[] = {"山田太郎", "鈴木花子", "佐藤一郎", "高橋次郎", "伊藤三郎"};
        for (int k = 0; k < 5; ++k) {
            exec(QStringLiteral("INSERT INTO Kaiin (KaiinNo, Namae, SibuCode) VALUES (?, ?, ?)"),
                 {Value(101 + k), Value(QString::fromUtf8(names[k])), Value(1 + k % 3)});
            exec(QStringLiteral("INSERT INTO KaiinKaihi (KaiinNo, SibuCode, NyukaiBi, Renmei, Addr1) "
                                "VALUES (?, ?, '2000-04-01', 1, '愛知県名古屋市中区栄')"),
                 {Value(101 + k), Value(1 + k % 3)});
            exec(QStringLiteral("INSERT INTO KaihiAzukari (Code, KaiinNo, SibuCode, NenGetu, Hizuke, Gaku) VALUES (?, ?, ?, ?, ?, ?)"),
                 {Value(1 + k), Value(101 + k), Value(1 + k % 3), Value(200604 + k), Value(QDate(2006, 4 + k, 10)),
                  Value(Currency::fromInt(10000 + 2000 * k))});
            exec(QStringLiteral("INSERT INTO Nyukin (Code, KaiinNo, SibuCode, NenGetu, Hizuke, Gaku, HHizuke) VALUES (?, ?, ?, ?, ?, 3500, ?)"),
                 {Value(1 + k), Value(101 + k), Value(1 + k % 3), Value(200604 + k), Value(QDate(2006, 4 + k, 1)),
                  k % 2 ? Value(QDate(2006, 12, 1)) : Value()});
        }
    }
};

TEST_F(DepositsScreenshot, DepositAndRefundScreensUnderAVirtualXServer)
{
    VirtualXScreenshots shots;
    // take runs the lambda with the folder the pictures go in. Its result decides whether the
    // drawn text is checked afterwards.
    const bool taken = shots.take([](const QString &folder) {
        const QDir dir(folder);
        ui::InstallFontSubstitutions();
        ScriptedInteraction script;
        {
            Azukari_frm f;
            ASSERT_TRUE(openShown(f, QDate(2007, 1, 5)));
            f.Command(10)->click();
            f.ebox(3)->setText(QStringLiteral("102"));
            f.AzukariAdd();
            f.List->setTextMatrix(6, 5, QStringLiteral("20000"));
            f.CheckAllAzukari();
            ASSERT_TRUE(SaveWindow(&f, dir.filePath(QStringLiteral("azukari.png"))));
            f.close();
        }
        {
            RenmeiAzukari_frm f;
            ASSERT_TRUE(openShown(f, QDate(2007, 1, 5)));
            f.ebox(3)->setText(QStringLiteral("101"));
            f.AzukariAdd();
            f.ebox(3)->setText(QStringLiteral("103"));
            f.AzukariAdd();
            f.UncheckAllAzukari();
            // Rows 1 and 2 are clicked and saved before member 104 is added. Row 3 is then clicked
            // twice, so the picture shows a saved state beside a fresh row clicked a second time.
            f.ClickCell(1, 0);
            f.ClickCell(2, 0);
            f.SaveAzukari();
            f.ebox(3)->setText(QStringLiteral("104"));
            f.AzukariAdd();
            f.ClickCell(3, 0);
            f.ClickCell(3, 0);
            ASSERT_TRUE(SaveWindow(&f, dir.filePath(QStringLiteral("renmei-azukari.png"))));
            f.close();
        }
        Henkin_frm h;
        ASSERT_TRUE(openShown(h, QDate(2007, 2, 1)));
        h.Command(10)->click();
        // Clicks in column 0 set marks on the refund screen, so the picture shows two marked rows.
        h.ClickCell(1, 0);
        h.ClickCell(2, 0);
        ASSERT_TRUE(SaveWindow(&h, dir.filePath(QStringLiteral("henkin.png"))));
        h.close();
    });
    // The drawn text is checked only when take reports that the pictures were taken.
    if (taken)
        shots.expectTextDrawn(kDepositsPictures);
}

// The refund screen listing refunds of amounts stored past what can be
// typed, whose sum is the longest figure the amounts can add up to, at both
// scales: the sum stands whole in its box.
TEST_F(DepositsScreenshot, TheRefundScreensLargestSumUnderAVirtualXServer)
{
    // Payments 1 and 2 get -461,168,601,842,738 each and a refund date. With payment 4, already
    // refunded at 3500 by SetUp, the refunded rows sum to -922,337,203,685,476 + 3500 =
    // -922,337,203,681,976, the figure asserted below.
    exec(QStringLiteral("UPDATE Nyukin SET Gaku = ?, HHizuke = '2006-12-01' WHERE Code IN (1, 2)"),
         {Value(Currency::fromInt(-461'168'601'842'738))});
    VirtualXScreenshots shots;
    const bool taken = shots.take([](const QString &folder) {
        ui::InstallFontSubstitutions();
        // AtBothScales passes the scale as text. It forms the file names "henkin-largest-1" and
        // "henkin-largest-1.5" that the check after take expects.
        AtBothScales([&](const QString &scale) {
            Henkin_frm h;
            ASSERT_TRUE(openShown(h, QDate(2007, 2, 1)));
            h.Command(10)->click();
            // The total is read back before saving, so a picture is kept only when the full figure
            // reached the box.
            ASSERT_EQ(h.sGokei->text(), QStringLiteral("-922,337,203,681,976"));
            ASSERT_TRUE(SaveWindow(&h, QDir(folder).filePath(QStringLiteral("henkin-largest-") + scale + QStringLiteral(".png"))));
            h.close();
        });
    });
    if (taken)
        shots.expectTextDrawn({QStringLiteral("henkin-largest-1"), QStringLiteral("henkin-largest-1.5")});
}

} // namespace
} // namespace kr::test
