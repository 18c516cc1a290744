// The checks every voice type passes, run on the test voice type over random
// trees.

#include <gtest/gtest.h>

#include "vsf/support/MemoryStreamFactory.h"
#include "vsf/support/TestVoiceType.h"
#include "vsf/support/TreeHelpers.h"
#include "vsf/support/VoiceTypeChecks.h"

using namespace VSF;
using namespace VsfTest;

namespace {

UVF_TABLE_SENS RandomTable(std::mt19937 &random)
{
    const int kind = std::uniform_int_distribution<int>(0, 3)(random);
    UVF_TABLE_SENS table;
    table.sens = std::uniform_int_distribution<int>(0, 120)(random);
    if (kind == 0)
        return table;  // no table
    if (kind == 1) {
        table.SetPresetNumber(std::uniform_int_distribution<int>(0, 40)(random));
        return table;
    }
    // Few distinct contents, so that equal tables are shared.
    UVF_TABLE_SENS data = DataTable(static_cast<std::int8_t>(std::uniform_int_distribution<int>(-2, 2)(random)));
    data.sens = table.sens;
    return data;
}

template <class R>
void RandomizeBlock(BLOCK_COMPOSITION &composition, BLOCK_KIND kind, std::mt19937 &random)
{
    if (!composition.HasBlock(kind))
        return;
    R &record = composition.BlockRecord<R>(kind);
    record.value = std::uniform_int_distribution<int>(-5, 140)(random);
    record.table = RandomTable(random);
}

void RandomizeComposition(BLOCK_COMPOSITION &composition, std::mt19937 &random)
{
    if (composition.HasBlock(BLOCK_KIND::OSC))
        composition.BlockRecord<UVF_OSCILLATOR_BLOCK_TEST>(BLOCK_KIND::OSC).waveformNum =
            std::uniform_int_distribution<int>(-3, 40000)(random);
    RandomizeBlock<UVF_TRIGGER_BLOCK_TEST>(composition, BLOCK_KIND::TRG, random);
    RandomizeBlock<UVF_PAN_BLOCK_TEST>(composition, BLOCK_KIND::PAN, random);
    RandomizeBlock<UVF_LFO_BLOCK_TEST>(composition, BLOCK_KIND::LFO, random);
    RandomizeBlock<UVF_PITCH_BLOCK_TEST>(composition, BLOCK_KIND::PIT, random);
    RandomizeBlock<UVF_AMPLITUDE_BLOCK_TEST>(composition, BLOCK_KIND::AMP, random);
    RandomizeBlock<UVF_FILTER_BLOCK_TEST>(composition, BLOCK_KIND::FLT, random);
}

void TestTypeValues(VOICE_ELEMENT &element, std::mt19937 &random)
{
    static_cast<UVF_VOICE_ELEMENT_TEST &>(element.GetData()).tag = std::uniform_int_distribution<int>(0, 99)(random);
    RandomizeComposition(element.Composition(), random);
    for (unsigned i = 0; i < VOICE_ELEMENT::BANK_SLOTS; ++i) {
        if (element.HasElementBank(i))
            RandomizeComposition(element.GetpElmBnk(i)->Composition(), random);
    }
}

class TestVoiceType : public ::testing::TestWithParam<unsigned> {
protected:
    void SetUp() override { RegisterTestVoiceType(); }
    MemoryStreamFactory factory;
};

}  // namespace

TEST_P(TestVoiceType, RandomTreesRoundTripAndSizesMatchBytes)
{
    std::mt19937 random(GetParam());
    VOICEDATA_TEST voice(factory);
    BuildRandomTree(voice, random, TestTypeValues);
    voice.VoiceCommon().velocityConvertTable = RandomTable(random);
    voice.VoiceCommon().extra = std::uniform_int_distribution<int>(0, 200)(random);
    ExpectRoundTrip(voice, factory);
    EXPECT_EQ(factory.openCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Seeds, TestVoiceType, ::testing::Range(1u, 41u));
