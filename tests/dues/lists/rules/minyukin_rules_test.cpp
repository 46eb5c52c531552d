/*
 * Checks the arrears list rules. ReadPeriodEnd parses a typed year and month, and BoundsFor turns
 * two ends into month bounds for each ListKind. Also covered are the condition and month texts,
 * SortArrears under each ArrearsOrder, DuesGridLines adding subtotal lines, and ArrearsSheetPages
 * splitting rows into pages with closing lines. Months are yyyymm integers throughout, as in
 * 200604. The arrears helper fixes firstYm and lastYm to fiscal 2006, so only the branch,
 * district, member and amount fields vary between rows.
 */
#include "dues/lists/rules/minyukin_rules.h"

#include <gtest/gtest.h>

using namespace kr;
using namespace kr::dues;

namespace {

// A refused part gives nullopt, and a blank part gives an empty PeriodEnd. A bare two-digit year,
// month 13 or 0, a letter in the year and a signed month are refused. Outer spaces, a leading
// zero, the h prefix and full-width digits are accepted.
TEST(ListPeriod, EndsAndBounds)
{
    struct Case {
        const char *y, *m;
        bool ok, empty;
        int ym;
    };
    const Case cases[] = {
        {"2006", "4", true, false, 200604}, {"h18", "12", true, false, 200612}, {" 2007 ", "03", true, false, 200703},
        {"", "4", true, true, 0},           {"2006", "", true, true, 0},        {"18", "4", false, false, 0},
        {"2006", "13", false, false, 0},    {"2006", "0", false, false, 0},     {"20a6", "4", false, false, 0},
        {"2006", "+4", false, false, 0},    {"２００６", "１２", true, false, 200612},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.y) + "/" + c.m);
        const auto e = ReadPeriodEnd(QString::fromUtf8(c.y), QString::fromUtf8(c.m));
        ASSERT_EQ(e.has_value(), c.ok);
        if (!e)
            continue;
        EXPECT_EQ(e->empty, c.empty);
        if (!c.empty) {
            EXPECT_EQ(e->ym(), c.ym);
        }
    }

    // Fiscal 2006's first and last day, the fallback when an end is blank.
    const QDate ks(2006, 4, 1), ke(2007, 3, 31);
    const PeriodEnd s{false, 2006, 10}, e{false, 2007, 2}, none{};
    auto bounds = [&](ListKind k, PeriodEnd a, PeriodEnd b) {
        const MonthBounds m = BoundsFor(k, a, b, ks, ke);
        return std::pair(m.startYm, m.endYm);
    };
    // Minyu uses given ends and falls back to ks and ke for blanks. RenmeiMinyu starts at 200604
    // even when given 200610 and keeps the given end. Renmei leaves a blank end as 0.
    EXPECT_EQ(bounds(ListKind::Minyu, s, e), std::pair(200610, 200702));
    EXPECT_EQ(bounds(ListKind::Minyu, none, none), std::pair(200604, 200703));
    EXPECT_EQ(bounds(ListKind::RenmeiMinyu, s, e), std::pair(200604, 200702));
    EXPECT_EQ(bounds(ListKind::RenmeiMinyu, none, e), std::pair(200604, 200702));
    EXPECT_EQ(bounds(ListKind::Renmei, none, e), std::pair(0, 200702));
    EXPECT_EQ(bounds(ListKind::Renmei, s, none), std::pair(200610, 0));
    // April opens a fiscal year, so March 2006 belongs to 2005.
    EXPECT_EQ(FiscalYearOfYm(200603), 2005);
    EXPECT_EQ(FiscalYearOfYm(200604), 2006);
}

// ConditionLine drops the name and branch parts when kaiinNo is 0 and sibuName is empty, drops the
// end when blank, and is empty with neither end. January 2007 prints as 2007/1 but as 200601 in
// the federation form, while April keeps its own year. SheetPeriodText crosses the era change:
// 201904 to 202003 opens in 平成31 and closes in 令和2.
TEST(ListPeriod, ConditionLineAndMonthTexts)
{
    ListConditions c;
    c.kaiinNo = 12;
    c.namae = QStringLiteral("山田");
    c.sibuName = QStringLiteral("中央");
    c.start = {false, 2006, 4};
    c.end = {false, 2007, 3};
    EXPECT_EQ(ConditionLine(c), QStringLiteral(" 山田    中央    2006/4～2007/3"));
    c.kaiinNo = 0;
    c.sibuName.clear();
    c.end = {};
    EXPECT_EQ(ConditionLine(c), QStringLiteral(" 2006/4～"));
    c.start = {};
    EXPECT_EQ(ConditionLine(c), QString());
    EXPECT_EQ(DuesMonthText(200701), QStringLiteral("2007/1"));
    EXPECT_EQ(DuesMonthText(200612), QStringLiteral("2006/12"));
    EXPECT_EQ(FederationMonthText(200701), QStringLiteral("200601"));
    EXPECT_EQ(FederationMonthText(200604), QStringLiteral("200604"));
    EXPECT_EQ(SheetPeriodText({201904, 202003}), QStringLiteral("平成31年04月01日～令和2年03月末"));
    EXPECT_EQ(SheetPeriodText({200604, 200703}), QStringLiteral("平成18年04月01日～平成19年03月末"));
}

// Every row spans 200604 to 200703; sibuName and namae are derived from the numbers so texts stay
// distinct.
ArrearsRow arrears(int sibu, const char *district, int no, int nendo, int months, int yen)
{
    ArrearsRow r;
    r.sibuCode = int16_t(sibu);
    r.sibuName = QStringLiteral("支部%1").arg(sibu);
    r.siKuGun = QString::fromUtf8(district);
    r.kaiinNo = no;
    r.namae = QStringLiteral("会員%1").arg(no);
    r.nendo = nendo;
    r.tukiSuu = months;
    r.gaku = Currency::fromInt(yen);
    r.firstYm = 200604;
    r.lastYm = 200703;
    return r;
}

// Branch order puts the three sibuCode 1 rows before the sibuCode 2 row. Member order is kaiinNo
// then nendo. Months order puts the three-month row first and the one-month row last. Amount order
// runs 9000, 6000, 4000, 3000.
TEST(ArrearsOrderAndBreaks, SortKeysAndSubtotals)
{
    std::vector<ArrearsRow> rows{arrears(2, "B", 5, 2006, 1, 3000), arrears(1, "A", 9, 2006, 3, 9000),
                                 arrears(1, "A", 3, 2006, 2, 6000), arrears(1, "A", 3, 2005, 2, 4000)};
    auto numbers = [&] {
        QStringList s;
        for (const auto &r : rows)
            s << QStringLiteral("%1.%2").arg(r.kaiinNo).arg(r.nendo);
        return s.join(QLatin1Char(' '));
    };
    SortArrears(rows, ArrearsOrder::Branch);
    EXPECT_EQ(numbers(), QStringLiteral("3.2005 3.2006 9.2006 5.2006"));
    SortArrears(rows, ArrearsOrder::Member);
    EXPECT_EQ(numbers(), QStringLiteral("3.2005 3.2006 5.2006 9.2006"));
    SortArrears(rows, ArrearsOrder::Months);
    EXPECT_EQ(numbers(), QStringLiteral("9.2006 3.2005 3.2006 5.2006"));
    SortArrears(rows, ArrearsOrder::Amount);
    EXPECT_EQ(numbers(), QStringLiteral("9.2006 3.2006 3.2005 5.2006"));

    // Under the member order the branch changes twice: breaks wherever neighbours differ.
    SortArrears(rows, ArrearsOrder::Member);
    QStringList lines;
    // A negative rowIndex marks a subtotal line, printed as label and months; other lines index
    // back into rows.
    for (const auto &l : DuesGridLines(rows))
        lines << (l.rowIndex < 0 ? l.label + QString::number(l.months) : QString::number(rows[size_t(l.rowIndex)].kaiinNo));
    // 3,3 then 5 then 9 change branch and district at each step, so each gets both breaks: 2+2=4,
    // 1 and 3, with a grand total of 8.
    EXPECT_EQ(lines.join(QLatin1Char(' ')),
              QStringLiteral("3 3 地区合計4 支部合計4 5 地区合計1 支部合計1 9 地区合計3 支部合計3 総合計8"));
    EXPECT_TRUE(DuesGridLines({}).empty());
}

// 46 detail lines per page, so 100 rows give 46, 46 and 8, with three closing lines after the
// last. The closing total prints 100000 ungrouped while detail amounts are grouped, and the span
// column reads H18/04～H19/03.
TEST(ArrearsSheet, PagesBreaksAndTotals)
{
    // 100 rows of one branch: 46, 46 and 8 detail lines, then the three closing lines.
    std::vector<ArrearsRow> many;
    for (int i = 0; i < 100; ++i)
        many.push_back(arrears(1, "A", i + 1, 2006, 1, 1000));
    auto pages = ArrearsSheetPages(many, false);
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[0].lines.size(), 46u);
    EXPECT_EQ(pages[1].lines.size(), 46u);
    ASSERT_EQ(pages[2].lines.size(), 11u);
    EXPECT_EQ(pages[2].number, 3);
    EXPECT_EQ(pages[2].lines[8].a, QStringLiteral("地区合計"));
    EXPECT_EQ(pages[2].lines[10].a, QStringLiteral("総合計"));
    EXPECT_EQ(pages[2].lines[10].d, QStringLiteral("100000"));
    EXPECT_EQ(pages[0].lines[0].d, QStringLiteral("1,000"));
    EXPECT_EQ(pages[0].lines[0].e, QStringLiteral("H18/04～H19/03"));

    // A full page followed by its closing lines stays inside rows 9 to 57.
    many.resize(46);
    pages = ArrearsSheetPages(many, false);
    ASSERT_EQ(pages.size(), 1u);
    // 46 details and 3 closing lines fill consecutive rows 9 to 57.
    EXPECT_EQ(pages[0].lines.back().sheetRow, 57);

    // Two branches and two districts: district then branch subtotal on the old page;
    // the zero branch code (a subtotal row of the grid) is not printed.
    std::vector<ArrearsRow> two{arrears(1, "A", 1, 2006, 1, 1000), arrears(1, "B", 2, 2006, 1, 2000),
                                arrears(0, "", 0, 0, 0, 0), arrears(2, "C", 3, 2006, 1, 4000)};
    // The district change A to B closes A with its 地区合計 line. The move to sibuCode 2 closes the
    // old page with the next 地区合計 and 支部合計, and sibuCode 2 starts page 2. The page-2 closing 総合計
    // is 1000+2000+4000=7000.
    pages = ArrearsSheetPages(two, true);
    ASSERT_EQ(pages.size(), 2u);
    QStringList first;
    for (const auto &l : pages[0].lines)
        first << l.a + QLatin1Char(':') + l.d;
    EXPECT_EQ(first, (QStringList{QStringLiteral("A:1,000"), QStringLiteral("地区合計:1000"),
                                  QStringLiteral("B:2,000"), QStringLiteral("地区合計:2000"),
                                  QStringLiteral("支部合計:3000")}));
    EXPECT_EQ(pages[1].sibuName, QStringLiteral("支部2"));
    EXPECT_EQ(pages[1].number, 2);
    EXPECT_EQ(pages[1].lines.back().d, QStringLiteral("7000"));
    EXPECT_TRUE(ArrearsSheetPages({}, false).empty());
}

} // namespace
