// Pictures of both transfer screens of the menu after "←", taken under a
// virtual X server to look at by eye (scripts/screenshot-transfers keeps them).

#include "dues/register/dues_fixture.h"
#include "dues/month_cells.h"

#include "support/screenshot.h"

#include "dues/deposits/hurikae_form.h"

#include "shared/ui/combo.h"
#include "shared/ui/flexgrid.h"
#include "shared/ui/fonts.h"

#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QTest>

namespace kr::test {
namespace {

// Grabs pictures of the association and federation transfer screens under VirtualXScreenshots.
// Each screen is shown after "←" allocates and again after posting. SetUp seeds one member, 101,
// with three deposits in each deposit table and due months from September in both calendars.
// allocateAndGrab opens a screen on 30 September 2006, looks the member up, lists with
// Command(10), allocates and saves a picture. It then posts and saves a second picture. The
// pictures are only checked for drawn text when the grab was taken.
const QStringList kHurikaePictures = {QStringLiteral("new-hurikae"), QStringLiteral("renmei-hurikae"),
                                      QStringLiteral("new-hurikae-transferred"),
                                      QStringLiteral("renmei-hurikae-transferred")};

class TransfersScreenshot : public DuesScreenTest {
protected:
    void SetUp() override
    {
        DuesScreenTest::SetUp();
        // Association dues are 3,500 and federation dues 1,000.
        exec(QStringLiteral("INSERT INTO Kaihi (Nendo, Kaihi, Renmei) VALUES (2006, 3500, 1000)"));
        exec(QStringLiteral("INSERT INTO Kaiin (KaiinNo, Namae, SibuCode) VALUES (101, '山田太郎', 1)"));
        exec(QStringLiteral("INSERT INTO KaiinKaihi (KaiinNo, SibuCode, NyukaiBi, Renmei, DelFlag) "
                            "VALUES (101, 1, '2000-04-01', 1, 0)"));
        const int amounts[] = {5000, 4000, 6000};
        for (int k = 0; k < 3; ++k)
            for (const char *t : {"KaihiAzukari", "Azukari"})
                exec(QStringLiteral("INSERT INTO ") + QString::fromUtf8(t)
                         + QStringLiteral(" (Code, KaiinNo, SibuCode, NenGetu, Hizuke, Gaku) VALUES (?, 101, 1, 200609, ?, ?)"),
                     {Value(1 + k), Value(QDate(2006, 9, 5 + 10 * k)), Value(Currency::fromInt(amounts[k] / (t[0] == 'A' ? 2 : 1)))});
        // In both calendars April to August are paid (1) and September to March are due (-1).
        for (const auto calendar : {dues::Calendar::Association, dues::Calendar::Federation})
            SeedCalendarRow(tdb.db(), calendar, 101, 2006, 1, {1, 1, 1, 1, 1, -1, -1, -1, -1, -1, -1, -1});
    }
};

template <class F>
void allocateAndGrab(const QDir &dir, const QString &name, bool checkTwo)
{
    F f;
    ScaleForm(f);
    showActive(f);
    f.setOpenDate(QDate(2006, 9, 30));
    f.init();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    f.ebox(7)->setText(QStringLiteral("101"));
    f.ebox(7)->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(f.ebox(7), Qt::Key_Return);   // the member lookup: name and branch
    f.Command(10)->click();
    // The federation screen lists deposits already checked, so only the association call passes
    // true and checks deposits 1 and 2.
    if (checkTwo) {
        f.ClickDeposit(1);
        f.ClickDeposit(2);
    }
    f.cmdIns->click();
    ASSERT_TRUE(SaveWindow(&f, dir.filePath(name + QStringLiteral(".png"))));
    // After the transfer the message speaks of it, no longer of the search.
    f.Command(4)->click();
    // After a post, Command(4) must be disabled before the second picture is taken.
    ASSERT_FALSE(f.Command(4)->isEnabled());
    ASSERT_TRUE(SaveWindow(&f, dir.filePath(name + QStringLiteral("-transferred.png"))));
    f.close();
}

TEST_F(TransfersScreenshot, BothMenuTransferScreensAfterAllocation)
{
    VirtualXScreenshots shots;
    const bool taken = shots.take([](const QString &folder) {
        const QDir dir(folder);
        ui::InstallFontSubstitutions();
        ScriptedInteraction script;
        allocateAndGrab<NewHurikae_frm>(dir, QStringLiteral("new-hurikae"), true);
        allocateAndGrab<RenmeiHurikae_frm>(dir, QStringLiteral("renmei-hurikae"), false);
    });
    // Text is only checked when the pictures were actually taken.
    if (taken)
        shots.expectTextDrawn(kHurikaePictures);
}

} // namespace
} // namespace kr::test
