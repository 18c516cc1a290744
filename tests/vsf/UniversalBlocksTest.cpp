// The seven parameter blocks of the universal voice type: their instrument
// records (defaults in both byte orders, conversions, clamps and the order
// of their messages, table references), their voice-file elements (key
// order, number forms, skipped children, failures) and their comparisons.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "vsf/support/NodeXml.h"
#include "vsf/support/RecordingMessenger.h"
#include "vsf/support/TreeHelpers.h"
#include "vsf/voice-derived/universal/vsf_blk_universal.h"

using namespace VSF;
using namespace VsfTest;

namespace {

std::string UniversalBlocksRecord(PARAMETER_BLOCK &block, const UVF_BINARY_SETTING &setting)
{
    std::ostringstream out;
    const unsigned written = block.MakeBin(out, setting);
    EXPECT_EQ(written, out.str().size());
    return Hex(out.str());
}

UVF_BINARY_SETTING BinType(BIN_TYPE type, bool little = false)
{
    UVF_BINARY_SETTING setting = Setting(little);
    setting.binType = type;
    return setting;
}

std::string UniversalBlocksRounded(const std::string &name, const std::string &lo, const std::string &hi)
{
    return name + ": Rounded to the range. (" + lo + ".." + hi + ")";
}

template <class BLOCK>
std::vector<std::pair<std::string, std::string>> Children(BLOCK &block)
{
    return childrenOf(block.MakeUVF().FirstChildElement());
}

}  // namespace

// --- defaults ------------------------------------------------------------------------------

TEST(UniversalBlocks, FreshBlocksWriteTheirDefaultRecordsInBothByteOrders)
{
    struct CASE {
        std::function<PARAMETER_BLOCK *()> make;
        const char *big;
        const char *little;
    };
    const CASE cases[] = {
        {[] { return new TRIGGER_BLOCK_UNIVERSAL; }, "00 00 00 00", "00 00 00 00"},
        {[] { return new PAN_BLOCK_UNIVERSAL; }, "40 40 00 00", "40 40 00 00"},
        {[] { return new LFO_BLOCK_UNIVERSAL; }, "41 00 00 00 00 00 00 00 00 00 00 00",
         "41 00 00 00 00 00 00 00 00 00 00 00"},
        {[] { return new PITCH_BLOCK_UNIVERSAL; },
         "00 00 00 00 00 00 00 00 7F 77 77 77 77 00 00 00 00 00 00 00 00 00 00 00 00 64 00 3C 00 3C 00 00",
         "00 00 00 00 00 00 00 00 7F 77 77 77 77 00 00 00 00 00 00 00 00 00 00 00 64 00 00 3C 00 3C 00 00"},
        {[] { return new AMPLITUDE_BLOCK_UNIVERSAL; },
         "00 00 00 00 00 00 7F 77 77 77 2E 00 00 00 00 00 00 00 3C 00 3C 00 FF FF",
         "00 00 00 00 00 00 7F 77 77 77 2E 00 00 00 00 00 00 00 3C 00 3C 00 FF FF"},
        {[] { return new FILTER_BLOCK_UNIVERSAL; },
         "00 30 4F AB 20 00 00 00 00 00 00 7F 77 77 77 77 00 00 00 00 00 00 00 00 00 00 00 00 00 00 3C 00 3C 00 FF FF",
         "00 30 AB 4F 20 00 00 00 00 00 00 7F 77 77 77 77 00 00 00 00 00 00 00 00 00 00 00 00 00 00 3C 00 3C 00 FF FF"},
    };
    for (const CASE &c : cases) {
        std::unique_ptr<PARAMETER_BLOCK> block(c.make());
        RecordingMessenger messenger;
        EXPECT_EQ(UniversalBlocksRecord(*block, Setting(false)), c.big);
        EXPECT_EQ(UniversalBlocksRecord(*block, Setting(true)), c.little);
        EXPECT_EQ(block->GetBinByteSize(Setting()), (std::string(c.big).size() + 1) / 3);
        EXPECT_TRUE(messenger.messages().empty()) << c.big;
    }
}

// --- oscillator ----------------------------------------------------------------------------

TEST(UniversalOscillator, RecordsOwnAndPresetWaveformsForTheSettingsProduct)
{
    struct CASE {
        std::int32_t waveformNum;
        bool release;
        const char *presetProduct;  // null: no preset
        std::int32_t presetNumber;
        const char *settingProduct;
        bool little;
        const char *bytes;
        const char *message;
    };
    const CASE cases[] = {
        {-1, false, nullptr, 0, "", false, "00 00 00 00", "waveformNum"},
        {5, true, nullptr, 0, "", true, "05 00 80 00", nullptr},
        {5, true, nullptr, 0, "", false, "00 05 80 00", nullptr},
        {40000, false, nullptr, 0, "", true, "FF 7F 00 00", "waveformNum"},
        {3, false, "R60", 12, "R60", true, "0C 00 40 00", nullptr},
        {3, false, "R60", 12, "", true, "0C 00 40 00", nullptr},
        {3, false, "R60", 40000, "", false, "7F FF 40 00", "presetWaveformProduct"},
        {3, false, "R60", 12, "r60", false, "", nullptr},
    };
    for (const CASE &c : cases) {
        OSCILLATOR_BLOCK_UNIVERSAL block;
        auto &r = block.GetData();
        r.waveformNum = c.waveformNum;
        r.releaseOnlyAEG = c.release;
        if (c.presetProduct) {
            r.presetWaveformProduct.text = c.presetProduct;
            r.presetWaveformProduct.number = c.presetNumber;
            r.presetWaveformProduct.present = true;
        }
        UVF_BINARY_SETTING setting = Setting(c.little);
        setting.product = c.settingProduct;
        RecordingMessenger messenger;
        EXPECT_EQ(UniversalBlocksRecord(block, setting), c.bytes) << c.waveformNum;
        std::vector<std::string> expected;
        if (c.message)
            expected.push_back(UniversalBlocksRounded(c.message, "0", "32767"));
        if (std::string(c.bytes).empty())
            expected.push_back("presetWaveformProduct: Unknown product.");
        EXPECT_EQ(messenger.texts(), expected);
    }
}

TEST(UniversalOscillator, WaveformTypeAndPresetNumberFollowTheProduct)
{
    OSCILLATOR_BLOCK_UNIVERSAL block;
    block.GetData().waveformNum = 7;
    EXPECT_EQ(block.GetWaveformType("R60"), 0);
    EXPECT_EQ(block.GetPresetWaveformNum(""), 0xFFFFFFFFu);
    block.GetData().presetWaveformProduct = {};
    block.GetData().presetWaveformProduct.text = "R60";
    block.GetData().presetWaveformProduct.number = 9;
    block.GetData().presetWaveformProduct.present = true;
    EXPECT_EQ(block.GetWaveformType(""), 1);
    EXPECT_EQ(block.GetWaveformType("R60"), 1);
    EXPECT_EQ(block.GetWaveformType("R70"), 2);
    EXPECT_EQ(block.GetPresetWaveformNum("R60"), 9u);
    EXPECT_EQ(block.GetPresetWaveformNum("R70"), 0xFFFFFFFFu);
}

TEST(UniversalOscillator, ReadsTheOlderPathKeyAndWritesItBackUnderTheNewOne)
{
    OSCILLATOR_BLOCK_UNIVERSAL block;
    ASSERT_TRUE(ReadNode(block,
                         "<oscillatorBlock><waveformFile> a/b.wav </waveformFile><waveformNum> 12abc</waveformNum>"
                         "<releaseOnlyAEG> ON </releaseOnlyAEG><unknown>1</unknown></oscillatorBlock>",
                         "oscillatorBlock"));
    EXPECT_EQ(block.GetData().waveformFilePath, "a/b.wav");
    EXPECT_EQ(block.GetData().waveformNum, 12);
    EXPECT_TRUE(block.GetData().releaseOnlyAEG);
    EXPECT_EQ(block.GetWaveformType(""), 0);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"waveformFilePath", "a/b.wav"}, {"waveformNum", "12"}, {"releaseOnlyAEG", "ON"}};
    EXPECT_EQ(Children(block), expected);

    OSCILLATOR_BLOCK_UNIVERSAL preset;
    ASSERT_TRUE(ReadNode(preset,
                         "<oscillatorBlock><releaseOnlyAEG>on</releaseOnlyAEG><presetWaveformProduct>"
                         "<text>R60</text><number>4</number></presetWaveformProduct></oscillatorBlock>",
                         "oscillatorBlock"));
    EXPECT_FALSE(preset.GetData().releaseOnlyAEG);
    EXPECT_EQ(preset.GetWaveformType("R60"), 1);
    EXPECT_EQ(childText(preset.MakeUVF().FirstChildElement(), "waveformNum"), "-1");
}

// --- trigger -------------------------------------------------------------------------------

TEST(UniversalTrigger, DelayStepsFlagsAndClamps)
{
    struct CASE {
        std::int32_t delay;
        bool little;
        const char *bytes;
        bool clamped;
    };
    const CASE cases[] = {
        {15, true, "02 00 00 00", false}, {15, false, "00 02 00 00", false}, {14, false, "00 01 00 00", false},
        {4, false, "00 00 00 00", false},  {30000, true, "D0 07 00 00", true}, {-20, false, "00 00 00 00", true},
    };
    for (const CASE &c : cases) {
        TRIGGER_BLOCK_UNIVERSAL block;
        block.GetData().keyOnDelayTime = c.delay;
        RecordingMessenger messenger;
        EXPECT_EQ(UniversalBlocksRecord(block, Setting(c.little)), c.bytes) << c.delay;
        EXPECT_EQ(messenger.has(2, 0x10C00, UniversalBlocksRounded("keyOnDelayTime", "0", "2000")), c.clamped) << c.delay;
    }
    TRIGGER_BLOCK_UNIVERSAL flags;
    ASSERT_TRUE(ReadNode(flags,
                         "<triggerBlock><controller2On>ON</controller2On><legato> ON\n</legato>"
                         "<waveCycle>on</waveCycle><x/></triggerBlock>",
                         "triggerBlock"));
    EXPECT_EQ(UniversalBlocksRecord(flags, Setting()), "00 00 44 00");
    for (const auto &version : {UVF_BINARY_VERSION::Version0_50(), UVF_BINARY_VERSION::Version1_1()})
        EXPECT_TRUE(flags.IsConvertible(version));
}

// --- pan -----------------------------------------------------------------------------------

TEST(UniversalPan, PanScaleAndClampNames)
{
    struct CASE {
        double pan, alternate;
        std::int32_t random, scaling;
        const char *bytes;
        std::vector<std::string> messages;
    };
    const std::vector<CASE> cases = {
        {-1.0, 0.0, 0, 0, "01 40 00 00", {}},
        {1.0, 0.0, 0, 0, "7F 40 00 00", {}},
        {0.5, -0.5, 0, 0, "60 21 00 00", {}},
        {-1.2, 2.0, 0, 0, "01 7F 00 00", {UniversalBlocksRounded("pan", "1", "127"), UniversalBlocksRounded("altPan", "1", "127")}},
        {0.0, 0.0, -5, -120, "40 40 00 9C", {UniversalBlocksRounded("rndPan", "0", "100"), UniversalBlocksRounded("sclPan", "-100", "100")}},
        {0.0, 0.0, 150, -100, "40 40 64 9C", {UniversalBlocksRounded("rndPan", "0", "100")}},
    };
    for (const CASE &c : cases) {
        PAN_BLOCK_UNIVERSAL block;
        auto &r = block.GetData();
        r.pan = c.pan;
        r.alternatePan = c.alternate;
        r.randomPan = c.random;
        r.scalingPan = c.scaling;
        RecordingMessenger messenger;
        EXPECT_EQ(UniversalBlocksRecord(block, Setting()), c.bytes);
        EXPECT_EQ(messenger.texts(), c.messages) << c.bytes;
    }
    PAN_BLOCK_UNIVERSAL fresh;
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"pan", "0.000000"}, {"alternatePan", "0.000000"}, {"randomPan", "0"}, {"scalingPan", "0"}};
    EXPECT_EQ(Children(fresh), expected);
}

// --- LFO -----------------------------------------------------------------------------------

TEST(UniversalLfo, ConversionsClampsAndWaveCodes)
{
    struct CASE {
        std::function<void(UVF_LFO_BLOCK_UNIVERSAL &)> set;
        const char *bytes;
        std::vector<std::string> messages;
    };
    const std::vector<CASE> cases = {
        {[](auto &r) { r.frequency = 5.0; }, "41 32 00 00 00 00 00 00 00 00 00 00", {}},
        {[](auto &r) { r.frequency = 25.5; }, "41 FF 00 00 00 00 00 00 00 00 00 00", {}},
        {[](auto &r) { r.frequency = 30.0; }, "41 FF 00 00 00 00 00 00 00 00 00 00", {UniversalBlocksRounded("frequency", "0", "255")}},
        {[](auto &r) { r.frequency = 0.05; }, "41 01 00 00 00 00 00 00 00 00 00 00", {}},
        {[](auto &r) { r.amplitudeModulationDepth = -12.0; }, "41 00 00 00 00 00 20 00 00 00 00 00", {}},
        {[](auto &r) { r.amplitudeModulationDepth = 3.0; },
         "41 00 00 00 00 00 00 00 00 00 00 00",
         {UniversalBlocksRounded("amplitudeModulationDepth", "0", "255")}},
        {[](auto &r) { r.delayTime = 1235; r.fadeInTime = -5; },
         "41 00 00 00 00 00 00 00 00 7C 00 00",
         {UniversalBlocksRounded("fadeInTime", "0", "2000")}},
        {[](auto &r) { r.pitchModulationDepth = 100; r.filterModulationDepth = 9700; r.delayTime = 25000; },
         "41 00 00 64 25 80 00 00 07 D0 00 00",
         {UniversalBlocksRounded("filterModulationDepth", "0", "9600"), UniversalBlocksRounded("delayTime", "0", "2000")}},
        {[](auto &r) { r.waveType = LFO_WAVE_SAMPLE_WAVE; r.keyOnReset = 0; }, "09 00 00 00 00 00 00 00 00 00 00 00", {}},
        {[](auto &r) { r.waveType = LFO_WAVE_SINE; }, "44 00 00 00 00 00 00 00 00 00 00 00", {}},
        {[](auto &r) { r.waveType = LFO_WAVE_SAW_KZ1; }, "45 00 00 00 00 00 00 00 00 00 00 00", {}},
    };
    for (const CASE &c : cases) {
        LFO_BLOCK_UNIVERSAL block;
        c.set(block.GetData());
        RecordingMessenger messenger;
        EXPECT_EQ(UniversalBlocksRecord(block, Setting()), c.bytes);
        EXPECT_EQ(messenger.texts(), c.messages) << c.bytes;
    }
}

TEST(UniversalLfo, TgL4WarnsForWavesOtherThanSawAndTriangleAndKeepsTheCode)
{
    for (auto wave : {LFO_WAVE_SQU, LFO_WAVE_TRI}) {
        LFO_BLOCK_UNIVERSAL block;
        block.GetData().waveType = wave;
        RecordingMessenger messenger;
        const std::string bytes = UniversalBlocksRecord(block, BinType(BIN_TYPE_TGL4));
        EXPECT_EQ(bytes.substr(0, 2), wave == LFO_WAVE_SQU ? "42" : "41");
        EXPECT_EQ(messenger.has(2, 0x10E00, "waveType: Unsupported type with TGL4. (treated as SAW)"),
                  wave == LFO_WAVE_SQU);
    }
}

TEST(UniversalLfo, OlderWaveTextsOnlyInOlderFiles)
{
    const std::string xml = "<lfoBlock><waveType>TRI(TGM1)</waveType><frequency>5Hz</frequency></lfoBlock>";
    LFO_BLOCK_UNIVERSAL old;
    ASSERT_TRUE(ReadNode(old, xml, "lfoBlock", UVF_VERSION::Version1_1()));
    EXPECT_EQ(old.GetData().waveType, LFO_WAVE_TRI_KZ1);
    EXPECT_EQ(old.GetData().frequency, 5.0);
    EXPECT_EQ(childText(old.MakeUVF().FirstChildElement(), "waveType"), "TRI(KZ1)");
    EXPECT_EQ(childText(old.MakeUVF().FirstChildElement(), "frequency"), "5.000000");
    LFO_BLOCK_UNIVERSAL current;
    ASSERT_TRUE(ReadNode(current, xml, "lfoBlock", UVF_VERSION::Version1_2()));
    EXPECT_EQ(current.GetData().waveType, LFO_WAVE_SAW);
}

// --- pitch ---------------------------------------------------------------------------------

TEST(UniversalPitch, ConversionsAndClampsInTheirOrder)
{
    struct CASE {
        std::function<void(UVF_PITCH_BLOCK_UNIVERSAL &)> set;
        std::size_t offset;  // first byte looked at
        const char *bytes;
        std::vector<std::string> messages;
    };
    const std::vector<CASE> cases = {
        {[](auto &r) { r.tuneFine = 100.5; }, 1, "64", {UniversalBlocksRounded("tuneFine", "-100", "100")}},
        {[](auto &r) { r.tuneFine = -0.5; }, 1, "FF", {}},
        {[](auto &r) { r.egDepth = 200; }, 26, "64", {}},
        {[](auto &r) { r.egDepth = 201; }, 26, "64", {UniversalBlocksRounded("egDepth", "-100", "100")}},
        {[](auto &r) { r.egDepth = -3; }, 26, "FE", {}},
        {[](auto &r) { r.holdTime = 0.001; r.attackTime = 1.5; r.decay1Time = -1; }, 8, "09 77 00", {}},
        {[](auto &r) { r.holdLevel = 1200; r.attackLevel = -1; }, 14, "04 B0 FF FF", {}},
        {[](auto &r) { r.holdLevel = 2400.5; r.pitchScalingSens = 300; r.egTimeVelSensSegment = -1; },
         4,
         "00",
         {UniversalBlocksRounded("egTimeVelSensSegment", "0", "4"), UniversalBlocksRounded("holdLevel", "-2400", "2400"),
          UniversalBlocksRounded("pitchScalingSens", "-200", "200")}},
        {[](auto &r) { r.pitchScalingSensCenterNote = -1; r.tuneCoarse = 30; },
         27,
         "00",
         {UniversalBlocksRounded("tuneCoarse", "-24", "24"), UniversalBlocksRounded("pitchScalingSensCenterNote", "0", "127")}},
    };
    for (const CASE &c : cases) {
        PITCH_BLOCK_UNIVERSAL block;
        c.set(block.GetData());
        RecordingMessenger messenger;
        const std::string bytes = UniversalBlocksRecord(block, Setting());
        EXPECT_EQ(bytes.substr(c.offset * 3, std::string(c.bytes).size()), c.bytes) << bytes;
        EXPECT_EQ(messenger.texts(), c.messages) << bytes;
    }
}

// Decibels and cents are written with six decimals, as every number of the
// voice file.
TEST(UniversalPitch, WritesAndReadsBackItsFileForm)
{
    PITCH_BLOCK_UNIVERSAL block;
    const auto fresh = Children(block);
    ASSERT_EQ(fresh.size(), 23u);
    EXPECT_EQ(fresh[0], std::make_pair(std::string("tuneFine"), std::string("0.000000")));
    EXPECT_EQ(fresh[8], std::make_pair(std::string("holdTime"), std::string("1.000000")));
    EXPECT_EQ(fresh[19], std::make_pair(std::string("pitchScalingSens"), std::string("100")));
    EXPECT_EQ(fresh[20], std::make_pair(std::string("pitchScalingSensCenterNote"), std::string("C3")));

    auto &r = block.GetData();
    r.tuneFine = 12.5;
    r.holdLevel = -1200;
    r.attackTime = 0.123456;
    r.egDepth = -64;
    r.egTimeScalingSensCenterNote = 0;
    PITCH_BLOCK_UNIVERSAL read;
    ASSERT_TRUE(ReadNode(read, WriteNode(block), "pitchBlock"));
    EXPECT_TRUE(read.GetData().derivedCompare(block.GetData()));

    PITCH_BLOCK_UNIVERSAL text;
    ASSERT_TRUE(ReadNode(text,
                         "<pitchBlock><tuneCoarse>3.9</tuneCoarse><pitchScalingSensCenterNote>c3"
                         "</pitchScalingSensCenterNote><EGRateScalingCenterNote>1</EGRateScalingCenterNote>"
                         "</pitchBlock>",
                         "pitchBlock"));
    EXPECT_EQ(text.GetData().tuneCoarse, 3);
    EXPECT_EQ(text.GetData().pitchScalingSensCenterNote, -1);
}

// --- amplitude -----------------------------------------------------------------------------

TEST(UniversalAmplitude, LevelsScalingAndTables)
{
    struct CASE {
        std::function<void(UVF_AMPLITUDE_BLOCK_UNIVERSAL &)> set;
        bool little;
        std::size_t offset;
        const char *bytes;
        std::vector<std::string> messages;
    };
    const std::vector<CASE> cases = {
        {[](auto &r) { r.level = -96.0; }, false, 0, "FF", {UniversalBlocksRounded("level", "0", "255")}},
        {[](auto &r) { r.level = 0.5; }, false, 0, "00", {UniversalBlocksRounded("level", "0", "255")}},
        {[](auto &r) { r.level = -0.1875; }, false, 0, "01", {}},
        {[](auto &r) { r.levelScalingSens = -200; }, false, 16, "FF 38", {}},
        {[](auto &r) { r.levelScalingSens = -200; }, true, 16, "38 FF", {}},
        {[](auto &r) { r.levelScalingSens = 250; }, false, 16, "00 C8", {UniversalBlocksRounded("levelScalingSens", "-200", "200")}},
        {[](auto &r) { r.levelScalingTable.SetPresetNumber(12); }, false, 22, "80 0C", {}},
        {[](auto &r) { r.levelScalingTable.SetPresetNumber(40000); }, false, 22, "FF FF", {}},
        {[](auto &r) { r.attackTime = 1.5; r.decay1Time = -0.2; }, false, 6, "7F 00", {}},
        {[](auto &r) { r.levelScalingSensCenterNote = -1; r.levelVelSensOffset = 101; r.level = 1; },
         false,
         18,
         "00",
         {UniversalBlocksRounded("level", "0", "255"), UniversalBlocksRounded("levelVelSensOffset", "0", "100"),
          UniversalBlocksRounded("levelScalingSensCenterNote", "0", "127")}},
    };
    for (const CASE &c : cases) {
        AMPLITUDE_BLOCK_UNIVERSAL block;
        c.set(block.GetData());
        RecordingMessenger messenger;
        const std::string bytes = UniversalBlocksRecord(block, Setting(c.little));
        EXPECT_EQ(bytes.substr(c.offset * 3, std::string(c.bytes).size()), c.bytes) << bytes;
        EXPECT_EQ(messenger.texts(), c.messages) << bytes;
    }
}

// The level and cutoff scaling tables: a table the voice holds takes the
// running number in the size pass and in the writing pass alike.
TEST(UniversalTables, StoredTablesTakeTheSameNumberInBothPasses)
{
    AMPLITUDE_BLOCK_UNIVERSAL amp;
    FILTER_BLOCK_UNIVERSAL filter;
    amp.GetData().levelScalingTable = DataTable(4);
    filter.GetData().cutoffScalingTable = DataTable(-3);
    filter.GetData().cutoffScalingTable.kind = UVF_TABLE::KIND_BREAK_POINT;
    for (PARAMETER_BLOCK *block : std::vector<PARAMETER_BLOCK *>{&amp, &filter}) {
        block->SetPackagedTableNumber(5);
        EXPECT_EQ(block->GetBinByteSize(Setting()), block == &amp ? 24u : 36u);
        EXPECT_EQ(block->GetAssignedPackagedTableNumber(), 6u);
        block->SetPackagedTableNumber(5);
        const std::string bytes = UniversalBlocksRecord(*block, Setting());
        EXPECT_EQ(bytes.substr(bytes.size() - 5), "00 05");
        EXPECT_EQ(block->GetAssignedPackagedTableNumber(), 6u);
        std::vector<const UVF_TABLE *> tables;
        block->SetValidTableTo(tables, Setting());
        EXPECT_EQ(tables.size(), 1u);
    }
    AMPLITUDE_BLOCK_UNIVERSAL preset;
    std::vector<const UVF_TABLE *> none;
    preset.SetValidTableTo(none, Setting());
    EXPECT_TRUE(none.empty());
}

// --- filter --------------------------------------------------------------------------------

TEST(UniversalFilter, TypeCodesPerBinaryType)
{
    struct CASE {
        std::int32_t type;
        BIN_TYPE bin;
        const char *code;
    };
    const CASE cases[] = {
        {0, BIN_TYPE_TGM2, "10"},        {0, BIN_TYPE_SOFT_SYNTH, "00"}, {3, BIN_TYPE_TGM2, "02"},
        {3, BIN_TYPE_TGL4, "10"},        {3, BIN_TYPE_TGM3_NAND, "02"},  {4, BIN_TYPE_TGM3_NAND, "09"},
        {2, BIN_TYPE_TGL4, "08"},        {14, BIN_TYPE_SOFT_SYNTH, "00"}, {3, static_cast<BIN_TYPE>(8), "10"},
        {16, BIN_TYPE_TGM2, "0A"},       {99, BIN_TYPE_TGM2, "10"},
    };
    for (const CASE &c : cases) {
        FILTER_BLOCK_UNIVERSAL block;
        block.GetData().filterType = static_cast<UVF_FILTER_TYPE>(c.type);
        EXPECT_EQ(UniversalBlocksRecord(block, BinType(c.bin)).substr(0, 2), c.code) << c.type << " " << c.bin;
    }
}

TEST(UniversalFilter, ConversionsAndClampsInTheirOrder)
{
    struct CASE {
        std::function<void(UVF_FILTER_BLOCK_UNIVERSAL &)> set;
        bool little;
        std::size_t offset;
        const char *bytes;
        std::vector<std::string> messages;
    };
    const std::vector<CASE> cases = {
        {[](auto &r) { r.gain = 18; }, false, 1, "00", {}},
        {[](auto &r) { r.gain = -77.625; }, false, 1, "FF", {}},
        {[](auto &r) { r.gain = -100; }, false, 1, "FF", {UniversalBlocksRounded("gain", "0", "255")}},
        {[](auto &r) { r.resonance = -6; }, false, 4, "00", {}},
        {[](auto &r) { r.resonance = 41.8125; }, false, 4, "FF", {}},
        {[](auto &r) { r.cutoffFrequency = 20000; }, false, 2, "52 15", {}},
        {[](auto &r) { r.cutoffFrequency = 20000; }, true, 2, "15 52", {}},
        {[](auto &r) { r.cutoffFrequency = 0; }, false, 2, "00 00", {UniversalBlocksRounded("cutoffFrequency", "0", "24000")}},
        {[](auto &r) { r.attackLevel = -1200; }, false, 18, "FB 50", {}},
        {[](auto &r) { r.attackLevel = -1200; }, true, 18, "50 FB", {}},
        {[](auto &r) { r.holdLevel = 10000; r.attackLevel = 10000; r.egTimeVelSensSegment = 5; },
         false,
         16,
         "25 80 25 80",
         {UniversalBlocksRounded("egTimeVelSensSegment", "0", "4"), UniversalBlocksRounded("attackLevel", "-9600", "9600"),
          UniversalBlocksRounded("holdLevel", "-9600", "9600")}},
        {[](auto &r) { r.cutoffScalingSens = 300; r.egTimeScalingSens = 101; r.egDepth = -101; },
         false,
         26,
         "9C 00 00 C8",
         {UniversalBlocksRounded("egDepth", "-100", "100"), UniversalBlocksRounded("cutoffScalingSens", "-200", "200"),
          UniversalBlocksRounded("egTimeScalingSens", "-100", "100")}},
        {[](auto &r) { r.cutoffScalingCenterKey = -1; r.egTimeScalingSensCenterKey = 200; }, false, 30, "7F 00 48", {}},
        {[](auto &r) { r.cutoffScalingTable.SetPresetNumber(5); }, false, 34, "80 05", {}},
    };
    for (const CASE &c : cases) {
        FILTER_BLOCK_UNIVERSAL block;
        c.set(block.GetData());
        RecordingMessenger messenger;
        const std::string bytes = UniversalBlocksRecord(block, Setting(c.little));
        EXPECT_EQ(bytes.substr(c.offset * 3, std::string(c.bytes).size()), c.bytes) << bytes;
        EXPECT_EQ(messenger.texts(), c.messages) << bytes;
    }
}

TEST(UniversalFilter, ReadsNumberFormsTypeTextsAndNotes)
{
    FILTER_BLOCK_UNIVERSAL block;
    ASSERT_TRUE(ReadNode(block,
                         "<filterBlock><filterType> LPF\n</filterType><gain>12.5dB</gain><egDepth>7.9</egDepth>"
                         "<cutoffScalingCenterKey>H3</cutoffScalingCenterKey><cutoffFreq>9</cutoffFreq>"
                         "</filterBlock>",
                         "filterBlock"));
    const auto &r = block.GetData();
    EXPECT_EQ(r.filterType, 1);
    EXPECT_EQ(r.gain, 12.5);
    EXPECT_EQ(r.egDepth, 7);
    EXPECT_EQ(r.cutoffScalingCenterKey, -1);
    EXPECT_EQ(r.cutoffFrequency, 14000.0);
    EXPECT_EQ(childText(block.MakeUVF().FirstChildElement(), "cutoffScalingCenterKey"), "C-2");

    FILTER_BLOCK_UNIVERSAL lower;
    ASSERT_TRUE(ReadNode(lower, "<filterBlock><filterType>lpf</filterType></filterBlock>", "filterBlock"));
    EXPECT_EQ(lower.GetData().filterType, 0);

    FILTER_BLOCK_UNIVERSAL fresh;
    const auto children = Children(fresh);
    ASSERT_EQ(children.size(), 26u);
    EXPECT_EQ(children[0], std::make_pair(std::string("filterType"), std::string("LPF")));
    EXPECT_EQ(children[1], std::make_pair(std::string("gain"), std::string("0.000000")));
    EXPECT_EQ(children[2], std::make_pair(std::string("cutoffFrequency"), std::string("14000.000000")));
    EXPECT_EQ(children[10], std::make_pair(std::string("holdTime"), std::string("1.000000")));
    EXPECT_EQ(children[22], std::make_pair(std::string("cutoffScalingCenterKey"), std::string("C3")));
    EXPECT_EQ(children[25].first, "cutoffScalingTable");
}

// --- reading failures, shared by every block ---------------------------------------------------

TEST(UniversalBlocks, UnreadableNumbersAreReportedUnderTheirKeyAndFailTheRead)
{
    struct CASE {
        std::function<UVF_SERIALIZER *()> make;
        const char *xml;
        const char *root;
        std::uint32_t code;
        const char *message;
    };
    const CASE cases[] = {
        {[] { return new OSCILLATOR_BLOCK_UNIVERSAL; }, "<oscillatorBlock><waveformNum>abc</waveformNum></oscillatorBlock>",
         "oscillatorBlock", 0x10B00, "waveformNum: Invalid value."},
        {[] { return new TRIGGER_BLOCK_UNIVERSAL; }, "<triggerBlock><keyOnDelayTime>99999999999</keyOnDelayTime></triggerBlock>",
         "triggerBlock", 0x10C00, "keyOnDelayTime: Out of range."},
        {[] { return new PAN_BLOCK_UNIVERSAL; }, "<panBlock><randomPan>x</randomPan></panBlock>", "panBlock", 0x10D00,
         "randomPan: Invalid value."},
        {[] { return new LFO_BLOCK_UNIVERSAL; }, "<lfoBlock><frequency>fast</frequency></lfoBlock>", "lfoBlock", 0x10E00,
         "frequency: Invalid value."},
        {[] { return new PITCH_BLOCK_UNIVERSAL; }, "<pitchBlock><tuneCoarse></tuneCoarse></pitchBlock>", "pitchBlock",
         0x10F00, "tuneCoarse: Invalid value."},
        {[] { return new AMPLITUDE_BLOCK_UNIVERSAL; }, "<amplitudeBlock><levelVelSens>abc</levelVelSens></amplitudeBlock>",
         "amplitudeBlock", 0x11000, "levelVelSens: Invalid value."},
        {[] { return new FILTER_BLOCK_UNIVERSAL; }, "<filterBlock><gain>nan</gain></filterBlock>", "filterBlock",
         0x11100, "gain: Invalid value."},
        {[] { return new FILTER_BLOCK_UNIVERSAL; }, "<filterBlock><egDepth>99999999999</egDepth></filterBlock>",
         "filterBlock", 0x11100, "egDepth: Out of range."},
        {[] { return new FILTER_BLOCK_UNIVERSAL; }, "<filterBlock><resonance>1e999</resonance></filterBlock>",
         "filterBlock", 0x11100, "resonance: Out of range."},
    };
    for (const CASE &c : cases) {
        std::unique_ptr<UVF_SERIALIZER> block(c.make());
        RecordingMessenger messenger;
        EXPECT_ANY_THROW(ReadNode(*block, c.xml, c.root)) << c.xml;
        EXPECT_TRUE(messenger.has(3, c.code, c.message)) << c.xml;
    }
}

TEST(UniversalBlocks, RecordsOfAnotherClassOrHoldingNanNeverCompareEqual)
{
    UVF_FILTER_BLOCK_UNIVERSAL filter;
    EXPECT_TRUE(filter == UVF_FILTER_BLOCK_UNIVERSAL());
    filter.gain = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(filter.derivedCompare(filter));
    EXPECT_FALSE(UVF_PAN_BLOCK_UNIVERSAL().compare(UVF_PAN_BLOCK()));
    UVF_OSCILLATOR_BLOCK_UNIVERSAL a, b;
    b.presetWaveformProduct.present = true;
    EXPECT_TRUE(a == b);  // whether the product was read takes no part
    b.releaseOnlyAEG = 1;
    EXPECT_FALSE(a == b);
}
