// A hand-written articulation-element file of 1.6 read through the factory:
// its insertion volumes negated (files before 1.7 stored them with the
// opposite sign), its older spellings read ("specialPamameter",
// "lfoDvAmplitudeSense", the switches' inverted "vibratoCrossfadeDelayEnable"
// and "tailEnable"); written back at 1.10 under the current names, it reads
// back without a second change.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "vsf/support/TreeHelpers.h"
#include "vsf/support/UpdatedFileChecks.h"
#include "vsf/support/VoiceFileTest.h"
#include "vsf/voice-base/vsf_version_updater.h"
#include "vsf/voice-derived/dravo/vsf_vcedata_dravo.h"
#include "common/DynamicType.h"

using namespace VSF;
using namespace VsfTest;

namespace {

std::string File(const char *version)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><uvf:voiceData xmlns:xsi=\"x\" xmlns:uvf=\"u\" version=\"" +
           std::string(version) +
           "\"><voiceType>DRAVO</voiceType><voiceCommon xsi:type=\"uvf:VOICE_COMMON_DRAVO\">"
           "<voiceElement number=\"0\"><pitchBankEnable>ON</pitchBankEnable>"
           "<elementBank xsi:type=\"uvf:ELEMENT_BANK_DRAVO\" number=\"2\"><dravoBankSetup>"
           "<lfoDvAmplitudeSense>90</lfoDvAmplitudeSense>"
           "<vibratoCrossfadeDelayEnable>ON</vibratoCrossfadeDelayEnable><tailEnable>OFF</tailEnable>"
           "</dravoBankSetup><blockComposition><pitchBlock xsi:type=\"uvf:PITCH_BLOCK_DRAVO\">"
           "<tuneCoarse>2</tuneCoarse></pitchBlock></blockComposition></elementBank>"
           "<blockComposition><oscillatorBlock xsi:type=\"uvf:OSCILLATOR_BLOCK_DRAVO\">"
           "<waveformNum>0</waveformNum></oscillatorBlock></blockComposition></voiceElement>"
           "<insertionInputVolume>-6.0</insertionInputVolume><insertionOutputVolume>3.5</insertionOutputVolume>"
           "<dravoSetup><dravoType>2</dravoType><specialPamameter><stringsNoteDifference>7</stringsNoteDifference>"
           "</specialPamameter></dravoSetup></voiceCommon></uvf:voiceData>";
}

const VOICEDATA_DRAVO &Dravo(const std::unique_ptr<VOICEDATA> &voice)
{
    return dynamic_cast<const VOICEDATA_DRAVO &>(*voice);
}

const UVF_DRAVO_BANK_SETUP &BankSetup(const VOICEDATA_DRAVO &voice)
{
    return static_cast<const UVF_ELEMENT_BANK_DRAVO &>(voice.GetpVcCmn()->GetpVcElm(0)->GetpElmBnk(2)->GetData())
        .dravoBankSetup;
}

class VersionUpdaterDravo : public VoiceFileTest {};

}  // namespace

TEST_F(VersionUpdaterDravo, InsertionVolumesOfFilesBefore1_7ChangeSignAndOlderNamesRead)
{
    for (const char *version : {"1.1", "1.6", "1.7", "1.10"}) {
        const bool negated = std::string(version) == "1.1" || std::string(version) == "1.6";
        SCOPED_TRACE(version);
        const auto voice = Read(File(version));
        ASSERT_NE(voice, nullptr);
        const auto &common = Dravo(voice).VoiceCommon();
        const auto expected = negated ? std::make_pair(6.0, -3.5) : std::make_pair(-6.0, 3.5);
        EXPECT_EQ(std::make_pair(common.insertionInputVolume.value, common.insertionOutputVolume.value), expected);
        EXPECT_EQ(voice->GetData().version, "1.10");
        EXPECT_EQ(common.dravoSetup.dravoType, 2);
        EXPECT_EQ(common.dravoSetup.specialParameter.stringsNoteDifference, 7);
        const UVF_DRAVO_BANK_SETUP &bank = BankSetup(Dravo(voice));
        EXPECT_EQ(bank.lfoDvAmplitudeSens, 90);
        EXPECT_FALSE(bool(bank.ignoreCrossfadeStartAtVibratoRestart));
        EXPECT_TRUE(bool(bank.ignoreTailAtThisNote));
    }
}

TEST_F(VersionUpdaterDravo, WrittenBackAt1_10WithoutASecondChange)
{
    const auto voice = Read(File("1.6"));
    ASSERT_NE(voice, nullptr);
    std::ostringstream out;
    voice->Output(out);
    const std::string written = out.str();
    EXPECT_NE(written.find("version=\"1.10\""), std::string::npos);
    for (const char *old : {"specialPamameter", "lfoDvAmplitudeSense", "vibratoCrossfadeDelayEnable", "tailEnable"})
        EXPECT_EQ(written.find(old), std::string::npos) << old;
    EXPECT_NE(written.find("<specialParameter>"), std::string::npos);
    EXPECT_NE(written.find("<ignoreTailAtThisNote>ON</ignoreTailAtThisNote>"), std::string::npos);

    const auto again = Read(written);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(TestSupport::dynamicType(*again), typeid(VOICEDATA_DRAVO));
    EXPECT_EQ(Dravo(again).VoiceCommon().insertionInputVolume.value, 6.0);
    EXPECT_EQ(Dravo(again).VoiceCommon().insertionOutputVolume.value, -3.5);
    EXPECT_TRUE(Dravo(again).VoiceCommon() == Dravo(voice).VoiceCommon());
    EXPECT_TRUE(BankSetup(Dravo(again)) == BankSetup(Dravo(voice)));
    ExpectSameFileAndBytes(*voice, *again, written);
}

TEST_F(VersionUpdaterDravo, TheClassRegistersTheSignChange)
{
    using STEP = UVF_VERSION_UPDATER::STEP;
    const VOICE_TYPE_REGISTRATION *registration = VOICE_TYPE_REGISTRY::Find(VOICEDATA_DRAVO(factory));
    ASSERT_NE(registration, nullptr);
    EXPECT_EQ(registration->typeText, "uvf:VOICE_COMMON_DRAVO");
    EXPECT_EQ(registration->voiceType, VOICE_TYPE_DRAVO);
    EXPECT_EQ(registration->editable, VOICE_TYPE_REGISTRY::EDITABLE::ANY);
    EXPECT_EQ(RegisteredSteps(VOICEDATA_DRAVO(factory)), std::vector<STEP>{STEP::TO_1_7});
}
