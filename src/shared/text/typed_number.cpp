/*
 * Reads number text typed into a box as a checked value, and words the notices for the text it
 * refuses. ReadTypedNumber narrows full-width characters with NarrowNumberText, trims blanks and
 * line breaks with TrimAroundNumber, then parses the yen mark, sign, grouped digits and fraction
 * by hand. It checks the result against a NumberRule made by the rule helpers. The fault it
 * returns is what NumberFaultNotice and MemberNumberFaultNotice turn into messages.
 */
#include "shared/text/typed_number.h"

#include "shared/text/kana.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace kr {

namespace {

// The largest whole yen whose ticks (ten thousandths of a yen) still fit int64, which is the end
// of a Currency column.
constexpr int64_t kCurrencyWholeMax = std::numeric_limits<int64_t>::max() / 10000;

bool isAroundNumber(QChar c) { return c == u' ' || c == u'\t' || c == QChar(0x3000) || IsLineBreak(c); }
bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// The integer part "1,234,567" or "1234567": commas only between groups of
// three after a first group of one to three digits.
bool wellGrouped(const QString &digits)
{
    if (!digits.contains(u','))
        return true;
    const QStringList groups = digits.split(u',');
    // The first group holds one to three digits and every later group exactly three: "1,234"
    // passes, while "12,34", ",123" and "1234,567" do not.
    if (groups.front().isEmpty() || groups.front().size() > 3)
        return false;
    for (qsizetype i = 1; i < groups.size(); ++i) {
        if (groups[i].size() != 3)
            return false;
    }
    return true;
}

} // namespace

// The Integer and Long rules end at the int16 and int32 maxima; CodeRule starts at 1, so a code of
// 0 is too small.
NumberRule IntegerColumnRule(int64_t min) { return {NumberShape::Whole, min, std::numeric_limits<int16_t>::max()}; }
NumberRule LongColumnRule(int64_t min) { return {NumberShape::Whole, min, std::numeric_limits<int32_t>::max()}; }
NumberRule AmountRule(int64_t min) { return {NumberShape::Amount, min, kCurrencyWholeMax}; }
NumberRule TypedYenRule(bool takesOff)
{
    return {NumberShape::Amount, takesOff ? -kLargestTypedYen : 0, kLargestTypedYen};
}
NumberRule CodeRule(int64_t max) { return {NumberShape::Code, 1, max}; }

QString NarrowNumberText(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        const char16_t u = c.unicode();
        // U+FF01 to U+FF5E lie 0xFEE0 above ASCII 0x21 to 0x7E, so "１" (U+FF11) becomes "1"; the
        // full-width hyphen-minus falls in this range and becomes "-" here.
        if (u >= 0xFF01 && u <= 0xFF5E)          // full-width digits, signs, letters
            c = QChar(char16_t(u - 0xFEE0));
        else if (u == 0x3000)                     // ideographic space
            c = u' ';
        else if (u == 0xFFE5)                     // ￥
            c = QChar(char16_t(0x00A5));
        else if (IsTypedDash(c))                  // minus, hyphens, a long-vowel mark typed in kana mode
            c = u'-';
    }
    return out;
}

bool IsLineBreak(QChar c)
{
    switch (c.unicode()) {
    case 0x000A: case 0x000B: case 0x000C: case 0x000D: case 0x0085: case 0x2028: case 0x2029:
        return true;
    default:
        return false;
    }
}

bool HoldsLineBreak(const QString &text)
{
    return std::any_of(text.begin(), text.end(), IsLineBreak);
}

QString TrimAroundNumber(const QString &text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    // Only the ends are trimmed; a blank or line break inside stays, and ReadTypedNumber then
    // refuses the text.
    while (from < to && isAroundNumber(text[from]))
        ++from;
    while (to > from && isAroundNumber(text[to - 1]))
        --to;
    return text.mid(from, to - from);
}

TypedNumber ReadTypedNumber(const QString &typed, const NumberRule &rule)
{
    TypedNumber result;
    // Narrowed first, so a full-width digit, sign or mark passes every check below like its ASCII
    // form.
    QString text = TrimAroundNumber(NarrowNumberText(typed));
    if (text.isEmpty()) {
        result.fault = NumberFault::Blank;
        return result;
    }
    const auto notANumber = [&result] {
        result.fault = NumberFault::NotANumber;
        return result;
    };

    const bool amount = rule.shape == NumberShape::Amount;
    const bool code = rule.shape == NumberShape::Code;
    // Amounts drop every inner space and tab, so "1 000" reads as 1000; the other shapes keep
    // them, and such text is refused.
    if (amount)
        text.remove(u' ').remove(u'\t');

    // [sign] [¥] digits [.digits], the yen mark also before the sign.
    qsizetype i = 0;
    bool yen = false;
    // The yen mark may come before or after the sign ("¥-500", "-¥500"), but only once; codes take
    // neither a sign nor a comma.
    if (amount && i < text.size() && text[i] == QChar(char16_t(0x00A5))) {
        yen = true;
        ++i;
    }
    bool negative = false;
    if (!code && i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    if (amount && !yen && i < text.size() && text[i] == QChar(char16_t(0x00A5)))
        ++i;
    const qsizetype intFrom = i;
    while (i < text.size() && (isDigit(text[i]) || (!code && text[i] == u',')))
        ++i;
    const QString intPart = text.mid(intFrom, i - intFrom);
    QString fracPart;
    bool point = false;
    if (i < text.size() && text[i] == u'.') {
        point = true;
        const qsizetype fracFrom = ++i;
        while (i < text.size() && isDigit(text[i]))
            ++i;
        fracPart = text.mid(fracFrom, i - fracFrom);
    }
    // Anything left after the digits, a sign or point standing alone, or badly grouped commas make
    // the text no number.
    if (i != text.size() || (intPart.isEmpty() && fracPart.isEmpty()) || !wellGrouped(intPart))
        return notANumber();
    // A code is refused even as "12.0".
    if (point && code)
        return notANumber();
    // Only a nonzero fraction digit counts as a fraction, so "2.00" is the whole number 2, while
    // "2.50" in a box of whole numbers is NotWhole.
    const bool fraction = fracPart.contains(QRegularExpression(QStringLiteral("[1-9]")));
    if (fraction && rule.shape != NumberShape::Fraction) {
        result.fault = NumberFault::NotWhole;
        return result;
    }

    QString digits = QString(intPart).remove(u',');
    while (digits.size() > 1 && digits.front() == u'0')
        digits.remove(0, 1);
    // Zero in any form, "-0" included, is not refused as negative, but "-0.5" is.
    const bool zero = (digits.isEmpty() || digits == QStringLiteral("0")) && !fraction;
    if (negative && !zero && rule.min >= 0) {
        result.fault = NumberFault::Negative;
        return result;
    }
    // More digits than an int64 holds is out of any range.
    if (digits.size() > 18) {
        result.fault = negative ? NumberFault::TooSmall : NumberFault::TooLarge;
        return result;
    }
    // At most 18 digits reach here, and the int64 maximum has 19, so toLongLong cannot overflow.
    const int64_t magnitude = digits.isEmpty() ? 0 : digits.toLongLong();
    result.whole = negative ? -magnitude : magnitude;
    // The whole is cut toward zero, so a fraction just past an end is still out: with max 5, "5.5"
    // has whole 5 and is TooLarge; with min -5, "-5.5" is TooSmall.
    if (result.whole > rule.max || (fraction && !negative && result.whole == rule.max)) {
        result.fault = NumberFault::TooLarge;
        return result;
    }
    if (result.whole < rule.min || (fraction && negative && result.whole == rule.min)) {
        result.fault = NumberFault::TooSmall;
        return result;
    }
    if (fraction) {
        // The value is read from the rebuilt plain digits, without commas or yen mark: "1,234.50"
        // becomes "1234.50", which is 1234.5, and ".5" becomes "0.5".
        const QString plain = (negative ? QStringLiteral("-") : QString()) + (digits.isEmpty() ? QStringLiteral("0") : digits)
                + u'.' + fracPart;
        result.value = plain.toDouble();
    } else {
        result.value = double(result.whole);
    }
    return result;
}

QString NumberFaultNotice(NumberFault fault, const QString &caption)
{
    switch (fault) {
    case NumberFault::None:
        return {};
    case NumberFault::Blank:
        return QStringLiteral("%1が入っていません。").arg(caption);
    case NumberFault::NotANumber:
        return QStringLiteral("%1は数値で入力してください。").arg(caption);
    case NumberFault::NotWhole:
        return QStringLiteral("%1は整数で入力してください。").arg(caption);
    case NumberFault::Negative:
        return QStringLiteral("%1にマイナスの数は入力できません。").arg(caption);
    case NumberFault::TooSmall:
        return QStringLiteral("%1の値が小さすぎます。").arg(caption);
    case NumberFault::TooLarge:
        return QStringLiteral("%1の値が大きすぎます。").arg(caption);
    }
    // Reached only for a value outside the enumerators.
    return {};
}

QString BadMemberNumberNotice()
{
    return QStringLiteral("会員番号は不正です。");
}

QString MemberNumberFaultNotice(NumberFault fault)
{
    // Only TooLarge gets the notice with the caption; the other faults give the general bad-number
    // notice.
    return fault == NumberFault::TooLarge ? NumberFaultNotice(fault, QStringLiteral("会員番号")) : BadMemberNumberNotice();
}

QString MemberNotShownNotice(int64_t no, const QString &verb)
{
    // QString::arg gives the number as plain digits, without thousands separators.
    return QStringLiteral("会員番号%1の会員は表示されていません。Enterで表示してから%2して下さい。").arg(no).arg(verb);
}

} // namespace kr
