#pragma once
// The yearly totals of the association dues (会費納入状況): per branch and
// kind of member (1 individual, 2 corporate) the members on the books at the
// end of a fiscal year, the exempt members, the paid and unpaid months of
// that year's calendars with their amounts, and the unpaid dues of the five
// years before. Worked out in SQL over every branch at once. Paid and unpaid
// are the rule of the dues code (dues/register/queries/calendar.h): a month
// holding a live payment is never unpaid, and counts as paid in the row of
// the branch the payment was stored under, whatever its cell holds.
//
// Who counts where:
// - members at the year's end: not deleted, no closure record and admitted
//   before the next April 1; or whose latest closure is on or after the next
//   April 1 (whatever else). They count under their member-record branch;
//   those exempt on the roster row of that branch count as exempt only.
// - year cells: every calendar row of the year of a counted, not exempt
//   member, and of a member whose latest closure falls within the year; each
//   row once. An individual's cells go to the calendar row's branch, a
//   counted corporate member's to his member-record branch.
// - earlier years: every unpaid month of the five years before of a member
//   of the kind, at the rate of the month's own year, under the calendar
//   row's branch.
// - a calendar row is left out when the roster registration of its own
//   member and branch is deleted.
// Every branch code and kind with anything to show gets its row, also codes
// without a Sibu row (named " ", as a code look-up names a missing code).

#include "shared/db/value.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace kr {
class Database;
}

namespace kr::dues {

struct YearlyTotalsRow {
    int sibuCode = 0;
    QString sibuNamae;
    int kubun = 0;            // 1 individual, 2 corporate
    int64_t kaiinSuu = 0;     // members counted
    int64_t einenSuu = 0;     // exempt members
    int64_t nyukinSuu = 0;    // paid cells of the year
    int64_t tyutoSuu = 0;     // due and unpaid cells of the year
    int64_t gokeiKaihi = 0;   // (paid + unpaid cells) × rate, yen
    int64_t nyukin = 0;       // paid cells × rate
    int64_t minyu = 0;        // unpaid cells × rate
    int64_t kurikosi = 0;     // unpaid of the five years before, each at its own rate
};

// Empties TempNyukin and TempSyukei, fills them for fiscal year nendo
// (TempNyukin: the members counted, Code 1/2, exempt 3/4; TempSyukei: one row
// per branch and kind) and gives the rows of TempSyukei, individual rows
// first, each kind in branch-code order. Only the two work tables (of this
// connection) are written.
std::vector<YearlyTotalsRow> ComputeYearlyTotals(Database &db, int nendo);

// The rows of TempSyukei as the last computation left them, in the same order.
std::vector<YearlyTotalsRow> ReadYearlyTotals(Database &db);

} // namespace kr::dues
