/*
 * Counts current members by branch or by district and lists the members behind a chosen count. A
 * member is current when DelFlag is 0 or null and no KaiinHaigyouData row holds the member's
 * number. The three count functions return CountRow lists ending in a total row, built by
 * withTotal. RosterOf turns one of those rows back into a condition on Kaiin, with the total
 * standing for all the other rows joined by OR. It returns display rows with the office or home
 * contact details.
 */
#include "branch_lists.h"

#include "shared/db/database.h"
#include "shared/text/convert.h"

namespace kr::output {

namespace {

// The text begins with a space because it is appended directly after "AND" or "WHERE".
const QString kCurrent = QStringLiteral(
    " (Kaiin.DelFlag=0 OR Kaiin.DelFlag IS NULL)"
    " AND NOT EXISTS (SELECT 1 FROM KaiinHaigyouData h WHERE h.KaiinNo = Kaiin.KaiinNo)");

// The members a count row stands for, as a condition on Kaiin.
QString memberCondition(const CountRow &row, Params &params)
{
    // A district row matches members of the branch whose office postal code appears in Chiku under
    // that district name and owning branch. Parameters are appended in the order of the
    // placeholders.
    if (row.kind == CountKind::District) {
        params += {Value::lng(row.branch), Value::text(row.district), Value::lng(row.districtBranch)};
        return QStringLiteral("(Kaiin.SibuCode = ? AND EXISTS (SELECT 1 FROM Chiku WHERE Chiku.Yubin = Kaiin.oYubin"
                              " AND Chiku.KuSiGun = ? AND Chiku.SibuCode = ?))");
    }
    params += Value::lng(row.branch);
    return QStringLiteral("(Kaiin.SibuCode = ?)");
}

// always forces a total even for an empty list, giving a single total of 0. The callers that pass
// false return an empty list when nothing was counted.
QList<CountRow> withTotal(QList<CountRow> rows, const QString &label, bool always)
{
    if (rows.isEmpty() && !always)
        return rows;
    CountRow total;
    total.kind = CountKind::Total;
    total.name = label;
    for (const CountRow &r : rows)
        total.count += r.count;
    rows.append(total);
    return rows;
}

QString addressText(const Value &a, const Value &b, const Value &c)
{
    return NullToStr(a) + NullToStr(b) + NullToStr(c);
}

} // namespace

// The inner join and Code > 0 keep out branch 0 and branches with no current member.
QList<CountRow> CountAllBranches(Database &db)
{
    Statement st(db, QStringLiteral("SELECT Sibu.Code, Sibu.Namae, COUNT(Kaiin.KaiinNo) FROM Sibu"
                                    " INNER JOIN Kaiin ON Sibu.Code = Kaiin.SibuCode"
                                    " WHERE Sibu.Code > 0 AND")
                         + kCurrent + QStringLiteral(" GROUP BY Sibu.Code, Sibu.Namae ORDER BY Sibu.Code"));
    QList<CountRow> rows;
    while (st.next()) {
        CountRow r;
        r.branch = int32_t(NullToZero(st.value(0)).toInt64());
        r.name = NullToStr(st.value(1));
        r.count = NullToZero(st.value(2)).toInt64();
        rows.append(r);
    }
    return withTotal(rows, QStringLiteral("総合計"), true);
}

// A count of zero returns an empty list. Otherwise the result is the branch row plus a 合計 row with
// the same count.
QList<CountRow> CountOneBranch(Database &db, int32_t branch, const QString &name)
{
    Statement st(db, QStringLiteral("SELECT COUNT(Kaiin.KaiinNo) FROM Sibu INNER JOIN Kaiin ON Sibu.Code = Kaiin.SibuCode"
                                    " WHERE Sibu.Code = ? AND")
                         + kCurrent,
                 {Value::lng(branch)});
    QList<CountRow> rows;
    if (st.next() && NullToZero(st.value(0)).toInt64() > 0) {
        CountRow r;
        r.branch = branch;
        r.name = name;
        r.count = NullToZero(st.value(0)).toInt64();
        rows.append(r);
    }
    return withTotal(rows, QStringLiteral("合計"), false);
}

QList<CountRow> CountDistrict(Database &db, int32_t branch, const QString &district)
{
    // One row per branch owning district rows of that name; a member whose
    // postal code stands in several of them is counted once.
    Statement st(db, QStringLiteral("SELECT Chiku.SibuCode, Chiku.KuSiGun, COUNT(DISTINCT Kaiin.KaiinNo)"
                                    " FROM Sibu INNER JOIN (Chiku INNER JOIN Kaiin ON Chiku.Yubin = Kaiin.oYubin)"
                                    " ON Sibu.Code = Chiku.SibuCode"
                                    " WHERE Kaiin.SibuCode = ? AND Chiku.KuSiGun = ? AND")
                         + kCurrent + QStringLiteral(" GROUP BY Chiku.SibuCode, Chiku.KuSiGun ORDER BY Chiku.SibuCode"),
                 {Value::lng(branch), Value::text(district)});
    QList<CountRow> rows;
    while (st.next()) {
        CountRow r;
        r.kind = CountKind::District;
        r.branch = branch;
        // districtBranch is the branch owning the Chiku rows, which may differ from branch, the
        // member's own branch used as the filter.
        r.districtBranch = int32_t(NullToZero(st.value(0)).toInt64());
        r.district = NullToStr(st.value(1));
        r.name = r.district;
        r.count = NullToZero(st.value(2)).toInt64();
        rows.append(r);
    }
    return withTotal(rows, QStringLiteral("合計"), false);
}

// Each result row holds: an empty first cell, KanriNo, KaiinNo, Namae, the kind, the address,
// phone, fax, the branch code and Kana. A total row with no other rows in all gives an empty
// result.
QList<QStringList> RosterOf(Database &db, const CountRow &row, const QList<CountRow> &all, const QString &address)
{
    Params params;
    QStringList conditions;
    if (row.kind == CountKind::Total) {
        for (const CountRow &r : all)
            if (r.kind != CountKind::Total)
                conditions.append(memberCondition(r, params));
    } else {
        conditions.append(memberCondition(row, params));
    }
    if (conditions.isEmpty())
        return {};
    QString sql = QStringLiteral("SELECT Kaiin.KanriNo, Kaiin.KaiinNo, Kaiin.Namae, Kaiin.Kojin, Kaiin.Hojin,"
                                 " Kaiin.SendFlag, Kaiin.Addr1, Kaiin.Addr2, Kaiin.Addr3, Kaiin.Tel, Kaiin.Fax,"
                                 " Kaiin.oAddr1, Kaiin.oAddr2, Kaiin.oAddr3, Kaiin.oTel, Kaiin.oFax,"
                                 " Kaiin.SibuCode, Kaiin.Kana FROM Kaiin WHERE")
                  + kCurrent + QStringLiteral(" AND (") + conditions.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    // The filter always searches the office address lines, even for members whose home address is
    // shown. Its three parameters follow those of the conditions, matching the placeholder order.
    if (!address.isEmpty()) {
        // The typed text is looked for as itself in the office address lines.
        sql += QStringLiteral(" AND (InStr(COALESCE(Kaiin.oAddr1,''), ?) > 0 OR InStr(COALESCE(Kaiin.oAddr2,''), ?) > 0"
                              " OR InStr(COALESCE(Kaiin.oAddr3,''), ?) > 0)");
        params += {Value::text(address), Value::text(address), Value::text(address)};
    }
    // A branch row lists by member number. District and total rows list by branch first, since a
    // total can span several branches.
    sql += row.kind == CountKind::Branch ? QStringLiteral(" ORDER BY Kaiin.KaiinNo")
                                         : QStringLiteral(" ORDER BY Kaiin.SibuCode, Kaiin.KaiinNo");
    Statement st(db, sql, params);
    QList<QStringList> rows;
    while (st.next()) {
        auto v = [&](int i) { return st.value(i); };
        auto s = [&](int i) { return NullToStr(st.value(i)); };
        // SendFlag 1 shows the home Addr1–3, Tel and Fax; any other value, null included, shows
        // the office oAddr1–3, oTel and oFax.
        const bool home = NullToZero(v(5)).toInt() == 1;
        QString kind;
        // Kojin is tested first, so a member flagged both ways shows 個人. A member flagged neither
        // way gets an empty kind.
        if (NullToZero(v(3)).toInt() == 1)
            kind = QStringLiteral("個人");
        else if (NullToZero(v(4)).toInt() == 1)
            kind = QStringLiteral("法人");
        rows.append({QString(), s(0), s(1), s(2), kind,
                     home ? addressText(v(6), v(7), v(8)) : addressText(v(11), v(12), v(13)), home ? s(9) : s(14),
                     home ? s(10) : s(15), QString::number(NullToZero(v(16)).toInt64()), s(17)});
    }
    return rows;
}

} // namespace kr::output
