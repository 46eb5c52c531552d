#include "window_manager.h"

#include <QGuiApplication>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace kr::test {

namespace {

// A window of its own is shown and framed by the window manager, as the
// window system tells it (Qt's widget geometry may learn of the frame later).
bool framesAWindow(int waitMs)
{
    QWidget probe;
    probe.setWindowTitle(QStringLiteral("probe"));
    probe.resize(120, 60);
    probe.show();
    if (!QTest::qWaitForWindowExposed(&probe, waitMs))
        return false;
    return QTest::qWaitFor([&] { return probe.windowHandle() && probe.windowHandle()->frameMargins().top() > 0; },
                           waitMs);
}

} // namespace

WindowManagerForTest::WindowManagerForTest()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        why_ = QStringLiteral("needs an X server with a window manager (tests/support/under-x)");
        return;
    }
    // A window mapped just as the manager took the screen over may stay
    // unframed: a new one is tried until one is framed.
    for (int attempt = 0; attempt < 5; ++attempt)
        if (framesAWindow(500))
            return;
    why_ = QStringLiteral("no window manager frames the windows (tests/support/under-x starts one)");
}

QString WhyNoWindowManagerUnderX()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return QString();
    return WindowManagerForTest().whyNot();
}

} // namespace kr::test
