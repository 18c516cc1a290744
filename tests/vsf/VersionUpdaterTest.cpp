// The version updater's chain over the work a voice type registers: which
// steps run for a file's version and in which order, what a failing step
// stops, what is written back, and the voices that pass unchanged. The work
// is the test voice type's (TestVersionSteps): to 1.3 doubles the common's
// extra, to 1.4 adds 10 (failing on a negative value), to 1.7 negates it.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "vsf/support/MemoryStreamFactory.h"
#include "vsf/support/RecordingMessenger.h"
#include "vsf/support/TestVoiceType.h"
#include "vsf/utility/vsf_msg.h"
#include "vsf/voice-base/vsf_factory.h"
#include "vsf/voice-base/vsf_vcedata_derived.h"
#include "vsf/voice-base/vsf_version_updater.h"
#include "vsf/voice-base/vsf_voice_type_registry.h"

using namespace VSF;
using namespace VsfTest;

namespace {

// A test-type voice file whose common holds `extra`; `version` is the
// root's attribute text, or none at all when null.
std::string VersionUpdaterFile(int extra, const char *version)
{
    const std::string attribute = version ? std::string(" version=\"") + version + "\"" : std::string();
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><uvf:voiceData xmlns:uvf=\"u\" xmlns:xsi=\"x\"" + attribute +
           "><voiceCommon xsi:type=\"uvf:VOICE_COMMON_TEST\"><extra>" + std::to_string(extra) +
           "</extra><voiceElement number=\"0\"><name>e</name></voiceElement></voiceCommon></uvf:voiceData>";
}

struct LOADED {
    bool result;
    std::int32_t extra;
    std::string version;
};

class VersionUpdater : public ::testing::Test {
protected:
    void SetUp() override { RegisterTestVoiceTypeWithVersionSteps(); }
    void TearDown() override { RegisterTestVoiceType(); }

    LOADED Load(const std::string &text)
    {
        VOICEDATA_TEST voice(factory);
        std::istringstream in(text);
        const bool result = voice.Load(in);
        EXPECT_TRUE(voice.HasVoiceCommon());
        return {result, voice.HasVoiceCommon() ? voice.VoiceCommon().extra : -1000, voice.GetData().version};
    }

    MemoryStreamFactory factory;
    RecordingMessenger messenger;
};

}  // namespace

TEST_F(VersionUpdater, StepsRunOldestFirstForFilesOlderThanTheirVersion)
{
    EXPECT_EQ(UVF_VERSION_UPDATER::StepVersion(UVF_VERSION_UPDATER::STEP::TO_1_3), UVF_VERSION::Version1_3());
    EXPECT_EQ(UVF_VERSION_UPDATER::StepVersion(UVF_VERSION_UPDATER::STEP::TO_1_4), UVF_VERSION::Version1_4());
    EXPECT_EQ(UVF_VERSION_UPDATER::StepVersion(UVF_VERSION_UPDATER::STEP::TO_1_7), UVF_VERSION::Version1_7());

    struct CASE {
        const char *version;  // null: no "version" attribute
        std::int32_t extra;   // read as 4
    };
    const CASE cases[] = {
        {"0.1", -18},  // 4 -> 8 -> 18 -> -18: all three, oldest first
        {"1.2", -18},
        {"1.3", -14},  // 4 -> 14 -> -14
        {"1.4", -4},   // only the step to 1.7
        {"1.6", -4},
        {"1.7", 4},    // none
        {"1.9", 4},
        {"1.10", 4},
        {"1.11", 4},
        {"2.0", 4},
        {nullptr, 4},  // a missing or unreadable version counts as current
        {"", 4},
        {"one.two", 4},
    };
    for (const CASE &c : cases) {
        SCOPED_TRACE(c.version ? c.version : "(no version)");
        const LOADED loaded = Load(VersionUpdaterFile(4, c.version));
        EXPECT_TRUE(loaded.result);
        EXPECT_EQ(loaded.extra, c.extra);
        EXPECT_EQ(loaded.version, "1.10");
    }
}

TEST_F(VersionUpdater, AFailingStepFailsTheLoadAndStopsLaterSteps)
{
    struct CASE {
        const char *version;
        bool result;
        std::int32_t extra;  // read as -3
    };
    const CASE cases[] = {
        {"1.2", false, -6},  // doubled, then the step to 1.4 fails: never negated
        {"1.3", false, -3},  // the step to 1.4 fails first
        {"1.4", true, 3},    // the failing step does not apply
        {"1.10", true, -3},
    };
    for (const CASE &c : cases) {
        SCOPED_TRACE(c.version);
        const LOADED loaded = Load(VersionUpdaterFile(-3, c.version));
        EXPECT_EQ(loaded.result, c.result);
        EXPECT_EQ(loaded.extra, c.extra);
        EXPECT_EQ(loaded.version, "1.10");  // recorded whatever the outcome
    }
    std::istringstream in(VersionUpdaterFile(-3, "1.2"));
    EXPECT_EQ(FACTORY::CreateVoiceData(in, factory, ""), nullptr);
    EXPECT_EQ(factory.openCount(), 0u);
}

TEST_F(VersionUpdater, AnUpdatedVoiceIsWrittenAtTheLatestVersionAndReadsBackUnchanged)
{
    std::istringstream in(VersionUpdaterFile(4, "1.2"));
    const auto voice = FACTORY::CreateVoiceData(in, factory, "");
    ASSERT_NE(voice, nullptr);
    std::ostringstream out;
    voice->Output(out);
    const std::string written = out.str();
    EXPECT_NE(written.find("version=\"1.10\""), std::string::npos) << written;
    EXPECT_NE(written.find("<extra>-18</extra>"), std::string::npos) << written;

    // Read again: at 1.10 no step runs a second time.
    const LOADED again = Load(written);
    EXPECT_TRUE(again.result);
    EXPECT_EQ(again.extra, -18);
    std::istringstream back(written);
    const auto reread = FACTORY::CreateVoiceData(back, factory, "");
    ASSERT_NE(reread, nullptr);
    std::ostringstream rewritten;
    reread->Output(rewritten);
    EXPECT_EQ(rewritten.str(), written);
}

TEST_F(VersionUpdater, VoicesWithoutRegisteredWorkPassUnchanged)
{
    const UVF_VERSION old = UVF_VERSION::Version1_2();

    // No voice common: no step applies, and none is made.
    VOICEDATA_TEST empty(factory);
    EXPECT_TRUE(UVF_VERSION_UPDATER::ConvertToLatestVersion(empty, old));
    EXPECT_FALSE(empty.HasVoiceCommon());

    // The work belongs to the exact class it was registered for: a class
    // derived from it without a registration of its own keeps its values.
    struct DERIVED_TEST : VOICEDATA_TEST {
        using VOICEDATA_TEST::VOICEDATA_TEST;
    };
    DERIVED_TEST derived(factory);
    derived.VoiceCommon().extra = 4;
    EXPECT_TRUE(UVF_VERSION_UPDATER::ConvertToLatestVersion(derived, old));
    EXPECT_EQ(derived.VoiceCommon().extra, 4);

    // The registered class itself is converted (in memory, as after a read).
    VOICEDATA_TEST plain(factory);
    plain.VoiceCommon().extra = 4;
    EXPECT_TRUE(UVF_VERSION_UPDATER::ConvertToLatestVersion(plain, old));
    EXPECT_EQ(plain.VoiceCommon().extra, -18);
    EXPECT_TRUE(UVF_VERSION_UPDATER::ConvertToLatestVersion(plain, UVF_VERSION::LatestVersion()));
    EXPECT_EQ(plain.VoiceCommon().extra, -18);

    // Registered without work (as the plain registration is): unchanged.
    RegisterTestVoiceType();
    EXPECT_TRUE(UVF_VERSION_UPDATER::ConvertToLatestVersion(plain, old));
    EXPECT_EQ(plain.VoiceCommon().extra, -18);
    const LOADED loaded = Load(VersionUpdaterFile(4, "1.2"));
    EXPECT_TRUE(loaded.result);
    EXPECT_EQ(loaded.extra, 4);
    EXPECT_EQ(loaded.version, "1.10");
}

TEST_F(VersionUpdater, ExceptionsOfTheVoiceTreePassOn)
{
    using STEP = UVF_VERSION_UPDATER::STEP;
    bool laterRan = false;
    VOICE_TYPE_REGISTRY::Register(VoiceTypeRegistration<VOICEDATA_TEST>(
        VOICE_TYPE_REGISTRY::EDITABLE::ANY,
        // Looks up an element that is not there: "Not exist." is thrown.
        {{STEP::TO_1_4,
          [](VOICEDATA &voice) { return static_cast<const VOICEDATA &>(voice).GetpVcCmn()->GetpVcElm(9) != nullptr; }},
         {STEP::TO_1_7, [&laterRan](VOICEDATA &) { return laterRan = true; }}}));
    VOICEDATA_TEST voice(factory);
    voice.CreateVoiceCommon();
    EXPECT_THROW(UVF_VERSION_UPDATER::ConvertToLatestVersion(voice, UVF_VERSION::Version1_2()), ERRCODE);
    EXPECT_FALSE(laterRan);
}
