/*
 * Reads the condition lists from the money tables. Each List function runs one or two queries over
 * Nyukin, Azukari, Renmei or KaiinKaihi joined with Kaiin and Sibu, filtered by member, branch
 * and, where used, month bounds through parameters ?1 to ?4. The results become the ListRow values
 * of a ConditionList. Member 0 and branch 0 mean every member and every branch. Months are
 * compared either as "yyyy-mm" text against stored dates or as yyyymm numbers after calendarMonth
 * turns a fiscal NenGetu into a calendar month. Only ListPaymentsByMonth fills memberCount and
 * total.
 */
#include "condition_lists.h"

#include "list_sql.h"
#include "shared/db/database.h"
#include "shared/text/convert.h"

#include <algorithm>

namespace kr::dues {

namespace {


// "yyyy-mm" of a month bound, compared with the first seven characters of a stored date.
Value monthText(int ym)
{
    // 202304 gives "2023-04". The zero padding makes text comparison order the same as the months.
    return Value(QStringLiteral("%1-%2").arg(ym / 100, 4, 10, QLatin1Char('0')).arg(ym % 100, 2, 10, QLatin1Char('0')));
}

QString dateText(const Value &v)
{
    // A null or empty value gives empty text.
    if (v.isNull() || v.isEmpty())
        return QString();
    const QString s = TrimBlanks(NullToStr(v));
    // A stored ISO date shows as yyyy/mm/dd.
    if (s.size() >= 10 && s[4] == QLatin1Char('-') && s[7] == QLatin1Char('-'))
        return s.left(10).replace(QLatin1Char('-'), QLatin1Char('/'));
    return s;
}

// The member and branch conditions on a table; ?1 member (0 all), ?2 branch (0 all).
QString memberBranch(const QString &t)
{
    // Every list binds member and branch as ?1 and ?2, so the month bounds are always ?3 and ?4. A
    // zero turns its condition off.
    return QStringLiteral(" AND (?1 = 0 OR %1.KaiinNo = ?1) AND (?2 = 0 OR %1.SibuCode = ?2)").arg(t);
}

// ListDeposits, ListRefunds, ListFederationPayments and ListExemptMembers append this to their
// WHERE clause.
const QString kLive = QStringLiteral(" AND (Kaiin.DelFlag = 0 OR Kaiin.DelFlag IS NULL)");

// Calendar month of a fiscal NenGetu.
QString calendarMonth(const QString &col)
{
    // January to March of a fiscal year fall in the next calendar year. Example: 202302 has month
    // 2 < 4, so it becomes (2023+1)*100+2 = 202402, while 202304 stays as it is.
    return QStringLiteral("(CASE WHEN %1 % 100 < 4 THEN (%1 / 100 + 1) * 100 + %1 % 100 ELSE %1 END)").arg(col);
}

} // namespace

ConditionList ListPaymentsByMonth(Database &db, const ListFilter &f)
{
    // Ordering the two bounds lets a reversed range still list its months.
    const int lo = std::min(f.bounds.startYm, f.bounds.endYm), hi = std::max(f.bounds.startYm, f.bounds.endYm);
    // This expression serves as column 4, the WHERE test and the sort key, so rows follow calendar
    // months.
    const QString ym = calendarMonth(QStringLiteral("Nyukin.NenGetu"));
    // Only unrefunded payments (HHizuke NULL) are listed. The LEFT JOIN keeps a payment whose
    // number has no Kaiin row, and column 3, Kaiin.KaiinNo, is null exactly then.
    Statement st(db,
                 QStringLiteral("SELECT Nyukin.SibuCode, %1, Nyukin.KaiinNo,"
                                " Kaiin.KaiinNo, %2, Nyukin.Hizuke,"
                                " Nyukin.Gaku, Kaiin.Namae FROM Nyukin LEFT JOIN Kaiin ON Kaiin.KaiinNo = Nyukin.KaiinNo"
                                " LEFT JOIN Sibu ON Sibu.Code = Nyukin.SibuCode"
                                " WHERE Nyukin.HHizuke IS NULL AND %2 BETWEEN ?3 AND ?4")
                         .arg(listsql::BranchName(), ym)
                     + memberBranch(QStringLiteral("Nyukin"))
                     + QStringLiteral(" ORDER BY Nyukin.SibuCode, Nyukin.KaiinNo, %1, Nyukin.Code").arg(ym),
                 {Value(f.kaiinNo), Value(int(f.sibuCode)), Value(lo), Value(hi)});
    ConditionList out;
    int32_t last = 0;
    while (st.next()) {
        ListRow r;
        r.sibuCode = int16_t(st.value(0).toInt());
        r.sibuName = NullToStr(st.value(1));
        r.kaiinNo = int32_t(st.value(2).toInt());
        // GetKaiinName's reading: one blank for a number without a member card.
        r.namae = st.value(3).isNull() ? QStringLiteral(" ") : NullToStr(st.value(7));
        // Holds the calendar yyyymm, not the stored NenGetu.
        r.month = int32_t(st.value(4).toInt());
        r.date = dateText(st.value(5));
        r.amount = NullToZero(st.value(6)).toCurrency();
        // Counts changes of member number down the ordered rows. Branch 1 holding members 5 and 7,
        // then branch 2 holding member 5, counts 3. The empty check counts the first row even when
        // its number equals the starting 0.
        if (out.rows.empty() || r.kaiinNo != last)
            ++out.memberCount;
        last = r.kaiinNo;
        out.total += r.amount;
        out.rows.push_back(std::move(r));
    }
    return out;
}

ConditionList ListDeposits(Database &db, const ListFilter &f)
{
    // Deposits of live members with a positive number, chosen by the month of the deposit date
    // whatever their transfer or refund state. The bounds are "yyyy-mm" texts used as given.
    Statement st(db,
                 QStringLiteral("SELECT Azukari.SibuCode, %1, Azukari.KaiinNo, Kaiin.Namae, Azukari.Hizuke,"
                                " Azukari.Gaku, Azukari.FHizuke, Azukari.HHizuke"
                                " FROM Kaiin INNER JOIN Azukari ON Kaiin.KaiinNo = Azukari.KaiinNo"
                                " LEFT JOIN Sibu ON Sibu.Code = Azukari.SibuCode"
                                " WHERE Azukari.KaiinNo > 0 AND substr(Azukari.Hizuke, 1, 7) BETWEEN ?3 AND ?4")
                         .arg(listsql::BranchName())
                     + memberBranch(QStringLiteral("Azukari")) + kLive
                     + QStringLiteral(" ORDER BY Azukari.SibuCode, Azukari.KaiinNo, Azukari.Hizuke, Azukari.Code"),
                 {Value(f.kaiinNo), Value(int(f.sibuCode)), monthText(f.bounds.startYm), monthText(f.bounds.endYm)});
    ConditionList out;
    while (st.next()) {
        ListRow r;
        r.sibuCode = int16_t(st.value(0).toInt());
        r.sibuName = NullToStr(st.value(1));
        r.kaiinNo = int32_t(st.value(2).toInt());
        r.namae = NullToStr(st.value(3));
        r.date = dateText(st.value(4));
        r.amount = NullToZero(st.value(5)).toCurrency();
        // The transfer and refund dates are empty when null.
        r.transferDate = dateText(st.value(6));
        r.refundDate = dateText(st.value(7));
        out.rows.push_back(std::move(r));
    }
    return out;
}

ConditionList ListRefunds(Database &db, const ListFilter &f)
{
    // In both tables the bounds apply to the refund date HHizuke.
    const Params p{Value(f.kaiinNo), Value(int(f.sibuCode)), monthText(f.bounds.startYm), monthText(f.bounds.endYm)};
    ConditionList out;
    // The refunded rows of one money table: payments fill the payment
    // columns, deposits the deposit columns of the same list.
    const auto addRefunded = [&](const QString &table, QString ListRow::*date, Currency ListRow::*amount,
                                 QString ListRow::*refundDate) {
        Statement st(db,
                     QStringLiteral("SELECT %2.SibuCode, %1, %2.KaiinNo, Kaiin.Namae, %2.Hizuke, %2.Gaku, %2.HHizuke"
                                    " FROM Kaiin INNER JOIN %2 ON Kaiin.KaiinNo = %2.KaiinNo"
                                    " LEFT JOIN Sibu ON Sibu.Code = %2.SibuCode"
                                    " WHERE %2.HHizuke IS NOT NULL AND substr(%2.HHizuke, 1, 7) BETWEEN ?3 AND ?4")
                             .arg(listsql::BranchName(), table)
                         + memberBranch(table) + kLive
                         + QStringLiteral(" ORDER BY %1.SibuCode, %1.KaiinNo, %1.HHizuke, %1.Code").arg(table),
                     p);
        while (st.next()) {
            ListRow r;
            r.sibuCode = int16_t(st.value(0).toInt());
            r.sibuName = NullToStr(st.value(1));
            r.kaiinNo = int32_t(st.value(2).toInt());
            r.namae = NullToStr(st.value(3));
            r.*date = dateText(st.value(4));
            r.*amount = NullToZero(st.value(5)).toCurrency();
            r.*refundDate = dateText(st.value(6));
            out.rows.push_back(std::move(r));
        }
    };
    // Payments are read first and then deposits. The stable sort merges them by branch and member
    // while keeping, within one member, payment rows before deposit rows, each in refund-date
    // order.
    addRefunded(QStringLiteral("Nyukin"), &ListRow::date, &ListRow::amount, &ListRow::refundDate);
    addRefunded(QStringLiteral("Azukari"), &ListRow::depositDate, &ListRow::depositAmount, &ListRow::depositRefundDate);
    std::stable_sort(out.rows.begin(), out.rows.end(), [](const ListRow &a, const ListRow &b) {
        return std::pair(a.sibuCode, a.kaiinNo) < std::pair(b.sibuCode, b.kaiinNo);
    });
    return out;
}

ConditionList ListFederationPayments(Database &db, const ListFilter &f)
{
    const QString ym = calendarMonth(QStringLiteral("Renmei.NenGetu"));
    // Unrefunded federation payments whose calendar month lies between startYm and endYm, taken in
    // that order.
    Statement st(db,
                 QStringLiteral("SELECT Renmei.SibuCode, %1, Renmei.KaiinNo, Kaiin.Namae, Renmei.NenGetu, Renmei.Hizuke,"
                                " Renmei.Gaku FROM Kaiin INNER JOIN Renmei ON Kaiin.KaiinNo = Renmei.KaiinNo"
                                " LEFT JOIN Sibu ON Sibu.Code = Renmei.SibuCode"
                                " WHERE Renmei.HHizuke IS NULL AND %2 >= ?3 AND %2 <= ?4")
                         .arg(listsql::BranchName(), ym)
                     + memberBranch(QStringLiteral("Renmei")) + kLive
                     + QStringLiteral(" ORDER BY Renmei.SibuCode, Renmei.KaiinNo, %1, Renmei.Code").arg(ym),
                 {Value(f.kaiinNo), Value(int(f.sibuCode)), Value(f.bounds.startYm), Value(f.bounds.endYm)});
    ConditionList out;
    while (st.next()) {
        ListRow r;
        r.sibuCode = int16_t(st.value(0).toInt());
        r.sibuName = NullToStr(st.value(1));
        r.kaiinNo = int32_t(st.value(2).toInt());
        r.namae = NullToStr(st.value(3));
        // Holds the stored NenGetu as it is, not the calendar month that ListPaymentsByMonth
        // lists.
        r.month = int32_t(st.value(4).toInt());
        r.date = dateText(st.value(5));
        r.amount = NullToZero(st.value(6)).toCurrency();
        out.rows.push_back(std::move(r));
    }
    return out;
}

ConditionList ListExemptMembers(Database &db, const ListFilter &f)
{
    // Members with EinenFlag 1 on a roster row, with no month bounds. Each matching KaiinKaihi row
    // gives a row, so a member with two such roster rows appears twice. The branch condition tests
    // the roster row's branch, while the listed branch is Kaiin.SibuCode.
    Statement st(db,
                 QStringLiteral("SELECT Kaiin.SibuCode, %1, Kaiin.KaiinNo, Kaiin.Namae, KaiinKaihi.SibuCode"
                                " FROM Kaiin INNER JOIN KaiinKaihi ON Kaiin.KaiinNo = KaiinKaihi.KaiinNo"
                                " LEFT JOIN Sibu ON Sibu.Code = Kaiin.SibuCode"
                                " WHERE KaiinKaihi.EinenFlag = 1 AND (?1 = 0 OR Kaiin.KaiinNo = ?1)"
                                " AND (?2 = 0 OR KaiinKaihi.SibuCode = ?2)")
                         .arg(listsql::BranchName())
                     + kLive + QStringLiteral(" ORDER BY Kaiin.SibuCode, Kaiin.KaiinNo, KaiinKaihi.SibuCode"),
                 {Value(f.kaiinNo), Value(int(f.sibuCode))});
    ConditionList out;
    while (st.next()) {
        ListRow r;
        // A member without a branch lists under 0.
        r.sibuCode = int16_t(NullToZero(st.value(0)).toInt());
        r.sibuName = NullToStr(st.value(1));
        r.kaiinNo = int32_t(st.value(2).toInt());
        r.namae = NullToStr(st.value(3));
        // The roster row's branch, or 0 when it is null.
        r.rosterSibuCode = int16_t(NullToZero(st.value(4)).toInt());
        out.rows.push_back(std::move(r));
    }
    return out;
}

} // namespace kr::dues
