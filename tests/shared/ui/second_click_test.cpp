// The second click of a double-click whose first click closed its window: it
// reaches nothing beneath, and every other click does as ever. The events go
// to the windows as the window system hands them over, with its times; the
// tests under a real X server are those of the lookups (codes, members).

#include "shared/ui/form.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyleHints>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>

using namespace kr;

namespace {

// Counts the mouse's button events and the moves with a button held that
// reach it.
class Recorder : public QWidget {
public:
    using QWidget::QWidget;
    int presses = 0, releases = 0, doubles = 0, drags = 0;
    void reset() { presses = releases = doubles = drags = 0; }

protected:
    bool event(QEvent *e) override
    {
        switch (e->type()) {
        case QEvent::MouseButtonPress: ++presses; break;
        case QEvent::MouseButtonRelease: ++releases; break;
        case QEvent::MouseButtonDblClick: ++doubles; break;
        case QEvent::MouseMove:
            if (static_cast<QMouseEvent *>(e)->buttons() != Qt::NoButton)
                ++drags;
            break;
        default: break;
        }
        return QWidget::event(e);
    }
};

// A screen, and over it a pick list that closes on a click of its button, as
// a lookup over its caller. Both are forms, so the program's filters are in.
class SecondClick : public ::testing::Test {
protected:
    Form screen;
    Recorder *beneath = new Recorder(&screen);
    Form list;
    QPushButton *pick = new QPushButton(QStringLiteral("pick"), &list);
    int picks = 0;
    quint64 now = later();   // the window system's clock, in ms

    const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    const int distance = QGuiApplication::styleHints()->mouseDoubleClickDistance();

    void SetUp() override
    {
        for (QWidget *w : {static_cast<QWidget *>(&screen), static_cast<QWidget *>(&list)}) {
            w->setGeometry(100, 100, 300, 200);
            w->show();
        }
        beneath->setGeometry(0, 0, 300, 200);
        pick->setGeometry(0, 0, 300, 200);
        QObject::connect(pick, &QPushButton::clicked, &list, [this] {
            ++picks;
            list.hide();
        });
        ASSERT_TRUE(screen.windowHandle() && list.windowHandle());
    }

    static QPoint middle() { return {250, 200}; }
    // Each test's clicks long after the last test's.
    static quint64 later()
    {
        static quint64 clock = 0;
        return clock += 1000000;
    }

    // One event as the window system hands it to the window of w.
    void send(QWidget &w, QEvent::Type type, QPoint global, Qt::MouseButton button, Qt::MouseButtons held)
    {
        QWindow *window = w.windowHandle();
        const QPointF local = QPointF(global) - window->geometry().topLeft();
        QMouseEvent e(type, local, local, global, button, held, Qt::NoModifier);
        e.setTimestamp(now);
        QCoreApplication::sendEvent(window, &e);
    }
    void press(QWidget &w, QPoint at, Qt::MouseButton b = Qt::LeftButton)
    {
        send(w, QEvent::MouseButtonPress, at, b, b);
    }
    void release(QWidget &w, QPoint at, Qt::MouseButton b = Qt::LeftButton)
    {
        send(w, QEvent::MouseButtonRelease, at, b, Qt::NoButton);
    }
    // A click that takes 60 ms from press to release.
    void click(QWidget &w, QPoint at, Qt::MouseButton b = Qt::LeftButton)
    {
        press(w, at, b);
        now += 60;
        release(w, at, b);
    }
    // The second click of a double-click, as the window system hands it to the
    // window under the pointer: the press, the double-click, a move with the
    // button held, the release.
    void secondClick(QWidget &w, QPoint at, Qt::MouseButton b = Qt::LeftButton)
    {
        press(w, at, b);
        send(w, QEvent::MouseButtonDblClick, at, b, b);
        send(w, QEvent::MouseMove, at + QPoint(1, 0), Qt::NoButton, b);
        now += 60;
        release(w, at + QPoint(1, 0), b);
    }
    int reached() const { return beneath->presses + beneath->releases + beneath->doubles + beneath->drags; }
};

TEST_F(SecondClick, TheSecondClickOfADoubleClickThatClosedTheListReachesNothingBeneath)
{
    click(list, middle());
    ASSERT_EQ(picks, 1);
    ASSERT_FALSE(list.isVisible());
    now += 100;
    secondClick(screen, middle() + QPoint(distance, -distance));
    EXPECT_EQ(reached(), 0);

    // The next click is a click of its own, however soon it comes.
    now += 100;
    click(screen, middle());
    EXPECT_EQ(beneath->presses, 1);
    EXPECT_EQ(beneath->releases, 1);
}

// Whatever makes the second press no double-click with a click that closed
// its window hands it on as ever.
TEST_F(SecondClick, EveryOtherSecondClickReachesTheWindowItGoesTo)
{
    struct Case {
        const char *what;
        std::function<void()> before;   // after the list's click closed it
        QPoint moved;
        Qt::MouseButton button = Qt::LeftButton;
    };
    const Case cases[] = {
        {"later than the double-click interval", [this] { now += quint64(interval) + 10; }, {}},
        {"farther than the double-click distance", [this] { now += 100; }, {distance + 1, 0}},
        {"another button", [this] { now += 100; }, {}, Qt::RightButton},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        beneath->reset();
        list.show();
        now += 10000;
        click(list, middle());
        ASSERT_FALSE(list.isVisible());
        c.before();
        secondClick(screen, middle() + c.moved, c.button);
        EXPECT_EQ(beneath->presses, 1);
        EXPECT_EQ(beneath->releases, 1);
        list.hide();
    }
}

// The first click's window shown again before the second: the second goes
// to it, as the double-click it is there.
TEST_F(SecondClick, ASecondClickOnTheFirstClicksWindowShownAgainReachesIt)
{
    click(list, middle());
    ASSERT_FALSE(list.isVisible());
    now += 100;
    list.show();
    secondClick(list, middle());
    EXPECT_EQ(picks, 2);
    EXPECT_EQ(reached(), 0);
}

// A click that opens a window under the pointer (a menu button its screen, a
// lookup image its list): the second click of the double-click reaches
// nothing in the new window, and the next click does.
TEST_F(SecondClick, TheSecondClickOfADoubleClickThatOpenedAWindowReachesNothingInIt)
{
    list.hide();
    auto *opener = new QPushButton(QStringLiteral("open"), &screen);
    opener->setGeometry(0, 0, 300, 200);
    opener->show();
    QObject::connect(opener, &QPushButton::clicked, &list, [this] { list.show(); });
    click(screen, middle());
    ASSERT_TRUE(list.isVisible());
    now += 100;
    secondClick(list, middle());
    EXPECT_EQ(picks, 0);
    EXPECT_TRUE(list.isVisible());
    now += 100;
    click(list, middle());
    EXPECT_EQ(picks, 1);
}

// A list that stays open on a pick: the second click goes to the list itself,
// as the double-click it is there.
TEST_F(SecondClick, ADoubleClickOnAWindowThatStaysOpenReachesItWhole)
{
    QObject::disconnect(pick, &QPushButton::clicked, &list, nullptr);
    int clicks = 0;
    QObject::connect(pick, &QPushButton::clicked, &list, [&] { ++clicks; });
    click(list, middle());
    now += 100;
    secondClick(list, middle());
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(reached(), 0);
}

// A window that closes on a double-click (as a file dialog on a file) got
// both clicks of it: a click that follows goes where it is made.
TEST_F(SecondClick, AClickAfterADoubleClickThatClosedItsWindowReachesTheWindowBeneath)
{
    QObject::disconnect(pick, &QPushButton::clicked, &list, nullptr);
    class ClosesOnDoubleClick : public QWidget {
    public:
        using QWidget::QWidget;

    protected:
        void mouseDoubleClickEvent(QMouseEvent *) override { window()->hide(); }
    };
    auto *closer = new ClosesOnDoubleClick(&list);
    closer->setGeometry(pick->geometry());
    closer->show();
    click(list, middle());
    now += 100;
    secondClick(list, middle());
    ASSERT_FALSE(list.isVisible());
    now += 100;
    click(screen, middle());
    EXPECT_EQ(beneath->presses, 1);
    EXPECT_EQ(beneath->releases, 1);
}

// A press outside a popup goes to the popup, which closes, and is handed on
// to the window beneath with no release between: that press is the first of
// its click, and goes on.
TEST_F(SecondClick, APressHandedOnFromAClosingWindowReachesTheWindowBeneath)
{
    press(list, middle());
    list.hide();
    now += 5;
    press(screen, middle());
    now += 60;
    release(screen, middle());
    EXPECT_EQ(beneath->presses, 1);
    EXPECT_EQ(beneath->releases, 1);
}

} // namespace
