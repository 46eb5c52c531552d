#pragma once
// A window manager for a test that looks at where the window system puts the
// program's windows (their frames, their title bars): under the X platform
// (QT_QPA_PLATFORM=xcb, a virtual X server of xvfb-run), the one already
// running, else openbox started for the test and ended with it.
//
// Offscreen no window system frames or places anything: such a test skips,
// and runs again under a virtual X server with a window manager (the
// UnderX tests of tests/CMakeLists.txt, tests/support/under-x).

#include <QProcess>
#include <QString>

#include <memory>

namespace kr::test {

class WindowManagerForTest {
public:
    WindowManagerForTest();
    ~WindowManagerForTest();
    WindowManagerForTest(const WindowManagerForTest &) = delete;
    WindowManagerForTest &operator=(const WindowManagerForTest &) = delete;

    // Whether a window manager frames the windows shown; else why not.
    bool ready() const { return why_.isEmpty(); }
    const QString &whyNot() const { return why_; }

private:
    std::unique_ptr<QProcess> started_;
    QString why_;
};

} // namespace kr::test
