// The drum-kit voice: its 12-byte common record, the kit made new by the
// factory, and random kits whose records size as they write and whose
// voice files read back equal.

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>

#include "vsf/support/MemoryStreamFactory.h"
#include "vsf/support/RecordingMessenger.h"
#include "vsf/support/TreeHelpers.h"
#include "vsf/support/VoiceTypeChecks.h"
#include "vsf/voice_base/vsf_factory.h"
#include "vsf/voice_derived/drum_kit/vsf_vcedata_drum_kit.h"
#include "vsf/voice_derived/vsf_voice_types.h"

using namespace VSF;
using namespace VsfTest;

namespace {

std::string CommonBytes(VOICE_COMMON_DRUM_KIT &common, const UVF_BINARY_SETTING &setting)
{
    std::ostringstream out;
    EXPECT_EQ(common.MakeBinOfVoiceCommon(out, setting), 12u);
    return out.str();
}

}  // namespace

TEST(DrumKitVoice, CommonRecord)
{
    struct CASE {
        const char *what;
        UVF_BINARY_VERSION version;
        bool gs;
        double volume;
        std::int32_t chip;
        const char *bytes;
    };
    const CASE cases[] = {
        {"default, 1.1", UVF_BINARY_VERSION{1, 1}, false, 0.0, 0, "22 00 30 00 00 00 FF FF 00 00 00 00"},
        {"default, 1.0", UVF_BINARY_VERSION{1, 0}, false, 0.0, 0, "20 00 30 00 00 00 FF FF 00 00 00 00"},
        {"gs, 0.50", UVF_BINARY_VERSION{0, 50}, true, 0.0, 0, "21 00 30 00 00 00 FF FF 00 00 00 00"},
        {"volume, chip 3", UVF_BINARY_VERSION{1, 1}, false, -6.0, 3, "22 10 30 02 00 00 FF FF 00 00 00 00"},
        {"chip 2 writes 0", UVF_BINARY_VERSION{1, 1}, false, 0.0, 2, "22 00 30 00 00 00 FF FF 00 00 00 00"},
    };
    for (const CASE &c : cases) {
        SCOPED_TRACE(c.what);
        VOICE_COMMON_DRUM_KIT common;
        common.GetData().gs = c.gs ? 1 : 0;
        common.GetData().volume = c.volume;
        common.GetData().chipCompatibility = static_cast<UVF_CHIP_TYPE>(c.chip);
        EXPECT_EQ(Hex(CommonBytes(common, Setting(true, c.version))), c.bytes);
    }

    // More than 255 written elements: a 16-bit count from 1.1, refused before.
    VOICE_COMMON_DRUM_KIT common;
    for (int i = 0; i < 300; ++i)
        common.CreateVoiceElement();
    common.GetpVcElm(0)->GetData().elementEnable = 0;
    EXPECT_EQ(Hex(CommonBytes(common, Setting(false, UVF_BINARY_VERSION{1, 1}))).substr(30), "01 2B");
    RecordingMessenger messenger;
    std::ostringstream out;
    EXPECT_THROW(common.MakeBinOfVoiceCommon(out, Setting(false, UVF_BINARY_VERSION{1, 0})), std::string);
    EXPECT_TRUE(out.str().empty());
}

TEST(DrumKitVoice, FactoryMakesAKitThatRoundTrips)
{
    RegisterVoiceTypes();
    MemoryStreamFactory factory;
    std::unique_ptr<VOICEDATA> voice = FACTORY::CreateDrumKitVoiceData(3, factory, "kit");
    ASSERT_NE(voice, nullptr);
    auto *kit = dynamic_cast<VOICEDATA_DRUM_KIT *>(voice.get());
    ASSERT_NE(kit, nullptr);
    EXPECT_EQ(kit->GetWaveformNumElementOscBlock(2), 2);
    std::unique_ptr<VOICEDATA> copy(voice->Clone());
    EXPECT_NE(dynamic_cast<VOICEDATA_DRUM_KIT *>(copy.get()), nullptr);
    RecordingMessenger quiet;
    EXPECT_FALSE(ExpectRecordSizeMatchesBytes(*voice, Setting(false, UVF_BINARY_VERSION{1, 1})).empty());
    // An element alone, then the whole kit: every element keeps all eight
    // blocks, the EQ block (which no file carries) included.
    std::unique_ptr<VOICE_ELEMENT_DRUM_KIT> element(static_cast<VOICE_ELEMENT_DRUM_KIT *>(kit->GetpVcCmn()->GetpVcElm(1)->Clone()));
    VOICE_ELEMENT_DRUM_KIT back;
    ASSERT_TRUE(ReadNode(back, WriteNode(*element), "voiceElement"));
    EXPECT_TRUE(back.GetData() == element->GetData());
    EXPECT_EQ(back.EditOscBlock().waveformNum, 1);
    EXPECT_TRUE(back.Composition().HasBlock(BLOCK_KIND::EQ));
    ExpectRoundTrip(*voice, factory);
}

namespace {

void DrumKitValues(VOICE_ELEMENT &element, std::mt19937 &random)
{
    auto pick = [&random](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    auto &r = static_cast<UVF_VOICE_ELEMENT_DRUM_KIT &>(element.GetData());
    r.primaryElement = static_cast<std::uint8_t>(pick(0, 1));
    r.waveCycleMode = pick(-20, 20);
    r.drumSetup.level = static_cast<std::uint8_t>(pick(0, 255));
    r.drumSetup.pan = static_cast<std::uint8_t>(pick(0, 127));
    r.drumSetup.velocitySensCutoff = static_cast<std::uint8_t>(pick(0, 127));
}

class DrumKitRandomTrees : public ::testing::TestWithParam<unsigned> {
protected:
    void SetUp() override { RegisterVoiceTypes(); }
    MemoryStreamFactory factory;
};

}  // namespace

TEST_P(DrumKitRandomTrees, SizesMatchBytesAndTheFileRoundTrips)
{
    std::mt19937 random(GetParam());
    VOICEDATA_DRUM_KIT voice(factory);
    BuildRandomTree(voice, random, DrumKitValues, 6, GENERIC_ELEMENT_VALUES::DrumKit());
    voice.VoiceCommon().gs = static_cast<std::uint8_t>(GetParam() & 1);
    RecordingMessenger quiet;
    for (int bin : {0, 2, 4, 5, 7}) {
        for (bool little : {false, true}) {
            for (const UVF_BINARY_VERSION &version : {UVF_BINARY_VERSION{0, 50}, UVF_BINARY_VERSION{1, 0},
                                                      UVF_BINARY_VERSION{1, 1}, UVF_BINARY_VERSION{1, 2}}) {
                UVF_BINARY_SETTING setting = Setting(little, version);
                setting.binType = static_cast<BIN_TYPE>(bin);
                EXPECT_FALSE(ExpectRecordSizeMatchesBytes(voice, setting).empty()) << bin;
            }
        }
    }
    ExpectRoundTrip(voice, factory);
}

INSTANTIATE_TEST_SUITE_P(Seeds, DrumKitRandomTrees, ::testing::Range(1u, 21u));
