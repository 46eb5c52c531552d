/*
 * Turns yen amounts, counts and rates into the text the screens show, and keeps sums of amounts as
 * 128-bit ticks so they cannot wrap. Plain int64 amounts go straight to FormatYen and FormatRate.
 * A YenSum is built from a stored value or from cell text, then rounded to whole yen by wholeYen
 * and formatted by the same int64 FormatYen; kSumPastShown appears instead when the sum does not
 * fit int64. The rate of two sums reuses the int64 FormatRate, after scaling both sums down when
 * they are too large for it.
 */
#include "number_text.h"

#include "convert.h"

#include <cmath>
#include <limits>

namespace kr {

int64_t WholeYenOf(Currency amount, HalfYen half)
{
    if (half == HalfYen::ToEven)
        return amount.toInt64Rounded();
    const int64_t t = amount.ticks();
    const int64_t h = Currency::kScale / 2;
    // Rounds the magnitude half away from zero: with kScale 10000, 25000 ticks give (25000 + 5000)
    // / 10000 = 3, and -25000 ticks give -3.
    return t >= 0 ? (t + h) / Currency::kScale : -((-t + h) / Currency::kScale);
}

QString FormatYen(int64_t yen, ZeroShows zero)
{
    if (yen == 0 && zero == ZeroShows::Blank)
        return QString();
    // The magnitude as unsigned, so that the smallest int64 has one too.
    const uint64_t magnitude = yen < 0 ? uint64_t(0) - uint64_t(yen) : uint64_t(yen);
    QString digits = QString::number(magnitude);
    // Commas go in from the right, every three digits; i > 0 keeps one off the front, so "1234567"
    // becomes "1234,567" and then "1,234,567".
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char(','));
    return yen < 0 ? QLatin1Char('-') + digits : digits;
}

QString FormatYen(Currency amount, HalfYen half, ZeroShows zero)
{
    return FormatYen(WholeYenOf(amount, half), zero);
}

QString CountText(int64_t n)
{
    return FormatYen(n, ZeroShows::Blank);
}

QString FormatRate(int64_t part, int64_t whole, RateQuotient quotient)
{
    if (whole == 0)
        return QString();
    int64_t tenths = 0;
    bool negative = false;
    if (quotient == RateQuotient::Exact) {
        // A zero part is never negative, so 0 of a negative whole shows ".0".
        negative = (part < 0) != (whole < 0) && part != 0;
        const __int128 p = part < 0 ? -__int128(part) : __int128(part);
        const __int128 w = whole < 0 ? -__int128(whole) : __int128(whole);
        // Rounds half up on the magnitudes, in 128 bits so that part × 2000 cannot overflow: part
        // 1 of whole 16 gives (2000 + 16) / 32 = 63 tenths, "6.3".
        tenths = int64_t((p * 1000 * 2 + w) / (2 * w));
    } else {
        const double rate = double(part) * 100.0 / double(whole);
        negative = rate < 0;
        tenths = std::llround(std::fabs(rate) * 10.0);
    }
    const int64_t units = tenths / 10;
    const QString text = (units == 0 ? QString() : QString::number(units)) + QLatin1Char('.')
                         + QString::number(tenths % 10);
    // A rate that rounds to zero tenths shows no sign: -0.04 % shows ".0".
    return negative && tenths != 0 ? QLatin1Char('-') + text : text;
}

namespace {

constexpr __int128 kScale = Currency::kScale;

__int128 ticksOfDouble(long double yen)
{
    // Past 10^30 yen no sum is shown: kept past, not converted out of range.
    const long double t = std::roundl(yen * kScale);
    // A NaN fails t < 0 and so becomes the positive 2^120 ticks; 2^120 ticks in either direction
    // is far past int64 whole yen, so such a sum later shows kSumPastShown.
    if (!std::isfinite(t) || std::fabs(t) > 1e34L)
        return t < 0 ? -__int128(1) << 120 : __int128(1) << 120;
    return __int128(t);
}

// Exact digits "123" and "123.4567" (a sign, commas and blanks around
// allowed); nothing for anything else.
std::optional<__int128> exactTicks(QString text)
{
    text = text.trimmed();
    // Commas are dropped wherever they stand, without checking their grouping; only "-" counts as
    // a sign, so "+5" goes on to ValDigits.
    text.remove(QLatin1Char(','));
    bool negative = false;
    if (text.startsWith(QLatin1Char('-'))) {
        negative = true;
        text.remove(0, 1);
    }
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    const QString whole = point < 0 ? text : text.left(point);
    const QString fraction = point < 0 ? QString() : text.mid(point + 1);
    // At most 30 whole digits keep t × kScale within __int128; an empty whole part (".5") or more
    // than 4 fraction digits gives nullopt, and the text is then read as a double.
    if (whole.isEmpty() || whole.size() > 30 || fraction.size() > 4)
        return std::nullopt;
    __int128 t = 0;
    for (QChar c : whole) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        t = t * 10 + (c.unicode() - u'0');
    }
    t *= kScale;
    __int128 unit = kScale;
    for (QChar c : fraction) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        unit /= 10;
        // Each fraction digit is worth a tenth of the one before: with kScale 10000, "1234.5"
        // gives 12340000 + 5000 = 12345000 ticks.
        t += unit * (c.unicode() - u'0');
    }
    return negative ? -t : t;
}

} // namespace

YenSum YenSum::ofValue(const Value &v)
{
    YenSum s;
    switch (v.type()) {
    case Value::Type::Integer:
    case Value::Type::Long:
        // Whole numbers are scaled exactly, without passing through a double.
        s.ticks_ = __int128(v.toInt64()) * kScale;
        break;
    case Value::Type::Currency:
        s.ticks_ = v.toCurrency().ticks();
        break;
    case Value::Type::Double:
        s.ticks_ = ticksOfDouble(v.toDouble());
        break;
    default:
        // Null and Empty values stay a zero sum; any other type is read through its text.
        if (!v.isNull() && v.type() != Value::Type::Empty)
            s = ofText(v.toString());
        break;
    }
    return s;
}

YenSum YenSum::ofText(const QString &text)
{
    YenSum s;
    if (const auto exact = exactTicks(text))
        s.ticks_ = *exact;
    else
        s.ticks_ = ticksOfDouble(ValDigits(text));
    return s;
}

std::optional<int64_t> YenSum::wholeYen(HalfYen half) const
{
    const __int128 magnitude = ticks_ < 0 ? -ticks_ : ticks_;
    __int128 whole = magnitude / kScale;
    const __int128 rest = magnitude % kScale;
    // Rounds on the magnitude: a rest of exactly half rounds up always for AwayFromZero, but for
    // ToEven only when the whole is odd, so 2.5 yen gives 2, 3.5 gives 4 and -2.5 gives -2.
    if (rest * 2 > kScale || (rest * 2 == kScale && (half == HalfYen::AwayFromZero || whole % 2 == 1)))
        ++whole;
    if (whole > std::numeric_limits<int64_t>::max())
        return std::nullopt;
    return int64_t(ticks_ < 0 ? -whole : whole);
}

QString YenSum::plainText() const
{
    const __int128 magnitude = ticks_ < 0 ? -ticks_ : ticks_;
    if (magnitude / kScale > std::numeric_limits<int64_t>::max())
        return kSumPastShown;
    QString text = QString::number(qulonglong(magnitude / kScale));
    // The fraction is padded to four digits before its trailing zeros go, so a rest of 500 ticks
    // shows as ".05", not ".5".
    if (const auto rest = int(magnitude % kScale); rest != 0) {
        QString fraction = QStringLiteral("%1").arg(rest, 4, 10, QLatin1Char('0'));
        while (fraction.endsWith(QLatin1Char('0')))
            fraction.chop(1);
        text += QLatin1Char('.') + fraction;
    }
    return ticks_ < 0 ? QLatin1Char('-') + text : text;
}

QString FormatYen(const YenSum &sum, HalfYen half, ZeroShows zero)
{
    const auto yen = sum.wholeYen(half);
    return yen ? FormatYen(*yen, zero) : kSumPastShown;
}

QString FormatRate(const YenSum &part, const YenSum &whole, RateQuotient quotient)
{
    if (whole.isZero())
        return QString();
    // Within int64 the rate is worked out as it always was.
    const __int128 p = part.ticks(), w = whole.ticks();
    constexpr __int128 top = std::numeric_limits<int64_t>::max();
    // The direct path needs both tick counts within int64, and the tenths (about p × 1000 / w)
    // below 9e18 so that they fit the int64 the other FormatRate keeps them in.
    if (p >= -top && p <= top && w >= -top && w <= top
        && std::fabs(double(p) * 1000.0 / double(w)) < 9e18)
        return FormatRate(int64_t(p), int64_t(w), quotient);
    // Scaled down together (the rate is the same) where the sums are past int64.
    const long double rate = (long double)p * 100.0L / (long double)w;
    if (!std::isfinite(rate) || std::fabs(rate) * 10 >= 9e18L)
        return kSumPastShown;
    __int128 pp = p, ww = w;
    // Halving both keeps their ratio, apart from the truncation of each division, until both fit
    // int64.
    while (pp > top || pp < -top || ww > top || ww < -top) {
        pp /= 2;
        ww /= 2;
    }
    // A whole halved down to nothing cannot divide.
    if (ww == 0)
        return kSumPastShown;
    return FormatRate(int64_t(pp), int64_t(ww), quotient);
}

} // namespace kr
