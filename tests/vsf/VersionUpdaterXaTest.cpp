// Hand-written articulation files of older versions read through the
// factory: a 1.1 file's older keys and texts ("amEGEnalbe", "SAW(TGM1)",
// "waveformFile", a positive "amDepth" negated), the insertion volumes of
// files before 1.7 negated, and the file written back at 1.10 reading back
// without a second change.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "vsf/support/TreeHelpers.h"
#include "vsf/support/VoiceFileTest.h"
#include "vsf/voice_base/vsf_version_updater.h"
#include "vsf/voice_derived/xa/vsf_vcedata_xa.h"

using namespace VSF;
using namespace VsfTest;

namespace {

std::string File(const char *version, const char *input = "-6.0", const char *output = "3.5")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><uvf:voiceData xmlns:xsi=\"x\" xmlns:uvf=\"u\" version=\"" +
           std::string(version) +
           "\"><voiceType>XA_PHRASE</voiceType><voiceCommon xsi:type=\"uvf:VOICE_COMMON_XA\">"
           "<voiceElement number=\"0\"><blockComposition>"
           "<oscillatorBlock xsi:type=\"uvf:OSCILLATOR_BLOCK_XA\"><waveformFile>phrase.wav</waveformFile>"
           "<waveformNum>0</waveformNum></oscillatorBlock>"
           "<lfoBlock xsi:type=\"uvf:LFO_BLOCK_XA\"><amEGEnalbe>OFF</amEGEnalbe>"
           "<pmWaveType>SAW(TGM1)</pmWaveType><amDepth>6</amDepth></lfoBlock>"
           "<triggerBlock xsi:type=\"uvf:TRIGGER_BLOCK_XA\"><legatoUpper>ON</legatoUpper></triggerBlock>"
           "</blockComposition></voiceElement><insertionInputVolume>" +
           input + "</insertionInputVolume><insertionOutputVolume>" + output +
           "</insertionOutputVolume><xaSetup><xaBasicMode>3</xaBasicMode><legato><holdRate>4</holdRate></legato></xaSetup>"
           "</voiceCommon></uvf:voiceData>";
}

const VOICEDATA_XA &Xa(const std::unique_ptr<VOICEDATA> &voice)
{
    return dynamic_cast<const VOICEDATA_XA &>(*voice);
}

class VersionUpdaterXa : public VoiceFileTest {};

}  // namespace

TEST_F(VersionUpdaterXa, OlderKeysAndTextsOfVersion1_1)
{
    struct CASE {
        const char *version;
        bool old;  // 1.1 and older: SAW(TGM1) known, amDepth negated
    };
    for (const CASE &c : {CASE{"1.1", true}, CASE{"1.2", false}, CASE{"1.10", false}}) {
        SCOPED_TRACE(c.version);
        const auto voice = Read(File(c.version));
        ASSERT_NE(voice, nullptr);
        const auto &xa = Xa(voice);
        const auto &lfo = xa.ElementLfoBlock(0);
        EXPECT_FALSE(lfo.amEGEnable);
        EXPECT_EQ(lfo.pmWaveType, c.old ? static_cast<UVF_LFO_WAVE_TYPE>(6) : static_cast<UVF_LFO_WAVE_TYPE>(0));
        EXPECT_EQ(lfo.amDepth.value, c.old ? -6.0 : 6.0);
        EXPECT_EQ(xa.ElementOscBlock(0).waveformFilePath, "phrase.wav");
        EXPECT_TRUE(xa.ElementTrgBlock(0).legatoUpper);
        EXPECT_EQ(xa.VoiceCommon().xaSetup.legato.holdRate, 4);
    }
}

TEST_F(VersionUpdaterXa, InsertionVolumesOfFilesBefore1_7ChangeSign)
{
    for (const char *version : {"1.1", "1.6", "1.7", "1.10"}) {
        const bool negated = std::string(version) == "1.1" || std::string(version) == "1.6";
        SCOPED_TRACE(version);
        const auto voice = Read(File(version));
        ASSERT_NE(voice, nullptr);
        const auto &common = Xa(voice).VoiceCommon();
        const auto expected = negated ? std::make_pair(6.0, -3.5) : std::make_pair(-6.0, 3.5);
        EXPECT_EQ(std::make_pair(common.insertionInputVolume.value, common.insertionOutputVolume.value), expected);
        EXPECT_EQ(voice->GetData().version, "1.10");
    }
}

TEST_F(VersionUpdaterXa, WrittenBackAt1_10WithoutASecondChange)
{
    for (const char *version : {"1.1", "1.6"}) {
        SCOPED_TRACE(version);
        const auto voice = Read(File(version));
        ASSERT_NE(voice, nullptr);
        std::ostringstream out;
        voice->Output(out);
        const std::string written = out.str();
        EXPECT_NE(written.find("version=\"1.10\""), std::string::npos);
        EXPECT_EQ(written.find("amEGEnalbe"), std::string::npos);
        EXPECT_EQ(written.find("<waveformFile>"), std::string::npos);
        const auto again = Read(written);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(typeid(*again), typeid(VOICEDATA_XA));
        EXPECT_EQ(Xa(again).VoiceCommon().insertionInputVolume.value, 6.0);
        EXPECT_EQ(Xa(again).ElementLfoBlock(0).amDepth.value, Xa(voice).ElementLfoBlock(0).amDepth.value);
        std::ostringstream rewritten;
        again->Output(rewritten);
        EXPECT_EQ(rewritten.str(), written);
        std::ostringstream before, after;
        voice->MakeBin(before, Setting());
        again->MakeBin(after, Setting());
        EXPECT_EQ(Hex(after.str()), Hex(before.str()));
    }
}

TEST_F(VersionUpdaterXa, TheClassRegistersTheSignChange)
{
    using STEP = UVF_VERSION_UPDATER::STEP;
    const VOICE_TYPE_REGISTRATION *registration = VOICE_TYPE_REGISTRY::Find(VOICEDATA_XA(factory));
    ASSERT_NE(registration, nullptr);
    std::vector<STEP> steps;
    for (const auto &work : registration->updaterSteps)
        steps.push_back(work.step);
    EXPECT_EQ(steps, std::vector<STEP>{STEP::TO_1_7});
}
