// The window as the program's start-up opens it while the instrument search
// still runs: the window is up and usable at once, and the install target of
// the instrument the search finds gets its LAN icon when the search ends.
// Against the link's scriptable instrument on 127.0.0.1, which holds its
// record back until the test lets it answer; screenshots before and after.
#include "gui/screens/shell/MainWindow.h"
#include "gui/screens/framework/ProgressDisplay.h"
#include "gui/screens/framework/StyleSheetFileLoader.h"
#include "gui/screens/pack-manager/PackManager.h"
#include "gui/screens/pack-manager/parts/InstallTargetNavigation.h"
#include "gui/support/AsMain.h"
#include "gui/support/ConsoleBatch.h"
#include "gui/support/GuiSupport.h"
#include "gui/support/Screenshot.h"

#include "common/Gate.h"
#include "common/LocalLink.h"
#include "network/LinkWaits.h"
#include "network/TestPeer.h"

#include "application/facade/Facade.h"
#include "application/network/NetworkFacade.h"
#include "network/InstrumentInformationBuffer.h"

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace {

using NetworkTest::Answer;
using NetworkTest::Request;
using NetworkTest::TestPeer;

const char *const kSearchedId = "ARV-PEER";

class StartUpSearchWindow : public ::testing::Test {
protected:
    StartUpSearchWindow()
    {
        GuiTest::setUpAsMain();
        profile = home.filePath("profile");
        GuiTest::prepareConsoleHome(home, profile);
        for (const QString &name : {QStringLiteral("Ombrel"), QCoreApplication::applicationName()}) {
            const QString ini = TestSupport::settingsFileOf(profile, name);
            // The search of the one listed address ends with the peer's
            // answer, never at its window; the record's request waits for
            // the test to let the peer answer.
            TestSupport::keepLinkLocal(ini, NetworkTest::kDayMs);
            QSettings settings(ini, QSettings::IniFormat);
            settings.setValue("Custom/Network/KSDP/Port", peer.udpPort());
            settings.setValue("Custom/Network/SocketCommunicator/UDPSocketPortPlus", 65536 - peer.udpPort());
            settings.setValue("Custom/Network/KTCP/Port", peer.tcpPort());
            settings.setValue("Custom/Network/KTCP/TimeoutMs", NetworkTest::kDayMs);
        }
        // The instrument is a known install target without an address yet.
        QSettings instruments(QDir(profile).filePath("Instruments.ini"), QSettings::IniFormat);
        instruments.setValue(QStringLiteral("%1/ID").arg(kSearchedId), kSearchedId);
        instruments.setValue(QStringLiteral("%1/ModelName").arg(kSearchedId), "Arvena");
        instruments.setValue(QStringLiteral("%1/SerialNumber").arg(kSearchedId), "S-1");
        instruments.setValue(QStringLiteral("%1/VoiceWaveRomSize").arg(kSearchedId), 2048);
        instruments.sync();
        peer.setUdpScript([](const QByteArray &) {
            return QList<QByteArray>{TestPeer::discoveryReply(0x7F000001, "stage", "Arvena")};
        });
        peer.setTcpScript([this](const Request &request, int) {
            held.pass();
            Network::InstrumentInformationBuffer record;
            record.setModelName(QByteArray("Arvena"));
            record.setIdentification(QByteArray(kSearchedId));
            record.setSerialNumber(QByteArray("S-1"));
            record.setVoiceWaveRomSize(2048);
            return Answer{TestPeer::reply(request.header.getCommand(), TestPeer::informationBody(record.toBytes()))};
        });
        qApp->setStyleSheet(loadStyleSheetFile(QStringLiteral(":/UI/BaseStyle/BaseStyle.qss")));
    }
    ~StartUpSearchWindow() override
    {
        held.open();
        window.reset();
        Application::NetworkInstanceReferencer::getInstance(nullptr)->releaseFacade();
        facade.reset();
        Screen::progressDisplay().endingProcess();
        qApp->setStyleSheet(QString());
    }

    // The install target row of the searched instrument, null without one.
    InstallTargetNavigationItem *searchedRow() const
    {
        InstallTargetListSelector &targets = window->form().packManager->installTargetListSelector();
        for (int i = 0; i < targets.count(); ++i) {
            InstallTargetNavigationItem *row = targets.getInstallTargetNavigationItem(i);
            if (row && row->info.instrumentID == QLatin1String(kSearchedId))
                return row;
        }
        return nullptr;
    }
    bool lanIconShown() const
    {
        InstallTargetNavigationItem *row = searchedRow();
        return row && row->rightIcon()->isVisible();
    }

    QTemporaryDir home;
    QString profile;
    TestSupport::Gate held; // the instrument answers its record once open
    TestPeer peer;
    std::unique_ptr<Application::Facade> facade;
    std::unique_ptr<MainWindow> window;
};

} // namespace

TEST_F(StartUpSearchWindow, TheWindowIsUpWhileTheSearchRunsAndTheLanIconComesWhenItEnds)
{
    // As the window start-up: the facade, its refresh, the window.
    facade = GuiTest::startConsoleFacade(home, profile);
    facade->requiresTimeInitialize();
    ASSERT_TRUE(facade->isSearchingInstruments());
    QCoreApplication::processEvents();
    window.reset(UI::Factory::create("Veltra Ombrel"));
    window->show();
    ASSERT_TRUE(GuiTest::spinUntil([&] { return window->isVisible() && window->isActiveWindow(); }, NetworkTest::kGuardMs));

    // The search has reached the instrument, which holds its answer.
    ASSERT_TRUE(GuiTest::spinUntil([&] { return !peer.requests().isEmpty(); }, NetworkTest::kGuardMs));
    EXPECT_TRUE(facade->isSearchingInstruments());
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect frame = window->frameGeometry();
    EXPECT_TRUE(screen.intersects(frame)) << "on the screen";
    EXPECT_GE(window->width(), 640);
    EXPECT_GE(window->height(), 480);
    EXPECT_TRUE(window->form().packManager->isOpen());
    EXPECT_TRUE(window->form().packManager->isEnabled()) << "usable while the search runs";
    ASSERT_NE(searchedRow(), nullptr) << "the known install target is listed";
    EXPECT_TRUE(searchedRow()->isVisible());
    EXPECT_FALSE(lanIconShown()) << "no address before the search ends";
    GuiTest::saveScreenshot(*window, QStringLiteral("start-up-while-the-search-runs"));

    held.open();
    ASSERT_TRUE(GuiTest::spinUntil([&] { return !facade->isSearchingInstruments(); }, NetworkTest::kGuardMs));
    EXPECT_TRUE(GuiTest::spinUntil([&] { return lanIconShown(); }, NetworkTest::kGuardMs));
    const InstallTargetNavigationItem *row = searchedRow();
    ASSERT_NE(row, nullptr);
    const QRect icon(row->rightIcon()->mapTo(window.get(), QPoint()), row->rightIcon()->size());
    EXPECT_FALSE(icon.isEmpty());
    EXPECT_TRUE(window->rect().contains(icon)) << "the icon is inside the window";
    EXPECT_TRUE(window->form().packManager->isEnabled());
    GuiTest::saveScreenshot(*window, QStringLiteral("start-up-after-the-search"));
}
