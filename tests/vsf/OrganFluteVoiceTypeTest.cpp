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

#include "vsf/support/FamilyBlockBytes.h"
#include "vsf/support/KeyboardRandomValues.h"
#include "vsf/voice-derived/natural-piano/vsf_vcedata_natural_piano.h"
#include "vsf/voice-derived/organ-flute/vsf_vcedata_organ_flute.h"
#include "vsf/voice-derived/vsf_voice_types.h"

using namespace VSF;
using namespace VsfTest;

namespace {

// Break points here keep their even spacing.
constexpr bool kOrganFluteVoiceTypeNudgePoints = false;

template <class R>
void Randomize(R &record, std::mt19937 &random)
{
    RandomizeRecord(record, random, kOrganFluteVoiceTypeNudgePoints);
}

class OrganFluteVoiceType : public ::testing::TestWithParam<unsigned> {
protected:
    void SetUp() override { RegisterVoiceTypes(); }
};

}  // namespace

TEST_P(OrganFluteVoiceType, RandomTreesRoundTripAndSizesMatchBytes)
{
    MemoryStreamFactory factory;
    std::mt19937 random(GetParam());
    VOICEDATA_ORGAN_FLUTE voice(factory);
    BuildRandomTree(voice, random, [](VOICE_ELEMENT &element, std::mt19937 &r) {
        RandomizeElementCompositions<ORGAN_FLUTE_TYPE>(element, r, kOrganFluteVoiceTypeNudgePoints);
    });
    auto &common = voice.VoiceCommon();
    RandomizeFields(UVF_VOICE_COMMON_KB<ORGAN_FLUTE_TYPE>::Table(),
                    static_cast<UVF_VOICE_COMMON_KB<ORGAN_FLUTE_TYPE> &>(common), random, kOrganFluteVoiceTypeNudgePoints);
    common.velocityConvertTable = RandomTable(random, kOrganFluteVoiceTypeNudgePoints);
    Randomize(common.organFluteSetup, random);
    RandomizeByteFields(UVF_ORGAN_FLUTE_SETUP::Table(), common.organFluteSetup, random);
    ExpectSizesAndRoundTrip(voice, factory, {0, 2, 5, 7, 8},
                            {UVF_BINARY_VERSION::Version0_50(), UVF_BINARY_VERSION::Version1_0(),
                             UVF_BINARY_VERSION::Version1_1(), UVF_BINARY_VERSION::Version1_2()});
}

TEST_P(OrganFluteVoiceType, FamilyBlocksWriteThePianoRecordsButCompareUnequal)
{
    ExpectFamilyBlocksWriteAlike<ORGAN_FLUTE_TYPE, NATURAL_PIANO_TYPE, true>(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Seeds, OrganFluteVoiceType, ::testing::Range(1u, 21u));
