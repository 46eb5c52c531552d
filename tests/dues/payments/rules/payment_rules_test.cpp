/*
 * Checks the dues month rules in both directions. Calendar "yyyy/mm" text maps to a month code of
 * fiscal year times 100 plus month, where January to March count in the fiscal year begun the
 * April before. Typed collection periods and year ranges are read into such codes and fiscal
 * years, and bad or reversed input gives an error instead.
 */
#include "dues/payments/rules/payment_rules.h"

#include <gtest/gtest.h>

using namespace kr;
using namespace kr::dues;

TEST(PaymentMonths, CalendarTextAndNenGetuBothWays)
{
    struct Case {
        const char *text;
        int nenGetu;
    } cases[] = {{"2006/04", 200604}, {"2006/12", 200612}, {"2007/01", 200601}, {"2007/03", 200603}};
    for (const auto &c : cases) {
        EXPECT_EQ(NenGetuOfYearMonth(QString::fromUtf8(c.text)), c.nenGetu) << c.text;
        EXPECT_EQ(YearMonthOfNenGetu(c.nenGetu), QString::fromUtf8(c.text)) << c.nenGetu;
    }
    // A month outside 1 to 12, a two-digit year, a dash separator or letters all give no value at
    // all.
    for (const char *bad : {"", "2006/13", "2006/00", "06/04", "2006-04", "abcd/01"})
        EXPECT_FALSE(NenGetuOfYearMonth(QString::fromUtf8(bad)).has_value()) << bad;
    // A code with month 00, or one too short to hold a year and a month, has no text.
    EXPECT_EQ(YearMonthOfNenGetu(200600), QString());
    EXPECT_EQ(YearMonthOfNenGetu(18), QString());
}

TEST(PaymentMonths, CollectionPeriodNeedsFourDigitYearsAndMonths)
{
    // "h18" is read as 2006 here, while a bare "18" below is refused, so only the prefixed short
    // year counts as a full year.
    const auto ok = ReadCollectionPeriod(QStringLiteral("h18"), QStringLiteral("10"), QStringLiteral("2007"),
                                         QStringLiteral("5"));
    ASSERT_TRUE(ok.period.has_value());
    EXPECT_EQ(ok.period->startYm, 200610);
    EXPECT_EQ(ok.period->endYm, 200705);
    EXPECT_EQ(ok.period->firstNendo, 2006);
    EXPECT_EQ(ok.period->lastNendo, 2007);

    struct Case {
        const char *y1, *m1, *y2, *m2;
        PeriodError error;
    } cases[] = {
        {"", "", "", "", PeriodError::BadValue},       {"18", "4", "2006", "5", PeriodError::BadValue},
        {"2006", "13", "2006", "5", PeriodError::BadValue}, {"2006", "0", "2006", "5", PeriodError::BadValue},
        {"2006", "x", "2006", "5", PeriodError::BadValue},  {"2006", "10", "2006", "4", PeriodError::Reversed},
    };
    for (const auto &c : cases) {
        const auto r = ReadCollectionPeriod(QString::fromUtf8(c.y1), QString::fromUtf8(c.m1), QString::fromUtf8(c.y2),
                                            QString::fromUtf8(c.m2));
        EXPECT_FALSE(r.period.has_value()) << c.y1 << c.m1;
        EXPECT_EQ(r.error, c.error) << c.y1 << c.m1;
    }
    // The collection period typed full-width is the same period.
    const auto wide = ReadCollectionPeriod(QStringLiteral("２００６"), QStringLiteral("４"), QStringLiteral("２００６"),
                                           QStringLiteral("１２"));
    ASSERT_TRUE(wide.period);
    EXPECT_EQ(wide.period->startYm, 200604);
    EXPECT_EQ(wide.period->endYm, 200612);
    const auto jan = ReadCollectionPeriod(QStringLiteral("2007"), QStringLiteral("1"), QStringLiteral("2007"),
                                          QStringLiteral("3"));
    ASSERT_TRUE(jan.period);
    // January to March 2007 lie wholly in fiscal year 2006, so both ends of the period name 2006.
    EXPECT_EQ(jan.period->firstNendo, 2006);
    EXPECT_EQ(jan.period->lastNendo, 2006);
}

TEST(PaymentMonths, YearRange)
{
    EXPECT_TRUE(ReadYearRange(QStringLiteral("h18"), QStringLiteral("2007")).has_value());
    EXPECT_FALSE(ReadYearRange(QStringLiteral("18"), QStringLiteral("2007")).has_value());
    // An end year before the start year is refused, like an unreadable or empty start.
    EXPECT_FALSE(ReadYearRange(QStringLiteral("2008"), QStringLiteral("2007")).has_value());
    EXPECT_FALSE(ReadYearRange(QString(), QStringLiteral("2007")).has_value());
}
