/*
 * Checks the shared date helpers. It covers era names across each era boundary, era pattern
 * letters, numbered print styles, weekday names, month ends under the leap rule, fiscal months and
 * ages. It also covers reading date texts, date-times and year boxes in full-width, era-marked and
 * short-year forms. Tests that depend on the global DateInputMode set it through InputMode, which
 * restores the previous mode when its scope ends. Errors the helpers raise are compared as
 * database error numbers through errorOf.
 */
#include "shared/dates/dates.h"
#include "support/qstring.h"

#include "shared/db/database.h"
#include "shared/settings.h"
#include "support/errors.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace kr;

namespace {

// Runs f and gives the database error number it raises, compared against the dberr codes.
int errorOf(const std::function<void()> &f) { return test::DbErrorNumberOf(f); }

// Sets the date-input mode for one test and puts the old one back.
class InputMode {
public:
    explicit InputMode(int16_t mode) : old_(DateInputMode) { DateInputMode = mode; }
    ~InputMode() { DateInputMode = old_; }

private:
    int16_t old_;
};

} // namespace

// Pairs the last day of each era with the first day of the next. The first year prints as 1, and
// style 5 is the era form.
TEST(Eras, PrintTheEraInForceOnEachSideOfEveryBoundary)
{
    struct Case { QDate date; const char *text; };
    const Case cases[] = {
        {QDate(1868, 9, 8), "明治1年09月08日"},
        {QDate(1912, 7, 29), "明治45年07月29日"}, {QDate(1912, 7, 30), "大正1年07月30日"},
        {QDate(1926, 12, 24), "大正15年12月24日"}, {QDate(1926, 12, 25), "昭和1年12月25日"},
        {QDate(1989, 1, 7), "昭和64年01月07日"}, {QDate(1989, 1, 8), "平成1年01月08日"},
        {QDate(1996, 4, 1), "平成8年04月01日"}, {QDate(2006, 11, 10), "平成18年11月10日"},
        {QDate(2019, 4, 30), "平成31年04月30日"}, {QDate(2019, 5, 1), "令和1年05月01日"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatDateJp(c.date, 5), u(c.text)) << c.text;
}

// Subtracting 1988 alone printed dates of the current era as Heisei years
// past 31 (平成36年 for 2024).
TEST(Eras, DatesFromReiwaOnAreNotPrintedAsHeisei)
{
    // Reiwa counts from 2019 as year 1, so 2024 gives 2024 - 2018 = 6.
    EXPECT_EQ(FormatDateJp(QDate(2024, 4, 1), 5), u("令和6年04月01日"));
    EXPECT_EQ(FormatEraDate(QDate(2024, 4, 1), u("ggge年")), u("令和6年"));
    const auto era = EraOf(QDate(2024, 4, 1));
    ASSERT_TRUE(era);
    EXPECT_EQ(era->era->name, u("令和"));
    EXPECT_EQ(era->year, 6);
}

// ggg gives the full era name, gg its first character and g a Latin initial. e is the era year, ee
// the same padded to two digits. Before 1868-09-08 there is no era, so ggge prints the western
// year. An invalid date prints nothing.
TEST(Eras, PatternLetters)
{
    const QDate d(1989, 1, 8);
    EXPECT_EQ(FormatEraDate(d, u("ggg")), u("平成"));
    EXPECT_EQ(FormatEraDate(d, u("gg")), u("平"));
    EXPECT_EQ(FormatEraDate(d, u("g")), u("H"));
    EXPECT_EQ(FormatEraDate(d, u("ee/e")), u("01/1"));
    EXPECT_EQ(FormatEraDate(QDate(2006, 4, 1), u("ggge年mm月dd日")), u("平成18年04月01日"));
    EXPECT_EQ(FormatEraDate(QDate(2006, 4, 1), u("gge.m.d")), u("平18.4.1"));
    EXPECT_FALSE(EraOf(QDate(1868, 9, 7)));
    EXPECT_EQ(FormatEraDate(QDate(1850, 1, 1), u("ggge年")), u("1850年"));
    EXPECT_EQ(FormatEraDate(QDate(), u("ggge年")), QString());
}

TEST(PrintedForms, FormatDateJpStyles)
{
    // Styles -1 and 0 print alike, and 6 and -2 print nothing.
    const QDate d(2006, 11, 10);   // a Friday
    struct Case { int style; const char *text; };
    const Case cases[] = {
        {-1, "2006/11/10"}, {0, "2006/11/10"}, {1, "2006年11月10日 (金曜)"}, {2, "11/10"},
        {3, "10"}, {4, "1110"}, {5, "平成18年11月10日"}, {6, ""}, {-2, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatDateJp(d, c.style), u(c.text)) << c.style;
    EXPECT_EQ(FormatDateJp(QDate(2007, 1, 5), 0), u("2007/01/05"));
    EXPECT_EQ(FormatDateJp(QDate(), 0), QString());
}

TEST(PrintedForms, WeekdaysStartOnSunday)
{
    const char *const names[] = {"日曜", "月曜", "火曜", "水曜", "木曜", "金曜", "土曜"};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(WeekdayText(QDate(2006, 11, 5).addDays(i)), u(names[i]));   // 2006/11/05 is a Sunday
    EXPECT_EQ(WeekdayText(QDate(2006, 4, 1)), u("土曜"));
}

TEST(Calendar, MonthEndFollowsTheLeapRule)
{
    struct Case { int year, month; QDate end; };
    // The century rule applies: 1900 and 2100 have a 28-day February, 2000 and 2004 a 29-day one.
    const Case cases[] = {
        {2000, 2, QDate(2000, 2, 29)}, {1900, 2, QDate(1900, 2, 28)}, {2100, 2, QDate(2100, 2, 28)},
        {2004, 2, QDate(2004, 2, 29)}, {2006, 2, QDate(2006, 2, 28)}, {2006, 4, QDate(2006, 4, 30)},
        {2006, 12, QDate(2006, 12, 31)}, {2006, 1, QDate(2006, 1, 31)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MonthEndDate(c.year, c.month), c.end) << c.year << "/" << c.month;
    // A month outside 1 to 12 raises TypeMismatch rather than returning a date.
    EXPECT_EQ(errorOf([] { MonthEndDate(2006, 0); }), dberr::TypeMismatch);
    EXPECT_EQ(errorOf([] { MonthEndDate(2006, 13); }), dberr::TypeMismatch);
}

TEST(Calendar, FiscalMonthsOfJanuaryToMarchLieInTheNextYear)
{
    // The number is a fiscal year followed by a month. Months 1 to 3 belong to the next calendar
    // year: 200601 gives 2007/01, while 200612 stays 2006/12.
    EXPECT_EQ(NendoMonthToYm(200604), u("2006/04"));
    EXPECT_EQ(NendoMonthToYm(200612), u("2006/12"));
    EXPECT_EQ(NendoMonthToYm(200601), u("2007/01"));
    EXPECT_EQ(NendoMonthToYm(200603), u("2007/03"));
}

TEST(Calendar, AgeCountsFullYears)
{
    const QDate today(2024, 6, 15);
    EXPECT_EQ(AgeFromDate(u("1980/06/15"), today), 44);   // on the birthday the new age counts
    EXPECT_EQ(AgeFromDate(u("1980/06/16"), today), 43);
    EXPECT_EQ(AgeFromDate(u("1980/6/14"), today), 44);
    // Born on February 29: in common years the birthday is March 1.
    EXPECT_EQ(AgeFromDate(u("2000/02/29"), QDate(2023, 2, 28)), 22);
    EXPECT_EQ(AgeFromDate(u("2000/02/29"), QDate(2023, 3, 1)), 23);
    EXPECT_EQ(AgeFromDate(u("2000/02/29"), QDate(2024, 2, 28)), 23);
    EXPECT_EQ(AgeFromDate(u("2000/02/29"), QDate(2024, 2, 29)), 24);
    // An unreadable birth date raises TypeMismatch.
    EXPECT_EQ(errorOf([] { AgeFromDate(u("abc")); }), dberr::TypeMismatch);
}

TEST(Calendar, AgeFromTodaysClock)
{
    // Uses the real clock. One day short of forty years gives 39.
    const QDate today = QDate::currentDate();
    EXPECT_EQ(AgeFromDate(FormatDateJp(today.addYears(-40), 0)), 40);
    EXPECT_EQ(AgeFromDate(FormatDateJp(today.addDays(1).addYears(-40), 0)), 39);
}

TEST(DateTexts, ReadAsTheJapaneseLocaleReadsThem)
{
    struct Case { const char *text; QDate date; };
    // Two-digit years are read against a pivot: 06 gives 2006 and 29 gives 2029, but 45 gives
    // 1945. Dot separators, mixed styles and a trailing 日 after slashes are refused. 元 needs an
    // era name, and era year 0 is refused.
    const Case cases[] = {
        {"2006/11/10", QDate(2006, 11, 10)}, {"2006/1/5", QDate(2006, 1, 5)},
        {"2006-11-10", QDate(2006, 11, 10)}, {" 2006/11/10　", QDate(2006, 11, 10)},
        {"2006/ 4/1", QDate(2006, 4, 1)}, {"2006年11月10日", QDate(2006, 11, 10)},
        {"2006年4月1", QDate(2006, 4, 1)}, {"平成18年11月10日", QDate(2006, 11, 10)},
        {"H18/11/10", QDate(2006, 11, 10)}, {"s64/1/7", QDate(1989, 1, 7)},
        {"平成元年1月8日", QDate(1989, 1, 8)}, {"令和元年5月1日", QDate(2019, 5, 1)},
        {"06/11/10", QDate(2006, 11, 10)}, {"29/1/1", QDate(2029, 1, 1)}, {"45/3/7", QDate(1945, 3, 7)},
        {"2000/2/29", QDate(2000, 2, 29)},
        {"", QDate()}, {"abc", QDate()}, {"2006/11", QDate()}, {"2006/11/", QDate()},
        {"2006/13/1", QDate()}, {"2006/2/29", QDate()}, {"1900/2/29", QDate()},
        {"2006.11.10", QDate()}, {"2006年11/10", QDate()}, {"2006/11/10日", QDate()},
        {"元/1/1", QDate()}, {"X18/1/1", QDate()}, {"平成0年1月1日", QDate()},
        // Typed full-width, the same date.
        {"２００６/1/1", QDate(2006, 1, 1)}, {"２００６／１１／１０", QDate(2006, 11, 10)},
        {"Ｈ１８－４－１", QDate(2006, 4, 1)}, {"２００６年４月１日", QDate(2006, 4, 1)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TextToDate(u(c.text)).value_or(QDate()), c.date) << c.text;
}

TEST(DateTexts, CarryATimeOfDay)
{
    const auto dt = TextToDateTime(u("2006/11/10 9:05:03"));
    ASSERT_TRUE(dt);
    EXPECT_EQ(dt->date, QDate(2006, 11, 10));
    EXPECT_EQ(dt->time, QTime(9, 5, 3));
    EXPECT_EQ(TextToDateTime(u("2006/11/10 14:30"))->time, QTime(14, 30));
    // A date with no time yields an invalid time, not midnight.
    EXPECT_FALSE(TextToDateTime(u("2006/11/10")).value().time.isValid());
    EXPECT_FALSE(TextToDateTime(u("2006/11/10 25:00")));
    // The time must be separated from the day, so 109:05 is no date.
    EXPECT_FALSE(TextToDateTime(u("2006/11/109:05")));
    // The display text of a stored date and time reads back as the same value.
    const Value stored = Value::date(QDate(2006, 11, 10), QTime(13, 4, 5));
    // Round trip: the stored value's display text parses back to the same date and time.
    const auto back = TextToDateTime(stored.toString());
    ASSERT_TRUE(back);
    EXPECT_EQ(Value::date(back->date, back->time), stored);
}

TEST(DateTexts, UsableDatesLieAfter1900)
{
    struct Case { Value value; bool usable; };
    // Only dates after 1900-12-31 count. ZeroDate, empty and null values, unreadable or impossible
    // texts and plain numbers are all refused.
    const Case cases[] = {
        {Value::date(QDate(1900, 12, 31)), false}, {Value::date(QDate(1901, 1, 1)), true},
        {Value::date(ZeroDate()), false}, {Value::text(QString()), false}, {Value::null(), false},
        {Value::empty(), false}, {Value::text(u("1901/01/01")), true}, {Value::text(u("1900/12/31")), false},
        {Value::text(u("2006/4/1")), true}, {Value::text(u("abc")), false}, {Value::text(u("2006/02/30")), false},
        {Value::lng(40000), false}, {Value::date(QDate()), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsUsableDate(c.value), c.usable) << c.value.toString().toStdString();
}

TEST(YearBoxes, ParseYearInputTakesHeiseiYears)
{
    struct Case { const char *in; const char *out; };
    // h alone gives 1988 (Heisei 0), and a non-number gives "0". 06 gives "6" with no century
    // added. Fractions round half to even: 2006.5 gives 2006, 2007.5 gives 2008.
    const Case cases[] = {
        {" H18 ", "2006"}, {"h18", "2006"}, {"h", "1988"}, {"abc", "0"}, {"", "0"}, {"2006", "2006"},
        {"06", "6"}, {"　h1　", "1989"}, {"h31", "2019"}, {"2006.5", "2006"}, {"2007.5", "2008"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ParseYearInput(u(c.in)), u(c.out)) << c.in;
    // Heisei years are read whatever the date-input mode.
    InputMode western(0);
    EXPECT_EQ(ParseYearInput(u("H18")), u("2006"));
    // Years too large for the helper raise Overflow, whether or not they carry the Heisei mark.
    EXPECT_EQ(errorOf([] { ParseYearInput(u("h40000")); }), dberr::Overflow);
    EXPECT_EQ(errorOf([] { ParseYearInput(u("40000")); }), dberr::Overflow);
}

TEST(DateTexts, ParseDateTextInWesternMode)
{
    InputMode western(0);
    struct Case { const char *text; QDate date; };
    // In mode 0, dots are accepted and a short year reads as 20xx (18 gives 2018). Anything before
    // 1950, missing parts or impossible days give ZeroDate.
    const Case cases[] = {
        {"2006.11.10", QDate(2006, 11, 10)}, {"2006/11/10", QDate(2006, 11, 10)},
        {"1950/1/1", QDate(1950, 1, 1)}, {"2006/11", ZeroDate()}, {"1949/12/31", ZeroDate()},
        {"", ZeroDate()}, {"　 ", ZeroDate()}, {"2006/02/30", ZeroDate()}, {"abc", ZeroDate()},
        {"2006//10", ZeroDate()}, {"18/11/10", QDate(2018, 11, 10)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ParseDateText(u(c.text)), c.date) << c.text;
}

TEST(DateTexts, ParseDateTextInHeiseiMode)
{
    // In mode 1 a bare year is a Heisei year even with four digits: 2006 + 1988 gives 3994.
    InputMode heisei(1);
    EXPECT_EQ(ParseDateText(u("18/11/10")), QDate(2006, 11, 10));
    EXPECT_EQ(ParseDateText(u("18.4.1")), QDate(2006, 4, 1));
    EXPECT_EQ(ParseDateText(u("2006/11/10")), QDate(3994, 11, 10));
    EXPECT_EQ(ParseDateText(u("-40/1/1")), ZeroDate());  // no year of digits
}

// A year that is not a number is no year in either mode, never Heisei 0 (1988);
// one with an era mark is read alike in both.
TEST(DateTexts, AYearThatIsNoNumberIsNoDateInEitherMode)
{
    struct Case { const char *text; std::optional<QDate> western, heisei; };
    const Case cases[] = {
        {"abc/4/1", std::nullopt, std::nullopt},
        {"h/4/1", std::nullopt, std::nullopt},
        {"H/4/1", std::nullopt, std::nullopt},
        {"/4/1", std::nullopt, std::nullopt},
        {" /4/1", std::nullopt, std::nullopt},
        {"1a8/4/1", std::nullopt, std::nullopt},
        {"18x/4/1", std::nullopt, std::nullopt},
        {"-18/4/1", std::nullopt, std::nullopt},
        {"18.5/4/1", std::nullopt, std::nullopt},
        {"h18/4/1", QDate(2006, 4, 1), QDate(2006, 4, 1)},
        {"平成18/4/1", QDate(2006, 4, 1), QDate(2006, 4, 1)},
        {"S60/4/1", QDate(1985, 4, 1), QDate(1985, 4, 1)},
        {"18/4/1", QDate(2018, 4, 1), QDate(2006, 4, 1)},
        {" １８ /4/1", QDate(2018, 4, 1), QDate(2006, 4, 1)},
        {"2006/4/1", QDate(2006, 4, 1), QDate(3994, 4, 1)},
    };
    // Each text is read first in mode 2, in its own block so its setter restores before mode 1 is
    // set. In mode 1, ParseDateText must agree with ReadDateTextAnyYear, giving ZeroDate where the
    // other gives no date.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        {
            InputMode western(2);
            EXPECT_EQ(ReadDateTextAnyYear(u(c.text)), c.western);
        }
        InputMode heisei(1);
        EXPECT_EQ(ReadDateTextAnyYear(u(c.text)), c.heisei);
        EXPECT_EQ(ParseDateText(u(c.text)), c.heisei.value_or(ZeroDate()));
    }
}
