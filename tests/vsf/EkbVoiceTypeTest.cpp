// The checks every voice type passes, run on random keyboard-normal and
// keyboard-legacy trees: every record field random (through the records'
// own field tables), packaged tables and sample waves, record sizes against
// bytes for several binary types, both byte orders and record versions, and
// the voice-file round trip through the factory.

#include <gtest/gtest.h>

#include "vsf/support/KeyboardRandomValues.h"
#include "vsf/voice-derived/ekb-legacy/vsf_vcedata_ekb_legacy.h"
#include "vsf/voice-derived/ekb-normal/vsf_vcedata_ekb_normal.h"
#include "vsf/voice-derived/vsf_voice_types.h"

using namespace VSF;
using namespace VsfTest;

namespace {

// Break points here may sit off their even spacing.
constexpr bool kNudgePoints = true;

template <class VOICE>
void CheckRandomVoice(unsigned seed)
{
    using TYPE = typename VOICE::DESCRIPTOR;
    MemoryStreamFactory factory;
    std::mt19937 random(seed);
    VOICE voice(factory);
    BuildRandomTree(voice, random, [](VOICE_ELEMENT &element, std::mt19937 &r) {
        RandomizeElementCompositions<TYPE>(element, r, kNudgePoints);
    });
    RandomizeRecord(voice.VoiceCommon(), random, kNudgePoints);
    voice.VoiceCommon().velocityConvertTable = RandomTable(random, kNudgePoints);
    ExpectSizesAndRoundTrip(voice, factory, {0, 2, 4, 5, 7},
                            {UVF_BINARY_VERSION::Version1_0(), UVF_BINARY_VERSION::Version1_1()});
}

class EkbVoiceType : public ::testing::TestWithParam<unsigned> {
protected:
    void SetUp() override { RegisterVoiceTypes(); }
};

}  // namespace

TEST_P(EkbVoiceType, RandomNormalTreesRoundTripAndSizesMatchBytes)
{
    CheckRandomVoice<VOICEDATA_EKB_NORMAL>(GetParam());
}

TEST_P(EkbVoiceType, RandomLegacyTreesRoundTripAndSizesMatchBytes)
{
    CheckRandomVoice<VOICEDATA_EKB_LEGACY>(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Seeds, EkbVoiceType, ::testing::Range(1u, 21u));
