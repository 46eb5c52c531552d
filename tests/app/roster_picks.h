#pragma once
// Members of the generated association that the layout checks and their
// pictures open the dues roster's windows for.

#include "shared/settings.h"

#include <QString>

namespace kr::test {

// A member on the roster of one branch only (the roster shows it without
// asking which), with both month calendars in a year, and that year.
struct RosterMember {
    QString kaiinNo;
    int nendo = 0;
};

inline RosterMember MemberWithBothCalendars()
{
    Statement st(db(), QStringLiteral(
        "SELECT n.KaiinNo, MAX(n.Nendo) FROM NyukinData n JOIN RenmeiData r"
        " ON r.KaiinNo = n.KaiinNo AND r.Nendo = n.Nendo AND r.SibuCode = n.SibuCode"
        " WHERE n.KaiinNo IN (SELECT KaiinNo FROM KaiinKaihi GROUP BY KaiinNo HAVING COUNT(*) = 1)"
        " GROUP BY n.KaiinNo ORDER BY n.KaiinNo LIMIT 1"));
    if (!st.next())
        return {};
    return {st.value(0).toString(), int(st.value(1).toInt64())};
}

// The member on the rosters of the most branches (the roster's pick list).
inline int32_t MemberOnMostBranches()
{
    return int32_t(db().scalar(QStringLiteral(
        "SELECT KaiinNo FROM KaiinKaihi GROUP BY KaiinNo ORDER BY COUNT(*) DESC, KaiinNo LIMIT 1")).toInt64());
}

} // namespace kr::test
