// The list grid: size, cells, twips widths with hidden key columns,
// alignment codes, current cell and selection, clicks and the cell editor.

#include "shared/ui/flexgrid.h"
#include "shared/ui/form.h"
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
    FlexGrid *List;
    QLineEdit *tBox;
    GridScreen()
    {
        setDesign(QStringLiteral("一覧"), 9000, 6000);
        List = addGrid({300, 600, 8000, 4500}, 0);
        tBox = addTextBox({0, 0, 1000, 300}, 8);
        tBox->hide();
        List->setRows(4);
        List->setCols(3);
        List->setColWidth(0, 600);
        List->setColWidth(1, 2000);
        List->setColWidth(2, 1500);
        const QStringList head = {QStringLiteral("No"), QStringLiteral("氏名"), QStringLiteral("金額")};
        for (int c = 0; c < 3; ++c)
            List->setTextMatrix(0, c, head[c]);
        for (int r = 1; r < 4; ++r) {
            List->setTextMatrix(r, 0, QString::number(r));
            List->setTextMatrix(r, 1, QStringLiteral("会員%1").arg(r));
            List->setTextMatrix(r, 2, QString::number(r * 1000));
        }
    }
};

QPoint cellCentre(FlexGrid *g, int r, int c)
{
    return g->table()->visualRect(g->table()->model()->index(r, c)).center();
}

} // namespace

TEST(FlexGrid, StartsAsTheOriginalGridDid)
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
    g.setFixedCols(0);
    g.setRows(3);
    g.setCols(4);
    g.setTextMatrix(2, 3, QStringLiteral("東京都"));
    EXPECT_EQ(g.textMatrix(2, 3), QStringLiteral("東京都"));
    EXPECT_EQ(g.textMatrix(1, 1), QString());
    // Outside the grid: nothing is written and the empty text is read.
    g.setTextMatrix(5, 0, QStringLiteral("x"));
    EXPECT_EQ(g.textMatrix(5, 0), QString());
    EXPECT_EQ(g.textMatrix(-1, 0), QString());

    // Growing keeps the texts; shrinking drops the rows beyond.
    g.setRows(10);
    EXPECT_EQ(g.textMatrix(2, 3), QStringLiteral("東京都"));
    g.setRow(9);
    g.setRows(2);
    EXPECT_EQ(g.rows(), 2);
    EXPECT_EQ(g.row(), 1);
    g.setRows(3);
    EXPECT_EQ(g.textMatrix(2, 3), QString());

    g.addItem(QStringLiteral("a\tb\tc"));
    g.addItem(QStringLiteral("x\ty"), 1);
    EXPECT_EQ(g.rows(), 5);
    EXPECT_EQ(g.textMatrix(1, 0), QStringLiteral("x"));
    EXPECT_EQ(g.textMatrix(4, 2), QStringLiteral("c"));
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
    EXPECT_EQ(g.table()->columnWidth(0), 100);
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
    g.setRowSel(4);
    g.setColSel(3);
    EXPECT_EQ(g.rowSel(), 4);
    EXPECT_EQ(g.colSel(), 3);
    EXPECT_EQ(g.table()->selectionModel()->selectedIndexes().size(), 20);
    g.setRow(2);
    EXPECT_EQ(g.rowSel(), 2);
    EXPECT_EQ(g.colSel(), 0);
    g.setRowSel(3);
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

    QTest::mouseClick(vp, Qt::LeftButton, Qt::NoModifier, cellCentre(s.List, 0, 1));   // heading
    EXPECT_EQ(clicks.count(), 2);
    EXPECT_EQ(s.List->mouseRow(), 0);
    EXPECT_EQ(s.List->row(), 3);
    QTest::mouseClick(vp, Qt::LeftButton, Qt::NoModifier, cellCentre(s.List, 2, 0));   // fixed column
    EXPECT_EQ(s.List->row(), 3);
    EXPECT_EQ(s.List->col(), 2);
}

TEST(FlexGrid, ArrowKeysStayOutOfTheFixedCells)
{
    GridScreen s;
    kr::test::showActive(s);
    s.List->setRow(1);
    s.List->setCol(1);
    s.List->setFocus();
    kr::test::pressKey(Qt::Key_Up);
    kr::test::pressKey(Qt::Key_Left);
    EXPECT_EQ(s.List->row(), 1);
    EXPECT_EQ(s.List->col(), 1);
    kr::test::pressKey(Qt::Key_Down);
    EXPECT_EQ(s.List->row(), 2);
    EXPECT_EQ(s.List->rowSel(), 2);
}

TEST(FlexGrid, AnEditorBoxIsLaidOverTheCurrentCell)
{
    GridScreen s;
    kr::test::showActive(s);
    s.List->setRow(2);
    s.List->setCol(1);
    s.List->placeOverCell(s.tBox);
    s.tBox->show();
    const QRect cell = s.List->table()->visualRect(s.List->table()->model()->index(2, 1));
    const QPoint cellOnForm = s.List->table()->viewport()->mapTo(&s, cell.topLeft());
    EXPECT_EQ(s.tBox->geometry(), QRect(cellOnForm, cell.size()));
    // The same place in twips, relative to the grid, as the screens compute it.
    EXPECT_EQ(s.List->cellWidth(), cell.width() * kTwipsPerPixel);
    EXPECT_EQ(s.List->cellHeight(), cell.height() * kTwipsPerPixel);
    EXPECT_EQ(s.List->geometry().x() * kTwipsPerPixel + s.List->cellLeft(), cellOnForm.x() * kTwipsPerPixel);
    EXPECT_EQ(s.List->geometry().y() * kTwipsPerPixel + s.List->cellTop(), cellOnForm.y() * kTwipsPerPixel);
}

TEST(FlexGrid, RowAndCellColours)
{
    FlexGrid g;
    g.setRows(3);
    g.setCols(3);
    g.setRowBackColor(0, QColor(0xE0, 0xE0, 0xE0));
    g.setRow(2);
    g.setCol(1);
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
    s.List->setTopRow(50);
    EXPECT_EQ(s.List->topRow(), 50);
    // The heading is laid over the top of the view, exactly one row high, and
    // the row that scrolled to the top sits right below it.
    QTableView *t = s.List->table();
    const int headingHeight = t->rowHeight(0);
    EXPECT_EQ(t->rowAt(headingHeight), 50);
    QWidget *heading = t->childAt(t->viewport()->geometry().topLeft() + QPoint(t->columnWidth(0) + 5, 2));
    ASSERT_NE(heading, nullptr);
    EXPECT_NE(heading, t->viewport());
    EXPECT_EQ(heading->parentWidget()->height(), headingHeight);

    // Moving the current cell up brings its row back below the heading, not under it.
    s.List->setRow(30);
    EXPECT_EQ(t->rowAt(headingHeight), 30);
    EXPECT_EQ(s.List->topRow(), 30);
}
