/*
 * Keeps one row's values as a screen showed them, keyed by lower-case column name, and checks
 * stored values against them before a save. take and set record the shown values, while setDefault
 * records a value shown for a missing row and marks its column in defaults_. stillShows compares
 * exactly, or through ShowsAsDefault for a marked column. ColumnChangedElsewhere and
 * KeepChangedColumns run that check over a save's columns and stop at the first one that differs.
 */
#include "shared/db/shown_row.h"

namespace kr {

void ShownRow::take(const Recordset &rs)
{
    // Clearing first means a record set at its end leaves the row empty.
    clear();
    if (rs.eof())
        return;
    for (int i = 0; i < rs.fieldCount(); ++i)
        values_.insert(rs.fieldName(i).toLower(), rs.field(i));
}

void ShownRow::set(const QString &column, const Value &value)
{
    values_.insert(column.toLower(), value);
    // A plain value replaces a default, so the column is then compared exactly.
    defaults_.remove(column.toLower());
}

void ShownRow::setDefault(const QString &column, const Value &value)
{
    values_.insert(column.toLower(), value);
    defaults_.insert(column.toLower());
}

bool ShownRow::stillShows(const QString &column, const Value &stored) const
{
    const QString key = column.toLower();
    const auto it = values_.constFind(key);
    if (it == values_.constEnd())
        return true;
    return defaults_.contains(key) ? ShowsAsDefault(stored, *it) : stored == *it;
}

bool ShowsAsDefault(const Value &stored, const Value &shownDefault)
{
    const auto blank = [](const Value &v) { return v.isNull() || v.isEmpty() || (v.isText() && v.toString().trimmed().isEmpty()); };
    if (blank(shownDefault))
        return blank(stored);
    if (shownDefault.isNumeric())
        return stored.isNull() || (stored.isNumeric() && stored.toCurrency() == shownDefault.toCurrency());
    return stored == shownDefault;
}

std::optional<QString> ColumnChangedElsewhere(const Recordset &rs, const ShownRow &shown, const QStringList &columns)
{
    for (const QString &column : columns)
        if (!shown.stillShows(column, rs.field(column)))
            return column;
    return std::nullopt;
}

std::optional<QString> KeepChangedColumns(const Recordset &rs, const ShownRow &shown, const QStringList &changed,
                                          QList<std::pair<QString, Value>> &values)
{
    // Values whose columns are not in changed are removed from the caller's list, so only those
    // get written.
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

QString DeletedElsewhereNotice(const QString &caption)
{
    return QStringLiteral("「%1」は他の端末で削除されています。表示し直してから入力してください。").arg(caption);
}

} // namespace kr
