// Test entry of the widget-free test programs: an event loop and the
// application's folders without any window system.
#include "support/other_workstation.h"
#include "support/program_state.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (const int served = kr::test::ServeAsOtherWorkstation(argc, argv); served >= 0)
        return served;
    ::testing::InitGoogleTest(&argc, argv);
    // A test that leaves a change behind fails, and the next starts as alone.
    ::testing::UnitTest::GetInstance()->listeners().Append(new kr::test::StateLeftChecker);
    return RUN_ALL_TESTS();
}
