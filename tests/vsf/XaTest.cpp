// The articulation voice: its trigger block (key-on delay, thirteen roles,
// key-off time and table in eight bytes), its common's "xaSetup" section
// with the four condition sets and its 40-byte record by basic mode, the
// typed accessors' failures, copies, and whole voices read and written.

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <sstream>

#include "vsf/support/AccessorFailures.h"
#include "vsf/support/MemoryStreamFactory.h"
#include "vsf/support/RecordingMessenger.h"
#include "vsf/support/ReadFailures.h"
#include "vsf/support/RecordBytes.h"
#include "vsf/support/TreeHelpers.h"
#include "vsf/support/VoiceFileTest.h"
#include "vsf/voice-derived/organ-flute/vsf_vcedata_organ_flute.h"
#include "vsf/voice-derived/xa/vsf_vcedata_xa.h"
#include "common/DynamicType.h"

using namespace VSF;
using namespace VsfTest;

namespace {

const UVF_BINARY_VERSION &XaV050() { return UVF_BINARY_VERSION::Version0_50(); }
const UVF_BINARY_VERSION &XaV10() { return UVF_BINARY_VERSION::Version1_0(); }
const UVF_BINARY_VERSION &XaV11() { return UVF_BINARY_VERSION::Version1_1(); }
const UVF_BINARY_VERSION &XaV12() { return UVF_BINARY_VERSION::Version1_2(); }

const char *const kModeWarning = "xaBasicMode: Out of range. (0-4)\n";

std::string XaVoice(const std::string &common, const std::string &version = "1.10")
{
    return "<?xml version=\"1.0\"?><voiceData version=\"" + version +
           "\" xmlns:xsi=\"x\" xmlns:uvf=\"u\"><voiceType>XA_PHRASE</voiceType>"
           "<voiceCommon xsi:type=\"uvf:VOICE_COMMON_XA\">" +
           common + "</voiceCommon></voiceData>";
}

std::string WithSetup(const std::string &children)
{
    return XaVoice("<xaSetup>" + children + "</xaSetup>");
}

// The messages of the common's code (the element's default blocks send
// their own).
std::vector<std::string> XaCommonTexts(const RecordingMessenger &messenger)
{
    std::vector<std::string> texts;
    for (const VMSG &m : messenger.messages()) {
        if (m.code == 0x10600)
            texts.push_back(m.text);
    }
    return texts;
}

class Xa : public VoiceFileTest {
protected:
    static std::string Trigger(TRIGGER_BLOCK_XA &block, const UVF_BINARY_SETTING &setting)
    {
        return Hex(CheckedRecord(block, setting));
    }

    // The common's 40 bytes of a whole voice, size checked against bytes.
    static std::string Common(VOICEDATA_XA &voice, const UVF_BINARY_SETTING &setting)
    {
        return Hex(CheckedRecord(voice, setting).substr(0, 40));
    }

    // A voice with `elements` elements to write.
    std::unique_ptr<VOICEDATA_XA> Written(int elements = 1)
    {
        auto voice = std::make_unique<VOICEDATA_XA>(factory);
        for (int e = 0; e < elements; ++e)
            voice->ElementOscBlock(e).waveformNum = 0;
        return voice;
    }

    const VOICEDATA_XA &Typed(const std::unique_ptr<VOICEDATA> &voice)
    {
        return dynamic_cast<const VOICEDATA_XA &>(*voice);
    }
};

}  // namespace

// --- trigger block ------------------------------------------------------------------------------

TEST_F(Xa, TriggerRecord)
{
    struct CASE {
        const char *what;
        std::function<void(UVF_TRIGGER_BLOCK_XA &)> set;
        bool little;
        const char *expected;
        const char *rounded;  // the name whose rounding is logged, with its range
    };
    const auto all = [](UVF_TRIGGER_BLOCK_XA &r) {
        for (UVF_FLAG *flag : {&r.controllerSw1, &r.controllerSw2, &r.controllerSw3, &r.portamento, &r.legatoUpper,
                               &r.legatoLower, &r.waveCycle1, &r.waveCycle2, &r.waveCycle3, &r.waveCycle4,
                               &r.chordTrigger, &r.footSwTrigger, &r.keyOffSound})
            *flag = 1;
    };
    const std::vector<CASE> cases = {
        {"default, big-endian", [](auto &) {}, false, "00 00 00 00 00 F0 FF FF", nullptr},
        {"default, little-endian", [](auto &) {}, true, "00 00 00 00 00 F0 FF FF", nullptr},
        {"delay 20004 ms", [](auto &r) { r.keyOnDelayTime = 20004; }, false, "07 D0 00 00 00 F0 FF FF", nullptr},
        {"delay 20005 ms", [](auto &r) { r.keyOnDelayTime = 20005; }, false, "07 D0 00 00 00 F0 FF FF", "keyOnDelayTime: Rounded to the range. (0..2000)"},
        {"delay -4 ms", [](auto &r) { r.keyOnDelayTime = -4; }, false, "00 00 00 00 00 F0 FF FF", nullptr},
        {"delay -5 ms", [](auto &r) { r.keyOnDelayTime = -5; }, false, "00 00 00 00 00 F0 FF FF", "keyOnDelayTime: Rounded to the range. (0..2000)"},
        {"delay 1000 ms", [](auto &r) { r.keyOnDelayTime = 1000; }, false, "00 64 00 00 00 F0 FF FF", nullptr},
        {"key-off time 0", [](auto &r) { r.keyOffSoundKeyOffTime = 0; }, false, "00 00 00 00 00 F0 FF FF", nullptr},
        {"key-off time -30", [](auto &r) { r.keyOffSoundKeyOffTime = -30; }, false, "00 00 00 00 00 F0 FF FF", nullptr},
        {"key-off time 1", [](auto &r) { r.keyOffSoundKeyOffTime = 1; }, false, "00 00 00 00 01 F0 FF FF", "keyOffSoundKeyOffTime: Rounded to the range. (1..255)"},
        {"key-off time 4", [](auto &r) { r.keyOffSoundKeyOffTime = 4; }, false, "00 00 00 00 01 F0 FF FF", "keyOffSoundKeyOffTime: Rounded to the range. (1..255)"},
        {"key-off time 5", [](auto &r) { r.keyOffSoundKeyOffTime = 5; }, false, "00 00 00 00 01 F0 FF FF", nullptr},
        {"key-off time 2550", [](auto &r) { r.keyOffSoundKeyOffTime = 2550; }, false, "00 00 00 00 FF F0 FF FF", nullptr},
        {"key-off time 2555", [](auto &r) { r.keyOffSoundKeyOffTime = 2555; }, false, "00 00 00 00 FF F0 FF FF", "keyOffSoundKeyOffTime: Rounded to the range. (1..255)"},
        {"thirteen roles", all, false, "00 00 FC FD 00 F0 FF FF", nullptr},
        {"thirteen roles, little-endian", all, true, "00 00 FD FC 00 F0 FF FF", nullptr},
        {"key-off sound only", [](auto &r) { r.keyOffSound = 1; }, false, "00 00 00 01 00 F0 FF FF", nullptr},
        {"controller switch 1 only", [](auto &r) { r.controllerSw1 = 1; }, false, "00 00 80 00 00 F0 FF FF", nullptr},
        {"legato lower, wave cycle 4, foot switch", [](auto &r) { r.legatoLower = r.waveCycle4 = r.footSwTrigger = 1; }, false, "00 00 04 14 00 F0 FF FF", nullptr},
        {"sensitivity 6", [](auto &r) { r.keyOffTimeToLevelTable.sens = 6; }, false, "00 00 00 00 00 00 FF FF", nullptr},
        {"sensitivity 10", [](auto &r) { r.keyOffTimeToLevelTable.sens = 10; }, false, "00 00 00 00 00 10 FF FF", nullptr},
        {"sensitivity 50", [](auto &r) { r.keyOffTimeToLevelTable.sens = 50; }, false, "00 00 00 00 00 70 FF FF", nullptr},
        {"sensitivity 101", [](auto &r) { r.keyOffTimeToLevelTable.sens = 101; }, false, "00 00 00 00 00 F0 FF FF", nullptr},
        {"preset table 5", [](auto &r) { r.keyOffTimeToLevelTable.SetPresetNumber(5); }, false, "00 00 00 00 00 F0 80 05", nullptr},
        {"little-endian swaps the words only",
         [](auto &r) { r.keyOnDelayTime = 1000; r.controllerSw1 = 1; r.keyOffSoundKeyOffTime = 100; r.keyOffTimeToLevelTable.SetPresetNumber(5); },
         true, "64 00 00 80 0A F0 05 80", nullptr},
    };
    for (const CASE &c : cases) {
        SCOPED_TRACE(c.what);
        for (const UVF_BINARY_VERSION &version : {XaV050(), XaV10(), XaV11(), XaV12()}) {
            TRIGGER_BLOCK_XA block;
            c.set(block.GetData());
            messenger.clear();
            EXPECT_EQ(Trigger(block, Setting(c.little, version)), c.expected);
            if (c.rounded) {
                EXPECT_EQ(messenger.texts(), std::vector<std::string>{c.rounded});
                EXPECT_TRUE(messenger.has(VMSG::LEVEL_WARNING, 0x10C00, c.rounded));
            } else {
                EXPECT_TRUE(messenger.texts().empty());
            }
            EXPECT_TRUE(block.IsConvertible(version));
        }
    }
}

TEST_F(Xa, TriggerKeyOffTableIsNumberedAndListedWhenOwn)
{
    TRIGGER_BLOCK_XA block;
    block.GetData().keyOffTimeToLevelTable = DataTable(4);
    block.GetData().keyOffTimeToLevelTable.sens = 50;
    // Both passes started from the same number give the table that number.
    block.SetPackagedTableNumber(9);
    EXPECT_EQ(block.GetBinByteSize(Setting()), 8u);
    EXPECT_EQ(block.GetPackagedTableNumber(), 1u);
    block.SetPackagedTableNumber(9);
    EXPECT_EQ(Trigger(block, Setting()).substr(5 * 3), "70 00 09");
    block.SetPackagedTableNumber(9);
    EXPECT_EQ(Trigger(block, Setting(true)).substr(5 * 3), "70 09 00");
    std::vector<const UVF_TABLE *> tables;
    block.SetValidTableTo(tables, Setting());
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_EQ(tables[0], &block.GetData().keyOffTimeToLevelTable);
    // A preset table stays out of the table area.
    block.GetData().keyOffTimeToLevelTable.kind = UVF_TABLE::KIND_PRESET;
    block.GetData().keyOffTimeToLevelTable.SetPresetNumber(3);
    tables.clear();
    block.SetValidTableTo(tables, Setting());
    EXPECT_TRUE(tables.empty());
}

TEST_F(Xa, TriggerVoiceFile)
{
    struct CASE {
        const char *children;
        std::function<void(const UVF_TRIGGER_BLOCK_XA &)> check;
    };
    const UVF_TRIGGER_BLOCK_XA defaults;
    const std::vector<CASE> cases = {
        {"", [&](auto &r) { EXPECT_TRUE(r == defaults); }},
        {"<keyOnDelayTime>12.9</keyOnDelayTime>", [](auto &r) { EXPECT_EQ(r.keyOnDelayTime, 12); }},
        {"<legatoUpper> \n ON\t\r\n</legatoUpper><waveCycle3>on</waveCycle3><chordTrigger>1</chordTrigger>",
         [](auto &r) { EXPECT_TRUE(r.legatoUpper); EXPECT_FALSE(r.waveCycle3); EXPECT_FALSE(r.chordTrigger); }},
        {"<other><deeper>1</deeper></other><keyOffSoundKeyOffTime>-20</keyOffSoundKeyOffTime>",
         [](auto &r) { EXPECT_EQ(r.keyOffSoundKeyOffTime, -20); }},
        {"<keyOffTimeToLevelTable number=\"0\"><presetTable>7</presetTable><sens>30</sens></keyOffTimeToLevelTable>",
         [](auto &r) { EXPECT_EQ(r.keyOffTimeToLevelTable.PresetNumber(), 7); EXPECT_EQ(r.keyOffTimeToLevelTable.sens, 30); }},
    };
    for (const CASE &c : cases) {
        SCOPED_TRACE(c.children);
        TRIGGER_BLOCK_XA block;
        messenger.clear();
        ASSERT_TRUE(ReadNode(block, std::string("<triggerBlock>") + c.children + "</triggerBlock>", "triggerBlock"));
        c.check(block.GetData());
        const std::string written = WriteNode(block);
        EXPECT_NE(written.find("xsi:type=\"uvf:TRIGGER_BLOCK_XA\""), std::string::npos);
        TRIGGER_BLOCK_XA again;
        ASSERT_TRUE(ReadNode(again, written, "triggerBlock"));
        EXPECT_TRUE(again.GetData() == block.GetData());
    }
    // Every key written, in order, defaults included.
    TRIGGER_BLOCK_XA block;
    const std::string written = WriteNode(block);
    std::size_t at = 0;
    for (const char *tag :
         {"<keyOnDelayTime>0<", "<controllerSw1>OFF<", "<controllerSw2>OFF<", "<controllerSw3>OFF<", "<portamento>OFF<",
          "<legatoUpper>OFF<", "<legatoLower>OFF<", "<waveCycle1>OFF<", "<waveCycle2>OFF<", "<waveCycle3>OFF<",
          "<waveCycle4>OFF<", "<chordTrigger>OFF<", "<footSwTrigger>OFF<", "<keyOffSound>OFF<",
          "<keyOffSoundKeyOffTime>0<", "<keyOffTimeToLevelTable"}) {
        SCOPED_TRACE(tag);
        const std::size_t found = written.find(tag, at);
        ASSERT_NE(found, std::string::npos);
        at = found;
    }
    ExpectReadFailures<TRIGGER_BLOCK_XA>(messenger, "triggerBlock", 0x10C00,
        {{"<keyOnDelayTime>abc</keyOnDelayTime>", "keyOnDelayTime: Invalid value."},
         {"<keyOffSoundKeyOffTime>99999999999</keyOffSoundKeyOffTime>",
          "keyOffSoundKeyOffTime: Out of range."}});
}

TEST_F(Xa, TriggerRecordsCompare)
{
    UVF_TRIGGER_BLOCK_XA a;
    UVF_TRIGGER_BLOCK_XA b;
    EXPECT_TRUE(a == b);
    const std::vector<std::function<void(UVF_TRIGGER_BLOCK_XA &)>> changes = {
        [](auto &r) { r.keyOnDelayTime = 1; },
        [](auto &r) { r.waveCycle2 = 1; },
        [](auto &r) { r.keyOffSound = 1; },
        [](auto &r) { r.keyOffSoundKeyOffTime = 5; },
        [](auto &r) { r.keyOffTimeToLevelTable.sens = 99; },
        [](auto &r) { r.keyOffTimeToLevelTable.SetPresetNumber(2); },
    };
    for (std::size_t i = 0; i < changes.size(); ++i) {
        SCOPED_TRACE(i);
        b = a;
        changes[i](b);
        EXPECT_FALSE(a == b);
    }
    // Flags compare as truth values.
    b = a;
    a.portamento = 1;
    b.portamento = 7;
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(UVF_TRIGGER_BLOCK_XA() == UVF_TRIGGER_BLOCK_ORGAN_FLUTE());
}

// --- common record --------------------------------------------------------------------------------

TEST_F(Xa, FreshCommonRecordByVersionAndByteOrder)
{
    struct CASE {
        UVF_BINARY_VERSION version;
        bool little;
        const char *count;  // bytes 10-11
    };
    const std::string head = "66 00 00 00 00 00 FF FF 00 00 ";
    // Bytes 12 to 39: all 0 but byte 29.
    std::string tail;
    for (int at = 12; at < 40; ++at)
        tail += at == 29 ? " 01" : " 00";
    for (const CASE &c : {CASE{XaV11(), true, "02 00"}, CASE{XaV11(), false, "00 02"}, CASE{XaV12(), true, "02 00"},
                          CASE{XaV10(), true, "00 02"}, CASE{XaV10(), false, "00 02"}, CASE{XaV050(), true, "00 02"}}) {
        SCOPED_TRACE(c.count);
        auto voice = Written(2);
        messenger.clear();
        EXPECT_EQ(Common(*voice, Setting(c.little, c.version)), head + c.count + tail);
        // The unset key-off velocity is raised to 1, once.
        EXPECT_EQ(XaCommonTexts(messenger), std::vector<std::string>{"keyOffSoundLessThanVel: Rounded to the range. (1..127)"});
    }
}

TEST_F(Xa, CommonValueConversions)
{
    struct CASE {
        const char *what;
        std::function<void(UVF_VOICE_COMMON_XA &)> set;
        unsigned offset;
        const char *bytes;
        const char *message;  // level 2, 0x10600
    };
    const std::vector<CASE> cases = {
        {"volume -12 dB", [](auto &r) { r.volume = -12.0; }, 1, "20", nullptr},
        {"volume +3 dB", [](auto &r) { r.volume = 3.0; }, 1, "00", "volume: Rounded to the range. (0..255)"},
        {"insertion input -60 dB", [](auto &r) { r.insertionInputVolume = -60.0; }, 4, "7F", "insertionInputVolume: Rounded to the range. (-127..127)"},
        {"insertion input +6 dB", [](auto &r) { r.insertionInputVolume = 6.0; }, 4, "F0", nullptr},
        {"insertion output +60 dB", [](auto &r) { r.insertionOutputVolume = 60.0; }, 5, "81", "insertionOutputVolume: Rounded to the range. (-127..127)"},
        {"note-off pended, fingered off", [](auto &r) { r.sustainMode = SUS_MODE_NOTE_OFF_PENDED; r.portamentoFingered = 0; }, 2, "31", nullptr},
        {"sustain mode 9", [](auto &r) { r.sustainMode = static_cast<UVF_SUS_MODE>(9); }, 2, "00", nullptr},
        {"chip TGL4", [](auto &r) { r.chipCompatibility = CHIP_TYPE_TGL4; }, 3, "02", nullptr},
        {"chip TGM3", [](auto &r) { r.chipCompatibility = CHIP_TYPE_TGM3; }, 3, "00", nullptr},
        {"chip TGM2 family", [](auto &r) { r.chipCompatibility = CHIP_TYPE_TGM2_FAMILY; }, 3, "01", nullptr},
        {"velocity preset table 5", [](auto &r) { r.velocityConvertTable.SetPresetNumber(5); }, 6, "80 05", nullptr},
        {"own velocity table: the first number", [](auto &r) { r.velocityConvertTable = DataTable(3); }, 6, "00 00", nullptr},
        {"the trigger settings, masked",
         [](auto &r) {
             auto &s = r.xaSetup;
             s.keyOffSoundModeType = 7; s.keyOffSoundLessThanVel = 64; s.chordTriggerModeType = 15;
             s.pitchBendModeType = 9; s.footSwTriggerModeType = 0x1F; s.footSwTriggerControllerNum = 200;
             s.footSwTriggerNoteKeyOnNote = 60; s.footSwTrigger2Enable = 1; },
         28, "03 40 07 00 01 00 0F C8 00 3C 01 00", nullptr},
        {"key-off velocity 255 (read from -1)", [](auto &r) { r.xaSetup.keyOffSoundLessThanVel = 255; r.xaSetup.footSwTriggerNoteKeyOnNote = 1; }, 29, "7F", "keyOffSoundLessThanVel: Rounded to the range. (1..127)"},
        {"foot-switch note -1", [](auto &r) { r.xaSetup.keyOffSoundLessThanVel = 1; r.xaSetup.footSwTriggerNoteKeyOnNote = -1; }, 37, "00", "footSwTriggerNoteKeyOnNote: Rounded to the range. (0..127)"},
    };
    for (const CASE &c : cases) {
        SCOPED_TRACE(c.what);
        auto voice = Written();
        voice->VoiceCommon().xaSetup.keyOffSoundLessThanVel = 1;
        c.set(voice->VoiceCommon());
        messenger.clear();
        const std::string record = Common(*voice, Setting());
        EXPECT_EQ(record.substr(c.offset * 3, std::string(c.bytes).size()), c.bytes);
        if (c.message) {
            EXPECT_EQ(XaCommonTexts(messenger), std::vector<std::string>{c.message});
            EXPECT_TRUE(messenger.has(VMSG::LEVEL_WARNING, 0x10600, c.message));
        } else {
            EXPECT_TRUE(XaCommonTexts(messenger).empty());
        }
    }
}

// Byte 12 and bytes 16-27 by basic mode; the set of another mode never
// shows.
TEST_F(Xa, CommonRecordByBasicMode)
{
    struct CASE {
        const char *what;
        std::function<void(UVF_XA_SETUP &)> set;
        const char *bytes;  // 12 to 27
        std::vector<std::string> messages;
    };
    const auto others = [](UVF_XA_SETUP &s) {
        s.controller.controller = 1;
        s.portamento.monoType = 3;
        s.legato.modeType = 1;
        s.waveCycle.maxNumber = 5;
    };
    const std::vector<CASE> cases = {
        {"none", [&](auto &s) { others(s); }, "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00", {}},
        {"controller", [&](auto &s) { others(s); s.xaBasicMode = 1; s.controller.controller = 3; s.controller.noteCondition = 0x1FF; },
         "01 00 00 00 01 FF FF FF FF FF FF FF 00 00 00 00", {}},
        {"controller, preset tables", [](auto &s) { s.xaBasicMode = 1; s.controller.controllerSw1Table.SetPresetNumber(1); s.controller.controllerSw3Table.SetPresetNumber(0x7FFF); },
         "01 00 00 00 00 00 80 01 FF FF FF FF 00 00 00 00", {}},
        {"portamento defaults", [&](auto &s) { others(s); s.xaBasicMode = 2; s.portamento.monoType = 0; },
         "02 00 00 00 00 00 01 01 00 00 00 00 00 00 00 00", {}},
        {"portamento", [](auto &s) { s.xaBasicMode = 2; s.portamento.modeType = 3; s.portamento.monoType = 258; s.portamento.noteInterval = 0; s.portamento.lessThanVel = 200; s.portamento.triggerAvailable = 1; },
         "02 00 00 00 01 02 01 7F 00 01 00 00 00 00 00 00",
         {"noteInterval: Rounded to the range. (1..127)", "lessThanVel: Rounded to the range. (1..127)"}},
        {"legato defaults", [](auto &s) { s.xaBasicMode = 3; },
         "03 00 00 00 00 00 00 00 7F 7F 7F 7F 7F 00 00 00", {}},
        {"legato, velocity 200 above", [](auto &s) { s.xaBasicMode = 3; s.legato.velocity = 200; s.legato.velocityBelowAbove = 1; },
         "03 00 00 00 00 00 00 00 C8 7F 7F 7F 7F 00 00 00", {}},
        {"legato, velocity 128 above", [](auto &s) { s.xaBasicMode = 3; s.legato.velocity = 128; s.legato.velocityBelowAbove = 1; },
         "03 00 00 00 00 00 00 00 81 7F 7F 7F 7F 00 00 00", {"velocity: Rounded to the range. (1..127)"}},
        {"legato, every field",
         [](auto &s) {
             auto &l = s.legato;
             s.xaBasicMode = 3; l.modeType = 2; l.timeFrame = 1234; l.direction = 7; l.noteInterval = 0x85;
             l.noteIntervalBelowAbove = 1; l.velocity = 64; l.retriggerTime = 149; l.decayRate = 10;
             l.holdTime = 25549; l.holdRate = 0; },
         "03 00 00 00 00 7B 03 85 40 01 0A FF 00 00 00 00", {}},
        {"legato, clamped in order",
         [](auto &s) {
             auto &l = s.legato;
             s.xaBasicMode = 3; l.velocity = 0; l.timeFrame = 2555; l.retriggerTime = -51; l.decayRate = 128;
             l.holdTime = 25551; l.holdRate = -1; },
         "03 00 00 00 00 FF 00 00 01 00 7F FF 00 00 00 00",
         {"velocity: Rounded to the range. (1..127)", "timeFrame: Rounded to the range. (0..255)",
          "retriggerTime: Rounded to the range. (0..255)", "decayRate: Rounded to the range. (0..127)",
          "holdTime: Rounded to the range. (0..255)", "holdRate: Rounded to the range. (0..127)"}},
        {"wave cycle", [](auto &s) { s.xaBasicMode = 4; s.waveCycle.modeType = 7; s.waveCycle.maxNumber = 15; },
         "04 00 00 00 03 07 00 00 00 00 00 00 00 00 00 00", {}},
        {"mode 7", [&](auto &s) { others(s); s.xaBasicMode = 7; },
         "07 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00", {kModeWarning}},
        {"mode -1", [&](auto &s) { others(s); s.xaBasicMode = -1; },
         "FF 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00", {kModeWarning}},
    };
    for (const CASE &c : cases) {
        SCOPED_TRACE(c.what);
        for (bool little : {false, true}) {
            auto voice = Written();
            voice->VoiceCommon().xaSetup.keyOffSoundLessThanVel = 1;
            c.set(voice->VoiceCommon().xaSetup);
            messenger.clear();
            std::string expected = c.bytes;
            if (little && std::string(c.what) == "controller, preset tables")
                expected = "01 00 00 00 00 00 01 80 FF FF FF FF 00 00 00 00";
            EXPECT_EQ(Common(*voice, Setting(little)).substr(12 * 3, 16 * 3 - 1), expected);
            EXPECT_EQ(XaCommonTexts(messenger), c.messages);
            for (const std::string &m : c.messages)
                EXPECT_TRUE(messenger.has(VMSG::LEVEL_WARNING, 0x10600, m)) << m;
        }
    }
}

// The common's tables come first: the velocity table, then in mode 1 the
// three controller tables, and the elements' tables after them; the
// sizing pass numbers them alike, and the table area holds the same ones.
TEST_F(Xa, CommonTablesNumberedFirstAndOnlyInTheControllerMode)
{
    struct CASE {
        int mode;
        const char *refs;   // bytes 6-7, then 18-23
        std::size_t listed;  // the common's tables in the table area
        const char *trigger;  // the element trigger's table reference
    };
    for (const CASE &c : {CASE{1, "00 00 | 00 01 00 02 00 03", 4, "00 04"}, CASE{2, "00 00 | 00 00 00 00 00 00", 1, "00 01"}}) {
        SCOPED_TRACE(c.mode);
        auto voice = Written();
        auto &r = voice->VoiceCommon();
        r.xaSetup.keyOffSoundLessThanVel = 1;
        r.xaSetup.xaBasicMode = c.mode;
        r.velocityConvertTable = DataTable(1);
        r.xaSetup.controller.controllerSw1Table = DataTable(2);
        r.xaSetup.controller.controllerSw2Table = DataTable(3);
        r.xaSetup.controller.controllerSw3Table = DataTable(4);
        voice->ElementTrgBlock(0).keyOffTimeToLevelTable = DataTable(5);
        // The sizing pass alone hands out the same numbers.
        EXPECT_GT(voice->GetBinByteSize(Setting()), 0u);
        EXPECT_EQ(r.velocityConvertTable.packagedNumber, 0);
        const std::vector<int> controllerNumbers = {r.xaSetup.controller.controllerSw1Table.packagedNumber,
                                                    r.xaSetup.controller.controllerSw2Table.packagedNumber,
                                                    r.xaSetup.controller.controllerSw3Table.packagedNumber};
        const std::vector<int> expectedNumbers = c.mode == 1 ? std::vector<int>{1, 2, 3} : std::vector<int>{-1, -1, -1};
        EXPECT_EQ(controllerNumbers, expectedNumbers);
        std::ostringstream out;
        const unsigned size = voice->MakeBin(out, Setting());
        EXPECT_EQ(size, voice->GetBinByteSize(Setting()));
        ASSERT_EQ(size, out.str().size());
        const std::string record = Hex(out.str());
        const std::string common = record.substr(6 * 3, 5) + " | " + record.substr(18 * 3, 17);
        if (c.mode == 2) {
            // The portamento set stands where the references would.
            EXPECT_EQ(record.substr(16 * 3, 17), "00 00 01 01 00 00");
        } else {
            EXPECT_EQ(common, c.refs);
        }
        EXPECT_EQ(record.substr(6 * 3, 5), "00 00");
        // The element's trigger numbers its table next.
        EXPECT_NE(record.find(std::string("00 00 00 00 00 F0 ") + c.trigger), std::string::npos) << record;
        std::vector<const UVF_TABLE *> tables;
        voice->GetpVcCmn()->SetValidTableTo(tables, Setting());
        EXPECT_EQ(tables.size(), c.listed);
        EXPECT_EQ(tables[0], &r.velocityConvertTable);
    }
}

TEST_F(Xa, ElementCountsAndTheForeignWave)
{
    auto voice = Written(256);
    voice->VoiceCommon().xaSetup.keyOffSoundLessThanVel = 1;
    EXPECT_EQ(Common(*voice, Setting(false, XaV11())).substr(10 * 3, 5), "01 00");
    EXPECT_EQ(Common(*voice, Setting(true, XaV11())).substr(10 * 3, 5), "00 01");
    std::ostringstream out;
    messenger.clear();
    EXPECT_THROW(voice->MakeBin(out, Setting(false, XaV10())), std::string);
    EXPECT_TRUE(out.str().empty());
    EXPECT_TRUE(messenger.has(VMSG::LEVEL_ERROR, 0x10600, VOICE_COMMON::MAX_VOICE_ELEMENT_COUNT_ERROR_MESSAGE));
    voice->GetpVcCmn()->DeleteVoiceElement(255);
    EXPECT_EQ(Common(*voice, Setting(false, XaV10())).substr(10 * 3, 5), "00 FF");

    // A preset waveform of another product: the voice is refused whole.
    auto &foreign = voice->ElementOscBlock(3).presetWaveformProduct;
    foreign.present = true;
    foreign.text = "Other";
    UVF_BINARY_SETTING setting = Setting();
    setting.product = "Mine";
    messenger.clear();
    EXPECT_EQ(voice->GetBinByteSize(setting), 0u);
    std::ostringstream refused;
    EXPECT_EQ(voice->MakeBin(refused, setting), 0u);
    EXPECT_TRUE(refused.str().empty());
    EXPECT_TRUE(messenger.has(VMSG::LEVEL_ERROR, 0x10B00, "presetWaveformProduct: Unknown product."));
    // The same product is written.
    setting.product = "Other";
    EXPECT_GT(voice->GetBinByteSize(setting), 0u);
}

// --- voice file -------------------------------------------------------------------------------

TEST_F(Xa, SetupSectionRead)
{
    struct CASE {
        std::string file;
        std::function<void(const UVF_XA_SETUP &)> check;
    };
    const UVF_XA_SETUP defaults;
    const std::vector<CASE> cases = {
        {XaVoice(""), [&](auto &s) {
             EXPECT_TRUE(s == defaults);
             EXPECT_EQ(s.xaBasicMode, 0);
             EXPECT_EQ(s.portamento.noteInterval, 1);
             EXPECT_EQ(s.portamento.lessThanVel, 1);
             EXPECT_EQ(s.legato.velocity, 127);
             EXPECT_EQ(s.legato.retriggerTime, 12700);
             EXPECT_EQ(s.legato.holdTime, 12700);
             EXPECT_EQ(s.legato.holdRate, 127);
             EXPECT_EQ(s.legato.decayRate, 127);
         }},
        {WithSetup("<unknown><x>1</x></unknown><xaBasicMode>2</xaBasicMode>"), [](auto &s) { EXPECT_EQ(s.xaBasicMode, 2); }},
        {WithSetup("<keyOffSoundLessThanVel>300</keyOffSoundLessThanVel>"), [](auto &s) { EXPECT_EQ(s.keyOffSoundLessThanVel, 44); }},
        {WithSetup("<keyOffSoundLessThanVel>-1</keyOffSoundLessThanVel>"), [](auto &s) { EXPECT_EQ(s.keyOffSoundLessThanVel, 255); }},
        {WithSetup("<footSwTriggerControllerNum>260</footSwTriggerControllerNum><footSwTriggerNoteKeyOnNote>C3</footSwTriggerNoteKeyOnNote>"),
         [](auto &s) { EXPECT_EQ(s.footSwTriggerControllerNum, 4); EXPECT_EQ(s.footSwTriggerNoteKeyOnNote.value, 60); }},
        {WithSetup("<footSwTriggerNoteKeyOnNote>H9</footSwTriggerNoteKeyOnNote>"), [](auto &s) { EXPECT_EQ(s.footSwTriggerNoteKeyOnNote.value, -1); }},
        {WithSetup("<footSwTrigger2Enable> \n ON \r\n</footSwTrigger2Enable>"), [](auto &s) { EXPECT_TRUE(s.footSwTrigger2Enable); }},
        {WithSetup("<footSwTrigger2Enable>on</footSwTrigger2Enable>"), [](auto &s) { EXPECT_FALSE(s.footSwTrigger2Enable); }},
        {WithSetup("<keyOffSoundModeType>5</keyOffSoundModeType><chordTriggerModeType>6</chordTriggerModeType>"
               "<pitchBendModeType>-7</pitchBendModeType><footSwTriggerModeType>8</footSwTriggerModeType>"),
         [](auto &s) {
             EXPECT_EQ(s.keyOffSoundModeType, 5); EXPECT_EQ(s.chordTriggerModeType, 6);
             EXPECT_EQ(s.pitchBendModeType, -7); EXPECT_EQ(s.footSwTriggerModeType, 8); }},
        // Every set is read, whatever the basic mode.
        {WithSetup("<xaBasicMode>2</xaBasicMode>"
               "<controller><controller>1</controller><noteCondition>2</noteCondition>"
               "<controllerSw2Table number=\"0\"><presetTable>9</presetTable></controllerSw2Table></controller>"
               "<portamento><modeType>1</modeType><monoType>2</monoType><noteInterval>300</noteInterval>"
               "<lessThanVel>90</lessThanVel><triggerAvailable>ON</triggerAvailable><other>1</other></portamento>"
               "<legato><modeType>1</modeType><timeFrame>50</timeFrame><direction>2</direction>"
               "<noteInterval>12</noteInterval><noteIntervalBelowAbove>ON</noteIntervalBelowAbove>"
               "<velocity>-1</velocity><velocityBelowAbove>ON</velocityBelowAbove><retriggerTime>300</retriggerTime>"
               "<holdTime>400</holdTime><holdRate>20</holdRate><decayRate>30</decayRate></legato>"
               "<waveCycle><modeType>3</modeType><maxNumber>4</maxNumber></waveCycle>"),
         [](auto &s) {
             EXPECT_EQ(s.controller.controller, 1);
             EXPECT_EQ(s.controller.noteCondition, 2);
             EXPECT_EQ(s.controller.controllerSw2Table.PresetNumber(), 9);
             EXPECT_EQ(s.portamento.modeType, 1);
             EXPECT_EQ(s.portamento.monoType, 2);
             EXPECT_EQ(s.portamento.noteInterval, 44);
             EXPECT_EQ(s.portamento.lessThanVel, 90);
             EXPECT_TRUE(s.portamento.triggerAvailable);
             EXPECT_EQ(s.legato.timeFrame, 50);
             EXPECT_EQ(s.legato.direction, 2);
             EXPECT_EQ(s.legato.noteInterval, 12);
             EXPECT_TRUE(s.legato.noteIntervalBelowAbove);
             EXPECT_EQ(s.legato.velocity, 255);
             EXPECT_TRUE(s.legato.velocityBelowAbove);
             EXPECT_EQ(s.legato.retriggerTime, 300);
             EXPECT_EQ(s.legato.holdTime, 400);
             EXPECT_EQ(s.legato.holdRate, 20);
             EXPECT_EQ(s.legato.decayRate, 30);
             EXPECT_EQ(s.waveCycle.modeType, 3);
             EXPECT_EQ(s.waveCycle.maxNumber, 4);
         }},
    };
    for (const CASE &c : cases) {
        SCOPED_TRACE(c.file);
        messenger.clear();
        auto voice = Read(c.file);
        ASSERT_NE(voice, nullptr);
        ASSERT_EQ(TestSupport::dynamicType(*voice), typeid(VOICEDATA_XA));
        EXPECT_EQ(voice->GetData().voiceType, VOICE_TYPE_XA_PHRASE);
        c.check(Typed(voice).VoiceCommon().xaSetup);
        EXPECT_TRUE(XaCommonTexts(messenger).empty());
    }
    // The common's own keys beside the setup.
    auto voice = Read(XaVoice("<sustainMode>PF_DAMPER</sustainMode><portamentoFingered>OFF</portamentoFingered>"
                            "<xaSetup><xaBasicMode>1</xaBasicMode></xaSetup><volume>-3</volume>"));
    ASSERT_NE(voice, nullptr);
    EXPECT_EQ(Typed(voice).VoiceCommon().volume.value, -3.0);
    EXPECT_EQ(Typed(voice).VoiceCommon().sustainMode, SUS_MODE_PF_DAMPER);
    EXPECT_FALSE(Typed(voice).VoiceCommon().portamentoFingered);
    EXPECT_EQ(Typed(voice).VoiceCommon().xaSetup.xaBasicMode, 1);
}

TEST_F(Xa, SetupSectionFailures)
{
    // A basic mode outside 0..4 is kept, with a warning.
    for (const char *mode : {"7", "-1"}) {
        SCOPED_TRACE(mode);
        messenger.clear();
        auto voice = Read(WithSetup(std::string("<xaBasicMode>") + mode + "</xaBasicMode>"));
        ASSERT_NE(voice, nullptr);
        EXPECT_EQ(Typed(voice).VoiceCommon().xaSetup.xaBasicMode, std::stoi(mode));
        EXPECT_TRUE(messenger.has(VMSG::LEVEL_WARNING, 0x10600, kModeWarning));
    }
    struct BAD {
        const char *setup;
        const char *message;
    };
    for (const BAD &bad : {BAD{"<xaBasicMode>abc</xaBasicMode>", "xaBasicMode: Invalid value."},
                           BAD{"<chordTriggerModeType>99999999999</chordTriggerModeType>", "chordTriggerModeType: Out of range."},
                           BAD{"<legato><holdTime>x</holdTime></legato>", "holdTime: Invalid value."},
                           BAD{"<portamento><noteInterval>x</noteInterval></portamento>", "noteInterval: Invalid value."},
                           BAD{"<waveCycle><maxNumber>99999999999</maxNumber></waveCycle>", "maxNumber: Out of range."}}) {
        SCOPED_TRACE(bad.setup);
        messenger.clear();
        EXPECT_ANY_THROW(Read(WithSetup(bad.setup)));
        EXPECT_TRUE(messenger.has(VMSG::LEVEL_ERROR, 0x10600, bad.message));
    }
    // An empty section, or an empty set inside it, fails the reading.
    for (const char *empty : {"", "<controller></controller>", "<portamento/>", "<legato></legato>",
                              "<waveCycle></waveCycle>"}) {
        SCOPED_TRACE(empty);
        EXPECT_EQ(Read(WithSetup(empty)), nullptr);
    }
    // So does a controller table that cannot be read.
    EXPECT_EQ(Read(WithSetup("<controller><controllerSw1Table number=\"0\"></controllerSw1Table></controller>")), nullptr);
}

// Edits to every set survive a save, whatever the basic mode; the record
// still carries only the set of the mode.
TEST_F(Xa, EverySetIsWrittenBackAndTheRecordKeepsTheModeSet)
{
    auto voice = Written();
    UVF_XA_SETUP &s = voice->VoiceCommon().xaSetup;
    s.xaBasicMode = 2;
    s.keyOffSoundLessThanVel = 1;
    s.controller.controller = 1;
    s.controller.controllerSw3Table = DataTable(-3);
    s.portamento.monoType = 5;
    s.legato.velocity = 99;
    s.legato.holdRate = 3;
    s.waveCycle.maxNumber = 6;
    std::ostringstream out;
    voice->Output(out);
    const std::string written = out.str();
    std::size_t at = written.find("<xaSetup>");
    ASSERT_NE(at, std::string::npos);
    EXPECT_LT(written.find("<insertionOutputVolume>"), at);
    for (const char *tag : {"<xaBasicMode>2<", "<controller>", "<controller>1<", "<noteCondition>",
                            "<controllerSw1Table", "<controllerSw2Table", "<controllerSw3Table", "<portamento>",
                            "<modeType>", "<monoType>5<", "<noteInterval>", "<lessThanVel>", "<triggerAvailable>",
                            "<legato>", "<modeType>", "<timeFrame>", "<direction>", "<noteInterval>",
                            "<noteIntervalBelowAbove>", "<velocity>99<", "<velocityBelowAbove>", "<retriggerTime>",
                            "<holdTime>", "<holdRate>3<", "<decayRate>", "<waveCycle>", "<modeType>", "<maxNumber>6<",
                            "<keyOffSoundModeType>", "<keyOffSoundLessThanVel>1<", "<chordTriggerModeType>",
                            "<pitchBendModeType>", "<footSwTriggerModeType>", "<footSwTriggerControllerNum>",
                            "<footSwTriggerNoteKeyOnNote>C-2<", "<footSwTrigger2Enable>OFF<"}) {
        SCOPED_TRACE(tag);
        const std::size_t found = written.find(tag, at);
        ASSERT_NE(found, std::string::npos);
        at = found;
    }
    auto back = Read(written);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(TestSupport::dynamicType(*back), typeid(VOICEDATA_XA));
    EXPECT_TRUE(Typed(back).VoiceCommon() == voice->VoiceCommon());
    EXPECT_EQ(Typed(back).VoiceCommon().xaSetup.legato.velocity, 99);
    EXPECT_EQ(Typed(back).VoiceCommon().xaSetup.waveCycle.maxNumber, 6);
    std::ostringstream before, after;
    voice->MakeBin(before, Setting());
    back->MakeBin(after, Setting());
    EXPECT_EQ(Hex(after.str()), Hex(before.str()));
    // The controller's data table stays out of the portamento mode's record.
    std::vector<const UVF_TABLE *> tables;
    back->GetpVcCmn()->SetValidTableTo(tables, Setting());
    EXPECT_TRUE(tables.empty());

    // Mode 7: the warning again on writing; every set still goes out.
    s.xaBasicMode = 7;
    messenger.clear();
    std::ostringstream seven;
    voice->Output(seven);
    EXPECT_TRUE(messenger.has(VMSG::LEVEL_WARNING, 0x10600, kModeWarning));
    EXPECT_NE(seven.str().find("<xaBasicMode>7</xaBasicMode>"), std::string::npos);
    EXPECT_NE(seven.str().find("<holdRate>3</holdRate>"), std::string::npos);
}

TEST_F(Xa, WholeVoiceWritten)
{
    auto voice = Written();
    voice->ElementTrgBlock(0).portamento = 1;
    VOICE_ELEMENT &element = *voice->GetpVcCmn()->GetpVcElm(0);
    ASSERT_TRUE(element.CreateElementBank(3u));
    std::ostringstream out;
    voice->Output(out);
    const std::string written = out.str();
    for (const char *text :
         {"<voiceType>XA_PHRASE</voiceType>", "xsi:type=\"uvf:VOICE_COMMON_XA\"", "xsi:type=\"uvf:VOICE_ELEMENT_XA\"",
          "xsi:type=\"uvf:ELEMENT_BANK_XA\"", "xsi:type=\"uvf:TRIGGER_BLOCK_XA\"", "xsi:type=\"uvf:AMPLITUDE_BLOCK_XA\"",
          "xsi:type=\"uvf:FILTER_BLOCK_XA\"", "xsi:type=\"uvf:LFO_BLOCK_XA\"", "xsi:type=\"uvf:PITCH_BLOCK_XA\"",
          "xsi:type=\"uvf:OSCILLATOR_BLOCK_XA\"", "xsi:type=\"uvf:PAN_BLOCK_XA\"", "<portamento>ON</portamento>"}) {
        EXPECT_NE(written.find(text), std::string::npos) << text;
    }
    EXPECT_LT(written.find("<voiceType>"), written.find("<voiceCommon"));
    auto back = Read(written);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(TestSupport::dynamicType(*back), typeid(VOICEDATA_XA));
    EXPECT_TRUE(Typed(back).ElementTrgBlock(0).portamento);
    EXPECT_TRUE(back->GetpVcCmn()->GetpVcElm(0)->HasElementBank(3));
}

TEST_F(Xa, RecordEqualityAndCopies)
{
    UVF_VOICE_COMMON_XA a;
    const std::vector<std::function<void(UVF_VOICE_COMMON_XA &)>> changes = {
        [](auto &r) { r.xaSetup.xaBasicMode = 1; },
        [](auto &r) { r.xaSetup.controller.controllerSw2Table.SetPresetNumber(3); },
        [](auto &r) { r.xaSetup.portamento.triggerAvailable = 1; },
        [](auto &r) { r.xaSetup.legato.decayRate = 1; },
        [](auto &r) { r.xaSetup.waveCycle.modeType = 1; },
        [](auto &r) { r.xaSetup.footSwTrigger2Enable = 1; },
        [](auto &r) { r.portamentoFingered = 0; },
        [](auto &r) { r.insertionOutputVolume = std::numeric_limits<double>::quiet_NaN(); },
    };
    for (std::size_t i = 0; i < changes.size(); ++i) {
        SCOPED_TRACE(i);
        UVF_VOICE_COMMON_XA b;
        changes[i](b);
        EXPECT_FALSE(a == b);
        EXPECT_FALSE(b == a);
    }
    UVF_VOICE_COMMON_XA b;
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a == UVF_VOICE_COMMON_ORGAN_FLUTE());
    EXPECT_FALSE(UVF_VOICE_COMMON_ORGAN_FLUTE() == a);

    VOICEDATA_XA xa(factory);
    xa.VoiceCommon().xaSetup.legato.holdTime = 5;
    xa.ElementTrgBlock(4).waveCycle1 = 1;
    VOICE_ELEMENT &element = *xa.GetpVcCmn()->GetpVcElm(4);
    ASSERT_TRUE(element.CreateElementBank(254u));
    std::unique_ptr<VOICEDATA> clone(xa.Clone());
    ASSERT_EQ(TestSupport::dynamicType(*clone), typeid(VOICEDATA_XA));
    const auto &copy = static_cast<const VOICEDATA_XA &>(*clone);
    EXPECT_EQ(copy.VoiceCommon().xaSetup.legato.holdTime, 5);
    EXPECT_EQ(TestSupport::dynamicType(*copy.GetpVcCmn()), typeid(VOICE_COMMON_XA));
    EXPECT_EQ(TestSupport::dynamicType(*copy.GetpVcCmn()->GetpVcElm(4)), typeid(VOICE_ELEMENT_XA));
    EXPECT_EQ(TestSupport::dynamicType(*copy.GetpVcCmn()->GetpVcElm(4)->GetpElmBnk(254)), typeid(ELEMENT_BANK_XA));
    EXPECT_EQ(TestSupport::dynamicType(*copy.GetpVcCmn()->GetpVcElm(4)->Composition().GetBlock(BLOCK_KIND::TRG)),
              typeid(TRIGGER_BLOCK_XA));
    EXPECT_TRUE(copy.ElementTrgBlock(4).waveCycle1);
    // A deep copy: editing the source leaves the copy.
    xa.ElementTrgBlock(4).waveCycle1 = 0;
    xa.VoiceCommon().xaSetup.legato.holdTime = 6;
    EXPECT_TRUE(copy.ElementTrgBlock(4).waveCycle1);
    EXPECT_EQ(copy.VoiceCommon().xaSetup.legato.holdTime, 5);

    // Element copies between voices keep the class and take the new number.
    VOICEDATA_XA target(factory);
    target.VoiceCommon();
    ASSERT_TRUE(target.CopyVoiceElement(xa, 4, 9));
    EXPECT_EQ(TestSupport::dynamicType(*target.GetpVcCmn()->GetpVcElm(9)), typeid(VOICE_ELEMENT_XA));
    EXPECT_EQ(target.GetpVcCmn()->GetpVcElm(9)->GetData().number, 9);
    EXPECT_FALSE(target.CopyVoiceElement(xa, 4, 65535));
    EXPECT_FALSE(target.GetpVcCmn()->HasVoiceElement(65535));
}

TEST_F(Xa, AccessorFailures)
{
    VOICEDATA_XA voice(factory);
    voice.ElementOscBlock(0);
    const VOICEDATA_XA &constVoice = voice;
    VOICEDATA_XA empty(factory);
    const VOICEDATA_XA &constEmpty = empty;
    const std::vector<ACCESSOR_FAILURE> cases = {
        {"no common", [&] { empty.GetpVcCmn(); }, static_cast<ERRCODE>(4097), 0x10600, "Not exist."},
        {"no common, read-only pitch", [&] { constEmpty.ElementPitBlock(3); }, static_cast<ERRCODE>(4097), 0x10600,
         "Not exist."},
        {"element 65535", [&] { voice.GetpVcCmn()->GetpVcElm(65535); }, static_cast<ERRCODE>(4096), 0x10700,
         "Max index over."},
        {"absent element, read-only", [&] { constVoice.ElementPitBlock(3); }, static_cast<ERRCODE>(4097), 0x10700,
         "Not exist."},
        {"bank 254 absent", [&] { constVoice.GetpVcCmn()->GetpVcElm(0)->GetpElmBnk(254); },
         static_cast<ERRCODE>(4097), 0x10800, "Not exist."},
        {"bank 255", [&] { voice.GetpVcCmn()->GetpVcElm(0)->GetpElmBnk(255); }, static_cast<ERRCODE>(4096), 0x10800,
         "Max index over."},
        {"an organ-flute trigger record asked of an articulation block",
         [&] {
             voice.GetpVcCmn()->GetpVcElm(0)->Composition().BlockRecord<UVF_TRIGGER_BLOCK_ORGAN_FLUTE>(BLOCK_KIND::TRG);
         },
         static_cast<ERRCODE>(4099), 0x10C00, "Bad cast."},
        {"an organ-flute LFO record",
         [&] { voice.GetpVcCmn()->GetpVcElm(0)->Composition().BlockRecord<UVF_LFO_BLOCK_ORGAN_FLUTE>(BLOCK_KIND::LFO); },
         static_cast<ERRCODE>(4099), 0x10E00, "Bad cast."},
    };
    ExpectAccessorFailures(messenger, cases);
    EXPECT_FALSE(empty.HasVoiceCommon());
    EXPECT_FALSE(constVoice.GetpVcCmn()->HasVoiceElement(3));
    // The writable accessor makes what is missing: a default pitch record.
    VOICEDATA_XA made(factory);
    const UVF_PITCH_BLOCK_XA &pitch = made.ElementPitBlock(3);
    EXPECT_EQ(pitch.pitchScalingCenterNote.value, 60);
    EXPECT_EQ(pitch.pitchScalingSens, 100);
    EXPECT_TRUE(made.GetpVcCmn()->HasVoiceElement(3));
    EXPECT_EQ(made.GetWaveformNumElementOscBlock(3), -1);
    EXPECT_EQ(empty.GetWaveformNumElementOscBlock(0), -1);
    EXPECT_FALSE(empty.SetWaveformNumElementOscBlock(0, 1));
    EXPECT_FALSE(empty.HasVoiceCommon());
}
