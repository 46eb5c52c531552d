#include "number_text.h"

#include <cmath>

namespace kr {

int64_t WholeYenOf(Currency amount, HalfYen half)
{
    if (half == HalfYen::ToEven)
        return amount.toInt64Rounded();
    const int64_t t = amount.ticks();
    const int64_t h = Currency::kScale / 2;
    return t >= 0 ? (t + h) / Currency::kScale : -((-t + h) / Currency::kScale);
}

QString FormatYen(int64_t yen, ZeroShows zero)
{
    if (yen == 0 && zero == ZeroShows::Blank)
        return QString();
    // The magnitude as unsigned, so that the smallest int64 has one too.
    const uint64_t magnitude = yen < 0 ? uint64_t(0) - uint64_t(yen) : uint64_t(yen);
    QString digits = QString::number(magnitude);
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
        negative = (part < 0) != (whole < 0) && part != 0;
        const __int128 p = part < 0 ? -__int128(part) : __int128(part);
        const __int128 w = whole < 0 ? -__int128(whole) : __int128(whole);
        tenths = int64_t((p * 1000 * 2 + w) / (2 * w));
    } else {
        const double rate = double(part) * 100.0 / double(whole);
        negative = rate < 0;
        tenths = std::llround(std::fabs(rate) * 10.0);
    }
    const int64_t units = tenths / 10;
    const QString text = (units == 0 ? QString() : QString::number(units)) + QLatin1Char('.')
                         + QString::number(tenths % 10);
    return negative && tenths != 0 ? QLatin1Char('-') + text : text;
}

} // namespace kr
