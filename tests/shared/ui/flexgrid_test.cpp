// The list grid: size, cells, twips widths with hidden key columns,
// alignment codes, current cell and selection, clicks and the cell editor.

#include "shared/ui/flexgrid.h"
#include "shared/ui/form.h"
#include "shared/ui/grid_fill.h"
#include "support/ui_helpers.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using namespace kr;

namespace {

// A window with a grid and an editor box beside it, as the list screens have.
class GridScreen : public Form {
public:
    // The grid under test; the click, key, editor and scrolling tests reach it through this
    // member.
    FlexGrid *List;
    // The editor box that placeOverCell moves over the current cell; it stays hidden until a test
    // shows it.
    QLineEdit *tBox;
    GridScreen()
    {
        setDesign(QStringLiteral("一覧"), 9000, 6000);
        List = addGrid({300, 600, 8000, 4500}, 0);
        tBox = addTextBox({0, 0, 1000, 300}, 8);
        tBox->hide();
        // Four rows: the heading row 0 and three member rows, so row 3, column 2 holds "3000" (3 *
        // 1000), the text the click test expects.
        List->setRows(4);
        List->setCols(3);
        List->setColWidth(0, 600);
        List->setColWidth(1, 2000);
        List->setColWidth(2, 1500);
        const QStringList head = {QStringLiteral("No"), QStringLiteral("氏名"), QStringLiteral("金額")};
        // Row 0 is the fixed heading; each column gets its caption from head.
        for (int c = 0; c < 3; ++c)
            List->setTextMatrix(0, c, head[c]);
        // Data rows hold the row number, a member name and r * 1000, so each cell's text can be
        // predicted from its row.
        for (int r = 1; r < 4; ++r) {
            List->setTextMatrix(r, 0, QString::number(r));
            List->setTextMatrix(r, 1, QStringLiteral("会員%1").arg(r));
            List->setTextMatrix(r, 2, QString::number(r * 1000));
        }
    }
};

// The texts of a long list: cell (r, c) of the rows below the heading.
QString listText(int r, int c)
{
    // r counts the data rows from 0, so the text for r lands in grid row r + 1, below the heading.
    return QStringLiteral("%1-%2 会員").arg(r).arg(c);
}

// The views showing a grid's cells: its own and those of the fixed parts.
QList<QTableView *> viewsOf(FlexGrid &g)
{
    // The grid's own table comes first, then every QTableView under it; the tests expect each of
    // them to share the grid's model and hidden columns.
    QList<QTableView *> views = {g.table()};
    views += g.table()->findChildren<QTableView *>();
    return views;
}

QPoint cellCentre(FlexGrid *g, int r, int c)
{
    // The centre of the cell's visual rectangle, in viewport coordinates, which is where
    // QTest::mouseClick on the viewport needs its point.
    return g->table()->visualRect(g->table()->model()->index(r, c)).center();
}

} // namespace

TEST(FlexGrid, StartsWithTwoRowsTwoColumnsAndOneFixedOfEach)
{
    FlexGrid g;
    EXPECT_EQ(g.rows(), 2);
    EXPECT_EQ(g.cols(), 2);
    EXPECT_EQ(g.fixedRows(), 1);
    EXPECT_EQ(g.fixedCols(), 1);
    EXPECT_EQ(g.row(), 1);
    EXPECT_EQ(g.col(), 1);
    EXPECT_EQ(g.colAlignment(0), flexAlignGeneral);
}

TEST(FlexGrid, CellsRowsAndColumns)
{
    FlexGrid g;
    // With no fixed column, column 0 is an ordinary data column.
    g.setFixedCols(0);
    g.setRows(3);
    g.setCols(4);
    g.setTextMatrix(2, 3, QStringLiteral("東京都"));
    EXPECT_EQ(g.textMatrix(2, 3), QStringLiteral("東京都"));
    EXPECT_EQ(g.textMatrix(1, 1), QString());
    // Outside the grid: nothing is written and the empty text is read.
    g.setTextMatrix(5, 0, QStringLiteral("x"));
    // setTextMatrix(5, 0) fell outside the three rows, so nothing was stored and reading there, or
    // at row -1, gives the empty text.
    EXPECT_EQ(g.textMatrix(5, 0), QString());
    EXPECT_EQ(g.textMatrix(-1, 0), QString());

    // Growing keeps the texts; shrinking drops the rows beyond.
    g.setRows(10);
    EXPECT_EQ(g.textMatrix(2, 3), QStringLiteral("東京都"));
    // The current row 9 exists only while there are ten rows; after shrinking to two it is pulled
    // back to row 1, the last one left.
    g.setRow(9);
    g.setRows(2);
    EXPECT_EQ(g.rows(), 2);
    EXPECT_EQ(g.row(), 1);
    g.setRows(3);
    // The text at (2, 3) was dropped when the grid shrank to two rows, so growing back to three
    // shows an empty cell.
    EXPECT_EQ(g.textMatrix(2, 3), QString());

    g.addItem(QStringLiteral("a\tb\tc"));
    // addItem with an index inserts at that row, so "x\ty" becomes row 1 and the row appended just
    // before moves from 3 to 4; five rows in all.
    g.addItem(QStringLiteral("x\ty"), 1);
    EXPECT_EQ(g.rows(), 5);
    EXPECT_EQ(g.textMatrix(1, 0), QStringLiteral("x"));
    EXPECT_EQ(g.textMatrix(4, 2), QStringLiteral("c"));
    // Removing row 1 moves the "a b c" row back up from 4 to 3.
    g.removeItem(1);
    EXPECT_EQ(g.rows(), 4);
    EXPECT_EQ(g.textMatrix(3, 1), QStringLiteral("b"));

    // Seen through the widget-free grid interface.
    const GridLike &like = g;
    EXPECT_EQ(like.rows(), 4);
    EXPECT_EQ(like.cols(), 4);
    EXPECT_EQ(like.textMatrix(3, 0), QStringLiteral("a"));
}

TEST(FlexGrid, ColumnWidthsAreTwipsAndKeyColumnsAreHidden)
{
    FlexGrid g;
    g.setCols(4);
    g.setColWidth(0, 1500);
    g.setColWidth(1, 1);
    g.setColWidth(2, 5);
    g.setColWidth(3, 30);
    EXPECT_EQ(g.colWidth(0), 1500);
    EXPECT_EQ(g.colWidth(1), 1);
    EXPECT_EQ(g.colWidth(2), 5);
    // Widths are set and read in twips but drawn in pixels: 1500 twips draws 100 pixels, 900 draws
    // 60 and 30 draws 2.
    EXPECT_EQ(g.table()->columnWidth(0), 100);
    // A width of 1 twip hides the column, as a width of 5 does, which comes to less than one
    // pixel; colWidth still reads back the twips that were set.
    EXPECT_TRUE(g.table()->isColumnHidden(1));
    EXPECT_TRUE(g.table()->isColumnHidden(2));   // under one pixel
    EXPECT_FALSE(g.table()->isColumnHidden(3));
    EXPECT_EQ(g.table()->columnWidth(3), 2);
    g.setColWidth(1, 900);
    EXPECT_FALSE(g.table()->isColumnHidden(1));
    EXPECT_EQ(g.table()->columnWidth(1), 60);
}

TEST(FlexGrid, AlignmentCodes)
{
    FlexGrid g;
    g.setCols(3);
    g.setColAlignment(0, flexAlignRightCenter);
    g.setColAlignment(1, flexAlignCenterCenter);
    // The alignment is read back as the number it was set with.
    EXPECT_EQ(g.colAlignment(0), 7);
    EXPECT_EQ(g.alignmentOf(0, QStringLiteral("abc")), Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(g.alignmentOf(1, QStringLiteral("abc")), Qt::AlignHCenter | Qt::AlignVCenter);
    // General: numbers right, other text left.
    EXPECT_EQ(g.alignmentOf(2, QStringLiteral("1,200")), Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(g.alignmentOf(2, QStringLiteral("山田")), Qt::AlignLeft | Qt::AlignVCenter);
}

TEST(FlexGrid, SettingRowOrColReducesTheSelectionToTheCell)
{
    FlexGrid g;
    g.setRows(5);
    g.setCols(4);
    g.setRow(0);
    g.setCol(0);
    // From (0, 0) to (4, 3) the selection covers five rows of four columns, the 20 indexes checked
    // below.
    g.setRowSel(4);
    g.setColSel(3);
    EXPECT_EQ(g.rowSel(), 4);
    EXPECT_EQ(g.colSel(), 3);
    EXPECT_EQ(g.table()->selectionModel()->selectedIndexes().size(), 20);
    // Setting the row collapses the selection to the current cell, so rowSel follows the new row
    // and colSel the current column 0.
    g.setRow(2);
    EXPECT_EQ(g.rowSel(), 2);
    EXPECT_EQ(g.colSel(), 0);
    g.setRowSel(3);
    // Setting the column collapses the selection the same way: the rowSel of 3 set just before
    // falls back to row 2.
    g.setCol(1);
    EXPECT_EQ(g.rowSel(), 2);
    EXPECT_EQ(g.colSel(), 1);
    g.setRow(7);   // out of range: ignored
    EXPECT_EQ(g.row(), 2);
}

TEST(FlexGrid, ClicksOnDataCellsMoveTheCurrentCellAndFixedCellsDoNot)
{
    GridScreen s;
    kr::test::showActive(s);
    QSignalSpy clicks(s.List, &FlexGrid::clicked);
    QWidget *vp = s.List->table()->viewport();

    QTest::mouseClick(vp, Qt::LeftButton, Qt::NoModifier, cellCentre(s.List, 3, 2));
    EXPECT_EQ(s.List->row(), 3);
    EXPECT_EQ(s.List->col(), 2);
    EXPECT_EQ(s.List->text(), QStringLiteral("3000"));
    EXPECT_EQ(clicks.count(), 1);

    // A click on the heading is still signalled and recorded in mouseRow, but it does not move the
    // current cell away from row 3.
    QTest::mouseClick(vp, Qt::LeftButton, Qt::NoModifier, cellCentre(s.List, 0, 1));   // heading
    EXPECT_EQ(clicks.count(), 2);
    EXPECT_EQ(s.List->mouseRow(), 0);
    EXPECT_EQ(s.List->row(), 3);
    // Column 0 is fixed as well, so this click leaves both row and column as they were.
    QTest::mouseClick(vp, Qt::LeftButton, Qt::NoModifier, cellCentre(s.List, 2, 0));   // fixed column
    EXPECT_EQ(s.List->row(), 3);
    EXPECT_EQ(s.List->col(), 2);
}

TEST(FlexGrid, ArrowKeysStayOutOfTheFixedCells)
{
    GridScreen s;
    kr::test::showActive(s);
    // (1, 1) is the top-left data cell, so Up and Left would move into the fixed heading row and
    // column and have to be refused.
    s.List->setRow(1);
    s.List->setCol(1);
    s.List->setFocus();
    kr::test::pressKey(Qt::Key_Up);
    kr::test::pressKey(Qt::Key_Left);
    EXPECT_EQ(s.List->row(), 1);
    EXPECT_EQ(s.List->col(), 1);
    kr::test::pressKey(Qt::Key_Down);
    EXPECT_EQ(s.List->row(), 2);
    // The arrow key moves the selection together with the current row.
    EXPECT_EQ(s.List->rowSel(), 2);
}

TEST(FlexGrid, AnEditorBoxIsLaidOverTheCurrentCell)
{
    GridScreen s;
    kr::test::showActive(s);
    s.List->setRow(2);
    s.List->setCol(1);
    // The box is given the cell's rectangle, mapped from the grid's viewport onto the form, which
    // the geometry check below rebuilds.
    s.List->placeOverCell(s.tBox);
    s.tBox->show();
    const QRect cell = s.List->table()->visualRect(s.List->table()->model()->index(2, 1));
    const QPoint cellOnForm = s.List->table()->viewport()->mapTo(&s, cell.topLeft());
    EXPECT_EQ(s.tBox->geometry(), QRect(cellOnForm, cell.size()));
    // The same place in twips, relative to the grid, as the screens compute it.
    EXPECT_EQ(s.List->cellWidth(), cell.width() * kTwipsPerPixel);
    EXPECT_EQ(s.List->cellHeight(), cell.height() * kTwipsPerPixel);
    // The screens add the grid's left edge in twips to cellLeft to find where the cell sits on the
    // form; the sum has to match the mapped pixel position times kTwipsPerPixel.
    EXPECT_EQ(s.List->geometry().x() * kTwipsPerPixel + s.List->cellLeft(), cellOnForm.x() * kTwipsPerPixel);
    EXPECT_EQ(s.List->geometry().y() * kTwipsPerPixel + s.List->cellTop(), cellOnForm.y() * kTwipsPerPixel);
}

TEST(FlexGrid, RowAndCellColours)
{
    FlexGrid g;
    g.setRows(3);
    g.setCols(3);
    // A row colour is given to each cell of that row, which is why (0, 2) reads it back.
    g.setRowBackColor(0, QColor(0xE0, 0xE0, 0xE0));
    g.setRow(2);
    g.setCol(1);
    // With no row and column given, the colour goes to the current cell (2, 1); a cell never
    // coloured gives an invalid QColor.
    g.setCellBackColor(Qt::yellow);
    EXPECT_EQ(g.cellBackColor(0, 2), QColor(0xE0, 0xE0, 0xE0));
    EXPECT_EQ(g.cellBackColor(2, 1), QColor(Qt::yellow));
    EXPECT_FALSE(g.cellBackColor(1, 1).isValid());
}

TEST(FlexGrid, FixedRowsAndColumnsStayInViewWhenScrolled)
{
    GridScreen s;
    s.List->setRows(200);
    for (int r = 4; r < 200; ++r)
        s.List->setTextMatrix(r, 1, QStringLiteral("会員%1").arg(r));
    kr::test::showActive(s);
    // Row 50 is scrolled to the top; the fixed heading is then laid over the view, so the first
    // row seen below it should be row 50.
    s.List->setTopRow(50);
    EXPECT_EQ(s.List->topRow(), 50);
    // The heading is laid over the top of the view, exactly one row high, and
    // the row that scrolled to the top sits right below it.
    QTableView *t = s.List->table();
    const int headingHeight = t->rowHeight(0);
    EXPECT_EQ(t->rowAt(headingHeight), 50);
    // The point is 5 pixels right of column 0 and 2 pixels down, inside the heading; the widget
    // found there has to be the heading overlay rather than the viewport.
    QWidget *heading = t->childAt(t->viewport()->geometry().topLeft() + QPoint(t->columnWidth(0) + 5, 2));
    ASSERT_NE(heading, nullptr);
    EXPECT_NE(heading, t->viewport());
    EXPECT_EQ(heading->parentWidget()->height(), headingHeight);

    // Moving the current cell up brings its row back below the heading, not under it.
    s.List->setRow(30);
    EXPECT_EQ(t->rowAt(headingHeight), 30);
    EXPECT_EQ(s.List->topRow(), 30);
}

TEST(FlexGrid, TheHeadingStaysWhenADataCellBecomesCurrent)
{
    // A grid without a fixed column whose first column is clicked to mark rows.
    GridScreen s;
    // Without a fixed column, column 0 is a data column whose cells can become current.
    s.List->setFixedCols(0);
    s.List->setRows(8);
    s.List->setTextMatrix(0, 0, QStringLiteral("ﾁｪｯｸ"));
    for (int r = 1; r < 8; ++r)
        s.List->setTextMatrix(r, 0, QStringLiteral("行%1").arg(r));
    kr::test::showActive(s);
    QTableView *t = s.List->table();
    // Clicking (5, 0) makes a data cell in the first column current; this must not scroll the
    // heading out of any view of the fixed parts.
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, cellCentre(s.List, 5, 0));
    EXPECT_EQ(s.List->row(), 5);
    // Every view of the fixed parts still shows the heading at its top.
    for (QTableView *v : t->findChildren<QTableView *>())
        if (v->isVisible())
            EXPECT_EQ(v->rowAt(1), 0);
}

TEST(FlexGrid, LongListsWrittenEachWayReadBackInEveryView)
{
    constexpr int kRows = 3000, kCols = 6;
    QList<QStringList> rows;
    for (int r = 0; r < kRows; ++r) {
        QStringList row;
        for (int c = 0; c < kCols; ++c)
            row << listText(r, c);
        rows << row;
    }
    struct Way {
        const char *name;
        std::function<void(FlexGrid &)> fill;
    };
    const Way ways[] = {
        {"cell by cell with Redraw off",
         [&](FlexGrid &g) {
             g.setRedraw(false);
             // One row more than kRows because row 0 is the heading, which is also why each write
             // goes to r + 1.
             g.setRows(kRows + 1);
             for (int r = 0; r < kRows; ++r)
                 for (int c = 0; c < kCols; ++c)
                     g.setTextMatrix(r + 1, c, rows[r][c]);
             g.setRedraw(true);
         }},
        {"cell by cell while drawing",
         [&](FlexGrid &g) {
             g.setRows(kRows + 1);
             for (int r = 0; r < kRows; ++r)
                 for (int c = 0; c < kCols; ++c)
                     g.setTextMatrix(r + 1, c, rows[r][c]);
         }},
        {"in one call", [&](FlexGrid &g) { FillGridRows(g, rows); }},
        {"one row at a time", [&](FlexGrid &g) {
             // Only the heading is left, so each addItem appends one data row after it, its cells
             // split at the tabs.
             g.setRows(1);
             for (const auto &row : rows)
                 g.addItem(row.join(QLatin1Char('\t')));
         }},
    };
    for (const auto &way : ways) {
        FlexGrid g;
        g.setCols(kCols);
        // The heading text is set before the fill, so each way is also checked for leaving row 0
        // alone.
        g.setTextMatrix(0, 2, QStringLiteral("氏名"));
        way.fill(g);
        ASSERT_EQ(g.rows(), kRows + 1) << way.name;
        EXPECT_EQ(g.textMatrix(0, 2), QStringLiteral("氏名")) << way.name;
        int wrong = 0;
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kCols; ++c)
                wrong += g.textMatrix(r + 1, c) != listText(r, c);
        EXPECT_EQ(wrong, 0) << way.name;
        // The fixed parts show the same cells as the grid's own view.
        for (QTableView *v : viewsOf(g)) {
            EXPECT_EQ(v->model(), g.table()->model()) << way.name;
            EXPECT_EQ(v->model()->rowCount(), kRows + 1) << way.name;
            // The last grid row, kRows, holds data row kRows - 1, read here through each view's
            // model.
            EXPECT_EQ(v->model()->index(kRows, 3).data().toString(), listText(kRows - 1, 3)) << way.name;
        }
        // Emptied back to the heading row, then grown again: no old text returns.
        g.setRows(1);
        g.setRows(10);
        EXPECT_EQ(g.textMatrix(0, 2), QStringLiteral("氏名")) << way.name;
        EXPECT_EQ(g.textMatrix(5, 2), QString()) << way.name;
    }
}

TEST(FlexGrid, WritesWithRedrawOffAreAnnouncedOnceWhenDrawingResumes)
{
    FlexGrid g;
    g.setRows(200);
    g.setCols(5);
    QSignalSpy changes(g.table()->model(), &QAbstractItemModel::dataChanged);
    g.setTextMatrix(1, 1, QStringLiteral("a"));
    // While drawing, each single write is announced at once.
    EXPECT_EQ(changes.count(), 1);
    g.setRedraw(false);
    for (int r = 1; r < 200; ++r)
        for (int c = 0; c < 5; ++c)
            g.setTextMatrix(r, c, QString::number(r * c));
    g.setRowBackColor(3, Qt::red);
    g.clear();
    g.setTextMatrix(7, 2, QStringLiteral("x"));
    // With Redraw off, the writes, the row colour and clear() are not announced at all.
    EXPECT_EQ(changes.count(), 1);
    g.setRedraw(true);
    ASSERT_EQ(changes.count(), 2);
    const auto from = changes.last().at(0).value<QModelIndex>();
    const auto to = changes.last().at(1).value<QModelIndex>();
    EXPECT_EQ(QPoint(from.column(), from.row()), QPoint(0, 0));
    // Drawing again is announced once, from (0, 0) to (4, 199), which is every cell of the 200 by
    // 5 grid.
    EXPECT_EQ(QPoint(to.column(), to.row()), QPoint(4, 199));
    EXPECT_EQ(g.textMatrix(7, 2), QStringLiteral("x"));
    // clear() came before the write to (7, 2), so only that one cell holds text.
    EXPECT_EQ(g.textMatrix(7, 3), QString());
    g.setRedraw(true);   // nothing new: nothing announced
    EXPECT_EQ(changes.count(), 2);
}

TEST(FlexGrid, FillingInOneCallReplacesTheRowsBelowTheHeading)
{
    FlexGrid g;
    g.setCols(3);
    g.setRows(6);
    g.setTextMatrix(0, 0, QStringLiteral("番号"));
    g.setRowBackColor(0, QColor(0xE0, 0xE0, 0xE0));
    g.setTextMatrix(4, 2, QStringLiteral("古い"));
    g.setCellBackColor(2, 1, Qt::yellow);
    g.setRowHeight(0, 600);
    g.setRow(5);
    g.setCol(2);
    // Rows from 1 on are replaced by the two given: 1 + 2 = 3 rows. The short row leaves its third
    // cell empty and the four-item row loses "列の外", which has no column in a three-column grid.
    g.fillRows(1, {{QStringLiteral("1"), QStringLiteral("山田")},
                   {QStringLiteral("2"), QStringLiteral("佐藤"), QStringLiteral("x"), QStringLiteral("列の外")}});
    EXPECT_EQ(g.rows(), 3);
    EXPECT_EQ(g.textMatrix(0, 0), QStringLiteral("番号"));
    EXPECT_EQ(g.cellBackColor(0, 2), QColor(0xE0, 0xE0, 0xE0));   // the heading keeps its colour
    EXPECT_EQ(g.textMatrix(1, 1), QStringLiteral("山田"));
    for (int role : {int(Qt::DisplayRole), int(Qt::EditRole)})
        EXPECT_EQ(g.cellData(1, 1, role).toString(), QStringLiteral("山田")) << role;
    EXPECT_EQ(g.textMatrix(1, 2), QString());                      // not given: empty
    EXPECT_EQ(g.textMatrix(2, 2), QStringLiteral("x"));
    EXPECT_FALSE(g.cellBackColor(2, 1).isValid());                 // replaced rows lose their colours
    // The current cell came back inside the grid, selected.
    EXPECT_EQ(g.row(), 2);
    EXPECT_EQ(g.col(), 2);
    EXPECT_EQ(g.table()->selectionModel()->currentIndex(), g.table()->model()->index(2, 2));
    EXPECT_EQ(g.table()->selectionModel()->selectedIndexes().size(), 1);
    // Empty rows are not the same as none: the grid ends below the heading.
    g.fillRows(1, {});
    EXPECT_EQ(g.rows(), 1);
    EXPECT_EQ(g.row(), 0);
    g.fillRows(1, {{QStringLiteral("3")}});
    EXPECT_EQ(g.rowHeight(0), 600);   // the heading keeps its height through the fills
}

// A long fill tells how far it has come; stopped, it leaves the grid as it
// was, texts and widths too (a text that widened its column before the stop
// included).
TEST(FlexGrid, AFillCountsOffItsRowsAndAStoppedOneLeavesTheGridAsItWas)
{
    constexpr int kRows = 3000;
    QList<QStringList> rows;
    for (int r = 0; r < kRows; ++r)
        rows << QStringList{QString::number(r), listText(r, 1)};
    // Row 10's long text is meant to widen column 1 once the fill reaches it.
    rows[10][1] = QString(60, QChar(0x4F1A));   // wider than its column
    for (const bool stop : {false, true}) {
        SCOPED_TRACE(stop ? "stopped half-way" : "to the end");
        FlexGrid g;
        g.setCols(2);
        g.setColWidth(1, 1500);
        g.fillRows(1, {{QStringLiteral("1"), QStringLiteral("前の一覧")}});
        const int width = g.drawnColWidth(1);
        qint64 lastDone = -1, lastTotal = -1;
        // done has to climb without going back; when stopping, the callback returns false once
        // half the rows (1500) are done.
        const Progress progress = [&](qint64 done, qint64 total) {
            EXPECT_GE(done, lastDone);
            lastDone = done;
            lastTotal = total;
            return !(stop && done >= kRows / 2);
        };
        if (stop) {
            // A stopped fill throws WorkCancelled and leaves the grid's two rows, old text and
            // drawn width as they were, although row 10 had already been passed.
            EXPECT_THROW(g.fillRows(1, rows, progress), WorkCancelled);
            EXPECT_EQ(g.rows(), 2);
            EXPECT_EQ(g.textMatrix(1, 1), QStringLiteral("前の一覧"));
            EXPECT_EQ(g.drawnColWidth(1), width);
        } else {
            g.fillRows(1, rows, progress);
            EXPECT_EQ(lastDone, kRows);
            EXPECT_EQ(g.rows(), kRows + 1);
            EXPECT_EQ(g.textMatrix(kRows, 0), QString::number(kRows - 1));
            // Filled to the end, the long text in row 10 leaves column 1 wider than before.
            EXPECT_GT(g.drawnColWidth(1), width);
        }
        // Whether stopped or not, the total reported was the full 3000 rows.
        EXPECT_EQ(lastTotal, kRows);
    }
}

TEST(FlexGrid, ColoursAndMarksStayWithTheirRowAndColumn)
{
    struct Case {
        const char *name;
        std::function<void(FlexGrid &)> change;
        // -1 means the coloured row no longer exists after the change.
        int rowOfColour;   // where the coloured row 2 is afterwards; -1: gone
        QString textThere;
    };
    const Case cases[] = {
        {"row inserted above", [](FlexGrid &g) { g.addItem(QStringLiteral("n"), 1); }, 3, QStringLiteral("r2")},
        {"row appended", [](FlexGrid &g) { g.addItem(QStringLiteral("n")); }, 2, QStringLiteral("r2")},
        {"row removed above", [](FlexGrid &g) { g.removeItem(1); }, 1, QStringLiteral("r2")},
        {"the row itself removed", [](FlexGrid &g) { g.removeItem(2); }, -1, {}},
        {"rows cut below it", [](FlexGrid &g) { g.setRows(2); }, -1, {}},
        {"columns grown", [](FlexGrid &g) { g.setCols(6); }, 2, QStringLiteral("r2")},
        {"texts cleared", [](FlexGrid &g) { g.clear(); }, 2, QString()},
    };
    for (const auto &c : cases) {
        FlexGrid g;
        g.setRows(5);
        g.setCols(3);
        for (int r = 0; r < 5; ++r)
            g.setTextMatrix(r, 0, QStringLiteral("r%1").arg(r));
        g.setRowBackColor(2, Qt::cyan);
        g.setCellData(2, 1, Qt::UserRole + 1, QStringLiteral("mark"));
        c.change(g);
        int found = -1;
        for (int r = 0; r < g.rows(); ++r) {
            // The row colour and the UserRole + 1 mark set on (2, 1) have to stay together on
            // whatever row now holds them.
            const bool coloured = g.cellBackColor(r, 0) == QColor(Qt::cyan);
            EXPECT_EQ(coloured, g.cellData(r, 1, Qt::UserRole + 1).isValid()) << c.name << " row " << r;
            if (coloured)
                found = r;
        }
        EXPECT_EQ(found, c.rowOfColour) << c.name;
        if (found >= 0) {
            EXPECT_EQ(g.textMatrix(found, 0), c.textThere) << c.name;
            // The colour covers the whole row, including column 2, which was not touched.
            EXPECT_EQ(g.cellBackColor(found, 2), QColor(Qt::cyan)) << c.name;
        }
    }
}

TEST(FlexGrid, ColumnCountChangesKeepEachTextInItsColumn)
{
    FlexGrid g;
    g.setRows(4);
    g.setCols(4);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            g.setTextMatrix(r, c, QStringLiteral("%1%2").arg(r).arg(c));
    g.setCols(6);
    EXPECT_EQ(g.textMatrix(3, 3), QStringLiteral("33"));
    EXPECT_EQ(g.textMatrix(3, 4), QString());
    EXPECT_EQ(g.textMatrix(1, 0), QStringLiteral("10"));
    // Cutting to two columns drops columns 2 and 3; growing to three afterwards shows column 2
    // empty.
    g.setCols(2);
    EXPECT_EQ(g.textMatrix(2, 1), QStringLiteral("21"));
    EXPECT_EQ(g.textMatrix(2, 2), QString());
    g.setCols(3);
    EXPECT_EQ(g.textMatrix(2, 2), QString());   // a column cut off does not come back
    EXPECT_EQ(g.textMatrix(3, 0), QStringLiteral("30"));
}

TEST(FlexGrid, KeyColumnsStayHiddenInEveryViewThroughRowChanges)
{
    GridScreen s;
    s.List->setCols(4);
    // Widths of 0 and 1 twip both mark a key column to be hidden.
    s.List->setColWidth(1, 0);
    s.List->setColWidth(3, 1);
    kr::test::showActive(s);
    s.List->fillRows(1, {{QStringLiteral("1"), QStringLiteral("key")}});
    s.List->setRows(500);
    s.List->removeItem(3);
    s.List->addItem(QStringLiteral("a\tb\tc\td"), 2);
    s.List->setRows(1);
    s.List->setCols(5);
    for (QTableView *v : viewsOf(*s.List)) {
        EXPECT_TRUE(v->isColumnHidden(1));
        EXPECT_TRUE(v->isColumnHidden(3));
        EXPECT_FALSE(v->isColumnHidden(2));
        // 1500 twips is 100 pixels; column 4, added by setCols(5), gets the default width.
        EXPECT_EQ(v->columnWidth(2), 100);   // 1500 twips
        EXPECT_EQ(v->columnWidth(4), TwipsToPixels(FlexGrid::kDefaultColWidth));
    }
}

TEST(FlexGrid, ClicksAndSelectionWorkFarDownALongList)
{
    GridScreen s;
    QList<QStringList> rows;
    for (int r = 1; r <= 20000; ++r)
        rows << QStringList{QString::number(r), QStringLiteral("会員%1").arg(r), QString::number(r * 10)};
    // 20000 data rows under the heading, so grid row n holds member n and the amount n * 10.
    FillGridRows(*s.List, rows);
    kr::test::showActive(s);
    s.List->setRow(15000);
    s.List->setCol(1);
    EXPECT_EQ(s.List->text(), QStringLiteral("会員15000"));
    QSignalSpy clicks(s.List, &FlexGrid::clicked);
    QTest::mouseClick(s.List->table()->viewport(), Qt::LeftButton, Qt::NoModifier, cellCentre(s.List, 15002, 2));
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(s.List->row(), 15002);
    EXPECT_EQ(s.List->col(), 2);
    EXPECT_EQ(s.List->mouseRow(), 15002);
    // The click's cell (15002, 2) holds 15002 * 10.
    EXPECT_EQ(s.List->text(), QStringLiteral("150020"));
    s.List->setRowSel(15010);
    // The selection runs from row 15002 to 15010 in column 2 only: nine rows of one column.
    EXPECT_EQ(s.List->table()->selectionModel()->selectedIndexes().size(), 9);
    // Removing the current row moves the current cell, not past the end.
    s.List->setRow(s.List->rows() - 1);
    s.List->removeItem(s.List->rows() - 1);
    // After removing the last row, which was current, the current cell moves to the new last row
    // in both the grid and its selection model.
    EXPECT_EQ(s.List->row(), s.List->rows() - 1);
    EXPECT_EQ(s.List->table()->selectionModel()->currentIndex().row(), s.List->rows() - 1);
}
