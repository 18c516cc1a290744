// The articulation-element common's record: defaults, copies, equality
// (exact class, entries' numbers left out, NaN unequal) and the parts' keys
// with the runs' generated names.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "vsf/voice-derived/dravo/vsf_dravo_setup.h"

using namespace VSF;

namespace {

// A voice-common record of another type, equal in the generic values.
class UVF_VOICE_COMMON_OTHER : public UVF_VOICE_COMMON {
};

template <class R>
std::vector<std::string> KeyNames()
{
    std::vector<std::string> names;
    for (const UVF_FIELD_CORE &field : R::Keys().Keys())
        names.push_back(field.name);
    return names;
}

}  // namespace

TEST(DravoSetup, NewRecordHoldsTheDefaults)
{
    const UVF_VOICE_COMMON_DRAVO r;
    EXPECT_EQ(r.volume.value, 0.0);
    EXPECT_EQ(r.chipCompatibility, CHIP_TYPE_NO_RESTRICTION);
    EXPECT_EQ(r.sustainMode, SUS_MODE_SUSTAIN_RATE);
    EXPECT_TRUE(r.portamentoFingered);
    EXPECT_EQ(r.insertionInputVolume.value, 0.0);
    EXPECT_EQ(r.insertionOutputVolume.value, 0.0);
    const UVF_DRAVO_SETUP &s = r.dravoSetup;
    EXPECT_EQ(s.dravoType, 0);
    EXPECT_EQ(s.noteDifference.legatoHeadLongThreshold, 0);
    for (std::uint8_t id : s.noteDifference.legatoHeadSubId)
        EXPECT_EQ(id, 0);
    for (std::uint8_t id : s.noteDifference.alternateHeadSubId)
        EXPECT_EQ(id, 0);
    for (const UVF_AUTO_ELEMENT_SELECT &rule : s.articElementSelect.autoSel) {
        EXPECT_EQ(rule.velocity, 1);
        EXPECT_TRUE(rule.velocityBelowAbove);
        EXPECT_EQ(rule.number, 0);
        EXPECT_EQ(rule.subID, 0);
    }
    for (const UVF_SW_ELEMENT_SELECT &sw : s.articElementSelect.swSel) {
        EXPECT_EQ(sw.number, 0);
        EXPECT_EQ(sw.noteTrigger.value, 0);
    }
    for (const UVF_EXT_RELEASE_EXTEND &release : s.extReleaseExtend)
        EXPECT_EQ(release.number, 0);
    for (std::int32_t t : s.njHold.longLgtPeg1stTime)
        EXPECT_EQ(t, 0);
    // Tables are preset references without a number, patterns empty.
    UVF_VOICE_COMMON_DRAVO copy = r;
    for (const auto &table : copy.dravoSetup.Tables()) {
        EXPECT_EQ(table.value->kind, UVF_TABLE::KIND_PRESET) << table.key;
        EXPECT_EQ(table.value->PresetNumber(), -1) << table.key;
    }
    for (const auto &pattern : copy.dravoSetup.Patterns())
        EXPECT_TRUE(pattern.value->data.empty()) << pattern.key;
}

TEST(DravoSetup, TablesAndPatternsAreTheSetupsOwn)
{
    UVF_DRAVO_SETUP s;
    const auto tables = s.Tables();
    const auto patterns = s.Patterns();
    ASSERT_EQ(tables.size(), 14u);
    ASSERT_EQ(patterns.size(), 28u);
    EXPECT_STREQ(tables.front().key, "dynVelocityInitTable");
    EXPECT_EQ(tables.front().value, &s.articDynamicParameter.dynVelocityInitTable);
    EXPECT_STREQ(tables.back().key, "noteOffsetTable");
    EXPECT_EQ(tables.back().value, &s.specialParameter.noteOffsetTable);
    EXPECT_STREQ(patterns[0].key, "dynPatternA");
    EXPECT_STREQ(patterns[15].key, "lfoBasicPatternH");
    EXPECT_EQ(patterns[15].value, &s.articLfoParameter.lfoBasicPattern[7]);
    EXPECT_STREQ(patterns[19].key, "lfoSpecialPatternD");
    EXPECT_STREQ(patterns[27].key, "pitchPatternH");
    EXPECT_EQ(patterns[27].value, &s.articPitchParameter.pitchPattern[7]);
    std::set<const void *> distinct;
    for (const auto &t : tables)
        distinct.insert(t.value);
    for (const auto &p : patterns)
        distinct.insert(p.value);
    EXPECT_EQ(distinct.size(), 42u);
}

// Each change makes a record unequal to a default one; a copy of the
// changed record is equal to it; changing only an entry's number is no
// change.
TEST(DravoSetup, EqualityMemberByMember)
{
    struct CASE {
        const char *what;
        std::function<void(UVF_VOICE_COMMON_DRAVO &)> change;
        bool equal;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<CASE> cases = {
        {"volume", [](auto &r) { r.volume = -3.0; }, false},
        {"velocity table", [](auto &r) { r.velocityConvertTable.SetPresetNumber(4); }, false},
        {"chip", [](auto &r) { r.chipCompatibility = CHIP_TYPE_TGL4; }, false},
        {"sustain mode", [](auto &r) { r.sustainMode = SUS_MODE_PF_DAMPER; }, false},
        {"portamento", [](auto &r) { r.portamentoFingered = 0; }, false},
        {"flag as truth value", [](auto &r) { r.portamentoFingered = 7; }, true},
        {"insertion in", [](auto &r) { r.insertionInputVolume = 1.5; }, false},
        {"insertion out", [](auto &r) { r.insertionOutputVolume = -1.5; }, false},
        {"dravo type", [](auto &r) { r.dravoSetup.dravoType = 2; }, false},
        {"basic", [](auto &r) { r.dravoSetup.basicParameter.noArtic = 1; }, false},
        {"legato head", [](auto &r) { r.dravoSetup.noteDifference.legatoHeadSubId[23] = 9; }, false},
        {"long head", [](auto &r) { r.dravoSetup.noteDifference.legatoHeadLongSubId[0] = 9; }, false},
        {"threshold", [](auto &r) { r.dravoSetup.noteDifference.legatoHeadLongThreshold = -1; }, false},
        {"alternate head", [](auto &r) { r.dravoSetup.noteDifference.alternateHeadSubId[8] = 1; }, false},
        {"dynamics table", [](auto &r) { r.dravoSetup.articDynamicParameter.dynMwTable.kind = UVF_TABLE::KIND_DATA; },
         false},
        {"dynamics pattern", [](auto &r) { r.dravoSetup.articDynamicParameter.dynPattern[7].data = {1}; }, false},
        {"dynamics parameter", [](auto &r) { r.dravoSetup.articDynamicParameter.dynPatternPrm[2] = 12; }, false},
        {"crossfade", [](auto &r) { r.dravoSetup.articDynamicParameter.xfadeDynValueMin = 4; }, false},
        {"lfo special", [](auto &r) { r.dravoSetup.articLfoParameter.lfoSpecialPatternPrm[3] = 1; }, false},
        {"mw init", [](auto &r) { r.dravoSetup.articLfoParameter.mwInitValue = 200; }, false},
        {"pitch retrigger", [](auto &r) { r.dravoSetup.articPitchParameter.pitchLegatoRetrigger = 1; }, false},
        {"dyn to pitch B", [](auto &r) { r.dravoSetup.articPitchParameter.dynToPitchPrmB = -5; }, false},
        {"switch values", [](auto &r) { r.dravoSetup.articElementSelect.swSel[2].noteTrigger = 121; }, false},
        {"switch number", [](auto &r) { r.dravoSetup.articElementSelect.swSel[1].number = 2; }, true},
        {"rule velocity", [](auto &r) { r.dravoSetup.articElementSelect.autoSel[7].velocity = 64; }, false},
        {"rule number", [](auto &r) { r.dravoSetup.articElementSelect.autoSel[0].number = -1; }, true},
        {"special table", [](auto &r) { r.dravoSetup.specialParameter.noteOffsetTable.SetPresetNumber(3); }, false},
        {"special limit", [](auto &r) { r.dravoSetup.specialParameter.lfoExtDvPitchDepthLimit = 1000; }, false},
        {"release time", [](auto &r) { r.dravoSetup.extReleaseExtend[3].extendTime = 500; }, false},
        {"release number", [](auto &r) { r.dravoSetup.extReleaseExtend[3].number = 9; }, true},
        {"nj hold last", [](auto &r) { r.dravoSetup.njHold.longLgtPeg1stTime[23] = 1; }, false},
        {"nj hold first", [](auto &r) { r.dravoSetup.njHold.nrmLgtPegHoldTime[0] = 1; }, false},
    };
    const UVF_VOICE_COMMON_DRAVO plain;
    for (const CASE &c : cases) {
        SCOPED_TRACE(c.what);
        UVF_VOICE_COMMON_DRAVO changed;
        c.change(changed);
        EXPECT_EQ(changed == plain, c.equal);
        EXPECT_EQ(plain == changed, c.equal);
        UVF_VOICE_COMMON_DRAVO copy;
        copy = changed;
        EXPECT_TRUE(copy == changed);
        const UVF_VOICE_COMMON_DRAVO constructed(changed);
        EXPECT_TRUE(constructed == changed);
    }

    // NaN equals nothing, its own copy included.
    const std::vector<std::function<void(UVF_VOICE_COMMON_DRAVO &)>> nans = {
        [nan](auto &r) { r.volume = nan; },
        [nan](auto &r) { r.insertionInputVolume = nan; },
        [nan](auto &r) { r.insertionOutputVolume = nan; },
        [nan](auto &r) { r.dravoSetup.specialParameter.manualVibratoPitchRange = nan; },
    };
    for (const auto &set : nans) {
        UVF_VOICE_COMMON_DRAVO r;
        set(r);
        const UVF_VOICE_COMMON_DRAVO copy = r;
        EXPECT_FALSE(r == copy);
        EXPECT_FALSE(r == r);
    }
    // 0.0 equals -0.0.
    UVF_VOICE_COMMON_DRAVO negativeZero;
    negativeZero.volume = -0.0;
    EXPECT_TRUE(negativeZero == plain);
}

TEST(DravoSetup, CopiesKeepEveryMemberAndTheNumbers)
{
    UVF_VOICE_COMMON_DRAVO r;
    r.dravoSetup.articElementSelect.swSel[0].number = 2;
    r.dravoSetup.articElementSelect.autoSel[5].number = -1;
    r.dravoSetup.extReleaseExtend[1].number = 70000;
    r.dravoSetup.articLfoParameter.lfoBasicPattern[3].data = {1, -2, 3};
    r.dravoSetup.articLfoParameter.lfoBasicPattern[3].name = "wave";
    r.dravoSetup.specialParameter.upperDepthToVolumeTable.kind = UVF_TABLE::KIND_DATA;
    r.dravoSetup.specialParameter.upperDepthToVolumeTable.SetData(5, -7);
    UVF_VOICE_COMMON_DRAVO copy;
    copy = r;
    EXPECT_EQ(copy.dravoSetup.articElementSelect.swSel[0].number, 2);
    EXPECT_EQ(copy.dravoSetup.articElementSelect.autoSel[5].number, -1);
    EXPECT_EQ(copy.dravoSetup.extReleaseExtend[1].number, 70000);
    EXPECT_EQ(copy.dravoSetup.articLfoParameter.lfoBasicPattern[3].data, (std::vector<std::int32_t>{1, -2, 3}));
    EXPECT_EQ(copy.dravoSetup.articLfoParameter.lfoBasicPattern[3].name, "wave");
    EXPECT_EQ(copy.dravoSetup.specialParameter.upperDepthToVolumeTable.Data(5), -7);
    EXPECT_TRUE(copy == r);
    // The copy is its own: changing it leaves the source.
    copy.dravoSetup.articLfoParameter.lfoBasicPattern[3].data.push_back(4);
    EXPECT_EQ(r.dravoSetup.articLfoParameter.lfoBasicPattern[3].data.size(), 3u);
    EXPECT_FALSE(copy == r);
}

TEST(DravoSetup, ARecordOfAnotherClassIsNeverEqual)
{
    const UVF_VOICE_COMMON_DRAVO dravo;
    const UVF_VOICE_COMMON_OTHER other;
    EXPECT_FALSE(dravo == other);
    EXPECT_FALSE(other == dravo);
    EXPECT_FALSE(dravo.compare(other));
    // A part compared with a class derived from it.
    class DERIVED_BASIC : public UVF_DRAVO_BASIC {
    };
    const UVF_DRAVO_BASIC basic;
    const DERIVED_BASIC derived;
    EXPECT_FALSE(basic == derived);
    EXPECT_TRUE(basic.compare(derived));
}

TEST(DravoSetup, RunsHaveGeneratedKeysInTheWrittenOrder)
{
    const std::vector<std::string> noteDiff = KeyNames<UVF_DRAVO_NOTE_DIFF>();
    ASSERT_EQ(noteDiff.size(), 66u);
    EXPECT_EQ(noteDiff[0], "legatoHeadPlus12SubID");
    EXPECT_EQ(noteDiff[11], "legatoHeadPlus1SubID");
    EXPECT_EQ(noteDiff[12], "legatoHeadMinus1SubID");
    EXPECT_EQ(noteDiff[23], "legatoHeadMinus12SubID");
    EXPECT_EQ(noteDiff[24], "legatoHeadLongPlus12SubID");
    EXPECT_EQ(noteDiff[47], "legatoHeadLongMinus12SubID");
    EXPECT_EQ(noteDiff[48], "legatoHeadLongThreshold");
    EXPECT_EQ(noteDiff[49], "alternateHeadPlus8SubID");
    EXPECT_EQ(noteDiff[57], "alternateHead0SubID");
    EXPECT_EQ(noteDiff[65], "alternateHeadMinus8SubID");

    const std::vector<std::string> hold = KeyNames<UVF_NJ_HOLD>();
    ASSERT_EQ(hold.size(), 96u);
    EXPECT_EQ(hold[0], "nrmLgtPeg1stTimePlus1");
    EXPECT_EQ(hold[11], "nrmLgtPeg1stTimePlus12");
    EXPECT_EQ(hold[12], "nrmLgtPeg1stTimeMinus1");
    EXPECT_EQ(hold[23], "nrmLgtPeg1stTimeMinus12");
    EXPECT_EQ(hold[24], "nrmLgtPegHoldTimePlus1");
    EXPECT_EQ(hold[48], "longLgtPeg1stTimePlus1");
    EXPECT_EQ(hold[95], "longLgtPegHoldTimeMinus12");
    EXPECT_EQ(std::set<std::string>(hold.begin(), hold.end()).size(), 96u);

    // Each generated key reaches its entry: Plus N at 12 - N, Minus N at
    // 11 + N.
    const struct {
        const char *key;
        std::size_t index;
    } members[] = {{"nrmLgtPegHoldTimePlus12", 0}, {"nrmLgtPegHoldTimePlus1", 11}, {"nrmLgtPegHoldTimeMinus1", 12},
                   {"nrmLgtPegHoldTimeMinus12", 23}};
    for (const auto &m : members) {
        UVF_NJ_HOLD a, b;
        b.nrmLgtPegHoldTime[m.index] = 5;
        const UVF_FIELD_CORE *field = UVF_NJ_HOLD::Keys().Find(m.key);
        ASSERT_NE(field, nullptr) << m.key;
        EXPECT_FALSE(FIELD_TABLE_CORE::Equal(*field, &a, &b)) << m.key;
        b.nrmLgtPegHoldTime[m.index] = 0;
        b.nrmLgtPegHoldTime[(m.index + 1) % 24] = 5;
        EXPECT_TRUE(FIELD_TABLE_CORE::Equal(*field, &a, &b)) << m.key;
    }
}

TEST(DravoSetup, PartsWrittenInAnotherOrderHoldEveryKeyOnce)
{
    const std::vector<std::string> lfo = KeyNames<UVF_ARTIC_LFO_PRM>();
    ASSERT_EQ(lfo.size(), 32u);
    EXPECT_EQ(lfo.front(), "lfoBasicPatternModeSelect");
    EXPECT_EQ(lfo[1], "lfoSpecialPatternPrmA");
    EXPECT_EQ(lfo.back(), "lfoSpecialPatternModeSelect");
    const std::vector<std::string> pitch = KeyNames<UVF_ARTIC_PIT_PRM>();
    ASSERT_EQ(pitch.size(), 21u);
    EXPECT_EQ(pitch.front(), "pitchPatternModeSelect");
    EXPECT_EQ(pitch.back(), "pitchLegatoRetrigger");
    const std::vector<std::string> special = KeyNames<UVF_SPECIAL_PRM>();
    EXPECT_EQ(special, (std::vector<std::string>{"manualVibratoPitchRange", "upperDepthToVolumeTable",
                                                 "lfoExtDvPitchDepthLimit", "noteOffsetTable", "noteSourceTable",
                                                 "extDepthToVolumeTable", "lowerDepthToVolumeTable",
                                                 "lfoExtDvPitchOffset", "stringsNoteDifference"}));
    EXPECT_EQ(KeyNames<UVF_EXT_RELEASE_EXTEND>(),
              (std::vector<std::string>{"maxDynamics", "minDynamics", "subID", "extendTime"}));
    EXPECT_EQ(KeyNames<UVF_ARTIC_DYNAMIC_PRM>().size(), 30u);
    EXPECT_EQ(KeyNames<UVF_DRAVO_BASIC>().size(), 7u);
    EXPECT_EQ(KeyNames<UVF_AUTO_ELEMENT_SELECT>().size(), 8u);
    EXPECT_EQ(KeyNames<UVF_SW_ELEMENT_SELECT>().size(), 4u);
}
