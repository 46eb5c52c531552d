#pragma once
// One reading of a number typed into a box, for every number box of the
// program. What the office types on a Japanese keyboard is often full-width
// ("１２３", "－５", "￥１，０００"), so the text is narrowed first; then it
// must be a number of the box's shape as a whole, or it is refused with the
// reason. Nothing is ever read as another number: "12x00" is no 1,200, "2.5"
// is no 2 in a box of whole numbers, and 400 digits are "too large", not an
// overflow or a wrap.
//
// The conversions of convert.h (DigitsOnly, ValDigits, TextToCur...) keep
// their lenient results for what reads stored or computed text; typed text
// comes through here.

#include <QString>

#include <cstdint>
#include <limits>

namespace kr {

enum class NumberShape {
    Whole,      // an integer: blanks around it, thousands commas, a sign
    Amount,     // yen: as Whole, plus ¥ or ￥ and blanks anywhere
    Fraction,   // a number with a decimal point allowed
    Code,       // a code or member number: the digits 0-9 and nothing else
};

struct NumberRule {
    NumberShape shape = NumberShape::Whole;
    // The range of the whole value, both ends included: a fraction beyond an
    // end is refused even where its integer part is the end itself (5.5 is
    // too large for a range up to 5). A number below 0 where min is 0 or
    // more is refused as negative.
    int64_t min = 0;
    int64_t max = std::numeric_limits<int32_t>::max();
};

// The ranges of the database's number columns.
NumberRule IntegerColumnRule(int64_t min = 0);   // 16-bit
NumberRule LongColumnRule(int64_t min = 0);      // 32-bit
NumberRule AmountRule(int64_t min = 0);          // whole yen of a Currency column
// The largest amount of money the office types into a box or a cell
// (budgets, vouchers, the minutes' costs, deposits, transfers): eleven
// digits of yen. A Currency column holds far more; an amount no one means
// is refused as typed rather than carried into every sum that counts it.
constexpr int64_t kLargestTypedYen = 99'999'999'999;
// Whole yen up to kLargestTypedYen, and as far below zero where an amount
// may be taken off.
NumberRule TypedYenRule(bool takesOff = false);
NumberRule CodeRule(int64_t max = std::numeric_limits<int32_t>::max());

enum class NumberFault {
    None,
    Blank,        // nothing but blanks
    NotANumber,   // letters, a second sign, a misplaced comma or mark
    NotWhole,     // a fraction where the box holds whole numbers
    Negative,     // a number below 0 where the box holds none
    TooSmall,     // below the range (a negative range)
    TooLarge,     // beyond the range, however many digits
};

struct TypedNumber {
    NumberFault fault = NumberFault::None;
    int64_t whole = 0;     // the number; for a Fraction its integer part, cut toward 0
    double value = 0;      // the number as a double (a Fraction's own value)
    bool ok() const { return fault == NumberFault::None; }
};

// Full-width digits, signs, points, commas, blanks and yen marks narrowed to
// their ASCII forms (a long-vowel mark typed for a minus included).
QString NarrowNumberText(const QString &text);

// Whether the character ends a line: the mandatory breaks of Unicode (line
// feed, carriage return, next line, vertical tab, form feed, the line and
// paragraph separators), whatever a paste or an input method brings.
bool IsLineBreak(QChar c);
bool HoldsLineBreak(const QString &text);

// The text without the blanks, tabs and line breaks (IsLineBreak) around
// it: a number copied from a spreadsheet cell comes with a line break after
// it ("1230\r\n"), and is the number all the same. Every reading of a typed
// number starts from it.
QString TrimAroundNumber(const QString &text);

TypedNumber ReadTypedNumber(const QString &text, const NumberRule &rule);

// The notice for a refused number in the box of that caption
// ("金額は数値で入力してください。"); empty for NumberFault::None.
QString NumberFaultNotice(NumberFault fault, const QString &caption);

// A member number box's notices as the dues register words them: "会員番号は
// 不正です。" for a text that is no member number; one too large as every box
// says it ("会員番号の値が大きすぎます。").
QString BadMemberNumberNotice();
QString MemberNumberFaultNotice(NumberFault fault);
// What a command that works on the member shown says of another member
// number typed over his and not yet looked up with Enter, `verb` naming the
// command ("保存", "削除"): "会員番号13の会員は表示されていません。Enterで表示して
// から保存して下さい。"
QString MemberNotShownNotice(int64_t no, const QString &verb);

} // namespace kr
