/*
 * Computes what each department or section spent in a fiscal year and builds the consumption-rate
 * lists. The expense is the sum of two row sources for each live, settled record: attending
 * GKotuhi lines and GKeihi lines. The record-listing query uses the same live filter, kLive, and
 * the same half-open window from FiscalFirstDay to FiscalNextStart. consumption first rebuilds the
 * shared work table TempYosan from the year's budget rows, reads it back, and only then asks
 * GetBuExpense or GetBukaiExpense for each line.
 */
#include "expense_totals.h"

#include "minutes/budget/rules/budget_rules.h"
#include "shared/dates/dates.h"
#include "shared/text/convert.h"

namespace kr::budget {

namespace {

// A Null DelFlag counts as live, the same as 0.
const char *const kLive = "(g.DelFlag = 0 OR g.DelFlag IS NULL)";

// Sum of the year's expenses naming the code in field1 or field2, grouped by
// the number of distinct codes the record names (1 or 2).
YenSum expenseOf(Database &db, int16_t nendo, int16_t code, const QString &f1, const QString &f2)
{
    // Code 0 stands for no code, so it is charged nothing and no query runs.
    if (code == 0)
        return YenSum();
    // The share count is 2 only when both fields are nonzero and differ; Null counts as 0. For
    // example, 3 and 3 gives 1 (full charge), 3 and 0 gives 1, and 3 and 5 gives 2.
    const QString shares =
        QStringLiteral("CASE WHEN COALESCE(g.%1, 0) <> 0 AND COALESCE(g.%2, 0) <> 0 AND g.%1 <> g.%2 THEN 2 ELSE 1 END")
            .arg(f1, f2);
    // The window is [first day, next year's first day), so a Hizuke late on March 31 still falls
    // inside. ?3 matches the code in either field.
    const QString where = QStringLiteral(" WHERE %1 AND g.Hizuke >= ?1 AND g.Hizuke < ?2 AND (g.%2 = ?3 OR g.%3 = ?3)")
                              .arg(QLatin1String(kLive), f1, f2);
    // Every cost line is tagged with its record's share count and then summed per count, which
    // leaves at most two groups. UNION ALL keeps equal amounts from separate lines.
    const QString sql =
        QStringLiteral("SELECT k, SUM(amount) FROM ("
                       " SELECT %1 AS k, COALESCE(t.Kotuhi, 0) + COALESCE(t.Nitou, 0) + COALESCE(t.Koen, 0)"
                       " + COALESCE(t.Tomari, 0) + COALESCE(t.Rei, 0) + COALESCE(t.Kosi, 0) AS amount"
                       " FROM Gijiroku g INNER JOIN GKotuhi t ON t.Code = g.Code%2 AND t.Kubun = 1"
                       " UNION ALL"
                       " SELECT %1, COALESCE(e.Gaku, 0) FROM Gijiroku g INNER JOIN GKeihi e ON e.Code = g.Code%2"
                       ") GROUP BY k")
            .arg(shares, where);
    YenSum total;
    // The values bind to ?1, ?2 and ?3 in this order.
    Statement st(db, sql, {Value(FiscalFirstDay(nendo)), Value(FiscalNextStart(nendo)), Value::integer(code)});
    while (st.next()) {
        const YenSum sum = YenSum::ofValue(NullToZero(st.value(1)));
        // The half is taken of each group's sum, not of each line. For example, shared records
        // totalling 1001 yen add 500.5.
        total += st.value(0).toInt64() == 2 ? sum.halved() : sum;
    }
    return total;
}

QList<ConsumptionLine> consumption(Database &db, int16_t nendo, bool sections)
{
    // The table is emptied first so that rows from an earlier call or year do not mix in.
    db.exec(QStringLiteral("DELETE FROM TempYosan"));
    // The inner join drops budget rows whose code has no Bu or Bukai row. A code with several rows
    // in the year gives several lines.
    if (sections)
        db.exec(QStringLiteral("INSERT INTO TempYosan (Kubun, BukaiCode, BukaiNamae, Yosan)"
                               " SELECT 1, Bukai.Code, Bukai.Namae, Yosan.Yosan FROM Bukai"
                               " INNER JOIN Yosan ON Bukai.Code = Yosan.BukaiCode WHERE Yosan.Nendo = ?"),
                {Value::integer(nendo)});
    else
        db.exec(QStringLiteral("INSERT INTO TempYosan (Kubun, BuCode, BuNamae, Yosan)"
                               " SELECT 1, Bu.Code, Bu.Namae, Yosan.Yosan FROM Bu"
                               " INNER JOIN Yosan ON Bu.Code = Yosan.BuCode WHERE Yosan.Nendo = ?"),
                {Value::integer(nendo)});
    QList<ConsumptionLine> out;
    {
        // The block closes this statement before the per-line expense queries run on the same
        // connection.
        Statement st(db, sections ? QStringLiteral("SELECT BukaiCode, BukaiNamae, Yosan FROM TempYosan ORDER BY BukaiCode")
                                  : QStringLiteral("SELECT BuCode, BuNamae, Yosan FROM TempYosan ORDER BY BuCode"));
        while (st.next())
            out.append({int16_t(NullToZero(st.value(0)).toInt64()), NullToStr(st.value(1)),
                        NullToZero(st.value(2)).toCurrency(), YenSum()});
    }
    // Each line queries separately, so lines with a repeated code get the same expense.
    for (ConsumptionLine &l : out)
        l.expense = sections ? GetBukaiExpense(db, nendo, l.code) : GetBuExpense(db, nendo, l.code);
    return out;
}

// Lists the records rather than summing them. Unlike expenseOf, it has no early return for code 0.
QList<QStringList> minutesNaming(Database &db, int16_t nendo, int16_t code, const QString &f1, const QString &f2)
{
    const QString sql = QStringLiteral("SELECT g.Code, g.Gidai1, g.sHizuke FROM Gijiroku g"
                                       " WHERE (g.%1 = ?3 OR g.%2 = ?3) AND g.Hizuke >= ?1 AND g.Hizuke < ?2 AND %3"
                                       " ORDER BY g.Code")
                            .arg(f1, f2, QLatin1String(kLive));
    QList<QStringList> out;
    Statement st(db, sql, {Value(FiscalFirstDay(nendo)), Value(FiscalNextStart(nendo)), Value::integer(code)});
    while (st.next()) {
        const Value day = st.value(2);
        // A day that is not usable as a date is shown as its stored text.
        out.append({NullToStr(NullToZero(st.value(0))), NullToStr(st.value(1)),
                    IsUsableDate(day) ? day.toDate().toString(QStringLiteral("yyyy/MM/dd")) : NullToStr(day)});
    }
    return out;
}

} // namespace

YenSum GetBuExpense(Database &db, int16_t nendo, int16_t buCode)
{
    return expenseOf(db, nendo, buCode, QStringLiteral("BuCode1"), QStringLiteral("BuCode2"));
}

YenSum GetBukaiExpense(Database &db, int16_t nendo, int16_t bukaiCode)
{
    return expenseOf(db, nendo, bukaiCode, QStringLiteral("BukaiCode1"), QStringLiteral("BukaiCode2"));
}

QList<ConsumptionLine> DepartmentConsumption(Database &db, int16_t nendo)
{
    return consumption(db, nendo, false);
}

QList<ConsumptionLine> SectionConsumption(Database &db, int16_t nendo)
{
    return consumption(db, nendo, true);
}

QList<QStringList> MinutesOfDepartment(Database &db, int16_t nendo, int16_t buCode)
{
    return minutesNaming(db, nendo, buCode, QStringLiteral("BuCode1"), QStringLiteral("BuCode2"));
}

QList<QStringList> MinutesOfSection(Database &db, int16_t nendo, int16_t bukaiCode)
{
    return minutesNaming(db, nendo, bukaiCode, QStringLiteral("BukaiCode1"), QStringLiteral("BukaiCode2"));
}

} // namespace kr::budget
