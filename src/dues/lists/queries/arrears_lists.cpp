#include "arrears_lists.h"

#include "list_sql.h"
#include "dues/register/queries/calendar.h"
#include "dues/register/queries/rates.h"
#include "shared/db/database.h"
#include "shared/lookups/members.h"
#include "shared/text/convert.h"

#include <sqlite3.h>

#include <QSet>

namespace kr::dues {

namespace {

// Parameters of the queries: ?1 first month, ?2 last month, ?3 first and
// ?4 last fiscal year, ?5 member (0 all), ?6 branch (0 all).

// A cheap first test: the row has a -1 cell somewhere in its year.
QString anyDueCell()
{
    QStringList parts;
    for (int i = 0; i < kCellCount; ++i)
        parts << QStringLiteral("d.\"%1\" = -1").arg(CellColumn(i));
    return parts.join(QStringLiteral(" OR "));
}

// The common table expressions `paidrows`, `due` and `counted`: the calendar
// rows with a counted month, one per member, branch and year. A month counts
// when it lies in the bounds and is due by the rule of the dues code
// (DueMonthSql: a month holding a live payment is not, whatever its cell);
// rows of deleted members and of deleted registrations owe nothing. The paid
// months of a row are read once (PaidBitsSql, MATERIALIZED), its flags
// worked out once (MATERIALIZED) and then counted.
// The fiscal years are read by a plain pass over the table ("+d.Nendo"): over
// several years the Nendo index would fetch nearly every row one by one.
QString countedRows(Calendar calendar)
{
    const QString d = QStringLiteral("d");
    const QString bits = QStringLiteral("d.PaidBits");
    QStringList flags, count, first, last;
    for (int i = 0; i < kCellCount; ++i) {
        flags << QStringLiteral("(CASE WHEN %1 BETWEEN ?1 AND ?2 THEN %2 ELSE 0 END) AS f%3")
                     .arg(CellYearMonthSql(d, i), DueMonthOfBitsSql(d, i, bits))
                     .arg(i);
        count << QStringLiteral("f%1").arg(i);
        first << QStringLiteral("CASE WHEN f%1 THEN %2 ELSE 999999 END").arg(i).arg(CellYearMonthSql(d, i));
        last << QStringLiteral("CASE WHEN f%1 THEN %2 ELSE 0 END").arg(i).arg(CellYearMonthSql(d, i));
    }
    return QStringLiteral("paidrows AS MATERIALIZED (SELECT d.*, %1 AS PaidBits FROM %2 AS d"
                          " INNER JOIN Kaiin ON Kaiin.KaiinNo = d.KaiinNo"
                          " WHERE +d.Nendo BETWEEN ?3 AND ?4 AND (Kaiin.DelFlag = 0 OR Kaiin.DelFlag IS NULL)"
                          " AND (?5 = 0 OR d.KaiinNo = ?5) AND (?6 = 0 OR d.SibuCode = ?6) AND (%3) AND %4),"
                          " due AS MATERIALIZED (SELECT d.KaiinNo AS KaiinNo, d.SibuCode AS SibuCode,"
                          " d.Nendo AS Nendo, %5 FROM paidrows AS d),"
                          " counted AS (SELECT d.KaiinNo AS KaiinNo, d.SibuCode AS SibuCode, d.Nendo AS Nendo,"
                          " %6 AS TukiSuu, min(%7) AS FirstYm, max(%8) AS LastYm,"
                          " %9 AS Rate"
                          " FROM due AS d)")
        .arg(PaidBitsSql(calendar, d, true), CalendarTable(calendar), anyDueCell(), RowNotDeletedSql(d),
             flags.join(QStringLiteral(", ")), count.join(QStringLiteral(" + ")), first.join(QStringLiteral(", ")),
             last.join(QStringLiteral(", ")), MonthlyRateSql(calendar, QStringLiteral("d.Nendo")));
}

Params paramsOf(const ArrearsFilter &f)
{
    const int fyFirst = FiscalYearOfYm(f.bounds.startYm), fyLast = FiscalYearOfYm(f.bounds.endYm);
    return {Value(f.bounds.startYm), Value(f.bounds.endYm), Value(fyFirst), Value(fyLast), Value(f.kaiinNo),
            Value(int(f.sibuCode))};
}

void cityPartFn(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_text(ctx, "", 0, SQLITE_STATIC);
        return;
    }
    const QString addr =
        QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(argv[0])), sqlite3_value_bytes(argv[0]));
    const QByteArray out = TrimBlanks(CityPartOfAddress(addr)).toUtf8();
    sqlite3_result_text(ctx, out.constData(), int(out.size()), SQLITE_TRANSIENT);
}

// The municipality rule as an SQL function of this connection, so that the
// list reads it in its own query.
void registerCityPart(Database &db)
{
    sqlite3_create_function_v2(db.handle(), "RosterCityPart", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                               cityPartFn, nullptr, nullptr, nullptr);
}

ArrearsRow readRow(Statement &st)
{
    ArrearsRow r;
    r.sibuCode = int16_t(st.value(0).toInt());
    r.sibuName = NullToStr(st.value(1));
    r.siKuGun = NullToStr(st.value(2));
    r.kaiinNo = int32_t(st.value(3).toInt());
    r.namae = TrimBlanks(NullToStr(st.value(4)));
    r.nendo = int32_t(st.value(5).toInt());
    r.tukiSuu = int32_t(st.value(6).toInt());
    r.firstYm = int(st.value(7).toInt());
    r.lastYm = int(st.value(8).toInt());
    r.gaku = st.value(9).toCurrency() * r.tukiSuu;
    return r;
}

// The rows of the statement, their total and their members: 人数計 counts
// a member owing several years (or branches) once.
ArrearsList readList(Database &db, const QString &sql, const ArrearsFilter &filter)
{
    ArrearsList out;
    Statement st(db, sql, paramsOf(filter));
    QSet<int32_t> members;
    while (st.next()) {
        out.rows.push_back(readRow(st));
        members.insert(out.rows.back().kaiinNo);
        out.total += out.rows.back().gaku;
    }
    out.memberCount = members.size();
    SortArrears(out.rows, ArrearsOrder::Branch);
    return out;
}

} // namespace

ArrearsList ListDuesArrears(Database &db, const ArrearsFilter &filter)
{
    const QString sql =
        QStringLiteral("WITH %2 SELECT c.SibuCode, %1, %1, c.KaiinNo, Kaiin.Namae, c.Nendo, c.TukiSuu, c.FirstYm,"
                       " c.LastYm, c.Rate FROM counted AS c INNER JOIN Kaiin ON Kaiin.KaiinNo = c.KaiinNo"
                       " LEFT JOIN Sibu ON Sibu.Code = c.SibuCode WHERE c.TukiSuu > 0")
            .arg(listsql::BranchName(), countedRows(Calendar::Association));
    return readList(db, sql, filter);
}

ArrearsList ListFederationArrears(Database &db, const ArrearsFilter &filter)
{
    registerCityPart(db);
    const QString sql =
        QStringLiteral(
            "WITH %2 SELECT g.SibuCode, %1,"
            " RosterCityPart((SELECT COALESCE(k.Addr1, '') FROM KaiinKaihi AS k WHERE k.KaiinNo = g.KaiinNo LIMIT 1)),"
            " g.KaiinNo, Kaiin.Namae, g.Nendo, g.TukiSuu, g.FirstYm, g.LastYm, g.Rate"
            " FROM (SELECT c.KaiinNo AS KaiinNo, c.Nendo AS Nendo, min(c.SibuCode) AS SibuCode,"
            " sum(c.TukiSuu) AS TukiSuu, min(c.FirstYm) AS FirstYm, max(c.LastYm) AS LastYm, max(c.Rate) AS Rate"
            " FROM counted AS c WHERE c.TukiSuu > 0 GROUP BY c.KaiinNo, c.Nendo) AS g"
            " INNER JOIN Kaiin ON Kaiin.KaiinNo = g.KaiinNo LEFT JOIN Sibu ON Sibu.Code = g.SibuCode")
            .arg(listsql::BranchName(), countedRows(Calendar::Federation));
    return readList(db, sql, filter);
}

} // namespace kr::dues
