#include "budgets.h"

#include "minutes/budget/rules/budget_rules.h"
#include "shared/text/convert.h"
#include "shared/text/number_text.h"

namespace kr::budget {

namespace {
QList<BudgetLine> budgetLines(Database &db, const QString &sql, int16_t nendo)
{
    QList<BudgetLine> out;
    Statement st(db, sql, {Value::integer(nendo)});
    while (st.next())
        out.append({int16_t(NullToZero(st.value(0)).toInt64()), NullToStr(st.value(1)),
                    NullToZero(st.value(2)).toCurrency()});
    return out;
}

void replaceKind(Database &db, int16_t nendo, const char *codeField, const char *otherField,
                 const QList<BudgetAmount> &rows)
{
    if (rows.isEmpty())
        return;
    db.exec(QStringLiteral("DELETE FROM Yosan WHERE %1 <> 0 AND Nendo = ?").arg(QLatin1String(codeField)),
            {Value::integer(nendo)});
    const QString insert = QStringLiteral("INSERT INTO Yosan (Nendo, Eda, %1, %2, Yosan) VALUES (?, ?, ?, 0, ?)")
                               .arg(QLatin1String(codeField), QLatin1String(otherField));
    for (const BudgetAmount &r : rows)
        db.exec(insert, {Value::integer(nendo), Value::integer(NextYosanEda(db, nendo)), Value::integer(r.code),
                         Value::currency(r.amount)});
}
} // namespace

QList<BudgetLine> DepartmentBudgets(Database &db, int16_t nendo)
{
    return budgetLines(db, QStringLiteral("SELECT Bu.Code, Bu.Namae, (SELECT Yosan.Yosan FROM Yosan"
                                          " WHERE Yosan.BuCode = Bu.Code AND Yosan.Nendo = ?1 ORDER BY Yosan.Eda LIMIT 1)"
                                          " FROM Bu ORDER BY Bu.Code"),
                       nendo);
}

QList<BudgetLine> SectionBudgets(Database &db, int16_t nendo)
{
    return budgetLines(db, QStringLiteral("SELECT Bukai.Code, Bukai.Namae, (SELECT Yosan.Yosan FROM Yosan"
                                          " WHERE Yosan.BukaiCode = Bukai.Code AND Yosan.Nendo = ?1 ORDER BY Yosan.Eda LIMIT 1)"
                                          " FROM Bukai ORDER BY Bukai.Code"),
                       nendo);
}

int16_t NextYosanEda(Database &db, int16_t nendo)
{
    const Value top = db.scalar(QStringLiteral("SELECT MAX(Eda) FROM Yosan WHERE Nendo = ?"), {Value::integer(nendo)});
    const int64_t next = NullToZero(top).toInt64() + 1;
    if (next > 32767)
        RaiseConversionError(dberr::Overflow);
    return int16_t(next);
}

void SaveBudgets(Database &db, int16_t nendo, const QList<BudgetAmount> &departments,
                 const QList<BudgetAmount> &sections)
{
    InTransaction(db, [&] {
        replaceKind(db, nendo, "BukaiCode", "BuCode", sections);
        replaceKind(db, nendo, "BuCode", "BukaiCode", departments);
    });
}

Currency TotalBudget(Database &db, int16_t nendo)
{
    return NullToZero(db.scalar(QStringLiteral("SELECT SUM(Yosan) FROM Yosan WHERE Nendo = ?"), {Value::integer(nendo)}))
        .toCurrency();
}

QList<QStringList> YosanPickRows(Database &db, std::optional<int16_t> nendo)
{
    const QString select = QStringLiteral(
        "SELECT Nendo, BuCode, BukaiCode, Yosan,"
        " (SELECT Namae FROM Bu WHERE Bu.Code = Yosan.BuCode LIMIT 1) AS BuNamae,"
        " (SELECT Namae FROM Bukai WHERE Bukai.Code = Yosan.BukaiCode LIMIT 1) AS BukaiNamae"
        " FROM Yosan");
    Params p;
    QString sql;
    if (nendo) {
        sql = select + QStringLiteral(" WHERE Nendo = ? ORDER BY Nendo, COALESCE(BuCode, 0), COALESCE(BukaiCode, 0)");
        p << Value::integer(*nendo);
    } else {
        sql = select + QStringLiteral(" ORDER BY Nendo DESC, COALESCE(BuCode, 0), COALESCE(BukaiCode, 0)");
    }
    // A name of a code table that has no row for the code reads as one blank.
    auto name = [](const Value &v) { return v.isNull() ? QStringLiteral(" ") : NullToStr(v); };
    QList<QStringList> out;
    Statement st(db, sql, p);
    while (st.next())
        out.append({NullToStr(NullToZero(st.value(0))), name(st.value(4)), name(st.value(5)),
                    FormatYen(NullToZero(st.value(3)).toCurrency(), HalfYen::AwayFromZero), NullToStr(NullToZero(st.value(1))),
                    NullToStr(NullToZero(st.value(2)))});
    return out;
}

} // namespace kr::budget
