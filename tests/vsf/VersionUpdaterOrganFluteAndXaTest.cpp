// Hand-written organ-flute and articulation files of older versions read
// through the factory: a 1.1 file's older keys and texts ("amEGEnalbe",
// "SAW(TGM1)", "waveformFile", a positive "amDepth" negated), the insertion
// volumes of files before 1.7 negated, and the file written back at 1.10
// reading back without a second change.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "vsf/support/TreeHelpers.h"
#include "vsf/support/UpdatedFileChecks.h"
#include "vsf/support/VoiceFileTest.h"
#include "vsf/voice-base/vsf_version_updater.h"
#include "vsf/voice-derived/organ-flute/vsf_vcedata_organ_flute.h"
#include "vsf/voice-derived/xa/vsf_vcedata_xa.h"
#include "common/DynamicType.h"

using namespace VSF;
using namespace VsfTest;

namespace {

// A file of the type `T` names: element 0 with its oscillator, LFO and
// trigger blocks, the common's insertion volumes and the type's setup.
template <class T>
std::string VersionUpdaterOrganFluteAndXaFile(const char *version, const char *input = "-6.0", const char *output = "3.5")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><uvf:voiceData xmlns:xsi=\"x\" xmlns:uvf=\"u\" version=\"" +
           std::string(version) + "\"><voiceType>" + T::voiceType + "</voiceType><voiceCommon xsi:type=\"uvf:VOICE_COMMON_" +
           T::suffix + "\"><voiceElement number=\"0\"><blockComposition>"
           "<oscillatorBlock xsi:type=\"uvf:OSCILLATOR_BLOCK_" + T::suffix + "\"><waveformFile>" + T::waveformFile +
           "</waveformFile><waveformNum>0</waveformNum></oscillatorBlock>"
           "<lfoBlock xsi:type=\"uvf:LFO_BLOCK_" + T::suffix + "\"><amEGEnalbe>OFF</amEGEnalbe>"
           "<pmWaveType>SAW(TGM1)</pmWaveType><amDepth>6</amDepth></lfoBlock>"
           "<triggerBlock xsi:type=\"uvf:TRIGGER_BLOCK_" + T::suffix + "\">" + T::trigger +
           "</triggerBlock></blockComposition></voiceElement><insertionInputVolume>" + input +
           "</insertionInputVolume><insertionOutputVolume>" + output + "</insertionOutputVolume>" + T::setup +
           "</voiceCommon></uvf:voiceData>";
}

struct OrganFluteUpdate {
    using VOICE = VOICEDATA_ORGAN_FLUTE;
    static constexpr const char *voiceType = "ORGAN_FLUTE";
    static constexpr const char *suffix = "ORGAN_FLUTE";
    static constexpr const char *waveformFile = "flute.wav";
    static constexpr const char *trigger = "<drawbarSound>ON</drawbarSound>";
    static constexpr const char *setup = "<organFluteSetup><drawbar16>4</drawbar16></organFluteSetup>";
    static void ExpectOwnValues(const VOICE &organ)
    {
        EXPECT_TRUE(organ.ElementTrgBlock(0).drawbarSound);
        EXPECT_EQ(organ.VoiceCommon().organFluteSetup.drawbar16, 4);
    }
};

struct XaUpdate {
    using VOICE = VOICEDATA_XA;
    static constexpr const char *voiceType = "XA_PHRASE";
    static constexpr const char *suffix = "XA";
    static constexpr const char *waveformFile = "phrase.wav";
    static constexpr const char *trigger = "<legatoUpper>ON</legatoUpper>";
    static constexpr const char *setup =
        "<xaSetup><xaBasicMode>3</xaBasicMode><legato><holdRate>4</holdRate></legato></xaSetup>";
    static void ExpectOwnValues(const VOICE &xa)
    {
        EXPECT_TRUE(xa.ElementTrgBlock(0).legatoUpper);
        EXPECT_EQ(xa.VoiceCommon().xaSetup.legato.holdRate, 4);
    }
};

template <class T>
class VersionUpdaterOrganFluteAndXa : public VoiceFileTest {
protected:
    using VOICE = typename T::VOICE;
    static const VOICE &Typed(const std::unique_ptr<VOICEDATA> &voice) { return dynamic_cast<const VOICE &>(*voice); }
};

using Types = ::testing::Types<OrganFluteUpdate, XaUpdate>;
TYPED_TEST_SUITE(VersionUpdaterOrganFluteAndXa, Types);

}  // namespace

TYPED_TEST(VersionUpdaterOrganFluteAndXa, OlderKeysAndTextsOfVersion1_1)
{
    struct CASE {
        const char *version;
        bool old;  // 1.1 and older: SAW(TGM1) known, amDepth negated
    };
    for (const CASE &c : {CASE{"1.1", true}, CASE{"1.2", false}, CASE{"1.10", false}}) {
        SCOPED_TRACE(c.version);
        const auto voice = this->Read(VersionUpdaterOrganFluteAndXaFile<TypeParam>(c.version));
        ASSERT_NE(voice, nullptr);
        const auto &typed = this->Typed(voice);
        const auto &lfo = typed.ElementLfoBlock(0);
        EXPECT_FALSE(lfo.amEGEnable);
        EXPECT_EQ(lfo.pmWaveType, c.old ? static_cast<UVF_LFO_WAVE_TYPE>(6) : static_cast<UVF_LFO_WAVE_TYPE>(0));
        EXPECT_EQ(lfo.amDepth.value, c.old ? -6.0 : 6.0);
        EXPECT_EQ(typed.ElementOscBlock(0).waveformFilePath, TypeParam::waveformFile);
        TypeParam::ExpectOwnValues(typed);
    }
}

TYPED_TEST(VersionUpdaterOrganFluteAndXa, InsertionVolumesOfFilesBefore1_7ChangeSign)
{
    for (const char *version : {"1.1", "1.6", "1.7", "1.10"}) {
        const bool negated = std::string(version) == "1.1" || std::string(version) == "1.6";
        SCOPED_TRACE(version);
        const auto voice = this->Read(VersionUpdaterOrganFluteAndXaFile<TypeParam>(version));
        ASSERT_NE(voice, nullptr);
        const auto &common = this->Typed(voice).VoiceCommon();
        const auto expected = negated ? std::make_pair(6.0, -3.5) : std::make_pair(-6.0, 3.5);
        EXPECT_EQ(std::make_pair(common.insertionInputVolume.value, common.insertionOutputVolume.value), expected);
        EXPECT_EQ(voice->GetData().version, "1.10");
    }
}

TYPED_TEST(VersionUpdaterOrganFluteAndXa, WrittenBackAt1_10WithoutASecondChange)
{
    for (const char *version : {"1.1", "1.6"}) {
        SCOPED_TRACE(version);
        const auto voice = this->Read(VersionUpdaterOrganFluteAndXaFile<TypeParam>(version));
        ASSERT_NE(voice, nullptr);
        std::ostringstream out;
        voice->Output(out);
        const std::string written = out.str();
        EXPECT_NE(written.find("version=\"1.10\""), std::string::npos);
        EXPECT_EQ(written.find("amEGEnalbe"), std::string::npos);
        EXPECT_EQ(written.find("<waveformFile>"), std::string::npos);
        const auto again = this->Read(written);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(TestSupport::dynamicType(*again), typeid(typename TypeParam::VOICE));
        EXPECT_EQ(this->Typed(again).VoiceCommon().insertionInputVolume.value, 6.0);
        EXPECT_EQ(this->Typed(again).ElementLfoBlock(0).amDepth.value,
                  this->Typed(voice).ElementLfoBlock(0).amDepth.value);
        ExpectSameFileAndBytes(*voice, *again, written);
    }
}

TYPED_TEST(VersionUpdaterOrganFluteAndXa, TheClassRegistersTheSignChange)
{
    using STEP = UVF_VERSION_UPDATER::STEP;
    EXPECT_EQ(RegisteredSteps(typename TypeParam::VOICE(this->factory)), std::vector<STEP>{STEP::TO_1_7});
}
