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

int TestVoiceTypePick(std::mt19937 &random, int lo, int hi)
{
    return std::uniform_int_distribution<int>(lo, hi)(random);
}

UVF_TABLE_SENS TestVoiceTypeRandomTable(std::mt19937 &random)
{
    const int kind = TestVoiceTypePick(random, 0, 4);
    UVF_TABLE_SENS table;
    table.sens = TestVoiceTypePick(random, 0, 120);
    if (kind == 0)
        return table;  // no table
    if (kind == 1) {
        table.SetPresetNumber(TestVoiceTypePick(random, 0, 40));
        return table;
    }
    if (kind == 2) {
        // Few distinct point sets, so that equal breakpoint tables are
        // shared.
        table.kind = UVF_TABLE::KIND_BREAK_POINT;
        const int points = TestVoiceTypePick(random, 1, 3);  // a file cannot hold an empty set
        for (int i = 0; i < points; ++i)
            table.SetBreakPoint(i, {i * 50 + TestVoiceTypePick(random, 0, 1) * 20, TestVoiceTypePick(random, -1, 1) * 40});
        table.bpNum = points;
        return table;
    }
    // Few distinct contents, so that equal tables are shared.
    UVF_TABLE_SENS data = DataTable(static_cast<std::int8_t>(TestVoiceTypePick(random, -2, 2)));
    data.sens = table.sens;
    return data;
}

// Continuous data of the voice (the voice file cannot carry preset data):
// none, or one of a few contents with every usable sample size.
UVF_CNTN_DATA TestVoiceTypeRandomData(std::mt19937 &random)
{
    UVF_CNTN_DATA data;
    if (TestVoiceTypePick(random, 0, 2) == 0)
        return data;  // no data: no reference
    static const int sizes[] = {1, 2, 4};
    data.sampleSize = sizes[TestVoiceTypePick(random, 0, 2)];
    data.timeResolution = TestVoiceTypePick(random, 0, 1) * 10;
    data.loopStart = TestVoiceTypePick(random, 0, 1);
    data.loopEnd = data.loopStart + TestVoiceTypePick(random, 0, 2);
    data.name = "curve";
    data.idNumber = TestVoiceTypePick(random, 0, 3);
    const int count = TestVoiceTypePick(random, 1, 3);
    for (int i = 0; i < count; ++i)
        data.data.push_back(TestVoiceTypePick(random, -2, 2) * 50);
    return data;
}

template <class R>
void RandomizeBlock(BLOCK_COMPOSITION &composition, BLOCK_KIND kind, std::mt19937 &random)
{
    if (!composition.HasBlock(kind))
        return;
    R &record = composition.BlockRecord<R>(kind);
    record.value = TestVoiceTypePick(random, -5, 140);
    record.table = TestVoiceTypeRandomTable(random);
    record.cntn = TestVoiceTypeRandomData(random);
}

void TestVoiceTypeRandomizeComposition(BLOCK_COMPOSITION &composition, std::mt19937 &random)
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
    TestVoiceTypeRandomizeComposition(element.Composition(), random);
    for (unsigned i = 0; i < VOICE_ELEMENT::BANK_SLOTS; ++i) {
        if (element.HasElementBank(i))
            TestVoiceTypeRandomizeComposition(element.GetpElmBnk(i)->Composition(), random);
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
    voice.VoiceCommon().velocityConvertTable = TestVoiceTypeRandomTable(random);
    voice.VoiceCommon().extra = std::uniform_int_distribution<int>(0, 200)(random);
    ExpectRoundTrip(voice, factory);
    EXPECT_EQ(factory.openCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Seeds, TestVoiceType, ::testing::Range(1u, 41u));
