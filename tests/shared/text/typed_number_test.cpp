/*
 * Checks ReadTypedNumber, which reads typed text against a NumberRule (a shape with a minimum and
 * maximum). It returns a TypedNumber that holds either a fault or the whole and double values.
 * Full-width digits and signs, yen marks in amounts, thousands commas and blanks or line breaks
 * around the number are accepted. Any other text is refused, never read as a different number, and
 * overlong digit strings report a range fault instead of wrapping. NumberFaultNotice builds the
 * Japanese message that names the box.
 */
#include "shared/text/typed_number.h"
#include "shared/dates/dates.h"
#include "shared/text/convert.h"
#include "support/qstring.h"

#include <gtest/gtest.h>

using namespace kr;

namespace {

// Turns a fault into a name so EXPECT_STREQ prints a readable mismatch; "?" covers a value outside
// the listed ones.
const char *faultName(NumberFault f)
{
    switch (f) {
    case NumberFault::None: return "none";
    case NumberFault::Blank: return "blank";
    case NumberFault::NotANumber: return "not a number";
    case NumberFault::NotWhole: return "not whole";
    case NumberFault::Negative: return "negative";
    case NumberFault::TooSmall: return "too small";
    case NumberFault::TooLarge: return "too large";
    }
    return "?";
}

// Far more digits than int64 holds, to show that overflow is reported as out of range.
const QString k400Digits = QString(400, u'9');
const QString k20Digits = QStringLiteral("12345678901234567890");

} // namespace

// The texts the office types, against each shape of box: the number the text
// stands for, or why it is none. Never another number.
TEST(TypedNumber, EachShapeReadsATextAsTheNumberItStandsForOrRefusesIt)
{
    // The cases show the limits: whole refuses negatives and allows up to 2147483647, and
    // signedWhole lowers its minimum to the int32 minimum. small refuses 32768. yen allows up to
    // 922337203685477, and signedYen mirrors that limit below zero.
    const NumberRule whole = LongColumnRule();
    const NumberRule signedWhole = LongColumnRule(std::numeric_limits<int32_t>::min());
    const NumberRule small = IntegerColumnRule();
    const NumberRule yen = AmountRule();
    const NumberRule signedYen = AmountRule(-AmountRule().max);
    // A Fraction keeps its decimals in value, while whole holds the truncated part: 2.5 gives 2.
    const NumberRule fraction{NumberShape::Fraction, 0, 999};
    // A code takes only digits, with no sign, comma or point; 0 is too small and 10000 too large.
    const NumberRule code = CodeRule(9999);
    const struct {
        const char *text;
        // Held by reference to the rules declared above, which outlive the table.
        const NumberRule &rule;
        NumberFault fault;
        int64_t whole;
        double value;
    } cases[] = {
        {"123", whole, NumberFault::None, 123, 123},
        {"  0042 ", whole, NumberFault::None, 42, 42},          // leading zeros and blanks stay numbers
        {"１２３", whole, NumberFault::None, 123, 123},          // full-width as a Japanese keyboard types
        {"　１，２３４　", whole, NumberFault::None, 1234, 1234},
        {"abc", whole, NumberFault::NotANumber, 0, 0},
        {"12x00", whole, NumberFault::NotANumber, 0, 0},
        {"12-3", whole, NumberFault::NotANumber, 0, 0},
        {"123a", whole, NumberFault::NotANumber, 0, 0},       // a trailing letter: no 123
        {"１２３ａ", code, NumberFault::NotANumber, 0, 0},
        {"--5", signedWhole, NumberFault::NotANumber, 0, 0},
        {"5-", signedWhole, NumberFault::NotANumber, 0, 0},
        {"1 000", whole, NumberFault::NotANumber, 0, 0},       // a blank inside is no number but in an amount
        {"12,34", whole, NumberFault::NotANumber, 0, 0},       // a comma off the thousands
        {",123", whole, NumberFault::NotANumber, 0, 0},
        {"¥1,000", whole, NumberFault::NotANumber, 0, 0},      // a yen mark only in an amount
        {".", whole, NumberFault::NotANumber, 0, 0},
        {"-5", whole, NumberFault::Negative, 0, 0},
        {"－５", whole, NumberFault::Negative, 0, 0},
        {"-0", whole, NumberFault::None, 0, 0},
        {"-5", signedWhole, NumberFault::None, -5, -5},
        {"ー５", signedWhole, NumberFault::None, -5, -5},       // the long-vowel mark typed for a minus
        {"+7", whole, NumberFault::None, 7, 7},
        {"2.5", whole, NumberFault::NotWhole, 0, 0},
        {"3.00", whole, NumberFault::None, 3, 3},
        {"2147483647", whole, NumberFault::None, 2147483647, 2147483647.0},
        {"2147483648", whole, NumberFault::TooLarge, 0, 0},
        {"-2147483649", signedWhole, NumberFault::TooSmall, 0, 0},
        {"32768", small, NumberFault::TooLarge, 0, 0},
        {"12345678901234567890", whole, NumberFault::TooLarge, 0, 0},
        {"¥1,000", yen, NumberFault::None, 1000, 1000},
        {"￥１，０００", yen, NumberFault::None, 1000, 1000},
        {" ¥ 1 000 ", yen, NumberFault::None, 1000, 1000},
        {"-¥300", signedYen, NumberFault::None, -300, -300},
        {"¥-300", signedYen, NumberFault::None, -300, -300},
        {"¥¥300", yen, NumberFault::NotANumber, 0, 0},
        {"300¥", yen, NumberFault::NotANumber, 0, 0},
        {"12x00", yen, NumberFault::NotANumber, 0, 0},
        {"2.5", yen, NumberFault::NotWhole, 0, 0},
        {"922337203685477", yen, NumberFault::None, 922337203685477, 922337203685477.0},
        {"922337203685478", yen, NumberFault::TooLarge, 0, 0},
        {"2.5", fraction, NumberFault::None, 2, 2.5},
        {"．５", fraction, NumberFault::None, 0, 0.5},
        {"999.5", fraction, NumberFault::TooLarge, 0, 0},
        {"-0.5", fraction, NumberFault::Negative, 0, 0},
        {"1.2.3", fraction, NumberFault::NotANumber, 0, 0},
        {"123", code, NumberFault::None, 123, 123},
        {"０１２３", code, NumberFault::None, 123, 123},
        {"-5", code, NumberFault::NotANumber, 0, 0},
        {"+5", code, NumberFault::NotANumber, 0, 0},
        {"2.5", code, NumberFault::NotANumber, 0, 0},
        {"1,234", code, NumberFault::NotANumber, 0, 0},
        {"0", code, NumberFault::TooSmall, 0, 0},
        {"10000", code, NumberFault::TooLarge, 0, 0},
        {"", whole, NumberFault::Blank, 0, 0},
        {" 　", yen, NumberFault::Blank, 0, 0},
    };
    for (const auto &c : cases) {
        const TypedNumber n = ReadTypedNumber(u(c.text), c.rule);
        EXPECT_STREQ(faultName(n.fault), faultName(c.fault)) << c.text;
        // whole and value are compared only when no fault is expected.
        if (c.fault == NumberFault::None) {
            EXPECT_EQ(n.whole, c.whole) << c.text;
            EXPECT_DOUBLE_EQ(n.value, c.value) << c.text;
        }
    }
}

TEST(TypedNumber, AnyNumberOfDigitsIsOutOfRangeNeverAWrapOrAnError)
{
    for (const NumberRule &rule : {LongColumnRule(), AmountRule(), CodeRule(), NumberRule{NumberShape::Fraction, 0, 100}}) {
        EXPECT_EQ(ReadTypedNumber(k20Digits, rule).fault, NumberFault::TooLarge);
        EXPECT_EQ(ReadTypedNumber(k400Digits, rule).fault, NumberFault::TooLarge);
    }
    // With a minimum of -5, a huge negative is too small; under the default rule, which refuses
    // negatives, the sign is reported first.
    EXPECT_EQ(ReadTypedNumber(u'-' + k400Digits, LongColumnRule(-5)).fault, NumberFault::TooSmall);
    EXPECT_EQ(ReadTypedNumber(u'-' + k400Digits, LongColumnRule()).fault, NumberFault::Negative);
    // Leading zeros do not count toward the length: 400 zeros and then 7 read as 7.
    EXPECT_EQ(ReadTypedNumber(QString(400, u'0') + u'7', LongColumnRule()).whole, 7);
}

TEST(TypedNumber, NoticesNameTheBox)
{
    // The label goes straight into the message, so it can carry a row such as "2行目の金額".
    EXPECT_EQ(NumberFaultNotice(NumberFault::NotANumber, u("金額")), u("金額は数値で入力してください。"));
    EXPECT_EQ(NumberFaultNotice(NumberFault::TooLarge, u("2行目の金額")), u("2行目の金額の値が大きすぎます。"));
    EXPECT_EQ(NumberFaultNotice(NumberFault::NotWhole, u("日当")), u("日当は整数で入力してください。"));
    // No fault gives an empty notice.
    EXPECT_TRUE(NumberFaultNotice(NumberFault::None, u("日当")).isEmpty());
}

// A number copied from a spreadsheet cell comes with a line break after it,
// one typed by hand perhaps with blanks or a tab: the number all the same,
// in every shape and in the readings of years and of plain whole numbers.
// A line break inside a number is no number.
TEST(TypedNumber, ANumberPastedWithLineBreaksOrBlanksAroundItIsTheNumber)
{
    // Each text has line breaks, blanks or a tab only at its ends, never between the digits.
    const char *const pasted[] = {"1230\n", "1230\r\n", " 1230\t", "１２３０\r\n", "\r\n1230", "\t１２３０　\n"};
    for (const char *text : pasted) {
        for (const NumberRule &rule : {LongColumnRule(), AmountRule(), CodeRule(), NumberRule{NumberShape::Fraction, 0, 9999}}) {
            const TypedNumber n = ReadTypedNumber(u(text), rule);
            EXPECT_TRUE(n.ok()) << text;
            EXPECT_EQ(n.whole, 1230) << text;
        }
        // ReadWholeNumber and TrimAroundNumber are given narrowed text, while ReadFourDigitYear
        // takes the raw text.
        EXPECT_EQ(ReadWholeNumber(NarrowNumberText(u(text))), 1230) << text;   // read from boxes kept narrowed
        EXPECT_EQ(ReadFourDigitYear(u(text)), 1230) << text;
        EXPECT_EQ(TrimAroundNumber(NarrowNumberText(u(text))), QStringLiteral("1230")) << text;
    }
    // A line break between digits makes the text no number in every reader.
    for (const char *text : {"12\n30", "12\r\n30", "1230\n\n5"}) {
        EXPECT_EQ(ReadTypedNumber(u(text), CodeRule()).fault, NumberFault::NotANumber) << text;
        EXPECT_EQ(ReadTypedNumber(u(text), AmountRule()).fault, NumberFault::NotANumber) << text;
        EXPECT_FALSE(ReadWholeNumber(u(text))) << text;
    }
    // Text that is only a line break counts as blank, like spaces.
    EXPECT_EQ(ReadTypedNumber(u("\r\n"), AmountRule()).fault, NumberFault::Blank);
}
