#pragma once
// The yearly totals' cells worked out member by member, with plain reads and
// no joins of the totals query: the reference that tests reconcile the
// totals with, on a fixture and on a generated association.

#include "dues/register/queries/calendar.h"
#include "shared/db/database.h"

#include <QString>

#include <cstdint>

namespace kr::test {

struct DirectCounts {
    int64_t paid = 0;      // paid months of year Y that the totals count
    int64_t cells = 0;     // paid and due months of year Y that the totals count
    int64_t arrears = 0;   // due months of Y-5 to Y-1, each at its year's rate
};

// A date value as yyyy-mm-dd, whether read as a date or as stored text; "" for Null.
inline QString dateText(const Value &v)
{
    return v.isNull() ? QString() : v.toString().left(10).replace(QLatin1Char('/'), QLatin1Char('-'));
}

// Paid and due are read from the calendars and the payments with the C++
// side of the rule of the dues code (PaidMonths, KeepPaidMonths), not with
// the SQL the totals use.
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
        const dues::PaidMonths payments(db, dues::Calendar::Association, year - 5, year, {k});
        for (cal.moveFirst(); !cal.eof(); cal.moveNext()) {
            const int rowSibu = cal.field(QStringLiteral("SibuCode")).toInt();
            const bool regDeleted = db.scalar(QStringLiteral("SELECT COUNT(*) FROM KaiinKaihi WHERE KaiinNo = ?"
                                                                   " AND SibuCode = ? AND DelFlag = 1"),
                                                    {Value(k), Value(rowSibu)}).toInt() > 0;
            if (regDeleted)
                continue;
            const int nendo = cal.field(QStringLiteral("Nendo")).toInt();
            // The months as the rule of the dues code takes them: a live
            // payment makes its month paid in the row of its branch and
            // never due in another.
            dues::MonthCells cells{};
            for (int i = 0; i < dues::kCellCount; ++i)
                cells[size_t(i)] = int16_t(cal.field(dues::kFirstCellField + i).toInt());
            dues::KeepPaidMonths(cells, payments.ofYear(k, nendo, int16_t(rowSibu)));
            int ones = 0, owed = 0;
            for (const int16_t c : cells) {
                ones += c == dues::kPaid;
                owed += c == dues::kDue;
            }
            if (nendo == year && ((counted && !exempt) || closedWithin)) {
                out.paid += kinds * ones;
                out.cells += kinds * (ones + owed);
            }
            if (nendo >= year - 5 && nendo < year) {
                const int64_t rate = db.scalar(QStringLiteral("SELECT COALESCE(MAX(Kaihi), 0) FROM Kaihi WHERE Nendo = ?"),
                                                     {Value(nendo)}).toInt64();
                out.arrears += kinds * owed * rate;
            }
        }
    }
    return out;
}

} // namespace kr::test
