// The wait for another workstation's write lock, as the user meets it: a save
// that finds the lock taken waits once, shows the wait window after half a
// second, keeps the windows painting, and ends when the lock comes free, when
// キャンセル is pressed, or at the connection's busy timeout. The tests judge
// the order of what happens (shown, then cancelled, then ended) and bounds
// far from what a working wait takes, never how fast it went: speed belongs
// to the benchmarks. A given-up wait
// writes nothing. The second workstation is a second connection on the same
// file holding BEGIN IMMEDIATE; timers play the user and the other workstation.
// Every wait has a bound of the test's own besides: a wait that would not end
// has the other workstation give its lock up and fails the test, instead of
// hanging the run.

#include "shared/ui/lock_wait.h"

#include "shared/settings.h"
#include "shared/ui/boundary.h"
#include "shared/ui/dialogs.h"
#include "shared/ui/form.h"
#include "shared/ui/placement.h"
#include "support/layout_check.h"
#include "support/ui_helpers.h"

#include "support/screenshot.h"
#include "support/testdb.h"
#include "support/wait_bound.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QPaintEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace kr::test {
namespace {

using namespace std::chrono_literals;

// Longer than any wait of these tests lasts when it works (the longest ends
// at a busy timeout of 700 ms), shorter than the 30 s the unanswered ones
// would otherwise wait.
constexpr std::chrono::milliseconds kWaitBound = 10s;

// Polls every 20 ms until `act` returns true.
void WhenReady(QObject *owner, const std::function<bool()> &act)
{
    auto *t = new QTimer(owner);
    t->setInterval(20);
    QObject::connect(t, &QTimer::timeout, t, [t, act] {
        if (act())
            t->stop();
    });
    t->start();
}

class LockWait : public DbTest {
protected:
    void SetUp() override
    {
        exec(QStringLiteral("CREATE TABLE Waited (n INTEGER)"));
        other = tdb.openAnother();
        other->begin();   // the other workstation's write lock
    }
    int64_t rows() { return tdb.db().scalar(QStringLiteral("SELECT COUNT(*) FROM Waited")).toInt64(); }
    // The save: one transaction, as every screen's.
    bool save(std::chrono::milliseconds within = kWaitBound)
    {
        WaitBound bound("the save's wait for the lock", within, [this] { other->rollback(); });
        try {
            InTransaction(tdb.db(), [&] { tdb.db().exec(QStringLiteral("INSERT INTO Waited VALUES (1)")); });
            return true;
        } catch (const DbError &e) {
            EXPECT_TRUE(e.isLock()) << e.what();
            return false;
        }
    }

    std::unique_ptr<Database> other;
    QObject timers;
};

TEST_F(LockWait, CancelEndsTheWaitAtOnceAndWritesNothing)
{
    tdb.db().setBusyTimeout(30000);
    QElapsedTimer clock;
    QStringList order;
    qint64 shownAt = -1;
    WhenReady(&timers, [&] {
        QDialog *w = ui::LockWaitWindow::shownWindow();
        if (!w)
            return false;
        shownAt = clock.elapsed();
        order << QStringLiteral("shown");
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->windowModality(), Qt::ApplicationModal);
        EXPECT_EQ(QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::ArrowCursor,
                  Qt::WaitCursor);
        order << QStringLiteral("cancelled");
        w->findChild<QPushButton *>(QStringLiteral("cmdCancel"))->click();
        return true;
    });
    clock.start();
    // キャンセル ends the wait, not the busy timeout: the save's own bound
    // is a third of it, and it fails the test should the wait go on.
    EXPECT_FALSE(save(10s));
    order << QStringLiteral("ended");

    // Shown, then cancelled, then ended; never before the half second.
    EXPECT_EQ(order, (QStringList{QStringLiteral("shown"), QStringLiteral("cancelled"), QStringLiteral("ended")}));
    EXPECT_GE(shownAt, ui::LockWaitWindow::kShowAfterMs);
    EXPECT_EQ(ui::LockWaitWindow::shownWindow(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    other->rollback();
    EXPECT_EQ(rows(), 0);
}

TEST_F(LockWait, ALockReleasedDuringTheWaitLetsTheSaveThrough)
{
    tdb.db().setBusyTimeout(30000);
    bool sawWindow = false;
    WhenReady(&timers, [&] {
        if (!ui::LockWaitWindow::shownWindow())
            return false;
        sawWindow = true;
        other->rollback();   // the other workstation ends its work
        return true;
    });
    EXPECT_TRUE(save());
    EXPECT_TRUE(sawWindow);
    EXPECT_EQ(ui::LockWaitWindow::shownWindow(), nullptr);
    EXPECT_EQ(rows(), 1);
}

TEST_F(LockWait, TheWaitIsBoundedEscGivesItUpAndTheScreenKeepsPainting)
{
    PaintCounter screen;
    screen.resize(200, 100);
    screen.show();
    QApplication::processEvents();

    // Unanswered, the wait ends at the busy timeout, once: the window shows
    // once, and goes with the wait; no second round shows it again.
    tdb.db().setBusyTimeout(700);
    int paintsBefore = screen.paints;
    QTimer::singleShot(100, &screen, [&] { screen.update(); });
    int showings = 0;
    bool up = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &watch, [&] {
        const bool now = ui::LockWaitWindow::shownWindow() != nullptr;
        showings += now && !up;
        up = now;
    });
    watch.start(10);
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(save());
    const qint64 waited = clock.elapsed();
    watch.stop();
    EXPECT_LE(showings, 1);
    EXPECT_LT(waited, 10 * 700);   // far from a wait that went on
    EXPECT_GT(screen.paints, paintsBefore);
    EXPECT_EQ(ui::LockWaitWindow::shownWindow(), nullptr);

    // Esc in the window is キャンセル: it ends the wait long before the
    // busy timeout (the save's own bound is a third of it).
    tdb.db().setBusyTimeout(30000);
    WhenReady(&timers, [&] {
        QDialog *w = ui::LockWaitWindow::shownWindow();
        if (!w)
            return false;
        w->reject();   // what Esc and the close box do
        return true;
    });
    EXPECT_FALSE(save(10s));
    other->rollback();
    EXPECT_EQ(rows(), 0);
}

// The bound itself: a wait that would not end (nobody answers the window,
// the busy timeout far away) fails its test at the bound, the lock given up
// from outside, long before the busy timeout.
TEST_F(LockWait, AWaitThatWouldNotEndFailsAtTheTestsOwnBound)
{
    tdb.db().setBusyTimeout(600000);
    QElapsedTimer clock;
    clock.start();
    bool saved = false;
    EXPECT_NONFATAL_FAILURE(saved = save(1s), "did not end by itself within its bound");
    EXPECT_LT(clock.elapsed(), 60000);   // far from the busy timeout
    EXPECT_TRUE(saved);   // the lock given up, the save went through
    EXPECT_EQ(ui::LockWaitWindow::shownWindow(), nullptr);
}

// The wait window opens over the middle of the screen that waits, at the
// size its texts need and at the screen scale; the notice the screen gives
// after キャンセル opens over that screen too, even before the window
// system has made it active again.
TEST_F(LockWait, TheWaitAndTheNoticeAfterItOpenOverTheWaitingScreen)
{
    const Currency savedScale = ScreenScale;
    ScreenScale = *Currency::parse(QStringLiteral("1.5"));
    Form screen;
    screen.setDesign(QStringLiteral("会費入金"), 9000, 6000);
    ScaleForm(screen);
    screen.move(60, 40);
    test::showActive(screen);
    tdb.db().setBusyTimeout(30000);
    QRect waitFrame;
    QSize waitSize, waitNeeds;
    double waitScale = 0;
    WhenReady(&timers, [&] {
        QDialog *w = ui::LockWaitWindow::shownWindow();
        if (!w)
            return false;
        waitFrame = w->frameGeometry();
        waitSize = w->size();
        waitNeeds = w->minimumSizeHint();
        waitScale = DrawnScale(*w);   // as drawn, not as marked
        w->findChild<QPushButton *>(QStringLiteral("cmdCancel"))->click();
        return true;
    });
    EXPECT_FALSE(save());
    const QPoint middle = screen.frameGeometry().center();
    EXPECT_LE((waitFrame.center() - middle).manhattanLength(), 4) << waitFrame.x() << "," << waitFrame.y();
    EXPECT_GE(waitSize.width(), waitNeeds.width());
    EXPECT_GE(waitSize.height(), waitNeeds.height());
    EXPECT_NEAR(waitScale, 1.5, 0.05);

    QApplication::setActiveWindow(nullptr);
    test::ScriptedInteraction script;
    QRect noticeFrame;
    script.then([&](QWidget &w) {
        noticeFrame = QRect(w.pos(), w.size().grownBy(ui::FrameMargins(w)));
        test::answer::ok()(w);
    });
    AlertBox(ui::LockedNotice());
    EXPECT_LE((noticeFrame.center() - middle).manhattanLength(), 4) << noticeFrame.x() << "," << noticeFrame.y();
    other->rollback();
    ScreenScale = savedScale;
}

} // namespace

// The wait window as the user sees it, over a screen, under a virtual X
// server (scripts/screenshot-ui keeps the picture).
TEST(UiScreenshot, LockWaitWindowUnderAVirtualXServer)
{
    test::VirtualXScreenshots shots;
    if (!shots.take([](const QString &dir) {
            TempDb tdb;
            tdb.db().exec(QStringLiteral("CREATE TABLE Waited (n INTEGER)"));
            auto other = tdb.openAnother();
            other->begin();
            tdb.db().setBusyTimeout(30000);
            QWidget screen;
            screen.setWindowTitle(QStringLiteral("会費入金"));
            screen.setGeometry(100, 100, 640, 400);
            screen.show();
            QObject timers;
            bool saved = false;
            WhenReady(&timers, [&] {
                QDialog *w = ui::LockWaitWindow::shownWindow();
                if (!w)
                    return false;
                // Drawn once the window system has shown it.
                EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
                saved = SaveScreen(QDir(dir).filePath(QStringLiteral("lockwait.png")), w->frameGeometry());
                w->findChild<QPushButton *>(QStringLiteral("cmdCancel"))->click();
                return true;
            });
            WaitBound bound("the save's wait for the lock", kWaitBound, [&] { other->rollback(); });
            EXPECT_THROW(InTransaction(tdb.db(), [&] { tdb.db().exec(QStringLiteral("INSERT INTO Waited VALUES (1)")); }),
                         DbError);
            EXPECT_TRUE(saved);
        }))
        return;
    shots.expectTextDrawn({QStringLiteral("lockwait")});
}

} // namespace kr::test
