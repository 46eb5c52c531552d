#pragma once
// Numbers as the grids, labels and sheets show them: whole yen and counts
// with thousands separators, percentages to one decimal. Each screen used to
// write these patterns itself; where the screens really differ (what a zero
// shows, how half a yen rounds, how a rate is divided) the caller says so.

#include "shared/db/value.h"

#include <QString>

#include <concepts>
#include <cstdint>
#include <optional>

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

// A sum of amounts that cannot wrap. The amounts' ticks (Currency's ten
// thousandths of a yen) are added in 128 bits, so that stored amounts up to
// the end of their column, however many, add up to their true sum; only a
// sum past what a whole number of yen can be shown as (int64) is past, and
// is then said (kSumPastShown), never shown wrapped.
class YenSum {
public:
    YenSum() = default;
    YenSum(Currency amount) : ticks_(amount.ticks()) {}   // NOLINT: an amount is a sum of one
    // A stored or computed number: a whole number of yen, a Currency or a
    // double (as SUM() gives it back).
    static YenSum ofValue(const Value &v);
    // The number a cell or label shows ("1234", "-1,234.5", "¥1,000"); text
    // that is no number counts 0, as ValDigits reads it.
    static YenSum ofText(const QString &text);
    YenSum &operator+=(const YenSum &o) { ticks_ += o.ticks_; return *this; }
    YenSum operator+(const YenSum &o) const { YenSum s = *this; return s += o; }
    YenSum operator-(const YenSum &o) const { YenSum s = *this; s.ticks_ -= o.ticks_; return s; }
    // Cut toward zero, as a half share of an amount is kept.
    YenSum halved() const { YenSum s = *this; s.ticks_ /= 2; return s; }
    bool isZero() const { return ticks_ == 0; }
    bool operator==(const YenSum &) const = default;
    __int128 ticks() const { return ticks_; }
    // Whole yen; nothing when past what int64 holds.
    std::optional<int64_t> wholeYen(HalfYen half) const;
    // The sum as a cell of figures holds it: plain digits, a fraction of a
    // yen after a point ("1234", "-12.5"); kSumPastShown when past.
    QString plainText() const;

private:
    __int128 ticks_ = 0;
};
// What a sum past what can be shown shows instead of its figure.
inline const QString kSumPastShown = QStringLiteral("表示できません");
// FormatYen of the sum rounded to whole yen; kSumPastShown when past.
QString FormatYen(const YenSum &sum, HalfYen half, ZeroShows zero = ZeroShows::Digit);
// FormatRate of two sums; kSumPastShown for a rate past what can be shown.
QString FormatRate(const YenSum &part, const YenSum &whole, RateQuotient quotient);

} // namespace kr
