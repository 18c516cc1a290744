// The checks every voice type passes, run on random organ-instrument
// absolute and natural-piano trees: every record field random through the
// records' field tables (the setups, the piano trigger and common
// included), record sizes against bytes for binary types 0, 2, 5, 7 and 8,
// both byte orders and every record version, and the voice-file round trip
// through the factory. The piano's key-on-time table, never written, stays
// at its default. Then: each family block of both types writes the
// keyboard-normal record byte for byte.

#include <gtest/gtest.h>

#include <sstream>
#include <type_traits>

#include "vsf/support/FamilyBlockBytes.h"
#include "vsf/support/KeyboardRandomValues.h"
#include "vsf/voice-derived/ekb-normal/vsf_vcedata_ekb_normal.h"
#include "vsf/voice-derived/natural-piano/vsf_vcedata_natural_piano.h"
#include "vsf/voice-derived/ox-absolute-voice/vsf_vcedata_ox_absolute_voice.h"
#include "vsf/voice-derived/vsf_voice_types.h"

using namespace VSF;
using namespace VsfTest;

namespace {

// Break points here keep their even spacing.
constexpr bool kPianoAndOxVoiceTypeNudgePoints = false;

template <class R>
void PianoAndOxVoiceTypeRandomize(R &record, std::mt19937 &random)
{
    RandomizeRecord(record, random, kPianoAndOxVoiceTypeNudgePoints);
}

template <class TYPE>
void TypeValues(VOICE_ELEMENT &element, std::mt19937 &random)
{
    if constexpr (std::is_same_v<TYPE, OX_ABSOLUTE_VOICE_TYPE>)
        PianoAndOxVoiceTypeRandomize(static_cast<UVF_VOICE_ELEMENT_OX_ABSOLUTE_VOICE &>(element.GetData()).oxAbsoluteVoiceSetup, random);
    RandomizeElementCompositions<TYPE>(element, random, kPianoAndOxVoiceTypeNudgePoints);
}

template <class VOICE>
void PianoAndOxVoiceTypeCheckRandomVoice(unsigned seed)
{
    using TYPE = typename VOICE::DESCRIPTOR;
    MemoryStreamFactory factory;
    std::mt19937 random(seed);
    VOICE voice(factory);
    BuildRandomTree(voice, random, [](VOICE_ELEMENT &element, std::mt19937 &r) { TypeValues<TYPE>(element, r); });
    auto &common = voice.VoiceCommon();
    RandomizeFields(UVF_VOICE_COMMON_KB<TYPE>::Table(), static_cast<UVF_VOICE_COMMON_KB<TYPE> &>(common), random,
                    kPianoAndOxVoiceTypeNudgePoints);
    common.velocityConvertTable = RandomTable(random, kPianoAndOxVoiceTypeNudgePoints);
    if constexpr (std::is_same_v<TYPE, NATURAL_PIANO_TYPE>) {
        PianoAndOxVoiceTypeRandomize(common.naturalPianoSetup, random);
        common.naturalPianoSetup.keyOnTimeToKeyOffLevelTable = UVF_NATURAL_PIANO_SETUP().keyOnTimeToKeyOffLevelTable;
    }
    ExpectSizesAndRoundTrip(voice, factory, {0, 2, 5, 7, 8},
                            {UVF_BINARY_VERSION::Version0_50(), UVF_BINARY_VERSION::Version1_0(),
                             UVF_BINARY_VERSION::Version1_1(), UVF_BINARY_VERSION::Version1_2()});
}

class PianoAndOxVoiceType : public ::testing::TestWithParam<unsigned> {
protected:
    void SetUp() override { RegisterVoiceTypes(); }
};

}  // namespace

TEST_P(PianoAndOxVoiceType, RandomOxAbsoluteTreesRoundTripAndSizesMatchBytes)
{
    PianoAndOxVoiceTypeCheckRandomVoice<VOICEDATA_OX_ABSOLUTE_VOICE>(GetParam());
}

TEST_P(PianoAndOxVoiceType, RandomNaturalPianoTreesRoundTripAndSizesMatchBytes)
{
    PianoAndOxVoiceTypeCheckRandomVoice<VOICEDATA_NATURAL_PIANO>(GetParam());
}

TEST_P(PianoAndOxVoiceType, FamilyBlocksWriteTheKeyboardRecordsByteForByte)
{
    ExpectFamilyBlocksWriteAlike<OX_ABSOLUTE_VOICE_TYPE, EKB_NORMAL_TYPE, false>(GetParam());
    ExpectFamilyBlocksWriteAlike<NATURAL_PIANO_TYPE, EKB_NORMAL_TYPE, false>(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Seeds, PianoAndOxVoiceType, ::testing::Range(1u, 21u));

namespace {

// The pitch-up reading of a voice of either type: the element's own part,
// an element whose pitch comes from its banks (one part per enabled bank,
// zones narrowed to the bank's), and no part for a preset waveform.
template <class VOICE>
void CheckPitchupReading()
{
    MemoryStreamFactory factory;
    VOICE voice(factory);
    voice.ElementOscBlock(0).waveformNum = 3;
    auto &pitch = voice.ElementPitBlock(0);
    pitch.tuneCoarse = 2;
    pitch.tuneFine = 10.0;
    pitch.EGDepth = 50;  // 32 of 64 steps
    pitch.peg2ndLevel = 301.0;
    pitch.pegReleaseLevel = -900.0;
    pitch.pitchScalingCenterNote = 64;
    pitch.pitchScalingSens = 40;  // the 50 % step

    voice.ElementOscBlock(1).presetWaveformProduct.present = true;

    voice.ElementOscBlock(2).waveformNum = 5;
    VOICE_ELEMENT &banked = *voice.GetpVcCmn()->GetpVcElm(2);
    banked.GetData().pitchBankEnable = 1;
    banked.GetData().noteLimitLo = 20;
    for (unsigned b : {0u, 1u, 2u}) {
        ASSERT_TRUE(banked.CreateElementBank(b));
        ASSERT_TRUE(banked.CreateBankPitBlock(b));
    }
    banked.GetpElmBnk(0)->GetData().noteLimitHi = 40;
    banked.GetpElmBnk(1)->GetData().bankEnable = 0;
    banked.GetpElmBnk(2)->GetData().noteLimitHi = 10;  // outside the element's zone
    banked.GetpElmBnk(0)->Composition().BlockRecord<typename VOICE::PIT_R>(BLOCK_KIND::PIT).pitchScalingSens = 3;

    std::vector<PITCHUP_ELEMENT> parts;
    ASSERT_TRUE(voice.GetPitchupElements(parts));
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].waveform, 3u);
    EXPECT_EQ(parts[0].tuneCoarse, 2);
    EXPECT_EQ(parts[0].tuneFine, 10.0);
    EXPECT_EQ(parts[0].pitchEgHighest, 150.0);  // 301 x 32 / 64, truncated
    EXPECT_EQ(parts[0].keyFollowCentre, 64);
    EXPECT_EQ(parts[0].keyFollow, 0.5);
    EXPECT_EQ(parts[1].waveform, 5u);
    EXPECT_EQ(parts[1].noteLimitLo, 20);
    EXPECT_EQ(parts[1].noteLimitHi, 40);
    EXPECT_EQ(parts[1].keyFollow, 0.05);  // sens 3 is the 5 % step
}

}  // namespace

TEST(PianoAndOxPitchup, BothTypesGiveThePitchupReading)
{
    RegisterVoiceTypes();
    {
        SCOPED_TRACE("absolute voice");
        CheckPitchupReading<VOICEDATA_OX_ABSOLUTE_VOICE>();
    }
    {
        SCOPED_TRACE("natural piano");
        CheckPitchupReading<VOICEDATA_NATURAL_PIANO>();
    }
    // The keyboard types give none.
    MemoryStreamFactory factory;
    VOICEDATA_EKB_NORMAL normal(factory);
    normal.ElementOscBlock(0).waveformNum = 1;
    std::vector<PITCHUP_ELEMENT> parts;
    EXPECT_FALSE(normal.GetPitchupElements(parts));
}
