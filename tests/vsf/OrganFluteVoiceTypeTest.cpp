// The checks every voice type passes, run on random organ-flute trees:
// every record field random through the records' field tables (the setup
// and the trigger included), record sizes against bytes for binary types 0,
// 2, 5, 7 and 8, both byte orders and every record version, and the
// voice-file round trip through the factory. Then: each family block writes
// the natural-piano record byte for byte, yet the two records never compare
// equal.

#include <gtest/gtest.h>

#include <sstream>
#include <type_traits>

#include "vsf/support/MemoryStreamFactory.h"
#include "vsf/support/TreeHelpers.h"
#include "vsf/support/VoiceTypeChecks.h"
#include "vsf/voice_derived/natural_piano/vsf_vcedata_natural_piano.h"
#include "vsf/voice_derived/organ_flute/vsf_vcedata_organ_flute.h"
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

void OrganValues(VOICE_ELEMENT &element, std::mt19937 &random)
{
    RandomizeComposition<ORGAN_FLUTE_TYPE>(element.Composition(), random);
    for (unsigned i = 0; i < VOICE_ELEMENT::BANK_SLOTS; ++i) {
        if (element.HasElementBank(i))
            RandomizeComposition<ORGAN_FLUTE_TYPE>(element.GetpElmBnk(i)->Composition(), random);
    }
}

class OrganFluteVoiceType : public ::testing::TestWithParam<unsigned> {
protected:
    void SetUp() override { RegisterVoiceTypes(); }
};

// The record bytes of one block, its record filled by `seed`.
template <class BLOCK>
std::string BlockBytes(unsigned seed, const UVF_BINARY_SETTING &setting, typename BLOCK::DATA *record = nullptr)
{
    std::mt19937 random(seed);
    BLOCK block;
    Randomize(block.GetData(), random);
    if (record)
        *record = block.GetData();
    block.SetPackagedTableNumber(7);
    std::ostringstream out;
    block.MakeBin(out, setting);
    return Hex(out.str());
}

template <class ORGAN, class PIANO>
void ExpectSameBytesUnequalRecords(unsigned seed)
{
    for (int binType : {0, 2, 5, 7, 8}) {
        for (bool little : {false, true}) {
            UVF_BINARY_SETTING setting = Setting(little);
            setting.binType = static_cast<BIN_TYPE>(binType);
            typename ORGAN::DATA organ;
            typename PIANO::DATA piano;
            const std::string pianoBytes = BlockBytes<PIANO>(seed, setting, &piano);
            EXPECT_FALSE(pianoBytes.empty());
            EXPECT_EQ(BlockBytes<ORGAN>(seed, setting, &organ), pianoBytes);
            EXPECT_FALSE(organ == piano);
            EXPECT_FALSE(piano == organ);
        }
    }
}

}  // namespace

TEST_P(OrganFluteVoiceType, RandomTreesRoundTripAndSizesMatchBytes)
{
    MemoryStreamFactory factory;
    std::mt19937 random(GetParam());
    VOICEDATA_ORGAN_FLUTE voice(factory);
    BuildRandomTree(voice, random, OrganValues);
    auto &common = voice.VoiceCommon();
    RandomizeFields(UVF_VOICE_COMMON_KB<ORGAN_FLUTE_TYPE>::Table(),
                    static_cast<UVF_VOICE_COMMON_KB<ORGAN_FLUTE_TYPE> &>(common), random);
    common.velocityConvertTable = RandomTable(random);
    Randomize(common.organFluteSetup, random);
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

TEST_P(OrganFluteVoiceType, FamilyBlocksWriteThePianoRecordsButCompareUnequal)
{
    const unsigned seed = GetParam();
    ExpectSameBytesUnequalRecords<AMPLITUDE_BLOCK_ORGAN_FLUTE, AMPLITUDE_BLOCK_NATURAL_PIANO>(seed);
    ExpectSameBytesUnequalRecords<FILTER_BLOCK_ORGAN_FLUTE, FILTER_BLOCK_NATURAL_PIANO>(seed);
    ExpectSameBytesUnequalRecords<LFO_BLOCK_ORGAN_FLUTE, LFO_BLOCK_NATURAL_PIANO>(seed);
    ExpectSameBytesUnequalRecords<PITCH_BLOCK_ORGAN_FLUTE, PITCH_BLOCK_NATURAL_PIANO>(seed);
    ExpectSameBytesUnequalRecords<PAN_BLOCK_ORGAN_FLUTE, PAN_BLOCK_NATURAL_PIANO>(seed);
    ExpectSameBytesUnequalRecords<OSCILLATOR_BLOCK_ORGAN_FLUTE, OSCILLATOR_BLOCK_NATURAL_PIANO>(seed);
}

INSTANTIATE_TEST_SUITE_P(Seeds, OrganFluteVoiceType, ::testing::Range(1u, 21u));
