// An opening that builds or drops the file's indexes, as the office meets it
// at start-up on a file an earlier build made: the window naming the update
// and the busy cursor are up before the work starts and while it runs, the
// other windows keep painting, and both are gone when it ends; an opening
// with nothing to do shows nothing.

#include "shared/ui/index_update.h"

#include "support/testdb.h"
#include "support/ui_helpers.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>

#include <gtest/gtest.h>

namespace kr::test {
namespace {

// The program's window, watched at each step of the work.
struct WatchedWindow : IndexUpdateSign {
    ui::IndexUpdateWindow window;
    PaintCounter *screen = nullptr;
    int begun = 0, ticks = 0, ticksShown = 0, paintsBeforeWork = -1;
    QString text;
    void begin() override
    {
        ++begun;
        window.begin();
        if (QDialog *w = ui::IndexUpdateWindow::shownWindow()) {
            for (const QLabel *l : w->findChildren<QLabel *>())
                text += l->text();
        }
        paintsBeforeWork = screen ? screen->paints : -1;
    }
    void tick() override
    {
        ++ticks;
        window.tick();
        QDialog *w = ui::IndexUpdateWindow::shownWindow();
        const QCursor *c = QApplication::overrideCursor();
        if (w && w->isVisible() && c && c->shape() == Qt::WaitCursor)
            ++ticksShown;
    }
    void end() override { window.end(); }
};

class IndexUpdate : public DbTest {};

TEST_F(IndexUpdate, TheWindowIsUpFromTheStartOfTheWorkToItsEnd)
{
    {
        Transaction tx(tdb.db());
        for (int i = 1; i <= 20000; ++i)
            exec(QStringLiteral("INSERT INTO Nyukin (Code, KaiinNo, SibuCode, NenGetu) VALUES (?, ?, 1, ?)"),
                 {Value(i), Value(1000 + i % 2000), Value(202604 + i % 9)});
        tx.commit();
    }
    // As a file of an earlier build holds them.
    tdb.db().execScript(QStringLiteral(
        "DROP INDEX Nyukin_Member; CREATE INDEX Nyukin_Live ON Nyukin (NenGetu, KaiinNo, SibuCode, HHizuke) WHERE HHizuke IS NULL;"));

    PaintCounter screen;
    screen.resize(200, 100);
    screen.show();
    QApplication::processEvents();
    WatchedWindow sign;
    sign.screen = &screen;
    IndexUpdateSign *const earlier = SetIndexUpdateSign(&sign);
    const int paintsBefore = screen.paints;
    screen.update();
    auto first = tdb.openAnother();
    EXPECT_EQ(sign.begun, 1);
    EXPECT_TRUE(sign.text.contains(QStringLiteral("データベースを更新しています。"))) << sign.text.toStdString();
    EXPECT_GT(sign.ticks, 0);
    EXPECT_EQ(sign.ticksShown, sign.ticks);   // shown, with the busy cursor, at every step of the work
    EXPECT_GT(sign.paintsBeforeWork, paintsBefore);   // painted before the first statement
    EXPECT_EQ(ui::IndexUpdateWindow::shownWindow(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(first->scalar(QStringLiteral("SELECT group_concat(name) FROM sqlite_master"
                                           " WHERE name IN ('Nyukin_Member', 'Nyukin_Live')"))
                  .toString(),
              QStringLiteral("Nyukin_Member"));

    WatchedWindow again;
    SetIndexUpdateSign(&again);
    auto second = tdb.openAnother();
    EXPECT_EQ(again.begun, 0);
    SetIndexUpdateSign(earlier);
}

} // namespace
} // namespace kr::test
