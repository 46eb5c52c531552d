/*
 * Shared table-name check and first-row readers for the lookups. Each reader runs one Statement on
 * db() and looks only at the first row. The wrappers turn no row or Null into their fixed zero or
 * empty answers.
 */
#include "shared/lookups/query.h"

#include "shared/settings.h"
#include "shared/text/convert.h"

namespace kr::lookup {

QString QuotedTableName(const QString &table)
{
    return QuotedTableName(db(), table);
}

QString QuotedTableName(Database &db, const QString &table)
{
    // A blank or unknown name throws before any SQL runs.
    if (table.trimmed().isEmpty() || !db.tableExists(table))
        throw DbError(dberr::TableNotFound,
                      QStringLiteral("入力テーブルまたはクエリ '%1' が見つかりません。").arg(table));
    QString quoted = table;
    // Doubling inner quotes keeps the name one identifier: a"b becomes "a""b".
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

std::optional<Value> FirstValue(const QString &sql, const Params &params)
{
    Statement st(db(), sql, params);
    if (!st.next())
        return std::nullopt;
    return st.value(0);
}

Value NumberOrZero(const QString &sql, const Params &params)
{
    const auto v = FirstValue(sql, params);
    return v ? NullToZero(*v) : Value::integer(0);
}

QString TextOrEmpty(const QString &sql, const Params &params)
{
    const auto v = FirstValue(sql, params);
    return v ? NullToStr(*v) : QString();
}

} // namespace kr::lookup
