#pragma once
// The member information workbook's data: the work table TempKaiin rebuilt
// from the members of the last search (TempJoken), and the two sheets' rows
// read from it.

#include "shared/db/value.h"

#include <QList>
#include <QStringList>

#include <cstdint>

namespace kr {
class Database;
}

namespace kr::output {

// The member numbers in TempJoken, ascending: what the search left there,
// compared later to tell whether another screen refilled it.
QList<int32_t> SelectedMemberNumbers(Database &db);

// Empties TempKaiin and fills one row per live member in TempJoken: register
// data, other-qualification flags, the latest change, cancellation,
// disposition and reissue records, the three latest officer terms and the
// first three specialist sections. The outside-network password is not
// copied. Returns the number of rows.
int FillTempKaiin(Database &db);

// A column of a sheet: its heading and what it shows.
enum class CellKind { Text, Number, Date };
struct SheetColumn {
    const char *heading;
    const char *column;   // TempKaiin column; null: always empty
    CellKind kind;
};
QList<SheetColumn> WorkbookColumns(int sheet);   // sheet 1 or 2

// Rows of a sheet in "ORDER BY 支部, 会員番号": per column the stored value;
// a date column holds a Date value or Empty when it is no valid date.
QList<QList<Value>> WorkbookRows(Database &db, int sheet);

} // namespace kr::output
