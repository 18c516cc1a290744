// Reading the articulation-element voice common: its four type values, the
// "dravoSetup" section and every part by its keys (the key rule's messages
// and failures), the entries with their counts, numbers and limits, and
// the sections that fail a voice.

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "vsf/support/DravoCommonNode.h"
#include "vsf/support/RecordingMessenger.h"

using namespace VSF;
using namespace VsfTest;

namespace {

constexpr std::uint32_t kDravoReaderCommon = 0x10600;

class DravoReader : public ::testing::Test {
protected:
    // Reads `xml` into a new node; answers the reading's result.
    bool Read(const std::string &xml)
    {
        node = std::make_unique<DravoCommonNode>();
        return LoadDravoCommon(*node, xml);
    }
    const UVF_VOICE_COMMON_DRAVO &R() const { return node->Record(); }
    const UVF_DRAVO_SETUP &S() const { return node->Record().dravoSetup; }

    std::unique_ptr<DravoCommonNode> node;
    RecordingMessenger messenger;
};

std::string Element(const std::string &name, const std::string &text)
{
    return "<" + name + ">" + text + "</" + name + ">";
}

}  // namespace

TEST_F(DravoReader, TypeValuesOfTheCommon)
{
    struct CASE {
        const char *children;
        std::function<bool(const UVF_VOICE_COMMON_DRAVO &)> holds;
    };
    const std::vector<CASE> cases = {
        {"", [](const auto &r) { return r.portamentoFingered && r.sustainMode == 0; }},
        {"<sustainMode>PF_DAMPER</sustainMode>", [](const auto &r) { return r.sustainMode == 2; }},
        {"<sustainMode> NOTE_OFF_PENDED\n</sustainMode>", [](const auto &r) { return r.sustainMode == 3; }},
        {"<sustainMode>pf_damper</sustainMode>", [](const auto &r) { return r.sustainMode == 0; }},
        {"<portamentoFingered>\n ON \t</portamentoFingered>", [](const auto &r) { return r.portamentoFingered != 0; }},
        {"<portamentoFingered>on</portamentoFingered>", [](const auto &r) { return r.portamentoFingered == 0; }},
        {"<portamentoFingered>1</portamentoFingered>", [](const auto &r) { return r.portamentoFingered == 0; }},
        {"<portamentoFingered></portamentoFingered>", [](const auto &r) { return r.portamentoFingered == 0; }},
        {"<insertionInputVolume>-6.5</insertionInputVolume>",
         [](const auto &r) { return r.insertionInputVolume.value == -6.5; }},
        {"<insertionOutputVolume>12dB</insertionOutputVolume>",
         [](const auto &r) { return r.insertionOutputVolume.value == 12.0; }},
        // Unknown children are passed over whole, nested ones included; a
        // setup key directly under the common is no key there.
        {"<other><deep>1</deep></other><dravoType>3</dravoType><sustainMode>ATTACK_MASKED</sustainMode>",
         [](const auto &r) { return r.sustainMode == 1 && r.dravoSetup.dravoType == 0; }},
        {"<volume>-3</volume><chipCompatibility>TGL4</chipCompatibility>",
         [](const auto &r) { return r.volume.value == -3.0 && r.chipCompatibility == CHIP_TYPE_TGL4; }},
    };
    for (const CASE &c : cases) {
        SCOPED_TRACE(c.children);
        EXPECT_TRUE(Read(DravoCommonXml(c.children)));
        EXPECT_TRUE(c.holds(R()));
        EXPECT_TRUE(messenger.messages().empty());
    }
}

TEST_F(DravoReader, BadNumbersAreReportedAndFailTheRead)
{
    struct CASE {
        const char *xml;
        const char *message;
        bool outOfRange;
    };
    const std::vector<CASE> cases = {
        {"<insertionInputVolume>dB</insertionInputVolume>", "insertionInputVolume: Invalid value.", false},
        {"<insertionOutputVolume>nan</insertionOutputVolume>", "insertionOutputVolume: Invalid value.", false},
        {"<dravoSetup><dravoType>x</dravoType></dravoSetup>", "dravoType: Invalid value.", false},
        {"<dravoSetup><dravoType>99999999999</dravoType></dravoSetup>", "dravoType: Out of range.", true},
        {"<dravoSetup><basicParameter><amLfoWaveType>TRI</amLfoWaveType></basicParameter></dravoSetup>",
         "amLfoWaveType: Invalid value.", false},
        {"<dravoSetup><noteDifference><legatoHeadPlus3SubID>2147483648</legatoHeadPlus3SubID></noteDifference>"
         "</dravoSetup>",
         "legatoHeadPlus3SubID: Out of range.", true},
        {"<dravoSetup><articDynamicParameter><dynPatternPrmC>abc</dynPatternPrmC></articDynamicParameter>"
         "</dravoSetup>",
         "dynPatternPrmC: Invalid value.", false},
        {"<dravoSetup><specialParameter><manualVibratoPitchRange>1e999</manualVibratoPitchRange>"
         "</specialParameter></dravoSetup>",
         "manualVibratoPitchRange: Out of range.", true},
        {"<dravoSetup><njHold><nrmLgtPeg1stTimePlus5></nrmLgtPeg1stTimePlus5></njHold></dravoSetup>",
         "nrmLgtPeg1stTimePlus5: Invalid value.", false},
        {"<dravoSetup><extReleaseExtend number=\"0\"><extendTime>-</extendTime></extReleaseExtend></dravoSetup>",
         "extendTime: Invalid value.", false},
        {"<dravoSetup><articElementSelect><swSel number=\"x\"><keyOffRsvSubID>1</keyOffRsvSubID></swSel>"
         "</articElementSelect></dravoSetup>",
         "number: Invalid value.", false},
        {"<dravoSetup><articElementSelect><autoSel number=\"99999999999\"/></articElementSelect></dravoSetup>",
         "number: Out of range.", true},
    };
    for (const CASE &c : cases) {
        SCOPED_TRACE(c.xml);
        messenger.clear();
        if (c.outOfRange)
            EXPECT_THROW(Read(DravoCommonXml(c.xml)), std::out_of_range);
        else
            EXPECT_THROW(Read(DravoCommonXml(c.xml)), std::invalid_argument);
        EXPECT_TRUE(messenger.has(VMSG::LEVEL_ERROR, kDravoReaderCommon, c.message)) << ::testing::PrintToString(messenger.texts());
        EXPECT_EQ(messenger.messages().size(), 1u);
    }
}

// One key of each part reaches its member; text forms as the key rule reads
// them (a number's leading blanks and trailing text, low 8 bits of bytes).
TEST_F(DravoReader, EveryPartReadsItsKeys)
{
    struct CASE {
        std::string setup;
        std::function<bool(const UVF_DRAVO_SETUP &)> holds;
    };
    auto section = [](const std::string &name, const std::string &children) { return Element(name, children); };
    const std::vector<CASE> cases = {
        {"<dravoType>3</dravoType>", [](const auto &s) { return s.dravoType == 3; }},
        {"<dravoType> 7 </dravoType>", [](const auto &s) { return s.dravoType == 7; }},
        {"<dravoType>2.9</dravoType>", [](const auto &s) { return s.dravoType == 2; }},
        {"<dravoType>-1</dravoType>", [](const auto &s) { return s.dravoType == -1; }},
        {"<DravoType>5</DravoType>", [](const auto &s) { return s.dravoType == 0; }},
        {section("basicParameter", "<polyDetectionTime>100000</polyDetectionTime><noDV> ON\n</noDV>"),
         [](const auto &s) { return s.basicParameter.polyDetectionTime == 100000 && s.basicParameter.noDV; }},
        {section("basicParameter", "<noDV>ON</noDV><noDV>On</noDV><nodynamics>ON</nodynamics>"),
         [](const auto &s) { return !s.basicParameter.noDV && !s.basicParameter.noDynamics; }},
        {section("basicParameter", "<alternateJudgeTime>2147483647</alternateJudgeTime>"),
         [](const auto &s) { return s.basicParameter.alternateJudgeTime == 2147483647; }},
        {section("noteDifference", "<legatoHeadMinus1SubID>-1</legatoHeadMinus1SubID>"
                                   "<legatoHeadLongPlus12SubID>300</legatoHeadLongPlus12SubID>"
                                   "<alternateHead0SubID>-200</alternateHead0SubID>"
                                   "<alternateHeadMinus8SubID>7abc</alternateHeadMinus8SubID>"
                                   "<legatoHeadPlus0SubID>9</legatoHeadPlus0SubID>"),
         [](const auto &s) {
             const UVF_DRAVO_NOTE_DIFF &n = s.noteDifference;
             return n.legatoHeadSubId[12] == 255 && n.legatoHeadLongSubId[0] == 44 && n.alternateHeadSubId[8] == 56 &&
                    n.alternateHeadSubId[16] == 7 && n.legatoHeadSubId[11] == 0;
         }},
        {section("noteDifference", "<legatoHeadLongThreshold>-20</legatoHeadLongThreshold>"
                                   "<alternateHeadPlus8SubID>+5</alternateHeadPlus8SubID>"
                                   "<legatoHeadPlus12SubID>0x1F</legatoHeadPlus12SubID>"),
         [](const auto &s) {
             return s.noteDifference.legatoHeadLongThreshold == -20 && s.noteDifference.alternateHeadSubId[0] == 5 &&
                    s.noteDifference.legatoHeadSubId[0] == 0;
         }},
        {section("articDynamicParameter", "<dynPatternPrmC>12</dynPatternPrmC><xfadeDynValueMax>20</xfadeDynValueMax>"
                                          "<xfadeDynValueMin>100</xfadeDynValueMin><legatoRetrigger>ON</legatoRetrigger>"
                                          "<dynPatternI>1</dynPatternI>"),
         [](const auto &s) {
             const UVF_ARTIC_DYNAMIC_PRM &d = s.articDynamicParameter;
             return d.dynPatternPrm[2] == 12 && d.dynPatternPrm[1] == 0 && d.xfadeDynValueMax == 20 &&
                    d.xfadeDynValueMin == 100 && d.legatoRetrigger;
         }},
        {section("articDynamicParameter",
                 "<dynPatternF number=\"4\"><name>curve</name><sampleSize>2</sampleSize><data>1 -2 3 </data>"
                 "</dynPatternF>"),
         [](const auto &s) {
             const UVF_ARTIC_DYNAMIC_PRM &d = s.articDynamicParameter;
             return d.dynPattern[5].number == 4 && d.dynPattern[5].name == "curve" &&
                    d.dynPattern[5].data == std::vector<std::int32_t>{1, -2, 3} && d.dynPattern[4].data.empty();
         }},
        {section("articDynamicParameter", "<dynMwTable number=\"2\"><presetTable>7</presetTable></dynMwTable>"),
         [](const auto &s) {
             const UVF_TABLE &t = s.articDynamicParameter.dynMwTable;
             return t.number == 2 && t.kind == UVF_TABLE::KIND_PRESET && t.PresetNumber() == 7;
         }},
        {section("articLfoParameter", "<mwInitValue>300</mwInitValue><initPhase>ON</initPhase>"
                                      "<lfoSpecialPatternPrmD>-9</lfoSpecialPatternPrmD>"
                                      "<lfoSpecialPatternModeSelect>2</lfoSpecialPatternModeSelect>"),
         [](const auto &s) {
             const UVF_ARTIC_LFO_PRM &l = s.articLfoParameter;
             return l.mwInitValue == 44 && l.initPhase && l.lfoSpecialPatternPrm[3] == -9 &&
                    l.lfoSpecialPatternModeSelect == 2;
         }},
        {section("articPitchParameter", "<pitchPatternModeSelect>4</pitchPatternModeSelect>"
                                        "<dynToPitchPrmB>-5</dynToPitchPrmB><pitchLegatoRetrigger>ON</pitchLegatoRetrigger>"
                                        "<pitchPatternPrmH>2147483647</pitchPatternPrmH>"),
         [](const auto &s) {
             const UVF_ARTIC_PIT_PRM &p = s.articPitchParameter;
             return p.pitchPatternModeSelect == 4 && p.dynToPitchPrmB == -5 && p.pitchLegatoRetrigger &&
                    p.pitchPatternPrm[7] == 2147483647;
         }},
        {section("specialParameter", "<manualVibratoPitchRange>1.5</manualVibratoPitchRange>"
                                     "<lfoExtDvPitchOffset>-200</lfoExtDvPitchOffset>"
                                     "<lfoExtDvPitchoffset>5</lfoExtDvPitchoffset>"),
         [](const auto &s) {
             return s.specialParameter.manualVibratoPitchRange.value == 1.5 &&
                    s.specialParameter.lfoExtDvPitchOffset == -200;
         }},
        // The older spelling is the same section; the later one overwrites.
        {section("specialPamameter", "<stringsNoteDifference>7</stringsNoteDifference>"),
         [](const auto &s) { return s.specialParameter.stringsNoteDifference == 7; }},
        {section("specialPamameter", "<stringsNoteDifference>7</stringsNoteDifference>") +
             section("specialParameter", "<stringsNoteDifference>9</stringsNoteDifference>"),
         [](const auto &s) { return s.specialParameter.stringsNoteDifference == 9; }},
        {section("njHold", "<nrmLgtPegHoldTimePlus12>-5</nrmLgtPegHoldTimePlus12>"
                           "<nrmLgtPeg1stTimeMinus12>10</nrmLgtPeg1stTimeMinus12>"
                           "<nrmLgtPeg1stTimeMinus12>20</nrmLgtPeg1stTimeMinus12>"
                           "<longLgtPegHoldTimeMinus1> 40x</longLgtPegHoldTimeMinus1>"
                           "<longLgtPeg1stTimeMinus12>-3</longLgtPeg1stTimeMinus12>"
                           "<longLgtPegHoldTimePlus13>1</longLgtPegHoldTimePlus13>"
                           "<LongLgtPeg1stTimePlus1>1</LongLgtPeg1stTimePlus1>"),
         [](const auto &s) {
             const UVF_NJ_HOLD &h = s.njHold;
             return h.nrmLgtPegHoldTime[0] == -5 && h.nrmLgtPeg1stTime[23] == 20 && h.longLgtPegHoldTime[12] == 40 &&
                    h.longLgtPeg1stTime[23] == -3 && h.longLgtPeg1stTime[11] == 0;
         }},
    };
    for (const CASE &c : cases) {
        SCOPED_TRACE(c.setup);
        messenger.clear();
        EXPECT_TRUE(Read(DravoSetupXml(c.setup)));
        EXPECT_TRUE(c.holds(S()));
        // Only the table loader's notes (a pattern without "number" has none here).
        for (const VMSG &m : messenger.messages())
            EXPECT_LT(m.level, VMSG::LEVEL_WARNING) << m.text;
    }
}

TEST_F(DravoReader, ReleaseExtensionsFillInFileOrder)
{
    auto entry = [](const std::string &attribute, const std::string &children) {
        return "<extReleaseExtend" + attribute + ">" + children + "</extReleaseExtend>";
    };
    // Numbered 3, 2, 1, 0: entries 0 .. 3 in file order, each its number.
    EXPECT_TRUE(Read(DravoSetupXml(entry(" number=\"3\"", "<subID>3</subID><maxDynamics>127</maxDynamics>"
                                                            "<minDynamics>64</minDynamics><extendTime>500</extendTime>") +
                                   entry(" number=\"2\"", "<subID>300</subID>") +
                                   "<dravoType>1</dravoType>" + entry(" number=\"1\"", "<subID>-1</subID>") +
                                   entry(" number=\"0\"", "<extendTime>-20</extendTime><subId>9</subId>"))));
    const auto &e = S().extReleaseExtend;
    EXPECT_EQ(e[0].number, 3);
    EXPECT_EQ(e[0].subID, 3);
    EXPECT_EQ(e[0].maxDynamics, 127);
    EXPECT_EQ(e[0].minDynamics, 64);
    EXPECT_EQ(e[0].extendTime, 500);
    EXPECT_EQ(e[1].number, 2);
    EXPECT_EQ(e[1].subID, 44);
    EXPECT_EQ(e[2].number, 1);
    EXPECT_EQ(e[2].subID, 255);
    EXPECT_EQ(e[3].number, 0);
    EXPECT_EQ(e[3].extendTime, -20);
    EXPECT_EQ(e[3].subID, 0);

    // Numbers are signed and never cut; the entries the file leaves are -1.
    struct CASE {
        std::string entries;
        std::vector<std::int32_t> numbers;
    };
    const std::vector<CASE> cases = {
        {entry(" number=\"3\"", "<subID>1</subID>"), {3, -1, -1, -1}},
        {entry(" number=\"-1\"", "<subID>1</subID>") + entry(" number=\"70000\"", "<subID>1</subID>"),
         {-1, 70000, -1, -1}},
        {entry(" number=\"7x\"", "<subID>1</subID>"), {7, -1, -1, -1}},
        {"<dravoType>1</dravoType>", {-1, -1, -1, -1}},
    };
    for (const CASE &c : cases) {
        SCOPED_TRACE(c.entries);
        EXPECT_TRUE(Read(DravoSetupXml(c.entries)));
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_EQ(S().extReleaseExtend[i].number, c.numbers[i]) << i;
    }

    // Without a number: a note, -1, and the entry is read and counted.
    messenger.clear();
    EXPECT_TRUE(Read(DravoSetupXml(entry("", "<subID>5</subID>") + entry(" number=\"\"", "<subID>6</subID>"))));
    EXPECT_TRUE(messenger.has(VMSG::LEVEL_NOTE, kDravoReaderCommon, "extReleaseExtend > number: Empty."));
    EXPECT_EQ(messenger.messages().size(), 2u);
    EXPECT_EQ(S().extReleaseExtend[0].number, -1);
    EXPECT_EQ(S().extReleaseExtend[0].subID, 5);
    EXPECT_EQ(S().extReleaseExtend[1].subID, 6);

    // A fifth is refused, and with it the voice.
    messenger.clear();
    std::string five;
    for (int i = 0; i < 5; ++i)
        five += entry(" number=\"" + std::to_string(i) + "\"", "<subID>" + std::to_string(10 + i) + "</subID>");
    EXPECT_FALSE(Read(DravoSetupXml(five)));
    EXPECT_TRUE(messenger.has(VMSG::LEVEL_ERROR, kDravoReaderCommon, "extReleaseExtend: Max count over."));
    EXPECT_EQ(S().extReleaseExtend[3].subID, 13);
}

TEST_F(DravoReader, ElementSelectionCountsAndNumbersItsEntries)
{
    auto sw = [](const std::string &attribute, const std::string &children) {
        return "<swSel" + attribute + ">" + children + "</swSel>";
    };
    auto rule = [](const std::string &attribute, const std::string &children) {
        return "<autoSel" + attribute + ">" + children + "</autoSel>";
    };
    auto select = [](const std::string &entries) {
        return DravoSetupXml("<articElementSelect>" + entries + "</articElementSelect>");
    };

    // One switch numbered 0 and no rule.
    EXPECT_TRUE(Read(select(sw(" number=\"0\"", "<firstKeyOnRsvSubID>300</firstKeyOnRsvSubID>"
                                              "<legatoKeyOnRsvSubID>-1</legatoKeyOnRsvSubID>"
                                              "<keyOffRsvSubID>256</keyOffRsvSubID><noteTrigger> C#8\n</noteTrigger>"))));
    const UVF_ARTIC_ELM_SELECT &a = S().articElementSelect;
    EXPECT_EQ(a.swSel[0].number, 0);
    EXPECT_EQ(a.swSel[0].firstKeyOnRsvSubID, 44);
    EXPECT_EQ(a.swSel[0].legatoKeyOnRsvSubID, 255);
    EXPECT_EQ(a.swSel[0].keyOffRsvSubID, 0);
    EXPECT_EQ(a.swSel[0].noteTrigger.value, 121);
    EXPECT_EQ(a.swSel[1].number, -1);
    EXPECT_EQ(a.swSel[2].number, -1);
    for (const UVF_AUTO_ELEMENT_SELECT &r : a.autoSel) {
        EXPECT_EQ(r.number, -1);
        EXPECT_EQ(r.velocity, 1);
    }

    // A first switch numbered 2 stays at index 0; rules read every key.
    EXPECT_TRUE(Read(select(sw(" number=\"2\"", "<noteTrigger>60</noteTrigger>") +
                            rule(" number=\"5\"", "<type>5</type><subID>-1</subID><minTime>10</minTime>"
                                                  "<maxTime>20</maxTime><lastNoteDiffLo>-24</lastNoteDiffLo>"
                                                  "<lastNoteDiffHi>13</lastNoteDiffHi>"
                                                  "<velocityBelowAbove>on</velocityBelowAbove><velocity>0</velocity>"))));
    EXPECT_EQ(S().articElementSelect.swSel[0].number, 2);
    EXPECT_EQ(S().articElementSelect.swSel[0].noteTrigger.value, -1);
    const UVF_AUTO_ELEMENT_SELECT &r0 = S().articElementSelect.autoSel[0];
    EXPECT_EQ(r0.number, 5);
    EXPECT_EQ(r0.type, 5);
    EXPECT_EQ(r0.subID, 255);
    EXPECT_EQ(r0.minTime, 10);
    EXPECT_EQ(r0.maxTime, 20);
    EXPECT_EQ(r0.lastNoteDiffLo, -24);
    EXPECT_EQ(r0.lastNoteDiffHi, 13);
    EXPECT_FALSE(r0.velocityBelowAbove);
    EXPECT_EQ(r0.velocity, 0);
    EXPECT_EQ(S().articElementSelect.autoSel[1].number, -1);

    // Without a number: a note, -1, the children still read.
    messenger.clear();
    EXPECT_TRUE(Read(select(rule("", "<subID>9</subID>") + sw("", "<keyOffRsvSubID>4</keyOffRsvSubID>"))));
    EXPECT_TRUE(messenger.has(VMSG::LEVEL_NOTE, kDravoReaderCommon, "autoSel > number: Empty."));
    EXPECT_TRUE(messenger.has(VMSG::LEVEL_NOTE, kDravoReaderCommon, "swSel > number: Empty."));
    EXPECT_EQ(S().articElementSelect.autoSel[0].number, -1);
    EXPECT_EQ(S().articElementSelect.autoSel[0].subID, 9);
    EXPECT_EQ(S().articElementSelect.swSel[0].keyOffRsvSubID, 4);

    // Signed numbers, never cut.
    const std::string child = "<keyOffRsvSubID>1</keyOffRsvSubID>";
    EXPECT_TRUE(
        Read(select(sw(" number=\"-1\"", child) + sw(" number=\"65536\"", child) + sw(" number=\"70000\"", child))));
    EXPECT_EQ(S().articElementSelect.swSel[0].number, -1);
    EXPECT_EQ(S().articElementSelect.swSel[1].number, 65536);
    EXPECT_EQ(S().articElementSelect.swSel[2].number, 70000);

    // A fourth switch and a ninth rule are refused, and the voice with them.
    struct LIMIT {
        std::string entries;
        const char *message;
    };
    std::string three, nine;
    for (int i = 0; i < 3; ++i)
        three += sw(" number=\"" + std::to_string(i) + "\"", "<keyOffRsvSubID>" + std::to_string(i + 1) +
                                                               "</keyOffRsvSubID>");
    for (int i = 0; i < 9; ++i)
        nine += rule(" number=\"" + std::to_string(i) + "\"", "<subID>1</subID>");
    const std::vector<LIMIT> limits = {{three + sw(" number=\"3\"", "<keyOffRsvSubID>9</keyOffRsvSubID>"),
                                        "swSel: Max count over."},
                                       {nine, "autoSel: Max count over."}};
    for (const LIMIT &limit : limits) {
        SCOPED_TRACE(limit.message);
        messenger.clear();
        EXPECT_FALSE(Read(select(limit.entries)));
        EXPECT_TRUE(messenger.has(VMSG::LEVEL_ERROR, kDravoReaderCommon, limit.message));
    }
    EXPECT_EQ(S().articElementSelect.autoSel[7].number, 7);

    // A second section starts again at index 0 and marks what it leaves.
    EXPECT_TRUE(Read(DravoSetupXml("<articElementSelect>" + three + "</articElementSelect><articElementSelect>" +
                                   sw(" number=\"1\"", child) + "</articElementSelect>")));
    EXPECT_EQ(S().articElementSelect.swSel[0].number, 1);
    EXPECT_EQ(S().articElementSelect.swSel[0].keyOffRsvSubID, 1);
    EXPECT_EQ(S().articElementSelect.swSel[1].number, -1);
    EXPECT_EQ(S().articElementSelect.swSel[1].keyOffRsvSubID, 2);

    // Without the section no entry is marked.
    EXPECT_TRUE(Read(DravoSetupXml("<dravoType>1</dravoType>")));
    for (const UVF_SW_ELEMENT_SELECT &s : S().articElementSelect.swSel)
        EXPECT_EQ(s.number, 0);
}

// A section or entry without child elements fails the setup, and with it
// the voice, without a message.
TEST_F(DravoReader, EmptySectionsFailTheVoice)
{
    const std::vector<std::string> setups = {
        "<basicParameter/>",
        "<noteDifference></noteDifference>",
        "<articDynamicParameter>text only</articDynamicParameter>",
        "<articLfoParameter/>",
        "<articPitchParameter/>",
        "<articElementSelect/>",
        "<articElementSelect><swSel number=\"0\"/></articElementSelect>",
        "<specialPamameter/>",
        "<extReleaseExtend number=\"1\"/>",
        "<njHold/>",
        "<articPitchParameter><dynToPitchTable number=\"1\"/></articPitchParameter>",
    };
    for (const std::string &setup : setups) {
        SCOPED_TRACE(setup);
        messenger.clear();
        EXPECT_FALSE(Read(DravoSetupXml(setup)));
        for (const VMSG &m : messenger.messages())
            EXPECT_LT(m.level, VMSG::LEVEL_WARNING) << m.text;
    }
    // An empty setup: the release entries are marked unfilled.
    EXPECT_FALSE(Read(DravoCommonXml("<dravoSetup/>")));
    for (const UVF_EXT_RELEASE_EXTEND &e : S().extReleaseExtend)
        EXPECT_EQ(e.number, -1);
    // An entry without children still counts and keeps its number.
    EXPECT_FALSE(Read(DravoSetupXml("<extReleaseExtend number=\"2\"/>")));
    EXPECT_EQ(S().extReleaseExtend[0].number, 2);
    EXPECT_EQ(S().extReleaseExtend[1].number, -1);
}

TEST_F(DravoReader, UnknownChildrenArePassedOver)
{
    EXPECT_TRUE(Read(DravoSetupXml("<mystery>1</mystery><nested><a>1</a><b/></nested><dravoType>2</dravoType>"
                                   "<basicParameter><x><y>1</y></x><noArtic>ON</noArtic></basicParameter>")));
    EXPECT_EQ(S().dravoType, 2);
    EXPECT_TRUE(S().basicParameter.noArtic);
    EXPECT_TRUE(messenger.messages().empty());
}
