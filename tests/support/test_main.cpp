// Test entry of the test programs that show screens: one application object,
// offscreen unless a platform is set. It is the program's own, so an error
// escaping any handler meets the same last resort as in the program. (The
// widget-free programs use test_main_core.cpp.)
#include "shared/settings.h"
#include "shared/ui/boundary.h"
#include "shared/ui/progress_window.h"
#include "support/staying_windows.h"
#include "support/other_workstation.h"
#include "support/program_state.h"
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
    // The scale as the program has it once its first window is scaled (an
    // unset scale is taken as 1 and set so): the same for every test,
    // whichever ran before it.
    kr::ScreenScale = kr::Currency::fromInt(1);
    ::testing::InitGoogleTest(&argc, argv);
    // A window no test scripted fails its test at once instead of waiting.
    kr::test::UnscriptedWindowsFail unscripted;
    // A test that leaves a change behind fails, and the next starts as alone.
    kr::ui::Interaction *const interaction = &kr::ui::CurrentInteraction();
    ::testing::UnitTest::GetInstance()->listeners().Append(
        new kr::test::StateLeftChecker({[interaction] {
            QStringList left;
            if (&kr::ui::CurrentInteraction() != interaction) {
                left << QStringLiteral("the interaction seam");
                kr::ui::SetInteraction(interaction);
            }
            // The input and progress-note dialogs, the history viewer and the
            // lookup dialogs stay loaded in the program by design (a lookup
            // keeps its last search): put away after each test, not counted,
            // so the next finds none loaded at its own scale.
            delete kr::LoadedRequestForm();
            delete kr::LoadedMessageForm();
            delete kr::Rireki_frm::current();
            kr::test::UnloadStayingWindows();
            if (kr::ui::ProgressWindow::showAfterMs() != -1) {
                left << QStringLiteral("the progress window's delay");
                kr::ui::ProgressWindow::setShowAfterMs(-1);
            }
            return left;
        }}));
    return RUN_ALL_TESTS();
}
