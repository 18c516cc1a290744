// Test entry point for the window layer: one QApplication for the whole run
// (widgets need it), so event loops, timers, QSignalSpy and QTest events work
// in every test. Tests run offscreen (QT_QPA_PLATFORM=offscreen).
#include "gui/screens/framework/ProgressDisplay.h"
#include "gui/screens/framework/Screen.h"
#include "gui/support/HelveticaFonts.h"

#include <QApplication>
#include <QLocale>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    // Offscreen unless the caller chose a platform (the test discovery of the
    // build runs the binary too, with no display).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Tests read texts untranslated and numbers in the C locale.
    QLocale::setDefault(QLocale::c());
    // A run of a fit test under one font family maps "Helvetica" to it.
    GuiTest::mapHelveticaFromEnvironment();
    QApplication app(argc, argv);
    // A shown progress dialog closes as soon as its work ends: the two
    // seconds it stays up for the eye would only be sat through here. The
    // tests of that minimum set it themselves.
    Screen::progressDisplay().setMinimumDisplayTime(0);
    // Screens slide and fade twenty times faster: a test that opens the
    // voice editor would otherwise sit through 600 ms each way. The tests
    // of the animations run them at their own pace.
    Screen::setAnimationSpeedUp(20);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
