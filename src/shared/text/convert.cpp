/*
 * Converts between the text typed into boxes and numbers or field values, and formats numbers by
 * simple patterns. The exact conversions share one path: parseDecimal splits a text into a sign
 * and digit strings, roundedDigits rounds those digits in decimal without any floating point, and
 * toInt64 turns the result into an integer with an overflow check. TextToCur, TextToInt, TextToLng
 * and FormatRight therefore round the digits as typed rather than a double. ValDigits is the
 * lenient reader behind the "holds a number" test. RaiseConversionError is where every conversion
 * error is thrown as a DbError.
 */
#include "shared/text/convert.h"

#include "shared/text/typed_number.h"

#include <cmath>
#include <limits>
#include <optional>

namespace kr {

namespace {

constexpr QChar kIdeographicSpace(0x3000);

bool isBlank(QChar c) { return c == u' ' || c == kIdeographicSpace; }
bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// A decimal number split into its parts: sign, integer digits and fraction
// digits, each possibly empty but not both.
struct Decimal {
    bool negative = false;
    QString whole;
    QString fraction;
};

// Reads [sign] digits [. digits] with at least one digit; commas may stand
// among the integer digits when allowCommas. Nothing else is accepted.
std::optional<Decimal> parseDecimal(QStringView s, bool allowPlus, bool allowCommas)
{
    Decimal d;
    qsizetype i = 0;
    const qsizetype n = s.size();
    if (i < n && (s[i] == u'-' || (allowPlus && s[i] == u'+'))) {
        d.negative = s[i] == u'-';
        ++i;
    }
    // A comma is skipped only once a digit has been read, so ",5" fails while "1,,2" reads as 12.
    // Commas are not checked for groups of three.
    for (; i < n; ++i) {
        if (isAsciiDigit(s[i]))
            d.whole.append(s[i]);
        else if (allowCommas && s[i] == u',' && !d.whole.isEmpty())
            continue;
        else
            break;
    }
    if (i < n && s[i] == u'.') {
        for (++i; i < n && isAsciiDigit(s[i]); ++i)
            d.fraction.append(s[i]);
    }
    // Anything left over fails the whole text, such as a second point, a letter or a trailing
    // sign. A lone "." fails because both parts are empty, while "5." and ".5" pass.
    if (i != n || (d.whole.isEmpty() && d.fraction.isEmpty()))
        return std::nullopt;
    return d;
}

// The digits of |d| rounded to `decimals` fraction digits, as one digit
// string without the point (value × 10^decimals). Halves go to the even
// neighbour or away from zero.
QString roundedDigits(const Decimal &d, int decimals, bool halfEven)
{
    QString frac = d.fraction;
    QString rest;
    if (frac.size() > decimals) {
        rest = frac.mid(decimals);
        frac.truncate(decimals);
    } else {
        frac = frac.leftJustified(decimals, u'0');
    }
    QString digits = d.whole + frac;
    // This happens only when decimals is 0 and there are no integer digits, as for ".5". The "0"
    // gives the carry below a digit to work on.
    if (digits.isEmpty())
        digits = QStringLiteral("0");
    bool up = false;
    // Only the first discarded digit matters, plus whether any later one is non-zero. With 2
    // decimals, "1.2351" rounds up to 1.24. "1.2350" is a half: half to even gives 1.24 because 3
    // is odd, and "1.2450" stays 1.24.
    if (!rest.isEmpty()) {
        const int first = rest[0].unicode() - '0';
        bool beyondHalf = false;
        for (qsizetype i = 1; i < rest.size(); ++i)
            if (rest[i] != u'0') { beyondHalf = true; break; }
        if (first > 5 || (first == 5 && beyondHalf))
            up = true;
        else if (first == 5)
            up = halfEven ? ((digits.back().unicode() - '0') % 2 == 1) : true;
    }
    if (up) {
        // The carry runs from the right, so "1299" plus one is "1300". All nines, as in "999",
        // become "000" and get a leading "1", giving "1000".
        qsizetype i = digits.size() - 1;
        for (; i >= 0; --i) {
            if (digits[i] == u'9') {
                digits[i] = u'0';
            } else {
                digits[i] = QChar(digits[i].unicode() + 1);
                break;
            }
        }
        if (i < 0)
            digits.prepend(u'1');
    }
    return digits;
}

// Digit string to a signed integer no larger than limit in magnitude (one more
// for negatives, as two's complement allows); nullopt on overflow.
std::optional<int64_t> toInt64(const QString &digits, bool negative, uint64_t limit)
{
    uint64_t v = 0;
    // With TextToInt's limit of 32767, "-32768" passes and "32768" overflows.
    const uint64_t max = negative ? limit + 1 : limit;
    for (QChar c : digits) {
        const uint64_t d = uint64_t(c.unicode() - '0');
        // The test comes before the multiply, so v*10+d never exceeds max and the unsigned value
        // never wraps.
        if (v > (max - d) / 10)
            return std::nullopt;
        v = v * 10 + d;
    }
    if (negative)
        return v == 0 ? 0 : -int64_t(v - 1) - 1;
    return int64_t(v);
}

// Integer conversion of a typed text: halves to the even neighbour, as a LONG
// or SHORT field's save rounds (coerceToColumn), so that a number typed into a
// box is the number stored.
int64_t textToInteger(const QString &text, uint64_t limit)
{
    // A text with no number at all, letters only included, gives 0 before the strict parse. The
    // strict parse then rejects texts like "12a" that ValDigits read as 12.
    if (ValDigits(text) == 0)
        return 0;
    const auto d = parseDecimal(TrimBlanks(text), true, true);
    if (!d)
        RaiseConversionError(dberr::TypeMismatch);
    // Rounding is to 0 decimals, half to even: "2.5" gives 2, "3.5" gives 4 and "-2.5" gives -2.
    const auto v = toInt64(roundedDigits(*d, 0, true), d->negative, limit);
    if (!v)
        RaiseConversionError(dberr::Overflow);
    return *v;
}

// "0.7" -> ".7", "-0.5" -> "-.5"
QString dropLeadingZero(QString s)
{
    if (s.startsWith(QLatin1String("0.")))
        s.remove(0, 1);
    else if (s.startsWith(QLatin1String("-0.")))
        s.remove(1, 1);
    return s;
}

} // namespace

// Any number other than the three listed gets the general description, and the error's source is
// "KR".
void RaiseConversionError(int number)
{
    QString description;
    switch (number) {
    case dberr::Overflow: description = QStringLiteral("オーバーフローしました。"); break;
    case dberr::TypeMismatch: description = QStringLiteral("型が一致しません。"); break;
    case dberr::InvalidUseOfNull: description = QStringLiteral("Null の使い方が不正です。"); break;
    default: description = QStringLiteral("変換できません。"); break;
    }
    throw DbError(number, description, QStringLiteral("KR"));
}

QString TrimBlanks(const QString &text)
{
    qsizetype b = 0, e = text.size();
    while (b < e && isBlank(text[b]))
        ++b;
    while (e > b && isBlank(text[e - 1]))
        --e;
    // The argument is returned as it is when neither end has a blank. Tabs and line breaks are
    // never trimmed.
    return (b == 0 && e == text.size()) ? text : text.mid(b, e - b);
}

bool HasText(const QString &text)
{
    for (QChar c : text)
        if (!isBlank(c))
            return true;
    return false;
}

QString NullToStr(const Value &value)
{
    return TrimBlanks(value.toString());   // Null and Empty give ""
}

Value NullToZero(const Value &value)
{
    return value.isNull() ? Value::integer(0) : value;
}

QString BlankToSpace(const QString &text)
{
    const QString t = TrimBlanks(text);
    return t.isEmpty() ? QStringLiteral(" ") : t;
}

Value BlankToSpace(const Value &value)
{
    if (value.isNull())
        return value;
    // A non-text value goes through NullToStr, so Empty becomes " " and a number becomes its
    // trimmed display text.
    return Value::text(BlankToSpace(value.isText() ? value.toString() : NullToStr(value)));
}

QString DigitsOnly(const QString &text)
{
    QString kept;
    kept.reserve(text.size());
    for (QChar c : text)
        if (isAsciiDigit(c) || c == u'.' || c == u'-')
            kept.append(c);
    return kept.isEmpty() ? QStringLiteral("0") : kept;
}

Currency AmountOfText(const QString &text)
{
    // Letters are dropped by ValDigits, so this never throws TypeMismatch. The amount passes
    // through a double, unlike TextToCur's digit rounding.
    return Currency::fromDouble(ValDigits(text));
}

QString PlainYen(const Currency &amount)
{
    return QString::number(amount.toInt64Rounded());
}

double ValDigits(const QString &text)
{
    const QString kept = DigitsOnly(text);
    // The longest leading "-digits.digits" of the filtered text.
    qsizetype i = 0;
    const qsizetype n = kept.size();
    QString number;
    // Only a "-" at the very start of the filtered text counts as a sign, and a later "-" ends the
    // number. So "12-3" reads 12, "1-2-3" reads 1 and "--5" reads 0.
    if (i < n && kept[i] == u'-') {
        number.append(u'-');
        ++i;
    }
    bool digit = false;
    for (; i < n && isAsciiDigit(kept[i]); ++i, digit = true)
        number.append(kept[i]);
    if (i < n && kept[i] == u'.') {
        number.append(u'.');
        for (++i; i < n && isAsciiDigit(kept[i]); ++i, digit = true)
            number.append(kept[i]);
    }
    if (!digit)
        return 0;
    if (number.startsWith(u'.') || number.startsWith(QLatin1String("-.")))
        number.insert(number.indexOf(u'.'), u'0');
    if (number.endsWith(u'.'))
        number.chop(1);
    bool ok = false;
    const double v = number.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        RaiseConversionError(dberr::Overflow);
    return v == 0 ? 0.0 : v;   // no negative zero
}

Currency TextToCur(const QString &text)
{
    if (text.isEmpty() || ValDigits(text) == 0)
        return Currency();
    // The filtered text has no letters, commas or blanks left. So TypeMismatch comes only from a
    // misplaced "-" or a second point, as in "12-3" or "1.2.3", which ValDigits still read as
    // nonzero.
    const auto d = parseDecimal(DigitsOnly(text), false, false);
    if (!d)
        RaiseConversionError(dberr::TypeMismatch);
    // The digits, rounded to four decimals half to even, are the amount in units of 0.0001.
    // "1.23456" gives 12346, "0.00005" gives 0 and "0.00015" gives 2.
    const auto ticks = toInt64(roundedDigits(*d, 4, true), d->negative,
                               uint64_t(std::numeric_limits<int64_t>::max()));
    if (!ticks)
        RaiseConversionError(dberr::Overflow);
    return Currency::fromTicks(*ticks);
}

int16_t TextToInt(const QString &text)
{
    // textToInteger already held the value within the limit, so the narrowing cast keeps it.
    // "-32768" is the lowest value accepted.
    return int16_t(textToInteger(text, uint64_t(std::numeric_limits<int16_t>::max())));
}

int32_t TextToLng(const QString &text)
{
    return int32_t(textToInteger(text, uint64_t(std::numeric_limits<int32_t>::max())));
}

std::optional<int32_t> ReadWholeNumber(const QString &text)
{
    const QString t = TrimAroundNumber(text);
    if (t.isEmpty())
        return std::nullopt;
    int64_t n = 0;
    for (const QChar c : t) {
        // After trimming, any character other than 0-9 gives nothing, a sign or a point included.
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        n = n * 10 + (c.unicode() - '0');
        // The test runs after each digit, so n never gets past ten times the Long maximum plus 9
        // and cannot overflow int64_t. "2147483648" gives nothing.
        if (n > std::numeric_limits<int32_t>::max())
            return std::nullopt;
    }
    // Zero is refused, so "0" and "000" give nothing. Other leading zeros pass: "007" gives 7.
    if (n == 0)
        return std::nullopt;
    return int32_t(n);
}

QString NumToStr(const Value &value)
{
    switch (value.type()) {
    case Value::Type::Null:
        // RaiseConversionError never returns, so Null does not fall into the Empty case.
        RaiseConversionError(dberr::InvalidUseOfNull);
    case Value::Type::Empty:
        return QStringLiteral("0");
    case Value::Type::Integer:
    case Value::Type::Long:
        return QString::number(value.toInt64());
    case Value::Type::Boolean:
        return value.toBool() ? QStringLiteral("-1") : QStringLiteral("0");
    case Value::Type::Currency:
    case Value::Type::Double:
        return dropLeadingZero(value.toString());
    case Value::Type::Text: {
        const auto d = parseDecimal(TrimBlanks(value.toString()), true, true);
        if (!d)
            RaiseConversionError(dberr::TypeMismatch);
        QString plain = (d->negative ? QStringLiteral("-") : QString())
                + (d->whole.isEmpty() ? QStringLiteral("0") : d->whole);
        if (!d->fraction.isEmpty())
            plain += u'.' + d->fraction;
        bool ok = false;
        const double v = plain.toDouble(&ok);
        if (!ok || !std::isfinite(v))
            RaiseConversionError(dberr::Overflow);
        return dropLeadingZero(Value(v).toString());
    }
    case Value::Type::Date:
        break;
    }
    // Only a Date reaches this point, and its text is no number.
    RaiseConversionError(dberr::TypeMismatch);
}

QString TruncateToMaxBytes(const QString &text, int maxBytes)
{
    return maxBytes > 0 ? LeftBytes(text, maxBytes) : text;
}

QString StripLineBreaks(const QString &text)
{
    QString s = text;
    // CR is removed here and LF in StripLf, so CR LF pairs and lone CRs or LFs all go.
    s.remove(u'\r');
    return StripLf(s);
}

QString StripLf(const QString &text)
{
    QString s = text;
    s.remove(u'\n');
    return s;
}

QString DotToSlash(const QString &text)
{
    QString s = text;
    s.replace(u'.', u'/');
    return s;
}

QString FormatRight(const Value &value, const QString &pattern)
{
    // The number section of the pattern: "#", "0", "," and "."; what stands
    // before and after it is copied as it is.
    const auto isPlaceholder = [](QChar c) { return c == u'#' || c == u'0' || c == u',' || c == u'.'; };
    // b is the first placeholder and e is one past the last. For "(#0.00)" the prefix is "(", the
    // section is "#0.00" and the suffix is ")".
    qsizetype b = 0;
    while (b < pattern.size() && !isPlaceholder(pattern[b]))
        ++b;
    qsizetype e = pattern.size();
    while (e > b && !isPlaceholder(pattern[e - 1]))
        --e;
    const QString section = pattern.mid(b, e - b);
    const qsizetype point = section.indexOf(u'.');
    const QString wholePat = point < 0 ? section : section.left(point);
    const QString fracPat = point < 0 ? QString() : section.mid(point + 1);
    // For "#,##0.0#" this gives minWhole 1, grouping on, decimals 2 and minDecimals 1.
    const int minWhole = int(wholePat.count(u'0'));
    const bool grouping = wholePat.contains(u',');
    const int decimals = int(fracPat.count(u'0') + fracPat.count(u'#'));
    const int minDecimals = int(fracPat.count(u'0'));

    QString formatted;
    std::optional<Decimal> d;
    // A Null value, or a double whose text parseDecimal rejects, leaves both d and formatted
    // empty. Only the pattern's text outside the number section is then padded and returned.
    switch (value.type()) {
    case Value::Type::Null:
        break;
    case Value::Type::Empty:
        d = Decimal{false, QStringLiteral("0"), QString()};
        break;
    case Value::Type::Text:
        d = parseDecimal(TrimBlanks(value.toString()), true, true);
        if (!d)
            formatted = value.toString();   // no number: shown as it is
        break;
    case Value::Type::Date:
        formatted = value.toString();
        break;
    case Value::Type::Double: {
        const double v = value.toDouble();
        const QString s = std::fabs(v) < 9e14 ? Currency::fromDouble(v).toString()
                                              : QString::number(v, 'f', decimals);
        d = parseDecimal(s, false, false);
        break;
    }
    case Value::Type::Boolean:
        d = parseDecimal(value.toBool() ? QStringLiteral("-1") : QStringLiteral("0"), false, false);
        break;
    default:
        // Integer, Long and Currency reach parseDecimal through NumToStr's text. A ".5" from
        // NumToStr still parses, since the integer digits may be empty.
        d = parseDecimal(NumToStr(value), false, false);
        break;
    }

    if (d) {
        // Halves round away from zero here, unlike the half-to-even conversions of typed text: 2.5
        // with "#0" shows "3".
        const QString digits = roundedDigits(*d, decimals, false);
        QString whole = digits.left(digits.size() - decimals);
        QString frac = digits.right(decimals);
        // Leading zeros are removed so that "#" shows none, and the "0" placeholders put back the
        // minimum below.
        while (whole.startsWith(u'0'))
            whole.remove(0, 1);
        // Zeros past the fraction's "0" places are dropped: 1.50 with "0.0#" shows "1.5".
        while (frac.size() > minDecimals && frac.endsWith(u'0'))
            frac.chop(1);
        // zero is decided before padding, so a value that rounds to nothing never gets a "-":
        // "-0.004" with "#0.00" gives "0.00".
        bool zero = whole.isEmpty();
        for (QChar c : frac)
            if (c != u'0')
                zero = false;
        if (whole.size() < minWhole)
            whole = whole.rightJustified(minWhole, u'0');
        if (grouping)
            for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
                whole.insert(i, u',');
        formatted = whole;
        // The point stays whenever the pattern has one, even with no fraction digits left: 3 with
        // "#.##" gives "3.".
        if (point >= 0)
            formatted += u'.' + frac;
        if (d->negative && !zero)
            formatted.prepend(u'-');
    }
    formatted = pattern.left(b) + formatted + pattern.mid(e);
    // The result is padded with blanks on the left and cut from the left to the pattern's length.
    // 123 with "##" gives "23", and 5 with "###" gives "  5".
    return (QString(20, u' ') + formatted).right(pattern.size());
}

} // namespace kr
