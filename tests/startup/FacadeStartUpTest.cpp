// What the start-up relies on of the facade and the network facade.
#include "application/facade/Facade.h"
#include "application/network/NetworkFacade.h"

#include "common/LocalLink.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <QTemporaryDir>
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

// The refresh searches, asks every instrument that answered and ends with
// its signal; with nothing answering it ends Unset after the window, and the
// store keeps no address.
TEST(FacadeStartUp, WaitForTheNetworkRefreshReturns)
{
    QTemporaryDir home;
    Application::Environment environment;
    environment.profileLocation = home.filePath(QStringLiteral("profile"));
    environment.temporaryLocation = home.path();
    TestSupport::keepLinkLocal(
        QDir(environment.profileLocation).filePath(QCoreApplication::applicationName() + QStringLiteral(".ini")), 200);
    auto *referencer = Application::NetworkInstanceReferencer::getInstance(nullptr);
    Application::Facade facade(environment, nullptr);
    facade.initialize();
    int finished = 0;
    QObject::connect(referencer->getFacade(), &Application::INetworkFacade::emitFinishedRenewInstrumentInformation,
                     [&](Application::NetworkFacadeStatus status) {
                         EXPECT_EQ(status, Application::NetworkFacadeStatus::Unset);
                         ++finished;
                     });
    QElapsedTimer timer;
    timer.start();
    facade.requiresTimeInitialize();
    EXPECT_EQ(finished, 1);
    EXPECT_GE(timer.elapsed(), 180) << "the search's window";
    EXPECT_TRUE(facade.instruments.child(QStringLiteral("HostList")).isEmpty());
    referencer->releaseFacade();
    EXPECT_FALSE(referencer->hasFacade());
}
