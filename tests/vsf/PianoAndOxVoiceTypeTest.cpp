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

#include "vsf/support/MemoryStreamFactory.h"
#include "vsf/support/TreeHelpers.h"
#include "vsf/support/VoiceTypeChecks.h"
#include "vsf/voice_derived/ekb_normal/vsf_vcedata_ekb_normal.h"
#include "vsf/voice_derived/natural_piano/vsf_vcedata_natural_piano.h"
#include "vsf/voice_derived/ox_absolute_voice/vsf_vcedata_ox_absolute_voice.h"
#include "vsf/voice_derived/vsf_voice_types.h"

using namespace VSF;
using namespace VsfTest;

namespace {

int Pick(std::mt19937 &random, int lo, int hi)
{
    return std::uniform_int_distribution<int>(lo, hi)(random);
}

UVF_TABLE_SENS RandomTable(std::mt19937 &random)
{
    UVF_TABLE_SENS table;
    table.SetPresetNumber(-1);
    table.sens = Pick(random, -10, 150);
    switch (Pick(random, 0, 3)) {
    case 0:
        return table;
    case 1:
        table.SetPresetNumber(Pick(random, 0, 40));
        return table;
    case 2: {
        table.kind = UVF_TABLE::KIND_BREAK_POINT;
        const int points = Pick(random, 1, 3);
        for (int i = 0; i < points; ++i)
            table.SetBreakPoint(i, {i * 40, Pick(random, -1, 1) * 30});
        table.bpNum = points;
        return table;
    }
    default: {
        UVF_TABLE_SENS data = DataTable(static_cast<std::int8_t>(Pick(random, -2, 2)));
        data.sens = table.sens;
        return data;
    }
    }
}

UVF_CNTN_DATA RandomData(std::mt19937 &random)
{
    UVF_CNTN_DATA data;
    if (Pick(random, 0, 2) == 0)
        return data;
    static const int sizes[] = {1, 2, 4};
    data.sampleSize = sizes[Pick(random, 0, 2)];
    data.timeResolution = Pick(random, 0, 1) * 10;
    data.loopEnd = Pick(random, 0, 2);
    data.name = "wave";
    for (int i = 0, n = Pick(random, 1, 4); i < n; ++i)
        data.data.push_back(Pick(random, -2, 2) * 40);
    return data;
}

// A random value for every field of table T's record class R.
template <class R>
void RandomizeFields(const UVF_FIELD_TABLE<R> &table, R &record, std::mt19937 &random)
{
    for (const auto &field : table.Fields()) {
        VisitFieldValue(field, record, [&](auto &value) {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, UVF_TABLE_SENS>) {
                value = RandomTable(random);
            } else if constexpr (std::is_same_v<T, UVF_TABLE>) {
                value = RandomTable(random);
            } else if constexpr (std::is_same_v<T, UVF_CNTN_DATA>) {
                value = RandomData(random);
            } else if constexpr (std::is_same_v<T, UVF_TEXT_AND_NUMBER>) {
                value.present = Pick(random, 0, 1) == 1;
                value.text = value.present ? "P1" : "";
                value.number = value.present ? Pick(random, -5, 40000) : 0;
            } else if constexpr (std::is_same_v<T, UVF_FLAG>) {
                value = static_cast<std::uint8_t>(Pick(random, 0, 1));
            } else if constexpr (std::is_same_v<T, UVF_NOTE>) {
                value = Pick(random, 0, 127);
            } else if constexpr (std::is_same_v<T, std::string>) {
                value = Pick(random, 0, 1) ? "wave.wav" : "";
            } else if constexpr (std::is_same_v<T, UVF_FILTER_TYPE>) {
                value = static_cast<T>(Pick(random, 0, FILTER_TYPE_COUNT - 1));
            } else if constexpr (std::is_same_v<T, UVF_LFO_WAVE_TYPE>) {
                value = static_cast<T>(Pick(random, 0, 9));
            } else if constexpr (std::is_enum_v<T>) {
                value = static_cast<T>(Pick(random, 0, 3));
            } else if constexpr (std::is_same_v<T, std::int32_t>) {
                value = Pick(random, -300, 30000);
            } else if constexpr (std::is_floating_point_v<typename UVF_UNDERLYING<T>::type>) {
                value = T(SometimesFar(random, Pick(random, -150000, 150000) / 1000.0));
            }
        });
    }
}

template <class R>
void Randomize(R &record, std::mt19937 &random)
{
    RandomizeFields(R::Table(), record, random);
}

template <class TYPE>
void RandomizeComposition(BLOCK_COMPOSITION &composition, std::mt19937 &random)
{
    using TRAITS = KEYBOARD_TRAITS<TYPE>;
    const auto each = [&](auto tag, BLOCK_KIND kind) {
        using R = typename decltype(tag)::type;
        if (composition.HasBlock(kind))
            Randomize(composition.BlockRecord<R>(kind), random);
    };
    each(std::common_type<typename TRAITS::OSC_RECORD>(), BLOCK_KIND::OSC);
    each(std::common_type<typename TRAITS::TRG_RECORD>(), BLOCK_KIND::TRG);
    each(std::common_type<typename TRAITS::PAN_RECORD>(), BLOCK_KIND::PAN);
    each(std::common_type<typename TRAITS::LFO_RECORD>(), BLOCK_KIND::LFO);
    each(std::common_type<typename TRAITS::PIT_RECORD>(), BLOCK_KIND::PIT);
    each(std::common_type<typename TRAITS::AMP_RECORD>(), BLOCK_KIND::AMP);
    each(std::common_type<typename TRAITS::FLT_RECORD>(), BLOCK_KIND::FLT);
}

template <class TYPE>
void TypeValues(VOICE_ELEMENT &element, std::mt19937 &random)
{
    if constexpr (std::is_same_v<TYPE, OX_ABSOLUTE_VOICE_TYPE>)
        Randomize(static_cast<UVF_VOICE_ELEMENT_OX_ABSOLUTE_VOICE &>(element.GetData()).oxAbsoluteVoiceSetup, random);
    RandomizeComposition<TYPE>(element.Composition(), random);
    for (unsigned i = 0; i < VOICE_ELEMENT::BANK_SLOTS; ++i) {
        if (element.HasElementBank(i))
            RandomizeComposition<TYPE>(element.GetpElmBnk(i)->Composition(), random);
    }
}

template <class VOICE>
void CheckRandomVoice(unsigned seed)
{
    using TYPE = typename VOICE::DESCRIPTOR;
    MemoryStreamFactory factory;
    std::mt19937 random(seed);
    VOICE voice(factory);
    BuildRandomTree(voice, random, [](VOICE_ELEMENT &element, std::mt19937 &r) { TypeValues<TYPE>(element, r); });
    auto &common = voice.VoiceCommon();
    RandomizeFields(UVF_VOICE_COMMON_KB<TYPE>::Table(), static_cast<UVF_VOICE_COMMON_KB<TYPE> &>(common), random);
    common.velocityConvertTable = RandomTable(random);
    if constexpr (std::is_same_v<TYPE, NATURAL_PIANO_TYPE>) {
        Randomize(common.naturalPianoSetup, random);
        common.naturalPianoSetup.keyOnTimeToKeyOffLevelTable = UVF_NATURAL_PIANO_SETUP().keyOnTimeToKeyOffLevelTable;
    }
    for (int binType : {0, 2, 5, 7, 8}) {
        for (bool little : {false, true}) {
            for (const UVF_BINARY_VERSION &version :
                 {UVF_BINARY_VERSION::Version0_50(), UVF_BINARY_VERSION::Version1_0(), UVF_BINARY_VERSION::Version1_1(),
                  UVF_BINARY_VERSION::Version1_2()}) {
                SCOPED_TRACE(std::to_string(binType) + (little ? " little " : " big ") + std::to_string(version.major) +
                             "." + std::to_string(version.minor));
                UVF_BINARY_SETTING setting = Setting(little, version);
                setting.binType = static_cast<BIN_TYPE>(binType);
                ExpectRecordSizeMatchesBytes(voice, setting);
            }
        }
    }
    ExpectRoundTrip(voice, factory);
    EXPECT_EQ(factory.openCount(), 0u);
}

class PianoAndOxVoiceType : public ::testing::TestWithParam<unsigned> {
protected:
    void SetUp() override { RegisterVoiceTypes(); }
};

// The record bytes of one block of type B, its record filled by `seed`.
template <class BLOCK>
std::string BlockBytes(unsigned seed, const UVF_BINARY_SETTING &setting)
{
    std::mt19937 random(seed);
    BLOCK block;
    Randomize(block.GetData(), random);
    block.SetPackagedTableNumber(7);
    std::ostringstream out;
    block.MakeBin(out, setting);
    return Hex(out.str());
}

template <class OX, class PIANO, class NORMAL>
void ExpectSameBytes(unsigned seed)
{
    for (int binType : {0, 2, 5, 7, 8}) {
        for (bool little : {false, true}) {
            UVF_BINARY_SETTING setting = Setting(little);
            setting.binType = static_cast<BIN_TYPE>(binType);
            const std::string normal = BlockBytes<NORMAL>(seed, setting);
            EXPECT_FALSE(normal.empty());
            EXPECT_EQ(BlockBytes<OX>(seed, setting), normal);
            EXPECT_EQ(BlockBytes<PIANO>(seed, setting), normal);
        }
    }
}

}  // namespace

TEST_P(PianoAndOxVoiceType, RandomOxAbsoluteTreesRoundTripAndSizesMatchBytes)
{
    CheckRandomVoice<VOICEDATA_OX_ABSOLUTE_VOICE>(GetParam());
}

TEST_P(PianoAndOxVoiceType, RandomNaturalPianoTreesRoundTripAndSizesMatchBytes)
{
    CheckRandomVoice<VOICEDATA_NATURAL_PIANO>(GetParam());
}

TEST_P(PianoAndOxVoiceType, FamilyBlocksWriteTheKeyboardRecordsByteForByte)
{
    const unsigned seed = GetParam();
    ExpectSameBytes<AMPLITUDE_BLOCK_OX_ABSOLUTE_VOICE, AMPLITUDE_BLOCK_NATURAL_PIANO, AMPLITUDE_BLOCK_EKB_NORMAL>(seed);
    ExpectSameBytes<FILTER_BLOCK_OX_ABSOLUTE_VOICE, FILTER_BLOCK_NATURAL_PIANO, FILTER_BLOCK_EKB_NORMAL>(seed);
    ExpectSameBytes<LFO_BLOCK_OX_ABSOLUTE_VOICE, LFO_BLOCK_NATURAL_PIANO, LFO_BLOCK_EKB_NORMAL>(seed);
    ExpectSameBytes<PITCH_BLOCK_OX_ABSOLUTE_VOICE, PITCH_BLOCK_NATURAL_PIANO, PITCH_BLOCK_EKB_NORMAL>(seed);
    ExpectSameBytes<PAN_BLOCK_OX_ABSOLUTE_VOICE, PAN_BLOCK_NATURAL_PIANO, PAN_BLOCK_EKB_NORMAL>(seed);
    ExpectSameBytes<OSCILLATOR_BLOCK_OX_ABSOLUTE_VOICE, OSCILLATOR_BLOCK_NATURAL_PIANO, OSCILLATOR_BLOCK_EKB_NORMAL>(
        seed);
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
