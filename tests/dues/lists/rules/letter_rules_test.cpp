/*
 * Checks the letter rules on fixed inputs. ReadLetterHeader turns a typed deadline into era cells
 * and a weekday, and FiscalYearOf and FiscalMonthOf give era cells for fiscal years and months.
 * FederationLetters folds ArrearsRow rows into one letter per kaiinNo, and DuesDemandSheets lays
 * rows out as sheets with numbered lines and totals. Rows come from the federationRow and duesRow
 * helpers, and each case table runs under SCOPED_TRACE so a failure names its input. Rows with
 * kaiinNo 0 stand for subtotals; no expected output contains them.
 */
#include "dues/lists/rules/letter_rules.h"

#include <gtest/gtest.h>

using namespace kr;
using namespace kr::dues;

namespace {

// Only the deadline parts vary. A February 30, an empty year, a five-digit year or a month with a
// letter leaves every deadline cell and the weekday empty. The 2019 pair pins the era change:
// April 30 is still 平成31, May 1 is 令和1. An "h" before the year reads it as a 平成 year, so h18 gives
// the same cells as 2006.
TEST(LetterDates, EraOfTheDayAndTheWeekdayOfTheDate)
{
    // Expected texts are held as UTF-8 literals and converted with fromUtf8 where compared, so the
    // Japanese cells compare as QString.
    struct Case {
        const char *y, *m, *d;
        const char *era, *year, *month, *day, *weekday;
    };
    const Case cases[] = {
        {"2006", "11", "10", "平成", "18", "11", "10", "金"},
        {"2025", "11", "10", "令和", "7", "11", "10", "月"},
        {"h18", "11", "10", "平成", "18", "11", "10", "金"},
        {"2019", "4", "30", "平成", "31", "4", "30", "火"},
        {"2019", "5", "1", "令和", "1", "5", "1", "水"},
        {"2006", "2", "30", "", "", "", "", ""},
        {"", "11", "10", "", "", "", "", ""},
        {"99999", "1", "1", "", "", "", "", ""},
        {"2006", "1a", "10", "", "", "", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.y) + "/" + c.m + "/" + c.d);
        // The number passes straight through; with the three issue arguments empty, issue.date
        // must stay unset.
        const LetterHeader h = ReadLetterHeader(QStringLiteral("12"), QString(), QString(), QString(),
                                                QString::fromUtf8(c.y), QString::fromUtf8(c.m), QString::fromUtf8(c.d));
        EXPECT_EQ(h.number, QStringLiteral("12"));
        EXPECT_FALSE(h.issue.date.has_value());
        EXPECT_EQ(h.deadline.era, QString::fromUtf8(c.era));
        EXPECT_EQ(h.deadline.year, QString::fromUtf8(c.year));
        EXPECT_EQ(h.deadline.month, QString::fromUtf8(c.month));
        EXPECT_EQ(h.deadline.day, QString::fromUtf8(c.day));
        EXPECT_EQ(h.weekday, QString::fromUtf8(c.weekday));
    }
}

// A fiscal year takes the era of its April 1. Fiscal 2019 starts before the May era change and is
// 平成31; fiscal 2020 starts in 令和 as year 2.
TEST(LetterDates, FiscalYearsTakeTheEraOfTheirAprilFirst)
{
    EXPECT_EQ(FiscalYearOf(2019).era, QStringLiteral("平成"));
    EXPECT_EQ(FiscalYearOf(2019).year, QStringLiteral("31"));
    EXPECT_EQ(FiscalYearOf(2020).era, QStringLiteral("令和"));
    EXPECT_EQ(FiscalYearOf(2020).year, QStringLiteral("2"));
    // January 2007 is month 1 of fiscal 2006 (200601 on the list).
    const FiscalMonthCells jan = FiscalMonthOf(200701);
    EXPECT_EQ(jan.era + jan.year + QStringLiteral("年度") + jan.month, QStringLiteral("平成18年度1"));
    // April 2006 opens fiscal 2006, so its cells read year 18 and month 4.
    const FiscalMonthCells apr = FiscalMonthOf(200604);
    EXPECT_EQ(apr.year + QLatin1Char('/') + apr.month, QStringLiteral("18/4"));
}

// Builds a row with only the fields FederationLetters reads. kaiinNo 10 gets a two-part namae, so
// a letter is seen to keep the inner space; any other number gets the one-word namae.
ArrearsRow federationRow(int32_t no, int16_t sibu, int firstYm, int lastYm, int months, int64_t yen)
{
    ArrearsRow r;
    r.kaiinNo = no;
    r.sibuCode = sibu;
    r.namae = no == 10 ? QStringLiteral("山田 太郎") : QStringLiteral("鈴木");
    r.tukiSuu = months;
    r.gaku = Currency::fromInt(yen);
    r.firstYm = firstYm;
    r.lastYm = lastYm;
    return r;
}

// One letter per member: his fiscal years (one row each) summed, his
// earliest and latest unpaid month, wherever the list shows his rows.
TEST(FederationLetters, OneLetterPerMemberHisYearsSummed)
{
    // April and June unpaid, May paid: two months, not the three from first to last.
    const ArrearsRow oneYear = federationRow(10, 3, 200604, 200606, 2, 12000);
    // The same member on sibuCode 1 a year earlier. A merged letter takes the sibuCode of
    // whichever of his rows comes first in the list: 10/1 when this row leads, 10/3 when oneYear
    // leads.
    const ArrearsRow lastYear = federationRow(10, 1, 200603, 200603, 1, 500);
    const ArrearsRow other = federationRow(11, 3, 200604, 200605, 2, 1000);
    // kaiinNo 0 with months and an amount set must be dropped, not summed into anyone's letter.
    const ArrearsRow subtotal = federationRow(0, 0, 0, 0, 9, 99000);
    struct Case {
        const char *what;
        std::vector<ArrearsRow> rows;
        QStringList letters;   // member/branch name first-last months amount
    };
    // Traced merge: months 2+1=3, amount 12,000+500=12,500, first month the earlier firstYm 200603
    // (平成17.3) and last the later lastYm 200606 (平成18.6).
    const Case cases[] = {
        {"one row", {oneYear}, {QStringLiteral("10/3 山田 太郎 平成18.4-平成18.6 2 12,000")}},
        {"two years side by side",
         {lastYear, oneYear, other},
         {QStringLiteral("10/1 山田 太郎 平成17.3-平成18.6 3 12,500"), QStringLiteral("11/3 鈴木 平成18.4-平成18.5 2 1,000")}},
        {"two years apart, a subtotal among them",
         {oneYear, subtotal, other, lastYear},
         {QStringLiteral("10/3 山田 太郎 平成17.3-平成18.6 3 12,500"), QStringLiteral("11/3 鈴木 平成18.4-平成18.5 2 1,000")}},
        {"nothing but a subtotal", {subtotal}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QStringList letters;
        // Each letter is flattened to one string so the list, order and count included, compares
        // in one check; months and amount are compared as the texts the letter carries.
        for (const FederationLetter &l : FederationLetters(c.rows))
            letters << QStringLiteral("%1/%2 %3 %4%5.%6-%7%8.%9 ")
                               .arg(l.kaiinNo)
                               .arg(l.sibuCode)
                               .arg(l.name, l.first.era, l.first.year, l.first.month, l.last.era, l.last.year,
                                    l.last.month)
                           + l.months + QLatin1Char(' ') + l.amount;
        EXPECT_EQ(letters, c.letters);
    }
}

// firstYm and lastYm span April of nendo to March of the next year; nendo 2006 gives 200604 and
// 200703.
ArrearsRow duesRow(int32_t no, int nendo, int months, int64_t yen, const char *name = "山田")
{
    ArrearsRow r;
    r.kaiinNo = no;
    r.namae = QString::fromUtf8(name);
    r.nendo = nendo;
    r.tukiSuu = months;
    r.gaku = Currency::fromInt(yen);
    r.firstYm = nendo * 100 + 4;
    r.lastYm = (nendo + 1) * 100 + 3;
    return r;
}

// The sheetRow of each line in order, which is the layout the cases compare.
std::vector<int> rowsOf(const DuesDemandSheet &s)
{
    std::vector<int> out;
    for (const auto &l : s.lines)
        out.push_back(l.sheetRow);
    return out;
}

// Up to six lines sit two rows apart from row 32; from seven on they sit one apart. Thirteen lines
// fill rows 32 to 44, and the rest start a further sheet for the same member, spaced again by
// their own count: 15 lines leave two, on rows 32 and 34.
TEST(DuesDemand, SheetsLinesAndTotals)
{
    struct Case {
        int lines;
        std::vector<std::vector<int>> sheetRows;
    };
    const Case cases[] = {
        {3, {{32, 34, 36}}},
        {6, {{32, 34, 36, 38, 40, 42}}},
        {7, {{32, 33, 34, 35, 36, 37, 38}}},
        {15, {{32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44}, {32, 34}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lines);
        std::vector<ArrearsRow> rows;
        for (int i = 0; i < c.lines; ++i)
            rows.push_back(duesRow(10, 1995 + i, 2, 6000, " 山田\u3000太郎 "));
        // kaiinNo 0 yields no sheet, so the sheets are member 10's plus exactly one for member 11.
        rows.push_back(duesRow(0, 0, 9, 99000));   // a subtotal row marked with the rest
        rows.push_back(duesRow(11, 2006, 12, 36000, "鈴木"));
        const auto sheets = DuesDemandSheets(rows);
        ASSERT_EQ(sheets.size(), c.sheetRows.size() + 1);
        for (size_t s = 0; s < c.sheetRows.size(); ++s) {
            EXPECT_EQ(rowsOf(sheets[s]), c.sheetRows[s]);
            EXPECT_EQ(sheets[s].name, QStringLiteral("山田\u3000太郎    様"));
            const bool last = s + 1 == c.sheetRows.size();
            // Only a member's last sheet carries totals; for 7 lines that is months 14 and amount
            // 42,000 with English grouping.
            EXPECT_EQ(sheets[s].monthTotal, last ? QString::number(2 * c.lines) : QString());
            EXPECT_EQ(sheets[s].amountTotal,
                      last ? QLocale(QLocale::English).toString(6000 * c.lines) : QString());
        }
        const DuesDemandSheet &next = sheets.back();
        EXPECT_EQ(rowsOf(next), std::vector<int>{32});
        EXPECT_EQ(next.monthTotal, QStringLiteral("12"));
        EXPECT_EQ(next.amountTotal, QStringLiteral("36,000"));
        // nendo 2006 prints as 平成18 with months 4 to 3, the April-to-March span duesRow set.
        EXPECT_EQ(next.lines[0].era + next.lines[0].year, QStringLiteral("平成18"));
        EXPECT_EQ(next.lines[0].firstMonth + QLatin1Char('-') + next.lines[0].lastMonth, QStringLiteral("4-3"));
        EXPECT_EQ(next.lines[0].amount, QStringLiteral("36,000"));
    }
}

// One letter per member whatever the list's order: his rows brought together
// however a re-sort spread them, his lines by branch and fiscal year, his
// totals the whole of what he owes; a year of nothing is blank.
TEST(DuesDemand, OneLetterPerMemberWhateverTheOrder)
{
    // Takes the row by value and returns the changed copy, leaving the named rows untouched for
    // the other cases.
    const auto onBranch = [](ArrearsRow r, int16_t sibu) {
        r.sibuCode = sibu;
        return r;
    };
    // zero has 0 months and 0 yen: its line amount is blank, and when it is his only row the month
    // and amount totals are blank too.
    const ArrearsRow zero = duesRow(10, 2005, 0, 0), his2006 = duesRow(10, 2006, 3, 9000),
                     his2007 = duesRow(10, 2007, 12, 36000), other = duesRow(11, 2006, 4, 12000, "鈴木"),
                     subtotal = duesRow(0, 0, 9, 99000);
    std::vector<ArrearsRow> fifteenApart;   // member 10's fifteen years with member 11's between them
    for (int i = 0; i < 15; ++i) {
        // Years run downward from 2005 to 1991, yet the expected lines ascend, so lines are
        // ordered by year whatever the input order. Member 11 breaks the run after the eighth row.
        fifteenApart.push_back(duesRow(10, 2005 - i, 1, 3000));
        if (i == 7)
            fifteenApart.push_back(other);
    }
    struct Case {
        const char *what;
        std::vector<ArrearsRow> rows;
        QStringList sheets;   // member: fiscal year=amount of each line | months | amount
    };
    // On two branches his sibuCode 1 line (2007) comes before his sibuCode 3 line (2006), so
    // branch orders lines before fiscal year. In every case his totals are 0+3+12=15 months and
    // 45,000.
    const Case cases[] = {
        {"by member", {zero, his2006, his2007, other},
         {QStringLiteral("10:2005=,2006=9,000,2007=36,000|15|45,000"), QStringLiteral("11:2006=12,000|4|12,000")}},
        {"by amount, his years apart", {his2007, other, his2006, subtotal, zero},
         {QStringLiteral("10:2005=,2006=9,000,2007=36,000|15|45,000"), QStringLiteral("11:2006=12,000|4|12,000")}},
        {"a member on two branches, by amount", {onBranch(his2006, 3), other, onBranch(his2007, 1)},
         {QStringLiteral("10:2007=36,000,2006=9,000|15|45,000"), QStringLiteral("11:2006=12,000|4|12,000")}},
        {"one year of nothing", {zero}, {QStringLiteral("10:2005=||")}},
        {"fifteen years apart, two sheets", fifteenApart,
         {QStringLiteral("10:1991=3,000,1992=3,000,1993=3,000,1994=3,000,1995=3,000,1996=3,000,1997=3,000,"
                         "1998=3,000,1999=3,000,2000=3,000,2001=3,000,2002=3,000,2003=3,000||"),
          QStringLiteral("10:2004=3,000,2005=3,000|15|45,000"), QStringLiteral("11:2006=12,000|4|12,000")}},
        {"nothing but a subtotal", {subtotal}, {}},
        {"nothing", {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QStringList sheets;
        for (const DuesDemandSheet &sheet : DuesDemandSheets(c.rows)) {
            QStringList lines;
            for (const DuesDemandLine &l : sheet.lines) {
                // Turns era cells back into a western year, adding 2018 for 令和 and 1988 otherwise,
                // so expectations can name plain years.
                const int year = l.year.toInt() + (l.era == QStringLiteral("令和") ? 2018 : 1988);
                lines << QStringLiteral("%1=%2").arg(year).arg(l.amount);
            }
            sheets << QStringLiteral("%1:%2|%3|%4").arg(sheet.kaiinNo).arg(lines.join(u','), sheet.monthTotal,
                                                         sheet.amountTotal);
        }
        EXPECT_EQ(sheets, c.sheets);
    }
}

} // namespace
