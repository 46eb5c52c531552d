#pragma once
// The detail lines of one minutes record (agenda, attendees, planned and
// settled costs) are stored by replacement: every stored line of the record
// goes, and each line the grid marks is added, numbered Eda 1, 2, 3 ... in
// grid order. Every grid save of the minutes screens goes through here.

#include "shared/db/database.h"

#include <QList>
#include <QPair>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>

namespace kr {
struct GridLike;
}

namespace kr::minutes {

// One line to add: the table it goes to (an index into the tables of the
// replace; attendees go to members or to others) and its fields besides Code
// and Eda. A Text value for a text column is stored trimmed, one blank when
// empty, cut to the column's size; other values take the column's type.
struct DetailLine {
    int table = 0;
    QList<QPair<QString, Value>> fields;
};

// Deletes every row of the record from each table, then adds the lines in
// order with Eda counted over all tables together (so attendee members and
// others never share a number). One transaction (a savepoint inside the
// caller's). Returns the number of lines added.
int ReplaceDetailLines(Database &db, const QStringList &tables, int32_t code, const QList<DetailLine> &lines);

// The data rows of a grid (firstRow to the last) whose column 0, trimmed,
// holds a mark.
QList<int> MarkedRows(const GridLike &grid, int firstRow = 1);

// The save of one grid: nothing at all (nullopt, nothing deleted) when the
// grid has no data rows; otherwise ReplaceDetailLines with one line per
// marked row, made by lineOf. All rows unmarked deletes every stored line.
std::optional<int> SaveMarkedGridLines(Database &db, const QStringList &tables, int32_t code, const GridLike &grid,
                                       const std::function<DetailLine(int row)> &lineOf, int firstRow = 1);

} // namespace kr::minutes
