#pragma once
// Amounts of the budget screens in whole yen and as typed, the year a
// year box holds, and the fiscal period of a year.

#include "shared/text/typed_number.h"
#include "shared/db/value.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace kr::budget {

// The amount in whole yen as the budget screens show it (FormatYen with
// HalfYen::AwayFromZero, shared/text/number_text.h).
Currency WholeYen(Currency amount);
// The amount a typed text reads as (ValDigits: separators, "円" and other
// letters drop out); nothing when it is beyond 99,999,999,999 either way,
// which no budget or voucher line can be.
std::optional<Currency> ReadAmount(const QString &text);
// A budget or voucher amount typed into its box: whole yen, with a sign, ¥
// and commas, within 99,999,999,999 either way.
NumberRule BudgetAmountRule();
// A year typed into a budget screen's year box: full-width digits narrowed,
// then a western four-digit year (ReadFourDigitYear); the box's number rule
// is FourDigitYearRule().
std::optional<int> ReadBudgetYear(const QString &text);
NumberRule FourDigitYearRule();

// The year boxes of the budget screens take western years only:
// ReadFourDigitYear(text, HeiseiYears::Refused) (shared/dates/dates.h).
// The refusal shown for a year box that holds no year.
QString BadYearText();

// Bounds of fiscal year n as stored date texts: the first day (n-04-01) and
// the day after the last (n+1-04-01). A settlement date belongs to the year
// when first <= Hizuke < next, whatever time of day it carries.
QString FiscalFirstDay(int16_t nendo);
QString FiscalNextStart(int16_t nendo);

} // namespace kr::budget
