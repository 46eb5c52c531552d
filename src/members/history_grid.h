#pragma once
// The two history grids of the member card (the member's histories on the
// tab 変更･取消･廃業, the assistant's on the tab 補助者): one kind of history
// at a time, oldest first, edited in a box laid over the current cell. The
// grid writes nothing itself: Enter in the last column hands the row to the
// card's saver, Delete in the date column to its deleter after the card's
// 削除 question. A row changed and left by any other means is handed over
// as Enter in its last column hands it. What differs between the two grids is the design below.

#include "members/queries/histories.h"

#include "shared/db/shown_rows.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;

namespace kr {

class Database;
class FlexGrid;
class Form;

namespace members {

struct HistoryGridKind {
    QString arg;                  // the kind as the lookup buttons name it ("Henkou")
    QString title;                // caption of the title label ("変更履歴")
    std::optional<HistoryKind> kind;   // nothing: the emptied grid
    QList<const char *> headings; // the columns after "No"
    bool editable = true;         // rows are saved and deleted
};

struct HistoryGridDesign {
    QList<HistoryGridKind> kinds;
    QString emptyArg;             // the kind shown by an emptied grid
    bool loadNeedsOwner = false;  // the member grid loads nothing without a member
    bool imeByColumnOnly = false; // assistant: column 1 direct input, others hiragana
    bool deleteNeedsDate = false; // assistant: a row without a date deletes nothing
};

// The cells after "No" as the grid shows a record of the kind: its dates
// (yyyy/MM/dd, none empty), then its reason where the kind has one.
QStringList HistoryGridCells(HistoryKind kind, const HistoryEntry &e);

// One row handed to the card's saver: its Eda (0 for the new-record row),
// its dates and its reason, and where it stands in the grid.
struct HistoryGridRow {
    int16_t eda = 0;
    DateList dates;
    QList<bool> emptied;   // a date cell emptied where the row showed a stored date
    QString reason;
    int row = 0;
};

class HistoryGrid {
public:
    HistoryGrid(Form &form, FlexGrid *grid, QLineEdit *box, QLabel *title, HistoryGridDesign design,
                int &nextRowFlag);

    // The owner (member number or assistant code) the grid shows.
    std::function<int32_t()> owner;
    // Stores a row; the Eda written, or nothing when nothing was stored.
    std::function<std::optional<int16_t>(const HistoryGridKind &, const HistoryGridRow &)> save;
    // Deletes the record of a row (its Eda, where it stands in the grid); the
    // card reloads what shows it. False where nothing was deleted (said why).
    std::function<bool(const HistoryGridKind &, int16_t eda, int row)> remove;

    // The tab's entry beside the grid shows the record of a row too: the
    // two are views of one record with one pending edit. A cell written
    // (the editor left) goes there at once (the record's Eda, the column
    // after "No" from 0, the cell's text); after the rows are listed the
    // entry shows its own in the row of its record. The records refused as
    // changed or deleted elsewhere since the grid last listed (its rows, or
    // the entry beside it) come with the listing: listed again as the
    // refusal asked, their pending edits are thrown away.
    struct Refused {
        HistoryKind kind;
        int32_t owner;
        int16_t eda;
    };
    std::function<void(int16_t eda, int field, const QString &text)> cellWritten;
    std::function<void(const QList<Refused> &refused)> listed;

    void head(const QString &arg);
    void empty();                     // heading of the emptied grid, no rows, box hidden
    void load(const QString &arg);
    void top();                       // the box on row 1, column 1
    void setBox();
    void click();
    void scrolled();
    void hideBox();
    // A key in the edit box; true when consumed.
    bool boxKey(int key);
    const HistoryGridKind *current() const { return current_; }
    FlexGrid *grid() const { return grid_; }
    // Where a refusal of the grid's row puts the office: the open editor,
    // else the grid.
    QWidget *refusalField() const;

    // The box's text into its cell as Enter writes it, without Enter's move
    // (in the last column the row goes to the card's saver).
    void writeBox();
    // Stores the row as Enter in its last column does (the card's saver),
    // then shows it as stored; a row that cannot be stored is refused
    // (RefusedInput naming the row and the column). Also whenever a changed
    // row is left (DeclareRowStore).
    void saveRow(int row);
    // Whether the row shows anything its stored record (none for a new row)
    // does not hold.
    bool rowChanged(int row) const;
    void deleteRow(int row);

    // Whether the grid lists the records of that kind and owner, and
    // whether it also takes typing into them.
    bool lists(HistoryKind kind, int32_t owner) const;
    bool shows(HistoryKind kind, int32_t owner) const;
    // The row of the record shows the cells of another view of it (its
    // pending edit), or the record as the grid took it stored (none given).
    // Nothing where no row shows the record.
    void showRecord(int16_t eda, const std::optional<QStringList> &cells);
    // The cells after "No" of the row of the record as it shows now; none
    // where no row shows it.
    std::optional<QStringList> recordCells(int16_t eda) const;
    // Inside the transaction of a write of the record made by the card
    // outside the grid (the tab's save): taken as stored, and its row, if
    // any, shows it so.
    void recordWritten(Database &db, int16_t eda);
    // What the grid took as stored, given back where the card's transaction
    // that wrote its records is rolled back.
    const ShownRows &shownRows() const { return shown_; }
    void restoreShownRows(const ShownRows &rows) { shown_ = rows; }
    // Refuses the row of the record as changed (or deleted) elsewhere,
    // naming the row, the office kept on it with its typing.
    [[noreturn]] void refuseRecordChangedElsewhere(int16_t eda, bool deleted) const;
    // A record of the owner refused as changed or deleted elsewhere by the
    // tab's entry beside the grid: its next listing lets it through.
    void noteRefused(HistoryKind kind, int32_t owner, int16_t eda) const;

    // Inside the transaction of a row's save or deletion, before it is
    // written: refused (RefusedInput naming the row) when the stored record
    // the row showed was changed or removed elsewhere since the grid was
    // loaded. A row the grid did not show (a new one) is the card's own.
    void refuseChangedElsewhere(Database &db, int16_t eda, int row) const;
    // The record of a row just written by the card, as now stored, is the
    // one the row shows.
    void rowWritten(Database &db, int16_t eda);

private:
    Form &form_;
    FlexGrid *grid_;
    QLineEdit *box_;
    QLabel *title_;
    HistoryGridDesign design_;
    int &nextRowFlag_;
    const HistoryGridKind *current_ = nullptr;
    // The records the grid showed, as stored then: owner and Eda name a row.
    ShownRows shown_;
    int32_t shownOwner_ = 0;
    // The records refused as changed or deleted elsewhere since the grid
    // last listed or was emptied.
    mutable QList<Refused> refused_;
    std::optional<ShownRows::Row> shownKey(int16_t eda) const;
    // The cells after "No" as the grid shows the row's stored record; empty
    // for a row of no record shown.
    QStringList storedCells(int row) const;

    const HistoryGridKind *find(const QString &arg) const;
    int rowOf(int16_t eda) const;
    int lastCol() const;
};

} // namespace members
} // namespace kr
