// Every editor a screen the menu can open lays over a grid's cell, found by
// clicking each column of each grid's first row as the office does: one that
// takes typing writes it back into its cell however it is left (it declares
// its write), so that nothing typed there is ever dropped. An editor that
// writes nothing back takes no typing.

#include "support/go_ahead_interaction.h"
#include "support/screen_walk.h"
#include "support/ui_helpers.h"
#include "support/walk_tools.h"

#include "shared/ui/cell_write.h"
#include "shared/ui/flexgrid.h"
#include "shared/ui/form.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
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

TEST_P(CellEditors, EveryEditorThatTakesTypingWritesItBack)
{
    const QString name = QString::fromStdString(GetParam());
    GoAheadInteraction seam;
    std::unique_ptr<Form> form = OpenWalkedScreen(name);
    ASSERT_NE(form, nullptr);
    QPointer<Form> screen = form.get();
    for (const QPointer<FlexGrid> grid : form->findChildren<FlexGrid *>()) {
        if (!screen || !screen->isVisible() || !grid)
            break;
        BringPageForward(grid);
        if (!grid->isVisible())
            continue;
        // A line to click where the walk's office has none.
        if (grid->rows() <= grid->fixedRows())
            grid->setRows(grid->fixedRows() + 1);
        for (int c = 0; grid && c < grid->cols(); ++c) {
            if (!screen || !screen->isVisible())
                break;
            QTableView *table = grid->table();
            const QRect cell = table->visualRect(table->model()->index(grid->fixedRows(), c));
            if (cell.width() < 3 || cell.height() < 3 || !table->viewport()->rect().contains(cell.center()))
                continue;   // a column kept out of view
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
    }
    EXPECT_TRUE(fatal_.isEmpty()) << fatal_.join(QStringLiteral(" / ")).toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, CellEditors, ::testing::ValuesIn(WalkedScreenNames()),
                         [](const ::testing::TestParamInfo<std::string> &info) { return info.param; });

} // namespace
} // namespace kr::test
