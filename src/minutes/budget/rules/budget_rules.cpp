#include "budget_rules.h"

#include "shared/text/convert.h"

#include <QRegularExpression>

#include <cmath>

namespace kr::budget {

namespace {
QString grouped(int64_t units)
{
    QString digits = QString::number(units < 0 ? -units : units);
    for (int i = int(digits.size()) - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char(','));
    return units < 0 ? QStringLiteral("-") + digits : digits;
}
int64_t roundAwayFromZero(Currency amount)
{
    const int64_t t = amount.ticks();
    const int64_t half = Currency::kScale / 2;
    return t >= 0 ? (t + half) / Currency::kScale : -((-t + half) / Currency::kScale);
}
} // namespace

QString FormatYen(Currency amount)
{
    return grouped(roundAwayFromZero(amount));
}

Currency WholeYen(Currency amount)
{
    return Currency::fromInt(roundAwayFromZero(amount));
}

std::optional<Currency> ReadAmount(const QString &text)
{
    const double v = ValDigits(text);
    if (std::fabs(v) > 99999999999.0)
        return std::nullopt;
    return Currency::fromDouble(v);
}

QString AmountTooLargeText()
{
    return QStringLiteral("金額が大きすぎます。");
}

QString FormatYenOrBlank(Currency amount)
{
    const int64_t units = roundAwayFromZero(amount);
    return units == 0 ? QString() : grouped(units);
}

QString FormatRate(double rate)
{
    const int64_t tenths = std::llround(std::fabs(rate) * 10.0);
    const int64_t whole = tenths / 10;
    QString text = (whole == 0 ? QString() : QString::number(whole)) + QLatin1Char('.') + QString::number(tenths % 10);
    return (rate < 0 && tenths != 0) ? QStringLiteral("-") + text : text;
}

std::optional<int16_t> ReadFourDigitYear(const QString &text)
{
    static const QRegularExpression four(QStringLiteral("^[1-9][0-9]{3}$"));
    const QString t = text.trimmed();
    if (!four.match(t).hasMatch())
        return std::nullopt;
    return int16_t(t.toInt());
}

QString BadYearText()
{
    return QStringLiteral("年度が正しくありません。");
}

QString FiscalFirstDay(int16_t nendo)
{
    return QStringLiteral("%1-04-01").arg(int(nendo), 4, 10, QLatin1Char('0'));
}

QString FiscalNextStart(int16_t nendo)
{
    return QStringLiteral("%1-04-01").arg(int(nendo) + 1, 4, 10, QLatin1Char('0'));
}

std::optional<double> ConsumptionRate(Currency expense, Currency budget)
{
    if (budget.ticks() == 0)
        return std::nullopt;
    return double(expense.ticks()) * 100.0 / double(budget.ticks());
}

} // namespace kr::budget
