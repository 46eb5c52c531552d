#pragma once
// The payment tables Nyukin (association) and Renmei (federation) without a
// database: the month of a payment in fiscal form (NenGetu = fiscal year ×
// 100 + calendar month), its calendar text "yyyy/mm", the collection period
// and the year range the payment and year-data screens read from their boxes.

#include "dues/register/rules/calendar_rules.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace kr::dues {

// "2007/01" -> 200601, "2006/04" -> 200604. Nothing for a text that is not a
// four-digit year, "/" and a month 1-12.
std::optional<int32_t> NenGetuOfYearMonth(const QString &yearMonth);
// 200604 -> "2006/04", 200601 -> "2007/01"; empty for a value that is no NenGetu.
QString YearMonthOfNenGetu(int32_t nenGetu);
// NenGetu of a calendar year and month: (2007, 1) -> 200601.
int32_t NenGetuOf(int year, int month);

// The refusal of a grid row whose month the member has already paid, naming
// the row, the member and the month: "3行目の会員番号19293の2026年11月分は入金済みです。".
QString AlreadyPaidNotice(int row, int32_t kaiinNo, int32_t nenGetu);
// The refusal of two rows of one save holding the same month of a member
// (under two registrations): "1行目と2行目は会員番号1070の同じ2006年4月分です。".
QString SameMonthTwiceNotice(int firstRow, int secondRow, int32_t kaiinNo, int32_t nenGetu);

// A collection period typed as start year, month and end year, month.
struct CollectionPeriod {
    int startYm = 0, endYm = 0;           // calendar year × 100 + month
    int firstNendo = 0, lastNendo = 0;    // fiscal years it touches
};
enum class PeriodError { None, BadValue, Reversed };
struct PeriodReading {
    std::optional<CollectionPeriod> period;
    PeriodError error = PeriodError::None;
    // With BadValue, the first part that does not read: 0 the start year,
    // 1 its month, 2 the end year, 3 its month.
    int badPart = -1;
};
// Four-digit years only (a leading "h" is a Heisei year), months 1-12, the
// start not after the end.
PeriodReading ReadCollectionPeriod(const QString &startYear, const QString &startMonth, const QString &endYear,
                                   const QString &endMonth);

// A fiscal-year range of the year-data screen: both four-digit years (after
// the Heisei conversion), the first not after the last.
struct YearRange {
    int first = 0, last = 0;
};
std::optional<YearRange> ReadYearRange(const QString &first, const QString &last);

} // namespace kr::dues
