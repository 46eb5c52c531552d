// Test entry of the test programs that show screens: one application object,
// offscreen unless a platform is set. It is the program's own, so an error
// escaping any handler meets the same last resort as in the program. (The
// widget-free programs use test_main_core.cpp.)
#include "shared/ui/boundary.h"

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    kr::ui::Application app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
