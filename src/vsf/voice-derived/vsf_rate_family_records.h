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
// exactly their own class. The tables and comparisons are defined in
// vsf_rate_family_impl.h, compiled in the source files of the voice types.

#include <cstdint>
#include <string>

#include "vsf/voice-base/vsf_blk.h"
#include "vsf/voice-base/vsf_field_table.h"
#include "vsf/voice-base/vsf_uvf_table.h"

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
#define VSF_RATE_RECORD_COMPARE(GENERIC)                       \
    bool compare(const GENERIC &other) const override;        \
    bool derivedCompare(const RECORD_SELF &other) const;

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

    static const UVF_FIELD_TABLE<UVF_OSCILLATOR_BLOCK_RB> &Table();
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

    static const UVF_FIELD_TABLE<UVF_TRIGGER_BLOCK_RB> &Table();
};

// --- pan --------------------------------------------------------------------------

template <class D>
class UVF_PAN_BLOCK_RB : public UVF_PAN_BLOCK {
public:
    using RECORD_SELF = UVF_PAN_BLOCK_RB;
    VSF_RATE_RECORD_COMPARE(UVF_PARAMETER_BLOCK)

    double pan = 0.0;
    UVF_TABLE_SENS panScalingTable = RATE_FAMILY_DETAIL::DefaultTable();

    static const UVF_FIELD_TABLE<UVF_PAN_BLOCK_RB> &Table();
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

    static const UVF_FIELD_TABLE<UVF_LFO_BLOCK_RB> &Table();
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

    static const UVF_FIELD_TABLE<UVF_LFO_BLOCK_LEGACY_RB> &Table();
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

    static const UVF_FIELD_TABLE<UVF_PITCH_BLOCK_RB> &Table();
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

    static const UVF_FIELD_TABLE<UVF_AMPLITUDE_BLOCK_RB> &Table();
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

    static const UVF_FIELD_TABLE<UVF_FILTER_BLOCK_RB> &Table();
};

#undef VSF_RATE_RECORD_COMPARE

}  // namespace VSF
