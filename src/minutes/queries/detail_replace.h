#pragma once
// The detail lines of one minutes record (agenda, attendees, planned and
// settled costs) are stored by replacement: every stored line of the record
// goes, and each line the grid marks is added, numbered Eda 1, 2, 3 ... in
// grid order. Every grid save of the minutes screens goes through here, and
// only when the user changed the list and the stored list is still the one
// the screen showed: a list changed on another workstation meanwhile is
// neither put back nor overwritten.

#include "shared/db/database.h"
#include "shared/db/kept_row.h"
#include "shared/db/shown_rows.h"
#include "shared/text/field_value.h"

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

// A stored row of a list as it was read: the table it is in (an index into
// the list's tables) and its columns besides Code and Eda.
struct StoredLine {
    int table = 0;
    KeptRow row;
    int64_t eda = 0;   // its place when read: with the table, which stored line it is
};
// The current row of st, a SELECT * of one of the list's tables.
StoredLine ReadStoredLine(const Statement &st, int table);

// One line to add: the table it goes to (an index into the tables of the
// replace; attendees go to members or to others) and its fields besides Code
// and Eda. A Text value for a text column is stored trimmed, one blank when
// empty, never cut; other values take the column's type. The grid row it
// was read from (counted from the first row of data) names it in a refusal;
// two lines are the same line whatever their rows.
//
// A line the user left as it was shown is asShown; when it also carries the
// stored row it was shown from, in its own table, that row is added back as
// it was read (blanks, an empty text, Null and all), only Code and Eda set.
struct DetailLine {
    int table = 0;
    QList<QPair<QString, Value>> fields;
    int row = 0;
    bool asShown = false;
    std::optional<StoredLine> stored;
    bool operator==(const DetailLine &other) const { return table == other.table && fields == other.fields; }
};

// Deletes every row of the record from each table, then adds the lines in
// order with Eda counted over all tables together (so attendee members and
// others never share a number). One transaction (a savepoint inside the
// caller's). Returns the number of lines added.
int ReplaceDetailLines(Database &db, const QStringList &tables, int32_t code, const QList<DetailLine> &lines);

// The data rows of a grid (firstRow to the last) whose column 0, trimmed,
// holds a mark.
QList<int> MarkedRows(const GridLike &grid, int firstRow = 1);

// The lines of the marked rows (MarkedRows), made by lineOf.
QList<DetailLine> MarkedLines(const GridLike &grid, const std::function<DetailLine(int row)> &lineOf);

// One list of a record's detail lines: the tables it is stored in (replaced
// together, with one Eda counter), the lines a grid of it stores, and the
// grid column each text field is shown in (its heading names the cell).
struct DetailList {
    QStringList tables;
    std::function<QList<DetailLine>(const GridLike &grid)> lines;
    QList<QPair<QString, int>> textCells;
};

// A list of a record as a screen showed it: the stored rows of its tables
// (every column, in Eda order) and the lines a save of the grid as it was
// filled would store, each with the stored row it was filled from.
class ShownDetail {
public:
    // Reads the record's stored rows now, before the grid is filled from
    // them; the shown lines stay.
    void takeStored(Database &db, const DetailList &list, int32_t code);
    // The grid as filled from the stored rows: its lines are the shown ones.
    // stored holds the row each data row of the grid was filled from, the
    // first data row's first; a row past its end was filled from nothing.
    void takeLines(const DetailList &list, const GridLike &grid, const QList<StoredLine> &stored = {});
    // The grid just stored by ReplaceDetailLines, inside the save's
    // transaction: its lines are the shown ones, each filled from the row it
    // was stored as (the n-th marked line is Eda n).
    void takeWritten(Database &db, const DetailList &list, int32_t code, const GridLike &grid);
    // A record not stored: nothing shown to compare with, no lines.
    void clear();
    const QList<DetailLine> &lines() const { return lines_; }
    // Marks asShown each of the lines that is the shown line of its grid row,
    // unchanged, and gives it that line's stored row; true when every line
    // is, and every shown line is still there.
    bool markShown(QList<DetailLine> &lines) const;
    // Whether every table still holds the rows shown (always, when nothing
    // was taken).
    bool stillStored(Database &db) const;
    // Where another workstation changed stored lines since they were shown,
    // in place (every line still at its place, none added or taken away):
    // a line this screen left as shown takes the row as now stored, so that
    // the change made elsewhere stays; a line this screen changed or took
    // off the list that was also changed elsewhere is refused by its grid
    // row. The row refused, 0 where the lines cannot be told apart (lines
    // added or taken away elsewhere, a list shown from elsewhere), nothing
    // when the lines can be stored.
    std::optional<int> takeChangesElsewhere(Database &db, const DetailList &list, int32_t code,
                                            QList<DetailLine> &lines) const;

private:
    QList<ShownRows> stored_;
    QList<StoredLine> storedLines_;   // every stored line as shown, by table and place
    QList<DetailLine> lines_;
};

// The first cell of a line the office changed (one not asShown) whose text
// is longer than its column; nothing when there is none. A line left as
// shown is stored as it stands, however long its stored text.
std::optional<LongCellText> ChangedLineTooLong(Database &db, const DetailList &list, const QList<DetailLine> &lines);

enum class DetailSave { Unchanged, Written, ChangedElsewhere, TooLong };
struct DetailSaveResult {
    DetailSave outcome = DetailSave::Unchanged;
    LongCellText cell{};   // TooLong: which cell
    int row = 0;           // ChangedElsewhere: the grid row changed on both, 0 when it cannot be told
};
// The save of a list, inside the caller's transaction: nothing when the
// grid's lines are the ones shown, row for row (ShownDetail::markShown);
// nothing and TooLong when a changed line holds a text longer than its
// column (ChangedLineTooLong); nothing and ChangedElsewhere when the stored
// list is no longer the one shown and its lines cannot be stored beside
// the changes made elsewhere (ShownDetail::takeChangesElsewhere); otherwise
// ReplaceDetailLines, the lines left as shown added back as they are stored.
DetailSaveResult SaveDetailList(Database &db, const DetailList &list, int32_t code, const GridLike &grid,
                                const ShownDetail &shown);

} // namespace kr::minutes
