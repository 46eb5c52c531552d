#include "shared/db/shown_row.h"

namespace kr {

void ShownRow::take(const Recordset &rs)
{
    values_.clear();
    if (rs.eof())
        return;
    for (int i = 0; i < rs.fieldCount(); ++i)
        values_.insert(rs.fieldName(i).toLower(), rs.field(i));
}

void ShownRow::set(const QString &column, const Value &value)
{
    values_.insert(column.toLower(), value);
}

std::optional<QString> ColumnChangedElsewhere(const Recordset &rs, const ShownRow &shown, const QStringList &columns)
{
    for (const QString &column : columns)
        if (shown.has(column) && rs.field(column) != shown.value(column))
            return column;
    return std::nullopt;
}

std::optional<QString> KeepChangedColumns(const Recordset &rs, const ShownRow &shown, const QStringList &changed,
                                          QList<std::pair<QString, Value>> &values)
{
    values.removeIf([&](const auto &v) { return !changed.contains(v.first); });
    QStringList columns;
    for (const auto &v : values)
        columns.append(v.first);
    return ColumnChangedElsewhere(rs, shown, columns);
}

QString ChangedElsewhereNotice(const QString &caption)
{
    return QStringLiteral("「%1」は他の端末で変更されています。表示し直してから入力してください。").arg(caption);
}

} // namespace kr
