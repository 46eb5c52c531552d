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
#include <QString>
#include <QTableView>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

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

// A click on the part of the cell the grid shows, as the office clicks a cell
// that runs out of the view; then the time of a double click passes, after
// which the view scrolls a clicked cell into view by itself (under a window
// system; offscreen it already has). The editor stands over the part of the
// cell shown, inside the grid's view, with the focus; the text typed lands in
// it.
inline void ExpectClickOpensEditorOverCell(FlexGrid *grid, int row, int col, QWidget *editor, const QString &typed)
{
    QTableView *t = grid->table();
    const QModelIndex cell = t->model()->index(row, col);
    const QRect shown = t->visualRect(cell) & t->viewport()->rect();
    ASSERT_FALSE(shown.isEmpty()) << "the cell is out of view";
    QTest::mouseClick(t->viewport(), Qt::LeftButton, Qt::NoModifier, shown.center());
    QTest::qWait(QApplication::doubleClickInterval() + 300);
    ASSERT_TRUE(editor->isVisible()) << "no editor over the cell clicked";
    EXPECT_EQ(QApplication::focusWidget(), editor);
    const QRect view(t->viewport()->mapToGlobal(QPoint(0, 0)), t->viewport()->size());
    const QRect onScreen(editor->mapToGlobal(QPoint(0, 0)), editor->size());
    const QRect now = t->visualRect(cell) & t->viewport()->rect();
    EXPECT_TRUE(view.contains(onScreen)) << "the editor runs out of the grid";
    EXPECT_EQ(onScreen, QRect(t->viewport()->mapToGlobal(now.topLeft()), now.size()))
        << "the editor is not over its cell";
    typeText(typed);
    const auto *box = qobject_cast<const QLineEdit *>(editor);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), typed);
}

} // namespace kr::test
