/*
 * Builds one SELECT over a fiscal year's calendar table (NyukinData for association dues,
 * RenmeiData for federation dues) and turns each result row into a StatusListRow. The query joins
 * the member card, the roster row of the same member and branch, and the branch table. statusSql
 * adds the optional member and branch conditions in a fixed order, and ListPaymentStatus must bind
 * its parameters in that same order. MonthlyRateOf reads the year's rate from Kaihi with a
 * separate query.
 */
#include "nyukin_list_rows.h"

#include "list_sql.h"
#include "dues/register/queries/calendar.h"
#include "shared/db/database.h"
#include "shared/text/convert.h"

#include <QStringList>

namespace kr::dues {

namespace {

QString statusSql(StatusCalendar calendar, bool bySibu, bool byMember)
{
    const bool assoc = calendar == StatusCalendar::Association;
    // Each month as the rule of the dues code reads it, not as its cell
    // stands: a month holding a live payment shows paid (in the row of the
    // payment's branch) and never 未入.
    QStringList cells;
    for (int i = 0; i < kCellCount; ++i)
        cells << QStringLiteral("%1 AS m%2")
                     .arg(MonthCodeSql(assoc ? Calendar::Association : Calendar::Federation, QStringLiteral("d"), i),
                          CellColumn(i));
    // The inner join to KaiinKaihi drops calendar rows that have no roster row for their member
    // and branch. SibuFound is selected so that a code without a Sibu row can be told apart from a
    // Sibu row whose name is Null.
    QString sql = QStringLiteral("SELECT COALESCE(d.SibuCode, 0) AS SibuCode, s.Code AS SibuFound, s.Namae AS SibuNamae,"
                                 " d.KaiinNo AS KaiinNo, k.Namae AS Namae, %1, r.NyukaiBi AS NyukaiBi,"
                                 " r.TaikaiBi AS TaikaiBi"
                                 " FROM %2 d JOIN Kaiin k ON k.KaiinNo = d.KaiinNo"
                                 " JOIN KaiinKaihi r ON r.KaiinNo = d.KaiinNo AND r.SibuCode = d.SibuCode"
                                 " LEFT JOIN Sibu s ON s.Code = d.SibuCode"
                                 " WHERE (r.DelFlag = 0 OR r.DelFlag IS NULL) AND d.Nendo = ?")
                      .arg(cells.join(QLatin1String(", ")),
                           assoc ? QStringLiteral("NyukinData") : QStringLiteral("RenmeiData"));
    // Association rows leave out exempt registrations, while federation rows keep only
    // registrations with Renmei 1, exempt or not.
    sql += assoc ? QStringLiteral(" AND (r.EinenFlag = 0 OR r.EinenFlag IS NULL)") : QStringLiteral(" AND r.Renmei = 1");
    // The member condition comes before the branch condition, and the parameters are pushed in the
    // same order after nendo; swapping either block would bind a branch code to KaiinNo.
    if (byMember)
        sql += QStringLiteral(" AND d.KaiinNo = ?");
    if (bySibu)
        sql += QStringLiteral(" AND d.SibuCode = ?");
    sql += QStringLiteral(" ORDER BY d.SibuCode, d.KaiinNo");
    return sql;
}

} // namespace

std::vector<StatusListRow> ListPaymentStatus(Database &db, const StatusListFilter &filter)
{
    const QString sql = statusSql(filter.calendar, filter.sibuCode.has_value(), filter.kaiinNo.has_value());
    Params params{Value(int32_t(filter.nendo))};
    if (filter.kaiinNo)
        params << Value(*filter.kaiinNo);
    if (filter.sibuCode)
        params << Value(*filter.sibuCode);
    std::vector<StatusListRow> rows;
    Statement st(db, sql, params);
    QStringList monthNames;
    // The cells are read by name, m4 … m3 in fiscal order, so these names must agree with the
    // aliases that statusSql builds from CellColumn.
    for (const char *m : listsql::kMonthColumns)
        monthNames << QLatin1Char('m') + QLatin1String(m);
    while (st.next()) {
        StatusListRow r;
        r.sibuCode = NullToZero(st.value(QStringLiteral("SibuCode"))).toInt();
        // A code without a Sibu row shows one blank, as listsql::BranchName does in SQL; a found
        // branch shows its name through NullToStr.
        r.sibuNamae = st.value(QStringLiteral("SibuFound")).isNull() ? QStringLiteral(" ")
                                                                       : NullToStr(st.value(QStringLiteral("SibuNamae")));
        r.kaiinNo = int32_t(NullToZero(st.value(QStringLiteral("KaiinNo"))).toInt64());
        r.namae = NullToStr(st.value(QStringLiteral("Namae")));
        for (int i = 0; i < 12; ++i)
            r.cells[size_t(i)] = NullToZero(st.value(monthNames[i])).toInt();
        r.nyukaiBi = NullToStr(st.value(QStringLiteral("NyukaiBi")));
        r.taikaiBi = NullToStr(st.value(QStringLiteral("TaikaiBi")));
        rows.push_back(std::move(r));
    }
    return rows;
}

int64_t MonthlyRateOf(Database &db, int nendo, StatusCalendar calendar)
{
    // The association calendar takes Kaihi.Kaihi and the federation calendar takes Kaihi.Renmei,
    // both for the one Nendo given.
    const Value v = db.scalar(calendar == StatusCalendar::Association
                                  ? QStringLiteral("SELECT Kaihi FROM Kaihi WHERE Nendo = ?")
                                  : QStringLiteral("SELECT Renmei FROM Kaihi WHERE Nendo = ?"),
                              {Value(int32_t(nendo))});
    const Value z = NullToZero(v);
    // A Currency value is rounded to whole yen; any other type is converted to an integer
    // directly.
    if (z.type() == Value::Type::Currency)
        return z.toCurrency().toInt64Rounded();
    return z.toInt64();
}

} // namespace kr::dues
