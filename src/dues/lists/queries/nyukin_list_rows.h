#pragma once
// The rows of the yearly payment status list (年間入金状況): one calendar row
// of a fiscal year per member registration on the dues roster, with the
// member's name, the branch name and the roster dates, in branch and member
// order. One query for every branch at once.

#include "shared/db/value.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace kr {
class Database;
}

namespace kr::dues {

enum class StatusCalendar { Association, Federation };

struct StatusListFilter {
    int nendo = 0;
    std::optional<int> sibuCode;       // one branch, or every branch
    std::optional<int32_t> kaiinNo;    // one member, or every member
    StatusCalendar calendar = StatusCalendar::Association;
};

struct StatusListRow {
    int sibuCode = 0;                  // Null reads as 0
    QString sibuNamae;                 // " " for a code without a Sibu row
    int32_t kaiinNo = 0;
    QString namae;
    std::array<int, 12> cells{};       // April first, as MonthCodeSql reads them; Null reads as 0
    QString nyukaiBi, taikaiBi;        // roster dates as yyyy/mm/dd, empty when missing
};

// The association list takes the calendar rows of registrations that are
// neither deleted nor exempt; the federation list those of live federation
// members (exempt or not). The member register's own deletion mark is not
// looked at.
std::vector<StatusListRow> ListPaymentStatus(Database &db, const StatusListFilter &filter);

// The monthly rate of a fiscal year for the list's calendar in whole yen
// (Kaihi.Kaihi or Kaihi.Renmei); 0 without a Kaihi row.
int64_t MonthlyRateOf(Database &db, int nendo, StatusCalendar calendar);

} // namespace kr::dues
