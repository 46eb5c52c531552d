// Test entry of the test programs that show screens: one application object,
// offscreen unless a platform is set. It is the program's own, so an error
// escaping any handler meets the same last resort as in the program. (The
// widget-free programs use test_main_core.cpp.)
#include "shared/ui/boundary.h"
#include "shared/ui/progress_window.h"
#include "support/other_workstation.h"
#include "support/ui_helpers.h"

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    // Offscreen, on a screen of the size the offices use (1280 x 1024 at 96
    // dots per inch), so that windows are scaled and placed as there.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty() || platform == "offscreen")
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" KR_SOURCE_DIR "/tests/support/offscreen-screen.json");
    kr::ui::Application app(argc, argv);
    if (const int served = kr::test::ServeAsOtherWorkstation(argc, argv); served >= 0)
        return served;
    // Whether long work shows its progress window would depend on how fast
    // the machine is: it shows only where a test asks for it.
    kr::ui::ProgressWindow::setShowAfterMs(-1);
    ::testing::InitGoogleTest(&argc, argv);
    // A window no test scripted fails its test at once instead of waiting.
    kr::test::UnscriptedWindowsFail unscripted;
    return RUN_ALL_TESTS();
}
