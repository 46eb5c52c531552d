#pragma once
// The stored values of one row as a screen showed them. A screen that lets
// the user edit a shown row and writes it back later keeps them, so that the
// save writes only what the user changed, and only while the stored value is
// still the one shown: a change another workstation made meanwhile to another
// column stays, and one made to the same column is not overwritten without a
// word. The screen's part (which boxes changed) is ShownRecord in
// shared/ui/fields.h; the queries that save a shown row take this one.

#include "shared/db/database.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace kr {

class ShownRow {
public:
    // Every field of the current row of rs (nothing when it has none).
    void take(const Recordset &rs);
    // One value, for rows a screen shows from a query of its own.
    void set(const QString &column, const Value &value);
    void clear() { values_.clear(); }
    bool empty() const { return values_.isEmpty(); }
    bool has(const QString &column) const { return values_.contains(column.toLower()); }
    Value value(const QString &column) const { return values_.value(column.toLower(), Value::null()); }

private:
    QHash<QString, Value> values_;   // by lower-case column
};

// The first of the columns whose stored value in the current row of rs is no
// longer the one shown (a column not shown counts as unchanged); nullopt when
// none. Made inside the save's transaction, so that nothing can change
// between the comparison and the write.
std::optional<QString> ColumnChangedElsewhere(const Recordset &rs, const ShownRow &shown, const QStringList &columns);

// A save's values (column, value) into the current row of rs reduced to the
// columns the user changed; the first of those changed elsewhere since the
// row was shown, when there is one (nothing may then be written).
std::optional<QString> KeepChangedColumns(const Recordset &rs, const ShownRow &shown, const QStringList &changed,
                                          QList<std::pair<QString, Value>> &values);

// "「caption」は他の端末で変更されています。表示し直してから入力してください。"
QString ChangedElsewhereNotice(const QString &caption);

} // namespace kr
