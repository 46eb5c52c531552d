#pragma once
// The stored year rows of the month calendars for a range of fiscal years
// (the year-data screen) and their creation in bulk.

#include "dues/payments/rules/payment_rules.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace kr {
class Database;
}

namespace kr::dues {

// The selection of the year-data screen: the branch is the member's current
// branch in the register (Kaiin.SibuCode); 0 leaves a condition out.
struct YearDataSelection {
    Calendar calendar = Calendar::Association;
    YearRange years;
    int32_t kaiinNo = 0;
    int16_t sibuCode = 0;
};

struct YearDataRow {
    int16_t currentSibu = 0;   // Kaiin.SibuCode
    int32_t kaiinNo = 0;
    QString namae;
    int nendo = 0;
    int16_t sibuCode = 0;      // the row's own branch
    MonthCells cells{};
    QString nyukaiBi, taikaiBi;
};
// Year rows whose registration (same member and branch) is live, and for the
// association not exempt; by current branch, member, row branch and year.
std::vector<YearDataRow> ListYearData(Database &db, const YearDataSelection &sel);

// Rows of the selected registrations that exist in the range, and their paid months.
struct ExistingYearRows {
    int rows = 0;
    int paidMonths = 0;
};
ExistingYearRows CountExistingYearRows(Database &db, const YearDataSelection &sel);

struct YearDataResult {
    int registrations = 0;
    int created = 0;
    int reset = 0;
};
// One row per selected registration (association: live, not exempt;
// federation: live, Renmei 1) and year of the range, under the registration's
// branch and window: the mark inside the window, 0 outside (every month 0
// for a member deleted on the card, who owes nothing). Missing rows are
// created; existing ones are reset only with resetExisting. One transaction.
// progress(i, n) is called for each registration.
YearDataResult CreateYearData(Database &db, const YearDataSelection &sel, int16_t mark, bool resetExisting,
                              const std::function<void(int, int)> &progress = {});

} // namespace kr::dues
