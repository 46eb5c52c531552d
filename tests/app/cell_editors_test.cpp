// Every editor a screen the menu can open lays over a grid's cell, found by
// clicking each column of each grid's first row as the office does: one that
// takes typing writes it back into its cell however it is left (it declares
// its write), so that nothing typed there is ever dropped. An editor that
// writes nothing back takes no typing. Every column an editor is declared to
// write (text, numbers, dates) opens it by a click, as Enter opens it.

#include "support/cell_ways_out.h"
#include "support/go_ahead_interaction.h"
#include "support/screen_walk.h"
#include "support/ui_helpers.h"
#include "support/walk_tools.h"

#include "shared/ui/cell_write.h"
#include "shared/ui/flexgrid.h"
#include "shared/ui/form.h"
#include "shared/ui/number_box.h"
#include "shared/ui/typing_limit.h"

#include <functional>

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QSet>
#include <QTableView>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace kr::test {
namespace {

using CellEditors = BoxWalkTest;

// The editor widget itself (a combo, not the line inside it).
bool isEditorItself(const QWidget *w)
{
    return IsCellEditor(w) && !(w->parentWidget() && IsCellEditor(w->parentWidget()));
}

bool takesTyping(const QWidget *w)
{
    if (!w->isEnabled())
        return false;
    if (const auto *box = qobject_cast<const QLineEdit *>(w))
        return !box->isReadOnly();
    return qobject_cast<const QComboBox *>(w) != nullptr;
}

// The grid's page brought forward, with a line to click where the walk's
// office has none; false for a grid the screen keeps hidden.
bool readyToWalk(FlexGrid *grid)
{
    BringPageForward(grid);
    if (!grid->isVisible())
        return false;
    if (grid->rows() <= grid->fixedRows())
        grid->setRows(grid->fixedRows() + 1);
    return true;
}

// Whether the cell stands in the grid's view to be clicked (not a column kept out of view).
bool cellInView(FlexGrid *grid, int row, int col)
{
    QTableView *table = grid->table();
    const QRect cell = table->visualRect(table->model()->index(row, col));
    return cell.width() >= 3 && cell.height() >= 3 && table->viewport()->rect().contains(cell.center());
}

// Opens the screen as the walk opens it and hands each of its grids to
// `walk`, as long as the screen stays open.
void walkGrids(const QString &name, const std::function<void(QPointer<Form> &, const QPointer<FlexGrid> &)> &walk)
{
    std::unique_ptr<Form> form = OpenWalkedScreen(name);
    ASSERT_NE(form, nullptr);
    QPointer<Form> screen = form.get();
    for (const QPointer<FlexGrid> grid : form->findChildren<FlexGrid *>()) {
        if (!screen || !screen->isVisible() || !grid)
            break;
        walk(screen, grid);
    }
}

TEST_P(CellEditors, EveryEditorThatTakesTypingWritesItBack)
{
    const QString name = QString::fromStdString(GetParam());
    GoAheadInteraction seam;
    walkGrids(name, [&](QPointer<Form> &screen, const QPointer<FlexGrid> &grid) {
        if (!readyToWalk(grid))
            return;
        for (int c = 0; grid && c < grid->cols(); ++c) {
            if (!screen || !screen->isVisible())
                break;
            if (!cellInView(grid, grid->fixedRows(), c))
                continue;
            clickCell(grid, grid->fixedRows(), c);
            if (!screen)
                break;
            for (QWidget *w : screen->findChildren<QWidget *>()) {
                if (!w->isVisible() || !isEditorItself(w) || !takesTyping(w))
                    continue;
                const QString where = QStringLiteral("%1 over column %2 (%3)")
                                          .arg(w->metaObject()->className())
                                          .arg(c)
                                          .arg(grid->fixedRows() > 0 ? grid->textMatrix(0, c) : QString());
                EXPECT_TRUE(WritesBack(w)) << where.toStdString() << ": takes typing and writes nothing back";
            }
        }
    });
    EXPECT_TRUE(fatal_.isEmpty()) << fatal_.join(QStringLiteral(" / ")).toStdString();
}

// The columns of the grid an editor of the window is declared to write.
QSet<int> typedColumns(const QWidget &window, const FlexGrid *grid)
{
    QSet<int> cols;
    for (const TextCells &cells : DeclaredTextCells(&window))
        if (cells.grid == grid)
            for (const TextCellColumn &c : cells.columns)
                cols.insert(c.col);
    for (const NumberCell &cell : DeclaredNumberCells(&window))
        if (cell.grid == grid)
            cols.insert(cell.col);
    for (const DateCells &cells : DeclaredDateCells(&window))
        if (cells.grid == grid)
            for (const auto &c : cells.columns)
                cols.insert(c.first);
    return cols;
}

bool typingEditorShown(const QWidget &window)
{
    for (QWidget *w : window.findChildren<QWidget *>())
        if (w->isVisible() && isEditorItself(w) && takesTyping(w))
            return true;
    return false;
}

// Clicks the cell with no editor open before, so that the click opens one
// rather than finds it open: whether an editor that takes typing then
// stands over the column.
bool clickOpensEditorOver(QPointer<Form> &screen, FlexGrid *grid, int row, int clicked, int over)
{
    for (QWidget *w : screen->findChildren<QWidget *>())
        if (isEditorItself(w) && w->isVisible())
            w->hide();
    clickCell(grid, row, clicked);
    return screen && typingEditorShown(*screen) && grid->col() == over;
}

// A cell that takes typing only on a row that allows it (a check's date on
// a ticked row) opens by the click that allows it, on another cell of its
// row; a cell no click opens takes typing that no click can reach.
TEST_P(CellEditors, EveryCellThatTakesTypingOpensItsEditorByAClick)
{
    const QString name = QString::fromStdString(GetParam());
    GoAheadInteraction seam;
    walkGrids(name, [&](QPointer<Form> &screen, const QPointer<FlexGrid> &grid) {
        const QSet<int> cols = typedColumns(*screen, grid);
        if (cols.isEmpty() || !readyToWalk(grid))
            return;
        const int row = grid->fixedRows();
        for (int c = 0; grid && c < grid->cols(); ++c) {
            if (!screen || !screen->isVisible() || !grid || grid->rows() <= row)
                break;
            if (!cols.contains(c) || !cellInView(grid, row, c))
                continue;
            bool opens = clickOpensEditorOver(screen, grid, row, c, c);
            for (int other = 0; !opens && screen && grid && grid->rows() > row && other < grid->cols(); ++other)
                opens = other != c && cellInView(grid, row, other) && clickOpensEditorOver(screen, grid, row, other, c);
            if (!screen || !grid)
                break;
            EXPECT_TRUE(opens) << "column " << c << " ("
                               << (grid->fixedRows() > 0 ? grid->textMatrix(0, c) : QString()).toStdString()
                               << "): takes typing and no click opens its editor";
        }
    });
    EXPECT_TRUE(fatal_.isEmpty()) << fatal_.join(QStringLiteral(" / ")).toStdString();
}

// The editor over the cell, laid by a click on it as the office lays it; null
// where none that takes typing opens.
QLineEdit *openTypingEditor(Form &screen, FlexGrid *grid, int row, int col)
{
    if (!cellInView(grid, row, col))
        return nullptr;
    clickCell(grid, row, col);
    for (QWidget *w : screen.findChildren<QWidget *>())
        if (w->isVisible() && isEditorItself(w) && takesTyping(w))
            if (auto *box = qobject_cast<QLineEdit *>(w))
                return box;
    return nullptr;
}

// In every column that takes typing, a text typed and the editor left by
// each key: written into its cell, refused with a notice that keeps it in the
// editor, or, where the key leaves no cell, kept in the editor; never dropped.
TEST_P(CellEditors, TypingLeftByAnyKeyIsWrittenRefusedOrKept)
{
    const QList<QKeyCombination> &keys = KeysLeavingACell();
    const QString name = QString::fromStdString(GetParam());
    GoAheadInteraction seam;
    walkGrids(name, [&](QPointer<Form> &screen, const QPointer<FlexGrid> &grid) {
        if (!readyToWalk(grid))
            return;
        const int row = grid->fixedRows();
        for (int c = 0; grid && c < grid->cols(); ++c) {
            for (const QKeyCombination key : keys) {
                if (!screen || !screen->isVisible() || !grid || grid->rows() <= row)
                    break;
                BringPageForward(grid);
                QPointer<QLineEdit> editor = openTypingEditor(*screen, grid, row, c);
                if (!editor)
                    break;
                // The cell the editor opened over (a click on a name may open the amount beside it).
                const int er = grid->row(), ec = grid->col();
                const QString where = QStringLiteral("column %1 (%2), %3")
                                          .arg(c)
                                          .arg(grid->fixedRows() > 0 ? grid->textMatrix(0, c) : QString())
                                          .arg(KeyName(key));
                SCOPED_TRACE(where.toStdString());
                const QString before = grid->textMatrix(er, ec);
                // A value that means something other than what the cell shows
                // (1 is 出席 in the 懇談会 column).
                const bool one = before == QStringLiteral("1") || before == QStringLiteral("出席");
                const QString typed = one ? QStringLiteral("2") : QStringLiteral("1");
                const qsizetype notices = seam.texts.size();
                typeOver(editor, typed);
                ASSERT_EQ(editor->text(), typed);
                pressKey(key.key(), key.keyboardModifiers(), editor);
                if (!screen || !grid || !editor)
                    break;
                if (seam.texts.size() > notices) {
                    EXPECT_TRUE(editor->isVisible()) << "refused, the editor went";
                    EXPECT_EQ(editor->text(), typed) << "refused, the typing went";
                } else if (editor->isVisible() && grid->row() == er && grid->col() == ec) {
                    EXPECT_TRUE(editor->text() == typed || grid->textMatrix(er, ec) != before)
                        << "the typing was dropped: " << editor->text().toStdString();
                } else {
                    EXPECT_TRUE(grid->rows() <= er || grid->textMatrix(er, ec) != before || before == typed)
                        << "left without a word, the cell still shows " << before.toStdString();
                }
                // The next key starts from the cell as the editor left it.
                if (editor && editor->isVisible() && seam.texts.size() > notices)
                    editor->hide();
            }
        }
    });
    EXPECT_TRUE(fatal_.isEmpty()) << fatal_.join(QStringLiteral(" / ")).toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, CellEditors, ::testing::ValuesIn(WalkedScreenNames()),
                         [](const ::testing::TestParamInfo<std::string> &info) { return info.param; });

} // namespace
} // namespace kr::test
