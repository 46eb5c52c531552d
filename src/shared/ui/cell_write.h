#pragma once
// What an editor laid over a grid's cell holds is written into the cell
// however the editor is left: by Enter as before, and also by a click on
// another cell, box or button, a wheel over the grid, a focus taken away by
// the screen, or a command (a save, a listing, a print, a step to another
// record) that reads the grid. Typing the office sees in the editor is never
// dropped: it is written as Enter writes it, or refused with Enter's notice
// naming the row and the column, and the editor stays with it to be mended.

#include <QList>
#include <QPoint>

#include <functional>
#include <optional>

class QObject;
class QString;
class QWidget;

namespace kr {

class FlexGrid;

// How the editor's text is written into the cell under it as Enter writes
// it, without the move Enter makes after: throws RefusedInput (naming the
// row and the column) where Enter refuses. Declared once per editor.
void DeclareCellWrite(QWidget *editor, std::function<void()> write);
// Whether the editor has a write declared.
bool WritesBack(const QWidget *editor);
// Whether the editor, shown over a cell, holds typing that its cell does not
// show yet (typed, pasted or committed since it was laid over the cell).
bool HoldsUnwrittenTyping(const QWidget *editor);
// Writes what every editor of the window holds and its cell does not show
// yet; throws the refusal of the first it cannot write.
void WriteOpenCellEditors(const QWidget *window);

// ---- rows stored whole
//
// A grid whose rows are stored whole (a history record, a year's month
// codes) rather than cell by cell: the row the office changed is stored when
// it leaves the row, by whatever means (another row, a press outside the
// row, a command, the focus leaving the grid and its editor), as the row's
// last cell stores it; refused, the office stays on the row with its typing
// and the notice names the row and the column. No such grid shows, once its
// row is left, a value it did not store. Esc and the commands that throw the
// typing away store nothing.
struct RowStore {
    // Whether the row shows anything its stored record does not hold.
    std::function<bool(int row)> changed;
    // Stores the row and shows it as stored; throws RefusedInput naming the
    // row and the column where it cannot.
    std::function<void(int row)> store;
    // What shows the grid's stored rows anew: the controls (表示, the button
    // of another kind, a box or button that brings another record) and the
    // keys of the commands that list them again. A row refused as changed or
    // deleted elsewhere (RefuseRowChangedElsewhere) is not stored again on the
    // way to them: they show what is stored and so throw its typing away, as
    // the refusal asked. Every other way out of the row, a save among them,
    // stores it again, and so refuses it again while it cannot be stored.
    QList<const QObject *> relistedBy{};
    QList<int> relistingKeys{};
};
// Declared once per grid.
void DeclareRowStore(FlexGrid *grid, RowStore store);
// What shows the grid's rows anew, where the screen around the grid knows it
// rather than the code that declared the store.
void DeclareRowsRelistedBy(FlexGrid *grid, QList<const QObject *> controls, QList<int> keys = {});
// The one place where a row is stored on leaving: the grid's current row,
// when it changed. Before the grid's current row moves; throws the refusal.
// `goingTo` (the control pressed or given the focus) and `key` name the
// command the row is left for, when it is one.
void StoreChangedRow(FlexGrid &grid, const QObject *goingTo = nullptr, int key = 0);
// The same for every row-stored grid of the window: at the start of a
// command (its key, its button), which leaves every row. After the editors
// are written.
void StoreChangedRows(const QWidget *window, int key = 0, const QObject *command = nullptr);
// For as long as it lives, a row refused elsewhere that the control or the
// key shows anew is not stored by the moves made on the way (emptying the
// grid, listing it again) either: the work of a command, or of a key in a
// box that brings another record.
class RelistingRows {
public:
    RelistingRows(const QWidget *window, int key, const QObject *control);
    ~RelistingRows();
    RelistingRows(const RelistingRows &) = delete;
    RelistingRows &operator=(const RelistingRows &) = delete;

private:
    QList<const FlexGrid *> letThrough_;
};
// The rows left as a command begins (StoreChangedRows), and let through for
// the time it runs where it shows them anew.
class RowsLeftForCommand {
public:
    RowsLeftForCommand(const QWidget *window, int key, const QObject *command);

private:
    std::optional<RelistingRows> relisting_;
};

// The refusals of a row's store that another workstation causes, worded one
// way wherever a row is stored, naming the grid's caption and the row.
// The record the row showed was changed, or deleted, elsewhere since it was
// listed: refused, and the row, as long as it shows what was refused, is no
// longer stored on the way to what shows the grid's rows anew.
[[noreturn]] void RefuseRowChangedElsewhere(FlexGrid &grid, const QString &caption, int row, bool deleted,
                                            QWidget *field);
// Runs a row's write: a lock another workstation held past the wait is
// refused naming the row, the typing kept.
void WriteRowRefusingLocks(const QString &caption, int row, QWidget *field, const std::function<void()> &write);

// What a command does with the typing the screen holds.
enum class Typing {
    Read,        // what the editors hold is written and a changed row stored before it runs
    Discarded,   // thrown away unread: Esc and the clearing and cancelling commands
};
// A control whose command throws the typing away (画面ｸﾘｱ): a press on it,
// or the focus going to it, writes no editor and stores no row.
void DeclareDiscardsTyping(QWidget *control);
bool DiscardsTyping(const QObject *control);
// While it lives, the typing of the screen is being thrown away: the
// window's editors are hidden unread (unless kept, for Esc, whose closing
// may yet be refused), and no editor is written nor row stored, whatever
// the command does with the focus.
class DiscardingTyping {
public:
    explicit DiscardingTyping(const QWidget *window, bool hideEditors = true);
    ~DiscardingTyping();
    DiscardingTyping(const DiscardingTyping &) = delete;
    DiscardingTyping &operator=(const DiscardingTyping &) = delete;
};
// Whether the typing is being thrown away now.
bool TypingDiscarded();

namespace ui {
// The focus went from a grid or its editor to `to` (in the same window):
// the grid's changed row is stored unless `to` stands in that grid or its
// editor, or the focus went because the program hid the one it left. False
// when it was refused (its notice shown).
bool StoreRowsLeftByFocus(QWidget *from, QWidget *to);
// A press at `global` on target is about to be delivered: the changed row
// of every row-stored grid of its window that the press lies outside of (in
// another row of the grid, or outside the grid and its editor) is stored
// first. False when one was refused (its notice shown): the press is not
// delivered. After the editors are written (WriteCellEditorsBeforePress).
bool StoreRowsBeforePress(QWidget *target, QPoint global);
} // namespace ui

namespace ui {
// The grid's current cell is about to move (by a key in an editor, a click,
// the program): the editors laid over it that hold unwritten typing are
// written first, as Enter writes them. Throws the refusal of the first it
// cannot write, so that the move does not happen. A write that itself moves
// the grid writes nothing again.
void WriteCellEditorsBeforeMove(const QWidget *grid);
// A press of the mouse (or a wheel) on target is about to be delivered: the
// editors of its window other than the one it lies in are written first.
// False when one was refused (its notice shown): the press is not delivered,
// so the click neither moves the focus nor starts anything.
bool WriteCellEditorsBeforePress(QWidget *target);
} // namespace ui

} // namespace kr
