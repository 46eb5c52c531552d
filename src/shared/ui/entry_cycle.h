#pragma once
// The Enter cycle of a screen's entry boxes as data.
//
// A screen whose boxes do more on Enter than move on (a year box that reads
// a Heisei year, a day box that checks its date, a member number that is
// looked up before the focus goes to the branch, a combo that moves on with
// any key) declares them once as a table of EntryStep and hands it to
// Form::setEntryCycle. Form's default fieldKeyDown, fieldGotFocus and
// fieldLostFocus read it, so no screen writes those branches again:
//
//   setEntryCycle({
//       .steps = {{.box = ebox(0), .kind = EntryKind::Year},
//                 {.box = ebox(3), .kind = EntryKind::Member, .next = cbox(0)},
//                 {.box = cbox(0), .kind = EntryKind::Combo, .next = ebox(4)}},
//       .searchBox = ebox(3), .searchButton = F6(0),
//       .search = [] { return HelpKanji_frm::PickMemberNo(); },
//       .lookUp = [this] { return memberLookup(); },
//   });
//
// A box without a step, and a step's box once its work is done, moves by
// the form's tab indexes as everywhere else.
//
// CellEditor is the one entry box laid over a grid's current cell; its
// CellSteps say what Enter and Left do in each column.

#include "form.h"
#include "number_box.h"

#include <QLineEdit>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QAbstractButton;

namespace kr {

class FlexGrid;
class CellEditor;

// What Enter does in a box before the focus moves on.
enum class EntryKind {
    Plain,     // nothing of its own
    Year,      // a year in any form the cycle reads (readYear) is written as the western year
    DateEnd,   // the day of a date: a date that does not exist (isDate) empties the three boxes
               // and goes back to the year
    Member,    // the member number: looked up (lookUp); found goes on to next, not found stays
    Combo,     // a combo box: goes on to next
};

struct EntryStep {
    QWidget *box = nullptr;
    EntryKind kind = EntryKind::Plain;
    // Member and Combo: the box the focus goes to; null: the next tab index.
    QWidget *next = nullptr;
    // DateEnd: the other two boxes of its date.
    QLineEdit *year = nullptr;
    QLineEdit *month = nullptr;
    bool anyKeyMoves = false;       // Combo: every key goes on, not Enter alone
    bool emptyYearIsZero = false;   // Year: an empty box becomes "0" (as "no year")
    // After the box's own work on Enter, before the focus moves on.
    std::function<void()> entered = {};
    std::function<void()> gotFocus = {};
    std::function<void()> lostFocus = {};
};

// What the cycle made of a key; Form carries it out.
struct EntryMove {
    enum class Kind {
        Form,      // the form's own handling follows (its movement by tab index)
        Control,   // the key goes to the control itself, nothing moves
        Done,      // the key is used up
        Focus,     // the key is used up and the focus goes to `to`
        After,     // the key is used up and the focus goes to the box after `to` by tab index
    };
    Kind kind = Kind::Form;
    QWidget *to = nullptr;
};

struct EntryCycle {
    QList<EntryStep> steps;
    // Full-width letters, digits and signs typed in a text box are narrowed
    // on Enter and when the box is left.
    bool narrow = false;
    // F6 in this box opens the member search; F6 in the cycle's other text
    // boxes does nothing.
    QWidget *searchBox = nullptr;
    QAbstractButton *searchButton = nullptr;   // the same search by a click
    // The member number picked in the search; nothing when left without one.
    std::function<std::optional<QString>()> search = {};
    // The Member step's lookup of the number in its box: true when found.
    std::function<bool()> lookUp = {};
    // Year: the year a text stands for; nothing leaves the text as typed.
    std::function<std::optional<int>(const QString &)> readYear = {};
    // DateEnd: whether year, month and day make a date.
    std::function<bool(const QString &, const QString &, const QString &)> isDate = {};
    // The editor laid over the screen's grid (owned by the screen).
    CellEditor *cells = nullptr;

    const EntryStep *step(const QWidget *box) const;
    const EntryStep *memberStep() const;

    // A key in a registered control of the form (Tab already Enter).
    EntryMove key(QWidget *field, int key) const;
    // The member search: the number picked goes into the member box and is
    // looked up as by Enter.
    EntryMove searchMember() const;
    void gotFocus(QWidget *field) const;
    // True when the box's leaving is all done here (the grid editor hides).
    bool lostFocus(QWidget *field) const;
};

// ---------------------------------------------------------------- the grid editor

// What Enter and Left do in one column of the grid under the editor.
struct CellStep {
    int col = 0;
    int enterCol = -1;     // Enter writes the cell and goes to this column of the row
    int nextRowCol = -1;   // Enter writes the cell and goes to this column of the next row;
                           // on the last row the editor stays
    int leftCol = -1;      // Left goes to this column
    // Whether Enter takes the typed text; refused, the editor shows the cell again.
    std::function<bool(const QString &)> accept = {};
    bool refusalEmpties = false;     // a refused text empties the cell first
    // The text the cell takes for a typed text it takes (a month code in
    // its one form: "01" as "1"); none: as typed.
    std::function<QString(const QString &)> written = {};
    // A column of numbers: a text that is no number of the spec is refused
    // with a notice naming the row and the column, before accept, and the
    // editor stays with the typing.
    std::optional<NumberCellSpec> number = {};
    // A column of dates (or of years and months) with what they record: typed
    // full-width, the editor keeps it narrowed; a date out of the bounds of
    // its kind is refused naming the row and the column, before accept.
    std::optional<DateKind> date = {};
    // How the save reads a date column's text: what it reads as no date is
    // refused naming the row and the column, with the save's notice.
    DateCellReading dateReading = {};
    // A column of text: its stored size in CP932 bytes, where the editor
    // stops taking characters (DeclareTextCells); 0: none.
    int textBytes = 0;
    // After the cell is written: false keeps the editor where it is (a store that failed).
    std::function<bool()> commit = {};
    std::function<void()> after = {};   // after the cell is written (totals)
};

struct CellEditorDesign {
    // No steps: the box only shows the cell; its keys move as in any box of the form.
    QList<CellStep> steps;
    double points = 0;             // each opening takes the grid's font at this size; 0: the box's own
    bool leftStaysInBox = false;   // Left never moves the caret (a column without leftCol ignores it)
    bool upGoesToRowAbove = false;
    // Whether the editor opens over a cell. When not, opening leaves it as it
    // is; a move of the editor's own onto such a cell closes it and gives the
    // grid the focus, and a key in a box left over such a cell writes nothing.
    std::function<bool(int row, int col)> opensOver = {};
};

// The box of a CellEditor: registered without a tab index, out of the tab
// order, hidden until opened.
QLineEdit *AddCellBox(Form &form, BoxOpts opts = {});

// The entry box laid over the current cell of a grid: it opens showing the
// cell's text, all selected; while the grid scrolls it follows its cell, and
// it hides when its cell leaves the view or the box is left. A column's
// Enter writes the typed text back and opens the editor over the next cell.
class CellEditor {
public:
    CellEditor() = default;
    CellEditor(FlexGrid *grid, QLineEdit *box, CellEditorDesign design);

    QLineEdit *box() const { return box_; }
    bool takesKeys() const { return !design_.steps.isEmpty(); }
    void setSteps(QList<CellStep> steps)
    {
        design_.steps = std::move(steps);
        declareColumns();
    }

    // Over the grid's current cell.
    void open();
    void hide();
    // A key in the box: true when used up, false when it goes to the box.
    bool key(int key);

private:
    const CellStep *stepAt(int col) const;
    void declareColumns();
    // After a move: over the new cell, or, where it may not open, the box
    // goes and the grid takes the focus (the box never stays over another cell).
    void openOrLeave();
    void leaveToGrid();
    void enter(const CellStep &step, int row, int col);
    // Enter's notice for the text in the column, or nothing when it may be written.
    QString refusalOf(const CellStep &step, int row, int col, const QString &text) const;
    // Enter's writing of the text into the cell, without the move after:
    // false when it was not taken or its store failed.
    bool store(const CellStep &step, int row, int col, const QString &text);
    // What the box holds, written as Enter writes it: when it is left by
    // any means other than Enter or a command reads the grid.
    void writeOpen();
    // The box writes back through this editor (once it is the screen's own, not a temporary).
    void declareWrite();

    QPointer<FlexGrid> grid_;
    QPointer<QLineEdit> box_;
    CellEditorDesign design_;
};

} // namespace kr
