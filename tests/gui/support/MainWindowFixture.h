#pragma once
// A fixture that starts the window as the program's start-up does: the
// application set up as main, a profile made by the console, the base style
// sheet over the whole application; the facade and the window a test opens
// are released before the profile goes, and the answers a test gave the
// dialogs are taken back.

#include "application/facade/Facade.h"
#include "gui/screens/framework/ProgressDisplay.h"
#include "gui/screens/framework/Screen.h"
#include "gui/screens/framework/StyleSheetFileLoader.h"
#include "gui/screens/framework/UserAnswers.h"
#include "gui/screens/shell/MainWindow.h"
#include "gui/support/AsMain.h"
#include "gui/support/ConsoleBatch.h"
#include "gui/support/GuiSupport.h"
#include "console/Wav.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace GuiTest {

class MainWindowFixture : public ::testing::Test {
protected:
    MainWindowFixture()
    {
        setUpAsMain();
        profile = home.filePath("profile");
        prepareConsoleHome(home, profile);
        // The program's start-up styles the whole application with the base
        // style sheet before it builds the window.
        qApp->setStyleSheet(loadStyleSheetFile(QStringLiteral(":/UI/BaseStyle/BaseStyle.qss")));
    }
    ~MainWindowFixture() override
    {
        UserAnswers::setFileAnswer(nullptr);
        UserAnswers::setMessageAnswer(nullptr);
        window.reset();
        facade.reset();
        Screen::progressDisplay().endingProcess();
        qApp->setStyleSheet(QString());
    }

    // One Arvena in the profile's store of instruments.
    void arvena() const
    {
        QSettings settings(QDir(profile).filePath("Instruments.ini"), QSettings::IniFormat);
        settings.setValue("ARV-1/ID", "ARV-1");
        settings.setValue("ARV-1/ModelName", "Arvena");
        settings.setValue("ARV-1/SerialNumber", "S-ARV-1");
        settings.setValue("ARV-1/VoiceWaveRomSize", 40);
    }

    // Two packs, "Keep" holding the WAV "Kick.wav" and what `moreInKeep`
    // (console lines run with "Keep" open) makes, and "Other"; one Arvena.
    void keepAndOther(const QByteArray &moreInKeep = QByteArray())
    {
        arvena();
        const QString wav = home.filePath("Kick.wav");
        QFile file(wav);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ConsoleTest::makeWav(3000));
        file.close();
        runConsoleBatch(home, profile,
                        "root-new-pack Keep\npack-open Keep\npack-import-item " + wav.toUtf8() + "\n" + moreInKeep +
                            "root-new-pack Other\nexit\n",
                        120000);
    }

    // The window on the profile, shown and active as the program's start-up
    // opens it, with the pointer away from it: keys go by the focus alone.
    void showWindowForKeys()
    {
        facade = startConsoleFacade(home, profile);
        window.reset(UI::Factory::create("Veltra Ombrel"));
        window->show();
        window->activateWindow();
        spin(0);
        QCursor::setPos(QPoint(-1000, -1000));
    }

    QTemporaryDir home;
    QString profile;
    std::unique_ptr<Application::Facade> facade;
    std::unique_ptr<MainWindow> window;
};

} // namespace GuiTest
