// The articulation-element common's record: the parts' key tables (in the
// order the voice file is written), their equality and the setup's table
// lists.

#include "vsf_dravo_setup.h"

#include <type_traits>

#include "vsf/utility/vsf_msg.h"

// Messages of the setup's keys carry the voice common's unit.
#define VSF_UNIT_FILE "vsf/voice_derived/dravo/vsf_vce_cmn_dravo"

namespace VSF {

namespace {

// Entry indices 0 .. n-1.
std::vector<std::size_t> Ascending(std::size_t n)
{
    std::vector<std::size_t> indices;
    for (std::size_t i = 0; i < n; ++i)
        indices.push_back(i);
    return indices;
}

// A run of 24 as written in "njHold": +1 up to +12, then -1 down to -12.
std::vector<std::size_t> OutwardFromOne()
{
    std::vector<std::size_t> indices;
    for (std::size_t n = 1; n <= 12; ++n)
        indices.push_back(12 - n);
    for (std::size_t n = 1; n <= 12; ++n)
        indices.push_back(11 + n);
    return indices;
}

std::string Letter(std::size_t index)
{
    return std::string(1, static_cast<char>('A' + index));
}

// Keys named prefix + difference + suffix.
auto Difference(const std::string &prefix, const std::string &suffix = std::string())
{
    return [prefix, suffix](std::size_t index) { return prefix + DravoRunDifference(index) + suffix; };
}

auto Lettered(const std::string &prefix)
{
    return [prefix](std::size_t index) { return prefix + Letter(index); };
}

template <class T>
bool SameClass(const T &a, const T &b)
{
    return typeid(a) == typeid(b);
}

}  // namespace

std::string DravoRunDifference(std::size_t index)
{
    return index < 12 ? "Plus" + std::to_string(12 - index) : "Minus" + std::to_string(index - 11);
}

std::string DravoAlternateDifference(std::size_t index)
{
    if (index < 8)
        return "Plus" + std::to_string(8 - index);
    if (index == 8)
        return "0";
    return "Minus" + std::to_string(index - 8);
}

// --- basic ------------------------------------------------------------------------------------

UVF_DRAVO_BASIC::~UVF_DRAVO_BASIC() = default;

bool UVF_DRAVO_BASIC::compare(const UVF_DRAVO_BASIC &other) const
{
    return Keys().Equal(*this, other);
}

const DRAVO_KEY_TABLE<UVF_DRAVO_BASIC> &UVF_DRAVO_BASIC::Keys()
{
    using R = UVF_DRAVO_BASIC;
    static const DRAVO_KEY_TABLE<R> &keys = (*new DRAVO_KEY_TABLE<R>(MSGCODE_VOICE_COMMON, VSF_UNIT_FILE))
                                                .Add("alternateJudgeTime", &R::alternateJudgeTime)
                                                .Add("polyDetectionTime", &R::polyDetectionTime)
                                                .Add("noDynamics", &R::noDynamics)
                                                .Add("noDV", &R::noDV)
                                                .Add("noArtic", &R::noArtic)
                                                .Add("amLfoWaveType", &R::amLfoWaveType)
                                                .Add("pmLfoWaveType", &R::pmLfoWaveType);
    return keys;
}

// --- note differences --------------------------------------------------------------------------

UVF_DRAVO_NOTE_DIFF::~UVF_DRAVO_NOTE_DIFF() = default;

bool UVF_DRAVO_NOTE_DIFF::compare(const UVF_DRAVO_NOTE_DIFF &other) const
{
    return Keys().Equal(*this, other);
}

const DRAVO_KEY_TABLE<UVF_DRAVO_NOTE_DIFF> &UVF_DRAVO_NOTE_DIFF::Keys()
{
    using R = UVF_DRAVO_NOTE_DIFF;
    static const DRAVO_KEY_TABLE<R> &keys =
        (*new DRAVO_KEY_TABLE<R>(MSGCODE_VOICE_COMMON, VSF_UNIT_FILE))
            .AddRun(&R::legatoHeadSubId, Ascending(RUN), Difference("legatoHead", "SubID"))
            .AddRun(&R::legatoHeadLongSubId, Ascending(RUN), Difference("legatoHeadLong", "SubID"))
            .Add("legatoHeadLongThreshold", &R::legatoHeadLongThreshold)
            .AddRun(&R::alternateHeadSubId, Ascending(ALTERNATE_RUN),
                    [](std::size_t index) { return "alternateHead" + DravoAlternateDifference(index) + "SubID"; });
    return keys;
}

// --- dynamics ----------------------------------------------------------------------------------

UVF_ARTIC_DYNAMIC_PRM::~UVF_ARTIC_DYNAMIC_PRM() = default;

bool UVF_ARTIC_DYNAMIC_PRM::compare(const UVF_ARTIC_DYNAMIC_PRM &other) const
{
    return Keys().Equal(*this, other);
}

const DRAVO_KEY_TABLE<UVF_ARTIC_DYNAMIC_PRM> &UVF_ARTIC_DYNAMIC_PRM::Keys()
{
    using R = UVF_ARTIC_DYNAMIC_PRM;
    static const DRAVO_KEY_TABLE<R> &keys = (*new DRAVO_KEY_TABLE<R>(MSGCODE_VOICE_COMMON, VSF_UNIT_FILE))
                                                .Add("dynVelocityInitTable", &R::dynVelocityInitTable)
                                                .Add("dynVelocityTargetTable", &R::dynVelocityTargetTable)
                                                .Add("dynAfterTouchTargetTable", &R::dynAfterTouchTargetTable)
                                                .Add("dynMwTable", &R::dynMwTable)
                                                .Add("dynDecayRateTable", &R::dynDecayRateTable)
                                                .Add("dynAfterTouchRate", &R::dynAfterTouchRate)
                                                .Add("dynDelayTime", &R::dynDelayTime)
                                                .Add("expressionDisable", &R::expressionDisable)
                                                .Add("legatoRetrigger", &R::legatoRetrigger)
                                                .Add("patternLinkDelay", &R::patternLinkDelay)
                                                .Add("dynPatternModeSelect", &R::dynPatternModeSelect)
                                                .AddRun(&R::dynPattern, Ascending(PATTERNS), Lettered("dynPattern"))
                                                .AddRun(&R::dynPatternPrm, Ascending(PATTERNS),
                                                        Lettered("dynPatternPrm"))
                                                .Add("xfadeDynValueMax", &R::xfadeDynValueMax)
                                                .Add("xfadeDynValueMin", &R::xfadeDynValueMin)
                                                .Add("dynToVolumeTable", &R::dynToVolumeTable);
    return keys;
}

// --- LFO -----------------------------------------------------------------------------------------

UVF_ARTIC_LFO_PRM::~UVF_ARTIC_LFO_PRM() = default;

bool UVF_ARTIC_LFO_PRM::compare(const UVF_ARTIC_LFO_PRM &other) const
{
    return Keys().Equal(*this, other);
}

const DRAVO_KEY_TABLE<UVF_ARTIC_LFO_PRM> &UVF_ARTIC_LFO_PRM::Keys()
{
    using R = UVF_ARTIC_LFO_PRM;
    static const DRAVO_KEY_TABLE<R> &keys =
        (*new DRAVO_KEY_TABLE<R>(MSGCODE_VOICE_COMMON, VSF_UNIT_FILE))
            .Add("lfoBasicPatternModeSelect", &R::lfoBasicPatternModeSelect)
            .AddRun(&R::lfoSpecialPatternPrm, Ascending(SPECIAL_PATTERNS), Lettered("lfoSpecialPatternPrm"))
            .Add("initPhase", &R::initPhase)
            .AddRun(&R::lfoBasicPattern, Ascending(BASIC_PATTERNS), Lettered("lfoBasicPattern"))
            .Add("catEffectSens", &R::catEffectSens)
            .Add("lfoKeyOnDelayTime", &R::lfoKeyOnDelayTime)
            .Add("mwInitValue", &R::mwInitValue)
            .AddRun(&R::lfoSpecialPattern, Ascending(SPECIAL_PATTERNS), Lettered("lfoSpecialPattern"))
            .AddRun(&R::lfoBasicPatternPrm, Ascending(BASIC_PATTERNS), Lettered("lfoBasicPatternPrm"))
            .Add("lfoControllerDepthSensTable", &R::lfoControllerDepthSensTable)
            .Add("lfoControllerSpeedSensTable", &R::lfoControllerSpeedSensTable)
            .Add("lfoSpecialPatternModeSelect", &R::lfoSpecialPatternModeSelect);
    return keys;
}

// --- pitch ---------------------------------------------------------------------------------------

UVF_ARTIC_PIT_PRM::~UVF_ARTIC_PIT_PRM() = default;

bool UVF_ARTIC_PIT_PRM::compare(const UVF_ARTIC_PIT_PRM &other) const
{
    return Keys().Equal(*this, other);
}

const DRAVO_KEY_TABLE<UVF_ARTIC_PIT_PRM> &UVF_ARTIC_PIT_PRM::Keys()
{
    using R = UVF_ARTIC_PIT_PRM;
    static const DRAVO_KEY_TABLE<R> &keys =
        (*new DRAVO_KEY_TABLE<R>(MSGCODE_VOICE_COMMON, VSF_UNIT_FILE))
            .Add("pitchPatternModeSelect", &R::pitchPatternModeSelect)
            .AddRun(&R::pitchPattern, Ascending(PATTERNS), Lettered("pitchPattern"))
            .AddRun(&R::pitchPatternPrm, Ascending(PATTERNS), Lettered("pitchPatternPrm"))
            .Add("dynToPitchTable", &R::dynToPitchTable)
            .Add("dynToPitchPrmA", &R::dynToPitchPrmA)
            .Add("dynToPitchPrmB", &R::dynToPitchPrmB)
            .Add("pitchLegatoRetrigger", &R::pitchLegatoRetrigger);
    return keys;
}

// --- element selection ---------------------------------------------------------------------------

UVF_SW_ELEMENT_SELECT::~UVF_SW_ELEMENT_SELECT() = default;

bool UVF_SW_ELEMENT_SELECT::compare(const UVF_SW_ELEMENT_SELECT &other) const
{
    return Keys().Equal(*this, other);
}

const DRAVO_KEY_TABLE<UVF_SW_ELEMENT_SELECT> &UVF_SW_ELEMENT_SELECT::Keys()
{
    using R = UVF_SW_ELEMENT_SELECT;
    static const DRAVO_KEY_TABLE<R> &keys = (*new DRAVO_KEY_TABLE<R>(MSGCODE_VOICE_COMMON, VSF_UNIT_FILE))
                                                .Add("firstKeyOnRsvSubID", &R::firstKeyOnRsvSubID)
                                                .Add("legatoKeyOnRsvSubID", &R::legatoKeyOnRsvSubID)
                                                .Add("keyOffRsvSubID", &R::keyOffRsvSubID)
                                                .Add("noteTrigger", &R::noteTrigger);
    return keys;
}

UVF_AUTO_ELEMENT_SELECT::~UVF_AUTO_ELEMENT_SELECT() = default;

bool UVF_AUTO_ELEMENT_SELECT::compare(const UVF_AUTO_ELEMENT_SELECT &other) const
{
    return Keys().Equal(*this, other);
}

const DRAVO_KEY_TABLE<UVF_AUTO_ELEMENT_SELECT> &UVF_AUTO_ELEMENT_SELECT::Keys()
{
    using R = UVF_AUTO_ELEMENT_SELECT;
    static const DRAVO_KEY_TABLE<R> &keys = (*new DRAVO_KEY_TABLE<R>(MSGCODE_VOICE_COMMON, VSF_UNIT_FILE))
                                                .Add("type", &R::type)
                                                .Add("subID", &R::subID)
                                                .Add("minTime", &R::minTime)
                                                .Add("maxTime", &R::maxTime)
                                                .Add("lastNoteDiffLo", &R::lastNoteDiffLo)
                                                .Add("lastNoteDiffHi", &R::lastNoteDiffHi)
                                                .Add("velocityBelowAbove", &R::velocityBelowAbove)
                                                .Add("velocity", &R::velocity);
    return keys;
}

UVF_ARTIC_ELM_SELECT::~UVF_ARTIC_ELM_SELECT() = default;

bool UVF_ARTIC_ELM_SELECT::compare(const UVF_ARTIC_ELM_SELECT &other) const
{
    for (std::size_t i = 0; i < SW_ENTRIES; ++i) {
        if (!(swSel[i] == other.swSel[i]))
            return false;
    }
    for (std::size_t i = 0; i < AUTO_ENTRIES; ++i) {
        if (!(autoSel[i] == other.autoSel[i]))
            return false;
    }
    return true;
}

// The section holds entries only (each with its own keys).
const DRAVO_KEY_TABLE<UVF_ARTIC_ELM_SELECT> &UVF_ARTIC_ELM_SELECT::Keys()
{
    static const DRAVO_KEY_TABLE<UVF_ARTIC_ELM_SELECT> &keys =
        *new DRAVO_KEY_TABLE<UVF_ARTIC_ELM_SELECT>(MSGCODE_VOICE_COMMON, VSF_UNIT_FILE);
    return keys;
}

// --- special parameters --------------------------------------------------------------------------

UVF_SPECIAL_PRM::~UVF_SPECIAL_PRM() = default;

bool UVF_SPECIAL_PRM::compare(const UVF_SPECIAL_PRM &other) const
{
    return Keys().Equal(*this, other);
}

const DRAVO_KEY_TABLE<UVF_SPECIAL_PRM> &UVF_SPECIAL_PRM::Keys()
{
    using R = UVF_SPECIAL_PRM;
    static const DRAVO_KEY_TABLE<R> &keys = (*new DRAVO_KEY_TABLE<R>(MSGCODE_VOICE_COMMON, VSF_UNIT_FILE))
                                                .Add("manualVibratoPitchRange", &R::manualVibratoPitchRange)
                                                .Add("upperDepthToVolumeTable", &R::upperDepthToVolumeTable)
                                                .Add("lfoExtDvPitchDepthLimit", &R::lfoExtDvPitchDepthLimit)
                                                .Add("noteOffsetTable", &R::noteOffsetTable)
                                                .Add("noteSourceTable", &R::noteSourceTable)
                                                .Add("extDepthToVolumeTable", &R::extDepthToVolumeTable)
                                                .Add("lowerDepthToVolumeTable", &R::lowerDepthToVolumeTable)
                                                .Add("lfoExtDvPitchOffset", &R::lfoExtDvPitchOffset)
                                                .Add("stringsNoteDifference", &R::stringsNoteDifference);
    return keys;
}

// --- release extension ---------------------------------------------------------------------------

UVF_EXT_RELEASE_EXTEND::~UVF_EXT_RELEASE_EXTEND() = default;

bool UVF_EXT_RELEASE_EXTEND::compare(const UVF_EXT_RELEASE_EXTEND &other) const
{
    return Keys().Equal(*this, other);
}

const DRAVO_KEY_TABLE<UVF_EXT_RELEASE_EXTEND> &UVF_EXT_RELEASE_EXTEND::Keys()
{
    using R = UVF_EXT_RELEASE_EXTEND;
    static const DRAVO_KEY_TABLE<R> &keys = (*new DRAVO_KEY_TABLE<R>(MSGCODE_VOICE_COMMON, VSF_UNIT_FILE))
                                                .Add("maxDynamics", &R::maxDynamics)
                                                .Add("minDynamics", &R::minDynamics)
                                                .Add("subID", &R::subID)
                                                .Add("extendTime", &R::extendTime);
    return keys;
}

// --- legato pitch-envelope times -----------------------------------------------------------------

UVF_NJ_HOLD::~UVF_NJ_HOLD() = default;

bool UVF_NJ_HOLD::compare(const UVF_NJ_HOLD &other) const
{
    return Keys().Equal(*this, other);
}

const DRAVO_KEY_TABLE<UVF_NJ_HOLD> &UVF_NJ_HOLD::Keys()
{
    using R = UVF_NJ_HOLD;
    // Written first times before hold times, each run from +-1 outwards.
    static const DRAVO_KEY_TABLE<R> &keys =
        (*new DRAVO_KEY_TABLE<R>(MSGCODE_VOICE_COMMON, VSF_UNIT_FILE))
            .AddRun(&R::nrmLgtPeg1stTime, OutwardFromOne(), Difference("nrmLgtPeg1stTime"))
            .AddRun(&R::nrmLgtPegHoldTime, OutwardFromOne(), Difference("nrmLgtPegHoldTime"))
            .AddRun(&R::longLgtPeg1stTime, OutwardFromOne(), Difference("longLgtPeg1stTime"))
            .AddRun(&R::longLgtPegHoldTime, OutwardFromOne(), Difference("longLgtPegHoldTime"));
    return keys;
}

// --- setup ---------------------------------------------------------------------------------------

UVF_DRAVO_SETUP::~UVF_DRAVO_SETUP() = default;

bool UVF_DRAVO_SETUP::compare(const UVF_DRAVO_SETUP &other) const
{
    if (dravoType != other.dravoType)
        return false;
    if (!SameClass(basicParameter, other.basicParameter) || !basicParameter.compare(other.basicParameter) ||
        !SameClass(noteDifference, other.noteDifference) || !noteDifference.compare(other.noteDifference) ||
        !SameClass(articDynamicParameter, other.articDynamicParameter) ||
        !articDynamicParameter.compare(other.articDynamicParameter) ||
        !SameClass(articLfoParameter, other.articLfoParameter) || !articLfoParameter.compare(other.articLfoParameter) ||
        !SameClass(articPitchParameter, other.articPitchParameter) ||
        !articPitchParameter.compare(other.articPitchParameter) ||
        !SameClass(articElementSelect, other.articElementSelect) ||
        !articElementSelect.compare(other.articElementSelect) ||
        !SameClass(specialParameter, other.specialParameter) || !specialParameter.compare(other.specialParameter))
        return false;
    for (std::size_t i = 0; i < RELEASE_ENTRIES; ++i) {
        if (!(extReleaseExtend[i] == other.extReleaseExtend[i]))
            return false;
    }
    return njHold == other.njHold;
}

// The setup's own key; its parts are sections of their own.
const DRAVO_KEY_TABLE<UVF_DRAVO_SETUP> &UVF_DRAVO_SETUP::Keys()
{
    static const DRAVO_KEY_TABLE<UVF_DRAVO_SETUP> &keys =
        (*new DRAVO_KEY_TABLE<UVF_DRAVO_SETUP>(MSGCODE_VOICE_COMMON, VSF_UNIT_FILE))
            .Add("dravoType", &UVF_DRAVO_SETUP::dravoType);
    return keys;
}

namespace {

template <class SETUP, class TABLE = std::conditional_t<std::is_const_v<SETUP>, const UVF_TABLE, UVF_TABLE>>
std::vector<UVF_DRAVO_SETUP::KEYED<TABLE>> TablesOf(SETUP &setup)
{
    auto &d = setup.articDynamicParameter;
    auto &s = setup.specialParameter;
    return {{"dynVelocityInitTable", &d.dynVelocityInitTable},
            {"dynVelocityTargetTable", &d.dynVelocityTargetTable},
            {"dynAfterTouchTargetTable", &d.dynAfterTouchTargetTable},
            {"dynMwTable", &d.dynMwTable},
            {"dynDecayRateTable", &d.dynDecayRateTable},
            {"dynToVolumeTable", &d.dynToVolumeTable},
            {"lfoControllerDepthSensTable", &setup.articLfoParameter.lfoControllerDepthSensTable},
            {"lfoControllerSpeedSensTable", &setup.articLfoParameter.lfoControllerSpeedSensTable},
            {"dynToPitchTable", &setup.articPitchParameter.dynToPitchTable},
            {"upperDepthToVolumeTable", &s.upperDepthToVolumeTable},
            {"lowerDepthToVolumeTable", &s.lowerDepthToVolumeTable},
            {"extDepthToVolumeTable", &s.extDepthToVolumeTable},
            {"noteSourceTable", &s.noteSourceTable},
            {"noteOffsetTable", &s.noteOffsetTable}};
}

// The keys of a run of patterns ("dynPatternA" ..), made once.
std::vector<std::string> PatternKeys(const std::string &prefix, std::size_t count)
{
    std::vector<std::string> keys;
    for (std::size_t i = 0; i < count; ++i)
        keys.push_back(prefix + Letter(i));
    return keys;
}

template <class SETUP, class DATA = std::conditional_t<std::is_const_v<SETUP>, const UVF_CNTN_DATA, UVF_CNTN_DATA>>
std::vector<UVF_DRAVO_SETUP::KEYED<DATA>> PatternsOf(SETUP &setup)
{
    std::vector<UVF_DRAVO_SETUP::KEYED<DATA>> patterns;
    static const std::vector<std::string> dyn = PatternKeys("dynPattern", UVF_ARTIC_DYNAMIC_PRM::PATTERNS);
    static const std::vector<std::string> basic = PatternKeys("lfoBasicPattern", UVF_ARTIC_LFO_PRM::BASIC_PATTERNS);
    static const std::vector<std::string> special =
        PatternKeys("lfoSpecialPattern", UVF_ARTIC_LFO_PRM::SPECIAL_PATTERNS);
    static const std::vector<std::string> pitch = PatternKeys("pitchPattern", UVF_ARTIC_PIT_PRM::PATTERNS);
    patterns.reserve(dyn.size() + basic.size() + special.size() + pitch.size());
    auto add = [&patterns](const std::vector<std::string> &keys, auto &run) {
        for (std::size_t i = 0; i < run.size(); ++i)
            patterns.push_back({keys[i].c_str(), &run[i]});
    };
    add(dyn, setup.articDynamicParameter.dynPattern);
    add(basic, setup.articLfoParameter.lfoBasicPattern);
    add(special, setup.articLfoParameter.lfoSpecialPattern);
    add(pitch, setup.articPitchParameter.pitchPattern);
    return patterns;
}

}  // namespace

std::vector<UVF_DRAVO_SETUP::KEYED<UVF_TABLE>> UVF_DRAVO_SETUP::Tables()
{
    return TablesOf(*this);
}

std::vector<UVF_DRAVO_SETUP::KEYED<const UVF_TABLE>> UVF_DRAVO_SETUP::Tables() const
{
    return TablesOf(*this);
}

std::vector<UVF_DRAVO_SETUP::KEYED<UVF_CNTN_DATA>> UVF_DRAVO_SETUP::Patterns()
{
    return PatternsOf(*this);
}

std::vector<UVF_DRAVO_SETUP::KEYED<const UVF_CNTN_DATA>> UVF_DRAVO_SETUP::Patterns() const
{
    return PatternsOf(*this);
}

// --- record --------------------------------------------------------------------------------------

UVF_VOICE_COMMON_DRAVO::~UVF_VOICE_COMMON_DRAVO() = default;

bool UVF_VOICE_COMMON_DRAVO::compare(const UVF_VOICE_COMMON &other) const
{
    if (typeid(other) != typeid(UVF_VOICE_COMMON_DRAVO))
        return false;
    return derivedCompare(static_cast<const UVF_VOICE_COMMON_DRAVO &>(other));
}

bool UVF_VOICE_COMMON_DRAVO::derivedCompare(const UVF_VOICE_COMMON_DRAVO &other) const
{
    if (!(volume.value == other.volume.value) || !(velocityConvertTable == other.velocityConvertTable) ||
        chipCompatibility != other.chipCompatibility)
        return false;
    if (!Keys().Equal(*this, other))
        return false;
    return dravoSetup == other.dravoSetup;
}

const DRAVO_KEY_TABLE<UVF_VOICE_COMMON_DRAVO> &UVF_VOICE_COMMON_DRAVO::Keys()
{
    using R = UVF_VOICE_COMMON_DRAVO;
    static const DRAVO_KEY_TABLE<R> &keys = (*new DRAVO_KEY_TABLE<R>(MSGCODE_VOICE_COMMON, VSF_UNIT_FILE))
                                                .Add("sustainMode", &R::sustainMode)
                                                .Add("portamentoFingered", &R::portamentoFingered)
                                                .Add("insertionInputVolume", &R::insertionInputVolume)
                                                .Add("insertionOutputVolume", &R::insertionOutputVolume);
    return keys;
}

}  // namespace VSF
