/*
 * Converts field values between their tagged types and holds the rounding and overflow rules of
 * Currency amounts. Amounts are counts of ten-thousandths, and the three factory paths differ only
 * in which overflow they raise: a typed amount raises a conversion error, a held one a sum
 * overflow. Value's accessors turn each tag into the asked type, reading True as -1 and Null or
 * Empty as zero, empty or invalid. toStorage gives the form written to the database.
 */
#include "value.h"

#include "database.h"
#include "shared/text/convert.h"

#include <cmath>
#include <limits>

namespace kr {

void RaiseCurrencyOverflow()
{
    // An overflowing typed or converted amount becomes a conversion error with the Overflow code.
    RaiseConversionError(dberr::Overflow);
}

void RaiseSumOverflow()
{
    throw SumOverflow();
}

namespace {

// Ticks of v rounded, nothing past int64 (llround there is no number at all).
std::optional<int64_t> ticksOf(double v)
{
    // std::round takes halves away from zero, so 1.23456 gives 12345.6 and rounds to 12346 ticks.
    // The negated test also rejects NaN. The literal is 2^63 as a double, so every value that
    // passes fits int64.
    const double ticks = std::round(v * Currency::kScale);
    if (!(std::fabs(ticks) < 9223372036854775807.0))
        return std::nullopt;
    return int64_t(ticks);
}

} // namespace

Currency Currency::fromDouble(double v)
{
    const auto ticks = ticksOf(v);
    if (!ticks)
        RaiseCurrencyOverflow();
    return fromTicks(*ticks);
}

Currency Currency::fromHeldInt(int64_t units)
{
    int64_t t = 0;
    // For example, 10^15 units times 10000 is 10^19, which is past int64's limit of about 9.22 ×
    // 10^18, so it raises the sum overflow.
    if (__builtin_mul_overflow(units, kScale, &t))
        RaiseSumOverflow();
    return fromTicks(t);
}

Currency Currency::fromHeldDouble(double v)
{
    const auto ticks = ticksOf(v);
    if (!ticks)
        RaiseSumOverflow();
    return fromTicks(*ticks);
}

// Worked example: " -1,234.56789" trims and drops commas to "-1234.56789". That gives whole 1234
// and frac 5678, and the fifth decimal 9 sets roundUp, so the ticks are 12345679, negated to
// -1234.5679. Digits past the fifth are checked but ignored. A lone sign or "." fails the anyDigit
// test.
std::optional<Currency> Currency::parse(const QString &input)
{
    QString s = input.trimmed();
    s.remove(QLatin1Char(','));
    if (s.isEmpty())
        return std::nullopt;
    bool neg = false;
    int i = 0;
    if (s[0] == QLatin1Char('-') || s[0] == QLatin1Char('+')) {
        neg = s[0] == QLatin1Char('-');
        i = 1;
    }
    __int128 whole = 0;
    int64_t frac = 0;
    int fracDigits = 0;
    bool anyDigit = false, point = false, roundUp = false;
    for (; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == QLatin1Char('.')) {
            if (point)
                return std::nullopt;
            point = true;
            continue;
        }
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        anyDigit = true;
        const int d = c.unicode() - '0';
        if (!point) {
            whole = whole * 10 + d;
            if (whole > std::numeric_limits<int64_t>::max() / kScale)
                return std::nullopt;
        } else if (fracDigits < 4) {
            frac = frac * 10 + d;
            ++fracDigits;
        } else if (fracDigits == 4) {
            roundUp = d >= 5;
            ++fracDigits;
        }
    }
    if (!anyDigit)
        return std::nullopt;
    // The fraction is padded to four digits, so ".5" gives frac 5000.
    while (fracDigits < 4) {
        frac *= 10;
        ++fracDigits;
    }
    int64_t ticks = int64_t(whole) * kScale + frac + (roundUp ? 1 : 0);
    return fromTicks(neg ? -ticks : ticks);
}

int64_t Currency::toInt64Rounded() const
{
    // Integer division truncates toward zero, so r carries the sign of ticks_. Halves go to the
    // even neighbour: 2.5 gives 2, 3.5 gives 4, -2.5 gives -2 and -3.5 gives -4.
    int64_t q = ticks_ / kScale;
    int64_t r = ticks_ % kScale;
    const int64_t half = kScale / 2;
    if (r > half || (r == half && (q % 2) != 0))
        ++q;
    else if (r < -half || (r == -half && (q % 2) != 0))
        --q;
    return q;
}

QString Currency::toString() const
{
    const bool neg = ticks_ < 0;
    // This takes the magnitude without negating the most negative int64. For example, -35000 ticks
    // gives a = 35000, whole part "3" and fraction 5000, which becomes "5000" then "5", so the
    // text is "-3.5".
    const uint64_t a = neg ? uint64_t(-(ticks_ + 1)) + 1 : uint64_t(ticks_);
    QString s = QString::number(a / kScale);
    uint64_t f = a % kScale;
    if (f) {
        // Zero padding keeps leading zeros in the fraction: 250 ticks gives "0250", which chops to
        // "025", so the text is "0.025".
        QString fs = QStringLiteral("%1").arg(f, 4, 10, QLatin1Char('0'));
        while (fs.endsWith(QLatin1Char('0')))
            fs.chop(1);
        s += QLatin1Char('.') + fs;
    }
    return neg ? QLatin1Char('-') + s : s;
}

bool Value::isNumeric() const
{
    switch (type_) {
    // Boolean counts as numeric; Date and Text do not.
    case Type::Integer: case Type::Long: case Type::Currency: case Type::Double: case Type::Boolean:
        return true;
    default:
        return false;
    }
}

int64_t Value::toInt64() const
{
    switch (type_) {
    case Type::Integer: case Type::Long: return std::get<int64_t>(data_);
    case Type::Boolean: return std::get<bool>(data_) ? -1 : 0;
    // llround takes halves away from zero, unlike a Currency: Double 2.5 gives 3, while Currency
    // 2.5 gives 2.
    case Type::Double: return int64_t(std::llround(std::get<double>(data_)));
    case Type::Currency: return std::get<Currency>(data_).toInt64Rounded();
    case Type::Text: {
        // A whole number is tried first, then a decimal rounded: "12.7" gives 13. Text that is
        // neither gives 0.
        bool ok = false;
        const QString t = std::get<QString>(data_).trimmed();
        qlonglong v = t.toLongLong(&ok);
        if (ok) return v;
        double d = t.toDouble(&ok);
        return ok ? int64_t(std::llround(d)) : 0;
    }
    default: return 0;
    }
}

double Value::toDouble() const
{
    switch (type_) {
    case Type::Integer: case Type::Long: return double(std::get<int64_t>(data_));
    case Type::Boolean: return std::get<bool>(data_) ? -1.0 : 0.0;
    case Type::Double: return std::get<double>(data_);
    case Type::Currency: return std::get<Currency>(data_).toDouble();
    case Type::Text: return std::get<QString>(data_).trimmed().toDouble();
    default: return 0.0;
    }
}

Currency Value::toCurrency() const
{
    switch (type_) {
    case Type::Currency: return std::get<Currency>(data_);
    // A number held (read, summed by the engine, worked out), not one typed.
    case Type::Integer: case Type::Long: return Currency::fromHeldInt(std::get<int64_t>(data_));
    case Type::Double: return Currency::fromHeldDouble(std::get<double>(data_));
    case Type::Boolean: return Currency::fromInt(std::get<bool>(data_) ? -1 : 0);
    // Text that does not parse becomes zero rather than an error.
    case Type::Text: return Currency::parse(std::get<QString>(data_)).value_or(Currency());
    default: return Currency();
    }
}

bool Value::toBool() const
{
    switch (type_) {
    case Type::Boolean: return std::get<bool>(data_);
    case Type::Text: {
        // "true" and "false" match in any case. Other text is true only when it reads as a nonzero
        // number, so unreadable text is false.
        const QString t = std::get<QString>(data_).trimmed();
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
        if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return false;
        return t.toDouble() != 0.0;
    }
    default: return toDouble() != 0.0;
    }
}

static QString doubleText(double d)
{
    // Shortest text that reads back as the same number, without exponent for
    // ordinary amounts.
    QString s = QString::number(d, 'f', 10);
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    // A small negative such as -0.0 trims to "-0" and is shown as "0".
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
    return s;
}

QString Value::toString() const
{
    switch (type_) {
    case Type::Null: case Type::Empty: return QString();
    case Type::Integer: case Type::Long: return QString::number(std::get<int64_t>(data_));
    case Type::Boolean: return std::get<bool>(data_) ? QStringLiteral("True") : QStringLiteral("False");
    case Type::Double: return doubleText(std::get<double>(data_));
    case Type::Currency: return std::get<Currency>(data_).toString();
    case Type::Date: {
        const auto &d = std::get<DateTimeValue>(data_);
        QString s = d.date.toString(QStringLiteral("yyyy/MM/dd"));
        // A date whose time is midnight, or who has no time, prints as the date alone. The hour
        // has no leading zero.
        if (d.time.isValid() && d.time != QTime(0, 0))
            s += QLatin1Char(' ') + d.time.toString(QStringLiteral("H:mm:ss"));
        return s;
    }
    case Type::Text: return std::get<QString>(data_);
    }
    return QString();
}

QDate Value::toDate() const
{
    if (type_ == Type::Date)
        return std::get<DateTimeValue>(data_).date;
    if (type_ == Type::Text) {
        const QString t = std::get<QString>(data_).trimmed();
        // Each format is tried first as a date and time and then as a date alone. Text that no
        // format reads gives an invalid date.
        for (const char *fmt : {"yyyy-MM-dd", "yyyy/M/d", "yyyy-MM-dd HH:mm:ss", "yyyy/M/d H:mm:ss"}) {
            QDateTime dt = QDateTime::fromString(t, QLatin1String(fmt));
            if (dt.isValid()) return dt.date();
            QDate d = QDate::fromString(t, QLatin1String(fmt));
            if (d.isValid()) return d;
        }
    }
    return QDate();
}

QDateTime Value::toDateTime() const
{
    if (type_ == Type::Date)
        return std::get<DateTimeValue>(data_).toDateTime();
    const QDate d = toDate();
    return d.isValid() ? QDateTime(d, QTime(0, 0)) : QDateTime();
}

QVariant Value::toStorage() const
{
    switch (type_) {
    case Type::Null: case Type::Empty: return QVariant();
    case Type::Integer: case Type::Long: return QVariant(qlonglong(std::get<int64_t>(data_)));
    // Booleans are stored as 1 and 0, not the -1 that toInt64 gives.
    case Type::Boolean: return QVariant(qlonglong(std::get<bool>(data_) ? 1 : 0));
    case Type::Double: return QVariant(std::get<double>(data_));
    case Type::Currency: {
        const Currency c = std::get<Currency>(data_);
        // A whole amount is stored as an integer and any other as a double: 30000 ticks store 3,
        // while 125000 ticks store 12.5.
        if (c.ticks() % Currency::kScale == 0)
            return QVariant(qlonglong(c.ticks() / Currency::kScale));
        return QVariant(c.toDouble());
    }
    case Type::Date: {
        const auto &d = std::get<DateTimeValue>(data_);
        // Any valid time, even midnight, is stored with the date, unlike toString, which leaves
        // midnight out.
        if (d.time.isValid())
            return QVariant(d.date.toString(Qt::ISODate) + QLatin1Char(' ') + d.time.toString(QStringLiteral("HH:mm:ss")));
        return QVariant(d.date.toString(Qt::ISODate));
    }
    case Type::Text: return QVariant(std::get<QString>(data_));
    }
    return QVariant();
}

} // namespace kr
