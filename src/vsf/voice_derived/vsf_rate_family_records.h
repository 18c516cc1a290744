#pragma once
// The records of the rate-based parameter block family: oscillator, trigger,
// pan, LFO, pitch, amplitude and filter, built once over a small per-type
// descriptor D and instantiated by each voice type that uses this layout.
//
// A descriptor provides:
//   static constexpr const char *NAME;        the type's name in its "xsi:type" texts
//   static constexpr const char *UNIT_DIR;    the folder its messages name
//   static constexpr bool HOLD_TIME;          the amplitude block carries initialHoldTime
//   static constexpr bool LEGACY_LFO;         the older one-wave LFO (19 keys, 16-byte record)
//   static constexpr bool GS;                 the voice common carries `gs`
//   static constexpr std::uint8_t COMMON_TYPE_BYTE;
//
// Every record describes its voice-file keys once, in a UVF_FIELD_TABLE, in
// the order the writer writes them: reading, writing, comparing and copying
// all come from that table. Records compare equal only with a record of
// exactly their own class.

#include <cstdint>
#include <string>

#include "vsf/voice_base/vsf_blk.h"
#include "vsf/voice_base/vsf_field_table.h"
#include "vsf/voice_base/vsf_uvf_table.h"

namespace VSF {

namespace RATE_FAMILY_DETAIL {

template <class R>
using FIELDS = std::vector<UVF_FIELD<R>>;

// The unit path of one block of type D: "<dir>/vsf_blk_<unit>_<name in lower case>".
template <class D>
std::string UnitFile(const char *unit)
{
    std::string name = D::NAME;
    for (char &c : name)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return std::string(D::UNIT_DIR) + "/" + unit + "_" + name;
}

// A preset table without a number and a sensitivity of 100.
inline UVF_TABLE_SENS DefaultTable()
{
    UVF_TABLE_SENS table;
    table.kind = UVF_TABLE::KIND_PRESET;
    table.SetPresetNumber(-1);
    table.sens = 100;
    return table;
}

}  // namespace RATE_FAMILY_DETAIL

// Equality through the record's field table, after the exact-class test of
// the generic record.
#define VSF_RATE_RECORD_COMPARE(GENERIC)                                         \
    bool compare(const GENERIC &other) const override                           \
    {                                                                           \
        return derivedCompare(static_cast<const RECORD_SELF &>(other));         \
    }                                                                           \
    bool derivedCompare(const RECORD_SELF &other) const { return Table().Equal(*this, other); }

// --- oscillator -------------------------------------------------------------------

template <class D>
class UVF_OSCILLATOR_BLOCK_RB : public UVF_OSCILLATOR_BLOCK {
public:
    using RECORD_SELF = UVF_OSCILLATOR_BLOCK_RB;
    VSF_RATE_RECORD_COMPARE(UVF_PARAMETER_BLOCK)

    std::string waveformFilePath;
    std::int32_t waveformNum = -1;
    UVF_TEXT_AND_NUMBER presetWaveformProduct;
    UVF_FLAG releaseOnlyAEG = 0;

    static const UVF_FIELD_TABLE<UVF_OSCILLATOR_BLOCK_RB> &Table()
    {
        using R = UVF_OSCILLATOR_BLOCK_RB;
        static const UVF_FIELD_TABLE<R> table(
            {{"waveformFilePath", &R::waveformFilePath, "waveformFile"},
             {"waveformNum", &R::waveformNum},
             {"releaseOnlyAEG", &R::releaseOnlyAEG},
             {"presetWaveformProduct", &R::presetWaveformProduct, nullptr, false, UVF_FIELD_FORM::HEX16,
              [](const R &r) { return r.presetWaveformProduct.present; }}},
            0x10B00u, nullptr);
        return table;
    }
};

// --- trigger ----------------------------------------------------------------------

template <class D>
class UVF_TRIGGER_BLOCK_RB : public UVF_TRIGGER_BLOCK {
public:
    using RECORD_SELF = UVF_TRIGGER_BLOCK_RB;
    VSF_RATE_RECORD_COMPARE(UVF_PARAMETER_BLOCK)

    UVF_MSEC keyOnDelayTime = 0;
    UVF_FLAG keyOffSound = 0;
    UVF_MSEC keyOffSoundKeyOffTime = 10;
    UVF_TABLE_SENS keyOffTimeToLevelTable = RATE_FAMILY_DETAIL::DefaultTable();

    static const UVF_FIELD_TABLE<UVF_TRIGGER_BLOCK_RB> &Table()
    {
        using R = UVF_TRIGGER_BLOCK_RB;
        static const UVF_FIELD_TABLE<R> table({{"keyOnDelayTime", &R::keyOnDelayTime},
                                               {"keyOffSound", &R::keyOffSound},
                                               {"keyOffSoundKeyOffTime", &R::keyOffSoundKeyOffTime},
                                               {"keyOffTimeToLevelTable", &R::keyOffTimeToLevelTable}},
                                              0x10C00u, nullptr);
        return table;
    }
};

// --- pan --------------------------------------------------------------------------

template <class D>
class UVF_PAN_BLOCK_RB : public UVF_PAN_BLOCK {
public:
    using RECORD_SELF = UVF_PAN_BLOCK_RB;
    VSF_RATE_RECORD_COMPARE(UVF_PARAMETER_BLOCK)

    double pan = 0.0;
    UVF_TABLE_SENS panScalingTable = RATE_FAMILY_DETAIL::DefaultTable();

    static const UVF_FIELD_TABLE<UVF_PAN_BLOCK_RB> &Table()
    {
        using R = UVF_PAN_BLOCK_RB;
        static const UVF_FIELD_TABLE<R> table({{"pan", &R::pan}, {"panScalingTable", &R::panScalingTable}},
                                              0x10D00u, nullptr);
        return table;
    }
};

// --- LFO --------------------------------------------------------------------------

// The three-wave LFO of the keyboard-normal layout.
template <class D>
class UVF_LFO_BLOCK_RB : public UVF_LFO_BLOCK {
public:
    using RECORD_SELF = UVF_LFO_BLOCK_RB;
    VSF_RATE_RECORD_COMPARE(UVF_PARAMETER_BLOCK)
    // The depth that files of 1.1 and older store with the opposite sign.
    static constexpr const char *AM_DEPTH_KEY = "amDepth";
    UVF_DB &AmDepth() { return amDepth; }

    double frequency = 0.0;
    UVF_FLAG keyOnSync = 1;
    UVF_MSEC delayTime = 0;
    UVF_MSEC fadeInTime = 0;
    UVF_TABLE_SENS lfoDepthScalingTable = RATE_FAMILY_DETAIL::DefaultTable();
    UVF_LFO_WAVE_TYPE pmWaveType = LFO_WAVE_TRI;
    UVF_CENT pmDepth = 0.0;
    std::int32_t pmInitialPhase = 0;
    UVF_FLAG pmInvert = 0;
    UVF_FLAG pmEGEnable = 1;
    UVF_FLAG pmScalingEnable = 1;
    UVF_CNTN_DATA pmSampleWave;
    UVF_LFO_WAVE_TYPE amWaveType = LFO_WAVE_TRI;
    UVF_DB amDepth = 0.0;
    std::int32_t amInitialPhase = 0;
    UVF_FLAG amInvert = 0;
    UVF_FLAG amEGEnable = 1;
    UVF_FLAG amScalingEnable = 1;
    UVF_CNTN_DATA amSampleWave;
    UVF_LFO_WAVE_TYPE fmWaveType = LFO_WAVE_TRI;
    UVF_CENT fmDepth = 0.0;
    std::int32_t fmInitialPhase = 0;
    UVF_FLAG fmInvert = 0;
    UVF_FLAG fmEGEnable = 1;
    UVF_FLAG fmScalingEnable = 1;
    UVF_CNTN_DATA fmSampleWave;

    static const UVF_FIELD_TABLE<UVF_LFO_BLOCK_RB> &Table()
    {
        using R = UVF_LFO_BLOCK_RB;
        static const UVF_FIELD_TABLE<R> table(
            {{"frequency", &R::frequency},
             {"keyOnSync", &R::keyOnSync},
             {"delayTime", &R::delayTime},
             {"fadeInTime", &R::fadeInTime},
             {"lfoDepthScalingTable", &R::lfoDepthScalingTable},
             {"pmWaveType", &R::pmWaveType},
             {"pmDepth", &R::pmDepth},
             {"pmInitialPhase", &R::pmInitialPhase},
             {"pmInvert", &R::pmInvert},
             {"pmEGEnable", &R::pmEGEnable},
             {"pmScalingEnable", &R::pmScalingEnable},
             {"pmSampleWave", &R::pmSampleWave},
             {"amWaveType", &R::amWaveType},
             {"amDepth", &R::amDepth},
             {"amInitialPhase", &R::amInitialPhase},
             {"amInvert", &R::amInvert},
             {"amEGEnable", &R::amEGEnable, "amEGEnalbe"},
             {"amScalingEnable", &R::amScalingEnable},
             {"amSampleWave", &R::amSampleWave},
             {"fmWaveType", &R::fmWaveType},
             {"fmDepth", &R::fmDepth},
             {"fmInitialPhase", &R::fmInitialPhase},
             {"fmInvert", &R::fmInvert},
             {"fmEGEnable", &R::fmEGEnable},
             {"fmScalingEnable", &R::fmScalingEnable},
             {"fmSampleWave", &R::fmSampleWave}},
            0x10E00u, nullptr);
        return table;
    }
};

// The older one-wave LFO of the keyboard-legacy layout.
template <class D>
class UVF_LFO_BLOCK_LEGACY_RB : public UVF_LFO_BLOCK {
public:
    using RECORD_SELF = UVF_LFO_BLOCK_LEGACY_RB;
    VSF_RATE_RECORD_COMPARE(UVF_PARAMETER_BLOCK)
    static constexpr const char *AM_DEPTH_KEY = "ampModulationDepth";
    UVF_DB &AmDepth() { return ampModulationDepth; }

    UVF_LFO_WAVE_TYPE waveType = LFO_WAVE_TRI;
    double frequency = 0.0;
    UVF_FLAG keyOnSync = 1;
    UVF_CENT pitchModulationDepth = 0.0;
    UVF_DB ampModulationDepth = 0.0;
    UVF_CENT filterModulationDepth = 0.0;
    UVF_MSEC delayTime = 0;
    UVF_MSEC fadeInTime = 0;
    std::int32_t initialPhase = 0;
    UVF_FLAG pitchEGEnable = 1;
    UVF_FLAG ampEGEnable = 1;
    UVF_FLAG filterEGEnable = 1;
    UVF_TABLE_SENS modulationDepthScalingTable = RATE_FAMILY_DETAIL::DefaultTable();
    UVF_FLAG pitchScalingEnable = 1;
    UVF_FLAG ampScalingEnable = 1;
    UVF_FLAG filterScalingEnable = 1;
    UVF_FLAG pitchInvert = 0;
    UVF_FLAG ampInvert = 0;
    UVF_FLAG filterInvert = 0;

    static const UVF_FIELD_TABLE<UVF_LFO_BLOCK_LEGACY_RB> &Table()
    {
        using R = UVF_LFO_BLOCK_LEGACY_RB;
        static const UVF_FIELD_TABLE<R> table({{"waveType", &R::waveType},
                                               {"frequency", &R::frequency},
                                               {"keyOnSync", &R::keyOnSync},
                                               {"pitchModulationDepth", &R::pitchModulationDepth},
                                               {"ampModulationDepth", &R::ampModulationDepth},
                                               {"filterModulationDepth", &R::filterModulationDepth},
                                               {"delayTime", &R::delayTime},
                                               {"fadeInTime", &R::fadeInTime},
                                               {"initialPhase", &R::initialPhase},
                                               {"pitchEGEnable", &R::pitchEGEnable},
                                               {"ampEGEnable", &R::ampEGEnable},
                                               {"filterEGEnable", &R::filterEGEnable},
                                               {"modulationDepthScalingTable", &R::modulationDepthScalingTable},
                                               {"pitchScalingEnable", &R::pitchScalingEnable},
                                               {"ampScalingEnable", &R::ampScalingEnable},
                                               {"filterScalingEnable", &R::filterScalingEnable},
                                               {"pitchInvert", &R::pitchInvert},
                                               {"ampInvert", &R::ampInvert},
                                               {"filterInvert", &R::filterInvert}},
                                              0x10E00u, nullptr);
        return table;
    }
};

// --- pitch ------------------------------------------------------------------------

template <class D>
class UVF_PITCH_BLOCK_RB : public UVF_PITCH_BLOCK {
public:
    using RECORD_SELF = UVF_PITCH_BLOCK_RB;
    VSF_RATE_RECORD_COMPARE(UVF_PARAMETER_BLOCK)

    UVF_CENT tuneFine = 0.0;
    UVF_SHIFT tuneCoarse = 0;
    UVF_TABLE tuningCurveTable = RATE_FAMILY_DETAIL::DefaultTable();
    UVF_NOTE pitchScalingCenterNote = 60;
    UVF_SENS pitchScalingSens = 100;
    UVF_NOTE EGRateScalingCenterNote = 60;
    std::int32_t EGDepth = 0;
    UVF_MSEC holdTime = 0;
    UVF_RATE_CENT peg1stRate = 1.0;
    UVF_RATE_CENT peg2ndRate = 1.0;
    UVF_RATE_CENT peg3rdRate = 1.0;
    UVF_RATE_CENT pegReleaseRate = 1.0;
    UVF_CENT pegInitialLevel = 0.0;
    UVF_CENT peg1stLevel = 0.0;
    UVF_CENT peg2ndLevel = 0.0;
    UVF_CENT peg3rdLevel = 0.0;
    UVF_CENT pegReleaseLevel = 0.0;
    UVF_TABLE_SENS velToLevelTable = RATE_FAMILY_DETAIL::DefaultTable();
    UVF_SENS rateScalingSens = 0;
    UVF_SENS velToRateSens = 0;

    static const UVF_FIELD_TABLE<UVF_PITCH_BLOCK_RB> &Table()
    {
        using R = UVF_PITCH_BLOCK_RB;
        static const UVF_FIELD_TABLE<R> table({{"tuneFine", &R::tuneFine},
                                               {"tuneCoarse", &R::tuneCoarse},
                                               {"tuningCurveTable", &R::tuningCurveTable},
                                               {"pitchScalingCenterNote", &R::pitchScalingCenterNote},
                                               {"pitchScalingSens", &R::pitchScalingSens},
                                               {"EGRateScalingCenterNote", &R::EGRateScalingCenterNote},
                                               {"EGDepth", &R::EGDepth},
                                               {"holdTime", &R::holdTime},
                                               {"peg1stRate", &R::peg1stRate},
                                               {"peg2ndRate", &R::peg2ndRate},
                                               {"peg3rdRate", &R::peg3rdRate},
                                               {"pegReleaseRate", &R::pegReleaseRate},
                                               {"pegInitialLevel", &R::pegInitialLevel},
                                               {"peg1stLevel", &R::peg1stLevel},
                                               {"peg2ndLevel", &R::peg2ndLevel},
                                               {"peg3rdLevel", &R::peg3rdLevel},
                                               {"pegReleaseLevel", &R::pegReleaseLevel},
                                               {"velToLevelTable", &R::velToLevelTable},
                                               {"rateScalingSens", &R::rateScalingSens},
                                               {"velToRateSens", &R::velToRateSens}},
                                              0x10F00u, nullptr);
        return table;
    }
};

// --- amplitude --------------------------------------------------------------------

template <class D>
class UVF_AMPLITUDE_BLOCK_RB : public UVF_AMPLITUDE_BLOCK {
public:
    using RECORD_SELF = UVF_AMPLITUDE_BLOCK_RB;
    VSF_RATE_RECORD_COMPARE(UVF_PARAMETER_BLOCK)

    UVF_DB volume = 0.0;
    // Kept in the voice file only (types whose descriptor has HOLD_TIME).
    std::int32_t initialHoldTime = 0;
    UVF_RATE_DB attackRate = 1.0;
    UVF_RATE_DB decay1Rate = 1.0;
    UVF_RATE_DB decay2Rate = 1.0;
    UVF_RATE_DB decay3Rate = 1.0;
    UVF_RATE_DB releaseRate = 1.0;
    UVF_RATE_DB sustainRate = 1.0;
    UVF_DB initialLevel = 0.0;
    UVF_DB attackLevel = 0.0;
    UVF_DB decay1Level = 0.0;
    UVF_DB decay2Level = 0.0;
    UVF_TABLE_SENS touchCurveTable = RATE_FAMILY_DETAIL::DefaultTable();
    UVF_TABLE_SENS levelScalingTable = RATE_FAMILY_DETAIL::DefaultTable();
    UVF_TABLE_SENS rateScalingTable = RATE_FAMILY_DETAIL::DefaultTable();
    UVF_TABLE_SENS velToAttackRateTable = RATE_FAMILY_DETAIL::DefaultTable();
    UVF_TABLE_SENS velToDecay1RateTable = RATE_FAMILY_DETAIL::DefaultTable();
    UVF_TABLE_SENS velToOtherRateTable = RATE_FAMILY_DETAIL::DefaultTable();
    UVF_TABLE_SENS softPedalLevelScalingTable = RATE_FAMILY_DETAIL::DefaultTable();
    UVF_TABLE_SENS softPedalVelToLevelTable = RATE_FAMILY_DETAIL::DefaultTable();

    static const UVF_FIELD_TABLE<UVF_AMPLITUDE_BLOCK_RB> &Table()
    {
        using R = UVF_AMPLITUDE_BLOCK_RB;
        static const UVF_FIELD_TABLE<R> table(
            [] {
                RATE_FAMILY_DETAIL::FIELDS<R> fields{{"volume", &R::volume}};
                if (D::HOLD_TIME)
                    fields.push_back({"initialHoldTime", &R::initialHoldTime});
                fields.insert(fields.end(), {{"attackRate", &R::attackRate},
                                             {"decay1Rate", &R::decay1Rate},
                                             {"decay2Rate", &R::decay2Rate},
                                             {"decay3Rate", &R::decay3Rate},
                                             {"releaseRate", &R::releaseRate},
                                             {"sustainRate", &R::sustainRate},
                                             {"initialLevel", &R::initialLevel},
                                             {"attackLevel", &R::attackLevel},
                                             {"decay1Level", &R::decay1Level},
                                             {"decay2Level", &R::decay2Level},
                                             {"touchCurveTable", &R::touchCurveTable},
                                             {"levelScalingTable", &R::levelScalingTable},
                                             {"rateScalingTable", &R::rateScalingTable},
                                             {"velToAttackRateTable", &R::velToAttackRateTable},
                                             {"velToDecay1RateTable", &R::velToDecay1RateTable},
                                             {"velToOtherRateTable", &R::velToOtherRateTable},
                                             {"softPedalLevelScalingTable", &R::softPedalLevelScalingTable},
                                             {"softPedalVelToLevelTable", &R::softPedalVelToLevelTable}});
                return fields;
            }(),
            0x11000u, nullptr);
        return table;
    }
};

// --- filter -----------------------------------------------------------------------

template <class D>
class UVF_FILTER_BLOCK_RB : public UVF_FILTER_BLOCK {
public:
    using RECORD_SELF = UVF_FILTER_BLOCK_RB;
    VSF_RATE_RECORD_COMPARE(UVF_PARAMETER_BLOCK)

    UVF_FILTER_TYPE dcfFilterType = FILTER_TYPE_THRU;
    UVF_DB dcfResonance = 0.0;
    UVF_HZ dcfCutoff = 120000.0;
    std::int32_t EGDepth = 0;
    UVF_MSEC cegHoldTime = 0;
    UVF_RATE_CENT ceg1stRate = 1.0;
    UVF_RATE_CENT ceg2ndRate = 1.0;
    UVF_RATE_CENT ceg3rdRate = 1.0;
    UVF_RATE_CENT cegReleaseRate = 1.0;
    UVF_RATE_CENT cegSustainRate = 1.0;
    UVF_CENT cegInitialLevel = 0.0;
    UVF_CENT ceg1stLevel = 0.0;
    UVF_CENT ceg2ndLevel = 0.0;
    UVF_CENT ceg3rdLevel = 0.0;
    UVF_CENT cegReleaseLevel = 0.0;
    UVF_CENT cegSustainLevel = 0.0;
    UVF_TABLE_SENS rateScalingTable = RATE_FAMILY_DETAIL::DefaultTable();
    UVF_TABLE_SENS velToLevelTable = RATE_FAMILY_DETAIL::DefaultTable();
    UVF_TABLE_SENS velToHoldTimeTable = RATE_FAMILY_DETAIL::DefaultTable();
    UVF_TABLE_SENS velTo1stRateTable = RATE_FAMILY_DETAIL::DefaultTable();
    UVF_TABLE_SENS velToOtherRateTable = RATE_FAMILY_DETAIL::DefaultTable();
    UVF_TABLE_SENS softPedalCutoffScalingTable = RATE_FAMILY_DETAIL::DefaultTable();
    UVF_FLAG dcfConnectionParallel = 0;
    UVF_FLAG dcfCutoffModulationEnable = 0;
    UVF_FLAG dcfCegEnable = 0;
    UVF_DB dcfGain = 0.0;
    UVF_DB dcfInputLevel = 0.0;
    UVF_DB dcfOutputLevel = 0.0;
    UVF_TABLE_SENS dcfCutoffScalingTable = RATE_FAMILY_DETAIL::DefaultTable();
    UVF_TABLE_SENS dcfVelToCutoffTable = RATE_FAMILY_DETAIL::DefaultTable();
    UVF_TABLE_SENS dcfSoftPedalVelToCutoffTable = RATE_FAMILY_DETAIL::DefaultTable();
    UVF_TABLE_SENS dcfVelToResonanceTable = RATE_FAMILY_DETAIL::DefaultTable();
    UVF_FILTER_TYPE dcf2FilterType = FILTER_TYPE_THRU;
    UVF_DB dcf2Resonance = 0.0;
    UVF_HZ dcf2Cutoff = 120000.0;
    UVF_FLAG dcf2CutoffModulationEnable = 0;
    UVF_FLAG dcf2CegEnable = 0;
    UVF_DB dcf2Gain = 0.0;
    UVF_DB dcf2InputLevel = 0.0;
    UVF_DB dcf2OutputLevel = 0.0;
    UVF_TABLE_SENS dcf2CutoffScalingTable = RATE_FAMILY_DETAIL::DefaultTable();
    UVF_TABLE_SENS dcf2VelToCutoffTable = RATE_FAMILY_DETAIL::DefaultTable();
    UVF_TABLE_SENS dcf2SoftPedalVelToCutoffTable = RATE_FAMILY_DETAIL::DefaultTable();
    UVF_TABLE_SENS dcf2VelToResonanceTable = RATE_FAMILY_DETAIL::DefaultTable();

    static const UVF_FIELD_TABLE<UVF_FILTER_BLOCK_RB> &Table()
    {
        using R = UVF_FILTER_BLOCK_RB;
        static const UVF_FIELD_TABLE<R> table(
            {{"dcfFilterType", &R::dcfFilterType},
             {"dcfResonance", &R::dcfResonance},
             {"dcfCutoff", &R::dcfCutoff},
             {"EGDepth", &R::EGDepth},
             {"cegHoldTime", &R::cegHoldTime},
             {"ceg1stRate", &R::ceg1stRate},
             {"ceg2ndRate", &R::ceg2ndRate},
             {"ceg3rdRate", &R::ceg3rdRate},
             {"cegReleaseRate", &R::cegReleaseRate},
             {"cegSustainRate", &R::cegSustainRate},
             {"cegInitialLevel", &R::cegInitialLevel},
             {"ceg1stLevel", &R::ceg1stLevel},
             {"ceg2ndLevel", &R::ceg2ndLevel},
             {"ceg3rdLevel", &R::ceg3rdLevel},
             {"cegReleaseLevel", &R::cegReleaseLevel},
             {"cegSustainLevel", &R::cegSustainLevel},
             {"rateScalingTable", &R::rateScalingTable},
             {"velToLevelTable", &R::velToLevelTable},
             {"velToHoldTimeTable", &R::velToHoldTimeTable},
             {"velTo1stRateTable", &R::velTo1stRateTable},
             {"velToOtherRateTable", &R::velToOtherRateTable},
             {"softPedalCutoffScalingTable", &R::softPedalCutoffScalingTable},
             {"dcfConnectionParallel", &R::dcfConnectionParallel},
             {"dcfCutoffModulationEnable", &R::dcfCutoffModulationEnable},
             {"dcfCegEnable", &R::dcfCegEnable},
             {"dcfGain", &R::dcfGain},
             {"dcfInputLevel", &R::dcfInputLevel},
             {"dcfOutputLevel", &R::dcfOutputLevel},
             {"dcfCutoffScalingTable", &R::dcfCutoffScalingTable},
             {"dcfVelToCutoffTable", &R::dcfVelToCutoffTable},
             {"dcfSoftPedalVelToCutoffTable", &R::dcfSoftPedalVelToCutoffTable},
             {"dcfVelToResonanceTable", &R::dcfVelToResonanceTable},
             {"dcf2FilterType", &R::dcf2FilterType},
             {"dcf2Resonance", &R::dcf2Resonance},
             {"dcf2Cutoff", &R::dcf2Cutoff},
             {"dcf2CutoffModulationEnable", &R::dcf2CutoffModulationEnable},
             {"dcf2CegEnable", &R::dcf2CegEnable},
             {"dcf2Gain", &R::dcf2Gain},
             {"dcf2InputLevel", &R::dcf2InputLevel},
             {"dcf2OutputLevel", &R::dcf2OutputLevel},
             {"dcf2CutoffScalingTable", &R::dcf2CutoffScalingTable},
             {"dcf2VelToCutoffTable", &R::dcf2VelToCutoffTable},
             {"dcf2SoftPedalVelToCutoffTable", &R::dcf2SoftPedalVelToCutoffTable},
             {"dcf2VelToResonanceTable", &R::dcf2VelToResonanceTable}},
            0x11100u, nullptr);
        return table;
    }
};

#undef VSF_RATE_RECORD_COMPARE

}  // namespace VSF
