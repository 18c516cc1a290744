// The voice library's messages in the application log, and the event logger.

#include "foundation/core/Log.h"
#include "application/voice/VsfLogger.h"
#include "vsf/utility/vsf_msg.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using namespace Application;

namespace {

const char *const kTooMany = "waveformNum: Rounded to the range. (0..32767)";

class VoiceLogAdapter : public ::testing::Test {
protected:
    VoiceLogAdapter()
    {
        sink = std::make_shared<std::ostringstream>();
        log = std::make_shared<Log>(sink, Log::Level::Trace);
        VsfFacade::setLog(log);
        VsfFacade::eventLoggerInstance()->resetLog();
    }
    ~VoiceLogAdapter() override { VsfFacade::setLog(nullptr); }

    std::shared_ptr<std::ostringstream> sink;
    std::shared_ptr<Log> log;
};

TEST_F(VoiceLogAdapter, LibraryMessagesAreWrittenUnderVsfWithTheirLevel)
{
    struct Case {
        std::int32_t level;
        const char *tag;
    };
    const Case cases[] = {{4, "[error]"}, {3, "[trace]"}, {2, "[trace]"}, {0, "[trace]"}};
    int line = 100;
    for (const Case &c : cases) {
        sink->str("");
        const std::string text = "message of level " + std::to_string(c.level);
        VSF::LIB::Log(c.level, 0x10100, text, "vsf/voice_base/vsf_vcedata", ++line);
        const std::string written = sink->str();
        EXPECT_EQ(written.rfind(c.tag, 0), 0u) << written;
        EXPECT_NE(written.find("\tvsf\t"), std::string::npos) << written;
        EXPECT_NE(written.find(text), std::string::npos) << written;
        EXPECT_NE(written.find(Log::toFilename("vsf_vcedata") + ":" + std::to_string(line)), std::string::npos)
            << written;
        EXPECT_EQ(written.find("vsf/voice_base"), std::string::npos) << "only the last path component";
    }
}

TEST_F(VoiceLogAdapter, TheTooManyWaveformsMessageIsNotedUntilReset)
{
    struct Case {
        std::int32_t level;
        std::uint32_t code;
        std::string text;
        bool noted;
    };
    const Case cases[] = {
        {2, 0x10B00, kTooMany, true},
        {3, 0x10B00, kTooMany, false},
        {2, 0x10C00, kTooMany, false},
        {2, 0x10B00, "waveformNum: Rounded to the range. (0..127)", false},
    };
    VsfFacade::IEventLogger *events = VsfFacade::eventLoggerInstance();
    for (const Case &c : cases) {
        events->resetLog();
        VSF::LIB::Log(c.level, c.code, c.text, "unit", 1);
        EXPECT_EQ(events->haveLogged(VsfFacade::Error::TooManyWaveforms), c.noted) << c.text << " " << c.level;
    }
    VSF::LIB::Log(2, 0x10B00, kTooMany, "unit", 1);
    VSF::LIB::Log(3, 0x10100, "something else", "unit", 2);
    EXPECT_TRUE(events->haveLogged(VsfFacade::Error::TooManyWaveforms));
    events->resetLog();
    EXPECT_FALSE(events->haveLogged(VsfFacade::Error::TooManyWaveforms));
}

TEST_F(VoiceLogAdapter, WithoutAnOutputMessagesAreStillNoted)
{
    VsfFacade::setLog(std::make_shared<Log>(Log::Level::Trace));  // no sink
    VSF::LIB::Log(2, 0x10B00, kTooMany, "unit", 1);
    EXPECT_TRUE(VsfFacade::eventLoggerInstance()->haveLogged(VsfFacade::Error::TooManyWaveforms));
    VsfFacade::setLog(nullptr);
    VsfFacade::eventLoggerInstance()->resetLog();
    VSF::LIB::Log(2, 0x10B00, kTooMany, "unit", 1);
    EXPECT_TRUE(VsfFacade::eventLoggerInstance()->haveLogged(VsfFacade::Error::TooManyWaveforms));
    EXPECT_EQ(sink->str(), "");
}

TEST_F(VoiceLogAdapter, ALaterLogReplacesTheEarlierOne)
{
    auto second = std::make_shared<std::ostringstream>();
    VsfFacade::setLog(std::make_shared<Log>(second, Log::Level::Trace));
    VSF::LIB::Log(4, 0x10100, "to the second log", "unit", 1);
    EXPECT_NE(second->str().find("to the second log"), std::string::npos);
    EXPECT_EQ(sink->str().find("to the second log"), std::string::npos);
}

}  // namespace
