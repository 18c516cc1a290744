// What the start-up relies on of the facade and the network facade.
#include "Application/Facade/Facade.h"
#include "Application/StandIns/NetworkFacade.h"

#include <QObject>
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

// The refresh ends by a queued signal; the wait returns once it arrives.
TEST(FacadeStartUp, WaitForTheNetworkRefreshReturns)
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
