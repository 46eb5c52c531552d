/*
 * Turns a key, a focus gain or a focus loss in a form's entry box into an EntryMove, by finding
 * the box in the EntryCycle's table of steps. It also runs the CellEditor, which writes typed text
 * back into a FlexGrid's current cell. Form calls key, gotFocus and lostFocus. The cycle does each
 * step's own work (reading a year, checking a date, looking up a member) and leaves the focus move
 * to Form. CellEditor checks a column's text and stores it through that column's CellStep
 * callbacks. It then reopens over the next cell, or gives the focus back to the grid where
 * opensOver refuses the cell.
 */
#include "entry_cycle.h"

#include "flexgrid.h"
#include "dialogs.h"
#include "form.h"
#include "typing_limit.h"
#include "cell_write.h"

#include "shared/text/convert.h"
#include "shared/text/kana.h"

#include <QAbstractItemModel>
#include <QLineEdit>
#include <QTableView>

namespace kr {

using MoveKind = EntryMove::Kind;

// ---------------------------------------------------------------- the cycle

const EntryStep *EntryCycle::step(const QWidget *box) const
{
    // The first step whose box matches wins, so a box listed twice uses only its first step.
    for (const EntryStep &s : steps)
        if (s.box == box)
            return &s;
    return nullptr;
}

const EntryStep *EntryCycle::memberStep() const
{
    for (const EntryStep &s : steps)
        if (s.kind == EntryKind::Member)
            return &s;
    return nullptr;
}

EntryMove EntryCycle::key(QWidget *field, int key) const
{
    // The grid editor's box is handled before any step. A true from cells->key means the editor
    // used the key up (Done); false lets the key reach the box itself (Control).
    if (cells && field == cells->box()) {
        // A box that only shows its cell moves like any other.
        if (!cells->takesKeys())
            return {MoveKind::Form};
        return {cells->key(key) ? MoveKind::Done : MoveKind::Control};
    }
    auto *box = qobject_cast<QLineEdit *>(field);
    // F6 in the search box runs the member search. F6 in any other line edit is used up and does
    // nothing; in a field that is not a line edit it falls through to the step handling.
    if (box && searchBox && key == Qt::Key_F6)
        return field == searchBox ? searchMember() : EntryMove{MoveKind::Done};
    const EntryStep *s = step(field);
    // Any key but Enter (Tab arrives as Enter) leaves the moving to the form. The exception is a
    // Combo step with anyKeyMoves and a next box, which goes on at once.
    if (key != Qt::Key_Return) {
        if (s && s->kind == EntryKind::Combo && s->anyKeyMoves && s->next)
            return {MoveKind::Focus, s->next};
        return {MoveKind::Form};
    }
    // Narrowing comes before the step's work, so the year reading and the date check see the
    // narrowed text. It also happens in a box that has no step.
    if (box && narrow)
        box->setText(NarrowText(box->text()));
    if (!s)
        return {MoveKind::Form};

    EntryMove move{MoveKind::Form};
    switch (s->kind) {
    case EntryKind::Plain:
        break;
    case EntryKind::Year:
        // Text that is no year stays as typed, for the checks that use it to refuse.
        if (!box)
            break;
        if (const auto y = readYear ? readYear(box->text()) : std::nullopt)
            box->setText(QString::number(*y));
        else if (s->emptyYearIsZero && TrimBlanks(box->text()).isEmpty())
            box->setText(QStringLiteral("0"));
        break;
    case EntryKind::DateEnd:
        // The date is checked only when both other boxes and isDate are set. A date that does not
        // exist clears all three boxes and returns before entered runs.
        if (box && s->year && s->month && isDate && !isDate(s->year->text(), s->month->text(), box->text())) {
            s->year->clear();
            s->month->clear();
            box->clear();
            return {MoveKind::Focus, s->year};
        }
        break;
    case EntryKind::Member:
        // A failed lookup keeps the focus in the member box and skips entered. With no lookUp, the
        // number counts as found.
        if (lookUp && !lookUp())
            return {MoveKind::Done};
        if (s->next)
            move = {MoveKind::Focus, s->next};
        break;
    case EntryKind::Combo:
        if (s->next)
            move = {MoveKind::Focus, s->next};
        break;
    }
    // entered runs only on the paths that reach this point, after the box's own work. A Form move
    // then lets the form move on by tab index.
    if (s->entered)
        s->entered();
    return move;
}

EntryMove EntryCycle::searchMember() const
{
    // The member box is the box of the first Member step. Without such a box, or without search,
    // F6 is used up and does nothing.
    const EntryStep *member = memberStep();
    auto *box = member ? qobject_cast<QLineEdit *>(member->box) : nullptr;
    if (!box || !search)
        return {MoveKind::Done};
    const std::optional<QString> picked = search();
    if (!picked)
        return {MoveKind::Done};
    box->setText(*picked);
    if (lookUp && !lookUp())
        return {MoveKind::Done};
    // With no next box, the focus goes to the box after the member box by tab index.
    return member->next ? EntryMove{MoveKind::Focus, member->next} : EntryMove{MoveKind::After, box};
}

void EntryCycle::gotFocus(QWidget *field) const
{
    if (const EntryStep *s = step(field); s && s->gotFocus)
        s->gotFocus();
}

bool EntryCycle::lostFocus(QWidget *field) const
{
    // The grid editor's box is hidden, and returning true tells the form nothing more is done on
    // its leaving. Its text is not narrowed here.
    if (cells && field == cells->box()) {
        cells->hide();
        return true;
    }
    if (const EntryStep *s = step(field); s && s->lostFocus)
        s->lostFocus();
    if (auto *box = qobject_cast<QLineEdit *>(field); box && narrow)
        box->setText(NarrowText(box->text()));
    return false;
}

// ---------------------------------------------------------------- the grid editor

QLineEdit *AddCellBox(Form &form, BoxOpts opts)
{
    // The box gets a zero rectangle and tab index -1. It takes a place over a cell only when
    // open() calls placeOverCell.
    QLineEdit *box = form.addTextBox({0, 0, 0, 0}, -1, opts);
    form.setTabStop(box, false);
    box->hide();
    return box;
}

CellEditor::CellEditor(FlexGrid *grid, QLineEdit *box, CellEditorDesign design)
    : grid_(grid), box_(box), design_(std::move(design))
{
    // The font it opens with is known before it opens: the columns it
    // edits keep room for what it must show in it.
    if (design_.points > 0) {
        box->setFont(grid->font());
        SetEditorPoints(box, design_.points);
    }
    declareColumns();
    // Nor may it stay over a row taken out of the grid (a deletion, a new
    // listing), showing what is no longer there; the grid gets the focus.
    if (QAbstractItemModel *model = grid->table()->model()) {
        // Only a visible box is closed, and the grid regains the focus only if the box had it. A
        // removal while the user is elsewhere therefore moves no focus.
        const auto close = [grid, box] {
            if (!box->isVisible())
                return;
            const bool focused = box->hasFocus();
            box->hide();
            if (focused)
                grid->setFocus(Qt::OtherFocusReason);
        };
        QObject::connect(model, &QAbstractItemModel::rowsRemoved, box, close);
        QObject::connect(model, &QAbstractItemModel::modelReset, box, close);
    }
}

const CellStep *CellEditor::stepAt(int col) const
{
    for (const CellStep &s : design_.steps)
        if (s.col == col)
            return &s;
    return nullptr;
}

void CellEditor::open()
{
    if (!grid_ || !box_)
        return;
    // Over a cell the design refuses, the editor stays as it was, open or hidden.
    if (design_.opensOver && !design_.opensOver(grid_->row(), grid_->col()))
        return;
    // Declared here, on the screen's own editor: the one a screen assigns
    // from is a temporary.
    declareWrite();
    // The font first: the column widens for the text in the editor's font.
    if (design_.points > 0) {
        box_->setFont(grid_->font());
        SetEditorPoints(box_, design_.points);
    }
    grid_->placeOverCell(box_);
    box_->show();
    box_->raise();
    // The text is set after the box is placed and shown, then selected whole, so typing replaces
    // it.
    box_->setText(grid_->text());
    SelectAllText(box_);
}

void CellEditor::hide()
{
    if (box_)
        box_->hide();
}

bool CellEditor::key(int key)
{
    if (!grid_ || !box_)
        return false;
    const int r = grid_->row(), c = grid_->col();
    // The grid's current cell is one the editor may not stand over (a posted
    // row the rows moved onto): nothing is written into it.
    if (design_.opensOver && !design_.opensOver(r, c)) {
        leaveToGrid();
        return true;
    }
    const CellStep *s = stepAt(c);
    switch (key) {
    case Qt::Key_Return:
        // Enter is used up even in a column without a step, where it writes nothing.
        if (s)
            enter(*s, r, c);
        return true;
    case Qt::Key_Left:
        if (s && s->leftCol >= 0) {
            grid_->setCol(s->leftCol);
            openOrLeave();
            return true;
        }
        // In a column with no leftCol, Left is used up (the caret stays) only when leftStaysInBox
        // is set.
        return design_.leftStaysInBox;
    case Qt::Key_Up:
        if (!design_.upGoesToRowAbove)
            return false;
        // Up on the first data row is used up without moving, so fixed rows are never edited.
        if (r > grid_->fixedRows()) {
            grid_->setRow(r - 1);
            openOrLeave();
        }
        return true;
    default:
        return false;
    }
}

void CellEditor::declareColumns()
{
    if (!box_ || !grid_)
        return;
    // A box that only shows its cell writes nothing back: it takes no typing.
    box_->setReadOnly(!takesKeys());
    QList<QPair<int, NumberCellSpec>> columns;
    QList<QPair<int, DateKind>> dates;
    QHash<int, DateCellReading> readings;
    QList<TextCellColumn> texts;
    // One step may declare a number, a date and a text size at once; each goes to its own
    // declaration, keyed by the column.
    for (const CellStep &s : design_.steps) {
        if (s.number)
            columns.append({s.col, *s.number});
        if (s.date) {
            dates.append({s.col, *s.date});
            readings.insert(s.col, s.dateReading);
        }
        if (s.textBytes > 0)
            texts.append({s.col, s.textBytes});
    }
    DeclareNumberCells(box_, grid_, columns);
    DeclareDateCells(box_, grid_, dates, QDate(), readings);
    DeclareTextCells(box_, grid_, texts);
}

QString CellEditor::refusalOf(const CellStep &s, int r, int c, const QString &text) const
{
    if (!s.number && !s.date)
        return QString();
    // Rows are counted for the notice from the first data row. With two fixed rows, grid row 3 is
    // reported as row 2.
    const int dataRow = r - grid_->fixedRows() + 1;
    return s.number ? NumberCellRefusal(*s.number, text, dataRow) : DateCellNotice(box_, c, text, dataRow);
}

// A number or a date pasted from a spreadsheet cell is written without the
// line break it came with.
static QString cellText(const CellStep &s, const QString &typed)
{
    return s.number || s.date ? TrimAroundNumber(typed) : typed;
}

bool CellEditor::store(const CellStep &s, int r, int c, const QString &text)
{
    // accept runs only after the number and date checks pass. On a refusal the cell may be emptied
    // first, and the editor reopens over it showing the cell's text again.
    if (s.accept && !s.accept(text)) {
        if (s.refusalEmpties)
            grid_->setTextMatrix(r, c, QString());
        open();
        return false;
    }
    // The cell takes written(text) when written is set, for example the month code "01" stored as
    // "1". If commit fails, the cell already holds the text and after is skipped.
    grid_->setTextMatrix(r, c, s.written ? s.written(text) : text);
    if (s.commit && !s.commit())
        return false;
    if (s.after)
        s.after();
    return true;
}

void CellEditor::writeOpen()
{
    if (!grid_ || !box_)
        return;
    const int r = grid_->row(), c = grid_->col();
    if (design_.opensOver && !design_.opensOver(r, c))
        return;
    const CellStep *s = stepAt(c);
    if (!s)
        return;
    // Writing here happens when the box is left by other means than Enter. A refusal throws
    // RefusedInput carrying the box instead of showing a notice, and no move follows a store.
    const QString text = cellText(*s, box_->text());
    if (const QString refusal = refusalOf(*s, r, c, text); !refusal.isEmpty())
        throw RefusedInput(refusal, box_);
    store(*s, r, c, text);
}

void CellEditor::declareWrite()
{
    // Only an editor with steps writes back. The lambda captures this, so it must be declared from
    // the screen's own editor, as open() does.
    if (box_ && takesKeys())
        DeclareCellWrite(box_, [this] { writeOpen(); });
}

void CellEditor::enter(const CellStep &s, int r, int c)
{
    const QString text = cellText(s, box_->text());
    // After the notice, a refused text keeps the editor with the typing, focused and selected, and
    // nothing is stored.
    if (const QString refusal = refusalOf(s, r, c, text); !refusal.isEmpty()) {
        AlertBox(refusal);
        if (box_) {
            box_->setFocus();
            box_->selectAll();
        }
        return;
    }
    if (!store(s, r, c, text))
        return;
    // enterCol is tried before nextRowCol. On the last row (r equal to rows() - 1), the editor
    // stays over the cell it wrote.
    if (s.enterCol >= 0) {
        grid_->setCol(s.enterCol);
        openOrLeave();
    } else if (s.nextRowCol >= 0 && r < grid_->rows() - 1) {
        grid_->setRow(r + 1);
        grid_->setCol(s.nextRowCol);
        openOrLeave();
    }
}

void CellEditor::openOrLeave()
{
    // The new cell is checked before reopening, so the box never stays over a cell it may not
    // edit.
    if (design_.opensOver && !design_.opensOver(grid_->row(), grid_->col()))
        leaveToGrid();
    else
        open();
}

void CellEditor::leaveToGrid()
{
    box_->hide();
    grid_->setFocus(Qt::OtherFocusReason);
}

} // namespace kr
