/*
 * Holds the budget screens' small rules: rounding to whole yen, reading typed amounts and
 * four-digit years, and the stored date texts that bound a fiscal year.
 */
#include "budget_rules.h"

#include "shared/dates/dates.h"
#include "shared/text/convert.h"
#include "shared/text/digits_within.h"
#include "shared/text/number_text.h"

#include <cmath>

namespace kr::budget {

Currency WholeYen(Currency amount)
{
    return Currency::fromInt(WholeYenOf(amount, HalfYen::AwayFromZero));
}

std::optional<Currency> ReadAmount(const QString &text)
{
    const auto v = ValDigitsWithin(text);
    // An unreadable text gives no amount, and the size limit is checked on both signs.
    if (!v || std::fabs(*v) > double(kLargestTypedYen))
        return std::nullopt;
    return Currency::fromDouble(*v);
}

NumberRule BudgetAmountRule()
{
    return TypedYenRule(true);
}

std::optional<int> ReadBudgetYear(const QString &text)
{
    return ReadFourDigitYear(NarrowNumberText(text), HeiseiYears::Refused);
}

NumberRule FourDigitYearRule()
{
    return {NumberShape::Whole, 1000, 9999};
}

QString BadYearText()
{
    return QStringLiteral("年度が正しくありません。");
}

QString FiscalFirstDay(int16_t nendo)
{
    // The year is zero-padded to four digits: 2006 gives "2006-04-01" and 999 gives "0999-04-01".
    return QStringLiteral("%1-04-01").arg(int(nendo), 4, 10, QLatin1Char('0'));
}

QString FiscalNextStart(int16_t nendo)
{
    return QStringLiteral("%1-04-01").arg(int(nendo) + 1, 4, 10, QLatin1Char('0'));
}

} // namespace kr::budget
