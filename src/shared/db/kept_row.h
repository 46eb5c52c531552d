#pragma once
// A stored row put back as it was. Lists stored by replacement (every row of
// a record deleted, then the lines added anew) add a line the user left alone
// from the row it was read from, not from the text its screen showed: a grid
// shows a text trimmed, Null and an empty text alike, and a save that went
// through the screen's text would rewrite a line nobody touched.

#include "shared/db/database.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace kr {

struct KeptRow {
    // Column name and value, in the order of the query that read them.
    QList<QPair<QString, Value>> columns;
    bool operator==(const KeptRow &other) const { return columns == other.columns; }
};

// The current row of st without the columns named in except (the ones the
// save sets itself, such as the record's number and the line's place). Each
// value keeps the storage class the engine holds it in, whatever the column
// declares: a whole number stays a whole number, a real a real, a text the
// same text with its blanks, Null Null.
KeptRow ReadKeptRow(const Statement &st, const QStringList &except = {});

// Adds one row to table: the columns of set with their values, then every
// column of row that set does not name, bound exactly as it was read.
void InsertKeptRow(Database &db, const QString &table, const QList<QPair<QString, Value>> &set, const KeptRow &row);

} // namespace kr
