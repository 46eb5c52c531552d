#pragma once
// A window manager for a test that looks at where the window system puts the
// program's windows (their frames, their title bars): under the X platform
// the one tests/support/under-x runs beside the virtual X server.
//
// Offscreen no window system frames or places anything: such a test skips,
// and runs again under a virtual X server with a window manager (the
// UnderX tests of tests/CMakeLists.txt).

#include <QString>

namespace kr::test {

class WindowManagerForTest {
public:
    WindowManagerForTest();

    // Whether a window manager frames the windows shown; else why not.
    bool ready() const { return why_.isEmpty(); }
    const QString &whyNot() const { return why_; }

private:
    QString why_;
};

// For a test that runs offscreen and again under the virtual X server (an
// UnderX test that does not skip): under X, why no window manager frames
// the windows (empty once one does); offscreen, nothing is missing.
QString WhyNoWindowManagerUnderX();

} // namespace kr::test
