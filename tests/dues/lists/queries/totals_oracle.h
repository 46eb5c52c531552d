#pragma once
// The yearly totals' cells worked out member by member, with plain reads and
// no joins of the totals query: the reference that tests reconcile the
// totals with, on a fixture and on a generated association.

#include "shared/db/database.h"

#include <QString>

#include <cstdint>

namespace kr::test {

struct DirectCounts {
    int64_t paid = 0;      // 1 cells of year Y that the totals count
    int64_t cells = 0;     // 1 and -1 cells of year Y that the totals count
    int64_t arrears = 0;   // -1 cells of Y-5 to Y-1, each at its year's rate
};

// A date value as yyyy-mm-dd, whether read as a date or as stored text; "" for Null.
inline QString dateText(const Value &v)
{
    return v.isNull() ? QString() : v.toString().left(10).replace(QLatin1Char('/'), QLatin1Char('-'));
}

// Year-Y cells count for members on the books at the year's end (not
// exempt on the roster row of their own branch) and for those whose latest
// closure lies within the year; a row whose own registration is deleted
// counts nowhere; a member of both kinds counts twice.
inline DirectCounts CountDirectly(Database &db, int year)
{
    const QString april = QStringLiteral("%1-04-01").arg(year), next = QStringLiteral("%1-04-01").arg(year + 1);
    DirectCounts out;
    Recordset members(db, QStringLiteral("SELECT * FROM Kaiin"));
    for (members.moveFirst(); !members.eof(); members.moveNext()) {
        const int32_t k = int32_t(members.field(QStringLiteral("KaiinNo")).toInt64());
        const QString adm = dateText(members.field(QStringLiteral("NyukaiBi")));
        const bool deleted = members.field(QStringLiteral("DelFlag")).toInt() == 1;
        const QString last = dateText(db.scalar(QStringLiteral("SELECT MAX(HaigyouBi) FROM KaiinHaigyouData WHERE KaiinNo = ?"),
                                             {Value(k)}));
        const bool anyClosure = db.scalar(QStringLiteral("SELECT COUNT(*) FROM KaiinHaigyouData WHERE KaiinNo = ?"),
                                                {Value(k)}).toInt() > 0;
        const int sibu = members.field(QStringLiteral("SibuCode")).toInt();
        const bool exempt = db.scalar(QStringLiteral("SELECT COUNT(*) FROM KaiinKaihi WHERE KaiinNo = ? AND SibuCode = ?"
                                                           " AND EinenFlag = 1"), {Value(k), Value(sibu)}).toInt() > 0;
        const bool counted = (!anyClosure && !deleted && !adm.isEmpty() && adm < next)
                             || (anyClosure && last >= next);
        const bool closedWithin = anyClosure && last >= april && last < next;
        const int kinds = (members.field(QStringLiteral("Kojin")).toInt() == 1) + (members.field(QStringLiteral("Hojin")).toInt() == 1);
        Recordset cal(db, QStringLiteral("SELECT * FROM NyukinData WHERE KaiinNo = ?"), {Value(k)});
        for (cal.moveFirst(); !cal.eof(); cal.moveNext()) {
            const int rowSibu = cal.field(QStringLiteral("SibuCode")).toInt();
            const bool regDeleted = db.scalar(QStringLiteral("SELECT COUNT(*) FROM KaiinKaihi WHERE KaiinNo = ?"
                                                                   " AND SibuCode = ? AND DelFlag = 1"),
                                                    {Value(k), Value(rowSibu)}).toInt() > 0;
            if (regDeleted)
                continue;
            const int nendo = cal.field(QStringLiteral("Nendo")).toInt();
            int ones = 0, dues = 0;
            for (int i = 3; i <= 14; ++i) {
                ones += cal.field(i).toInt() == 1;
                dues += cal.field(i).toInt() == -1;
            }
            if (nendo == year && ((counted && !exempt) || closedWithin)) {
                out.paid += kinds * ones;
                out.cells += kinds * (ones + dues);
            }
            if (nendo >= year - 5 && nendo < year) {
                const int64_t rate = db.scalar(QStringLiteral("SELECT COALESCE(MAX(Kaihi), 0) FROM Kaihi WHERE Nendo = ?"),
                                                     {Value(nendo)}).toInt64();
                out.arrears += kinds * dues * rate;
            }
        }
    }
    return out;
}

} // namespace kr::test
