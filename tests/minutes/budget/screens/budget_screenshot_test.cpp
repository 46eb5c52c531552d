// Pictures of the budget register, the consumption-rate list with a
// drill-down, the expense vouchers with lines and the budget pick list, taken
// under a virtual X server to look at by eye (scripts/screenshot-budget keeps
// them).

#include "minutes/minutes_fixture.h"

#include "support/screenshot.h"

#include "minutes/budget/help_yosan_frm.h"
#include "minutes/budget/keihi_frm.h"
#include "minutes/budget/keihi_list_frm.h"
#include "minutes/budget/yosan_frm.h"

#include "shared/settings.h"
#include "shared/ui/fonts.h"

#include <QDir>

namespace kr::test {
namespace {

// One name for each SaveWindow call below, including the large consumption list at both scales.
const QStringList kBudgetPictures = {QStringLiteral("yosan"), QStringLiteral("keihilist"), QStringLiteral("keihi"),
                               QStringLiteral("helpyosan"), QStringLiteral("keihilist-large-1"),
                               QStringLiteral("keihilist-large-1.5")};

// Fixes the fiscal year at 2024 from April 1, and TearDown puts the saved values back. Bu and
// Bukai are replaced with six departments and four sections. Department budgets use Eda 1 to 6
// with BukaiCode 0, and department 6 is budgeted at 0. Section budgets use Eda 7 to 10 with BuCode
// 0.
class BudgetScreenshot : public MinutesScreens {
protected:
    void SetUp() override
    {
        MinutesScreens::SetUp();
        savedStart_ = KaikeiStart;
        savedYear_ = KaikeiYear;
        KaikeiStart = QDate(2024, 4, 1);
        KaikeiYear = 2024;
        exec("DELETE FROM Bu");
        exec("DELETE FROM Bukai");
        exec("INSERT INTO Bu (Code, Namae) VALUES (1, '総務部'), (2, '研修部'), (3, '広報部'), (4, '業務部'),"
             " (5, '財務部'), (6, '企画部')");
        exec("INSERT INTO Bukai (Code, Namae) VALUES (1, '税務部会'), (2, '登記部会'), (3, '相続部会'), (4, '労務部会')");
        const int buBudgets[] = {1200000, 2500000, 800000, 600000, 300000, 0};
        for (int i = 0; i < 6; ++i)
            exec("INSERT INTO Yosan (Nendo, Eda, BuCode, BukaiCode, Yosan) VALUES (2024, ?, ?, 0, ?)",
                 {Value(i + 1), Value(i + 1), Value(buBudgets[i])});
        const int bukaiBudgets[] = {400000, 350000, 200000, 150000};
        for (int i = 0; i < 4; ++i)
            exec("INSERT INTO Yosan (Nendo, Eda, BuCode, BukaiCode, Yosan) VALUES (2024, ?, 0, ?, ?)",
                 {Value(7 + i), Value(i + 1), Value(bukaiBudgets[i])});
        // Each minute gets one GKeihi line for its amount. Minute 3 is charged to departments 1
        // and 3, and minute 6 is settled at 16:00 on 2025-03-31, the last day of fiscal 2024.
        const struct {
            int code, bu1, bu2, bukai1;
            const char *gidai, *day, *settled;
            int gaku;
        } minutes[] = {
            {1, 1, 0, 0, "第1回理事会", "2024-04-20", "2024-04-30", 185000},
            {2, 2, 0, 1, "税務研修会", "2024-06-15", "2024-06-30", 420500},
            {3, 1, 3, 0, "広報委員会合同会議", "2024-07-10", "2024-07-31", 96001},
            {4, 2, 0, 2, "登記実務研修", "2024-09-07", "2024-09-30", 318000},
            {5, 6, 0, 3, "相続相談会", "2024-11-03", "2024-11-30", 52000},
            {6, 1, 0, 0, "経費", "2025-01-15", "2025-03-31 16:00:00", 24800},
        };
        for (const auto &m : minutes) {
            exec("INSERT INTO Gijiroku (Code, Gidai1, sHizuke, Hizuke, BuCode1, BuCode2, BukaiCode1, BukaiCode2, DelFlag)"
                 " VALUES (?, ?, ?, ?, ?, ?, ?, 0, 0)",
                 {Value(m.code), Value(QString::fromUtf8(m.gidai)), Value(m.day), Value(m.settled), Value(m.bu1),
                  Value(m.bu2), Value(m.bukai1)});
            exec("INSERT INTO GKeihi (Code, Eda, Gaku) VALUES (?, 1, ?)", {Value(m.code), Value(m.gaku)});
        }
        // Voucher 1 belongs to member 101 and holds three lines in May and June.
        exec("UPDATE Kaiin SET Namae = '山田　太郎' WHERE KaiinNo = 101");
        exec("INSERT INTO Keihi (Code, KaiinNo, Eda, Kubun, Hizuke, Tekiyo, Gaku) VALUES"
             " (1, 101, 1, 2, '2024-05-10', '理事会出席　交通費', 1840),"
             " (1, 101, 2, 2, '2024-05-10', '資料コピー代', 660),"
             " (1, 101, 3, 2, '2024-06-02', '研修会講師　宿泊費', 9800)");
    }
    // Restores the fiscal globals and unloads the help singleton before the base fixture tears
    // down.
    void TearDown() override
    {
        KaikeiStart = savedStart_;
        KaikeiYear = savedYear_;
        HelpYosan_frm::unload();
        MinutesScreens::TearDown();
    }
    QDate savedStart_;
    int16_t savedYear_ = 0;
};

TEST_F(BudgetScreenshot, BudgetScreensUnderAVirtualXServer)
{
    VirtualXScreenshots shots;
    const bool taken = shots.take([this](const QString &folder) {
        const QDir dir(folder);
        ui::InstallFontSubstitutions();
        {
            Yosan_frm f;
            ScaleForm(f);
            showActive(f);
            f.init();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
            // Return lists the year's budgets. Row 3's budget is then edited to 850000, so the
            // picture shows a changed amount.
            pressKey(Qt::Key_Return, Qt::NoModifier, f.ebox(0));
            clickGridCell(f.List, 3, 2);
            typeText("850000", f.tBox);
            pressKey(Qt::Key_Return, Qt::NoModifier, f.tBox);
            ASSERT_TRUE(SaveWindow(&f, dir.filePath(QStringLiteral("yosan.png"))));
            f.close();
        }
        {
            KeihiList_frm f;
            ScaleForm(f);
            showActive(f);
            f.init();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
            pressKey(Qt::Key_F10, Qt::NoModifier, f.ebox(0));
            // Clicking the first listed row fills the ListGijiroku drill-down, which must then
            // hold at least one minute.
            clickGridCell(f.List, 1, 1);
            ASSERT_GT(f.ListGijiroku->rows(), 1);
            ASSERT_TRUE(SaveWindow(&f, dir.filePath(QStringLiteral("keihilist.png"))));
            f.close();
        }
        // The largest sums a year can come to, at both scales.
        exec("INSERT INTO Yosan (Nendo, Eda, BuCode, BukaiCode, Yosan) VALUES"
             " (2023, 1, 1, 0, 99999999999), (2023, 2, 2, 0, 99999999999), (2023, 3, 0, 1, 1)");
        exec("INSERT INTO Gijiroku (Code, Gidai1, sHizuke, Hizuke, BuCode1, BuCode2, BukaiCode1, BukaiCode2, DelFlag)"
             " VALUES (20, '大会', '2023-05-01', '2023-05-31', 1, 0, 1, 0, 0)");
        // The recursive CTE makes Eda 1 to 3000, so minute 20 sums to 3000 × 99,999,999,999 =
        // 299,999,999,997,000.
        exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000)"
             " INSERT INTO GKeihi (Code, Eda, Gaku) SELECT 20, i, 99999999999 FROM n");
        const Currency savedScale = ScreenScale;
        for (const char *scale : {"1", "1.5"}) {
            // The scale is read as a Currency. ScreenScale is put back after the loop.
            ScreenScale = *Currency::parse(QString::fromLatin1(scale));
            KeihiList_frm f;
            ScaleForm(f);
            showActive(f);
            f.init();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
            typeOver(f.ebox(0), "2023");
            pressKey(Qt::Key_F10, Qt::NoModifier, f.ebox(0));
            ASSERT_TRUE(SaveWindow(&f, dir.filePath(QStringLiteral("keihilist-large-%1.png").arg(QString::fromLatin1(scale)))));
            f.close();
        }
        ScreenScale = savedScale;
        {
            Keihi_frm f;
            ScaleForm(f);
            showActive(f);
            f.init();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
            typeOver(f.ebox(0), "1");
            pressKey(Qt::Key_Return, Qt::NoModifier, f.ebox(0));
            // Voucher 1 exists, so it is loaded rather than opened as a new voucher.
            ASSERT_FALSE(f.IsNewVoucher);
            QTest::qWait(50);
            ASSERT_TRUE(SaveWindow(&f, dir.filePath(QStringLiteral("keihi.png"))));
            f.close();
        }
        // HelpYosan_frm is a single shared instance, so it is hidden here and unloaded in
        // TearDown.
        auto &h = HelpYosan_frm::instance();
        ScaleForm(h);
        h.init("Yosan", "");
        showActive(h);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&h));
        ASSERT_TRUE(SaveWindow(&h, dir.filePath(QStringLiteral("helpyosan.png"))));
        h.hide();
    });
    if (taken)
        shots.expectTextDrawn(kBudgetPictures);
}

} // namespace
} // namespace kr::test
