// The articulation-element voice common: its voice-file writer (order,
// forms, every entry with its own number) and its 420-byte record (field
// conversions and clamps, entries placed by number, the 43 table
// references, version gates and the element count), and the round trip of
// random setups through the file.

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <stdexcept>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "vsf/support/DravoCommonNode.h"
#include "vsf/support/NodeXml.h"
#include "vsf/support/RecordingMessenger.h"
#include "vsf/support/TreeHelpers.h"

using namespace VSF;
using namespace VsfTest;

namespace {

constexpr std::uint32_t kCommon = 0x10600;
const char *const kDravoCommonRounded = ": Rounded to the range. (";

const UVF_BINARY_VERSION &V050() { return UVF_BINARY_VERSION::Version0_50(); }
const UVF_BINARY_VERSION &V10() { return UVF_BINARY_VERSION::Version1_0(); }
const UVF_BINARY_VERSION &V11() { return UVF_BINARY_VERSION::Version1_1(); }
const UVF_BINARY_VERSION &V12() { return UVF_BINARY_VERSION::Version1_2(); }

using BYTES = std::array<std::uint8_t, 420>;

BYTES DravoCommonBytes(const std::string &record)
{
    BYTES bytes{};
    EXPECT_EQ(record.size(), bytes.size());
    for (std::size_t i = 0; i < bytes.size() && i < record.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(record[i]);
    return bytes;
}

std::string Range(const BYTES &bytes, std::size_t at, std::size_t n)
{
    return Hex(std::string(reinterpret_cast<const char *>(bytes.data()) + at, n));
}

// The record of a new common at record version 1.1 (big-endian): every
// table field FF FF, the first switch, rule and release entry (numbered 0)
// their own zero values, the other slots the default entries.
BYTES NewRecord()
{
    BYTES b{};
    b[0] = 0x68;
    for (std::size_t at : {6, 84, 86, 88, 90, 92, 124, 168, 170, 202, 298, 300, 302, 400, 402})
        b[at] = b[at + 1] = 0xFF;
    for (std::size_t i = 0; i < 8; ++i) {
        b[98 + 2 * i] = b[99 + 2 * i] = 0xFF;
        b[128 + 2 * i] = b[129 + 2 * i] = 0xFF;
        b[176 + 2 * i] = b[177 + 2 * i] = 0xFF;
    }
    for (std::size_t i = 0; i < 4; ++i)
        b[154 + 2 * i] = b[155 + 2 * i] = 0xFF;
    for (std::size_t at : {212, 216})
        b[at] = b[at + 1] = b[at + 2] = 0xFF;
    b[224 + 6] = 1;
    for (std::size_t k = 1; k < 8; ++k) {
        b[224 + 8 * k + 1] = 0xFF;
        b[224 + 8 * k + 6] = 1;
    }
    for (std::size_t k = 1; k < 4; ++k)
        b[404 + 4 * k] = 0xFF;
    return b;
}

class DravoCommon : public ::testing::Test {
protected:
    std::string Record(const UVF_BINARY_SETTING &setting = Setting()) { return DravoCommonRecord(node, setting); }
    BYTES RecordBytes(const UVF_BINARY_SETTING &setting = Setting()) { return DravoCommonBytes(Record(setting)); }
    UVF_VOICE_COMMON_DRAVO &R() { return node.Record(); }
    UVF_DRAVO_SETUP &S() { return node.Record().dravoSetup; }

    DravoCommonNode node;
    RecordingMessenger messenger;
};

}  // namespace

// --- voice file ---------------------------------------------------------------------------

TEST_F(DravoCommon, NewCommonWritesEveryKeyInOrder)
{
    ASSERT_TRUE(node.CreateVoiceElement(4));
    const DOM_DOCUMENT document = node.MakeUVF();
    const DOM_ELEMENT root = document.FirstChildElement();
    EXPECT_EQ(root.TagName(), "voiceCommon");
    EXPECT_EQ(root.Attribute("xsi:type"), "uvf:VOICE_COMMON_DRAVO");
    std::vector<std::string> top;
    for (const auto &child : childrenOf(root))
        top.push_back(child.first);
    EXPECT_EQ(top, (std::vector<std::string>{"volume", "velocityConvertTable", "chipCompatibility", "voiceElement",
                                              "sustainMode", "portamentoFingered", "insertionInputVolume",
                                              "insertionOutputVolume", "dravoSetup"}));
    EXPECT_EQ(childText(root, "sustainMode"), "SUSTAIN_RATE");
    EXPECT_EQ(childText(root, "portamentoFingered"), "ON");
    EXPECT_EQ(childText(root, "insertionInputVolume"), "0.000000");

    const DOM_ELEMENT setup = root.FirstChildElement("dravoSetup");
    std::vector<std::string> sections;
    for (const auto &child : childrenOf(setup))
        sections.push_back(child.first);
    EXPECT_EQ(sections, (std::vector<std::string>{"dravoType", "basicParameter", "noteDifference",
                                                   "articDynamicParameter", "articLfoParameter", "articPitchParameter",
                                                   "articElementSelect", "specialParameter", "extReleaseExtend",
                                                   "extReleaseExtend", "extReleaseExtend", "extReleaseExtend",
                                                   "njHold"}));
    // Each part's children are its keys in the written order.
    const struct {
        const char *section;
        std::vector<std::string> keys;
    } parts[] = {
        {"basicParameter", {}},
        {"noteDifference", {}},
        {"articLfoParameter", {}},
        {"specialParameter", {}},
        {"njHold", {}},
    };
    auto keysOf = [](const auto &table) {
        std::vector<std::string> names;
        for (const UVF_FIELD_CORE &field : table.Keys())
            names.push_back(field.name);
        return names;
    };
    const std::vector<std::vector<std::string>> expected = {
        keysOf(UVF_DRAVO_BASIC::Keys()), keysOf(UVF_DRAVO_NOTE_DIFF::Keys()), keysOf(UVF_ARTIC_LFO_PRM::Keys()),
        keysOf(UVF_SPECIAL_PRM::Keys()), keysOf(UVF_NJ_HOLD::Keys())};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        std::vector<std::string> written;
        for (const auto &child : childrenOf(setup.FirstChildElement(parts[i].section)))
            written.push_back(child.first);
        EXPECT_EQ(written, expected[i]) << parts[i].section;
    }
    // Defaults: flags OFF but each rule's velocity condition, velocities 1,
    // notes C-2, the rest 0.
    const DOM_ELEMENT select = setup.FirstChildElement("articElementSelect");
    int switches = 0, rules = 0;
    for (DOM_ELEMENT e = select.FirstChildElement(); !e.IsNullNode(); e = e.NextSiblingElement()) {
        EXPECT_EQ(e.Attribute("number"), "0");
        if (e.TagName() == "swSel") {
            ++switches;
            EXPECT_EQ(childText(e, "noteTrigger"), "C-2");
            EXPECT_EQ(childText(e, "keyOffRsvSubID"), "0");
        } else {
            ++rules;
            EXPECT_EQ(childText(e, "velocityBelowAbove"), "ON");
            EXPECT_EQ(childText(e, "velocity"), "1");
            EXPECT_EQ(childText(e, "type"), "0");
        }
    }
    EXPECT_EQ(switches, 3);
    EXPECT_EQ(rules, 8);
    EXPECT_EQ(childText(setup.FirstChildElement("basicParameter"), "noDV"), "OFF");
    EXPECT_EQ(childText(setup.FirstChildElement("specialParameter"), "manualVibratoPitchRange"), "0.000000");
    EXPECT_EQ(childText(setup.FirstChildElement("njHold"), "longLgtPegHoldTimeMinus12"), "0");
    // Writing twice gives the same document.
    const std::string once = node.MakeUVF().ToString(0);
    EXPECT_EQ(node.MakeUVF().ToString(0), once);
}

TEST_F(DravoCommon, ValuesAreWrittenAsHeld)
{
    S().articElementSelect.swSel[0].noteTrigger = 128;
    S().articElementSelect.swSel[1].noteTrigger = -5;
    S().articElementSelect.swSel[2].noteTrigger = 60;
    S().noteDifference.legatoHeadSubId[12] = 255;
    S().noteDifference.legatoHeadLongThreshold = -7;
    S().articLfoParameter.mwInitValue = 200;
    S().njHold.longLgtPeg1stTime[23] = -3;
    S().basicParameter.amLfoWaveType = 3;
    R().sustainMode = static_cast<UVF_SUS_MODE>(9);
    const DOM_ELEMENT root = node.MakeUVF().FirstChildElement();
    const DOM_ELEMENT setup = root.FirstChildElement("dravoSetup");
    DOM_ELEMENT sw = setup.FirstChildElement("articElementSelect").FirstChildElement("swSel");
    EXPECT_EQ(childText(sw, "noteTrigger"), "G8");
    sw = sw.NextSiblingElement("swSel");
    EXPECT_EQ(childText(sw, "noteTrigger"), "C-2");
    sw = sw.NextSiblingElement("swSel");
    EXPECT_EQ(childText(sw, "noteTrigger"), "C3");
    const DOM_ELEMENT diff = setup.FirstChildElement("noteDifference");
    EXPECT_EQ(childText(diff, "legatoHeadMinus1SubID"), "255");
    EXPECT_EQ(childText(diff, "legatoHeadLongThreshold"), "-7");
    EXPECT_EQ(childText(setup.FirstChildElement("articLfoParameter"), "mwInitValue"), "200");
    EXPECT_EQ(childText(setup.FirstChildElement("njHold"), "longLgtPeg1stTimeMinus12"), "-3");
    EXPECT_EQ(childText(setup.FirstChildElement("basicParameter"), "amLfoWaveType"), "3");
    EXPECT_EQ(childText(root, "sustainMode"), "SUSTAIN_RATE");
}

// Each entry is written with its own number, so that the file read back
// places it in the record where it stood.
TEST_F(DravoCommon, EntriesAreWrittenWithTheirOwnNumbers)
{
    const std::int32_t switches[] = {2, 0, -1};
    const std::int32_t releases[] = {3, 70000, 1, 0};
    for (std::size_t i = 0; i < 3; ++i)
        S().articElementSelect.swSel[i].number = switches[i];
    for (std::size_t i = 0; i < 4; ++i)
        S().extReleaseExtend[i].number = releases[i];
    S().articElementSelect.autoSel[6].number = 5;
    const DOM_ELEMENT setup = node.MakeUVF().FirstChildElement().FirstChildElement("dravoSetup");
    std::vector<std::string> numbers;
    for (DOM_ELEMENT e = setup.FirstChildElement("articElementSelect").FirstChildElement(); !e.IsNullNode();
         e = e.NextSiblingElement())
        numbers.push_back(e.Attribute("number"));
    EXPECT_EQ(numbers, (std::vector<std::string>{"2", "0", "-1", "0", "0", "0", "0", "0", "0", "5", "0"}));
    numbers.clear();
    for (DOM_ELEMENT e = setup.FirstChildElement("extReleaseExtend"); !e.IsNullNode();
         e = e.NextSiblingElement("extReleaseExtend"))
        numbers.push_back(e.Attribute("number"));
    EXPECT_EQ(numbers, (std::vector<std::string>{"3", "70000", "1", "0"}));
}

// A new common, and a file listing its switch entries numbered 2, 0, 1:
// saved and read again, the same record.
TEST_F(DravoCommon, SavedAndReadAgainTheRecordStays)
{
    const std::string fileEntries =
        "<dravoSetup><articElementSelect>"
        "<swSel number=\"2\"><firstKeyOnRsvSubID>12</firstKeyOnRsvSubID></swSel>"
        "<swSel number=\"0\"><firstKeyOnRsvSubID>10</firstKeyOnRsvSubID></swSel>"
        "<swSel number=\"1\"><firstKeyOnRsvSubID>11</firstKeyOnRsvSubID></swSel>"
        "<autoSel number=\"3\"><subID>7</subID></autoSel>"
        "</articElementSelect>"
        "<extReleaseExtend number=\"2\"><subID>4</subID></extReleaseExtend>"
        "</dravoSetup>";
    for (const std::string &children : {std::string(), fileEntries}) {
        SCOPED_TRACE(children.empty() ? "new common" : "entries numbered 2, 0, 1");
        DravoCommonNode first;
        if (!children.empty()) {
            ASSERT_TRUE(LoadDravoCommon(first, DravoCommonXml(children)));
        }
        for (const UVF_BINARY_VERSION &version : {V050(), V10(), V11(), V12()}) {
            const std::string before = DravoCommonRecord(first, Setting(false, version));
            DravoCommonNode second;
            ASSERT_TRUE(LoadDravoCommon(second, first.MakeUVF().ToString(0)));
            EXPECT_EQ(Hex(DravoCommonRecord(second, Setting(false, version))), Hex(before));
            EXPECT_TRUE(second.Record() == first.Record());
        }
    }
    // The entries numbered 2, 0, 1 stand in slots 2, 0, 1.
    DravoCommonNode read;
    ASSERT_TRUE(LoadDravoCommon(read, DravoCommonXml(fileEntries)));
    const BYTES b = DravoCommonBytes(DravoCommonRecord(read, Setting()));
    EXPECT_EQ(b[208], 10);
    EXPECT_EQ(b[216], 11);
    EXPECT_EQ(b[212], 12);
    EXPECT_EQ(Range(b, 224 + 8 * 3, 8), "00 07 00 00 00 00 01 00");
    EXPECT_EQ(Range(b, 224, 8), "00 FF 00 00 00 00 01 00");
    EXPECT_EQ(Range(b, 404 + 8, 4), "04 00 00 00");
    EXPECT_EQ(Range(b, 404, 4), "FF 00 00 00");
}

TEST(DravoCommonRoundTrip, RandomSetupsSurviveTheFile)
{
    std::mt19937 random(53);
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        DravoCommonNode first;
        RandomDravoCommon(first.Record(), random);
        const std::string text = first.MakeUVF().ToString(0);
        DravoCommonNode second;
        ASSERT_TRUE(LoadDravoCommon(second, text));
        EXPECT_TRUE(second.Record() == first.Record());
        EXPECT_EQ(second.MakeUVF().ToString(0), text);
        // Size equals bytes at every target, version and byte order; the
        // target does not change the record.
        for (const UVF_BINARY_VERSION &version : {V050(), V10(), V11(), V12()}) {
            for (bool little : {false, true}) {
                const std::string bytes = DravoCommonRecord(first, Setting(little, version));
                EXPECT_EQ(Hex(DravoCommonRecord(second, Setting(little, version))), Hex(bytes));
                for (BIN_TYPE target : {BIN_TYPE(0), BIN_TYPE(2), BIN_TYPE(5), BIN_TYPE(7), BIN_TYPE(8)}) {
                    UVF_BINARY_SETTING setting = Setting(little, version);
                    setting.binType = target;
                    EXPECT_EQ(DravoCommonRecord(second, setting), bytes);
                }
            }
        }
    }
}

// A damaged file (cut short anywhere, or a number spoiled) is refused with
// false or a reported conversion failure, never taken half.
TEST(DravoCommonRoundTrip, DamagedFilesAreRefused)
{
    std::mt19937 random(7);
    DravoCommonNode source;
    RandomDravoCommon(source.Record(), random);
    const std::string text = source.MakeUVF().ToString(0);
    RecordingMessenger messenger;
    int refused = 0;
    for (std::size_t cut = 1; cut < text.size(); cut += 53) {
        DravoCommonNode node;
        try {
            if (!LoadDravoCommon(node, text.substr(0, cut)))
                ++refused;
        } catch (const std::exception &) {
            ++refused;
        }
    }
    EXPECT_EQ(refused, static_cast<int>((text.size() - 2) / 53 + 1));
    // A spoiled number inside each part fails the read with the key's message.
    for (const char *key : {"polyDetectionTime", "legatoHeadMinus5SubID", "dynDelayTime", "catEffectSens",
                            "dynToPitchPrmA", "lfoExtDvPitchOffset", "longLgtPegHoldTimePlus7", "extendTime",
                            "minTime", "keyOffRsvSubID"}) {
        SCOPED_TRACE(key);
        const std::string open = std::string("<") + key + ">";
        const std::size_t at = text.find(open);
        ASSERT_NE(at, std::string::npos);
        std::string spoiled = text;
        spoiled.insert(at + open.size(), "x");
        messenger.clear();
        DravoCommonNode node;
        EXPECT_THROW(LoadDravoCommon(node, spoiled), std::invalid_argument);
        EXPECT_TRUE(messenger.has(VMSG::LEVEL_ERROR, kCommon, std::string(key) + ": Invalid value."));
    }
}

namespace {

// The common bound over the test type's elements, as the type binds it.
struct COPY_TRAITS {
    static constexpr const char *NAME = "DRAVO";
    using COMMON_RECORD = UVF_VOICE_COMMON_DRAVO;
    using ELEMENT = VOICE_ELEMENT_TEST;
};

class COMMON : public COMMON_DERIVED<COPY_TRAITS, VOICE_COMMON_DRAVO_BASE> {
public:
    COMMON *Clone() const override { return new COMMON(*this); }
};

}  // namespace

// The common's copy (its Clone) through the binding template: the record
// and every element under its number, independent of the source.
TEST(DravoCommonCopy, CopiesAreDeepAndEqual)
{
    std::mt19937 random(3);
    COMMON source;
    RandomDravoCommon(source.GetData(), random);
    ASSERT_TRUE(source.CreateVoiceElement(2));
    ASSERT_TRUE(source.CreateVoiceElement(9));
    source.GetpVcElm(9)->GetData().name = "nine";
    std::unique_ptr<VOICE_COMMON> clone(source.Clone());
    auto *copy = dynamic_cast<COMMON *>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->GetData() == source.GetData());
    EXPECT_EQ(copy->VoiceElementCount(), 2u);
    ASSERT_TRUE(copy->HasVoiceElement(9));
    EXPECT_EQ(copy->GetpVcElm(9)->GetData().name, "nine");
    EXPECT_EQ(copy->MakeUVF().ToString(0), source.MakeUVF().ToString(0));
    EXPECT_EQ(copy->MakeUVF().FirstChildElement().Attribute("xsi:type"), "uvf:VOICE_COMMON_DRAVO");
    // Changing the copy leaves the source.
    copy->GetData().dravoSetup.njHold.longLgtPeg1stTime[5] += 1;
    copy->GetData().dravoSetup.articLfoParameter.lfoBasicPattern[0].data.push_back(1);
    copy->GetpVcElm(9)->GetData().name = "changed";
    EXPECT_FALSE(copy->GetData() == source.GetData());
    EXPECT_EQ(source.GetpVcElm(9)->GetData().name, "nine");
}

// --- instrument record ----------------------------------------------------------------------

TEST_F(DravoCommon, NewCommonRecord)
{
    const BYTES expected = NewRecord();
    EXPECT_EQ(Range(RecordBytes(Setting(false, V11())), 0, 420), Range(expected, 0, 420));
    EXPECT_EQ(node.GetBinByteSizeOfVoiceCommon(Setting()), 420u);
    // Byte order changes nothing in a record of absent tables and no elements.
    EXPECT_EQ(Range(RecordBytes(Setting(true, V11())), 0, 420), Range(expected, 0, 420));
    EXPECT_TRUE(messenger.messages().empty());
}

// The telling rows of the layout: value, bytes at the field, and the clamp
// message (none when empty).
TEST_F(DravoCommon, FieldConversions)
{
    struct CASE {
        const char *what;
        std::function<void(UVF_VOICE_COMMON_DRAVO &)> set;
        std::size_t at;
        const char *bytes;
        std::string message;
    };
    auto rounded = [](const std::string &key, const char *range) { return key + kDravoCommonRounded + range + ")"; };
    const std::vector<CASE> cases = {
        {"type 6", [](auto &r) { r.dravoSetup.dravoType = 6; }, 0, "6A", ""},
        {"type -1", [](auto &r) { r.dravoSetup.dravoType = -1; }, 0, "6B", ""},
        {"volume -95.625", [](auto &r) { r.volume = -95.625; }, 1, "FF", ""},
        {"volume -96", [](auto &r) { r.volume = -96.0; }, 1, "FF", rounded("volume", "0..255")},
        {"volume +1", [](auto &r) { r.volume = 1.0; }, 1, "00", rounded("volume", "0..255")},
        {"sustain 3, portamento off",
         [](auto &r) {
             r.sustainMode = SUS_MODE_NOTE_OFF_PENDED;
             r.portamentoFingered = 0;
         },
         2, "31", ""},
        {"sustain 5", [](auto &r) { r.sustainMode = static_cast<UVF_SUS_MODE>(5); }, 2, "00", ""},
        {"chip TGM2 family", [](auto &r) { r.chipCompatibility = CHIP_TYPE_TGM2_FAMILY; }, 3, "01", ""},
        {"chip TGL4", [](auto &r) { r.chipCompatibility = CHIP_TYPE_TGL4; }, 3, "02", ""},
        {"chip TGL2", [](auto &r) { r.chipCompatibility = CHIP_TYPE_TGL2; }, 3, "00", ""},
        {"chip TGM3", [](auto &r) { r.chipCompatibility = CHIP_TYPE_TGM3; }, 3, "00", ""},
        {"insertion in +3", [](auto &r) { r.insertionInputVolume = 3.0; }, 4, "F8", ""},
        {"insertion out -60", [](auto &r) { r.insertionOutputVolume = -60.0; }, 5, "7F",
         rounded("insertionOutputVolume", "-127..127")},
        {"judge time 2554", [](auto &r) { r.dravoSetup.basicParameter.alternateJudgeTime = 2554; }, 12, "FF", ""},
        {"judge time 2555", [](auto &r) { r.dravoSetup.basicParameter.alternateJudgeTime = 2555; }, 12, "FF",
         rounded("alternateJudgeTime", "0..255")},
        {"off switches",
         [](auto &r) {
             r.dravoSetup.basicParameter.noDynamics = 1;
             r.dravoSetup.basicParameter.noDV = 1;
             r.dravoSetup.basicParameter.noArtic = 1;
         },
         13, "31", ""},
        {"legato head +12, -12",
         [](auto &r) {
             r.dravoSetup.noteDifference.legatoHeadSubId[0] = 1;
             r.dravoSetup.noteDifference.legatoHeadSubId[23] = 2;
         },
         16, "01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 02", ""},
        {"long head -1", [](auto &r) { r.dravoSetup.noteDifference.legatoHeadLongSubId[12] = 0xAB; }, 52, "AB", ""},
        {"threshold -1", [](auto &r) { r.dravoSetup.noteDifference.legatoHeadLongThreshold = -1; }, 64, "7F", ""},
        {"threshold 6300", [](auto &r) { r.dravoSetup.noteDifference.legatoHeadLongThreshold = 6300; }, 64, "7E", ""},
        {"threshold 6325", [](auto &r) { r.dravoSetup.noteDifference.legatoHeadLongThreshold = 6325; }, 64, "7E",
         rounded("legatoHeadLongThreshold", "0..126")},
        {"threshold 24", [](auto &r) { r.dravoSetup.noteDifference.legatoHeadLongThreshold = 24; }, 64, "00", ""},
        {"alternate heads +8, 0, -8",
         [](auto &r) {
             r.dravoSetup.noteDifference.alternateHeadSubId[0] = 8;
             r.dravoSetup.noteDifference.alternateHeadSubId[8] = 9;
             r.dravoSetup.noteDifference.alternateHeadSubId[16] = 10;
         },
         65, "08 00 00 00 00 00 00 00 09 00 00 00 00 00 00 00 0A", ""},
        {"after-touch rate 200", [](auto &r) { r.dravoSetup.articDynamicParameter.dynAfterTouchRate = 200; }, 94,
         "7F", rounded("dynAfterTouchRate", "0..127")},
        {"delay 15", [](auto &r) { r.dravoSetup.articDynamicParameter.dynDelayTime = 15; }, 95, "02", ""},
        {"delay -15", [](auto &r) { r.dravoSetup.articDynamicParameter.dynDelayTime = -15; }, 95, "00",
         rounded("dynDelayTime", "0..255")},
        {"dynamics switches",
         [](auto &r) {
             r.dravoSetup.articDynamicParameter.expressionDisable = 1;
             r.dravoSetup.articDynamicParameter.legatoRetrigger = 1;
         },
         96, "05", ""},
        {"pattern link delay", [](auto &r) { r.dravoSetup.articDynamicParameter.patternLinkDelay = 1; }, 96, "02",
         ""},
        {"mode 0x1FF", [](auto &r) { r.dravoSetup.articDynamicParameter.dynPatternModeSelect = 0x1FF; }, 97, "FF", ""},
        {"pattern C parameter 300", [](auto &r) { r.dravoSetup.articDynamicParameter.dynPatternPrm[2] = 300; }, 116,
         "FF", rounded("dynPatternPrmC", "0..255")},
        {"crossfade", [](auto &r) { r.dravoSetup.articDynamicParameter.xfadeDynValueMin = -1; }, 123, "00",
         rounded("xfadeDynValueMin", "0..127")},
        {"lfo basic H parameter", [](auto &r) { r.dravoSetup.articLfoParameter.lfoBasicPatternPrm[7] = 9; }, 151,
         "09", ""},
        {"lfo modes",
         [](auto &r) {
             r.dravoSetup.articLfoParameter.lfoBasicPatternModeSelect = 3;
             r.dravoSetup.articLfoParameter.lfoSpecialPatternModeSelect = -1;
         },
         152, "03 FF", ""},
        {"lfo special D parameter", [](auto &r) { r.dravoSetup.articLfoParameter.lfoSpecialPatternPrm[3] = 4; }, 165,
         "04", ""},
        {"cat sens", [](auto &r) { r.dravoSetup.articLfoParameter.catEffectSens = 127; }, 166, "7F", ""},
        {"key-on delay", [](auto &r) { r.dravoSetup.articLfoParameter.lfoKeyOnDelayTime = 1234; }, 167, "7B", ""},
        {"init phase, mw 200",
         [](auto &r) {
             r.dravoSetup.articLfoParameter.initPhase = 1;
             r.dravoSetup.articLfoParameter.mwInitValue = 200;
         },
         172, "C8", ""},
        {"mw 0x85", [](auto &r) { r.dravoSetup.articLfoParameter.mwInitValue = 0x85; }, 172, "05", ""},
        {"pitch A parameter", [](auto &r) { r.dravoSetup.articPitchParameter.pitchPatternPrm[0] = -1; }, 192, "00",
         rounded("pitchPatternPrmA", "0..255")},
        {"pitch mode, retrigger",
         [](auto &r) {
             r.dravoSetup.articPitchParameter.pitchPatternModeSelect = 2;
             r.dravoSetup.articPitchParameter.pitchLegatoRetrigger = 1;
         },
         200, "02 01", ""},
        {"dyn to pitch", [](auto &r) { r.dravoSetup.articPitchParameter.dynToPitchPrmB = 256; }, 205, "FF",
         rounded("dynToPitchPrmB", "0..255")},
        {"lfo wave types",
         [](auto &r) {
             r.dravoSetup.basicParameter.amLfoWaveType = 300;
             r.dravoSetup.basicParameter.pmLfoWaveType = -1;
         },
         288, "2C FF", ""},
        {"poly 0", [](auto &r) { r.dravoSetup.basicParameter.polyDetectionTime = 0; }, 290, "00", ""},
        {"poly 4", [](auto &r) { r.dravoSetup.basicParameter.polyDetectionTime = 4; }, 290, "01",
         rounded("polyDetectionTime", "1..254")},
        {"poly 2549", [](auto &r) { r.dravoSetup.basicParameter.polyDetectionTime = 2549; }, 290, "FE",
         rounded("polyDetectionTime", "1..254")},
        {"poly 2550", [](auto &r) { r.dravoSetup.basicParameter.polyDetectionTime = 2550; }, 290, "FF", ""},
        {"poly -5", [](auto &r) { r.dravoSetup.basicParameter.polyDetectionTime = -5; }, 290, "FF", ""},
        {"vibrato -50.4", [](auto &r) { r.dravoSetup.specialParameter.manualVibratoPitchRange = -50.4; }, 292, "32",
         ""},
        {"strings", [](auto &r) { r.dravoSetup.specialParameter.stringsNoteDifference = 128; }, 293, "7F",
         rounded("stringsNoteDifference", "0..127")},
        {"pitch offset", [](auto &r) { r.dravoSetup.specialParameter.lfoExtDvPitchOffset = -200; }, 296, "80",
         rounded("lfoExtDvPitchOffset", "-128..127")},
        {"pitch depth limit", [](auto &r) { r.dravoSetup.specialParameter.lfoExtDvPitchDepthLimit = 1000; }, 297,
         "FF", rounded("lfoExtDvPitchDepthLimit", "0..255")},
        {"normal hold +12", [](auto &r) { r.dravoSetup.njHold.nrmLgtPegHoldTime[0] = 320; }, 304, "20", ""},
        {"normal hold -12", [](auto &r) { r.dravoSetup.njHold.nrmLgtPegHoldTime[23] = 330; }, 327, "20",
         rounded("nrmLgtPegHoldTimeMinus12", "0..32")},
        {"normal first -7", [](auto &r) { r.dravoSetup.njHold.nrmLgtPeg1stTime[18] = 170; }, 346, "10",
         rounded("nrmLgtPeg1stTimeMinus7", "0..16")},
        {"long hold +1", [](auto &r) { r.dravoSetup.njHold.longLgtPegHoldTime[11] = 25; }, 363, "03", ""},
        {"long first -1", [](auto &r) { r.dravoSetup.njHold.longLgtPeg1stTime[12] = -4; }, 388, "00", ""},
        {"long first -12", [](auto &r) { r.dravoSetup.njHold.longLgtPeg1stTime[23] = -5; }, 399, "00",
         rounded("longLgtPeg1stTimeMinus12", "0..16")},
    };
    for (const CASE &c : cases) {
        SCOPED_TRACE(c.what);
        DravoCommonNode fresh;
        c.set(fresh.Record());
        messenger.clear();
        const BYTES b = DravoCommonBytes(DravoCommonRecord(fresh, Setting(false, V11())));
        const std::size_t n = (std::string(c.bytes).size() + 1) / 3;
        EXPECT_EQ(Range(b, c.at, n), c.bytes);
        // Nothing else moved.
        BYTES expected = NewRecord();
        for (std::size_t i = 0; i < n; ++i)
            expected[c.at + i] = b[c.at + i];
        EXPECT_EQ(Range(b, 0, 420), Range(expected, 0, 420));
        if (c.message.empty()) {
            EXPECT_TRUE(messenger.messages().empty()) << ::testing::PrintToString(messenger.texts());
        } else {
            EXPECT_TRUE(messenger.has(VMSG::LEVEL_WARNING, kCommon, c.message))
                << ::testing::PrintToString(messenger.texts());
            EXPECT_EQ(messenger.messages().size(), 1u);
        }
    }
}

TEST_F(DravoCommon, EntryConversions)
{
    struct CASE {
        const char *what;
        std::function<void(UVF_DRAVO_SETUP &)> set;
        std::size_t at;
        const char *bytes;
        std::string message;
    };
    const std::vector<CASE> cases = {
        {"switch sub IDs",
         [](auto &s) {
             s.articElementSelect.swSel[0].firstKeyOnRsvSubID = 1;
             s.articElementSelect.swSel[0].legatoKeyOnRsvSubID = 254;
             s.articElementSelect.swSel[0].keyOffRsvSubID = 255;
         },
         208, "01 FE FF 00", ""},
        {"note 60", [](auto &s) { s.articElementSelect.swSel[0].noteTrigger = 60; }, 208, "00 00 00 00", ""},
        {"note 121", [](auto &s) { s.articElementSelect.swSel[0].noteTrigger = 121; }, 208, "00 00 00 79", ""},
        {"note 127", [](auto &s) { s.articElementSelect.swSel[0].noteTrigger = 127; }, 208, "00 00 00 7F", ""},
        {"note 200", [](auto &s) { s.articElementSelect.swSel[0].noteTrigger = 200; }, 208, "00 00 00 00", ""},
        {"rule type 7, times",
         [](auto &s) {
             UVF_AUTO_ELEMENT_SELECT &a = s.articElementSelect.autoSel[0];
             a.type = 7;
             a.subID = 9;
             a.minTime = 15;
             a.maxTime = 2540;
         },
         224, "03 09 02 FE 00 00 01 00", ""},
        {"rule below, velocity 64",
         [](auto &s) {
             s.articElementSelect.autoSel[0].velocityBelowAbove = 0;
             s.articElementSelect.autoSel[0].velocity = 64;
         },
         224, "00 00 00 00 00 00 C0 00", ""},
        {"rule velocity 0", [](auto &s) { s.articElementSelect.autoSel[0].velocity = 0; }, 224,
         "00 00 00 00 00 00 01 00", std::string("velocity") + kDravoCommonRounded + "1..127)"},
        {"rule note differences",
         [](auto &s) {
             s.articElementSelect.autoSel[0].lastNoteDiffLo = -3;
             s.articElementSelect.autoSel[0].lastNoteDiffHi = 13;
         },
         224, "00 00 00 00 FD 0C 01 00", std::string("lastNoteDiffHi") + kDravoCommonRounded + "-12..12)"},
        {"rule max time", [](auto &s) { s.articElementSelect.autoSel[0].maxTime = 9000; }, 224,
         "00 00 00 FF 00 00 01 00", std::string("maxTime") + kDravoCommonRounded + "0..255)"},
        {"release",
         [](auto &s) {
             UVF_EXT_RELEASE_EXTEND &e = s.extReleaseExtend[0];
             e.subID = 3;
             e.maxDynamics = 127;
             e.minDynamics = 64;
             e.extendTime = 500;
         },
         404, "03 7F 40 32", ""},
        {"release time", [](auto &s) { s.extReleaseExtend[0].extendTime = 3000; }, 404, "00 00 00 FF",
         std::string("extendTime") + kDravoCommonRounded + "0..255)"},
        // Placed by number: numbered 1, 1, 2 leave slot 0 to the default,
        // the first numbered 1 fills slot 1.
        {"switches numbered 1, 1, 2",
         [](auto &s) {
             for (int i = 0; i < 3; ++i) {
                 s.articElementSelect.swSel[i].number = i == 2 ? 2 : 1;
                 s.articElementSelect.swSel[i].firstKeyOnRsvSubID = static_cast<std::uint8_t>(i + 1);
             }
         },
         208, "FF FF FF 00 03 00 00 00 01 00 00 00", ""},
        // Entries numbered -1 or beyond the slots are written nowhere: slot
        // 0 takes the next entry numbered 0, slot 1 the default.
        {"rules numbered -1 and 8",
         [](auto &s) {
             s.articElementSelect.autoSel[0].number = -1;
             s.articElementSelect.autoSel[0].subID = 5;
             s.articElementSelect.autoSel[1].number = 8;
             s.articElementSelect.autoSel[1].subID = 6;
         },
         224, "00 00 00 00 00 00 01 00 00 FF 00 00 00 00 01 00", ""},
        {"release numbered 3",
         [](auto &s) {
             s.extReleaseExtend[1].number = 3;
             s.extReleaseExtend[1].subID = 7;
         },
         404, "00 00 00 00 FF 00 00 00 FF 00 00 00 07 00 00 00", ""},
    };
    for (const CASE &c : cases) {
        SCOPED_TRACE(c.what);
        DravoCommonNode fresh;
        c.set(fresh.Record().dravoSetup);
        messenger.clear();
        const BYTES b = DravoCommonBytes(DravoCommonRecord(fresh, Setting(false, V11())));
        const std::size_t n = (std::string(c.bytes).size() + 1) / 3;
        EXPECT_EQ(Range(b, c.at, n), c.bytes);
        if (c.message.empty()) {
            EXPECT_TRUE(messenger.messages().empty()) << ::testing::PrintToString(messenger.texts());
        } else {
            EXPECT_TRUE(messenger.has(VMSG::LEVEL_WARNING, kCommon, c.message))
                << ::testing::PrintToString(messenger.texts());
        }
    }
}

// Clamps report in ascending offset, the entries after offset 399.
TEST_F(DravoCommon, ClampMessagesComeInRecordOrder)
{
    S().extReleaseExtend[0].extendTime = -100;
    S().njHold.longLgtPeg1stTime[0] = 1000;
    S().articElementSelect.swSel[0].noteTrigger = 121;
    S().articElementSelect.autoSel[0].velocity = 200;
    S().articDynamicParameter.dynPatternPrm[2] = 999;
    R().volume = 6.0;
    Record();
    std::vector<std::string> keys;
    for (const VMSG &m : messenger.messages())
        keys.push_back(m.text.substr(0, m.text.find(':')));
    EXPECT_EQ(keys, (std::vector<std::string>{"volume", "dynPatternPrmC", "longLgtPeg1stTimePlus12", "velocity",
                                              "extendTime"}));
}

TEST_F(DravoCommon, TableReferences)
{
    // A preset reference in either byte order; an absent table FF FF.
    S().articDynamicParameter.dynMwTable.SetPresetNumber(3);
    S().specialParameter.noteOffsetTable.SetPresetNumber(0x8000);
    EXPECT_EQ(Range(RecordBytes(Setting(false)), 90, 2), "80 03");
    EXPECT_EQ(Range(RecordBytes(Setting(true)), 90, 2), "03 80");
    EXPECT_EQ(Range(RecordBytes(Setting(true)), 402, 2), "FF FF");

    // Every one of the 43 fields own: numbered 0..42 in the writer's order,
    // in both passes.
    DravoCommonNode own;
    UVF_VOICE_COMMON_DRAVO &r = own.Record();
    r.velocityConvertTable.kind = UVF_TABLE::KIND_DATA;
    for (auto &table : r.dravoSetup.Tables())
        table.value->kind = UVF_TABLE::KIND_BREAK_POINT;
    for (auto &pattern : r.dravoSetup.Patterns())
        pattern.value->data = {1, 2};
    const struct {
        std::size_t at;
        unsigned number;
    } expected[] = {{6, 0},    {84, 1},   {86, 2},   {88, 3},   {90, 4},   {92, 5},   {124, 6},  {98, 7},
                    {112, 14}, {128, 15}, {142, 22}, {154, 23}, {160, 26}, {168, 27}, {170, 28}, {176, 29},
                    {190, 36}, {202, 37}, {298, 38}, {302, 39}, {300, 40}, {400, 41}, {402, 42}};
    own.SetPackagedTableNumber(0);
    EXPECT_EQ(own.GetBinByteSizeOfVoiceCommon(Setting()), 420u);
    EXPECT_EQ(own.GetPackagedTableNumber(), 43u);
    EXPECT_EQ(r.dravoSetup.articLfoParameter.lfoControllerSpeedSensTable.packagedNumber, 28);
    EXPECT_EQ(r.dravoSetup.specialParameter.noteOffsetTable.packagedNumber, 42);
    const BYTES b = DravoCommonBytes(DravoCommonRecord(own, Setting()));
    EXPECT_EQ(own.GetPackagedTableNumber(), 43u);
    for (const auto &e : expected) {
        SCOPED_TRACE(e.at);
        EXPECT_EQ(b[e.at], 0);
        EXPECT_EQ(b[e.at + 1], e.number);
    }
    EXPECT_EQ(r.dravoSetup.articLfoParameter.lfoControllerSpeedSensTable.packagedNumber, 28);
    EXPECT_EQ(r.dravoSetup.articDynamicParameter.dynPattern[0].packagedNumber, 7);

    // The tables that go into the table area, in its own order.
    std::vector<const UVF_TABLE *> tables;
    own.SetValidTableTo(tables, Setting());
    ASSERT_EQ(tables.size(), 15u);
    EXPECT_EQ(tables[0], &r.velocityConvertTable);
    EXPECT_EQ(tables[1], &r.dravoSetup.articDynamicParameter.dynVelocityInitTable);
    EXPECT_EQ(tables[6], &r.dravoSetup.articDynamicParameter.dynToVolumeTable);
    EXPECT_EQ(tables[10], &r.dravoSetup.specialParameter.lowerDepthToVolumeTable);
    EXPECT_EQ(tables[13], &r.dravoSetup.specialParameter.noteOffsetTable);
    EXPECT_EQ(tables[14], &r.dravoSetup.specialParameter.noteSourceTable);
    std::vector<const UVF_CNTN_DATA *> patterns;
    own.SetValidTableTo(patterns, Setting());
    ASSERT_EQ(patterns.size(), 28u);
    EXPECT_EQ(patterns[0], &r.dravoSetup.articDynamicParameter.dynPattern[0]);
    EXPECT_EQ(patterns[27], &r.dravoSetup.articPitchParameter.pitchPattern[7]);

    // Preset tables and empty patterns go nowhere.
    std::vector<const UVF_TABLE *> none;
    std::vector<const UVF_CNTN_DATA *> nothing;
    node.SetValidTableTo(none, Setting());
    node.SetValidTableTo(nothing, Setting());
    EXPECT_TRUE(none.empty());
    EXPECT_TRUE(nothing.empty());
}

TEST_F(DravoCommon, VersionGatesAndElementCount)
{
    S().articElementSelect.swSel[1].number = 2;
    S().articElementSelect.swSel[1].keyOffRsvSubID = 5;
    for (std::int32_t e = 0; e < 3; ++e)
        ASSERT_TRUE(node.CreateVoiceElement(e));
    struct CASE {
        UVF_BINARY_VERSION version;
        bool little;
        const char *switch2;
        const char *count;
    };
    const std::vector<CASE> cases = {
        {V050(), false, "00 00 00 00", "00 03"},
        {V10(), false, "00 00 05 00", "00 03"},
        {V10(), true, "00 00 05 00", "00 03"},
        {V11(), false, "00 00 05 00", "00 03"},
        {V11(), true, "00 00 05 00", "03 00"},
        {V12(), false, "00 00 05 00", "00 03"},
    };
    for (const CASE &c : cases) {
        const BYTES b = RecordBytes(Setting(c.little, c.version));
        EXPECT_EQ(Range(b, 212, 4), c.switch2);
        EXPECT_EQ(Range(b, 10, 2), c.count);
    }
}

TEST_F(DravoCommon, TooManyElementsBefore11)
{
    for (std::int32_t e = 0; e < 300; ++e)
        ASSERT_TRUE(node.CreateVoiceElement(e));
    const std::string message = VOICE_COMMON::MAX_VOICE_ELEMENT_COUNT_ERROR_MESSAGE;
    for (const UVF_BINARY_VERSION &version : {V050(), V10()}) {
        messenger.clear();
        std::ostringstream out;
        node.SetPackagedTableNumber(0);
        EXPECT_THROW(node.MakeBinOfVoiceCommon(out, Setting(false, version)), std::string);
        EXPECT_TRUE(out.str().empty());
        EXPECT_TRUE(messenger.has(VMSG::LEVEL_ERROR, kCommon, message));
        EXPECT_THROW(node.GetBinByteSizeOfVoiceCommon(Setting(false, version)), std::string);
    }
    EXPECT_EQ(Range(RecordBytes(Setting(false, V11())), 10, 2), "01 2C");
    EXPECT_EQ(Range(RecordBytes(Setting(true, V11())), 10, 2), "2C 01");
    // Elements that write no record are not counted.
    for (std::int32_t e = 0; e < 100; ++e)
        node.GetpVcElm(e)->GetData().elementEnable = 0;
    EXPECT_EQ(Range(RecordBytes(Setting(false, V10())), 10, 2), "00 C8");
}
