// Editable keyboard-legacy voices: random trees with banks and edit blocks
// size and round-trip like any voice; clones stay editable.
#include "vsf/voice-derived/ekb-legacy/vsf_vcedata_ekb_legacy_editable.h"
#include "vsf/voice-base/vsf_factory.h"
#include "vsf/voice-derived/vsf_voice_types.h"

#include "vsf/support/EditableAttributeCases.h"
#include "vsf/support/MemoryStreamFactory.h"
#include "vsf/support/VoiceTypeChecks.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <sstream>

using namespace VSF;
using namespace VsfTest;

namespace {

class EditableVoice : public ::testing::TestWithParam<unsigned> {
protected:
    void SetUp() override { RegisterVoiceTypes(); }
};

}  // namespace

TEST_P(EditableVoice, RandomTreesWithEditBlocksRoundTripAndSizesMatchBytes)
{
    MemoryStreamFactory factory;
    std::mt19937 random(GetParam());
    VOICEDATA_EKB_LEGACY_EDITABLE voice(factory);
    BuildRandomTree(voice, random, [](VOICE_ELEMENT &element, std::mt19937 &r) {
        auto &editable = dynamic_cast<VOICE_ELEMENT_EKB_LEGACY_EDITABLE &>(element);
        editable.Clear();
        editable.InitializeEditBlock();
        editable.EditTrgBlock().keyOnDelayTime = static_cast<int>(r() % 30000);
        editable.EditAmpBlock().volume = -static_cast<double>(r() % 100);
        editable.OriginalInfo().originalElementNum = static_cast<int>(r() % 7) - 3;
    });
    for (bool little : {false, true}) {
        UVF_BINARY_SETTING setting;
        setting.endian = little ? ENDIAN_LITTLE : ENDIAN_BIG;
        const std::string first = ExpectRecordSizeMatchesBytes(voice, setting);
        EXPECT_EQ(first, ExpectRecordSizeMatchesBytes(voice, setting));
    }
    ExpectRoundTrip(voice, factory);

    std::unique_ptr<VOICEDATA_EKB_LEGACY_EDITABLE> copy(voice.Clone());
    ASSERT_TRUE(copy->HasVoiceCommon());
    EXPECT_NE(dynamic_cast<const VOICE_COMMON_EKB_LEGACY_EDITABLE *>(copy->GetpVcCmn()), nullptr);
    for (const auto &entry : copy->GetpVcCmn()->VoiceElements())
        EXPECT_NE(dynamic_cast<const VOICE_ELEMENT_EKB_LEGACY_EDITABLE *>(entry.second.get()), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Seeds, EditableVoice, ::testing::Range(1u, 9u));

// Only "editable" written exactly "ON" makes a keyboard-legacy file an
// editable voice; any other value, or none, reads as a plain legacy voice.
TEST(EditableVoiceFile, OnlyEditableOnReadsAsTheEditableClass)
{
    RegisterVoiceTypes();
    MemoryStreamFactory factory;
    VOICEDATA_EKB_LEGACY_EDITABLE voice(factory);
    voice.ElementOscBlock(0).waveformNum = 0;
    std::ostringstream out;
    voice.Output(out);
    const std::string file = out.str();
    ASSERT_NO_FATAL_FAILURE(ReadWithEachEditableAttribute(file, factory, [](VOICEDATA &read, bool editable) {
        EXPECT_EQ(dynamic_cast<const VOICEDATA_EKB_LEGACY_EDITABLE *>(&read) != nullptr, editable);
        EXPECT_NE(dynamic_cast<const VOICEDATA_EKB_LEGACY *>(&read), nullptr);
    }));
}
