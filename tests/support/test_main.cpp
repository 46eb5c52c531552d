// Test entry: one application object for every test program, so widget tests
// can run offscreen next to the plain ones. It is the program's own, so an
// error escaping any handler meets the same last resort as in the program.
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
