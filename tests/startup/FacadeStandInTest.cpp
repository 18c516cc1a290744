// What the start-up relies on of the facade and the network facade.
#include "main/standins/Facade.h"
#include "main/standins/NetworkFacade.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <stdexcept>

TEST(FacadeStandIn, OneFacadePerProcess)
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

TEST(FacadeStandIn, InitializeOpensTheSettingsFileOfTheProfile)
{
    QTemporaryDir dir;
    Application::Environment environment;
    environment.profileLocation = dir.filePath(QStringLiteral("profile"));
    QCoreApplication::setApplicationName(QStringLiteral("Ombrel"));
    QDir().mkpath(environment.profileLocation);
    QSettings(QDir(environment.profileLocation).filePath(QStringLiteral("Ombrel.ini")), QSettings::IniFormat)
        .setValue(QStringLiteral("Custom/Database/Exterior/Packs"), QStringLiteral("/elsewhere/Packs"));

    Application::Facade facade(environment, nullptr);
    EXPECT_EQ(facade.custom<QString>(QStringLiteral("Database/Exterior/Packs"), QStringLiteral("Packs")),
              QStringLiteral("Packs"));
    facade.initialize();
    EXPECT_EQ(facade.custom<QString>(QStringLiteral("Database/Exterior/Packs"), QStringLiteral("Packs")),
              QStringLiteral("/elsewhere/Packs"));
    EXPECT_EQ(facade.custom<QString>(QStringLiteral("Absent"), QStringLiteral("d")), QStringLiteral("d"));
}

// The refresh ends by a queued signal; the wait returns once it arrives.
TEST(FacadeStandIn, WaitForTheNetworkRefreshReturns)
{
    auto *referencer = Application::NetworkInstanceReferencer::getInstance(nullptr);
    Application::Facade facade(Application::Environment(), nullptr);
    int finished = 0;
    QObject::connect(referencer->getFacade(), &Application::INetworkFacade::emitFinishedRenewInstrumentInformation,
                     [&](Application::NetworkFacadeStatus status) {
                         EXPECT_EQ(status, Application::NetworkFacadeStatus::Success);
                         ++finished;
                     });
    facade.requiresTimeInitialize();
    EXPECT_EQ(finished, 1);
    referencer->releaseFacade();
    EXPECT_FALSE(referencer->hasFacade());
}
