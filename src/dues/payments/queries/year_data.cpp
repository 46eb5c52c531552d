/*
 * Reads, counts and bulk-creates the stored year rows of a month calendar (association or
 * federation) for a range of fiscal years. ListYearData joins each calendar row to its
 * registration and register member and maps every result row into a YearDataRow.
 * CountExistingYearRows totals rows and paid months in one aggregate query. CreateYearData reads
 * the selected registrations and hands them to the fill step inside one transaction. Each query
 * appends the selection's member and branch conditions after its own placeholders, so the order of
 * values in p must follow the order of "?" in the SQL text.
 */
#include "year_data.h"

#include "calendar_fill.h"

#include "dues/register/queries/calendar.h"

#include "shared/db/database.h"
#include "shared/text/convert.h"

namespace kr::dues {

namespace {

// Member and current-branch conditions of the selection.
QString selectionClauses(const YearDataSelection &sel, Params &p)
{
    QString s;
    // Each clause appends its value to p as its "?" is appended, so the caller must already have
    // put any earlier placeholders' values in p; a zero number or branch adds neither text nor
    // value.
    if (sel.kaiinNo != 0) {
        s += QStringLiteral(" AND Kaiin.KaiinNo = ?");
        p.append(Value(sel.kaiinNo));
    }
    if (sel.sibuCode != 0) {
        s += QStringLiteral(" AND Kaiin.SibuCode = ?");
        p.append(Value(int(sel.sibuCode)));
    }
    return s;
}

QString registrationsSql(const YearDataSelection &sel, Params &p)
{
    // The owing condition is built without p, so p here holds only the selection values, e.g.
    // kaiinNo 1070 and sibuCode 3 give p = [1070, 3]; the rows come ordered by current branch,
    // member, then registration branch.
    return QStringLiteral("SELECT KaiinKaihi.KaiinNo, KaiinKaihi.SibuCode, KaiinKaihi.NyukaiBi, KaiinKaihi.TaikaiBi, ")
        + detail::MemberOwesSql(QStringLiteral("1"))
        + QStringLiteral(" FROM KaiinKaihi INNER JOIN Kaiin ON KaiinKaihi.KaiinNo = Kaiin.KaiinNo WHERE ")
        + detail::OwingCondition(sel.calendar) + selectionClauses(sel, p)
        + QStringLiteral(" ORDER BY Kaiin.SibuCode, Kaiin.KaiinNo, KaiinKaihi.SibuCode");
}

} // namespace

std::vector<YearDataRow> ListYearData(Database &db, const YearDataSelection &sel)
{
    const QString t = CalendarTable(sel.calendar);
    QString cells;
    for (int i = 0; i < kCellCount; ++i)
        cells += QStringLiteral(", C.\"") + CellColumn(i) + QLatin1Char('"');
    // The association list also leaves out exempt registrations (EinenFlag), the federation list
    // only deleted ones; a NULL flag counts as 0.
    const QString live = sel.calendar == Calendar::Association
        ? QStringLiteral("(KaiinKaihi.EinenFlag = 0 OR KaiinKaihi.EinenFlag IS NULL)"
                         " AND (KaiinKaihi.DelFlag = 0 OR KaiinKaihi.DelFlag IS NULL)")
        : QStringLiteral("(KaiinKaihi.DelFlag = 0 OR KaiinKaihi.DelFlag IS NULL)");
    // The two Nendo placeholders come before the selection clauses in the SQL text, so the year
    // values must be first in p.
    Params p{Value(sel.years.first), Value(sel.years.last)};
    // The calendar row is matched to the registration of the same member and the row's own branch,
    // while the branch filter applies to Kaiin.SibuCode; selecting a current branch therefore also
    // lists the member's rows kept under other branches.
    const QString sql = QStringLiteral("SELECT Kaiin.SibuCode, Kaiin.KaiinNo, Kaiin.Namae, C.SibuCode, C.Nendo")
        + cells + QStringLiteral(", KaiinKaihi.NyukaiBi, KaiinKaihi.TaikaiBi FROM Kaiin INNER JOIN (") + t
        + QStringLiteral(" AS C INNER JOIN KaiinKaihi ON KaiinKaihi.SibuCode = C.SibuCode AND C.KaiinNo = KaiinKaihi.KaiinNo)"
                         " ON Kaiin.KaiinNo = KaiinKaihi.KaiinNo WHERE ")
        + live + QStringLiteral(" AND C.Nendo >= ? AND C.Nendo <= ?") + selectionClauses(sel, p)
        + QStringLiteral(" ORDER BY Kaiin.SibuCode, Kaiin.KaiinNo, C.SibuCode, C.Nendo");
    std::vector<YearDataRow> rows;
    Statement st(db, sql, p);
    while (st.next()) {
        YearDataRow r;
        // Column positions follow the SELECT: 0 current branch, 1 member, 2 name, 3 row branch, 4
        // year, the cells from 5, then the join and leave dates at 5 + kCellCount and 6 +
        // kCellCount; NULL reads as 0 or empty text.
        r.currentSibu = int16_t(NullToZero(st.value(0)).toInt64());
        r.kaiinNo = int32_t(NullToZero(st.value(1)).toInt64());
        r.namae = NullToStr(st.value(2));
        r.sibuCode = int16_t(NullToZero(st.value(3)).toInt64());
        r.nendo = int(NullToZero(st.value(4)).toInt64());
        for (int i = 0; i < kCellCount; ++i)
            r.cells[size_t(i)] = int16_t(NullToZero(st.value(5 + i)).toInt64());
        r.nyukaiBi = NullToStr(st.value(5 + kCellCount));
        r.taikaiBi = NullToStr(st.value(6 + kCellCount));
        rows.push_back(std::move(r));
    }
    return rows;
}

ExistingYearRows CountExistingYearRows(Database &db, const YearDataSelection &sel)
{
    const QString t = CalendarTable(sel.calendar);
    // Paid months by the rule of the dues code: cell 1 or a live payment
    // stored under the row's branch.
    QString paid;
    // The paid tests of all cells are added, so each row yields its count of paid months, which
    // SUM totals over the rows.
    for (int i = 0; i < kCellCount; ++i)
        paid += (i ? QStringLiteral(" + ") : QString()) + PaidMonthSql(sel.calendar, QStringLiteral("C"), i);
    Params p{Value(sel.years.first), Value(sel.years.last)};
    // COALESCE turns the NULL SUM of an empty match into 0; COUNT(*) returns one row even then.
    const QString sql = QStringLiteral("SELECT COUNT(*), COALESCE(SUM(") + paid + QStringLiteral("), 0) FROM ") + t
        + QStringLiteral(" AS C INNER JOIN KaiinKaihi ON KaiinKaihi.KaiinNo = C.KaiinNo AND KaiinKaihi.SibuCode = C.SibuCode"
                         " INNER JOIN Kaiin ON Kaiin.KaiinNo = KaiinKaihi.KaiinNo"
                         " WHERE C.Nendo >= ? AND C.Nendo <= ? AND ")
        + detail::OwingCondition(sel.calendar) + selectionClauses(sel, p);
    Statement st(db, sql, p);
    ExistingYearRows r;
    if (st.next()) {
        r.rows = int(st.value(0).toInt64());
        r.paidMonths = int(NullToZero(st.value(1)).toInt64());
    }
    return r;
}

YearDataResult CreateYearData(Database &db, const YearDataSelection &sel, int16_t mark, bool resetExisting,
                              const std::function<void(int, int)> &progress)
{
    // The SQL and its values are built once, outside the transaction, and the lambda uses both by
    // reference.
    Params p;
    const QString sql = registrationsSql(sel, p);
    // The read and the fill run as one unit; registrations counts every registration read, while
    // created and reset come from the fill step.
    return InTransaction(db, [&] {
        YearDataResult res;
        const auto regs = detail::ReadRegistrations(db, sql, p);
        res.registrations = int(regs.size());
        const auto c =
            detail::FillYearRows(db, sel.calendar, regs, sel.years.first, sel.years.last, mark, resetExisting, progress);
        res.created = c.created;
        res.reset = c.reset;
        return res;
    });
}

} // namespace kr::dues
