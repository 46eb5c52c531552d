// A picture of 条件別一覧表 with a marked arrears list, taken under a virtual
// X server to look at by eye (scripts/screenshot-lists keeps it).

#include "dues/register/dues_fixture.h"
#include "dues/month_cells.h"

#include "support/screenshot.h"

#include "dues/lists/minyukin_frm.h"

#include "shared/ui/fonts.h"

#include <QDir>
#include <QPushButton>
#include <QTest>

namespace kr::test {
namespace {

const QStringList kMinyukinPictures = {QStringLiteral("minyukin")};

class ListsScreenshot : public DuesScreenTest {
protected:
    void SetUp() override
    {
        DuesScreenTest::SetUp();
        exec(QStringLiteral("INSERT INTO Kaihi (Nendo, Kaihi, Renmei) VALUES (2006, 3500, 1000)"));
        const char *names[] = {"山田太郎", "鈴木花子", "佐藤一郎", "高橋次郎", "伊藤三郎", "渡辺四郎", "中村五郎"};
        for (int k = 0; k < 7; ++k) {
            const int sibu = 1 + k % 3;
            exec(QStringLiteral("INSERT INTO Kaiin (KaiinNo, Namae, SibuCode) VALUES (?, ?, ?)"),
                 {Value(101 + k), Value(QString::fromUtf8(names[k])), Value(sibu)});
            std::vector<std::optional<int>> cells;
            for (int m = 0; m < 12; ++m)
                cells.push_back(m <= k ? -1 : 1);
            SeedCalendarRow(tdb.db(), dues::Calendar::Association, 101 + k, 2006, sibu, cells);
        }
    }
};

TEST_F(ListsScreenshot, MarkedArrearsListUnderAVirtualXServer)
{
    VirtualXScreenshots shots;
    const bool taken = shots.take([](const QString &folder) {
        const QDir dir(folder);
        ui::InstallFontSubstitutions();
        Minyukin_frm f;
        ScaleForm(f);
        showActive(f);
        f.setOpenDate(QDate(2006, 11, 5));
        f.init();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
        f.ebox(1)->setText(QStringLiteral("2006"));
        f.ebox(2)->setText(QStringLiteral("4"));
        f.ebox(3)->setText(QStringLiteral("2007"));
        f.ebox(4)->setText(QStringLiteral("3"));
        f.Command(10)->click();
        for (int r : {1, 6, 10})
            f.ClickCell(r, 0);
        // The deadline of the letters, with its weekday beside it.
        f.ebox(10)->setText(QStringLiteral("2100"));
        f.ebox(11)->setText(QStringLiteral("12"));
        f.ebox(12)->setText(QStringLiteral("31"));
        ASSERT_TRUE(SaveWindow(&f, dir.filePath(QStringLiteral("minyukin.png"))));
        f.close();
    });
    if (taken)
        shots.expectTextDrawn(kMinyukinPictures);
}

} // namespace
} // namespace kr::test
