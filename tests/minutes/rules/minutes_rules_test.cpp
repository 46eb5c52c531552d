/*
 * Checks the minutes rules that read typed text: a code box, digit strings that must fit in
 * int32_t, a date split over three boxes, and the marks that choose a resolution.
 */
#include "minutes/rules/minutes_rules.h"

#include <gtest/gtest.h>

using namespace kr::minutes;

TEST(MinutesRules, ACodeBoxWithoutAWholeNumberReadsAsZero)
{
    EXPECT_EQ(ReadMinutesCode(" 12 "), 12);
    // A code box holding anything besides one whole number reads as 0, unlike DigitsAsLong below,
    // where "12a" reads as 12.
    EXPECT_EQ(ReadMinutesCode("12-1"), 0);
    EXPECT_EQ(ReadMinutesCode(""), 0);
}

TEST(MinutesRules, DigitsBeyondALongReadAsZero)
{
    const struct {
        QString text;
        int32_t value;
    } cases[] = {
        {"1,234", 1234}, {"12a", 12}, {"-5", -5}, {"2147483647", 2147483647}, {"2147483648", 0},
        {"-2147483649", 0}, {QString(400, u'9'), 0}, {"-" + QString(400, u'9'), 0},
    };
    // Commas are skipped and a trailing letter ends the read. One past INT32_MAX, one below
    // INT32_MIN and 400 nines all give 0. On failure the text's length is printed, not the
    // 400-character text itself.
    for (const auto &c : cases)
        EXPECT_EQ(DigitsAsLong(c.text), c.value) << c.text.size() << " characters";
}

TEST(MinutesRules, DatesInThreeBoxes)
{
    EXPECT_EQ(ReadBoxDate("", " ", "").kind, BoxDate::Blank);
    EXPECT_EQ(ReadBoxDate("2007", "2", "28").date, QDate(2007, 2, 28));
    // Each of these is Invalid, not Blank: 30 February, an empty month with the other boxes
    // filled, year 1899, full-width digits and a month with a trailing letter.
    for (auto [y, m, d] : {std::tuple{"2007", "2", "30"}, {"2007", "", "1"}, {"1899", "1", "1"}, {"２００７", "1", "1"},
                          {"2007", "1a", "1"}})
        EXPECT_EQ(ReadBoxDate(QString::fromUtf8(y), QString::fromUtf8(m), QString::fromUtf8(d)).kind, BoxDate::Invalid)
            << y << "/" << m << "/" << d;
}

TEST(MinutesRules, RightmostResolutionWins)
{
    const QString o = CheckMark();
    // The result is the place of the rightmost marked box, so marks in boxes 1 and 3 give 3 and no
    // mark gives 0.
    EXPECT_EQ(KahiOfMarks("", "", "", ""), 0);
    EXPECT_EQ(KahiOfMarks(o, "", o, ""), 3);
    EXPECT_EQ(KahiOfMarks(o, o, o, o), 4);
    EXPECT_EQ(KahiOfMarks("", o, "", ""), 2);
}
