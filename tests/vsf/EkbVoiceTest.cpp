// Whole keyboard voices: the voice common's 12-byte record, a preset
// waveform of another product refusing the voice record, typed accessors
// and their failure codes, and the voice-file keys with their rules for
// older files.

#include <gtest/gtest.h>

#include <sstream>

#include "vsf/support/MemoryStreamFactory.h"
#include "vsf/support/NodeXml.h"
#include "vsf/support/RecordingMessenger.h"
#include "vsf/support/TreeHelpers.h"
#include "vsf/voice-base/vsf_factory.h"
#include "vsf/voice-derived/ekb-legacy/vsf_vcedata_ekb_legacy.h"
#include "vsf/voice-derived/ekb-normal/vsf_vcedata_ekb_normal.h"
#include "vsf/voice-derived/vsf_voice_types.h"
#include "common/DynamicType.h"

using namespace VSF;
using namespace VsfTest;

namespace {

class EkbVoice : public ::testing::Test {
protected:
    void SetUp() override { RegisterVoiceTypes(); }

    // The voice common's 12 bytes of a voice with `elements` written elements.
    template <class VOICE>
    std::string CommonRecord(VOICE &voice, const UVF_BINARY_SETTING &setting)
    {
        std::ostringstream out;
        const unsigned size = voice.MakeBin(out, setting);
        EXPECT_EQ(size, out.str().size());
        return Hex(out.str().substr(0, 12));
    }

    MemoryStreamFactory factory;
    RecordingMessenger messenger;
};

}  // namespace

TEST_F(EkbVoice, CommonRecordBytes)
{
    struct CASE {
        const char *what;
        std::function<void(UVF_VOICE_COMMON_EKB_LEGACY &)> set;
        bool legacy;
        const char *expected;
        const char *message;
    };
    const std::vector<CASE> cases = {
        {"defaults, normal", [](auto &) {}, false, "10 00 00 00 00 00 FF FF 00 00 00 01", nullptr},
        {"defaults, legacy", [](auto &) {}, true, "08 00 00 00 00 00 FF FF 00 00 00 01", nullptr},
        {"gs on", [](auto &r) { r.gs = 1; }, true, "09 00 00 00 00 00 FF FF 00 00 00 01", nullptr},
        {"note-off pended, fingered off", [](auto &r) { r.sustainMode = SUS_MODE_NOTE_OFF_PENDED; r.portamentoFingered = 0; }, true,
         "08 00 31 00 00 00 FF FF 00 00 00 01", nullptr},
        {"volume +1 dB", [](auto &r) { r.volume = 1.0; }, true, "08 00 00 00 00 00 FF FF 00 00 00 01",
         "volume: Rounded to the range. (0..255)"},
        {"volume -95.625 dB", [](auto &r) { r.volume = -95.625; }, true, "08 FF 00 00 00 00 FF FF 00 00 00 01", nullptr},
        {"volume -96 dB", [](auto &r) { r.volume = -96.0; }, true, "08 FF 00 00 00 00 FF FF 00 00 00 01",
         "volume: Rounded to the range. (0..255)"},
        {"insertion input -48 dB", [](auto &r) { r.insertionInputVolume = -48.0; }, true,
         "08 00 00 00 7F 00 FF FF 00 00 00 01", "insertionInputVolume: Rounded to the range. (-127..127)"},
        {"insertion output +48 dB", [](auto &r) { r.insertionOutputVolume = 48.0; }, true,
         "08 00 00 00 00 81 FF FF 00 00 00 01", "insertionOutputVolume: Rounded to the range. (-127..127)"},
        {"chip TGL4", [](auto &r) { r.chipCompatibility = CHIP_TYPE_TGL4; }, true, "08 00 00 02 00 00 FF FF 00 00 00 01", nullptr},
        {"chip TGM3", [](auto &r) { r.chipCompatibility = CHIP_TYPE_TGM3; }, true, "08 00 00 00 00 00 FF FF 00 00 00 01", nullptr},
        {"chip TGM2 family", [](auto &r) { r.chipCompatibility = CHIP_TYPE_TGM2_FAMILY; }, true, "08 00 00 01 00 00 FF FF 00 00 00 01", nullptr},
    };
    for (const CASE &c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes;
        messenger.clear();
        if (c.legacy) {
            VOICEDATA_EKB_LEGACY voice(factory);
            c.set(voice.VoiceCommon());
            voice.ElementOscBlock(0).waveformNum = 0;
            bytes = CommonRecord(voice, Setting());
        } else {
            VOICEDATA_EKB_NORMAL voice(factory);
            voice.ElementOscBlock(0).waveformNum = 0;
            bytes = CommonRecord(voice, Setting());
        }
        EXPECT_EQ(bytes, c.expected);
        // The common's own messages (the default filter's cutoff clamps too).
        std::vector<std::string> common;
        for (const VMSG &message : messenger.messages()) {
            if (message.code == 0x10600)
                common.push_back(message.text);
        }
        EXPECT_EQ(common, c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
    }
}

TEST_F(EkbVoice, ElementCountByRecordVersion)
{
    VOICEDATA_EKB_NORMAL voice(factory);
    for (int e = 0; e < 300; ++e)
        voice.ElementOscBlock(e).waveformNum = 1;
    EXPECT_EQ(CommonRecord(voice, Setting(false)).substr(30), "01 2C");
    EXPECT_EQ(CommonRecord(voice, Setting(true)).substr(30), "2C 01");
    // Before 1.1 the count is one byte: 256 elements or more refuse the record.
    std::ostringstream out;
    EXPECT_THROW(voice.MakeBin(out, Setting(false, UVF_BINARY_VERSION::Version1_0())), std::string);
    EXPECT_TRUE(out.str().empty());
    EXPECT_TRUE(messenger.has(VMSG::LEVEL_ERROR, 0x10600, "VSF::VOICE_COMMON::Voice Element Count is greater than 255."));
}

// A preset waveform of another product has no byte form: the oscillator
// answers its own size but writes nothing, and the voice refuses the whole
// record with one message instead of writing a record whose offsets shift.
TEST_F(EkbVoice, PresetWaveformOfAnotherProductRefusesTheVoiceRecord)
{
    VOICEDATA_EKB_LEGACY voice(factory);
    voice.ElementOscBlock(0).waveformNum = 2;
    UVF_OSCILLATOR_BLOCK_EKB_LEGACY &osc = voice.ElementOscBlock(1);
    osc.presetWaveformProduct.present = true;
    osc.presetWaveformProduct.text = "Other";
    osc.presetWaveformProduct.number = 12;
    UVF_BINARY_SETTING setting = Setting();
    setting.product = "other";  // differs in letter case only
    const std::string unknown = "presetWaveformProduct: Unknown product.";

    EXPECT_EQ(voice.GetBinByteSize(setting), 0u);
    EXPECT_EQ(messenger.texts(), std::vector<std::string>{unknown});
    messenger.clear();
    std::ostringstream out;
    EXPECT_EQ(voice.MakeBin(out, setting), 0u);
    EXPECT_TRUE(out.str().empty());
    EXPECT_EQ(messenger.texts(), std::vector<std::string>{unknown});
    EXPECT_TRUE(messenger.has(VMSG::LEVEL_ERROR, 0x10B00, unknown));

    // The block's own answers.
    auto &block = static_cast<OSCILLATOR_BLOCK_EKB_LEGACY &>(*voice.GetpVcCmn()->GetpVcElm(1)->Composition().GetBlock(BLOCK_KIND::OSC));
    EXPECT_EQ(block.GetWaveformType("other"), 2);
    EXPECT_EQ(block.GetWaveformType("Other"), 1);
    EXPECT_EQ(block.GetWaveformType(""), 1);
    EXPECT_EQ(block.GetPresetWaveformNum("other"), 0xFFFFFFFFu);
    EXPECT_EQ(block.GetBinByteSize(setting), 4u);
    std::ostringstream blockOut;
    EXPECT_EQ(block.MakeBin(blockOut, setting), 0u);
    EXPECT_TRUE(blockOut.str().empty());

    // For the product itself, or any product, the voice writes.
    setting.product = "Other";
    EXPECT_GT(voice.GetBinByteSize(setting), 0u);
    setting.product.clear();
    EXPECT_GT(voice.GetBinByteSize(setting), 0u);
}

// Only oscillators that are written are checked: an element whose banks'
// oscillators play may keep another product's wave in its own oscillator; an
// enabled bank holding one refuses the voice, a disabled one does not.
TEST_F(EkbVoice, OnlyWrittenOscillatorsAreCheckedForAnotherProductsWave)
{
    VOICEDATA_EKB_LEGACY voice(factory);
    voice.ElementOscBlock(0).waveformNum = 2;
    UVF_TEXT_AND_NUMBER foreign;
    foreign.present = true;
    foreign.text = "Other";
    foreign.number = 12;
    voice.ElementOscBlock(1).presetWaveformProduct = foreign;
    VOICE_ELEMENT &element = *voice.GetpVcCmn()->GetpVcElm(1);
    element.GetData().oscillatorBankEnable = 1;
    ASSERT_TRUE(voice.GetpVcCmn()->CreateElementBank(1, 0));
    ELEMENT_BANK &bank = *element.GetpElmBnk(0);
    if (!bank.Composition().HasBlock(BLOCK_KIND::OSC)) {
        ASSERT_TRUE(bank.CreateOscBlock());
    }
    auto &bankOsc = bank.Composition().BlockRecord<UVF_OSCILLATOR_BLOCK_EKB_LEGACY>(BLOCK_KIND::OSC);
    bankOsc.waveformNum = 3;
    UVF_BINARY_SETTING setting = Setting();
    setting.product = "other";
    const std::string unknown = "presetWaveformProduct: Unknown product.";

    messenger.clear();
    EXPECT_GT(voice.GetBinByteSize(setting), 0u);
    std::ostringstream out;
    EXPECT_GT(voice.MakeBin(out, setting), 0u);
    EXPECT_FALSE(out.str().empty());
    EXPECT_FALSE(messenger.has(VMSG::LEVEL_ERROR, 0x10B00, unknown));

    bankOsc.presetWaveformProduct = foreign;
    messenger.clear();
    EXPECT_EQ(voice.GetBinByteSize(setting), 0u);
    EXPECT_TRUE(messenger.has(VMSG::LEVEL_ERROR, 0x10B00, unknown));

    bank.GetData().bankEnable = 0;
    messenger.clear();
    EXPECT_GT(voice.GetBinByteSize(setting), 0u);
    EXPECT_FALSE(messenger.has(VMSG::LEVEL_ERROR, 0x10B00, unknown));
}

TEST_F(EkbVoice, AccessorFailureCodes)
{
    VOICEDATA_EKB_NORMAL voice(factory);
    const VOICEDATA_EKB_NORMAL &constVoice = voice;
    EXPECT_THROW(constVoice.ElementAmpBlock(0), ERRCODE);  // no common
    EXPECT_TRUE(messenger.has(VMSG::LEVEL_FAILURE, 0x10600, "Not exist."));
    EXPECT_FALSE(voice.HasVoiceCommon());

    EXPECT_DOUBLE_EQ(voice.ElementAmpBlock(65534).attackRate.value, 1.0);  // made on the way
    try {
        voice.ElementFltBlock(65535);
        ADD_FAILURE();
    } catch (ERRCODE code) {
        EXPECT_EQ(code, MAX_INDEX_OVER);
    }
    try {
        constVoice.ElementPitBlock(3);
        ADD_FAILURE();
    } catch (ERRCODE code) {
        EXPECT_EQ(code, NOT_EXIST);
    }
    // A block of the other keyboard type is a bad cast.
    messenger.clear();
    const BLOCK_COMPOSITION &composition = voice.GetpVcCmn()->GetpVcElm(65534)->Composition();
    try {
        composition.PanBlock<UVF_PAN_BLOCK_EKB_LEGACY>();
        ADD_FAILURE();
    } catch (ERRCODE code) {
        EXPECT_EQ(code, BAD_CAST);
        EXPECT_TRUE(messenger.has(VMSG::LEVEL_FAILURE, 0x10D00, "Bad cast."));
    }
    // Waveform numbers answer without creating anything.
    EXPECT_FALSE(voice.SetWaveformNumElementOscBlock(9, 4));
    EXPECT_EQ(voice.GetWaveformNumElementOscBlock(9), -1);
    EXPECT_FALSE(voice.GetpVcCmn()->HasVoiceElement(9));
    EXPECT_TRUE(voice.SetWaveformNumElementOscBlock(65534, 4));
    EXPECT_EQ(voice.GetWaveformNumElementOscBlock(65534), 4);
}

TEST_F(EkbVoice, CloneAndCopiesKeepTheType)
{
    VOICEDATA_EKB_LEGACY voice(factory);
    voice.ElementOscBlock(5).waveformNum = 7;
    voice.ElementLfoBlock(5).waveType = LFO_WAVE_SINE;
    ASSERT_TRUE(voice.GetpVcCmn()->CreateElementBank(5, 254));
    voice.VoiceCommon().gs = 1;
    std::unique_ptr<VOICEDATA> clone(voice.Clone());
    ASSERT_EQ(TestSupport::dynamicType(*clone), typeid(VOICEDATA_EKB_LEGACY));
    auto &copy = static_cast<VOICEDATA_EKB_LEGACY &>(*clone);
    EXPECT_EQ(copy.GetWaveformNumElementOscBlock(5), 7);
    EXPECT_TRUE(copy.GetpVcCmn()->GetpVcElm(5)->HasElementBank(254));
    EXPECT_TRUE(static_cast<const VOICEDATA_EKB_LEGACY &>(copy).VoiceCommon() ==
                static_cast<const VOICEDATA_EKB_LEGACY &>(voice).VoiceCommon());
    EXPECT_EQ(TestSupport::dynamicType(*copy.GetpVcCmn()->GetpVcElm(5)), typeid(VOICE_ELEMENT_EKB_LEGACY));

    // Copies between voices of the type, refused across the two types.
    EXPECT_TRUE(copy.CopyVoiceElement(voice, 5, 9));
    EXPECT_EQ(copy.GetpVcCmn()->GetpVcElm(9)->GetData().number, 9u);
    EXPECT_EQ(static_cast<const VOICEDATA_EKB_LEGACY &>(copy).ElementLfoBlock(9).waveType, LFO_WAVE_SINE);
    EXPECT_FALSE(copy.CopyVoiceElement(voice, 5, 65535));
    EXPECT_TRUE(copy.CopyElementBank(voice, 5, 254, 9, 3));
    EXPECT_FALSE(copy.CopyElementBank(voice, 5, 2, 9, 4));  // an empty source slot
    VOICEDATA_EKB_NORMAL normal(factory);
    normal.ElementOscBlock(0);
    EXPECT_FALSE(normal.CopyVoiceElement(voice, 5, 0));
    // Records of the two types never compare equal.
    EXPECT_FALSE(UVF_AMPLITUDE_BLOCK_EKB_NORMAL() == UVF_AMPLITUDE_BLOCK_EKB_LEGACY());
    EXPECT_TRUE(UVF_AMPLITUDE_BLOCK_EKB_LEGACY() == UVF_AMPLITUDE_BLOCK_EKB_LEGACY());
}
