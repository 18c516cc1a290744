// Test entry point for the layers that use Qt: one application object for
// the whole run, so event loops, timers and QSignalSpy work in every test.
#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
