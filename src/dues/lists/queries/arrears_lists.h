#pragma once
// The two arrears lists of 条件別一覧表, computed in one aggregate query each:
// the due months of the association calendar NyukinData or the federation
// calendar RenmeiData inside the month bounds, counted, priced at the monthly
// rate of their fiscal year (MonthlyRateSql, dues/register/queries/rates.h),
// with the branch name, the member's name and (federation) the municipality
// of the roster address. A month is due by the rule of the dues code
// (DueMonthSql, dues/register/queries/calendar.h): its cell holds -1 and the
// member holds no live payment of it under any branch.
// Members deleted in Kaiin and the rows of a deleted registration (same
// member and branch) are left out; a row without a registration counts.

#include "dues/lists/rules/minyukin_rules.h"

#include <vector>

namespace kr {
class Database;
}

namespace kr::dues {

struct ArrearsFilter {
    int32_t kaiinNo = 0;   // 0: every member
    int16_t sibuCode = 0;  // 0: every branch
    MonthBounds bounds;
};

struct ArrearsList {
    std::vector<ArrearsRow> rows;   // by branch, district, member and fiscal year
    int64_t memberCount = 0;        // members, once each whatever their rows
    Currency total;
};

// One row per calendar row (member, branch, fiscal year) with a counted
// month; SiKuGun is the branch name.
ArrearsList ListDuesArrears(Database &db, const ArrearsFilter &filter);

// One row per member and fiscal year with a counted month: a member's rows of
// two branches in one year make one row under the lower branch code that has a
// counted month. SiKuGun is the municipality of the member's first roster
// address (GetRosterCityPart), empty without a roster row.
ArrearsList ListFederationArrears(Database &db, const ArrearsFilter &filter);

} // namespace kr::dues
