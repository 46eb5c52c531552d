#include "yearly_totals.h"

#include "dues/register/queries/calendar.h"
#include "shared/db/database.h"
#include "shared/text/convert.h"

#include <QStringList>

#include <functional>

namespace kr::dues {

namespace {

// The months of calendar row d that count as paid in it, or as due, by the
// rule of the dues code (dues/register/queries/calendar.h): a month holding
// a live payment is never due, and counts as paid in the row of the branch
// its payment was stored under whatever the cell holds. The row's paid
// months are read once into d.PaidBits and d.HereBits (PaidBitsSql).
QString monthCount(const std::function<QString(const QString &, int, const QString &)> &month, const QString &bits)
{
    QStringList terms;
    for (int i = 0; i < kCellCount; ++i)
        terms << month(QStringLiteral("d"), i, bits);
    return QLatin1Char('(') + terms.join(QLatin1String(" + ")) + QLatin1Char(')');
}

// Member m is of kind kinds.k.
const QString kKindMatch = QStringLiteral("((kinds.k = 1 AND m.Kojin = 1) OR (kinds.k = 2 AND m.Hojin = 1))");

// Whole yen of a year's monthly association dues; 0 without a Kaihi row.
const QString kRateOf = QStringLiteral("COALESCE(CAST(ROUND(COALESCE(%1.Kaihi, 0)) AS INTEGER), 0)");

QString isoDate(int year, int month, int day)
{
    return QStringLiteral("%1-%2-%3")
        .arg(year, 4, 10, QLatin1Char('0'))
        .arg(month, 2, 10, QLatin1Char('0'))
        .arg(day, 2, 10, QLatin1Char('0'));
}

// Members on the books at the year's end, each once per kind, under the
// branch of the member record; exempt on that branch's roster row: 3 or 4.
const QString kSelectMembers = QStringLiteral(
    "INSERT INTO TempNyukin (SibuCode, KaiinNo, Code)"
    " SELECT c.b, c.KaiinNo,"
    " CASE WHEN EXISTS (SELECT 1 FROM KaiinKaihi r WHERE r.KaiinNo = c.KaiinNo AND COALESCE(r.SibuCode, 0) = c.b"
    " AND r.EinenFlag = 1) THEN c.k + 2 ELSE c.k END"
    " FROM (SELECT COALESCE(m.SibuCode, 0) AS b, m.KaiinNo AS KaiinNo, kinds.k AS k"
    " FROM Kaiin m JOIN (SELECT 1 AS k UNION ALL SELECT 2) kinds ON %1"
    " LEFT JOIN (SELECT KaiinNo, MAX(HaigyouBi) AS lastBi FROM KaiinHaigyouData GROUP BY KaiinNo) h"
    " ON h.KaiinNo = m.KaiinNo"
    " WHERE (h.KaiinNo IS NULL AND (m.DelFlag = 0 OR m.DelFlag IS NULL)"
    " AND m.NyukaiBi GLOB '[0-9]*' AND m.NyukaiBi < ?1)"
    " OR h.lastBi >= ?1) c");

// The calendar rows of the year and of the five before are read once, in
// one pass over the table (cheaper than as many look-ups by its index), with
// their paid (of the year only) and unpaid month counts; rows whose own
// registration is deleted are left out there. Each part then joins that
// small set.
QString totalsStatement()
{
    return QStringLiteral(
               "INSERT INTO TempSyukei (SibuCode, SibuNamae, Kubun, KaiinSuu, NyukinSuu, TyutoSuu, EinenSuu, Kurikosi,"
               " GokeiKaihi, nyukin, Minyu)"
               " WITH kinds(k) AS (VALUES (1), (2)),"
               " rate(r) AS (SELECT COALESCE((SELECT %4 FROM Kaihi y WHERE y.Nendo = ?1), 0)),"
               " paidrows AS MATERIALIZED (SELECT d.*, CASE WHEN d.Nendo = ?1 THEN %7 ELSE 0 END AS HereBits, %8 AS PaidBits"
               " FROM NyukinData d NOT INDEXED WHERE d.Nendo BETWEEN ?1 - 5 AND ?1 AND %6),"
               " cal AS MATERIALIZED (SELECT d.KaiinNo AS KaiinNo, d.Nendo AS Nendo, COALESCE(d.SibuCode, 0) AS s,"
               " CASE WHEN d.Nendo = ?1 THEN %1 ELSE 0 END AS paid, %2 AS due FROM paidrows d),"
               " last AS MATERIALIZED (SELECT KaiinNo, MAX(HaigyouBi) AS lastBi FROM KaiinHaigyouData GROUP BY KaiinNo),"
               " parts(k, b, members, exempt, paid, due, arrears) AS ("
               // members and exempt members counted at the year's end
               " SELECT CASE WHEN Code > 2 THEN Code - 2 ELSE Code END, SibuCode,"
               " CASE WHEN Code <= 2 THEN 1 ELSE 0 END, CASE WHEN Code > 2 THEN 1 ELSE 0 END, 0, 0, 0"
               " FROM TempNyukin WHERE Code BETWEEN 1 AND 4"
               // their year cells: an individual's under the row's branch, a corporate member's under his own
               " UNION ALL SELECT t.Code, CASE WHEN t.Code = 1 THEN c.s ELSE t.SibuCode END, 0, 0, c.paid, c.due, 0"
               " FROM cal c JOIN TempNyukin t ON t.KaiinNo = c.KaiinNo WHERE c.Nendo = ?1 AND t.Code IN (1, 2)"
               // year cells of those whose latest closure falls within the year
               " UNION ALL SELECT kinds.k, c.s, 0, 0, c.paid, c.due, 0"
               " FROM last h JOIN cal c ON c.KaiinNo = h.KaiinNo AND c.Nendo = ?1"
               " JOIN Kaiin m ON m.KaiinNo = h.KaiinNo JOIN kinds ON %3"
               " WHERE h.lastBi >= ?2 AND h.lastBi < ?3"
               // unpaid cells of the five years before, each at its year's rate
               " UNION ALL SELECT kinds.k, g.s, 0, 0, 0, 0, g.a"
               " FROM (SELECT c.KaiinNo AS KaiinNo, c.s AS s, SUM(c.due * %5) AS a"
               " FROM cal c LEFT JOIN Kaihi x ON x.Nendo = c.Nendo WHERE c.Nendo < ?1 AND c.due > 0"
               " GROUP BY c.KaiinNo, c.s) g"
               " JOIN Kaiin m ON m.KaiinNo = g.KaiinNo JOIN kinds ON %3)"
               " SELECT p.b, CASE WHEN s.Code IS NULL THEN ' ' ELSE TRIM(COALESCE(s.Namae, ''), ' \u3000') END, p.k,"
               " SUM(p.members), NULLIF(SUM(p.paid), 0), NULLIF(SUM(p.due), 0), NULLIF(SUM(p.exempt), 0),"
               " NULLIF(SUM(p.arrears), 0),"
               " (SUM(p.paid) + SUM(p.due)) * (SELECT r FROM rate), SUM(p.paid) * (SELECT r FROM rate),"
               " SUM(p.due) * (SELECT r FROM rate)"
               " FROM parts p LEFT JOIN Sibu s ON s.Code = p.b"
               " GROUP BY p.k, p.b"
               " HAVING SUM(p.members) > 0 OR SUM(p.exempt) > 0 OR SUM(p.paid) + SUM(p.due) > 0 OR SUM(p.arrears) <> 0")
        .arg(monthCount(PaidMonthOfBitsSql, QStringLiteral("d.HereBits")),
             monthCount(DueMonthOfBitsSql, QStringLiteral("d.PaidBits")), kKindMatch,
             kRateOf.arg(QLatin1String("y")), kRateOf.arg(QLatin1String("x")), RowNotDeletedSql(QStringLiteral("d")),
             PaidBitsSql(Calendar::Association, QStringLiteral("d"), false, true),
             PaidBitsSql(Calendar::Association, QStringLiteral("d"), true));
}

int64_t whole(const Value &v)
{
    const Value z = NullToZero(v);
    if (z.type() == Value::Type::Currency)
        return z.toCurrency().toInt64Rounded();
    return z.toInt64();
}

} // namespace

std::vector<YearlyTotalsRow> ComputeYearlyTotals(Database &db, int nendo)
{
    db.exec(QStringLiteral("DELETE FROM TempSyukei"));
    db.exec(QStringLiteral("DELETE FROM TempNyukin"));
    const QString nextApril = isoDate(nendo + 1, 4, 1);
    db.exec(kSelectMembers.arg(kKindMatch), {Value(nextApril)});
    static const QString totals = totalsStatement();
    db.exec(totals, {Value(int32_t(nendo)), Value(isoDate(nendo, 4, 1)), Value(nextApril)});
    return ReadYearlyTotals(db);
}

std::vector<YearlyTotalsRow> ReadYearlyTotals(Database &db)
{
    std::vector<YearlyTotalsRow> rows;
    Statement st(db, QStringLiteral("SELECT SibuCode, SibuNamae, Kubun, KaiinSuu, EinenSuu, NyukinSuu, TyutoSuu,"
                                    " GokeiKaihi, nyukin, Minyu, Kurikosi FROM TempSyukei ORDER BY Kubun, SibuCode"));
    while (st.next()) {
        YearlyTotalsRow r;
        r.sibuCode = int(whole(st.value(0)));
        r.sibuNamae = NullToStr(st.value(1));
        r.kubun = int(whole(st.value(2)));
        r.kaiinSuu = whole(st.value(3));
        r.einenSuu = whole(st.value(4));
        r.nyukinSuu = whole(st.value(5));
        r.tyutoSuu = whole(st.value(6));
        r.gokeiKaihi = whole(st.value(7));
        r.nyukin = whole(st.value(8));
        r.minyu = whole(st.value(9));
        r.kurikosi = whole(st.value(10));
        rows.push_back(r);
    }
    return rows;
}

} // namespace kr::dues
