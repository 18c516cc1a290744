// The main window over a profile the program itself filled in console mode:
// its screens, the library it lists, its remembered geometry, and the
// device-setting popup opened from the pack manager. Also the program started
// in window mode on the offscreen platform and ended by the test.
#include "gui/screens/shell/DebugMode.h"
#include "gui/screens/shell/MainWindow.h"
#include "gui/screens/framework/ProgressDisplay.h"
#include "gui/screens/framework/PreferencesRegistry.h"
#include "gui/screens/device-setting/DeviceSetting.h"
#include "gui/screens/mapping-popups/BankSelectLSBMapping.h"
#include "gui/screens/pack-manager/PackManager.h"
#include "gui/screens/mapping-popups/ProgramChangeMapping.h"
#include "gui/screens/lists/FlowList.h"
#include "gui/screens/voice-editor/VoiceEditor.h"
#include "gui/support/AsMain.h"
#include "gui/support/ConsoleBatch.h"
#include "gui/support/GuiSupport.h"

#include "application/facade/Facade.h"

#include <QComboBox>
#include <QDir>
#include <QScreen>
#include <QFile>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QSplitter>
#include <QStackedLayout>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace {

class MainWindowTest : public ::testing::Test {
protected:
    MainWindowTest()
    {
        GuiTest::setUpAsMain();
        profile = home.filePath("profile");
        GuiTest::prepareConsoleHome(home, profile);
    }
    ~MainWindowTest() override
    {
        window.reset();
        facade.reset();
        Screen::progressDisplay().endingProcess();
    }

    QProcessEnvironment processEnvironment() const { return GuiTest::consoleEnvironment(home); }

    // The program in console mode runs a batch on the profile.
    void fillProfile(const QByteArray &batch) { GuiTest::runConsoleBatch(home, profile, batch); }

    // The facade on the profile, as the window start-up makes it.
    void startFacade()
    {
        facade = GuiTest::startConsoleFacade(home, profile);
    }

    void openWindow()
    {
        window.reset(UI::Factory::create("Veltra Ombrel"));
        window->show();
        GuiTest::spin(0);
    }

    PackManager &packManager() const { return *window->form().packManager; }

    QTemporaryDir home;
    QString profile;
    std::unique_ptr<Application::Facade> facade;
    std::unique_ptr<MainWindow> window;
};

// The names the pack tiles show, in order.
QStringList itemsOf(PackManager &screen)
{
    QStringList texts;
    for (int row = 0; row < screen.form().packList->count(); ++row)
        texts << screen.packListSelector().getPackListItem(row)->text();
    return texts;
}

} // namespace

TEST_F(MainWindowTest, OpensOnTheLibraryTheConsoleFilled)
{
    fillProfile("root-new-pack First\nroot-new-pack Second\n");
    startFacade();
    openWindow();
    EXPECT_EQ(window->windowTitle(), "Veltra Ombrel");

    // The stack's children in the order the window added them; the factory
    // then raises the pack manager, the one open screen, above them.
    const auto childOrder = [](const MainWindow &w) {
        QStringList order;
        for (Screen *screen : w.form().screens->findChildren<Screen *>(QString(), Qt::FindDirectChildrenOnly))
            order << screen->objectName();
        return order;
    };
    const MainWindow bare;
    EXPECT_EQ(childOrder(bare), QStringList({"packManager", "voiceEditor", "deviceSetting", "programChangeMapping",
                                             "bankSelectLSBMapping", "debugMode"}));
    EXPECT_EQ(childOrder(*window).last(), "packManager");

    // Every screen is a child of the stack, found by its name.
    QStringList names;
    for (Screen *screen : window->form().screens->findChildren<Screen *>(QString(), Qt::FindDirectChildrenOnly))
        names << screen->objectName();
    names.sort();
    EXPECT_EQ(names, QStringList({"bankSelectLSBMapping", "debugMode", "deviceSetting", "packManager",
                                  "programChangeMapping", "voiceEditor"}));
    for (const QString &name : names)
        EXPECT_NE(packManager().searchGroupScreen(name), nullptr) << name.toStdString();
    EXPECT_TRUE(packManager().isOpen()) << "the pack manager opens first";
    EXPECT_EQ(window->form().screens->stackedLayout()->count(), 1) << "no other screen is open";
    EXPECT_FALSE(window->form().debugMode->isOpen());
    EXPECT_EQ(window->child(window.get(), "deviceSetting"), window->form().deviceSetting);
    EXPECT_EQ(window->child(window.get(), "nothing"), nullptr);

    EXPECT_EQ(itemsOf(packManager()), QStringList({"First", "Second"}));
}

TEST_F(MainWindowTest, TheDeviceSettingPopupOpensFromThePackManager)
{
    startFacade();
    openWindow();
    DeviceSetting &popup = *window->form().deviceSetting;
    packManager().form().settingButton->click();
    EXPECT_EQ(int(packManager().getProcessType()), 21);
    ASSERT_TRUE(GuiTest::spinUntil([&] { return popup.isOpen(); }));
    EXPECT_FALSE(packManager().isEnabled());
    EXPECT_TRUE(popup.form().midiInputComboBox->isVisible());
    EXPECT_FALSE(popup.form().audioOutputComboBox->isVisible());
    popup.form().close->click();
    ASSERT_TRUE(GuiTest::spinUntil([&] { return !popup.isOpen(); }));
    EXPECT_EQ(int(packManager().getProcessType()), 53);
    EXPECT_TRUE(packManager().isEnabled());
}

TEST_F(MainWindowTest, ClosingStoresTheWindowAndANewWindowRestoresIt)
{
    startFacade();
    openWindow();
    // The pack manager's widget tree asks for more than the offscreen screen
    // (800 x 600) holds; an explicit minimum lets the window take any size.
    window->setMinimumSize(1, 1);
    window->setGeometry(50, 40, 600, 400);
    packManager().form().splitter->setSizes({150, 250});
    const QList<int> splitter = packManager().form().splitter->sizes();
    ASSERT_TRUE(window->close());

    PreferencesRegistry::PreferencesUnit unit("MainWindow");
    EXPECT_EQ(unit.getGeometry(), QRect(50, 40, 600, 400));
    EXPECT_FALSE(unit.getMaximized());
    EXPECT_EQ(PreferencesRegistry::getTextPreferencesRegistry("MainWindow", "Maximized"), "false");
    EXPECT_EQ(unit.getScreenNumber(), 0);
    EXPECT_EQ(unit.getScreenGeometry(), QGuiApplication::screens().at(0)->availableGeometry());
    EXPECT_EQ(unit.getSplitterSizes(), splitter);

    // The new window takes the stored rectangle before it is shown (the
    // offscreen screen is 800 x 600, so the rectangle lies inside it).
    window.reset(UI::Factory::create("again"));
    EXPECT_EQ(window->geometry(), QRect(50, 40, 600, 400));
    // The splitter takes the stored sizes and scales them to its own height
    // (the pack manager's lists have minimum heights: the window is shown).
    window->show();
    GuiTest::spin(0);
    const QList<int> restored = packManager().form().splitter->sizes();
    ASSERT_EQ(restored.size(), 2);
    EXPECT_NEAR(double(restored[0]) / restored[1], double(splitter[0]) / splitter[1], 0.02);
}

TEST_F(MainWindowTest, AMaximizedWindowStoresTrueAndKeepsItsEarlierGeometry)
{
    startFacade();
    openWindow();
    window->setMinimumSize(1, 1);
    window->setGeometry(60, 70, 700, 500);
    ASSERT_TRUE(window->close());
    openWindow();
    window->showMaximized();
    GuiTest::spinUntil([&] { return window->isMaximized(); });
    ASSERT_TRUE(window->close());
    EXPECT_EQ(PreferencesRegistry::getTextPreferencesRegistry("MainWindow", "Maximized"), "true");
    EXPECT_EQ(PreferencesRegistry::PreferencesUnit("MainWindow").getGeometry(), QRect(60, 70, 700, 500));

    window.reset(UI::Factory::create("again"));
    EXPECT_TRUE(window->isMaximized()) << "the maximized state comes back";
}

TEST_F(MainWindowTest, AnotherScreenLayoutRestoresNeitherGeometryNorSplitter)
{
    startFacade();
    PreferencesRegistry::PreferencesUnit unit("MainWindow");
    unit.setGeometry(QRect(5, 6, 640, 480));
    unit.setSplitterSizes({11, 22});
    unit.setScreenNumber(1);
    unit.setScreenGeometry(QGuiApplication::screens().at(0)->availableGeometry());
    openWindow();
    EXPECT_NE(window->geometry(), QRect(5, 6, 640, 480));
    EXPECT_NE(packManager().form().splitter->sizes(), QList<int>({11, 22}));
}

TEST_F(MainWindowTest, TheProgramStartsItsWindowOnTheProfileAndRunsUntilEnded)
{
    fillProfile("root-new-pack Mine\n");
    QProcess process;
    process.setProcessEnvironment(processEnvironment());
    // With every level logged, a style sheet or picture the window names but
    // lacks would show in the log.
    ASSERT_EQ(TestSupport::startPinned(process, QStringLiteral(OMBREL_EXECUTABLE), {"-p", profile, "--log", "9999"}),
              QString());
    ASSERT_TRUE(process.waitForStarted(30000));
    // The log says when the window is up; the program is still running
    // then, into the window's event loop.
    const QString logPath = QDir(profile).filePath("Ombrel.log");
    const auto logged = [&] {
        QFile log(logPath);
        return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
    };
    EXPECT_TRUE(GuiTest::spinUntil(
        [&] { return process.state() != QProcess::Running || logged().contains("The main window is shown."); },
        60000));
    EXPECT_TRUE(logged().contains("The main window is shown."));
    EXPECT_EQ(process.state(), QProcess::Running);
    process.terminate();
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished();
    }
    const QByteArray text = logged();
    EXPECT_FALSE(text.isEmpty());
    EXPECT_FALSE(text.contains("cannot open")) << "every style sheet the window names is compiled in";
}

TEST_F(MainWindowTest, ClosingTheWindowClosesTheMappingPopupsAndEndsTheirProcess)
{
    startFacade();
    openWindow();
    ProgramChangeMapping &popup = *window->form().programChangeMapping;
    packManager().beginProcess(ProcessType::Nothing, ProcessType::ProgramChangePopup);
    popup.open();
    ASSERT_TRUE(GuiTest::spinUntil([&] { return popup.isOpen(); }));
    EXPECT_FALSE(packManager().isEnabled());
    ASSERT_TRUE(window->close());
    ASSERT_TRUE(GuiTest::spinUntil([&] { return !popup.isOpen(); }));
    EXPECT_EQ(int(packManager().getProcessType()), 53) << "the pack manager heard the popup close";
    EXPECT_EQ(PreferencesRegistry::getTextPreferencesRegistry("MainWindow", "Maximized"), "false");
}
