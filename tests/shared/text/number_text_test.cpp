/*
 * Checks how number_text turns amounts into screen text. FormatYen takes whole yen, a fixed-point
 * Currency rounded by a chosen half-yen rule, or a YenSum total that can grow past int64.
 * FormatRate gives a one-decimal percentage of part over whole. ZeroShows::Blank turns a zero
 * result into empty text. A value too large to show becomes a fixed Japanese notice instead of
 * wrapped digits.
 */
#include "shared/text/number_text.h"
#include "support/qstring.h"

#include <gtest/gtest.h>

#include <limits>

using namespace kr;

namespace {
// One yen in Currency ticks; the cases below treat 5005000 ticks as 500.5 yen, which is 10000
// ticks per yen.
constexpr int64_t kYen = Currency::kScale;
}

TEST(NumberText, WholeYenWithThousandsSeparators)
{
    // digit is the default display and blank the ZeroShows::Blank one; they differ only for 0.
    const struct {
        int64_t yen;
        const char *digit, *blank;
    } cases[] = {
        {0, "0", ""},
        {7, "7", "7"},
        {999, "999", "999"},
        {1234, "1,234", "1,234"},
        {40000, "40,000", "40,000"},   // no 16-bit limit
        {1234500, "1,234,500", "1,234,500"},
        {1234567, "1,234,567", "1,234,567"},
        {-1234, "-1,234", "-1,234"},
        {-999, "-999", "-999"},
        {5'000'000'000, "5,000,000,000", "5,000,000,000"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(FormatYen(c.yen), u(c.digit)) << c.yen;
        EXPECT_EQ(FormatYen(c.yen, ZeroShows::Blank), u(c.blank)) << c.yen;
        // CountText matches FormatYen with a blank zero in every case.
        EXPECT_EQ(CountText(c.yen), u(c.blank)) << c.yen;
    }
}

TEST(NumberText, AmountsRoundToWholeYenAsTheirScreensDo)
{
    // The blank columns are what ZeroShows::Blank gives: nothing for an
    // amount that is zero after rounding.
    const struct {
        // ticks is the raw fixed-point value given to Currency::fromTicks. At 0.5 yen (5000
        // ticks), ToEven gives 0, which then shows blank, while AwayFromZero gives 1.
        int64_t ticks;
        const char *toEven, *awayFromZero, *toEvenBlank, *awayFromZeroBlank;
    } cases[] = {
        {0, "0", "0", "", ""},
        {12500 * kYen, "12,500", "12,500", "12,500", "12,500"},
        {-2000 * kYen, "-2,000", "-2,000", "-2,000", "-2,000"},
        {5000000 * kYen, "5,000,000", "5,000,000", "5,000,000", "5,000,000"},
        {1234567890 * kYen, "1,234,567,890", "1,234,567,890", "1,234,567,890", "1,234,567,890"},
        {5005000, "500", "501", "500", "501"},     // 500.5: the rates screen keeps the even neighbour
        {5015000, "502", "502", "502", "502"},     // 501.5
        {-5005000, "-500", "-501", "-500", "-501"},
        {4999, "0", "0", "", ""},                  // 0.4999
        {5000, "0", "1", "", "1"},                 // 0.5
    };
    for (const auto &c : cases) {
        const Currency amount = Currency::fromTicks(c.ticks);
        EXPECT_EQ(FormatYen(amount, HalfYen::ToEven), u(c.toEven)) << c.ticks;
        EXPECT_EQ(FormatYen(amount, HalfYen::AwayFromZero), u(c.awayFromZero)) << c.ticks;
        EXPECT_EQ(FormatYen(amount, HalfYen::ToEven, ZeroShows::Blank), u(c.toEvenBlank)) << c.ticks;
        EXPECT_EQ(FormatYen(amount, HalfYen::AwayFromZero, ZeroShows::Blank), u(c.awayFromZeroBlank)) << c.ticks;
    }
    // An amount never set is zero and shows nothing.
    EXPECT_EQ(FormatYen(Currency(), HalfYen::ToEven, ZeroShows::Blank), QString());
    // WholeYenOf returns the rounded number itself: -500.5 rounded away from zero is -501.
    EXPECT_EQ(WholeYenOf(Currency::fromTicks(-5005000), HalfYen::AwayFromZero), -501);
}

TEST(NumberText, RatesToOneDecimal)
{
    // The two quotient kinds only disagree on the exact-half case at the end of the table.
    constexpr auto exact = RateQuotient::Exact, viaDouble = RateQuotient::Double;
    const struct {
        int64_t part, whole;
        RateQuotient quotient;
        // text is part/whole*100 rounded to one decimal, with no zero before the point. For
        // example, 1/2000 is 0.05 % and shows as ".1". A zero whole gives empty text.
        const char *text;
    } cases[] = {
        {0, 0, exact, ""},            // no whole, no rate
        {5 * kYen, 0, viaDouble, ""},
        {0, 36000, exact, ".0"},
        {0, 1, viaDouble, ".0"},
        {36000, 36000, exact, "100.0"},
        {1, 3, exact, "33.3"},
        {2, 3, exact, "66.7"},
        {1, 2000, exact, ".1"},       // .05 rounds up
        {-1, 3, exact, "-33.3"},
        {1, -3, exact, "-33.3"},
        {-1, -3, exact, "33.3"},
        {-1, 30000, exact, ".0"},     // no "-" before a rate that shows as zero
        {1234, 10000, viaDouble, "12.3"},
        {5, 1000, viaDouble, ".5"},
        {125000 * kYen, 100000 * kYen, viaDouble, "125.0"},
        {9996, 10000, viaDouble, "100.0"},
        {-12, 100, viaDouble, "-12.0"},
        // An exact half (102.25 %) that the double quotient misses: the
        // consumption-rate list has always shown it rounded down.
        {721023510559650, 705157467540000, exact, "102.3"},
        {721023510559650, 705157467540000, viaDouble, "102.2"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatRate(c.part, c.whole, c.quotient), u(c.text)) << c.part << " / " << c.whole;
}

namespace kr {
namespace {

// Sums past what a Currency holds are their true sum, shown as such; only
// past what whole yen in int64 hold are they said, never shown wrapped.
TEST(NumberText, SumsNeverWrap)
{
    // The largest Currency is int64 max in ticks, about 922 trillion yen. Two of them overflow
    // int64 ticks, yet YenSum keeps the true sum 1844674407370955.1614.
    const Currency largest = Currency::fromTicks(std::numeric_limits<int64_t>::max());
    struct Case {
        const char *what;
        YenSum sum;
        const char *yen, *plain;
    };
    // Three times 900 trillion is 2.7e15 yen, above what a Currency can hold.
    YenSum many;
    for (int i = 0; i < 3; ++i)
        many += YenSum::ofText(QStringLiteral("900000000000000"));
    // Twenty times 9e17 is 1.8e19 yen, past int64 max of about 9.22e18, so it shows the notice.
    // Subtracting it from itself comes back to a sum that can be shown.
    YenSum past;
    for (int i = 0; i < 20; ++i)
        past += YenSum::ofText(QStringLiteral("900000000000000000"));
    const Case cases[] = {
        {"two of the largest Currency", YenSum(largest) + largest, "1,844,674,407,370,955", "1844674407370955.1614"},
        {"three stored lines", many, "2,700,000,000,000,000", "2700000000000000"},
        {"a fraction read from a cell", YenSum::ofText(QStringLiteral("-1,234.5")), "-1,235", "-1234.5"},
        {"text that is no number", YenSum::ofText(QStringLiteral("abc")), "0", "0"},
        {"a stored double", YenSum::ofValue(Value::dbl(12.5)), "13", "12.5"},
        {"past int64 yen", past, "表示できません", "表示できません"},
        {"and back below it", past - past + YenSum::ofText(QStringLiteral("5")), "5", "5"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(FormatYen(c.sum, HalfYen::AwayFromZero), QString::fromUtf8(c.yen)) << c.what;
        EXPECT_EQ(c.sum.plainText(), QString::fromUtf8(c.plain)) << c.what;
    }
    // 2.7e15 / 1000 * 100 gives a rate of 2.7e14 %, which is still shown.
    EXPECT_EQ(FormatRate(many, YenSum(Currency::fromInt(1000)), RateQuotient::Double), QStringLiteral("270000000000000.0"));
    // Dividing by 0.0001 yen gives a rate too large to show.
    EXPECT_EQ(FormatRate(many, YenSum::ofText(QStringLiteral("0.0001")), RateQuotient::Double),
              QStringLiteral("表示できません"));
    // many + many over many is 200 %, even though neither sum fits a Currency.
    EXPECT_EQ(FormatRate(many + many, many, RateQuotient::Double), QStringLiteral("200.0"));
    EXPECT_EQ(FormatRate(YenSum(Currency::fromInt(1)), YenSum(Currency::fromInt(3)), RateQuotient::Exact),
              QStringLiteral("33.3"));
}

} // namespace
} // namespace kr
