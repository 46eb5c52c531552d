/*
 * Table-driven unit tests, run without a database, for the pure rules behind the dues calendars
 * and the roster screen. They cover how a fiscal month maps to one of the twelve cells of a year
 * row, with April at index 0 and March at index 11, and how a year-month code splits into a fiscal
 * year and a month. They also check membership windows built from entry and leaving dates,
 * building and marking month rows, and reading typed cell codes, three-box dates, yen amounts and
 * address lines. In the expected rows -1 is due, 1 is paid and 0 is not due, the values kDue,
 * kPaid and kNotDue take in these cases.
 */
#include "dues/register/rules/calendar_rules.h"
#include "dues/register/rules/roster_rules.h"
#include "dues/month_cells.h"

#include <gtest/gtest.h>

using namespace kr;
using namespace kr::dues;

TEST(CalendarRules, MonthPositionsAndYearMonths)
{
    struct Case { int month, index, yearMonthOf2006; };
    // Fiscal 2006 runs from April 2006 to March 2007, so December sits at index 8 and January at
    // index 9, and index 9 of 2006 yields 200701.
    for (const Case c : {Case{4, 0, 200604}, Case{12, 8, 200612}, Case{1, 9, 200701}, Case{3, 11, 200703}}) {
        EXPECT_EQ(CellIndexOfMonth(c.month), c.index) << c.month;
        EXPECT_EQ(MonthOfCellIndex(c.index), c.month);
        EXPECT_EQ(CellYearMonth(2006, c.index), c.yearMonthOf2006);
    }
    // A month outside 1 to 12 has no cell and gives -1.
    EXPECT_EQ(CellIndexOfMonth(0), -1);
    EXPECT_EQ(CellIndexOfMonth(13), -1);
    // Index 9 is January, so its column is named by the month, "1", not by the index.
    EXPECT_EQ(CellColumn(9), QStringLiteral("1"));
    // February 2007 still belongs to fiscal 2006; the fiscal year turns on April 1.
    EXPECT_EQ(FiscalYearOf(QDate(2007, 2, 10)), 2006);
    EXPECT_EQ(FiscalYearOf(QDate(2007, 4, 1)), 2007);
}

TEST(CalendarRules, NendoMonthSplitsIntoARowAndACell)
{
    struct Case { int32_t value; bool ok; int nendo, month; };
    // Month 0 is accepted and stands for the whole year. A month of 13, a five-digit value, a
    // negative value or a seven-digit value is rejected.
    for (const Case c : {Case{200601, true, 2006, 1}, Case{200604, true, 2006, 4}, Case{200600, true, 2006, 0},
                         Case{200612, true, 2006, 12}, Case{200613, false, 0, 0}, Case{20061, false, 0, 0},
                         Case{-200601, false, 0, 0}, Case{1000000, false, 0, 0}}) {
        const auto s = SplitNendoMonth(c.value);
        ASSERT_EQ(s.has_value(), c.ok) << c.value;
        if (s) {
            EXPECT_EQ(s->nendo, c.nendo);
            EXPECT_EQ(s->month, c.month);
        }
    }
}

TEST(CalendarRules, WindowTakesMonthsOfTheDatesAndDefaults)
{
    struct Case { Value start, end; int startYm, endYm; };
    // A missing or unreadable date falls back to 190001 for the start and 999912 for the end; a
    // text date such as "2006/10/15" is read for its month.
    const Case cases[] = {
        {Value(QDate(2006, 4, 30)), Value(QDate(2006, 9, 1)), 200604, 200609},
        {Value(), Value(), 190001, 999912},
        {Value("2006/10/15"), Value(""), 200610, 999912},
        {Value("no date"), Value(QDate(2007, 3, 31)), 190001, 200703},
    };
    for (const Case &c : cases) {
        const MembershipWindow w = WindowOf(c.start, c.end);
        EXPECT_EQ(w.startYm, c.startYm);
        EXPECT_EQ(w.endYm, c.endYm);
    }
    // A registration that starts on a month's last day owes that month; one
    // that ends on a month's first day still owes it.
    const MembershipWindow w = WindowOf(Value(QDate(2006, 5, 31)), Value(QDate(2006, 11, 1)));
    // Only the month matters: a start of 2006-05-31 gives 200605, and an end of 2006-11-01 gives
    // 200611.
    EXPECT_TRUE(w.contains(200605));
    EXPECT_TRUE(w.contains(200611));
    EXPECT_FALSE(w.contains(200604));
    EXPECT_FALSE(w.contains(200612));
}

TEST(CalendarRules, RowsMadeForTheWholeYearOrForOneMonth)
{
    const MembershipWindow fromOctober = WindowOf(Value(QDate(2006, 10, 15)), Value());
    // A window from October 15 leaves indices 0 to 5 not due and marks indices 6 to 11, October to
    // March.
    EXPECT_EQ(WholeYearRow(2006, fromOctober, kDue), MonthCellsOf({0, 0, 0, 0, 0, 0, -1, -1, -1, -1, -1, -1}));
    const MembershipWindow march = WindowOf(Value(QDate(2007, 3, 1)), Value());
    EXPECT_EQ(WholeYearRow(2006, march, kPaid), MonthCellsOf({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
    // A start after the end leaves no month, so the row is the default MonthCells{}.
    const MembershipWindow empty = WindowOf(Value(QDate(2007, 1, 1)), Value(QDate(2006, 5, 1)));
    EXPECT_EQ(WholeYearRow(2006, empty, kDue), MonthCells{});

    // One month on a missing row: the window due only for a liable registration.
    const MembershipWindow all;
    MonthCells liable = SingleMonthBaseRow(2006, all, true);
    // May is index 1; only that cell takes the mark, and the rest keep the base.
    MarkCells(liable, {2006, 5}, kPaid, all, MarkRule::Set);
    EXPECT_EQ(liable, MonthCellsOf({-1, 1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}));
    MonthCells notLiable = SingleMonthBaseRow(2006, all, false);
    MarkCells(notLiable, {2006, 5}, kPaid, all, MarkRule::Set);
    EXPECT_EQ(notLiable, MonthCellsOf({0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(CalendarRules, MarkingAnExistingRow)
{
    const MembershipWindow toSeptember = WindowOf(Value(QDate(2006, 4, 1)), Value(QDate(2006, 9, 30)));
    const MonthCells stored = MonthCellsOf({1, 1, -1, 0, -1, -1, -1, 1, -1, -1, 0, -1});
    struct Case { const char *what; NendoMonth at; int16_t mark; MarkRule rule; MonthCells expected; };
    // With the window ending in September, Set writes paid or not due outside it as given, but a
    // due mark outside it becomes 0. Month 0 with kPaid pays indices 0 to 5 and clears the rest,
    // the paid November included. UpdateDue with month 0 clears only due cells after September.
    const Case cases[] = {
        {"pay June", {2006, 6}, kPaid, MarkRule::Set, MonthCellsOf({1, 1, 1, 0, -1, -1, -1, 1, -1, -1, 0, -1})},
        {"pay January (outside): paid all the same", {2006, 1}, kPaid, MarkRule::Set,
         MonthCellsOf({1, 1, -1, 0, -1, -1, -1, 1, -1, 1, 0, -1})},
        {"refund January (outside)", {2006, 1}, kNotDue, MarkRule::Set, MonthCellsOf({1, 1, -1, 0, -1, -1, -1, 1, -1, 0, 0, -1})},
        {"due January (outside)", {2006, 1}, kDue, MarkRule::Set, MonthCellsOf({1, 1, -1, 0, -1, -1, -1, 1, -1, 0, 0, -1})},
        {"refund May", {2006, 5}, kNotDue, MarkRule::Set, MonthCellsOf({1, 0, -1, 0, -1, -1, -1, 1, -1, -1, 0, -1})},
        {"whole year paid", {2006, 0}, kPaid, MarkRule::Set, MonthCellsOf({1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0})},
        {"due months after the leave", {2006, 0}, kDue, MarkRule::UpdateDue,
         MonthCellsOf({1, 1, -1, 0, -1, -1, 0, 1, 0, 0, 0, 0})},
        {"UpdateDue leaves a paid month", {2006, 4}, kDue, MarkRule::UpdateDue, stored},
    };
    for (const Case &c : cases) {
        MonthCells m = stored;
        MarkCells(m, c.at, c.mark, toSeptember, c.rule);
        EXPECT_EQ(m, c.expected) << c.what;
    }
    // Moving the start earlier does not make the months gained due.
    MonthCells fromJune = MonthCellsOf({0, 0, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1});
    // UpdateDue clears due cells outside the window but does not make not-due cells inside it due,
    // so widening the start leaves April and May at 0.
    MarkCells(fromJune, {2006, 0}, kDue, WindowOf(Value(QDate(2006, 4, 1)), Value()), MarkRule::UpdateDue);
    EXPECT_EQ(fromJune, MonthCellsOf({0, 0, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}));
}

// One reading of a typed month code for every month cell.
TEST(CalendarRules, ATypedCodeIsReadAsEveryTypedNumber)
{
    // Full-width digits and minus, a leading plus, leading zeros and surrounding whitespace are
    // accepted. Only -1, 0 and 1 are codes; blank, other numbers and decimals give nullopt.
    const std::pair<const char *, std::optional<int>> cases[] = {
        {"1", 1},  {"01", 1},  {"+1", 1},  {"１", 1},  {" 1\r\n", 1}, {"-1", -1}, {"－１", -1},
        {"0", 0},  {"00", 0},  {"-0", 0},  {"", std::nullopt},       {" ", std::nullopt},
        {"2", std::nullopt},  {"-2", std::nullopt},  {"1.5", std::nullopt},  {"ab", std::nullopt},
    };
    for (const auto &[typed, code] : cases)
        EXPECT_EQ(ReadCellCode(QString::fromUtf8(typed)), code) << typed;
}

TEST(RosterRules, DatesInThreeBoxes)
{
    struct Case { const char *y, *m, *d; DateBoxes::State state; QDate date; };
    // An era-prefixed year, H18, reads as 2006. A lone "0" in the year box counts as empty, a
    // two-digit year is invalid, and so is a day the month lacks.
    const Case cases[] = {
        {"2006", "5", "20", DateBoxes::State::Valid, QDate(2006, 5, 20)},
        {"H18", "02", "28", DateBoxes::State::Valid, QDate(2006, 2, 28)},
        {"２０２６", "１２", "１３", DateBoxes::State::Valid, QDate(2026, 12, 13)},   // typed full-width
        {"", "", "", DateBoxes::State::Empty, {}},
        {"0", "", "", DateBoxes::State::Empty, {}},
        {"2006", "", "", DateBoxes::State::Invalid, {}},
        {"2006", "2", "30", DateBoxes::State::Invalid, {}},
        {"2006", "13", "1", DateBoxes::State::Invalid, {}},
        {"06", "4", "1", DateBoxes::State::Invalid, {}},
        {"2006", "4", "x", DateBoxes::State::Invalid, {}},
    };
    for (const Case &c : cases) {
        const DateBoxes r = ReadDateBoxes(QString::fromUtf8(c.y), QString::fromUtf8(c.m), QString::fromUtf8(c.d));
        EXPECT_EQ(r.state, c.state) << c.y << "/" << c.m << "/" << c.d;
        EXPECT_EQ(r.date, c.date);
    }
    // The day is clamped to the next month's length: January 31 gives February 28 in 2006.
    EXPECT_EQ(OneMonthLater(QDate(2006, 1, 31)), QDate(2006, 2, 28));
    EXPECT_EQ(OneMonthLater(QDate(2006, 5, 20)), QDate(2006, 6, 20));
}

TEST(RosterRules, YenAmounts)
{
    struct Case { const char *text; std::optional<int64_t> yen; };
    // Commas and a trailing 円 are dropped, and an empty or blank text reads as 0; negatives,
    // decimals and stray letters are rejected.
    const Case cases[] = {{"12,500", 12500}, {"3000円", 3000}, {"", 0}, {" 0 ", 0}, {"1,000,000", 1000000},
                          {"12a", std::nullopt}, {"-5", std::nullopt}, {"1.5", std::nullopt}};
    for (const Case &c : cases) {
        const auto r = ReadYenAmount(QString::fromUtf8(c.text));
        ASSERT_EQ(r.has_value(), c.yen.has_value()) << c.text;
        if (r) {
            EXPECT_EQ(*r, Currency::fromInt(*c.yen)) << c.text;
        }
    }
}

TEST(RosterRules, AddressLinesFromAPostalCode)
{
    const QString k = QStringLiteral("愛知県"), c = QStringLiteral("名古屋市中区"), m = QStringLiteral("栄三丁目");
    auto r = SplitAddress(k, c, m, false);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->line1, k + c + m);
    EXPECT_FALSE(r->secondLine);
    const QString longTown = QStringLiteral("大字一二三四五六七八九十");
    // When the whole address does not fit one line, the town moves to line2 and line1 keeps
    // prefecture and city.
    r = SplitAddress(k, c, longTown, false);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->line1, k + c);
    EXPECT_EQ(r->line2, longTown);
    const QString city15 = QStringLiteral("一二三四五六七八九十一二三四五");   // 3 + 15 = 18 characters
    // With a 15-character city the last argument decides: false keeps only the prefecture on
    // line1, true keeps the city there too.
    EXPECT_EQ(SplitAddress(k, city15, longTown, false)->line1, k);
    EXPECT_EQ(SplitAddress(k, city15, longTown, true)->line1, k + city15);
}
