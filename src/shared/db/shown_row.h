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
#include <QSet>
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
    // What the screen showed in a column of a row that did not exist (0,
    // blank, 未入). A row stored there since is compared with it as shown:
    // one holding a value that shows the same (Null for 0, a blank text for
    // blank) is no change made elsewhere; one holding another value is.
    void setDefault(const QString &column, const Value &value);
    void clear()
    {
        values_.clear();
        defaults_.clear();
    }
    bool empty() const { return values_.isEmpty(); }
    // Whether a stored row was shown, not only the defaults of a missing one.
    bool stored() const { return values_.size() > defaults_.size(); }
    bool has(const QString &column) const { return values_.contains(column.toLower()); }
    bool isDefault(const QString &column) const { return defaults_.contains(column.toLower()); }
    Value value(const QString &column) const { return values_.value(column.toLower(), Value::null()); }
    // Whether the stored value of the column is still the one shown (a
    // column not shown counts as unchanged).
    bool stillShows(const QString &column, const Value &stored) const;

private:
    QHash<QString, Value> values_;   // by lower-case column
    QSet<QString> defaults_;         // the columns shown with a default for a missing row
};

// Whether a stored value shows as the default a screen showed for a missing
// row: any blank (Null, Empty, a text of blanks) for a blank, Null or the
// same number for a number, else the same value.
bool ShowsAsDefault(const Value &stored, const Value &shownDefault);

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
// "「caption」は他の端末で削除されています。表示し直してから入力してください。"
QString DeletedElsewhereNotice(const QString &caption);

} // namespace kr
