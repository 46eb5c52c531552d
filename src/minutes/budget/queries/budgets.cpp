#include "budgets.h"

#include "minutes/budget/rules/budget_rules.h"
#include "shared/text/convert.h"
#include "shared/text/number_text.h"

#include <memory>
#include <vector>

namespace kr::budget {

namespace {
// The code table's rows with the first budget row of each for the year:
// code, name, then the budget row's columns (Null without one).
QList<BudgetLine> budgetLines(Database &db, const char *table, const char *codeField, int16_t nendo)
{
    const QString sql =
        QStringLiteral("SELECT c.Code, c.Namae, y.* FROM %1 c LEFT JOIN Yosan y ON y.rowid ="
                       " (SELECT rowid FROM Yosan WHERE %2 = c.Code AND Nendo = ?1 ORDER BY Eda LIMIT 1)"
                       " ORDER BY c.Code")
            .arg(QLatin1String(table), QLatin1String(codeField));
    QList<BudgetLine> out;
    Statement st(db, sql, {Value::integer(nendo)});
    const int yosan = st.columnIndex(QStringLiteral("Yosan"));
    while (st.next()) {
        BudgetLine line{int16_t(NullToZero(st.value(0)).toInt64()), NullToStr(st.value(1)), Currency(), {}};
        if (!st.value(2).isNull()) {   // Nendo: the year has a row for the code
            for (int i = 2; i < st.columnCount(); ++i)
                line.row.set(st.columnName(i), st.value(i));
            line.amount = NullToZero(st.value(yosan)).toCurrency();
        } else {
            line.row.setDefault(QStringLiteral("Yosan"), Value::currency(Currency()));
        }
        out.append(line);
    }
    return out;
}

// One kind's changed amounts, read and compared first, written after; the
// refused one's index, or -1. An unchanged amount has no record set.
qsizetype checkBudgetKind(Database &db, int16_t nendo, const char *codeField, const QList<BudgetAmount> &rows,
                          std::vector<std::unique_ptr<Recordset>> &current, BudgetSaveStatus &status)
{
    const QString sql = QStringLiteral("SELECT * FROM Yosan WHERE %1 = ? AND Nendo = ? ORDER BY Eda LIMIT 1")
                            .arg(QLatin1String(codeField));
    const QString yosan = QStringLiteral("Yosan");
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const BudgetAmount &r = rows[i];
        if (!r.changed) {
            current.push_back(nullptr);
            continue;
        }
        auto rs = std::make_unique<Recordset>(db, sql, Params{Value::integer(r.code), Value::integer(nendo)});
        if (r.shown.stored() && rs->eof()) {
            status = BudgetSaveStatus::RowGone;
            return i;
        }
        // Shown without a row, the amount was 0: a row stored since with 0
        // (or none) holds what was shown, one with another amount does not.
        ShownRow shown = r.shown;
        if (!shown.stored())
            shown.setDefault(yosan, Value::currency(Currency()));
        if (!rs->eof() && ColumnChangedElsewhere(*rs, shown, {yosan})) {
            status = BudgetSaveStatus::ChangedElsewhere;
            return i;
        }
        current.push_back(std::move(rs));
    }
    return -1;
}

void writeBudgetKind(Database &db, int16_t nendo, const char *codeField, const char *otherField,
                     const QList<BudgetAmount> &rows, std::vector<std::unique_ptr<Recordset>> &current)
{
    auto insert = [&](const BudgetAmount &r) {
        db.exec(QStringLiteral("INSERT INTO Yosan (Nendo, Eda, %1, %2, Yosan) VALUES (?, ?, ?, 0, ?)")
                    .arg(QLatin1String(codeField), QLatin1String(otherField)),
                {Value::integer(nendo), Value::integer(NextYosanEda(db, nendo)), Value::integer(r.code),
                 Value::currency(r.amount)});
    };
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const BudgetAmount &r = rows[i];
        if (!r.changed) {
            // Not typed here: only a code the year has no row for gets one.
            if (db.scalar(QStringLiteral("SELECT 1 FROM Yosan WHERE %1 = ? AND Nendo = ? LIMIT 1").arg(QLatin1String(codeField)),
                          {Value::integer(r.code), Value::integer(nendo)})
                    .isNull())
                insert(r);
            continue;
        }
        Recordset &rs = *current[size_t(i)];
        if (rs.eof()) {
            insert(r);
            continue;
        }
        rs.edit();
        rs.setField(QStringLiteral("Yosan"), Value::currency(r.amount));
        rs.update();
        // The code's budget of the year is one row from now on.
        db.exec(QStringLiteral("DELETE FROM Yosan WHERE %1 = ? AND Nendo = ? AND Eda <> ?").arg(QLatin1String(codeField)),
                {Value::integer(r.code), Value::integer(nendo), rs[QStringLiteral("Eda")]});
    }
}
} // namespace

QList<BudgetLine> DepartmentBudgets(Database &db, int16_t nendo)
{
    return budgetLines(db, "Bu", "BuCode", nendo);
}

QList<BudgetLine> SectionBudgets(Database &db, int16_t nendo)
{
    return budgetLines(db, "Bukai", "BukaiCode", nendo);
}

int16_t NextYosanEda(Database &db, int16_t nendo)
{
    const Value top = db.scalar(QStringLiteral("SELECT MAX(Eda) FROM Yosan WHERE Nendo = ?"), {Value::integer(nendo)});
    const int64_t next = NullToZero(top).toInt64() + 1;
    if (next > 32767)
        RaiseConversionError(dberr::Overflow);
    return int16_t(next);
}

BudgetSaveResult SaveBudgets(Database &db, int16_t nendo, const QList<BudgetAmount> &departments,
                             const QList<BudgetAmount> &sections)
{
    return InTransaction(db, [&] {
        // Every amount is compared under the write lock before any is written.
        BudgetSaveResult result;
        std::vector<std::unique_ptr<Recordset>> sectionRows, departmentRows;
        result.index = checkBudgetKind(db, nendo, "BukaiCode", sections, sectionRows, result.status);
        result.section = result.index >= 0;
        if (result.index < 0)
            result.index = checkBudgetKind(db, nendo, "BuCode", departments, departmentRows, result.status);
        if (result.index >= 0)
            return result;
        writeBudgetKind(db, nendo, "BukaiCode", "BuCode", sections, sectionRows);
        writeBudgetKind(db, nendo, "BuCode", "BukaiCode", departments, departmentRows);
        return result;
    });
}

YenSum TotalBudget(Database &db, int16_t nendo)
{
    return YenSum::ofValue(
        NullToZero(db.scalar(QStringLiteral("SELECT SUM(Yosan) FROM Yosan WHERE Nendo = ?"), {Value::integer(nendo)})));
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
