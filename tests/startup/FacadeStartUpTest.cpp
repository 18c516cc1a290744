// What the start-up relies on of the facade and the network facade.
#include "application/facade/Facade.h"
#include "application/network/NetworkFacade.h"

#include "common/LocalLink.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <stdexcept>

TEST(FacadeStartUp, OneFacadePerProcess)
{
    EXPECT_THROW(Application::Facade::instance(), std::logic_error);
    {
        Application::Facade first(Application::Environment(), nullptr);
        EXPECT_EQ(&Application::Facade::instance(), &first);
        try {
            Application::Facade second(Application::Environment(), nullptr);
            FAIL() << "a second facade was accepted";
        } catch (const std::logic_error &e) {
            EXPECT_STREQ(e.what(), "Facade::instance");
        }
        EXPECT_EQ(&Application::Facade::instance(), &first);
    }
    EXPECT_FALSE(Application::Facade::exists());
}

// The start-up's refresh does not hold the start-up: it returns while the
// search runs, before the search's end is signalled; the end follows once
// events run (after the window, Unset with nothing answering), and the store
// keeps no address.
TEST(FacadeStartUp, TheRefreshReturnsAtOnceAndEndsOnceEventsRun)
{
    QTemporaryDir home;
    Application::Environment environment;
    environment.profileLocation = home.filePath(QStringLiteral("profile"));
    environment.temporaryLocation = home.path();
    const QString application = QCoreApplication::applicationName();
    TestSupport::keepLinkLocal(TestSupport::settingsFileOf(environment.profileLocation, application), 200);
    ASSERT_EQ(TestSupport::unpinnedReason(environment.profileLocation, application), QString());
    auto *referencer = Application::NetworkInstanceReferencer::getInstance(nullptr);
    Application::Facade facade(environment, nullptr);
    facade.initialize();
    EXPECT_EQ(facade.instrumentSearchBoundMs(), 200 + 60000) << "the window and one exchange time-out";
    QSignalSpy finished(referencer->getFacade(), &Application::INetworkFacade::emitFinishedRenewInstrumentInformation);
    QElapsedTimer timer;
    timer.start();
    facade.requiresTimeInitialize();
    EXPECT_TRUE(facade.isSearchingInstruments());
    EXPECT_EQ(finished.count(), 0) << "the refresh waited for the search";

    ASSERT_TRUE(finished.wait(30000));
    EXPECT_GE(timer.elapsed(), 180) << "the search's window";
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(finished.at(0).at(0).value<Application::NetworkFacadeStatus>(), Application::NetworkFacadeStatus::Unset);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !facade.isSearchingInstruments(); }, 30000));
    EXPECT_TRUE(facade.awaitInstrumentSearch()) << "nothing left to wait for";
    EXPECT_TRUE(facade.instruments.child(QStringLiteral("HostList")).isEmpty());
    referencer->releaseFacade();
    EXPECT_FALSE(referencer->hasFacade());
}
