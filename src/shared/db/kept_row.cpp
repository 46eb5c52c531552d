#include "kept_row.h"

#include "database_internal.h"

namespace kr {

namespace {

bool named(const QStringList &names, const QString &name)
{
    return names.contains(name, Qt::CaseInsensitive);
}

// The value in its storage class, not converted to the declared type: a
// SHORT holding more than 16 bits or a date column holding a text that is
// no date comes back as it was stored.
Value storedValue(const Statement &st, int i)
{
    const detail::RawValue r = detail::rawFromColumn(st.handle(), i);
    switch (r.st) {
    case SQLITE_NULL:
        return Value::null();
    case SQLITE_INTEGER:
        return Value(int64_t(r.i));
    case SQLITE_FLOAT:
        return Value::dbl(r.d);
    default:
        return Value::text(QString::fromUtf8(r.text, r.bytes));
    }
}

} // namespace

KeptRow ReadKeptRow(const Statement &st, const QStringList &except)
{
    KeptRow row;
    for (int i = 0; i < st.columnCount(); ++i) {
        const QString name = st.columnName(i);
        if (!named(except, name))
            row.columns.append({name, storedValue(st, i)});
    }
    return row;
}

void InsertKeptRow(Database &db, const QString &table, const QList<QPair<QString, Value>> &set, const KeptRow &row)
{
    QStringList names, marks;
    Params params;
    for (const auto &[name, value] : set) {
        names.append(QuoteIdentifier(name));
        params.append(value);
    }
    QStringList setNames;
    for (const auto &c : set)
        setNames.append(c.first);
    for (const auto &[name, value] : row.columns) {
        if (named(setNames, name))
            continue;
        names.append(QuoteIdentifier(name));
        params.append(value);
    }
    for (qsizetype i = 0; i < names.size(); ++i)
        marks.append(QStringLiteral("?"));
    db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(QuoteIdentifier(table), names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
            params);
}

} // namespace kr
