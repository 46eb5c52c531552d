#pragma once
// SQL pieces that the list queries of this folder share.

#include <QString>

namespace kr::dues::listsql {

// The month columns of a calendar row, in fiscal order.
inline constexpr const char *kMonthColumns[] = {"4", "5", "6", "7", "8", "9", "10", "11", "12", "1", "2", "3"};

// The joined branch's name as GetNamaeByCode reads it: trimmed, one blank
// when the code has no row.
inline QString BranchName()
{
    return QStringLiteral("CASE WHEN Sibu.Code IS NULL THEN ' ' ELSE TRIM(COALESCE(Sibu.Namae, '')) END");
}

} // namespace kr::dues::listsql
