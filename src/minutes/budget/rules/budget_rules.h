#pragma once
// Amount and rate texts of the budget screens and their printout, the year a
// year box holds, and the fiscal period of a year.

#include "shared/db/value.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace kr::budget {

// "###,###,##0": whole yen with thousands separators, a half yen rounded away
// from zero, "-" before a negative amount, zero as "0".
QString FormatYen(Currency amount);
// The amount in whole yen as FormatYen shows it (a half rounded away from zero).
Currency WholeYen(Currency amount);
// The amount a typed text reads as (ValDigits: separators, "円" and other
// letters drop out); nothing when it is beyond 99,999,999,999 either way,
// which no budget or voucher line can be.
std::optional<Currency> ReadAmount(const QString &text);
// The refusal shown for such an amount.
QString AmountTooLargeText();
// "###,###,###": the same, zero as the empty text.
QString FormatYenOrBlank(Currency amount);
// "###.0": one decimal, no separator, nothing before the point when the whole
// part is 0 (12.34 "12.3", 0.5 ".5", 0 ".0").
QString FormatRate(double rate);

// The year of a year box: exactly four half-width digits, not beginning with
// 0, blanks around allowed ("2006"). Nothing for anything else ("H18", "18",
// letters, an empty box).
std::optional<int16_t> ReadFourDigitYear(const QString &text);
// The refusal shown for a year box that holds no year.
QString BadYearText();

// Bounds of fiscal year n as stored date texts: the first day (n-04-01) and
// the day after the last (n+1-04-01). A settlement date belongs to the year
// when first <= Hizuke < next, whatever time of day it carries.
QString FiscalFirstDay(int16_t nendo);
QString FiscalNextStart(int16_t nendo);

// Consumption rate of a budget: 100 * expense / budget; nothing for a zero budget.
std::optional<double> ConsumptionRate(Currency expense, Currency budget);

} // namespace kr::budget
