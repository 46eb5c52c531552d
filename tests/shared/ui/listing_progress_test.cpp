// A listing under its progress window: the window shows with the screen's
// caption, and キャンセル stops the listing wherever it is (in the middle of
// its statement, while its rows are made into texts, while they go into the
// grid), leaving the grid as it was and the connection ready for the next
// statement.

#include "shared/ui/listing_progress.h"

#include "shared/ui/flexgrid.h"
#include "shared/ui/grid_fill.h"
#include "support/progress_helpers.h"
#include "support/testdb.h"

#include <QApplication>
#include <QPushButton>

#include <gtest/gtest.h>

namespace kr::test {
namespace {

// The progress window that is shown, else null.
Progress_frm *shownProgressWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *p = qobject_cast<Progress_frm *>(w); p && p->isVisible())
            return p;
    return nullptr;
}

enum class Phase { None, Statement, Making, Filling };

TEST(ListingProgress, StopsWhereverItIsAndLeavesTheGridAsItWas)
{
    constexpr int64_t kRows = 20000;
    TempDb t;
    Database &db = t.db();
    db.execScript(QStringLiteral("CREATE TABLE Many (N LONG);"
                                 "WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE n < 20000)"
                                 " INSERT INTO Many SELECT n FROM c;"));
    const struct {
        const char *label;
        Phase stopAt;
    } cases[] = {{"to the end", Phase::None},
                 {"in the middle of the statement", Phase::Statement},
                 {"while the texts are made", Phase::Making},
                 {"while the rows go into the grid", Phase::Filling}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        ProgressShownAfter atOnce(0);
        FlexGrid grid;
        grid.setCols(1);
        grid.fillRows(1, {{QStringLiteral("前の一覧")}});
        QString heading;
        QString total = QStringLiteral("12,000");   // the last listing's
        int64_t read = 0, made = 0;
        const auto stopHere = [&](Phase p) {
            if (c.stopAt == p)
                shownProgressWindow()->Cancel->click();
        };
        const bool listed = ui::RunListing(db, QStringLiteral("返金"), [&] { total.clear(); }, [&](ui::ListingProgress &listing) {
            EXPECT_TRUE(total.isEmpty()) << "emptied before the search";
            ASSERT_NE(shownProgressWindow(), nullptr);
            heading = shownProgressWindow()->heading->text();
            stopHere(Phase::Statement);
            {
                Statement st(db, QStringLiteral("SELECT N FROM Many"));
                while (st.next())
                    ++read;
            }
            stopHere(Phase::Making);
            QList<QStringList> texts;
            for (; made < read; ++made) {
                listing.making(made, read);
                texts << QStringList{QString::number(made)};
            }
            stopHere(Phase::Filling);
            FillGridRows(grid, texts, listing.filling());
        });
        EXPECT_EQ(heading, QStringLiteral("返金"));
        EXPECT_EQ(shownProgressWindow(), nullptr);   // gone with the listing
        EXPECT_EQ(listed, c.stopAt == Phase::None);
        if (c.stopAt == Phase::Statement) {
            EXPECT_GT(read, 0);   // stopped in the middle of its rows
            EXPECT_LT(read, kRows);
        } else {
            EXPECT_EQ(read, kRows);
        }
        EXPECT_EQ(made, c.stopAt == Phase::Making || c.stopAt == Phase::Statement ? 0 : read);
        if (listed) {
            EXPECT_EQ(grid.rows(), kRows + 1);
        } else {
            EXPECT_EQ(grid.rows(), 2);
            EXPECT_EQ(grid.textMatrix(1, 0), QStringLiteral("前の一覧"));
        }
        // The connection goes on, the stopped statement forgotten.
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Many")).toInt64(), kRows);
    }
}

} // namespace
} // namespace kr::test
