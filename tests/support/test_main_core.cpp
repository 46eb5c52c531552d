// Test entry of the widget-free test programs: an event loop and the
// application's folders without any window system.
#include "support/other_workstation.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (const int served = kr::test::ServeAsOtherWorkstation(argc, argv); served >= 0)
        return served;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
