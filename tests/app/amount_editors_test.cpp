// Every grid whose cell editor takes amounts, on every screen the menu can
// open, found by what its editor declares (DeclaredNumberCells): Return
// takes the editor into the next line, where it shows that line's 0; a
// click in the editor, at its left edge or in its middle, puts the caret
// before the 0; 300000 typed and Return make the line's amount 300,000, the
// whole of what was typed, never 3,000,000.

#include "support/go_ahead_interaction.h"
#include "support/screen_walk.h"
#include "support/ui_helpers.h"
#include "support/walk_tools.h"

#include "shared/text/typed_number.h"
#include "shared/ui/flexgrid.h"
#include "shared/ui/form.h"
#include "shared/ui/number_box.h"

#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace kr::test {
namespace {

class AmountEditors : public BoxWalkTest {
protected:
    void SetUp() override
    {
        BoxWalkTest::SetUp();
        // Two lines in the budget grids, for a Return into the next.
        for (const char *table : {"Bu", "Bukai"})
            tdb.db().exec(QStringLiteral("INSERT INTO %1 (Code, Namae) VALUES (2, '二')").arg(QString::fromLatin1(table)));
    }
};

QList<NumberCell> amountCells(const QWidget *window)
{
    QList<NumberCell> cells;
    for (const NumberCell &c : DeclaredNumberCells(window))
        if (c.spec.rule.shape == NumberShape::Amount)
            cells.append(c);
    return cells;
}

enum class Click { LeftEdge, Middle };

TEST_P(AmountEditors, ANumberTypedAfterAClickInTheNextLinesZeroIsTheWholeAmount)
{
    const QString name = QString::fromStdString(GetParam());
    GoAheadInteraction seam;
    std::unique_ptr<Form> form = OpenWalkedScreen(name);
    ASSERT_NE(form, nullptr);
    const qsizetype count = amountCells(form.get()).size();
    for (qsizetype i = 0; i < count; ++i) {
        for (Click click : {Click::LeftEdge, Click::Middle}) {
            form = OpenWalkedScreen(name);
            ASSERT_NE(form, nullptr);
            const NumberCell cell = amountCells(form.get()).at(i);
            SCOPED_TRACE(QStringLiteral("%1 / %2 / %3")
                                 .arg(name, cell.spec.caption, click == Click::LeftEdge ? u"left edge" : u"middle")
                                 .toStdString());
            FlexGrid *grid = cell.grid;
            QPointer<QLineEdit> box = cell.box;
            ASSERT_TRUE(grid && box);
            const int first = grid->fixedRows();
            // Lines as a screen fills them where the walk's office has none.
            if (grid->rows() < first + 2) {
                const int had = grid->rows();
                grid->setRows(first + 2);
                // A line's date, where the editor writes dates, as a date that exists.
                for (const DateCells &dates : DeclaredDateCells(form.get()))
                    if (dates.grid == grid)
                        for (const auto &column : dates.columns)
                            for (int r = std::max(had, first); r < grid->rows(); ++r)
                                grid->setTextMatrix(r, column.first, QStringLiteral("2006/04/01"));
            }
            const int next = first + 1;
            grid->setTextMatrix(next, cell.col, QStringLiteral("0"));
            // The editor over the first line's amount, as a click on the cell lays it.
            BringPageForward(grid);
            grid->setRow(first);
            grid->setCol(cell.col);
            grid->placeOverCell(box);
            box->show();
            box->setText(grid->textMatrix(first, cell.col));
            box->setFocus(Qt::OtherFocusReason);
            box->selectAll();
            // Return, as often as the screen's cycle takes, into the next line's amount.
            for (int presses = 0; presses < 8; ++presses) {
                ASSERT_TRUE(box);
                seam.texts.clear();
                press(box, Qt::Key_Return);
                ASSERT_TRUE(seam.texts.isEmpty()) << "Return refused: " << seam.texts.join(u'/').toStdString();
                if (box->isVisible() && grid->row() == next && grid->col() == cell.col)
                    break;
            }
            ASSERT_TRUE(box->isVisible() && grid->row() == next && grid->col() == cell.col)
                    << "Return did not take the editor into the next line's amount";
            ASSERT_EQ(box->text(), QStringLiteral("0"));
            const QPoint at = click == Click::LeftEdge ? QPoint(2, box->height() / 2)
                                                       : QPoint(box->width() / 2, box->height() / 2);
            QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, at);
            ASSERT_FALSE(box->hasSelectedText()) << "the click left the 0 selected";
            typeText(QStringLiteral("300000"), box);
            EXPECT_EQ(box->text(), QStringLiteral("300000"));
            seam.texts.clear();
            press(box, Qt::Key_Return);
            EXPECT_TRUE(seam.texts.isEmpty()) << seam.texts.join(u'/').toStdString();
            const QString shown = grid->textMatrix(next, cell.col);
            const TypedNumber n = ReadTypedNumber(shown, AmountRule(-AmountRule().max));
            EXPECT_TRUE(n.ok()) << shown.toStdString();
            EXPECT_EQ(n.whole, 300000) << shown.toStdString();
        }
    }
    EXPECT_TRUE(fatal_.isEmpty()) << fatal_.join(QStringLiteral(" / ")).toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, AmountEditors, ::testing::ValuesIn(WalkedScreenNames()),
                         [](const ::testing::TestParamInfo<std::string> &info) { return info.param; });

} // namespace
} // namespace kr::test
