#pragma once
// Expense vouchers (Keihi): a voucher code, one member and numbered lines of
// date, description and amount.

#include "shared/db/database.h"
#include "shared/db/kept_row.h"
#include "shared/db/shown_rows.h"
#include "shared/text/field_value.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace kr::budget {

// A stored voucher: the member of its first row and its lines as the grid
// shows them (date yyyy/mm/dd or "", description, amount as plain digits,
// Eda, 0 for a Null one); and each line's row as stored, every column but
// Code and Eda, by its Eda.
struct StoredVoucher {
    int32_t kaiinNo = 0;
    QList<QStringList> lines;
    QMultiHash<int, KeptRow> stored;
};
// Every row with the code, in Eda order; nothing when the code has no row.
std::optional<StoredVoucher> LoadVoucher(Database &db, int32_t code);

// One line to store: a date or nothing, the description as typed, the
// amount; the grid row it was read from (counted from the first row of
// data), which names it in a refusal: two lines are the same line whatever
// their rows; and the stored Eda the grid row shows (none for a line not
// yet stored), which tells the line shown from it.
struct VoucherLine {
    std::optional<QDate> date;
    QString tekiyo;
    Currency gaku;
    int row = 0;
    std::optional<int> eda;
    bool operator==(const VoucherLine &other) const
    {
        return date == other.date && tekiyo == other.tekiyo && gaku == other.gaku;
    }
};

// A stored voucher as the screen showed it: its rows (Eda first, then
// KaiinNo, Kubun, Hizuke, Tekiyo and Gaku of every row of the code, in Eda
// order), taken before the screen read them, the member and lines a save of
// what it showed would store, and the stored row of each line by its Eda
// (StoredVoucher::stored).
struct ShownVoucher {
    ShownRows rows;
    int32_t kaiinNo = 0;
    QList<VoucherLine> lines;
    QMultiHash<int, KeptRow> stored;
};
void TakeShownVoucherRows(ShownRows &rows, Database &db, int32_t code);

enum class VoucherSave {
    Saved,
    Unchanged,          // the member and lines are the ones shown: nothing written
    CodeTaken,          // a new voucher's code another workstation stored meanwhile
    ChangedElsewhere,   // the stored voucher is no longer the one shown
    TooLong,            // a changed line's description is longer than its column
};
struct VoucherSaveResult {
    VoucherSave outcome = VoucherSave::Unchanged;
    LongCellText cell{};   // TooLong: the row and the column's size (col 0)
};
// Replaces every row of the code, whatever member it carries, by the lines
// numbered 1, 2, ... under the member, Kubun 2, in one transaction. A new
// voucher (shown: none) whose code another workstation stored meanwhile is
// not written; a stored one only when the member or lines differ from the
// shown ones, and only while its rows are still the shown ones. A line
// left as shown (the shown line of its Eda, unchanged) is its stored row
// added back as it was read, blanks, empty text and Null kept, only Eda
// renumbered and, when the office changed the voucher's member, the member
// set; a line the office changed with a description longer than its
// column refuses the save, nothing written.
VoucherSaveResult SaveVoucher(Database &db, int32_t code, int32_t kaiinNo, const QList<VoucherLine> &lines,
                              const ShownVoucher *shown);

enum class LineDelete { Deleted, ChangedElsewhere, DeletedElsewhere };
// Deletes the stored line Eda of the voucher while it is the one shown
// (other lines changed meanwhile stay); the rows are then taken again as
// shown, the deletion being the screen's own.
LineDelete DeleteVoucherLine(Database &db, int32_t code, int16_t eda, ShownRows &shown);

} // namespace kr::budget
