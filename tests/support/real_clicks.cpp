/*
 * Gives real clicks through the X server by running xdotool, and finds where on the screen to
 * click. RealClick runs xdotool and keeps the event loop going until an application-wide filter
 * notes a left-button release reaching any window. RowPointOver searches a widget's screen area
 * for a visible data row of a list lying over it, and ClickRowOver clicks there and reports that
 * row. WhyNoRealClicks must return empty before any of this can work.
 */
#include "real_clicks.h"

#include "shared/ui/flexgrid.h"
#include "support/window_manager.h"

#include <QApplication>
#include <QMouseEvent>
#include <QProcess>
#include <QStandardPaths>
#include <QStyleHints>
#include <QTableView>
#include <QTest>
#include <QWidget>


#include <gtest/gtest.h>

namespace kr::test {

namespace {

const QString kXdotool = QStringLiteral("xdotool");

// Sees, before any filter of the program (the last one installed sees first),
// whether a window was handed a release of the left button.
class ReleaseSeen : public QObject {
public:
    ReleaseSeen() { qApp->installEventFilter(this); }
    ~ReleaseSeen() override { qApp->removeEventFilter(this); }
    bool seen = false;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::MouseButtonRelease && o->isWindowType()
            && static_cast<QMouseEvent *>(e)->button() == Qt::LeftButton)
            seen = true;
        // Returning false lets the release go on to the program: the filter only watches.
        return false;
    }
};

} // namespace

QString WhyNoRealClicks()
{
    // The first missing piece is returned, checked in this order: the platform, then the xdotool
    // program, then the window manager.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return QStringLiteral("needs clicks through an X server (tests/support/under-x)");
    if (QStandardPaths::findExecutable(kXdotool).isEmpty())
        return QStringLiteral("needs the xdotool program (scripts/install-deps)");
    return WindowManagerForTest().whyNot();
}

void RealClick(QPoint global, std::source_location where)
{
    const auto fail = [&](const QString &why) {
        ADD_FAILURE_AT(where.file_name(), int(where.line())) << why.toStdString();
    };
    // Created before xdotool starts, so a release delivered while the process is still running is
    // not missed.
    ReleaseSeen release;
    QProcess xdotool;
    xdotool.start(kXdotool, {QStringLiteral("mousemove"), QString::number(global.x()),
                             QString::number(global.y()), QStringLiteral("click"), QStringLiteral("1")});
    // The program goes on reading the window system meanwhile: the pointer
    // moved over its windows.
    if (!QTest::qWaitFor([&] { return xdotool.state() == QProcess::NotRunning; }, 10000)) {
        // After 10 seconds the run is killed and reaped, so no xdotool process outlives the test.
        xdotool.kill();
        xdotool.waitForFinished();
        fail(QStringLiteral("xdotool did not end"));
        return;
    }
    if (xdotool.exitStatus() != QProcess::NormalExit || xdotool.exitCode() != 0) {
        fail(QStringLiteral("xdotool failed: ") + QString::fromLocal8Bit(xdotool.readAllStandardError()));
        return;
    }
    // qWaitFor keeps handling events for up to 5 seconds, so the program receives and runs the
    // click before this returns.
    if (!QTest::qWaitFor([&] { return release.seen; }, 5000))
        fail(QStringLiteral("no window got the click's release at (%1, %2)").arg(global.x()).arg(global.y()));
}

QPoint MiddleOnScreen(const QWidget *w)
{
    return w->mapToGlobal(w->rect().center());
}

std::optional<QPoint> RowPointOver(const FlexGrid *list, const QWidget *beneath)
{
    const QTableView *t = list->table();
    const QRect area(beneath->mapToGlobal(QPoint(0, 0)), beneath->size());
    std::optional<QPoint> best;
    const auto distance = [&](QPoint p) { return (p - area.center()).manhattanLength(); };
    // Inside the widget by a few pixels: a click on its very edge may miss it.
    for (int y = area.top() + 3; y <= area.bottom() - 3; y += 2) {
        for (int x = area.left() + 3; x <= area.right() - 3; x += 2) {
            const QPoint p(x, y);
            // widgetAt must return the table's viewport itself, so a point where another window or
            // widget covers the list is skipped.
            if (QApplication::widgetAt(p) != t->viewport())
                continue;
            const QModelIndex i = t->indexAt(t->viewport()->mapFromGlobal(p));
            if (!i.isValid() || i.row() < list->fixedRows())
                continue;
            // The point nearest the centre by Manhattan distance wins. For a 100x20 widget at
            // (200, 300) the centre is (249, 309), so a point at (253, 311) scores 6.
            if (!best || distance(p) < distance(*best))
                best = p;
        }
    }
    return best;
}

std::optional<RowClick> ClickRowOver(const FlexGrid *list, const QWidget *beneath, std::source_location where)
{
    const std::optional<QPoint> at = RowPointOver(list, beneath);
    if (!at) {
        ADD_FAILURE_AT(where.file_name(), int(where.line())) << "no row of the list lies over the widget beneath";
        return std::nullopt;
    }
    const QTableView *t = list->table();
    // The row is read at the chosen point before the click, while the list is still as it was when
    // the point was found.
    const int row = t->indexAt(t->viewport()->mapFromGlobal(*at)).row();
    RealClick(*at, where);
    return RowClick{*at, row};
}

SlowDoubleClicks::SlowDoubleClicks() : saved_(QGuiApplication::styleHints()->mouseDoubleClickInterval())
{
    // Up to 5000 ms between two clicks still counts as a double-click; the destructor puts back
    // the saved interval.
    QGuiApplication::styleHints()->setMouseDoubleClickInterval(5000);
}

SlowDoubleClicks::~SlowDoubleClicks()
{
    QGuiApplication::styleHints()->setMouseDoubleClickInterval(saved_);
}

} // namespace kr::test
