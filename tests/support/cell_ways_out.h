#pragma once
// The ways the office leaves an editor laid over a grid's cell, one table for
// every check of what such an editor holds: a click on another cell, on a
// box, on a button, a command key, the focus given elsewhere, the wheel over
// the grid, and each key that leaves the cell (Left, Up, Shift+Tab, Tab...).
// Every way writes what the editor holds as Enter writes it, or refuses it
// with Enter's notice naming the row and the column, the typing and the
// focus kept in the editor; mended, the same way writes it.

#include "shared/ui/flexgrid.h"

#include "support/ui_helpers.h"

#include <QApplication>
#include <QLineEdit>
#include <QList>
#include <QPointer>
#include <QScrollBar>
#include <QString>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTableView>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace kr::test {

// What a screen offers to leave one editor by. A way whose target is not
// given is not in the table.
struct CellScene {
    FlexGrid *grid = nullptr;
    QWidget *editor = nullptr;
    int otherRow = -1, otherCol = -1;   // another cell of the grid, clicked
    QWidget *box = nullptr;             // a box of the screen, clicked
    QWidget *button = nullptr;          // a button of the screen, clicked
    int commandKey = 0;                 // a key that runs a command, pressed in the editor
    QWidget *focusTo = nullptr;         // the focus given there by the program
    bool wheel = false;                 // the wheel turned over the grid
    // The keys that leave the cell the editor stands over (with their
    // modifiers): Qt::Key_Backtab with Shift is Shift+Tab.
    QList<QKeyCombination> keys;
};

struct WayOut {
    QString how;
    std::function<void()> leave;
    bool command = false;   // it runs the screen's command (a save)
};

// The keys by their names, for the traces.
inline QString KeyName(QKeyCombination k)
{
    switch (k.key()) {
    case Qt::Key_Left: return QStringLiteral("Left");
    case Qt::Key_Right: return QStringLiteral("Right");
    case Qt::Key_Up: return QStringLiteral("Up");
    case Qt::Key_Down: return QStringLiteral("Down");
    case Qt::Key_Tab: return QStringLiteral("Tab");
    case Qt::Key_Backtab: return QStringLiteral("Shift+Tab");
    case Qt::Key_PageUp: return QStringLiteral("PageUp");
    case Qt::Key_PageDown: return QStringLiteral("PageDown");
    case Qt::Key_Home: return QStringLiteral("Home");
    case Qt::Key_End: return QStringLiteral("End");
    case Qt::Key_Return: return QStringLiteral("Enter");
    default: return QStringLiteral("key %1").arg(int(k.key()));
    }
}

// Shift+Tab as the keyboard sends it.
inline constexpr QKeyCombination kShiftTab = QKeyCombination(Qt::ShiftModifier, Qt::Key_Backtab);

// Every key that may leave the cell an editor stands over, in the order the
// walks press them: the one list of keys every check of the ways out takes.
// Where a key leaves no cell (Home inside a text), the typing stays in the
// editor.
inline const QList<QKeyCombination> &KeysLeavingACell()
{
    static const QList<QKeyCombination> keys = {Qt::Key_Left,   Qt::Key_Right,    Qt::Key_Up,   Qt::Key_Down,
                                                Qt::Key_Tab,    kShiftTab,        Qt::Key_PageUp, Qt::Key_PageDown,
                                                Qt::Key_Home,   Qt::Key_End};
    return keys;
}

inline QList<WayOut> WaysOutOf(const CellScene &s)
{
    QList<WayOut> ways;
    const QPointer<FlexGrid> grid = s.grid;
    const QPointer<QWidget> editor = s.editor;
    if (s.otherRow >= 0 && s.otherCol >= 0)
        ways.append({QStringLiteral("a click on another cell"),
                     [grid, r = s.otherRow, c = s.otherCol] { clickCell(grid, r, c); }});
    if (s.box)
        ways.append({QStringLiteral("a click on a box"), [box = QPointer<QWidget>(s.box)] { clickInto(box); }});
    if (s.button)
        ways.append({QStringLiteral("a click on a button"),
                     [b = QPointer<QWidget>(s.button)] { QTest::mouseClick(b, Qt::LeftButton); }, true});
    if (s.commandKey)
        ways.append({QStringLiteral("a command key"), [editor, k = s.commandKey] { pressKey(k, Qt::NoModifier, editor); },
                     true});
    if (s.focusTo)
        ways.append({QStringLiteral("the focus given elsewhere"),
                     [to = QPointer<QWidget>(s.focusTo)] { to->setFocus(Qt::OtherFocusReason); }});
    if (s.wheel)
        ways.append({QStringLiteral("the wheel over the grid"), [grid] {
                         QWidget *vp = grid->table()->viewport();
                         const QPointF at = vp->rect().center();
                         QWheelEvent wheel(at, vp->mapToGlobal(at), {}, {0, -120}, Qt::NoButton, {}, Qt::NoScrollPhase,
                                           false);
                         QApplication::sendEvent(vp, &wheel);
                     }});
    for (const QKeyCombination k : s.keys)
        ways.append({QStringLiteral("the key ") + KeyName(k),
                     [editor, k] { pressKey(k.key(), k.keyboardModifiers(), editor); }});
    return ways;
}

// Where the part of a cell the grid shows stands on the screen: inside the
// view, clear of the fixed rows and columns kept over the cells scrolled
// under them; empty where none of it shows.
inline QRect CellShownOnScreen(const FlexGrid *grid, int row, int col)
{
    QTableView *t = grid->table();
    QRect area = t->viewport()->rect();
    int fixedHeight = 0, fixedWidth = 0;
    for (int r = 0; r < std::min(grid->fixedRows(), grid->rows()); ++r)
        fixedHeight += t->rowHeight(r);
    for (int c = 0; c < std::min(grid->fixedCols(), grid->cols()); ++c)
        fixedWidth += t->isColumnHidden(c) ? 0 : t->columnWidth(c);
    if (row >= grid->fixedRows())
        area.setTop(std::max(area.top(), fixedHeight));
    if (col >= grid->fixedCols())
        area.setLeft(std::max(area.left(), fixedWidth));
    const QRect shown = t->visualRect(t->model()->index(row, col)) & area;
    return shown.isEmpty() ? QRect() : QRect(t->viewport()->mapToGlobal(shown.topLeft()), shown.size());
}

inline QRect OnScreen(const QWidget *w)
{
    return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

// The mouse wheel turned at a point of the screen as the window system hands
// it over: to the widget under the point, and on to those it lies in while
// they leave it. Negative notches turn it towards the office (down the list).
inline void TurnWheelAt(QPoint global, int notches)
{
    QWidget *under = QApplication::widgetAt(global);
    ASSERT_NE(under, nullptr) << "no window under " << global.x() << "," << global.y();
    const QPointF at = under->mapFromGlobal(QPointF(global));
    QWheelEvent wheel(at, QPointF(global), {}, {0, 120 * notches}, Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QApplication::sendEvent(under, &wheel);
    QApplication::processEvents();
}

// A click on a part of the scroll bar as the office clicks it: an arrow
// (QStyle::SC_ScrollBarAddLine), the groove beside the handle (a page).
inline void ClickScrollBar(QScrollBar *bar, QStyle::SubControl part)
{
    QStyleOptionSlider opt;
    opt.initFrom(bar);
    opt.orientation = bar->orientation();
    if (bar->orientation() == Qt::Horizontal)
        opt.state |= QStyle::State_Horizontal;
    opt.minimum = bar->minimum();
    opt.maximum = bar->maximum();
    opt.sliderPosition = bar->sliderPosition();
    opt.sliderValue = bar->value();
    opt.singleStep = bar->singleStep();
    opt.pageStep = bar->pageStep();
    opt.upsideDown = bar->invertedAppearance();
    opt.subControls = QStyle::SC_All;
    const QRect r = bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, part, bar);
    ASSERT_FALSE(r.isEmpty()) << "the scroll bar draws no such part";
    QTest::mouseClick(bar, Qt::LeftButton, {}, r.center());
    QApplication::processEvents();
}

// The ways the office scrolls a grid with an editor open over a cell: the
// wheel turned over the grid's cells beside the editor, a scroll bar's arrow
// or groove clicked. Taken with the editor over the last row the grid shows
// whole, scrolled to its top and holding more than two views of rows: the
// small scrolls keep that row in view, the large ones scroll it out.
struct ScrollWay {
    QString how;
    std::function<void(FlexGrid *, QWidget *editor)> scroll;
    bool cellStaysInView;
};

// A point over the grid's cells away from the editor: the middle of the
// first cell of the first row shown that the editor does not cover.
inline QPoint BesideEditor(const FlexGrid *grid, const QWidget *editor)
{
    const QRect covered = OnScreen(editor);
    for (int r = grid->fixedRows(); r < grid->rows(); ++r) {
        const QRect cell = CellShownOnScreen(grid, r, grid->fixedCols());
        if (!cell.isEmpty() && !cell.intersects(covered))
            return cell.center();
    }
    return OnScreen(grid->table()->viewport()).center();
}

inline const QList<ScrollWay> &WaysToScroll()
{
    static const QList<ScrollWay> ways = {
        {QStringLiteral("the wheel turned a notch over the grid"),
         [](FlexGrid *g, QWidget *e) { TurnWheelAt(BesideEditor(g, e), -1); }, true},
        {QStringLiteral("the scroll bar's arrow"),
         [](FlexGrid *g, QWidget *) { ClickScrollBar(g->table()->verticalScrollBar(), QStyle::SC_ScrollBarAddLine); },
         true},
        {QStringLiteral("the scroll bar's groove below its handle"),
         [](FlexGrid *g, QWidget *) { ClickScrollBar(g->table()->verticalScrollBar(), QStyle::SC_ScrollBarAddPage); },
         false},
        {QStringLiteral("the wheel turned ten notches over the grid"),
         [](FlexGrid *g, QWidget *e) { TurnWheelAt(BesideEditor(g, e), -10); }, false},
    };
    return ways;
}

// The last row of data the grid shows whole in the column.
inline int LastRowShownWhole(const FlexGrid *grid, int col)
{
    const QTableView *t = grid->table();
    int last = -1;
    for (int r = grid->fixedRows(); r < grid->rows(); ++r)
        if (CellShownOnScreen(grid, r, col).height() == t->visualRect(t->model()->index(r, col)).height())
            last = r;
    return last;
}

// The grid scrolled as the office scrolls it with an editor open over the
// cell, what it typed there not yet written: the typing is written into the
// cell as leaving the cell writes it; the editor stands over the part of the
// cell the grid shows now with the typing and the focus, or, its cell
// scrolled out of view, is hidden, the focus in the grid.
inline void ExpectEditorKeepsToItsCell(FlexGrid *grid, int row, int col, QLineEdit *editor, const QString &typed,
                                       bool inView)
{
    EXPECT_EQ(grid->textMatrix(row, col), typed) << "the typing is not in its cell";
    EXPECT_EQ(grid->row(), row);
    const QRect cell = CellShownOnScreen(grid, row, col);
    if (!inView) {
        EXPECT_TRUE(cell.isEmpty()) << "the cell did not leave the view";
        EXPECT_FALSE(editor->isVisible()) << "the editor stays over another cell";
        EXPECT_EQ(QApplication::focusWidget(), grid->table());
        return;
    }
    ASSERT_FALSE(cell.isEmpty()) << "the cell left the view";
    EXPECT_TRUE(editor->isVisible()) << "the editor hid";
    EXPECT_EQ(OnScreen(editor), cell) << "the editor is not over its cell";
    EXPECT_EQ(editor->text(), typed);
    EXPECT_EQ(QApplication::focusWidget(), editor);
}

// A click on the part of the cell the grid shows, as the office clicks a cell
// that runs out of the view; then the time of a double click passes, after
// which the view scrolls a clicked cell into view by itself (under a window
// system; offscreen it already has).
inline void ClickShownPartOf(FlexGrid *grid, int row, int col)
{
    const QRect shown = CellShownOnScreen(grid, row, col);
    ASSERT_FALSE(shown.isEmpty()) << "the cell is out of view";
    QWidget *vp = grid->table()->viewport();
    QTest::mouseClick(vp, Qt::LeftButton, Qt::NoModifier, vp->mapFromGlobal(shown.center()));
    QTest::qWait(QApplication::doubleClickInterval() + 300);
}

// A click on a cell that runs out of the view (ClickShownPartOf) opens the
// editor over the part of the cell shown, inside the grid's view, with the
// focus; the text typed lands in it.
inline void ExpectClickOpensEditorOverCell(FlexGrid *grid, int row, int col, QWidget *editor, const QString &typed)
{
    ClickShownPartOf(grid, row, col);
    if (::testing::Test::HasFatalFailure())
        return;
    QTableView *t = grid->table();
    ASSERT_TRUE(editor->isVisible()) << "no editor over the cell clicked";
    EXPECT_EQ(QApplication::focusWidget(), editor);
    const QRect onScreen = OnScreen(editor);
    EXPECT_TRUE(OnScreen(t->viewport()).contains(onScreen)) << "the editor runs out of the grid";
    EXPECT_EQ(onScreen, CellShownOnScreen(grid, row, col)) << "the editor is not over its cell";
    typeText(typed);
    const auto *box = qobject_cast<const QLineEdit *>(editor);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), typed);
}

// The office goes on after the scroll: types on in the editor that followed
// its cell, else scrolls back and clicks the cell, whose editor opens again
// with what was typed, and types anew over it; then Enter. What the cell is
// to hold then.
inline QString GoOnTypingAfterScroll(FlexGrid *grid, int row, int col, QLineEdit *editor, const QString &typed,
                                     bool inView)
{
    QString next = typed + QStringLiteral("続");
    if (inView) {
        typeText(QStringLiteral("続"));
    } else {
        TurnWheelAt(OnScreen(grid->table()->viewport()).center(), 20);
        ClickShownPartOf(grid, row, col);
        EXPECT_EQ(editor->text(), typed) << "the cell opens again without the typing";
        next = QStringLiteral("再入力");
        typeText(next);
    }
    pressKey(Qt::Key_Return, Qt::NoModifier, editor);
    return next;
}

} // namespace kr::test
