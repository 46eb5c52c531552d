#include "second_click.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QStyleHints>
#include <QWindow>

#include <algorithm>

namespace kr::ui {

namespace {

// Watches the mouse events as the window system hands them to the program's
// windows. A window passes each on to its widgets: one dropped at the window
// reaches no widget, and the windows alone show every event once.
class SecondClickFilter : public QObject {
public:
    explicit SecondClickFilter(QObject *parent) : QObject(parent) {}

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        const QEvent::Type type = e->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease
            && type != QEvent::MouseButtonDblClick && type != QEvent::MouseMove)
            return false;
        if (!o->isWindowType())
            return false;
        const auto &me = *static_cast<const QMouseEvent *>(e);
        if (dropping_ != Qt::NoButton) {
            if (droppedClickGoesOn(me))
                return true;
            dropping_ = Qt::NoButton;
        }
        if (type == QEvent::MouseButtonRelease && me.button() == last_.button)
            last_.released = true;
        if (type != QEvent::MouseButtonPress)
            return false;

        const bool second = secondOfDoubleClick(me);
        // The first click closed its window, or put another under the
        // pointer (a screen opened from the menu, a lookup opened by its
        // image): the second was meant for the first window.
        const bool firstWindowGone = !last_.window || !last_.window->isVisible() || last_.window != o;
        last_ = {static_cast<QWindow *>(o), me.timestamp(), me.globalPosition(), me.button(), false,
                 // A third click is a click of its own.
                 !second};
        if (second && firstWindowGone) {
            dropping_ = me.button();
            return true;
        }
        return false;
    }

private:
    struct Press {
        QPointer<QWindow> window;   // the window it went to
        quint64 time = 0;
        QPointF where;              // on the screen
        Qt::MouseButton button = Qt::NoButton;
        bool released = false;      // its click is complete
        bool startsDouble = false;  // a press that follows may make a double-click with it
    };
    Press last_;
    Qt::MouseButton dropping_ = Qt::NoButton;   // the button of the click being dropped

    // The press makes a double-click with the click before it, by the window
    // system's measures: the same button pressed again within the interval,
    // near where it was pressed first, after it was released.
    bool secondOfDoubleClick(const QMouseEvent &press) const
    {
        if (!last_.startsDouble || !last_.released || press.button() != last_.button)
            return false;
        const QStyleHints *hints = QGuiApplication::styleHints();
        const quint64 interval = quint64(std::max(0, hints->mouseDoubleClickInterval()));
        if (press.timestamp() <= last_.time || press.timestamp() - last_.time >= interval)
            return false;
        const QPointF moved = press.globalPosition() - last_.where;
        const qreal near = hints->mouseDoubleClickDistance();
        return qAbs(moved.x()) <= near && qAbs(moved.y()) <= near;
    }

    // The event belongs to the click being dropped: its double-click, a move
    // while its button is held, its release (which ends it).
    bool droppedClickGoesOn(const QMouseEvent &me)
    {
        switch (me.type()) {
        case QEvent::MouseButtonDblClick:
            return me.button() == dropping_;
        case QEvent::MouseMove:
            return (me.buttons() & dropping_) != 0;
        case QEvent::MouseButtonRelease:
            if (me.button() != dropping_)
                return false;
            dropping_ = Qt::NoButton;
            return true;
        default:
            return false;
        }
    }
};

} // namespace

void DropSecondClicksOfClosingClicks()
{
    static QPointer<SecondClickFilter> filter;
    if (!filter && qApp) {
        filter = new SecondClickFilter(qApp);
        qApp->installEventFilter(filter);
    }
}

} // namespace kr::ui
