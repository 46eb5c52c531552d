// Texts of the yearly status list and of the yearly totals: cells, grid
// rows with their subtotals, formats, the year box and the report heading.

#include "dues/lists/rules/yearly_lists_rules.h"

#include <gtest/gtest.h>

using namespace kr;
using namespace kr::dues;

namespace {

// -1 prints 未入, 0 prints 対象外, 1 prints the amount (even when it is 0), and 2 prints nothing.
TEST(YearlyLists, StatusCellTexts)
{
    EXPECT_EQ(StatusCellText(-1, 3000), QStringLiteral("未入"));
    EXPECT_EQ(StatusCellText(0, 3000), QStringLiteral("対象外"));
    EXPECT_EQ(StatusCellText(1, 3000), QStringLiteral("3000"));
    EXPECT_EQ(StatusCellText(2, 3000), QString());
    EXPECT_EQ(StatusCellText(1, 0), QStringLiteral("0"));
}

StatusListRow member(int sibu, const QString &name, int32_t no, std::array<int, 12> cells)
{
    StatusListRow r;
    r.sibuCode = sibu;
    r.sibuNamae = name;
    r.kaiinNo = no;
    r.namae = QStringLiteral("会員%1").arg(no);
    r.cells = cells;
    r.nyukaiBi = QStringLiteral("2001/04/01");
    return r;
}

// Two 中央 members, their subtotal, one 北 member, its subtotal and the grand total: six rows, each
// kStatusCols wide. The twelve cells sit in columns 3 to 14; a 5 in a cell prints empty.
TEST(YearlyLists, StatusGridHasBranchSubtotalsAndAGrandTotal)
{
    const std::vector<StatusListRow> rows = {
        member(1, QStringLiteral("中央"), 10, {1, 1, -1, 0, 5, 1, 1, 1, 1, 1, 1, 1}),
        member(1, QStringLiteral("中央"), 11, {1, -1, -1, 0, 1, 1, 1, 1, 1, 1, 1, 1}),
        member(2, QStringLiteral("北"), 12, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, -1}),
    };
    const auto grid = StatusListGridRows(rows, 3000);
    ASSERT_EQ(grid.size(), 6);
    for (const auto &r : grid)
        EXPECT_EQ(r.size(), kStatusCols);
    EXPECT_EQ(grid[0].mid(0, 8), (QStringList{"中央", "10", "会員10", "3000", "3000", "未入", "対象外", ""}));
    EXPECT_EQ(grid[0].mid(15), (QStringList{"1", "2001/04/01", ""}));
    // Subtotal columns add the amount only for cells of 1. Month 1 has two 1s (6000), month 2 one
    // 1 and one -1 (3000), and month 3 two -1s (0).
    EXPECT_EQ(grid[2].mid(0, 8), (QStringList{"中央小計", "", "", "6000", "3000", "0", "0", "3000"}));
    EXPECT_EQ(grid[2][15], QString());
    EXPECT_EQ(grid[4][0], QStringLiteral("北小計"));
    EXPECT_EQ(grid[4][14], QStringLiteral("0"));
    // Month 12's grand total is 6000: the two 中央 1s, plus nothing for 北's -1.
    EXPECT_EQ(grid[5].mid(0, 4), (QStringList{"総合計", "", "", "9000"}));
    EXPECT_EQ(grid[5][14], QStringLiteral("6000"));
    EXPECT_TRUE(StatusListGridRows({}, 3000).isEmpty());
}

TEST(YearlyLists, ThousandsText)
{
    // Amount texts in thousands with one decimal, rounded: 12,345,678 gives 12,345.7.
    EXPECT_EQ(ThousandsText(QStringLiteral("1,234,500")), QStringLiteral("1,234.5"));
    EXPECT_EQ(ThousandsText(QStringLiteral("0")), QStringLiteral("0.0"));
    EXPECT_EQ(ThousandsText(QStringLiteral("-2,500")), QStringLiteral("-2.5"));
    EXPECT_EQ(ThousandsText(QStringLiteral("12,345,678")), QStringLiteral("12,345.7"));
}

// Amount fields are derived from counts: gokeiKaihi is (paid+due)×rate, nyukin is paid×rate, minyu
// is due×rate.
YearlyTotalsRow totals(int kubun, int sibu, const char *name, int64_t members, int64_t einen, int64_t paid, int64_t due,
                       int64_t rate, int64_t kurikosi)
{
    YearlyTotalsRow r;
    r.kubun = kubun;
    r.sibuCode = sibu;
    r.sibuNamae = QString::fromUtf8(name);
    r.kaiinSuu = members;
    r.einenSuu = einen;
    r.nyukinSuu = paid;
    r.tyutoSuu = due;
    r.gokeiKaihi = (paid + due) * rate;
    r.nyukin = paid * rate;
    r.minyu = due * rate;
    r.kurikosi = kurikosi;
    return r;
}

// 中央 row: 36 cells × 3000 = 108,000; 90,000 paid, 18,000 due, rate 90,000/108,000 = 83.3, and a
// last column of 18,000+5,000 = 23,000. Zero due with zero paid leaves the rate blank, nothing
// paid prints .0 without a leading zero, and each kubun closes with its subtotal before 総合計.
TEST(YearlyLists, TotalsGrid)
{
    const auto grid = TotalsGridRows({totals(1, 1, "中央", 3, 1, 30, 6, 3000, 5000), totals(1, 2, "北", 2, 0, 0, 0, 3000, 0),
                                      totals(1, 3, "南", 1, 0, 0, 12, 3000, 0), totals(2, 1, "中央", 1, 0, 12, 0, 3000, 0)});
    ASSERT_EQ(grid.size(), 7);
    EXPECT_EQ(grid[0], (QStringList{"個人", "中央", "3", "1", "108,000", "90,000", "18,000", "83.3", "5,000", "23,000"}));
    EXPECT_EQ(grid[1], (QStringList{"個人", "北", "2", "0", "0", "0", "0", "", "0", "0"}));
    EXPECT_EQ(grid[2][7], QStringLiteral(".0"));
    EXPECT_EQ(grid[3], (QStringList{"", "個人小計", "6", "1", "144,000", "90,000", "54,000", "62.5", "5,000", "59,000"}));
    EXPECT_EQ(grid[4], (QStringList{"法人", "中央", "1", "0", "36,000", "36,000", "0", "100.0", "0", "0"}));
    EXPECT_EQ(grid[5][1], QStringLiteral("法人小計"));
    EXPECT_EQ(grid[6], (QStringList{"", "総合計", "7", "1", "180,000", "126,000", "54,000", "70.0", "5,000", "59,000"}));

    // With a single kubun 1 row there is no 法人小計, and the grand total repeats the 個人小計 figures.
    const auto noCorporate = TotalsGridRows({totals(1, 1, "中央", 1, 0, 12, 0, 3000, 0)});
    ASSERT_EQ(noCorporate.size(), 3);
    EXPECT_EQ(noCorporate[1].mid(2), noCorporate[2].mid(2));
    EXPECT_EQ(noCorporate[2][1], QStringLiteral("総合計"));

    // No rows still give the grand total row, with a blank rate.
    const auto empty = TotalsGridRows({});
    ASSERT_EQ(empty.size(), 1);
    EXPECT_EQ(empty[0], (QStringList{"", "総合計", "0", "0", "0", "0", "0", "", "0", "0"}));
}

// c52 carries the year within the era without the era name, and c54 names the five fiscal years
// before it. A date past the fiscal year moves back: year 2018 printed on 2020-02-29 dates a1
// 2019-02-28, while c56 keeps today's 2月29日.
TEST(YearlyLists, TotalsReportHeading)
{
    const struct {
        int year;
        QDate today;
        const char *a1, *a3, *c52, *c54, *c56;
    } cases[] = {
        {2006, QDate(2006, 11, 10), "平成18年11月10日", "平成18年度　会費納入状況現在", "　　※　18年度収納率　（Ｂ／Ａ）",
         "　　※　過年度会費　（平成13年度～平成17年度）", "　　※　会員数は11月10日現在"},
        {2006, QDate(2007, 1, 15), "平成19年01月15日", "平成18年度　会費納入状況現在", "　　※　18年度収納率　（Ｂ／Ａ）",
         "　　※　過年度会費　（平成13年度～平成17年度）", "　　※　会員数は1月15日現在"},
        {2019, QDate(2020, 2, 29), "令和2年02月29日", "平成31年度　会費納入状況現在", "　　※　31年度収納率　（Ｂ／Ａ）",
         "　　※　過年度会費　（平成26年度～平成30年度）", "　　※　会員数は2月29日現在"},
        {2018, QDate(2020, 2, 29), "平成31年02月28日", "平成30年度　会費納入状況現在", "　　※　30年度収納率　（Ｂ／Ａ）",
         "　　※　過年度会費　（平成25年度～平成29年度）", "　　※　会員数は2月29日現在"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.a1);
        const auto h = MakeTotalsReportHeading(c.year, c.today);
        EXPECT_EQ(h.a1, QString::fromUtf8(c.a1));
        EXPECT_EQ(h.a3, QString::fromUtf8(c.a3));
        EXPECT_EQ(h.c52, QString::fromUtf8(c.c52));
        EXPECT_EQ(h.c54, QString::fromUtf8(c.c54));
        EXPECT_EQ(h.c56, QString::fromUtf8(c.c56));
    }
}

} // namespace
