// The organ-instrument absolute voice: its class set over the rate-based
// family, the 32-byte element record with the absolute-voice setup, the
// 12-byte common record with the type byte 0x0A, the setup section in the
// voice file, typed accessors and copies, and the refusal of another
// product's preset waveform.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <sstream>

#include "vsf/support/MemoryStreamFactory.h"
#include "vsf/support/RecordingMessenger.h"
#include "vsf/support/TreeHelpers.h"
#include "vsf/support/VoiceFileTest.h"
#include "vsf/voice-derived/ekb-normal/vsf_vcedata_ekb_normal.h"
#include "vsf/voice-derived/natural-piano/vsf_vcedata_natural_piano.h"
#include "vsf/voice-derived/ox-absolute-voice/vsf_vcedata_ox_absolute_voice.h"
#include "common/DynamicType.h"

using namespace VSF;
using namespace VsfTest;

namespace {

class OxAbsoluteVoice : public VoiceFileTest {
protected:
    // The first 32 bytes the element writes (its record), its counter
    // starting at `counter`.
    static std::string ElementRecord(VOICE_ELEMENT &element, const UVF_BINARY_SETTING &setting, unsigned counter = 0)
    {
        element.SetPackagedTableNumber(counter);
        std::ostringstream out;
        const unsigned size = element.MakeBin(out, setting);
        EXPECT_EQ(size, out.str().size());
        return Hex(out.str().substr(0, 32));
    }

    // The texts the element itself logged (its blocks log with their own codes).
    std::vector<std::string> ElementTexts() const
    {
        std::vector<std::string> texts;
        for (const VMSG &message : messenger.messages()) {
            if (message.code == 0x10700)
                texts.push_back(message.text);
        }
        return texts;
    }
};

const char *const kDefaultElement =
    "00 40 00 00 7F 00 7F 01 00 00 00 00 FF FF FF FF FF FF 00 0F 0F 0F FF FF FF FF FF FF 00 00 FF 0F";

std::string OxAbsoluteVoiceVoice(const std::string &common, const std::string &version = "1.10")
{
    return "<?xml version=\"1.0\"?><voiceData version=\"" + version +
           "\" xmlns:xsi=\"x\" xmlns:uvf=\"u\"><voiceCommon xsi:type=\"uvf:VOICE_COMMON_OX_ABSOLUTE_VOICE\" "
           "editable=\"ON\">" +
           common + "</voiceCommon></voiceData>";
}

}  // namespace

TEST_F(OxAbsoluteVoice, DefaultElementRecordInBothByteOrders)
{
    VOICE_ELEMENT_OX_ABSOLUTE_VOICE element;
    EXPECT_EQ(ElementRecord(element, Setting(false)), kDefaultElement);
    EXPECT_EQ(ElementRecord(element, Setting(true)), kDefaultElement);
    EXPECT_EQ(element.GetBinByteSize(Setting()), 32u + element.GetBinByteSizeOfElementBlockCmp(Setting()));
}

// Telling rows of the element record: each change, the bytes it moves and
// the range message it gives.
TEST_F(OxAbsoluteVoice, ElementRecordConversionsAndClamps)
{
    struct CASE {
        const char *what;
        std::function<void(UVF_VOICE_ELEMENT_OX_ABSOLUTE_VOICE &)> set;
        bool little;
        unsigned offset;
        const char *bytes;
        const char *message;
    };
    const std::vector<CASE> cases = {
        {"volume -0.1875 dB", [](auto &r) { r.volume = -0.1875; }, false, 0, "01", nullptr},
        {"volume +3 dB", [](auto &r) { r.volume = 3.0; }, false, 0, "00", "volume: Rounded to the range. (0..255)"},
        {"volume -100 dB", [](auto &r) { r.volume = -100.0; }, false, 0, "FF", "volume: Rounded to the range. (0..255)"},
        {"volume -95.8 dB", [](auto &r) { r.volume = -95.8; }, false, 0, "FF", nullptr},
        {"pan -1", [](auto &r) { r.pan = -1.0; }, false, 1, "01", nullptr},
        {"pan 0.5", [](auto &r) { r.pan = 0.5; }, false, 1, "60", nullptr},
        {"pan 1", [](auto &r) { r.pan = 1.0; }, false, 1, "7F", nullptr},
        {"noteShift -64", [](auto &r) { r.noteShift = -64; }, false, 2, "40", nullptr},
        {"noteShift -1", [](auto &r) { r.noteShift = -1; }, false, 2, "7F", nullptr},
        {"noteShift 63", [](auto &r) { r.noteShift = 63; }, false, 2, "3F", nullptr},
        {"noteShift 100", [](auto &r) { r.noteShift = 100; }, false, 2, "3F", "noteShift: Rounded to the range. (-64..63)"},
        {"velocityLimitHi 300 stored as 44", [](auto &r) { r.velocityLimitHi = static_cast<std::uint8_t>(300); }, false, 6, "2C", nullptr},
        {"velocityLimitLo -5 stored as 251", [](auto &r) { r.velocityLimitLo = static_cast<std::uint8_t>(-5); }, false, 7, "7F",
         "velocityLimitLo: Rounded to the range. (1..127)"},
        {"ampAttackOffset -12 dB", [](auto &r) { r.oxAbsoluteVoiceSetup.ampAttackOffset = -12.0; }, false, 18, "20", nullptr},
        {"ampAttackOffset +1 dB", [](auto &r) { r.oxAbsoluteVoiceSetup.ampAttackOffset = 1.0; }, false, 18, "00",
         "ampAttackOffset: Rounded to the range. (0..255)"},
        {"cutoffAttackOffset -9600, big-endian", [](auto &r) { r.oxAbsoluteVoiceSetup.cutoffAttackOffset = -9600.0; }, false, 28, "DA 80", nullptr},
        {"cutoffAttackOffset -9600, little-endian", [](auto &r) { r.oxAbsoluteVoiceSetup.cutoffAttackOffset = -9600.0; }, true, 28, "80 DA", nullptr},
        {"cutoffAttackOffset 10000", [](auto &r) { r.oxAbsoluteVoiceSetup.cutoffAttackOffset = 10000.0; }, false, 28, "25 80",
         "cutoffAttackOffset: Rounded to the range. (-9600..9600)"},
        {"bank-enable bits", [](auto &r) { r.oscillatorBankEnable = r.eqBankEnable = r.pitchBankEnable = 0; r.filterBankEnable = 1; r.elementEnable = 1; }, false, 8, "02", nullptr},
    };
    for (const CASE &c : cases) {
        SCOPED_TRACE(c.what);
        VOICE_ELEMENT_OX_ABSOLUTE_VOICE element;
        c.set(element.GetData());
        if (element.GetData().filterBankEnable) {
            ASSERT_TRUE(element.CreateElementBank(0u));
        }
        messenger.clear();
        const std::string record = ElementRecord(element, Setting(c.little));
        EXPECT_EQ(record.substr(c.offset * 3, std::string(c.bytes).size()), c.bytes);
        if (c.message) {
            EXPECT_EQ(ElementTexts(), std::vector<std::string>{c.message});
            EXPECT_TRUE(messenger.has(VMSG::LEVEL_WARNING, 0x10700, c.message));
        } else {
            EXPECT_TRUE(ElementTexts().empty());
        }
    }
}

TEST_F(OxAbsoluteVoice, RangeMessagesComeInRecordOrder)
{
    VOICE_ELEMENT_OX_ABSOLUTE_VOICE element;
    auto &r = element.GetData();
    r.noteShift = 99;
    r.oxAbsoluteVoiceSetup.cutoffAttackOffset = -20000.0;
    r.oxAbsoluteVoiceSetup.ampAttackOffset = 5.0;
    r.pan = 3.0;
    r.volume = 1.0;
    r.velocityLimitHi = 200;
    r.velocityLimitLo = 0;
    r.noteLimitHi = 300;
    r.noteLimitLo = -1;
    ElementRecord(element, Setting());
    const std::vector<std::string> expected = {
        "noteLimitLo: Rounded to the range. (0..127)",      "noteLimitHi: Rounded to the range. (0..127)",
        "velocityLimitLo: Rounded to the range. (1..127)",  "velocityLimitHi: Rounded to the range. (1..127)",
        "volume: Rounded to the range. (0..255)",           "pan: Rounded to the range. (1..127)",
        "ampAttackOffset: Rounded to the range. (0..255)",  "cutoffAttackOffset: Rounded to the range. (-9600..9600)",
        "noteShift: Rounded to the range. (-64..63)"};
    EXPECT_EQ(ElementTexts(), expected);
}

TEST_F(OxAbsoluteVoice, SensitivityNibbles)
{
    const std::vector<std::pair<int, const char *>> rows = {{6, "0"},  {7, "0"},  {10, "1"}, {50, "7"},
                                                            {96, "E"}, {97, "F"}, {100, "F"}, {101, "F"}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.first);
        VOICE_ELEMENT_OX_ABSOLUTE_VOICE element;
        for (UVF_TABLE_SENS *table : element.GetData().oxAbsoluteVoiceSetup.Tables())
            table->sens = row.first;
        const std::string record = ElementRecord(element, Setting());
        const std::string nibble = row.second;
        EXPECT_EQ(record.substr(19 * 3, 8), "0" + nibble + " 0" + nibble + " 0" + nibble);
        EXPECT_EQ(record.substr(30 * 3, 5), nibble + nibble + " 0" + nibble);
    }
}

// The setup's tables take the element's next numbers before its blocks do;
// preset references carry their number; only own tables enter the area.
TEST_F(OxAbsoluteVoice, SetupTablesAreNumberedBeforeTheComposition)
{
    VOICE_ELEMENT_OX_ABSOLUTE_VOICE element;
    UVF_OX_ABSOLUTE_VOICE_SETUP &setup = element.GetData().oxAbsoluteVoiceSetup;
    setup.velocityToAmpInitialTableSens = DataTable(3);
    int preset = 3;
    for (UVF_TABLE_SENS *table : setup.Tables()) {
        if (table != &setup.velocityToAmpInitialTableSens)
            table->SetPresetNumber(preset++);
    }
    element.Composition().BlockRecord<UVF_PAN_BLOCK_OX_ABSOLUTE_VOICE>(BLOCK_KIND::PAN).panScalingTable = DataTable(1);
    const std::string record = ElementRecord(element, Setting(), 10);
    EXPECT_EQ(record.substr(12 * 3, 17), "00 0A 80 03 80 04");
    EXPECT_EQ(record.substr(22 * 3, 17), "80 05 80 06 80 07");
    EXPECT_EQ(element.Composition().BlockRecord<UVF_PAN_BLOCK_OX_ABSOLUTE_VOICE>(BLOCK_KIND::PAN).panScalingTable.packagedNumber, 11);
    std::vector<const UVF_TABLE *> tables;
    element.SetValidTableTo(tables, Setting());
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_EQ(tables[0], &setup.velocityToAmpInitialTableSens);

    // Out of the 16-bit reference's reach.
    VOICE_ELEMENT_OX_ABSOLUTE_VOICE far;
    far.GetData().oxAbsoluteVoiceSetup.catToAmpAfterTableSens.SetPresetNumber(0x8000);
    far.GetData().oxAbsoluteVoiceSetup.velocityToAmpInitialTableSens = DataTable(1);
    EXPECT_EQ(ElementRecord(far, Setting(), 0x8000).substr(12 * 3, 17), "FF FF FF FF FF FF");
}

TEST_F(OxAbsoluteVoice, ElementsThatWriteNothing)
{
    VOICE_ELEMENT_OX_ABSOLUTE_VOICE disabled;
    disabled.GetData().elementEnable = 0;
    disabled.GetData().oxAbsoluteVoiceSetup.velocityToAmpInitialTableSens = DataTable(1);
    EXPECT_EQ(disabled.GetBinByteSize(Setting()), 0u);
    std::ostringstream out;
    EXPECT_EQ(disabled.MakeBin(out, Setting()), 0u);
    EXPECT_TRUE(out.str().empty());
    EXPECT_NE(WriteNode(disabled).find("<elementEnable>OFF</elementEnable>"), std::string::npos);

    VOICE_ELEMENT_OX_ABSOLUTE_VOICE banked;
    banked.GetData().triggerBankEnable = 1;
    EXPECT_EQ(banked.GetBinByteSize(Setting()), 0u);
    ASSERT_TRUE(banked.CreateElementBank(3u));
    ASSERT_TRUE(banked.CreateElementBank(7u));
    banked.GetpElmBnk(7)->GetData().bankEnable = 0;
    EXPECT_EQ(ElementRecord(banked, Setting()).substr(11 * 3, 2), "01");
}

TEST_F(OxAbsoluteVoice, SetupSectionReadAndWritten)
{
    // The older misspelling fills the cutoff table; the later of two wins;
    // unknown children are skipped.
    const std::string xml =
        "<voiceElement number=\"4\"><name>A</name><velocityLimitHi>300</velocityLimitHi>"
        "<oxAbsoluteVoiceSetup><ampAttackOffset>-3.0</ampAttackOffset><unknown>1</unknown>"
        "<velocityToCufoffInitialTableSens number=\"2\"><presetTable>5</presetTable><sens>40</sens></velocityToCufoffInitialTableSens>"
        "<cutoffAttackOffset>1200</cutoffAttackOffset></oxAbsoluteVoiceSetup></voiceElement>";
    VOICE_ELEMENT_OX_ABSOLUTE_VOICE element;
    ASSERT_TRUE(ReadNode(element, xml, "voiceElement"));
    const UVF_OX_ABSOLUTE_VOICE_SETUP &setup = element.GetData().oxAbsoluteVoiceSetup;
    EXPECT_EQ(element.GetData().velocityLimitHi, 44);
    EXPECT_EQ(setup.ampAttackOffset.value, -3.0);
    EXPECT_EQ(setup.cutoffAttackOffset.value, 1200.0);
    EXPECT_EQ(setup.velocityToCutoffInitialTableSens.PresetNumber(), 5);
    EXPECT_EQ(setup.velocityToCutoffInitialTableSens.sens, 40);

    const std::string written = WriteNode(element);
    EXPECT_NE(written.find("xsi:type=\"uvf:VOICE_ELEMENT_OX_ABSOLUTE_VOICE\""), std::string::npos);
    EXPECT_EQ(written.find("Cufoff"), std::string::npos);
    const char *order[] = {"<oxAbsoluteVoiceSetup>",         "<velocityToAmpInitialTableSens",
                           "<ampAttackOffset>",              "<velocityToAmpAttackTableSens",
                           "<catToAmpAfterTableSens",        "<velocityToCutoffInitialTableSens",
                           "<cutoffAttackOffset>",           "<velocityToCutoffAttackTableSens",
                           "<catToCutoffAfterTableSens"};
    std::size_t at = 0;
    for (const char *tag : order) {
        SCOPED_TRACE(tag);
        const std::size_t found = written.find(tag, at);
        ASSERT_NE(found, std::string::npos);
        at = found;
    }
    VOICE_ELEMENT_OX_ABSOLUTE_VOICE back;
    ASSERT_TRUE(ReadNode(back, written, "voiceElement"));
    EXPECT_TRUE(back.GetData() == element.GetData());

    // Both spellings: the later one is read over the earlier one.
    VOICE_ELEMENT_OX_ABSOLUTE_VOICE both;
    ASSERT_TRUE(ReadNode(both,
                         "<voiceElement number=\"1\"><oxAbsoluteVoiceSetup>"
                         "<velocityToCutoffInitialTableSens number=\"0\"><presetTable>1</presetTable><sens>10</sens></velocityToCutoffInitialTableSens>"
                         "<velocityToCufoffInitialTableSens number=\"0\"><presetTable>2</presetTable><sens>20</sens></velocityToCufoffInitialTableSens>"
                         "</oxAbsoluteVoiceSetup></voiceElement>",
                         "voiceElement"));
    EXPECT_EQ(both.GetData().oxAbsoluteVoiceSetup.velocityToCutoffInitialTableSens.PresetNumber(), 2);

    // A setup without a child fails the element; a bad number is refused.
    VOICE_ELEMENT_OX_ABSOLUTE_VOICE empty;
    EXPECT_FALSE(ReadNode(empty, "<voiceElement number=\"1\"><oxAbsoluteVoiceSetup></oxAbsoluteVoiceSetup></voiceElement>",
                          "voiceElement"));
    VOICE_ELEMENT_OX_ABSOLUTE_VOICE bad;
    messenger.clear();
    EXPECT_ANY_THROW(ReadNode(bad,
                              "<voiceElement number=\"1\"><oxAbsoluteVoiceSetup><ampAttackOffset>loud</ampAttackOffset>"
                              "</oxAbsoluteVoiceSetup></voiceElement>",
                              "voiceElement"));
    EXPECT_TRUE(messenger.has(VMSG::LEVEL_ERROR, 0x10700, "ampAttackOffset: Invalid value."));

    // Without the section the defaults stay and all eight children are written.
    VOICE_ELEMENT_OX_ABSOLUTE_VOICE plain;
    ASSERT_TRUE(ReadNode(plain, "<voiceElement number=\"1\"><name>B</name></voiceElement>", "voiceElement"));
    EXPECT_TRUE(plain.GetData().oxAbsoluteVoiceSetup == UVF_OX_ABSOLUTE_VOICE_SETUP());
    EXPECT_NE(WriteNode(plain).find("<catToCutoffAfterTableSens"), std::string::npos);
}

TEST_F(OxAbsoluteVoice, RecordComparisons)
{
    UVF_VOICE_ELEMENT_OX_ABSOLUTE_VOICE a;
    UVF_VOICE_ELEMENT_OX_ABSOLUTE_VOICE b;
    b.number = 9;
    EXPECT_TRUE(a == b);
    b.oxAbsoluteVoiceSetup.catToAmpAfterTableSens.sens = 50;
    EXPECT_FALSE(a == b);
    UVF_VOICE_ELEMENT_OX_ABSOLUTE_VOICE nan;
    nan.oxAbsoluteVoiceSetup.ampAttackOffset = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(nan == nan);
    // The same generic values in another type's record.
    EXPECT_FALSE(a == UVF_VOICE_ELEMENT_NATURAL_PIANO());
    EXPECT_FALSE(UVF_FILTER_BLOCK_OX_ABSOLUTE_VOICE() == UVF_FILTER_BLOCK_NATURAL_PIANO());
    EXPECT_FALSE(UVF_LFO_BLOCK_OX_ABSOLUTE_VOICE() == UVF_LFO_BLOCK_EKB_NORMAL());
    EXPECT_FALSE(UVF_VOICE_COMMON_OX_ABSOLUTE_VOICE() == UVF_VOICE_COMMON_EKB_NORMAL());
    EXPECT_TRUE(UVF_VOICE_COMMON_OX_ABSOLUTE_VOICE() == UVF_VOICE_COMMON_OX_ABSOLUTE_VOICE());
}

TEST_F(OxAbsoluteVoice, CommonRecordBytes)
{
    struct CASE {
        const char *what;
        std::function<void(UVF_VOICE_COMMON_OX_ABSOLUTE_VOICE &)> set;
        UVF_BINARY_VERSION version;
        bool little;
        const char *expected;
        const char *message;
    };
    const std::vector<CASE> cases = {
        {"defaults, 1.0", [](auto &) {}, UVF_BINARY_VERSION::Version1_0(), false, "0A 00 00 00 00 00 FF FF 00 00 00 01", nullptr},
        {"defaults, 1.1 big-endian", [](auto &) {}, UVF_BINARY_VERSION::Version1_1(), false, "0A 00 00 00 00 00 FF FF 00 00 00 01", nullptr},
        {"defaults, 1.1 little-endian", [](auto &) {}, UVF_BINARY_VERSION::Version1_1(), true, "0A 00 00 00 00 00 FF FF 00 00 01 00", nullptr},
        {"pf damper, fingered off", [](auto &r) { r.sustainMode = SUS_MODE_PF_DAMPER; r.portamentoFingered = 0; }, UVF_BINARY_VERSION::Version1_1(), false,
         "0A 00 21 00 00 00 FF FF 00 00 00 01", nullptr},
        {"note-off pended", [](auto &r) { r.sustainMode = SUS_MODE_NOTE_OFF_PENDED; }, UVF_BINARY_VERSION::Version1_1(), false,
         "0A 00 30 00 00 00 FF FF 00 00 00 01", nullptr},
        {"chip TGL4", [](auto &r) { r.chipCompatibility = CHIP_TYPE_TGL4; }, UVF_BINARY_VERSION::Version1_1(), false, "0A 00 00 02 00 00 FF FF 00 00 00 01", nullptr},
        {"chip TGL2", [](auto &r) { r.chipCompatibility = CHIP_TYPE_TGL2; }, UVF_BINARY_VERSION::Version1_1(), false, "0A 00 00 00 00 00 FF FF 00 00 00 01", nullptr},
        {"insertion input +6 dB", [](auto &r) { r.insertionInputVolume = 6.0; }, UVF_BINARY_VERSION::Version1_1(), false, "0A 00 00 00 F0 00 FF FF 00 00 00 01", nullptr},
        {"insertion input -60 dB", [](auto &r) { r.insertionInputVolume = -60.0; }, UVF_BINARY_VERSION::Version1_1(), false,
         "0A 00 00 00 7F 00 FF FF 00 00 00 01", "insertionInputVolume: Rounded to the range. (-127..127)"},
    };
    for (const CASE &c : cases) {
        SCOPED_TRACE(c.what);
        VOICEDATA_OX_ABSOLUTE_VOICE voice(factory);
        c.set(voice.VoiceCommon());
        voice.ElementOscBlock(0).waveformNum = 0;
        messenger.clear();
        std::ostringstream out;
        const unsigned size = voice.MakeBin(out, Setting(c.little, c.version));
        EXPECT_EQ(size, out.str().size());
        EXPECT_EQ(Hex(out.str().substr(0, 12)), c.expected);
        if (c.message) {
            EXPECT_TRUE(messenger.has(VMSG::LEVEL_WARNING, 0x10600, c.message));
        }
    }
}

TEST_F(OxAbsoluteVoice, TooManyElementsForOldRecords)
{
    VOICEDATA_OX_ABSOLUTE_VOICE voice(factory);
    for (int i = 0; i < 256; ++i)
        voice.ElementOscBlock(i).waveformNum = 0;
    std::ostringstream out;
    EXPECT_THROW(voice.MakeBin(out, Setting(false, UVF_BINARY_VERSION::Version1_0())), std::string);
    EXPECT_TRUE(out.str().empty());
    std::ostringstream current;
    voice.MakeBin(current, Setting(false, UVF_BINARY_VERSION::Version1_1()));
    EXPECT_EQ(Hex(current.str().substr(10, 2)), "01 00");
}

TEST_F(OxAbsoluteVoice, PresetWaveformOfAnotherProductRefusesTheVoiceOnce)
{
    VOICEDATA_OX_ABSOLUTE_VOICE voice(factory);
    voice.ElementOscBlock(0).waveformNum = 1;
    auto &foreign = voice.ElementOscBlock(2).presetWaveformProduct;
    foreign.present = true;
    foreign.text = "Other";
    foreign.number = 3;
    UVF_BINARY_SETTING setting = Setting();
    setting.product = "Mine";
    const std::string unknown = "presetWaveformProduct: Unknown product.";
    EXPECT_EQ(voice.GetBinByteSize(setting), 0u);
    EXPECT_EQ(messenger.texts(), std::vector<std::string>{unknown});
    messenger.clear();
    std::ostringstream out;
    EXPECT_EQ(voice.MakeBin(out, setting), 0u);
    EXPECT_TRUE(out.str().empty());
    EXPECT_EQ(messenger.texts(), std::vector<std::string>{unknown});
    EXPECT_TRUE(messenger.has(VMSG::LEVEL_ERROR, 0x10B00, unknown));
    setting.product = "Other";
    EXPECT_GT(voice.GetBinByteSize(setting), 0u);
}

TEST_F(OxAbsoluteVoice, FileReadsAsTheTypeAndWritesItsWord)
{
    auto voice = Read(OxAbsoluteVoiceVoice("<volume>-3.0</volume><voiceElement number=\"2\"><name>E</name>"
                            "<oxAbsoluteVoiceSetup><ampAttackOffset>-6.0</ampAttackOffset></oxAbsoluteVoiceSetup>"
                            "</voiceElement><sustainMode>PF_DAMPER</sustainMode>"));
    ASSERT_NE(voice, nullptr);
    ASSERT_EQ(TestSupport::dynamicType(*voice), typeid(VOICEDATA_OX_ABSOLUTE_VOICE));
    auto &ox = static_cast<VOICEDATA_OX_ABSOLUTE_VOICE &>(*voice);
    EXPECT_EQ(ox.VoiceCommon().sustainMode, SUS_MODE_PF_DAMPER);
    ASSERT_EQ(TestSupport::dynamicType(*ox.GetpVcCmn()->GetpVcElm(2)), typeid(VOICE_ELEMENT_OX_ABSOLUTE_VOICE));
    EXPECT_EQ(ox.GetpVcCmn()->GetpVcElm(2)->GetData().oxAbsoluteVoiceSetup.ampAttackOffset.value, -6.0);
    const std::string written = voice->MakeUVF().ToString(0);
    const std::size_t type = written.find("<voiceType>OX_ABSOLUTE_VOICE</voiceType>");
    ASSERT_NE(type, std::string::npos);
    EXPECT_LT(type, written.find("<voiceCommon"));
    EXPECT_NE(written.find("uvf:VOICE_COMMON_OX_ABSOLUTE_VOICE"), std::string::npos);
}

TEST_F(OxAbsoluteVoice, AccessorFailureCodes)
{
    VOICEDATA_OX_ABSOLUTE_VOICE voice(factory);
    const VOICEDATA_OX_ABSOLUTE_VOICE &constVoice = voice;
    struct CASE {
        const char *what;
        std::function<void()> call;
        ERRCODE code;
    };
    const std::vector<CASE> cases = {
        {"no common", [&] { constVoice.GetpVcCmn(); }, NOT_EXIST},
        {"element 65535", [&] { voice.ElementPitBlock(65535); }, MAX_INDEX_OVER},
        {"missing element, read-only", [&] { voice.ElementOscBlock(0); constVoice.ElementLfoBlock(3); }, NOT_EXIST},
        {"bank 255", [&] { voice.GetpVcCmn()->GetpVcElm(0)->GetpElmBnk(255); }, MAX_INDEX_OVER},
        {"another type's block", [&] { voice.GetpVcCmn()->GetpVcElm(0)->Composition().PitBlock<UVF_PITCH_BLOCK_NATURAL_PIANO>(); },
         BAD_CAST},
    };
    for (const CASE &c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.call();
            ADD_FAILURE() << "no error";
        } catch (ERRCODE code) {
            EXPECT_EQ(code, c.code);
        }
    }
    EXPECT_TRUE(voice.GetpVcCmn()->CreateElementBank(0, 254));
    EXPECT_FALSE(voice.GetpVcCmn()->CreateElementBank(65535, 0));
    EXPECT_EQ(voice.ElementPitBlock(65534).pitchScalingSens, 100);
}

TEST_F(OxAbsoluteVoice, CloneAndCopiesKeepTheirClasses)
{
    VOICEDATA_OX_ABSOLUTE_VOICE voice(factory);
    voice.ElementOscBlock(5).waveformNum = 7;
    voice.GetpVcCmn()->GetpVcElm(5)->GetData().oxAbsoluteVoiceSetup.cutoffAttackOffset = 300.0;
    ASSERT_TRUE(voice.GetpVcCmn()->CreateElementBank(5, 254));
    std::unique_ptr<VOICEDATA> clone(voice.Clone());
    ASSERT_EQ(TestSupport::dynamicType(*clone), typeid(VOICEDATA_OX_ABSOLUTE_VOICE));
    auto &copy = static_cast<VOICEDATA_OX_ABSOLUTE_VOICE &>(*clone);
    ASSERT_EQ(TestSupport::dynamicType(*copy.GetpVcCmn()->GetpVcElm(5)), typeid(VOICE_ELEMENT_OX_ABSOLUTE_VOICE));
    EXPECT_EQ(TestSupport::dynamicType(*copy.GetpVcCmn()->GetpVcElm(5)->GetpElmBnk(254)), typeid(ELEMENT_BANK_OX_ABSOLUTE_VOICE));
    EXPECT_EQ(copy.GetpVcCmn()->GetpVcElm(5)->GetData().oxAbsoluteVoiceSetup.cutoffAttackOffset.value, 300.0);

    EXPECT_TRUE(copy.CopyVoiceElement(voice, 5, 9));
    ASSERT_EQ(TestSupport::dynamicType(*copy.GetpVcCmn()->GetpVcElm(9)), typeid(VOICE_ELEMENT_OX_ABSOLUTE_VOICE));
    EXPECT_EQ(copy.GetpVcCmn()->GetpVcElm(9)->GetData().number, 9u);
    EXPECT_EQ(copy.GetpVcCmn()->GetpVcElm(9)->GetData().oxAbsoluteVoiceSetup.cutoffAttackOffset.value, 300.0);
    EXPECT_FALSE(copy.CopyVoiceElement(voice, 2, 5));
    EXPECT_TRUE(copy.CopyElementBank(voice, 5, 254, 9, 3));
    EXPECT_EQ(TestSupport::dynamicType(*copy.GetpVcCmn()->GetpVcElm(9)->GetpElmBnk(3)), typeid(ELEMENT_BANK_OX_ABSOLUTE_VOICE));
    VOICEDATA_NATURAL_PIANO piano(factory);
    piano.ElementOscBlock(0);
    EXPECT_FALSE(piano.CopyVoiceElement(voice, 5, 0));
}

// The family's version rule on both types' LFO: files of 1.1 and older
// stored the amplitude depth with the opposite sign.
TEST_F(OxAbsoluteVoice, LfoAmDepthOfOlderFilesOnBothTypes)
{
    struct CASE {
        UVF_VERSION version;
        double depth;
        const char *byte19;
    };
    const std::vector<CASE> cases = {{UVF_VERSION::Version1_1(), -6.0, "10"},
                                     {UVF_VERSION::Version1_2(), 6.0, "00"},
                                     {UVF_VERSION::LatestVersion(), 6.0, "00"}};
    const std::string xml = "<lfoBlock><amDepth>6.0</amDepth></lfoBlock>";
    for (const CASE &c : cases) {
        SCOPED_TRACE(std::to_string(c.version.major) + "." + std::to_string(c.version.minor));
        LFO_BLOCK_OX_ABSOLUTE_VOICE ox;
        LFO_BLOCK_NATURAL_PIANO piano;
        ASSERT_TRUE(ReadNode(ox, xml, "lfoBlock", c.version));
        ASSERT_TRUE(ReadNode(piano, xml, "lfoBlock", c.version));
        EXPECT_EQ(ox.GetData().amDepth.value, c.depth);
        EXPECT_EQ(piano.GetData().amDepth.value, c.depth);
        std::ostringstream out;
        EXPECT_EQ(ox.MakeBin(out, Setting()), 28u);
        EXPECT_EQ(Hex(out.str()).substr(19 * 3, 2), c.byte19);
        EXPECT_NE(WriteNode(piano).find("uvf:LFO_BLOCK_NATURAL_PIANO"), std::string::npos);
        EXPECT_NE(WriteNode(ox).find("uvf:LFO_BLOCK_OX_ABSOLUTE_VOICE"), std::string::npos);
    }
}
