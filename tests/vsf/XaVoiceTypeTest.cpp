// The checks every voice type passes, run on random articulation trees:
// every record field random through the records' field tables (the
// trigger, the setup and all four condition sets included), record sizes
// against bytes for binary types 0, 2, 5, 7 and 8, both byte orders and
// every record version, and the voice-file round trip through the factory.
// Then: each family block writes the organ-flute record byte for byte, yet
// the two records never compare equal; and the pitch-up reading of both
// types, through the pitch-up limits of a voice's own waveform.

#include <gtest/gtest.h>

#include <sstream>

#include "vsf/support/FamilyBlockBytes.h"
#include "vsf/support/KeyboardRandomValues.h"
#include "vsf/support/RecordingMessenger.h"
#include "vsf/support/RomSupport.h"
#include "vsf/voice-derived/organ-flute/vsf_vcedata_organ_flute.h"
#include "vsf/voice-derived/vsf_voice_types.h"
#include "vsf/voice-derived/xa/vsf_vcedata_xa.h"
#include "vsf/voicerom/vsf_pitchup.h"

using namespace VSF;
using namespace VsfTest;

namespace {

constexpr bool kXaVoiceTypeNudgePoints = false;

template <class R>
void XaVoiceTypeRandomize(R &record, std::mt19937 &random)
{
    RandomizeRecord(record, random, kXaVoiceTypeNudgePoints);
}

void RandomSetup(UVF_XA_SETUP &setup, std::mt19937 &random)
{
    // Mostly a valid basic mode; now and then one outside 0..4.
    setup.xaBasicMode = Pick(random, 0, 5) == 5 ? Pick(random, -3, 300) : Pick(random, 0, 4);
    XaVoiceTypeRandomize(setup.controller, random);
    XaVoiceTypeRandomize(setup.portamento, random);
    XaVoiceTypeRandomize(setup.legato, random);
    XaVoiceTypeRandomize(setup.waveCycle, random);
    XaVoiceTypeRandomize(setup, random);
    RandomizeByteFields(UVF_XA_SETUP::Table(), setup, random);
    RandomizeByteFields(UVF_XA_PORTAMENTO::Table(), setup.portamento, random);
    RandomizeByteFields(UVF_XA_LEGATO::Table(), setup.legato, random);
}

class XaVoiceType : public ::testing::TestWithParam<unsigned> {
protected:
    void SetUp() override { RegisterVoiceTypes(); }
};

}  // namespace

TEST_P(XaVoiceType, RandomTreesRoundTripAndSizesMatchBytes)
{
    MemoryStreamFactory factory;
    std::mt19937 random(GetParam());
    VOICEDATA_XA voice(factory);
    RecordingMessenger quiet;
    BuildRandomTree(voice, random, [](VOICE_ELEMENT &element, std::mt19937 &r) {
        RandomizeElementCompositions<XA_TYPE>(element, r, kXaVoiceTypeNudgePoints);
    });
    auto &common = voice.VoiceCommon();
    RandomizeFields(UVF_VOICE_COMMON_KB<XA_TYPE>::Table(), static_cast<UVF_VOICE_COMMON_KB<XA_TYPE> &>(common), random,
                    kXaVoiceTypeNudgePoints);
    common.velocityConvertTable = RandomTable(random, kXaVoiceTypeNudgePoints);
    RandomSetup(common.xaSetup, random);
    ExpectSizesAndRoundTrip(voice, factory, {0, 2, 5, 7, 8},
                            {UVF_BINARY_VERSION::Version0_50(), UVF_BINARY_VERSION::Version1_0(),
                             UVF_BINARY_VERSION::Version1_1(), UVF_BINARY_VERSION::Version1_2()});
}

TEST_P(XaVoiceType, FamilyBlocksWriteTheOrganFluteRecordsButCompareUnequal)
{
    ExpectFamilyBlocksWriteAlike<XA_TYPE, ORGAN_FLUTE_TYPE, true>(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Seeds, XaVoiceType, ::testing::Range(1u, 21u));

TEST(XaVoiceTypeBlocks, FreshBlocksAndTheirVoiceFileElements)
{
    RecordingMessenger quiet;
    const auto bytes = [](auto &block) {
        std::ostringstream out;
        block.MakeBin(out, Setting());
        return Hex(out.str());
    };
    AMPLITUDE_BLOCK_XA amplitude;
    EXPECT_EQ(bytes(amplitude), "00 80 80 80 80 80 80 00 00 00 00 00 FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF "
                                "FF FF FF FF");
    PAN_BLOCK_XA pan;
    EXPECT_EQ(bytes(pan), "40 F0 FF FF");
    OSCILLATOR_BLOCK_XA oscillator;
    EXPECT_EQ(bytes(oscillator), "00 00 00 00");

    // The same children under the type's own "xsi:type".
    LFO_BLOCK_XA lfo;
    LFO_BLOCK_ORGAN_FLUTE organLfo;
    std::string xa = WriteNode(lfo);
    std::string organ = WriteNode(organLfo);
    const auto strip = [](std::string text, const std::string &type) {
        const std::size_t at = text.find(type);
        EXPECT_NE(at, std::string::npos) << type;
        return at == std::string::npos ? text : text.erase(at, type.size());
    };
    EXPECT_EQ(strip(xa, "uvf:LFO_BLOCK_XA"), strip(organ, "uvf:LFO_BLOCK_ORGAN_FLUTE"));

    // The oscillator reads its element whatever its type says, and writes
    // its own.
    OSCILLATOR_BLOCK_XA read;
    ASSERT_TRUE(ReadNode(read,
                         "<oscillatorBlock xsi:type=\"uvf:OSCILLATOR_BLOCK_ORGAN_FLUTE\"><waveformFile>a.wav</waveformFile>"
                         "<waveformNum>12abc</waveformNum></oscillatorBlock>",
                         "oscillatorBlock"));
    EXPECT_EQ(read.GetData().waveformFilePath, "a.wav");
    EXPECT_EQ(read.GetData().waveformNum, 12);
    const std::string written = WriteNode(read);
    EXPECT_NE(written.find("uvf:OSCILLATOR_BLOCK_XA"), std::string::npos);
    EXPECT_NE(written.find("<waveformFilePath>a.wav</waveformFilePath>"), std::string::npos);
    // A clamp names the type's own unit.
    PITCH_BLOCK_XA pitch;
    pitch.GetData().EGDepth = 150;
    RecordingMessenger messages;
    bytes(pitch);
    bool named = false;
    for (const VMSG &m : messages.messages())
        named = named || (m.code == 0x10F00 && m.file == "vsf/voice_derived/xa/vsf_blk_pit_xa");
    EXPECT_TRUE(named) << ::testing::PrintToString(messages.texts());
}

namespace {

// A voice of type V whose element 0 plays waveform 0 (one key bank up to
// `bankHigh`, its samples an octave above the key) with the given pitch.
template <class V>
PITCHUP::LIMITS PitchupLimits(MemoryStreamFactory &waves, int bankHigh, int coarse, double fine, int egDepth,
                              double egLevel)
{
    if (!waves.contains("W"))
        waves.put("W", sampleWave(ramp(1200), 200, 1000));
    V voice(waves);
    voice.ElementOscBlock(0).waveformNum = 0;
    EXPECT_TRUE(addKeybank(voice, 0, 0, {"W"}));
    voice.GetpWvfm(0)->Keybank(0).noteLimitHi = bankHigh;
    voice.GetpWvfm(0)->Keybank(0).samplingFrequency = 88200;
    auto &pitch = voice.ElementPitBlock(0);
    pitch.tuneCoarse = coarse;
    pitch.tuneFine = fine;
    pitch.EGDepth = egDepth;
    pitch.peg1stLevel = egLevel;
    return PITCHUP::calcPitchupLimits(voice, BIN_TYPE_TGM3_NAND);
}

}  // namespace

// The organ flute's pitch envelope raises its limits; the articulation
// voice's reading takes tuning and key scaling only.
TEST(OrganFluteAndXaPitchup, LimitsOfAVoicesOwnWaveform)
{
    RegisterVoiceTypes();
    SampleWaveCodec codec;
    MemoryStreamFactory waves;
    struct CASE {
        const char *what;
        int bankHigh, coarse;
        double fine;
        int egDepth;
        double egLevel;
        int organ, xa;  // semitones of pitch-up, 0 for none
    };
    const CASE cases[] = {
        {"an octave of headroom", 72, 0, 0.0, 0, 0.0, 0, 0},
        {"the pitch envelope rises above it", 72, 0, 0.0, 100, 150.0, 2, 0},
        {"a falling envelope", 73, 0, 0.0, 100, -500.0, 1, 1},
        {"coarse and fine tune", 48, 24, 1.0, 0, 0.0, 1, 1},
    };
    for (const CASE &c : cases) {
        SCOPED_TRACE(c.what);
        const auto expected = [](int semitones) {
            return semitones == 0 ? PITCHUP::LIMITS{} : PITCHUP::LIMITS{{0, {{0, semitones}}}};
        };
        EXPECT_EQ((PitchupLimits<VOICEDATA_ORGAN_FLUTE>(waves, c.bankHigh, c.coarse, c.fine, c.egDepth, c.egLevel)),
                  expected(c.organ));
        EXPECT_EQ((PitchupLimits<VOICEDATA_XA>(waves, c.bankHigh, c.coarse, c.fine, c.egDepth, c.egLevel)),
                  expected(c.xa));
    }
}

// The reading itself: an element's part, a banked element's parts with
// zones narrowed to each enabled bank's, none for a preset waveform.
TEST(OrganFluteAndXaPitchup, ElementAndBankParts)
{
    MemoryStreamFactory factory;
    VOICEDATA_XA voice(factory);
    voice.ElementOscBlock(0).waveformNum = 3;
    auto &pitch = voice.ElementPitBlock(0);
    pitch.tuneCoarse = 2;
    pitch.tuneFine = 10.0;
    pitch.EGDepth = 50;
    pitch.peg2ndLevel = 301.0;
    pitch.pitchScalingCenterNote = 64;
    pitch.pitchScalingSens = 40;  // the 50 % step
    voice.ElementOscBlock(1).presetWaveformProduct.present = true;
    voice.ElementOscBlock(2).waveformNum = 5;
    VOICE_ELEMENT &banked = *voice.GetpVcCmn()->GetpVcElm(2);
    banked.GetData().pitchBankEnable = 1;
    banked.GetData().noteLimitLo = 20;
    for (unsigned b : {0u, 1u}) {
        ASSERT_TRUE(banked.CreateElementBank(b));
        ASSERT_TRUE(banked.CreateBankPitBlock(b));
    }
    banked.GetpElmBnk(0)->GetData().noteLimitHi = 40;
    banked.GetpElmBnk(1)->GetData().bankEnable = 0;
    banked.GetpElmBnk(0)->Composition().BlockRecord<UVF_PITCH_BLOCK_XA>(BLOCK_KIND::PIT).pitchScalingSens = 3;

    std::vector<PITCHUP_ELEMENT> parts;
    ASSERT_TRUE(voice.GetPitchupElements(parts));
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].waveform, 3u);
    EXPECT_EQ(parts[0].tuneCoarse, 2);
    EXPECT_EQ(parts[0].tuneFine, 10.0);
    EXPECT_EQ(parts[0].pitchEgHighest, 0.0);  // the envelope is not read
    EXPECT_EQ(parts[0].keyFollowCentre, 64);
    EXPECT_EQ(parts[0].keyFollow, 0.5);
    EXPECT_EQ(parts[1].waveform, 5u);
    EXPECT_EQ(parts[1].noteLimitLo, 20);
    EXPECT_EQ(parts[1].noteLimitHi, 40);
    EXPECT_EQ(parts[1].keyFollow, 0.05);
}
