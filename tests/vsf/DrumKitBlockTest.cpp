// The drum kit's oscillator and pan blocks: their 4-byte records in both byte
// orders with the preset-product rule and the clamps, and their voice-file
// elements read and written back.

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

#include "vsf/support/RecordingMessenger.h"
#include "vsf/support/TreeHelpers.h"
#include "vsf/voice-derived/drum-kit/vsf_blk_drum_kit.h"

using namespace VSF;
using namespace VsfTest;

namespace {

template <class BLOCK>
std::string DrumKitBlockRecord(BLOCK &block, const UVF_BINARY_SETTING &setting, unsigned *written = nullptr)
{
    std::ostringstream out;
    const unsigned count = block.MakeBin(out, setting);
    EXPECT_EQ(count, out.str().size());
    if (written)
        *written = count;
    return Hex(out.str());
}

UVF_BINARY_SETTING ProductSetting(const std::string &product, bool little = false)
{
    UVF_BINARY_SETTING setting = Setting(little);
    setting.product = product;
    return setting;
}

class DrumKitBlock : public ::testing::Test {
protected:
    RecordingMessenger messenger;
};

}  // namespace

TEST_F(DrumKitBlock, OscillatorRecords)
{
    struct CASE {
        const char *what;
        std::int32_t waveformNum;
        bool releaseOnlyAEG;
        const char *presetText;  // nullptr: no preset product
        std::int32_t presetNumber;
        const char *settingProduct;
        bool little;
        const char *bytes;
        const char *message;  // level-2 clamp message, or nullptr
    };
    const CASE cases[] = {
        {"new block", -1, false, nullptr, 0, "", false, "00 00 00 00", "waveformNum: Rounded to the range. (0..32767)"},
        {"release only AEG", 5, true, nullptr, 0, "", false, "00 05 80 00", nullptr},
        {"user waveform, any product", 5, false, nullptr, 0, "PSR", true, "05 00 00 00", nullptr},
        {"preset, same product, big", 7, false, "PSR", 300, "PSR", false, "01 2C 40 00", nullptr},
        {"preset, same product, little", 7, false, "PSR", 300, "PSR", true, "2C 01 40 00", nullptr},
        {"preset, no product asked", 7, false, "OTHER", 300, "", false, "01 2C 40 00", nullptr},
        {"waveform over range", 40000, false, nullptr, 0, "", false, "7F FF 00 00",
         "waveformNum: Rounded to the range. (0..32767)"},
        {"preset under range", 7, false, "PSR", -5, "PSR", false, "00 00 40 00",
         "presetWaveformProduct: Rounded to the range. (0..32767)"},
    };
    for (const CASE &c : cases) {
        SCOPED_TRACE(c.what);
        messenger.clear();
        OSCILLATOR_BLOCK_DRUM_KIT osc;
        osc.GetData().waveformNum = c.waveformNum;
        osc.GetData().releaseOnlyAEG = c.releaseOnlyAEG;
        if (c.presetText) {
            osc.GetData().presetWaveformProduct.text = c.presetText;
            osc.GetData().presetWaveformProduct.number = c.presetNumber;
            osc.GetData().presetWaveformProduct.present = true;
        }
        EXPECT_EQ(DrumKitBlockRecord(osc, ProductSetting(c.settingProduct, c.little)), c.bytes);
        EXPECT_EQ(osc.GetBinByteSize(ProductSetting(c.settingProduct, c.little)), 4u);
        if (c.message) {
            EXPECT_TRUE(messenger.has(VMSG::LEVEL_WARNING, 0x10B00, c.message));
        } else {
            EXPECT_TRUE(messenger.messages().empty());
        }
    }
}

TEST_F(DrumKitBlock, OscillatorOfAnotherProductWritesNothing)
{
    for (const char *text : {"MOTIF", "psr"}) {  // letter case counts
        SCOPED_TRACE(text);
        messenger.clear();
        OSCILLATOR_BLOCK_DRUM_KIT osc;
        osc.GetData().presetWaveformProduct.text = text;
        osc.GetData().presetWaveformProduct.number = 300;
        osc.GetData().presetWaveformProduct.present = true;
        unsigned written = 99;
        EXPECT_EQ(DrumKitBlockRecord(osc, ProductSetting("PSR"), &written), "");
        EXPECT_EQ(written, 0u);
        EXPECT_EQ(osc.GetPresetWaveformNum("PSR"), 0xFFFFFFFFu);
        EXPECT_TRUE(messenger.has(VMSG::LEVEL_ERROR, 0x10B00, "presetWaveformProduct: Unknown product."));
    }
}

TEST_F(DrumKitBlock, OscillatorFileElement)
{
    OSCILLATOR_BLOCK_DRUM_KIT osc;
    ASSERT_TRUE(ReadNode(osc,
                         "<oscillatorBlock xsi:type=\"uvf:OSCILLATOR_BLOCK_DRUM_KIT\">"
                         "<waveformFile> kick.wav\t</waveformFile><waveformNum>12abc</waveformNum>"
                         "<releaseOnlyAEG>ON</releaseOnlyAEG><unknownKey><x>1</x></unknownKey>"
                         "<presetWaveformProduct><text>PSR</text><number>300</number></presetWaveformProduct>"
                         "</oscillatorBlock>",
                         "oscillatorBlock"));
    EXPECT_EQ(osc.GetData().waveformFilePath, "kick.wav");
    EXPECT_EQ(osc.GetData().waveformNum, 12);
    EXPECT_TRUE(osc.GetData().presetWaveformProduct.present);

    // The old key is written back under its current name, the product last.
    const std::string text = WriteNode(osc);
    EXPECT_NE(text.find("xsi:type=\"uvf:OSCILLATOR_BLOCK_DRUM_KIT\""), std::string::npos);
    const auto path = text.find("<waveformFilePath>kick.wav</waveformFilePath>");
    const auto num = text.find("<waveformNum>12</waveformNum>");
    const auto aeg = text.find("<releaseOnlyAEG>ON</releaseOnlyAEG>");
    const auto product = text.find("<presetWaveformProduct>");
    ASSERT_NE(path, std::string::npos);
    ASSERT_NE(product, std::string::npos);
    EXPECT_LT(path, num);
    EXPECT_LT(num, aeg);
    EXPECT_LT(aeg, product);
    EXPECT_EQ(text.find("<waveformFile>"), std::string::npos);

    OSCILLATOR_BLOCK_DRUM_KIT again;
    ASSERT_TRUE(ReadNode(again, text, "oscillatorBlock"));
    EXPECT_TRUE(again.GetData() == osc.GetData());

    // A new block leaves the product out.
    OSCILLATOR_BLOCK_DRUM_KIT fresh;
    EXPECT_EQ(WriteNode(fresh).find("presetWaveformProduct"), std::string::npos);
}

TEST_F(DrumKitBlock, OscillatorReadFailures)
{
    OSCILLATOR_BLOCK_DRUM_KIT empty;
    EXPECT_FALSE(ReadNode(empty, "<oscillatorBlock><presetWaveformProduct></presetWaveformProduct></oscillatorBlock>",
                          "oscillatorBlock"));
    EXPECT_FALSE(empty.GetData().presetWaveformProduct.present);

    OSCILLATOR_BLOCK_DRUM_KIT bad;
    bad.GetData().waveformNum = 3;
    EXPECT_THROW(ReadNode(bad, "<oscillatorBlock><waveformNum>abc</waveformNum></oscillatorBlock>", "oscillatorBlock"),
                 std::invalid_argument);
    EXPECT_EQ(bad.GetData().waveformNum, 3);
    EXPECT_TRUE(messenger.has(VMSG::LEVEL_ERROR, 0x10B00, "waveformNum: Invalid value."));
}

TEST_F(DrumKitBlock, PanRecords)
{
    struct CASE {
        double pan;
        bool little;
        const char *bytes;
        bool clamped;
    };
    for (const CASE &c : {CASE{0.0, false, "40 00 FF FF", false}, CASE{-1.0, true, "01 00 FF FF", false},
                          CASE{1.0, false, "7F 00 FF FF", false}, CASE{0.5, true, "60 00 FF FF", false},
                          CASE{-2.0, false, "01 00 FF FF", true}, CASE{2.0, true, "7F 00 FF FF", true}}) {
        SCOPED_TRACE(c.pan);
        messenger.clear();
        PAN_BLOCK_DRUM_KIT pan;
        pan.GetData().pan = c.pan;
        EXPECT_EQ(DrumKitBlockRecord(pan, Setting(c.little)), c.bytes);
        EXPECT_EQ(messenger.has(VMSG::LEVEL_WARNING, 0x10D00, "pan: Rounded to the range. (1..127)"), c.clamped);
    }
}

TEST_F(DrumKitBlock, PanFileElement)
{
    PAN_BLOCK_DRUM_KIT pan;
    EXPECT_EQ(WriteNode(pan).find("<pan>0.000000</pan>") != std::string::npos, true);
    pan.GetData().pan = 0.25;
    const std::string text = WriteNode(pan);
    EXPECT_NE(text.find("xsi:type=\"uvf:PAN_BLOCK_DRUM_KIT\""), std::string::npos);
    EXPECT_NE(text.find("<pan>0.250000</pan>"), std::string::npos);
    EXPECT_EQ(text.find("Scaling"), std::string::npos);

    PAN_BLOCK_DRUM_KIT again;
    ASSERT_TRUE(ReadNode(again, text, "panBlock"));
    EXPECT_EQ(again.GetData().pan, 0.25);
    EXPECT_TRUE(again.GetData() == pan.GetData());

    PAN_BLOCK_DRUM_KIT blank;
    EXPECT_THROW(ReadNode(blank, "<panBlock><pan>   </pan></panBlock>", "panBlock"), std::invalid_argument);
    EXPECT_TRUE(messenger.has(VMSG::LEVEL_ERROR, 0x10D00, "pan: Invalid value."));

    // A keyboard type's pan record is never equal to the kit's.
    UVF_PAN_BLOCK_RB<DRUM_KIT_TYPE> other;
    EXPECT_FALSE(pan.GetData() == static_cast<const UVF_PARAMETER_BLOCK &>(other));
}

namespace {

const UVF_BINARY_VERSION &DrumKitBlockV050() { return UVF_BINARY_VERSION::Version0_50(); }
const UVF_BINARY_VERSION &DrumKitBlockV10() { return UVF_BINARY_VERSION::Version1_0(); }
const UVF_BINARY_VERSION &DrumKitBlockV11() { return UVF_BINARY_VERSION::Version1_1(); }

}  // namespace

TEST_F(DrumKitBlock, TriggerRecordsByVersion)
{
    struct CASE {
        const char *what;
        void (*set)(UVF_TRIGGER_BLOCK_DRUM_KIT &);
        UVF_BINARY_VERSION version;
        bool little;
        const char *bytes;
        const char *message;  // level-2 clamp message, or nullptr
    };
    const auto none = [](UVF_TRIGGER_BLOCK_DRUM_KIT &) {};
    const auto cycles = [](UVF_TRIGGER_BLOCK_DRUM_KIT &r) { r.waveCycle2 = r.waveCycle4 = 1; };
    const CASE cases[] = {
        {"new, 1.1", none, DrumKitBlockV11(), false, "00 00 00 00 00 00 FF FF 00 F0 FF FF", nullptr},
        {"new, latest, little", none, UVF_BINARY_VERSION::LatestVersion(), true, "00 00 00 00 00 00 FF FF 00 F0 FF FF",
         nullptr},
        {"new, 1.0", none, DrumKitBlockV10(), true, "00 00 00 00 00 00 FF FF", nullptr},
        {"new, 0.50", none, DrumKitBlockV050(), false, "00 00 00 00 00 00 FF FF", nullptr},
        {"delay 15 rounds away from zero", [](auto &r) { r.keyOnDelayTime = 15; }, DrumKitBlockV11(), false,
         "00 02 00 00 00 00 FF FF 00 F0 FF FF", nullptr},
        {"delay 300 big", [](auto &r) { r.keyOnDelayTime = 300; }, DrumKitBlockV10(), false, "00 1E 00 00 00 00 FF FF", nullptr},
        {"delay 300 little", [](auto &r) { r.keyOnDelayTime = 300; }, DrumKitBlockV10(), true, "1E 00 00 00 00 00 FF FF", nullptr},
        {"delay 25000", [](auto &r) { r.keyOnDelayTime = 25000; }, DrumKitBlockV10(), false, "07 D0 00 00 00 00 FF FF",
         "keyOnDelayTime: Rounded to the range. (0..2000)"},
        {"key-off time 4", [](auto &r) { r.keyOffSoundKeyOffTime = 4; }, DrumKitBlockV11(), false,
         "00 00 00 00 00 00 FF FF 01 F0 FF FF", "keyOffSoundKeyOffTime: Rounded to the range. (1..255)"},
        {"key-off time 3000", [](auto &r) { r.keyOffSoundKeyOffTime = 3000; }, DrumKitBlockV11(), false,
         "00 00 00 00 00 00 FF FF FF F0 FF FF", "keyOffSoundKeyOffTime: Rounded to the range. (1..255)"},
        {"key-off time 0", [](auto &r) { r.keyOffSoundKeyOffTime = 0; }, DrumKitBlockV11(), false,
         "00 00 00 00 00 00 FF FF 00 F0 FF FF", nullptr},
        {"key-off time -50", [](auto &r) { r.keyOffSoundKeyOffTime = -50; }, DrumKitBlockV11(), false,
         "00 00 00 00 00 00 FF FF 00 F0 FF FF", nullptr},
        {"key-off time ignored before 1.1", [](auto &r) { r.keyOffSoundKeyOffTime = 3000; }, DrumKitBlockV10(), false,
         "00 00 00 00 00 00 FF FF", nullptr},
        {"wave cycles 2 and 4, 1.0", cycles, DrumKitBlockV10(), false, "00 00 00 0A 00 00 FF FF", nullptr},
        {"wave cycles 2 and 4, 0.50", cycles, DrumKitBlockV050(), false, "00 00 00 00 00 00 FF FF", nullptr},
        {"key-off sound and cycle 1, 1.1", [](auto &r) { r.keyOffSound = r.waveCycle1 = 1; }, DrumKitBlockV11(), false,
         "00 00 00 81 00 00 FF FF 00 F0 FF FF", nullptr},
        {"sensitivity 50", [](auto &r) { r.keyOffTimeToLevelTable.sens = 50; }, DrumKitBlockV11(), false,
         "00 00 00 00 00 00 FF FF 00 70 FF FF", nullptr},
    };
    for (const CASE &c : cases) {
        SCOPED_TRACE(c.what);
        messenger.clear();
        TRIGGER_BLOCK_DRUM_KIT trigger;
        c.set(trigger.GetData());
        const UVF_BINARY_SETTING setting = Setting(c.little, c.version);
        const std::string bytes = DrumKitBlockRecord(trigger, setting);
        EXPECT_EQ(bytes, c.bytes);
        EXPECT_EQ(trigger.GetBinByteSize(setting) * 3 - 1, bytes.size());
        if (c.message) {
            EXPECT_TRUE(messenger.has(VMSG::LEVEL_WARNING, 0x10C00, c.message));
        } else {
            EXPECT_TRUE(messenger.messages().empty());
        }
        EXPECT_TRUE(trigger.IsConvertible(c.version));
    }
}

TEST_F(DrumKitBlock, TriggerKeyOffSoundBeforeOnePointOneIsRefused)
{
    for (const UVF_BINARY_VERSION &version : {DrumKitBlockV10(), DrumKitBlockV050()}) {
        messenger.clear();
        TRIGGER_BLOCK_DRUM_KIT trigger;
        trigger.GetData().keyOffSound = 1;
        trigger.GetData().waveCycle1 = 1;
        EXPECT_FALSE(trigger.IsConvertible(version));
        EXPECT_TRUE(trigger.IsConvertible(DrumKitBlockV11()));
        std::ostringstream out;
        EXPECT_THROW(trigger.MakeBin(out, Setting(false, version)), std::string);
        EXPECT_TRUE(out.str().empty());
        EXPECT_TRUE(messenger.has(VMSG::LEVEL_ERROR, 0x10C00,
                                  "VSF::TRIGGER_BLOCK_DRUM_KIT::keyOffSound is not supported."));
    }
}

TEST_F(DrumKitBlock, TriggerTablesNumberedOnlyWhereTheRecordCarriesThem)
{
    struct CASE {
        UVF_BINARY_VERSION version;
        unsigned numbers;       // tables numbered and handed to the table area
        const char *volumeRef;  // bytes 6-7
    };
    for (const CASE &c : {CASE{DrumKitBlockV050(), 0, "FF FF"}, CASE{DrumKitBlockV10(), 1, "00 05"}, CASE{DrumKitBlockV11(), 2, "00 05"}}) {
        SCOPED_TRACE(c.numbers);
        TRIGGER_BLOCK_DRUM_KIT trigger;
        trigger.GetData().elementVolumeControlTable = DataTable(3);
        static_cast<UVF_TABLE &>(trigger.GetData().keyOffTimeToLevelTable) = DataTable(4);
        const UVF_BINARY_SETTING setting = Setting(false, c.version);

        trigger.SetPackagedTableNumber(5);
        trigger.GetBinByteSize(setting);
        const unsigned afterSize = trigger.GetAssignedPackagedTableNumber();
        trigger.SetPackagedTableNumber(5);
        const std::string bytes = DrumKitBlockRecord(trigger, setting);
        EXPECT_EQ(trigger.GetAssignedPackagedTableNumber(), afterSize);
        EXPECT_EQ(afterSize, 5 + c.numbers);
        EXPECT_EQ(bytes.substr(18, 5), c.volumeRef);
        if (c.numbers == 2) {
            EXPECT_EQ(bytes.substr(30, 5), "00 06");
        }

        std::vector<const UVF_TABLE *> tables;
        trigger.SetValidTableTo(tables, setting);
        ASSERT_EQ(tables.size(), c.numbers);
        if (c.numbers > 0) {
            EXPECT_EQ(tables[0], &trigger.GetData().elementVolumeControlTable);
        }
        if (c.numbers > 1) {
            EXPECT_EQ(tables[1], &trigger.GetData().keyOffTimeToLevelTable);
        }
    }
}

TEST_F(DrumKitBlock, TriggerFileElement)
{
    TRIGGER_BLOCK_DRUM_KIT fresh;
    const std::string defaults = WriteNode(fresh);
    EXPECT_NE(defaults.find("xsi:type=\"uvf:TRIGGER_BLOCK_DRUM_KIT\""), std::string::npos);
    EXPECT_EQ(defaults.find(">ON<"), std::string::npos);
    EXPECT_NE(defaults.find("<sens>100</sens>"), std::string::npos);

    TRIGGER_BLOCK_DRUM_KIT trigger;
    ASSERT_TRUE(ReadNode(trigger,
                         "<triggerBlock><keyOnDelayTime>10</keyOnDelayTime><keyOnDelayTime>40</keyOnDelayTime>"
                         "<waveCycle1>on</waveCycle1><waveCycle2>\n ON \r\n</waveCycle2><other>x</other>"
                         "<keyOffSound>ON</keyOffSound><keyOffSoundKeyOffTime>70ms</keyOffSoundKeyOffTime>"
                         "</triggerBlock>",
                         "triggerBlock"));
    const auto &r = trigger.GetData();
    EXPECT_EQ(r.keyOnDelayTime, 40);
    EXPECT_FALSE(r.waveCycle1);
    EXPECT_TRUE(r.waveCycle2);
    EXPECT_TRUE(r.keyOffSound);
    EXPECT_EQ(r.keyOffSoundKeyOffTime, 70);
    EXPECT_EQ(r.MaxWaveCycle(), 2);

    // Written back in the record's order and read again to an equal record.
    const std::string text = WriteNode(trigger);
    const char *order[] = {"keyOnDelayTime",      "waveCycle1",  "waveCycle2",
                           "waveCycle3",          "waveCycle4",  "elementVolumeControlTable",
                           "keyOffSound",         "keyOffSoundKeyOffTime", "keyOffTimeToLevelTable"};
    std::size_t at = 0;
    for (const char *key : order) {
        // Table elements carry attributes: match the name up to its end.
        std::size_t next = text.find(std::string("<") + key + ">", at);
        if (next == std::string::npos)
            next = text.find(std::string("<") + key + " ", at);
        ASSERT_NE(next, std::string::npos) << key;
        at = next;
    }
    TRIGGER_BLOCK_DRUM_KIT again;
    ASSERT_TRUE(ReadNode(again, text, "triggerBlock"));
    EXPECT_TRUE(again.GetData() == trigger.GetData());

    TRIGGER_BLOCK_DRUM_KIT bad;
    EXPECT_THROW(ReadNode(bad, "<triggerBlock><keyOnDelayTime>x</keyOnDelayTime></triggerBlock>", "triggerBlock"),
                 std::invalid_argument);
    EXPECT_TRUE(messenger.has(VMSG::LEVEL_ERROR, 0x10C00, "keyOnDelayTime: Invalid value."));
}

TEST_F(DrumKitBlock, AmplitudeRecords)
{
    const std::string defaults = "00 80 80 80 80 80 00 00 00 00 00 00 FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF "
                                 "FF FF FF FF 00";
    struct CASE {
        const char *what;
        void (*set)(UVF_AMPLITUDE_BLOCK_DRUM_KIT &);
        int offset;
        const char *bytes;
        const char *message;  // level-2 clamp message, or nullptr
    };
    const CASE cases[] = {
        {"defaults", [](auto &) {}, 0, defaults.c_str(), nullptr},
        {"volume -0.1875", [](auto &r) { r.volume = -0.1875; }, 0, "01", nullptr},
        {"volume -95.625", [](auto &r) { r.volume = -95.625; }, 0, "FF", nullptr},
        {"volume -100", [](auto &r) { r.volume = -100.0; }, 0, "FF", "volume: Rounded to the range. (0..255)"},
        {"volume +3", [](auto &r) { r.volume = 3.0; }, 0, "00", "volume: Rounded to the range. (0..255)"},
        {"attack rate 0.9996", [](auto &r) { r.attackRate = 0.9996; }, 1, "7F", nullptr},
        {"attack rate 1.5", [](auto &r) { r.attackRate = 1.5; }, 1, "80", nullptr},
        {"decay2 level -200", [](auto &r) { r.decay2Level = -200.0; }, 10, "FF",
         "decay2Level: Rounded to the range. (0..255)"},
        {"hold time changes nothing", [](auto &r) { r.initialHoldTime = 500; }, 0, defaults.c_str(), nullptr},
        {"touch curve preset 5", [](auto &r) { r.touchCurveTable.SetPresetNumber(5); }, 16, "80 05", nullptr},
        {"sensitivities 50 and 10", [](auto &r) { r.levelScalingTable.sens = 50; r.rateScalingTable.sens = 10; },
         28, "71", nullptr},
        {"sensitivities 94 and -3", [](auto &r) { r.velToDecay1RateTable.sens = 94; r.velToOtherRateTable.sens = -3; },
         30, "E0", nullptr},
    };
    for (const CASE &c : cases) {
        SCOPED_TRACE(c.what);
        messenger.clear();
        AMPLITUDE_BLOCK_DRUM_KIT amp;
        c.set(amp.GetData());
        const std::string bytes = DrumKitBlockRecord(amp, Setting());
        EXPECT_EQ(bytes.substr(c.offset * 3, std::string(c.bytes).size()), c.bytes);
        if (c.message) {
            EXPECT_TRUE(messenger.has(VMSG::LEVEL_WARNING, 0x11000, c.message));
        } else {
            EXPECT_TRUE(messenger.messages().empty());
        }
    }
}

TEST_F(DrumKitBlock, AmplitudeTablesAndFileElement)
{
    AMPLITUDE_BLOCK_DRUM_KIT amp;
    static_cast<UVF_TABLE &>(amp.GetData().levelScalingTable) = DataTable(2);
    amp.GetData().touchCurveTable.SetPresetNumber(5);
    for (bool little : {false, true}) {
        amp.SetPackagedTableNumber(7);
        EXPECT_EQ(amp.GetBinByteSize(Setting(little)), 32u);
        EXPECT_EQ(amp.GetAssignedPackagedTableNumber(), 8u);
        amp.SetPackagedTableNumber(7);
        const std::string bytes = DrumKitBlockRecord(amp, Setting(little));
        EXPECT_EQ(bytes.substr(36, 5), little ? "07 00" : "00 07");
        EXPECT_EQ(bytes.substr(48, 5), little ? "05 80" : "80 05");
    }
    std::vector<const UVF_TABLE *> tables;
    amp.SetValidTableTo(tables, Setting());
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_EQ(tables[0], &amp.GetData().levelScalingTable);

    // The kit's element carries no sustain rate and no soft-pedal tables.
    amp.GetData().initialHoldTime = 500;
    amp.GetData().volume = -3.5;
    const std::string text = WriteNode(amp);
    EXPECT_NE(text.find("xsi:type=\"uvf:AMPLITUDE_BLOCK_DRUM_KIT\""), std::string::npos);
    EXPECT_NE(text.find("<initialHoldTime>500</initialHoldTime>"), std::string::npos);
    EXPECT_EQ(text.find("sustainRate"), std::string::npos);
    EXPECT_EQ(text.find("softPedal"), std::string::npos);
    AMPLITUDE_BLOCK_DRUM_KIT again;
    ASSERT_TRUE(ReadNode(again, text, "amplitudeBlock"));
    EXPECT_TRUE(again.GetData() == amp.GetData());

    struct BAD {
        const char *xml;
        const char *message;
    };
    for (const BAD &b : {BAD{"<volume>1.5e400</volume>", "volume: Out of range."},
                         BAD{"<initialHoldTime>99999999999</initialHoldTime>", "initialHoldTime: Out of range."},
                         BAD{"<attackLevel>abc</attackLevel>", "attackLevel: Invalid value."}}) {
        SCOPED_TRACE(b.xml);
        messenger.clear();
        AMPLITUDE_BLOCK_DRUM_KIT bad;
        EXPECT_ANY_THROW(ReadNode(bad, std::string("<amplitudeBlock>") + b.xml + "</amplitudeBlock>", "amplitudeBlock"));
        EXPECT_TRUE(messenger.has(VMSG::LEVEL_ERROR, 0x11000, b.message));
    }
}

TEST_F(DrumKitBlock, PitchRecords)
{
    const std::string defaults = "00 00 FF FF 00 00 3C 00 00 00 80 80 80 80 00 00 00 00 00 00 00 00 00 00 FF FF 0F "
                                 "00 00 00 00 00";
    struct CASE {
        const char *what;
        void (*set)(UVF_PITCH_BLOCK_DRUM_KIT &);
        bool little;
        int offset;
        const char *bytes;
        const char *message;  // level-2 clamp message, or nullptr
    };
    const CASE cases[] = {
        {"defaults big", [](auto &) {}, false, 0, defaults.c_str(), nullptr},
        {"defaults little", [](auto &) {}, true, 0, defaults.c_str(), nullptr},
        {"hold 25", [](auto &r) { r.holdTime = 25; }, false, 8, "00 03", nullptr},
        {"hold -4", [](auto &r) { r.holdTime = -4; }, false, 8, "00 00", nullptr},
        {"hold 25000", [](auto &r) { r.holdTime = 25000; }, true, 8, "D0 07",
         "holdTime: Rounded to the range. (0..2000)"},
        {"depth -100", [](auto &r) { r.EGDepth = -100; }, false, 7, "C0", nullptr},
        {"depth 150", [](auto &r) { r.EGDepth = 150; }, false, 7, "40", "EGDepth: Rounded to the range. (-64..64)"},
        {"rate scaling -100", [](auto &r) { r.rateScalingSens = -100; }, false, 27, "30", nullptr},
        {"rate scaling 100", [](auto &r) { r.rateScalingSens = 100; }, false, 27, "10", nullptr},
        {"initial level big", [](auto &r) { r.pegInitialLevel = 1200.5; }, false, 14, "04 B1", nullptr},
        {"initial level little", [](auto &r) { r.pegInitialLevel = 1200.5; }, true, 14, "B1 04", nullptr},
        {"rate 0.15", [](auto &r) { r.peg1stRate = 0.15; }, false, 10, "00", nullptr},
        {"negative rate", [](auto &r) { r.peg2ndRate = -0.5; }, false, 11, "00", nullptr},
        {"unknown note", [](auto &r) { r.EGRateScalingCenterNote = -1; }, false, 6, "7F", nullptr},
        {"coarse 64", [](auto &r) { r.tuneCoarse = 64; }, false, 0, "40", nullptr},
        {"coarse 65", [](auto &r) { r.tuneCoarse = 65; }, false, 0, "40", "tuneCoarse: Rounded to the range. (-64..64)"},
        {"sensitivity 50", [](auto &r) { r.velToLevelTable.sens = 50; }, false, 26, "07", nullptr},
        {"sensitivity 6", [](auto &r) { r.velToLevelTable.sens = 6; }, false, 26, "00", nullptr},
        {"sensitivity 101", [](auto &r) { r.velToLevelTable.sens = 101; }, false, 26, "0F", nullptr},
    };
    for (const CASE &c : cases) {
        SCOPED_TRACE(c.what);
        messenger.clear();
        PITCH_BLOCK_DRUM_KIT pitch;
        c.set(pitch.GetData());
        const std::string bytes = DrumKitBlockRecord(pitch, Setting(c.little));
        EXPECT_EQ(bytes.substr(c.offset * 3, std::string(c.bytes).size()), c.bytes);
        if (c.message) {
            EXPECT_TRUE(messenger.has(VMSG::LEVEL_WARNING, 0x10F00, c.message));
        } else {
            EXPECT_TRUE(messenger.messages().empty());
        }
    }
}

TEST_F(DrumKitBlock, PitchMessagesInRecordOrder)
{
    PITCH_BLOCK_DRUM_KIT pitch;
    auto &r = pitch.GetData();
    r.tuneFine = 500.0;
    r.tuneCoarse = -90;
    r.EGDepth = 300;
    r.velToRateSens = 500;
    r.rateScalingSens = 500;
    DrumKitBlockRecord(pitch, Setting());
    std::vector<std::string> keys;
    for (const VMSG &m : messenger.messages())
        keys.push_back(m.text.substr(0, m.text.find(':')));
    EXPECT_EQ(keys, (std::vector<std::string>{"EGDepth", "velToRateSens", "rateScalingSens", "tuneCoarse", "tuneFine"}));
}

TEST_F(DrumKitBlock, PitchFileElement)
{
    PITCH_BLOCK_DRUM_KIT fresh;
    const std::string defaults = WriteNode(fresh);
    EXPECT_NE(defaults.find("xsi:type=\"uvf:PITCH_BLOCK_DRUM_KIT\""), std::string::npos);
    EXPECT_NE(defaults.find("<EGRateScalingCenterNote>C3</EGRateScalingCenterNote>"), std::string::npos);
    EXPECT_EQ(defaults.find("tuningCurveTable"), std::string::npos);
    EXPECT_EQ(defaults.find("pitchScaling"), std::string::npos);

    PITCH_BLOCK_DRUM_KIT pitch;
    ASSERT_TRUE(ReadNode(pitch,
                         "<pitchBlock><tuneFine>3</tuneFine><tuneFine>-12.5</tuneFine><tuneCoarse>12.7</tuneCoarse>"
                         "<EGRateScalingCenterNote>H3</EGRateScalingCenterNote><junk>1</junk></pitchBlock>",
                         "pitchBlock"));
    EXPECT_EQ(pitch.GetData().tuneFine.value, -12.5);
    EXPECT_EQ(pitch.GetData().tuneCoarse, 12);
    EXPECT_EQ(pitch.GetData().EGRateScalingCenterNote.value, -1);
    const std::string text = WriteNode(pitch);
    EXPECT_NE(text.find("<EGRateScalingCenterNote>C-2</EGRateScalingCenterNote>"), std::string::npos);

    pitch.GetData().EGRateScalingCenterNote = 36;
    PITCH_BLOCK_DRUM_KIT again;
    ASSERT_TRUE(ReadNode(again, WriteNode(pitch), "pitchBlock"));
    EXPECT_TRUE(again.GetData() == pitch.GetData());

    PITCH_BLOCK_DRUM_KIT bad;
    EXPECT_THROW(ReadNode(bad, "<pitchBlock><EGDepth>none</EGDepth></pitchBlock>", "pitchBlock"),
                 std::invalid_argument);
    EXPECT_TRUE(messenger.has(VMSG::LEVEL_ERROR, 0x10F00, "EGDepth: Invalid value."));
}

TEST_F(DrumKitBlock, LfoRecords)
{
    const std::string defaults = "00 80 FF FF 00 00 00 00 00 00 41 00 00 00 FF FF 41 00 00 00 FF FF 41 00 00 00 FF FF";
    struct CASE {
        const char *what;
        void (*set)(UVF_LFO_BLOCK_DRUM_KIT &);
        int offset;
        const char *bytes;
        const char *message;  // level-2 clamp message, or nullptr
    };
    const CASE cases[] = {
        {"defaults", [](auto &) {}, 0, defaults.c_str(), nullptr},
        {"1 Hz", [](auto &r) { r.frequency = 1.0; }, 0, "20", nullptr},
        {"2 Hz", [](auto &r) { r.frequency = 2.0; }, 0, "40", nullptr},
        {"5 Hz", [](auto &r) { r.frequency = 5.0; }, 0, "4B", nullptr},
        {"10 Hz", [](auto &r) { r.frequency = 10.0; }, 0, "5C", nullptr},
        {"10.16 Hz", [](auto &r) { r.frequency = 10.16; }, 0, "5D", nullptr},
        {"50 Hz", [](auto &r) { r.frequency = 50.0; }, 0, "5D", nullptr},
        {"negative", [](auto &r) { r.frequency = -3.0; }, 0, "00", nullptr},
        {"0.015 Hz, a tie", [](auto &r) { r.frequency = 0.015; }, 0, "01", nullptr},
        {"delay 25", [](auto &r) { r.delayTime = 25; }, 4, "00 03", nullptr},
        {"delay 20005", [](auto &r) { r.delayTime = 20005; }, 4, "07 D0", "delayTime: Rounded to the range. (0..2000)"},
        {"delay -5", [](auto &r) { r.delayTime = -5; }, 4, "00 00", "delayTime: Rounded to the range. (0..2000)"},
        {"phase 355", [](auto &r) { r.pmInitialPhase = 355; }, 11, "00", nullptr},
        {"phase 360", [](auto &r) { r.pmInitialPhase = 360; }, 11, "00", nullptr},
        {"phase 725", [](auto &r) { r.pmInitialPhase = 725; }, 11, "01", nullptr},
        {"phase -10", [](auto &r) { r.amInitialPhase = -10; }, 17, "23", nullptr},
        {"phase 90", [](auto &r) { r.fmInitialPhase = 90; }, 23, "09", nullptr},
        {"am depth -96", [](auto &r) { r.amDepth = -96.0; }, 19, "FF", "amDepth: Rounded to the range. (0..255)"},
        {"fm depth 20000", [](auto &r) { r.fmDepth = 20000.0; }, 24, "4B 00", "fmDepth: Rounded to the range. (0..19200)"},
        {"pm depth 2400.4", [](auto &r) { r.pmDepth = 2400.4; }, 12, "09 60", nullptr},
        {"pm depth 2400.5", [](auto &r) { r.pmDepth = 2400.5; }, 12, "09 60", "pmDepth: Rounded to the range. (0..2400)"},
        {"sample wave type", [](auto &r) { r.pmWaveType = LFO_WAVE_SAMPLE_WAVE; }, 10, "49", nullptr},
        {"am envelope off, inverted", [](auto &r) { r.amEGEnable = 0; r.amInvert = 1; }, 16, "81", nullptr},
    };
    for (const CASE &c : cases) {
        SCOPED_TRACE(c.what);
        messenger.clear();
        LFO_BLOCK_DRUM_KIT lfo;
        c.set(lfo.GetData());
        const std::string bytes = DrumKitBlockRecord(lfo, Setting());
        EXPECT_EQ(bytes.substr(c.offset * 3, std::string(c.bytes).size()), c.bytes);
        if (c.message) {
            EXPECT_TRUE(messenger.has(VMSG::LEVEL_WARNING, 0x10E00, c.message));
        } else {
            EXPECT_TRUE(messenger.messages().empty());
        }
    }
}

TEST_F(DrumKitBlock, LfoFileElementByVersion)
{
    struct CASE {
        UVF_VERSION version;
        const char *xml;
        double amDepth;
        int pmWave;
        bool amEGEnable;
    };
    const CASE cases[] = {
        {UVF_VERSION::Version1_1(), "<amDepth>6</amDepth><pmWaveType>SAW(TGM1)</pmWaveType>", -6.0, 6, true},
        {UVF_VERSION::LatestVersion(), "<amDepth>6</amDepth><pmWaveType>SAW(TGM1)</pmWaveType>", 6.0, 0, true},
        {UVF_VERSION::Version1_1(), "<amDepth>0</amDepth><amEGEnalbe>OFF</amEGEnalbe>", 0.0, 1, false},
        {UVF_VERSION::Version1_1(), "<pmWaveType>TRI(TGM1)</pmWaveType><waveformFile>x</waveformFile>", 0.0, 7, true},
    };
    for (const CASE &c : cases) {
        SCOPED_TRACE(c.xml);
        LFO_BLOCK_DRUM_KIT lfo;
        ASSERT_TRUE(ReadNode(lfo, std::string("<lfoBlock>") + c.xml + "</lfoBlock>", "lfoBlock", c.version));
        EXPECT_EQ(lfo.GetData().amDepth.value, c.amDepth);
        EXPECT_EQ(static_cast<int>(lfo.GetData().pmWaveType), c.pmWave);
        EXPECT_EQ(static_cast<bool>(lfo.GetData().amEGEnable), c.amEGEnable);

        const std::string text = WriteNode(lfo);
        EXPECT_NE(text.find("xsi:type=\"uvf:LFO_BLOCK_DRUM_KIT\""), std::string::npos);
        EXPECT_EQ(text.find("amEGEnalbe"), std::string::npos);
        EXPECT_EQ(text.find("Scaling"), std::string::npos);
        LFO_BLOCK_DRUM_KIT again;
        ASSERT_TRUE(ReadNode(again, text, "lfoBlock"));
        EXPECT_TRUE(again.GetData() == lfo.GetData());
    }

    // A kit's LFO hands no table to the table area.
    LFO_BLOCK_DRUM_KIT lfo;
    std::vector<const UVF_TABLE *> tables;
    lfo.SetValidTableTo(tables, Setting());
    EXPECT_TRUE(tables.empty());
}

TEST_F(DrumKitBlock, FilterDefaultRecordInBothByteOrders)
{
    for (bool little : {false, true}) {
        SCOPED_TRACE(little);
        messenger.clear();
        FILTER_BLOCK_DRUM_KIT filter;
        const std::string cutoff = little ? "C0 5D" : "5D C0";
        const std::string bytes = DrumKitBlockRecord(filter, Setting(little));
        EXPECT_EQ(bytes.substr(0, 40 * 3 - 1),
                  "00 00 00 00 80 80 80 80 00 00 00 00 00 00 00 00 00 00 00 00 FF FF FF FF FF FF FF FF FF FF FF FF "
                  "00 FF FF 00 FF FF 00 00");
        EXPECT_EQ(bytes.substr(42 * 3, 5), cutoff);
        EXPECT_EQ(bytes.substr(62 * 3, 5), cutoff);
        EXPECT_EQ(bytes.substr(58 * 3, 5), "FF FF");
        EXPECT_EQ(bytes.substr(70 * 3), "FF FF FF FF FF FF FF FF 0F 0F");
        EXPECT_TRUE(messenger.has(VMSG::LEVEL_WARNING, 0x11100, "dcfCutoff: Rounded to the range. (0..24000)"));
        EXPECT_TRUE(messenger.has(VMSG::LEVEL_WARNING, 0x11100, "dcf2Cutoff: Rounded to the range. (0..24000)"));
    }
}

TEST_F(DrumKitBlock, FilterConversionsAndClamps)
{
    struct CASE {
        const char *what;
        void (*set)(UVF_FILTER_BLOCK_DRUM_KIT &);
        bool little;
        int offset;
        const char *bytes;
        const char *message;  // level-2 clamp message, or nullptr
    };
    const CASE cases[] = {
        {"output -77.25", [](auto &r) { r.dcfOutputLevel = -77.25; }, false, 46, "01 32", nullptr},
        {"output -77.25 little", [](auto &r) { r.dcfOutputLevel = -77.25; }, true, 46, "32 01", nullptr},
        {"output -77.3 is off", [](auto &r) { r.dcfOutputLevel = -77.3; }, false, 46, "01 31", nullptr},
        {"output 18", [](auto &r) { r.dcf2OutputLevel = 18.0; }, false, 66, "00 30", nullptr},
        {"output 20", [](auto &r) { r.dcf2OutputLevel = 20.0; }, false, 66, "00 30",
         "dcf2OutputLevel: Rounded to the range. (-206..48)"},
        {"input -24", [](auto &r) { r.dcfInputLevel = -24.0; }, false, 45, "04", nullptr},
        {"input 24", [](auto &r) { r.dcfInputLevel = 24.0; }, false, 45, "03",
         "dcfInputLevel: Rounded to the range. (-4..3)"},
        {"depth 100", [](auto &r) { r.EGDepth = 100; }, false, 0, "40", nullptr},
        {"depth -100", [](auto &r) { r.EGDepth = -100; }, false, 0, "C0", nullptr},
        {"depth 150", [](auto &r) { r.EGDepth = 150; }, false, 0, "40", "EGDepth: Rounded to the range. (-64..64)"},
        {"hold 5", [](auto &r) { r.cegHoldTime = 5; }, false, 2, "00 01", nullptr},
        {"hold 4", [](auto &r) { r.cegHoldTime = 4; }, false, 2, "00 00", nullptr},
        {"hold 25000", [](auto &r) { r.cegHoldTime = 25000; }, false, 2, "07 D0",
         "cegHoldTime: Rounded to the range. (0..2000)"},
        {"resonance -6", [](auto &r) { r.dcfResonance = -6.0; }, false, 41, "00", nullptr},
        {"resonance 41.8125", [](auto &r) { r.dcf2Resonance = 41.8125; }, false, 61, "FF", nullptr},
        {"gain 18", [](auto &r) { r.dcfGain = 18.0; }, false, 44, "00", nullptr},
        {"gain -77.625", [](auto &r) { r.dcf2Gain = -77.625; }, false, 64, "FF", nullptr},
        {"sensitivities 6 and 10", [](auto &r) { r.velToLevelTable.sens = 6; r.velToHoldTimeTable.sens = 10; }, false,
         33, "01", nullptr},
        {"sensitivity 120", [](auto &r) { r.dcf2VelToResonanceTable.sens = 120; }, false, 79, "0F", nullptr},
        {"preset table 5", [](auto &r) { r.dcf2VelToCutoffTable.SetPresetNumber(5); }, false, 72, "80 05", nullptr},
        {"parallel", [](auto &r) { r.dcfConnectionParallel = 1; }, false, 38, "80", nullptr},
        {"level 9700", [](auto &r) { r.ceg3rdLevel = 9700.0; }, true, 16, "80 25",
         "ceg3rdLevel: Rounded to the range. (-9600..9600)"},
    };
    for (const CASE &c : cases) {
        SCOPED_TRACE(c.what);
        FILTER_BLOCK_DRUM_KIT filter;
        filter.GetData().dcfCutoff = 1000.0;  // inside the range: only the case's messages
        filter.GetData().dcf2Cutoff = 1000.0;
        c.set(filter.GetData());
        messenger.clear();
        const std::string bytes = DrumKitBlockRecord(filter, Setting(c.little));
        EXPECT_EQ(bytes.size(), 80u * 3 - 1);
        EXPECT_EQ(bytes.substr(c.offset * 3, std::string(c.bytes).size()), c.bytes);
        if (c.message) {
            EXPECT_TRUE(messenger.has(VMSG::LEVEL_WARNING, 0x11100, c.message));
        } else {
            EXPECT_TRUE(messenger.messages().empty());
        }
    }
}

TEST_F(DrumKitBlock, FilterTablesAndFileElement)
{
    FILTER_BLOCK_DRUM_KIT filter;
    static_cast<UVF_TABLE &>(filter.GetData().velToOtherRateTable) = DataTable(1);
    static_cast<UVF_TABLE &>(filter.GetData().dcf2VelToResonanceTable) = DataTable(2);
    const UVF_BINARY_SETTING setting = Setting();
    filter.SetPackagedTableNumber(3);
    EXPECT_EQ(filter.GetBinByteSize(setting), 80u);
    EXPECT_EQ(filter.GetAssignedPackagedTableNumber(), 5u);
    filter.SetPackagedTableNumber(3);
    const std::string bytes = DrumKitBlockRecord(filter, setting);
    EXPECT_EQ(bytes.substr(30 * 3, 5), "00 03");
    EXPECT_EQ(bytes.substr(76 * 3, 5), "00 04");
    std::vector<const UVF_TABLE *> tables;
    filter.SetValidTableTo(tables, setting);
    ASSERT_EQ(tables.size(), 2u);
    EXPECT_EQ(tables[0], &filter.GetData().velToOtherRateTable);
    EXPECT_EQ(tables[1], &filter.GetData().dcf2VelToResonanceTable);

    FILTER_BLOCK_DRUM_KIT fresh;
    const std::string defaults = WriteNode(fresh);
    EXPECT_NE(defaults.find("xsi:type=\"uvf:FILTER_BLOCK_DRUM_KIT\""), std::string::npos);
    EXPECT_NE(defaults.find("<dcfFilterType>THRU</dcfFilterType>"), std::string::npos);
    EXPECT_NE(defaults.find("<dcf2Cutoff>120000.000000</dcf2Cutoff>"), std::string::npos);
    for (const char *absent : {"Sustain", "rateScalingTable", "softPedalCutoffScalingTable", "dcf2CutoffScalingTable",
                               "dcf2SoftPedal"})
        EXPECT_EQ(defaults.find(absent), std::string::npos) << absent;

    FILTER_BLOCK_DRUM_KIT read;
    ASSERT_TRUE(ReadNode(read,
                         "<filterBlock><dcfGain>12.5dB</dcfGain><cegHoldTime>12.9</cegHoldTime><zzz>1</zzz>"
                         "<dcfCegEnable>ON</dcfCegEnable></filterBlock>",
                         "filterBlock"));
    EXPECT_EQ(read.GetData().dcfGain.value, 12.5);
    EXPECT_EQ(read.GetData().cegHoldTime, 12);
    FILTER_BLOCK_DRUM_KIT again;
    ASSERT_TRUE(ReadNode(again, WriteNode(read), "filterBlock"));
    EXPECT_TRUE(again.GetData() == read.GetData());

    FILTER_BLOCK_DRUM_KIT bad;
    EXPECT_THROW(ReadNode(bad, "<filterBlock><dcfGain>loud</dcfGain></filterBlock>", "filterBlock"),
                 std::invalid_argument);
    EXPECT_TRUE(messenger.has(VMSG::LEVEL_ERROR, 0x11100, "dcfGain: Invalid value."));
}

TEST_F(DrumKitBlock, FilterTypeCodesPerBinaryType)
{
    struct CASE {
        std::int32_t binType;
        const char *first;   // byte 40: modulation on, filter type 3
        const char *second;  // byte 60: envelope on, filter type 0 (THRU)
    };
    for (const CASE &c : {CASE{0, "82", "50"}, CASE{2, "90", "50"}, CASE{4, "8D", "50"}, CASE{7, "82", "40"},
                          CASE{8, "90", "50"}}) {
        SCOPED_TRACE(c.binType);
        FILTER_BLOCK_DRUM_KIT filter;
        filter.GetData().dcfFilterType = static_cast<UVF_FILTER_TYPE>(3);
        filter.GetData().dcfCutoffModulationEnable = 1;
        filter.GetData().dcf2CegEnable = 1;
        UVF_BINARY_SETTING setting = Setting();
        setting.binType = static_cast<BIN_TYPE>(c.binType);
        const std::string bytes = DrumKitBlockRecord(filter, setting);
        EXPECT_EQ(bytes.substr(40 * 3, 2), c.first);
        EXPECT_EQ(bytes.substr(60 * 3, 2), c.second);
    }
}

TEST_F(DrumKitBlock, LfoSampleWaveNumberedAlikeInBothPasses)
{
    for (bool little : {false, true}) {
        SCOPED_TRACE(little);
        LFO_BLOCK_DRUM_KIT lfo;
        lfo.GetData().amSampleWave.data = {1, -2, 3};
        const UVF_BINARY_SETTING setting = Setting(little);
        lfo.SetPackagedTableNumber(9);
        EXPECT_EQ(lfo.GetBinByteSize(setting), 28u);
        EXPECT_EQ(lfo.GetAssignedPackagedTableNumber(), 10u);
        lfo.SetPackagedTableNumber(9);
        const std::string bytes = DrumKitBlockRecord(lfo, setting);
        EXPECT_EQ(lfo.GetAssignedPackagedTableNumber(), 10u);
        EXPECT_EQ(bytes.substr(20 * 3, 5), little ? "09 00" : "00 09");
        EXPECT_EQ(bytes.substr(14 * 3, 5), "FF FF");
        EXPECT_EQ(bytes.substr(26 * 3, 5), "FF FF");

        std::vector<const UVF_CNTN_DATA *> waves;
        lfo.SetValidTableTo(waves, setting);
        ASSERT_EQ(waves.size(), 1u);
        EXPECT_EQ(waves[0], &lfo.GetData().amSampleWave);
        std::vector<const UVF_TABLE *> tables;
        lfo.SetValidTableTo(tables, setting);
        EXPECT_TRUE(tables.empty());
    }
}
