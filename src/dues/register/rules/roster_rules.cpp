#include "roster_rules.h"

#include "shared/dates/dates.h"
#include "shared/text/convert.h"

#include <limits>

namespace kr::dues {

static bool allDigits(const QString &s)
{
    if (s.isEmpty())
        return false;
    for (const QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

std::optional<int32_t> ReadMemberNumber(const QString &text)
{
    const QString t = TrimBlanks(text);
    if (!allDigits(t) || t.size() > 10)
        return std::nullopt;
    const qint64 n = t.toLongLong();
    if (n <= 0 || n > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return int32_t(n);
}

std::optional<int> ReadFourDigitYear(const QString &text)
{
    QString t = TrimBlanks(text);
    int add = 0;
    if (t.startsWith(QLatin1Char('h'), Qt::CaseInsensitive)) {
        t = t.mid(1);
        add = 1988;
    }
    if (!allDigits(t) || t.size() > 4)
        return std::nullopt;
    const int y = t.toInt() + add;
    if (y < 1000 || y > 9999)
        return std::nullopt;
    return y;
}

DateBoxes ReadDateBoxes(const QString &year, const QString &month, const QString &day)
{
    const QString y = TrimBlanks(year), m = TrimBlanks(month), d = TrimBlanks(day);
    if ((y.isEmpty() || y == QLatin1String("0")) && m.isEmpty() && d.isEmpty())
        return {};
    DateBoxes r;
    r.state = DateBoxes::State::Invalid;
    const auto yy = ReadFourDigitYear(y);
    if (!yy || !allDigits(m) || !allDigits(d) || m.size() > 2 || d.size() > 2)
        return r;
    const QDate date(*yy, m.toInt(), d.toInt());
    if (!date.isValid())
        return r;
    r.state = DateBoxes::State::Valid;
    r.date = date;
    return r;
}

std::optional<QDate> ReadDateText(const QString &text)
{
    const QStringList parts = text.trimmed().split(QLatin1Char('/'));
    if (parts.size() != 3)
        return std::nullopt;
    return ReadDateBoxes(parts[0], parts[1], parts[2]).validDate();
}

QDate OneMonthLater(QDate date)
{
    return date.addMonths(1);   // Qt keeps the day, or the month's last day when it has fewer
}

std::optional<AddressLines> SplitAddress(const QString &ken, const QString &kuSiGun, const QString &machi,
                                         bool bySearch)
{
    constexpr int kLine = 18;
    if ((ken + kuSiGun + machi).size() <= kLine)
        return AddressLines{ken + kuSiGun + machi, QString(), false};
    const qsizetype kc = (ken + kuSiGun).size();
    if (bySearch ? kc <= kLine : kc < kLine)
        return AddressLines{ken + kuSiGun, machi, true};
    if (bySearch || ken.size() < kLine)
        return AddressLines{ken, kuSiGun + machi, true};
    return std::nullopt;
}

std::optional<Currency> ReadYenAmount(const QString &text)
{
    QString t = TrimBlanks(text);
    t.remove(QLatin1Char(','));
    t.remove(QChar(0xFF0C));   // full-width comma
    t.remove(QChar(0x5186));   // 円
    t.remove(QChar(0xFFE5));   // full-width yen sign
    t.remove(QChar(0x00A5));
    t = TrimBlanks(t);
    if (t.isEmpty())
        return Currency();
    if (!allDigits(t) || t.size() > 8)
        return std::nullopt;
    return Currency::fromInt(t.toLongLong());
}

QString FormatYen(const Currency &amount)
{
    const qint64 n = amount.toInt64Rounded();
    QString digits = QString::number(n < 0 ? -n : n);
    for (int i = int(digits.size()) - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char(','));
    return n < 0 ? QLatin1Char('-') + digits : digits;
}

} // namespace kr::dues
