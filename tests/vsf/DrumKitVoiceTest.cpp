// The drum-kit voice: its 12-byte common record, the kit made new by the
// factory, and random kits whose records size as they write and whose
// voice files read back equal.

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <random>
#include <sstream>
#include <string>

#include "vsf/support/MemoryStreamFactory.h"
#include "vsf/support/RecordingMessenger.h"
#include "vsf/support/TreeHelpers.h"
#include "vsf/support/VoiceTypeChecks.h"
#include "vsf/voice-base/vsf_factory.h"
#include "vsf/voice-derived/drum-kit/vsf_vcedata_drum_kit.h"
#include "vsf/voice-derived/ekb-normal/vsf_vcedata_ekb_normal.h"
#include "vsf/voice-derived/vsf_voice_types.h"
#include "common/DynamicType.h"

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

// The factory fills a kit up to the last waveform number, each element
// playing its own waveform; one element more fails with the count error
// before anything is made.
TEST(DrumKitVoice, FactoryFillsAKitUpToTheWaveformBound)
{
    RegisterVoiceTypes();
    MemoryStreamFactory factory;
    constexpr int count = static_cast<int>(WAVEFORM::MAX_NUMBER) + 1;
    std::unique_ptr<VOICEDATA> voice = FACTORY::CreateDrumKitVoiceData(count, factory, "kit");
    ASSERT_NE(voice, nullptr);
    EXPECT_EQ(voice->GetpVcCmn()->VoiceElements().size(), static_cast<std::size_t>(count));
    EXPECT_EQ(voice->Waveforms().size(), static_cast<std::size_t>(count));
    for (int e : {0, 1, 12345, count - 1})
        EXPECT_EQ(voice->GetWaveformNumElementOscBlock(e), e);

    RecordingMessenger messenger;
    for (int over : {count + 1, 0xFFFF + 1, std::numeric_limits<int>::max()}) {
        messenger.clear();
        try {
            FACTORY::CreateDrumKitVoiceData(over, factory, "kit");
            ADD_FAILURE() << over;
        } catch (ERRCODE code) {
            EXPECT_EQ(code, MAX_COUNT_OVER) << over;
        }
        EXPECT_TRUE(messenger.has(VMSG::LEVEL_FAILURE, MSGCODE_WAVEFORM, "Max count over.")) << over;
    }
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

// --- typed access, copies and their failures -----------------------------------------------

namespace {

// Runs `call`, which must throw `code` after one level-4 message `text` under `area`.
template <class CALL>
void ExpectFailure(CALL call, ERRCODE code, std::uint32_t area, const char *text)
{
    RecordingMessenger messenger;
    try {
        call();
        ADD_FAILURE() << "nothing thrown";
    } catch (ERRCODE thrown) {
        EXPECT_EQ(thrown, code);
    }
    EXPECT_EQ(messenger.texts(), std::vector<std::string>{text});
    EXPECT_TRUE(messenger.has(VMSG::LEVEL_FAILURE, area, text));
}

}  // namespace

TEST(DrumKitVoice, TypedAccessorsMakeWhatIsMissingOrFail)
{
    MemoryStreamFactory factory;
    VOICEDATA_DRUM_KIT voice(factory);
    const VOICEDATA_DRUM_KIT &constant = voice;
    ExpectFailure([&] { constant.GetpVcCmn(); }, NOT_EXIST, MSGCODE_VOICE_COMMON, "Not exist.");
    ExpectFailure([&] { constant.ElementPitBlock(0); }, NOT_EXIST, MSGCODE_VOICE_COMMON, "Not exist.");
    ExpectFailure([&] { constant.VoiceCommon(); }, NOT_EXIST, MSGCODE_VOICE_COMMON, "Not exist.");

    // The changing forms make the voice common and the element.
    voice.ElementPitBlock(4).tuneCoarse = 64;
    ASSERT_TRUE(voice.HasVoiceCommon());
    EXPECT_TRUE(voice.GetpVcCmn()->HasVoiceElement(4));
    EXPECT_EQ(constant.ElementPitBlock(4).tuneCoarse, 64);
    voice.VoiceCommon().gs = 1;
    EXPECT_TRUE(constant.VoiceCommon().gs);

    // The constant forms make a missing block of an existing element, but
    // never the element.
    voice.GetpVcCmn()->GetpVcElm(4)->DeleteTrgBlock();
    EXPECT_EQ(constant.ElementTrgBlock(4).keyOnDelayTime, 0);
    EXPECT_TRUE(voice.GetpVcCmn()->GetpVcElm(4)->Composition().HasBlock(BLOCK_KIND::TRG));
    ExpectFailure([&] { constant.ElementOscBlock(5); }, NOT_EXIST, MSGCODE_VOICE_ELEMENT, "Not exist.");
    ExpectFailure([&] { constant.GetpVcCmn()->GetpVcElm(65535); }, MAX_INDEX_OVER, MSGCODE_VOICE_ELEMENT,
                  "Max index over.");
    ExpectFailure([&] { voice.GetpVcCmn()->GetpVcElm(65535); }, MAX_INDEX_OVER, MSGCODE_VOICE_ELEMENT,
                  "Max index over.");

    // Banks: the constant form never makes one.
    const VOICE_ELEMENT_DRUM_KIT &element = *constant.GetpVcCmn()->GetpVcElm(4);
    ExpectFailure([&] { element.GetpElmBnk(255); }, MAX_INDEX_OVER, MSGCODE_ELEMENT_BANK, "Max index over.");
    ExpectFailure([&] { element.GetpElmBnk(3); }, NOT_EXIST, MSGCODE_ELEMENT_BANK, "Not exist.");

    // The typed getters of a composition: a bank starts without blocks, and
    // another type's record is never the kit's.
    voice.GetpVcCmn()->GetpVcElm(4)->GetpElmBnk(3);
    const BLOCK_COMPOSITION &bankBlocks = element.GetpElmBnk(3)->Composition();
    ExpectFailure([&] { bankBlocks.OscBlock<UVF_OSCILLATOR_BLOCK_DRUM_KIT>(); }, NOT_EXIST, MSGCODE_OSCILLATOR_BLOCK,
                  "Not exist.");
    const BLOCK_COMPOSITION_EKB_NORMAL keyboard(true);
    ExpectFailure([&] { keyboard.OscBlock<UVF_OSCILLATOR_BLOCK_DRUM_KIT>(); }, BAD_CAST, MSGCODE_OSCILLATOR_BLOCK,
                  "Bad cast.");
    ExpectFailure([&] { keyboard.FltBlock<UVF_FILTER_BLOCK_DRUM_KIT>(); }, BAD_CAST, MSGCODE_FILTER_BLOCK, "Bad cast.");
    EXPECT_EQ(element.Composition().AmpBlock<UVF_AMPLITUDE_BLOCK_DRUM_KIT>().volume.value, 0.0);
}

TEST(DrumKitVoice, ElementAndBankCopies)
{
    MemoryStreamFactory factory;
    VOICEDATA_DRUM_KIT kit(factory);
    VOICEDATA_DRUM_KIT other(factory);
    VOICEDATA_DRUM_KIT bare(factory);  // no voice common
    VOICEDATA_EKB_NORMAL keyboard(factory);
    keyboard.ElementOscBlock(1);
    kit.ElementOscBlock(3).waveformNum = 30;
    other.ElementOscBlock(1).waveformNum = 10;
    VOICE_ELEMENT_DRUM_KIT &from = *other.GetpVcCmn()->GetpVcElm(1);
    from.GetData().drumSetup.level = 90;
    from.GetData().primaryElement = 1;
    from.GetpElmBnk(3)->GetData().noteLimitHi = 40;
    from.GetpElmBnk(3)->CreateOscBlock();

    struct ELEMENT_CASE {
        const char *what;
        const VOICEDATA &source;
        std::int32_t fromNumber, toNumber;
        bool result;
    };
    const ELEMENT_CASE elementCases[] = {
        {"itself, same number", kit, 3, 3, true},       {"number above 65534", other, 1, 65535, false},
        {"no such source element", other, 2, 5, false}, {"source without voice common", bare, 1, 5, false},
        {"another voice type", keyboard, 1, 5, false},
    };
    for (const ELEMENT_CASE &c : elementCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(kit.CopyVoiceElement(c.source, c.fromNumber, c.toNumber), c.result);
        EXPECT_EQ(kit.GetpVcCmn()->VoiceElementCount(), 1u);
        EXPECT_EQ(kit.GetWaveformNumElementOscBlock(3), 30);
    }
    EXPECT_FALSE(bare.CopyVoiceElement(other, 1, 1));

    // A copy replaces the target, takes its number and keeps its class; it is deep.
    ASSERT_TRUE(kit.CopyVoiceElement(other, 1, 3));
    const VOICE_ELEMENT *copied = kit.GetpVcCmn()->GetpVcElm(3);
    EXPECT_EQ(TestSupport::dynamicType(*copied), typeid(VOICE_ELEMENT_DRUM_KIT));
    EXPECT_EQ(copied->GetData().number, 3u);
    EXPECT_TRUE(copied->GetData() == from.GetData());
    EXPECT_EQ(kit.GetWaveformNumElementOscBlock(3), 10);
    ASSERT_TRUE(copied->HasElementBank(3));
    EXPECT_EQ(copied->GetpElmBnk(3)->GetData().noteLimitHi, 40);
    from.GetData().drumSetup.level = 1;
    other.ElementOscBlock(1).waveformNum = 11;
    EXPECT_EQ(kit.GetWaveformNumElementOscBlock(3), 10);
    EXPECT_FALSE(copied->GetData() == from.GetData());

    struct BANK_CASE {
        const char *what;
        const VOICEDATA &source;
        std::int32_t fromElement;
        unsigned fromBank;
        std::int32_t toElement;
        unsigned toBank;
        bool result;
    };
    const BANK_CASE bankCases[] = {
        {"itself, same slot", kit, 3, 5, 3, 5, true},      {"source slot above 254", other, 1, 255, 3, 7, false},
        {"target slot above 254", other, 1, 3, 3, 255, false}, {"empty source slot", other, 1, 4, 3, 7, false},
        {"no source element", other, 2, 3, 3, 7, false},   {"no target element", other, 1, 3, 4, 7, false},
        {"source without voice common", bare, 1, 3, 3, 7, false}, {"another voice type", keyboard, 1, 0, 3, 7, false},
    };
    keyboard.GetpVcCmn()->CreateElementBank(1, 0);
    for (const BANK_CASE &c : bankCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(kit.CopyElementBank(c.source, c.fromElement, c.fromBank, c.toElement, c.toBank), c.result);
        EXPECT_FALSE(kit.GetpVcCmn()->GetpVcElm(3)->HasElementBank(7));
    }
    ASSERT_TRUE(kit.CopyElementBank(other, 1, 3, 3, 7));
    const ELEMENT_BANK &bank = *kit.GetpVcCmn()->GetpVcElm(3)->GetpElmBnk(7);
    EXPECT_EQ(typeid(bank), typeid(ELEMENT_BANK_DRUM_KIT));
    EXPECT_EQ(bank.GetData().number, 7u);
    EXPECT_EQ(bank.GetData().noteLimitHi, 40);
    EXPECT_TRUE(bank.Composition().HasBlock(BLOCK_KIND::OSC));
    EXPECT_FALSE(bank.Composition().HasBlock(BLOCK_KIND::PIT));

    // CreateElementBank answers by its result only.
    RecordingMessenger messenger;
    VOICE_COMMON_DRUM_KIT &common = *kit.GetpVcCmn();
    EXPECT_FALSE(common.CreateElementBank(70000, 0));
    EXPECT_FALSE(common.CreateElementBank(4, 0));
    EXPECT_TRUE(common.CreateElementBank(3, 0));
    EXPECT_FALSE(common.CreateElementBank(3, 0));
    EXPECT_FALSE(common.CreateElementBank(3, 255));
    EXPECT_EQ(TestSupport::dynamicType(*common.GetpVcElm(3)->GetpElmBnk(0)), typeid(ELEMENT_BANK_DRUM_KIT));
    EXPECT_TRUE(messenger.texts().empty());
}

TEST(DrumKitVoice, ConvertibleToOlderRecordsByKeysAndTriggers)
{
    struct CASE {
        const char *what;
        std::function<void(VOICEDATA_DRUM_KIT &)> arrange;
        bool before11, from11;
    };
    const CASE cases[] = {
        {"keys 13 to 91", [](VOICEDATA_DRUM_KIT &) {}, true, true},
        {"a key below 13",
         [](VOICEDATA_DRUM_KIT &kit) { kit.GetpVcCmn()->GetpVcElm(1)->GetData().noteLimitLo = 12; }, false, true},
        {"key-off sound", [](VOICEDATA_DRUM_KIT &kit) { kit.ElementTrgBlock(2).keyOffSound = 1; }, false, true},
        {"key-off sound in a bank that supplies the trigger",
         [](VOICEDATA_DRUM_KIT &kit) {
             VOICE_ELEMENT_DRUM_KIT &element = *kit.GetpVcCmn()->GetpVcElm(0);
             element.GetData().triggerBankEnable = 1;
             element.GetpElmBnk(4)->CreateTrgBlock();
             element.GetpElmBnk(4)->Composition().BlockRecord<UVF_TRIGGER_BLOCK_DRUM_KIT>(BLOCK_KIND::TRG).keyOffSound = 1;
         },
         false, true},
    };
    for (const CASE &c : cases) {
        SCOPED_TRACE(c.what);
        MemoryStreamFactory factory;
        VOICEDATA_DRUM_KIT kit(factory);
        ASSERT_TRUE(kit.CreateVoiceCommon());
        for (std::int32_t e = 0; e < 3; ++e) {
            UVF_VOICE_ELEMENT_DRUM_KIT &r = kit.GetpVcCmn()->GetpVcElm(e)->GetData();
            r.noteLimitHi = r.noteLimitLo = 13 + 39 * e;
        }
        c.arrange(kit);
        EXPECT_EQ(kit.GetpVcCmn()->IsConvertible(UVF_BINARY_VERSION::Version0_50()), c.before11);
        EXPECT_EQ(kit.GetpVcCmn()->IsConvertible(UVF_BINARY_VERSION::Version1_0()), c.before11);
        EXPECT_EQ(kit.GetpVcCmn()->IsConvertible(UVF_BINARY_VERSION::Version1_1()), c.from11);
        EXPECT_EQ(kit.GetpVcCmn()->IsConvertible(UVF_BINARY_VERSION::Version1_2()), c.from11);
    }

    // Written anyway, a key-off sound before 1.1 throws its text and leaves
    // the stream where it stood.
    MemoryStreamFactory factory;
    VOICEDATA_DRUM_KIT kit(factory);
    kit.ElementTrgBlock(0).keyOffSound = 1;
    RecordingMessenger messenger;
    std::ostringstream out;
    out << "head";
    EXPECT_THROW(kit.MakeBin(out, Setting(false, UVF_BINARY_VERSION::Version1_0())), std::string);
    EXPECT_EQ(out.tellp(), std::streampos(4));
    EXPECT_TRUE(messenger.has(VMSG::LEVEL_ERROR, MSGCODE_TRIGGER_BLOCK, TRIGGER_BLOCK_DRUM_KIT::KEY_OFF_SOUND_REFUSED));
    EXPECT_GT(kit.MakeBin(out, Setting(false, UVF_BINARY_VERSION::Version1_1())), 12u);
}

namespace {

void PlayPreset(UVF_OSCILLATOR_BLOCK_DRUM_KIT &osc, const char *product)
{
    osc.presetWaveformProduct.text = product;
    osc.presetWaveformProduct.number = 3;
    osc.presetWaveformProduct.present = true;
}

}  // namespace

TEST(DrumKitVoice, PresetWaveformOfAnotherProductRefusesTheWholeRecordOnce)
{
    RegisterVoiceTypes();
    struct CASE {
        const char *what;
        std::function<void(VOICEDATA_DRUM_KIT &)> arrange;
        bool refused;
    };
    const CASE cases[] = {
        {"element's oscillator", [](VOICEDATA_DRUM_KIT &kit) { PlayPreset(kit.ElementOscBlock(1), "R60"); }, true},
        {"same product", [](VOICEDATA_DRUM_KIT &kit) { PlayPreset(kit.ElementOscBlock(1), "R70"); }, false},
        {"enabled bank's oscillator",
         [](VOICEDATA_DRUM_KIT &kit) {
             VOICE_ELEMENT_DRUM_KIT &element = *kit.GetpVcCmn()->GetpVcElm(1);
             element.GetData().oscillatorBankEnable = 1;
             element.GetpElmBnk(0)->CreateOscBlock();
             PlayPreset(element.GetpElmBnk(0)->Composition().BlockRecord<UVF_OSCILLATOR_BLOCK_DRUM_KIT>(BLOCK_KIND::OSC), "R60");
         },
         true},
        {"disabled bank's oscillator",
         [](VOICEDATA_DRUM_KIT &kit) {
             VOICE_ELEMENT_DRUM_KIT &element = *kit.GetpVcCmn()->GetpVcElm(1);
             element.GetData().oscillatorBankEnable = 1;
             element.GetpElmBnk(0);
             element.GetpElmBnk(1)->GetData().bankEnable = 0;
             element.GetpElmBnk(1)->CreateOscBlock();
             PlayPreset(element.GetpElmBnk(1)->Composition().BlockRecord<UVF_OSCILLATOR_BLOCK_DRUM_KIT>(BLOCK_KIND::OSC), "R60");
         },
         false},
        {"element's own oscillator while its banks play",
         [](VOICEDATA_DRUM_KIT &kit) {
             kit.GetpVcCmn()->GetpVcElm(1)->GetData().oscillatorBankEnable = 1;
             kit.GetpVcCmn()->GetpVcElm(1)->GetpElmBnk(0);
             PlayPreset(kit.ElementOscBlock(1), "R60");
         },
         false},
        {"disabled element",
         [](VOICEDATA_DRUM_KIT &kit) {
             PlayPreset(kit.ElementOscBlock(1), "R60");
             kit.GetpVcCmn()->GetpVcElm(1)->GetData().elementEnable = 0;
         },
         false},
    };
    for (const CASE &c : cases) {
        SCOPED_TRACE(c.what);
        MemoryStreamFactory factory;
        std::unique_ptr<VOICEDATA> voice = FACTORY::CreateDrumKitVoiceData(3, factory, "");
        ASSERT_NE(voice, nullptr);
        auto &kit = dynamic_cast<VOICEDATA_DRUM_KIT &>(*voice);
        c.arrange(kit);
        UVF_BINARY_SETTING setting = Setting(true, UVF_BINARY_VERSION{1, 1});
        setting.product = "R70";
        RecordingMessenger messenger;
        std::ostringstream out;
        const unsigned written = kit.MakeBin(out, setting);
        EXPECT_EQ(written, out.str().size());
        const std::vector<std::string> refusal{"presetWaveformProduct: Unknown product."};
        if (c.refused) {
            EXPECT_EQ(written, 0u);
            EXPECT_EQ(messenger.texts(), refusal);
            EXPECT_TRUE(messenger.has(VMSG::LEVEL_ERROR, MSGCODE_OSCILLATOR_BLOCK, refusal[0]));
            messenger.clear();
            EXPECT_EQ(kit.GetBinByteSize(setting), 0u);
            EXPECT_EQ(messenger.texts(), refusal);
        } else {
            EXPECT_GT(written, 12u);
            EXPECT_EQ(kit.GetBinByteSize(setting), written);
            for (const std::string &text : messenger.texts())
                EXPECT_NE(text, refusal[0]);
        }
    }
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
    ExpectKitRecordsAtEverySetting(voice);
    ExpectRoundTrip(voice, factory);
}

INSTANTIATE_TEST_SUITE_P(Seeds, DrumKitRandomTrees, ::testing::Range(1u, 21u));
