/*
 * Checks how the budget rules read typed amounts, round them to whole yen and bound the fiscal
 * year.
 */
#include "minutes/budget/rules/budget_rules.h"

#include <gtest/gtest.h>

using namespace kr;
using namespace kr::budget;

TEST(BudgetRules, TypedAmounts)
{
    EXPECT_EQ(ReadAmount(QString::fromUtf8("1,500円")), Currency::fromInt(1500));
    EXPECT_EQ(ReadAmount("-200"), Currency::fromInt(-200));
    EXPECT_EQ(ReadAmount("abc"), Currency());
    EXPECT_EQ(ReadAmount("99999999999"), Currency::fromInt(99999999999LL));
    // 99,999,999,999 is the largest amount read. One more, or more digits than fit, gives no
    // value.
    EXPECT_FALSE(ReadAmount("100000000000").has_value());
    EXPECT_FALSE(ReadAmount(QString(400, u'9')).has_value());   // more digits than a number holds
    // Rounds away from zero in both directions, so ±5005000 ticks give ±501.
    EXPECT_EQ(WholeYen(Currency::fromTicks(5005000)), Currency::fromInt(501));
    EXPECT_EQ(WholeYen(Currency::fromTicks(-5005000)), Currency::fromInt(-501));
}

TEST(BudgetRules, FiscalYearBounds)
{
    EXPECT_EQ(FiscalFirstDay(2006), "2006-04-01");
    EXPECT_EQ(FiscalNextStart(2006), "2007-04-01");
}
