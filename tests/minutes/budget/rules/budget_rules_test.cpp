#include "minutes/budget/rules/budget_rules.h"

#include <gtest/gtest.h>

using namespace kr;
using namespace kr::budget;

TEST(BudgetRules, AmountAndRateTexts)
{
    const struct {
        int64_t ticks;
        const char *yen, *orBlank;
    } amounts[] = {
        {0, "0", ""},          {12500 * 10000LL, "12,500", "12,500"}, {-2000 * 10000LL, "-2,000", "-2,000"},
        {5005000, "501", "501"}, {-5005000, "-501", "-501"},          {1234567890 * 10000LL, "1,234,567,890", "1,234,567,890"},
        {4999, "0", ""},
    };
    for (const auto &a : amounts) {
        EXPECT_EQ(FormatYen(Currency::fromTicks(a.ticks)), a.yen) << a.ticks;
        EXPECT_EQ(FormatYenOrBlank(Currency::fromTicks(a.ticks)), a.orBlank) << a.ticks;
    }
    const struct {
        double rate;
        const char *text;
    } rates[] = {{12.34, "12.3"}, {0.5, ".5"}, {0, ".0"}, {125, "125.0"}, {99.96, "100.0"}, {-12.0, "-12.0"}};
    for (const auto &r : rates)
        EXPECT_EQ(FormatRate(r.rate), r.text) << r.rate;
    EXPECT_FALSE(ConsumptionRate(Currency::fromInt(5), Currency()).has_value());
    EXPECT_DOUBLE_EQ(*ConsumptionRate(Currency::fromInt(125000), Currency::fromInt(100000)), 125.0);
}

TEST(BudgetRules, TypedAmounts)
{
    EXPECT_EQ(ReadAmount(QString::fromUtf8("1,500円")), Currency::fromInt(1500));
    EXPECT_EQ(ReadAmount("-200"), Currency::fromInt(-200));
    EXPECT_EQ(ReadAmount("abc"), Currency());
    EXPECT_EQ(ReadAmount("99999999999"), Currency::fromInt(99999999999LL));
    EXPECT_FALSE(ReadAmount("100000000000").has_value());
    EXPECT_EQ(WholeYen(Currency::fromTicks(5005000)), Currency::fromInt(501));
    EXPECT_EQ(WholeYen(Currency::fromTicks(-5005000)), Currency::fromInt(-501));
}

TEST(BudgetRules, FourDigitYearsOnly)
{
    EXPECT_EQ(ReadFourDigitYear("2006"), int16_t(2006));
    EXPECT_EQ(ReadFourDigitYear(" 2019 "), int16_t(2019));
    for (const char *bad : {"H18", "18", "abcd", "", "0206", "20060", "2006年", "２００６", "-200"})
        EXPECT_FALSE(ReadFourDigitYear(QString::fromUtf8(bad)).has_value()) << bad;
    EXPECT_EQ(FiscalFirstDay(2006), "2006-04-01");
    EXPECT_EQ(FiscalNextStart(2006), "2007-04-01");
}
