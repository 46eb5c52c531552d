#pragma once
// Numbers as the grids, labels and sheets show them: whole yen and counts
// with thousands separators, percentages to one decimal. Each screen used to
// write these patterns itself; where the screens really differ (what a zero
// shows, how half a yen rounds, how a rate is divided) the caller says so.

#include "shared/db/value.h"

#include <QString>

#include <concepts>
#include <cstdint>

namespace kr {

// What a zero shows: "0" (the "##0" patterns) or nothing ("###,###").
enum class ZeroShows { Digit, Blank };

// How an amount with a fraction of a yen becomes whole yen.
enum class HalfYen {
    ToEven,         // as a Currency field converts to a whole number (the dues screens)
    AwayFromZero,   // as the budget and expense sheets show their amounts
};
int64_t WholeYenOf(Currency amount, HalfYen half);

// "###,###,##0": whole yen with thousands separators and "-" before a
// negative amount ("1,234,567", "-2,000"); zero as "0", or as nothing.
QString FormatYen(int64_t yen, ZeroShows zero = ZeroShows::Digit);
// An amount rounded to whole yen first.
QString FormatYen(Currency amount, HalfYen half, ZeroShows zero = ZeroShows::Digit);
// A double would be cut silently: round it first (std::llround).
template <std::floating_point T>
QString FormatYen(T, ZeroShows = ZeroShows::Digit) = delete;

// "###,###": a count with thousands separators, nothing for 0.
QString CountText(int64_t n);

// How a rate's quotient is worked out. The yearly totals divide exactly; the
// consumption-rate list divides in floating point as it always has, which
// can round a half down in budgets of tens of billions of yen.
enum class RateQuotient { Exact, Double };

// "###.0": part × 100 ÷ whole to one decimal, a half rounded away from
// zero, nothing before the point when the whole part is 0 (".5", "12.3",
// "100.0", "-12.0"); the empty text when whole is 0.
QString FormatRate(int64_t part, int64_t whole, RateQuotient quotient = RateQuotient::Exact);

} // namespace kr
