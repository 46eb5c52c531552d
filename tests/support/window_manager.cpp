#include "window_manager.h"

#include <QGuiApplication>
#include <QStandardPaths>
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
        why_ = QStringLiteral("needs an X server with a window manager (QT_QPA_PLATFORM=xcb under xvfb-run)");
        return;
    }
    if (framesAWindow(300))
        return;
    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    if (openbox.isEmpty()) {
        why_ = QStringLiteral("no window manager runs and openbox is not installed (scripts/install-deps installs it)");
        return;
    }
    started_ = std::make_unique<QProcess>();
    started_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    started_->start(openbox, {QStringLiteral("--sm-disable")});
    // A window mapped before openbox took the screen over may stay unframed:
    // a new one is tried until one is framed.
    const bool started = started_->waitForStarted();
    for (int attempt = 0; started && attempt < 10; ++attempt) {
        if (framesAWindow(500))
            return;
    }
    why_ = QStringLiteral("openbox did not frame a window");
}

WindowManagerForTest::~WindowManagerForTest()
{
    if (!started_ || started_->state() == QProcess::NotRunning)
        return;
    started_->terminate();
    if (!started_->waitForFinished(3000))
        started_->kill();
    started_->waitForFinished(1000);
}

} // namespace kr::test
