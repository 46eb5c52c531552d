// Pictures of the yearly payment status screen and of the yearly totals
// screen with data, taken under a virtual X server to look at by eye
// (scripts/screenshot-yearly-lists keeps them).

#include "dues/register/dues_fixture.h"
#include "dues/month_cells.h"

#include "support/screenshot.h"

#include "dues/lists/nyukin_list_frm.h"
#include "dues/lists/syukei_frm.h"

#include "shared/ui/fonts.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace kr::test {
namespace {

// Base names of the two pictures taken below, saved as nyukinlist.png and syukei.png; the same
// list goes to the drawn-text check after the shots.
const QStringList kYearlyListsPictures = {QStringLiteral("nyukinlist"), QStringLiteral("syukei")};

class YearlyListsScreenshot : public DuesScreenTest {
protected:
    void SetUp() override
    {
        DuesScreenTest::SetUp();
        exec(QStringLiteral("INSERT INTO Kaihi (Nendo, Kaihi, Renmei) VALUES (2001, 3000, 1000), (2006, 3500, 1000)"));
        const char *names[] = {"山田太郎", "鈴木花子", "佐藤一郎", "高橋次郎", "伊藤三郎", "渡辺四郎", "中村五郎", "小林六子"};
        // All eight members, with both calendar years each, are written inside one transaction.
        InTransaction(tdb.db(), [&] {
            for (int k = 0; k < 8; ++k) {
                // Members 101 to 108 with branches cycling 1, 2, 3: k = 4 gives member 105 in
                // branch 2.
                const int no = 101 + k, sibu = 1 + k % 3;
                // Only the last member, 108, is entered as Hojin instead of Kojin.
                exec(QStringLiteral("INSERT INTO Kaiin (KaiinNo, Namae, SibuCode, Kojin, Hojin, NyukaiBi) VALUES (?, ?, ?, ?, ?, '2001-04-01')"),
                     {Value(no), Value(QString::fromUtf8(names[k])), Value(sibu), Value(k == 7 ? 0 : 1), Value(k == 7 ? 1 : 0)});
                // Only member 106 (k = 5) carries EinenFlag 1.
                exec(QStringLiteral("INSERT INTO KaiinKaihi (KaiinNo, SibuCode, NyukaiBi, Renmei, EinenFlag) VALUES (?, ?, '2001-04-01', 1, ?)"),
                     {Value(no), Value(sibu), Value(k == 5 ? 1 : 0)});
                for (int year : {2001, 2006}) {
                    std::vector<std::optional<int>> cells;
                    // Cells run from April. In 2001, April to January hold 1 and February and
                    // March hold -1 (due). In 2006, member 101 (k = 0) has April to July at 1,
                    // August to December at -1 and January to March at 0, and each later member
                    // has one more month at 1.
                    for (int m = 0; m < 12; ++m)
                        cells.push_back(year == 2001 ? (m < 10 ? 1 : -1) : m < 4 + k ? 1 : m < 9 ? -1 : 0);
                    SeedCalendarRow(tdb.db(), dues::Calendar::Association, no, year, sibu, cells);
                }
            }
        });
    }
};

TEST_F(YearlyListsScreenshot, StatusListAndTotalsUnderAVirtualXServer)
{
    VirtualXScreenshots shots;
    // take reports whether the shots were taken, and the lambda receives the folder the pictures
    // are saved in.
    const bool taken = shots.take([](const QString &folder) {
        const QDir dir(folder);
        ui::InstallFontSubstitutions();
        {
            NyukinList_frm f;
            ScaleForm(f);
            showActive(f);
            f.init();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
            f.ebox(0)->setText(QStringLiteral("h18"));   // shown as the year listed, 2006
            f.Command(10)->click();
            ASSERT_TRUE(SaveWindow(&f, dir.filePath(QStringLiteral("nyukinlist.png"))));
            // The status screen is closed before the totals screen is opened.
            f.close();
        }
        Syukei_frm s;
        ScaleForm(s);
        showActive(s);
        s.init();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&s));
        s.ebox(0)->setText(QStringLiteral("h18"));   // shown as the year listed, 2006
        s.Command(10)->click();
        ASSERT_TRUE(SaveWindow(&s, dir.filePath(QStringLiteral("syukei.png"))));
        s.close();
    });
    // The drawn-text check runs only when the shots were taken.
    if (taken)
        shots.expectTextDrawn(kYearlyListsPictures);
}

} // namespace
} // namespace kr::test
