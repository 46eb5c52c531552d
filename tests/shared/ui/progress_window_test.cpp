// The window of long work: it shows only once due, counts in the screen's
// unit, lets the screen repaint meanwhile, is modal while shown, offers
// キャンセル only where the work may stop, and goes with the work; and a
// picture of it over a screen, taken under a virtual X server.

#include "shared/settings.h"
#include "shared/ui/progress_window.h"
#include "support/progress_helpers.h"
#include "support/screenshot.h"
#include "support/ui_helpers.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QScreen>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace kr;
using ui::ProgressWindow;

namespace {

// The show delay for one test; the tests' own default shows no window.
using ShowAfter = test::ProgressShownAfter;

} // namespace

TEST(ProgressWindow, ShowsWhenDueRepaintsMeanwhileAndGoesWithTheWork)
{
    const struct {
        const char *label;
        int showAfterMs;
        bool shown;
        bool eventsLetThrough;
    } cases[] = {
        {"never (the tests' default)", -1, false, false},
        {"not yet due", 60000, false, true},
        {"due at once", 0, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        ShowAfter delay(c.showAfterMs);
        bool timerRan = false;
        {
            ProgressWindow w(QStringLiteral("バックアップ"), ProgressWindow::Cancel::Yes);
            w.setUnit(QStringLiteral("MB"), 1 << 20);
            // Posted now: it runs only where the work lets waiting events through.
            QTimer::singleShot(0, [&] { timerRan = true; });
            EXPECT_TRUE(w.report(QStringLiteral("データをバックアップしています･････"), qint64(84) << 20, qint64(168) << 20));
            EXPECT_EQ(timerRan, c.eventsLetThrough);
            ASSERT_EQ(w.window() != nullptr, c.shown);
            if (c.shown) {
                Progress_frm *f = w.window();
                EXPECT_TRUE(f->isVisible());
                EXPECT_EQ(f->windowModality(), Qt::ApplicationModal);
                EXPECT_TRUE(f->windowTitle().contains(QStringLiteral("バックアップ")));
                EXPECT_EQ(f->heading->text(), QStringLiteral("バックアップ"));
                EXPECT_EQ(f->message->text(), QStringLiteral("データをバックアップしています･････"));
                EXPECT_EQ(f->count->text(), QStringLiteral("84 / 168 MB"));
                EXPECT_EQ(f->bar->value(), f->bar->maximum() / 2);
                ASSERT_NE(f->Cancel, nullptr);
                EXPECT_EQ(f->Cancel->text(), QStringLiteral("キャンセル"));
            }
            QPointer<Progress_frm> shown = w.window();
            w.close();
            EXPECT_TRUE(shown.isNull());
        }
    }
}

TEST(ProgressWindow, CountsStepsAndWorkWithoutACount)
{
    ShowAfter delay(0);
    ProgressWindow w(QStringLiteral("会費データ読込"));
    w.report(QStringLiteral("会費データ取り込み中"), 1234, 10000);
    ASSERT_NE(w.window(), nullptr);
    EXPECT_EQ(w.window()->Cancel, nullptr);   // a window without キャンセル
    EXPECT_EQ(w.window()->count->text(), QStringLiteral("1,234 / 10,000"));
    // A new step starts without a count: the bar only shows that work goes
    // on. (The window is brought up to date a few times a second.)
    QTest::qWait(60);
    w.step(QStringLiteral("保存中"));
    EXPECT_EQ(w.window()->message->text(), QStringLiteral("保存中"));
    EXPECT_EQ(w.window()->count->text(), QString());
    EXPECT_EQ(w.window()->bar->maximum(), 0);
}

// A count is never broken, a step that reads as one is kept on its line:
// the window widens to hold them, at the screen scale, over the screen.
TEST(ProgressWindow, CountsAndStepsStayOnOneLine)
{
    ShowAfter delay(0);
    const Currency saved = ScreenScale;
    for (const char *scale : {"1", "1.5"}) {
        SCOPED_TRACE(scale);
        ScreenScale = *Currency::parse(QString::fromLatin1(scale));
        ProgressWindow w(QStringLiteral("支部データ抽出"), ProgressWindow::Cancel::Yes);
        w.setUnit(QStringLiteral("テーブル"));
        w.report(QStringLiteral("テーブルを書き出しています･････"), 20, 21);
        ASSERT_NE(w.window(), nullptr);
        QTest::qWait(60);
        w.setUnit(QStringLiteral("件"));
        w.report(QStringLiteral("会費データと連盟会費データを会員ごとに読み込んでいます･････"), 5604, 8481);
        Progress_frm &f = *w.window();
        EXPECT_EQ(f.count->text(), QStringLiteral("5,604 / 8,481 件"));
        EXPECT_DOUBLE_EQ(f.scale(), ScreenScale.toDouble());
        for (QLabel *l : {f.heading, f.message, f.count})
            EXPECT_GE(l->contentsRect().width(), l->fontMetrics().horizontalAdvance(l->text())) << l->text().toStdString();
        EXPECT_FALSE(f.count->wordWrap());
        EXPECT_TRUE(f.rect().contains(f.Cancel->geometry()));
        EXPECT_TRUE(f.screen()->availableGeometry().contains(f.frameGeometry()));
    }
    ScreenScale = saved;
}

// While it counts the window keeps the width and the place it opened with:
// it opens wide enough for its largest count.
TEST(ProgressWindow, KeepsOneWidthAndPlaceWhileItCounts)
{
    ShowAfter delay(0);
    const struct {
        const char *unit;
        qint64 per, total;
        QList<qint64> done;
        const char *last;
    } cases[] = {
        {"件", 1, 1000000, {1, 99, 10000, 888888, 1000000}, "1,000,000 / 1,000,000 件"},
        {"MB", 1 << 20, qint64(12000) << 20, {0, qint64(8) << 20, qint64(888) << 20, qint64(11999) << 20},
         "11,999 / 12,000 MB"},
        {"", 1, 20, {1, 8, 20}, "20 / 20"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.unit);
        ProgressWindow w(QStringLiteral("会費データ読込"), ProgressWindow::Cancel::Yes);
        w.setUnit(QString::fromUtf8(c.unit), c.per);
        QRect opened;
        for (qint64 done : c.done) {
            w.report(QStringLiteral("読み込んでいます･････"), done, c.total);
            ASSERT_NE(w.window(), nullptr);
            Progress_frm &f = *w.window();
            if (opened.isNull())
                opened = f.geometry();
            EXPECT_EQ(f.geometry(), opened) << f.count->text().toStdString();
            EXPECT_GE(f.count->contentsRect().width(), f.count->fontMetrics().horizontalAdvance(f.count->text()));
            // The window is brought up to date a few times a second.
            QTest::qWait(60);
        }
        EXPECT_EQ(w.window()->count->text(), QString::fromUtf8(c.last));
    }
}

// A window that opens before its work has a count (a listing's search, an
// archive's first step) opens with room for it: when the count first
// appears, and as it grows, the window keeps its size and place, at both
// scales, its frame on the screen.
TEST(ProgressWindow, KeepsItsSizeAndPlaceWhenItsCountFirstAppears)
{
    ShowAfter delay(0);
    const Currency saved = ScreenScale;
    const struct {
        const char *unit;
        qint64 per;
        const char *first;
        QList<qint64> done;
        qint64 total;
    } cases[] = {
        {"件", 1, "検索しています･････", {1, 12480, 99999, 123456}, 123456},
        {"MB", 1 << 20, "会費ファイルを解凍しています･････", {0, qint64(97) << 20, qint64(168) << 20}, qint64(168) << 20},
        {"", 1, "書き出しています･････", {1, 20, 21}, 21},
    };
    QWidget screen;
    screen.setGeometry(300, 200, 600, 500);
    test::showActive(screen);
    for (const char *scale : {"1", "1.5"}) {
        ScreenScale = *Currency::parse(QString::fromLatin1(scale));
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(scale) + " " + c.unit);
            ProgressWindow w(QStringLiteral("未入金者一覧"), ProgressWindow::Cancel::Yes);
            w.setUnit(QString::fromUtf8(c.unit), c.per);
            w.step(QString::fromUtf8(c.first));
            ASSERT_NE(w.window(), nullptr);
            Progress_frm &f = *w.window();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
            EXPECT_TRUE(f.count->text().isEmpty());
            const QRect opened = f.frameGeometry();
            EXPECT_TRUE(f.screen()->availableGeometry().contains(opened));
            for (qint64 done : c.done) {
                w.report(QStringLiteral("一覧を作っています･････"), done, c.total);
                QApplication::processEvents();
                EXPECT_FALSE(f.count->text().isEmpty());
                EXPECT_EQ(f.frameGeometry(), opened) << f.count->text().toStdString();
                EXPECT_GE(f.count->contentsRect().width(), f.count->fontMetrics().horizontalAdvance(f.count->text()))
                    << f.count->text().toStdString();
                QTest::qWait(60);
            }
        }
    }
    ScreenScale = saved;
}

TEST(ProgressWindow, StopsOnlyWhereTheWorkMay)
{
    ShowAfter delay(0);
    const struct {
        const char *label;
        bool cancellable;
        std::function<void(Progress_frm &)> ask;
        bool allowed;
        bool stops;
    } cases[] = {
        {"キャンセル", true, [](Progress_frm &f) { f.Cancel->click(); }, true, true},
        {"Esc", true, [](Progress_frm &f) { test::pressKey(Qt::Key_Escape, Qt::NoModifier, &f); }, true, true},
        {"Enter", true, [](Progress_frm &f) {
             test::pressKey(Qt::Key_Return, Qt::NoModifier, &f);
             test::pressKey(Qt::Key_Space, Qt::NoModifier, &f);
         }, true, false},
        {"the close box", true, [](Progress_frm &f) { f.close(); }, true, true},
        {"キャンセル once the commit began", true, [](Progress_frm &f) { f.Cancel->click(); }, false, false},
        {"the close box of work that cannot stop", false, [](Progress_frm &f) { f.close(); }, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        ProgressWindow w(QStringLiteral("支部データ抜き出し"),
                         c.cancellable ? ProgressWindow::Cancel::Yes : ProgressWindow::Cancel::No);
        ASSERT_TRUE(w.report(QStringLiteral("書き出し中"), 1, 21));
        ASSERT_NE(w.window(), nullptr);
        w.allowCancel(c.allowed);
        if (c.cancellable)
            EXPECT_EQ(w.window()->Cancel->isEnabled(), c.allowed);
        c.ask(*w.window());
        EXPECT_EQ(w.report(2, 21), !c.stops);
        EXPECT_EQ(w.progress()(3, 21), !c.stops);
        // The window stays until the work ends.
        ASSERT_NE(w.window(), nullptr);
        EXPECT_TRUE(w.window()->isVisible());
    }
}

namespace {

// The window as a long backup shows it, over the screen it was started from.
void takeProgressPictures(const QString &dir)
{
    ShowAfter delay(0);
    Form caller;
    caller.setDesign(QStringLiteral("BackUp"), 7200, 3300);
    caller.addLabel(QStringLiteral(" データのバックアップを行います。"), {600, 300, 4800, 300});
    caller.addButton(QStringLiteral("開始"), {2850, 2550, 1500, 435}, 0);
    ScaleForm(caller);
    caller.show();
    caller.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&caller));
    ProgressWindow w(QStringLiteral("バックアップ"), ProgressWindow::Cancel::Yes);
    w.setUnit(QStringLiteral("MB"), 1 << 20);
    w.step(QStringLiteral("データをバックアップしています･････"));
    QTest::qWait(50);
    w.report(qint64(97) << 20, qint64(168) << 20);
    ASSERT_NE(w.window(), nullptr);
    ASSERT_FALSE(w.window()->count->text().isEmpty());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.window()));
    ASSERT_TRUE(test::SaveScreen(QDir(dir).filePath(QStringLiteral("progress.png")),
                                 caller.frameGeometry().united(w.window()->frameGeometry())));
    ASSERT_TRUE(test::SaveWindow(w.window(), QDir(dir).filePath(QStringLiteral("progress-window.png"))));
}

// The window before its count, as a search shows it, then at two counts of
// one step, at both scales: one width and one place throughout.
void takeProgressCountPictures(const QString &dir)
{
    ShowAfter delay(0);
    test::AtBothScales([&](const QString &scale) {
        ProgressWindow w(QStringLiteral("会費データ読込"), ProgressWindow::Cancel::Yes);
        w.setUnit(QStringLiteral("件"));
        w.step(QStringLiteral("検索しています･････"));
        ASSERT_NE(w.window(), nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.window()));
        const QRect opened = w.window()->frameGeometry();
        ASSERT_TRUE(test::SaveWindow(w.window(), QDir(dir).filePath(QStringLiteral("progress-%1-search.png").arg(scale))));
        QTest::qWait(60);
        for (qint64 done : {7, 12480}) {
            w.report(QStringLiteral("会費データを読み込んでいます･････"), done, 12480);
            ASSERT_NE(w.window(), nullptr);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(w.window()));
            ASSERT_TRUE(test::SaveWindow(w.window(), QDir(dir).filePath(QStringLiteral("progress-%1-%2.png").arg(scale).arg(done))));
            EXPECT_EQ(w.window()->frameGeometry(), opened);
            QTest::qWait(60);
        }
    });
}

} // namespace

TEST(UiScreenshot, ProgressWindowUnderAVirtualXServer)
{
    test::VirtualXScreenshots shots;
    if (!shots.take(takeProgressPictures))
        return;
    shots.expectTextDrawn({QStringLiteral("progress"), QStringLiteral("progress-window")});
}

TEST(UiScreenshot, ProgressWindowAtTwoCountsAndTwoScalesUnderAVirtualXServer)
{
    test::VirtualXScreenshots shots;
    if (!shots.take(takeProgressCountPictures))
        return;
    shots.expectTextDrawn({QStringLiteral("progress-1-search"), QStringLiteral("progress-1-7"), QStringLiteral("progress-1-12480"),
                           QStringLiteral("progress-1.5-search"), QStringLiteral("progress-1.5-7"),
                           QStringLiteral("progress-1.5-12480")});
}
