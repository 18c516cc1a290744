// The parameters that an edit block of a keyboard-legacy preset element
// carries into every bank, with their fixed bounds (both inclusive).
#pragma once

#include "vsf/voice-base/vsf_preset_block_scaler.h"
#include "vsf_vcedata_ekb_legacy.h"

#include <vector>

namespace VSF {
namespace PRESETEDIT {

template <>
struct BLOCK_SCALER_PARAMETERS<UVF_TRIGGER_BLOCK_EKB_LEGACY> {
    static const std::vector<SCALED_FIELD<UVF_TRIGGER_BLOCK_EKB_LEGACY>> &Fields()
    {
        using R = UVF_TRIGGER_BLOCK_EKB_LEGACY;
        static const std::vector<SCALED_FIELD<R>> fields = {ScaledField<&R::keyOnDelayTime, R>(0, 20000)};
        return fields;
    }
};

template <>
struct BLOCK_SCALER_PARAMETERS<UVF_PAN_BLOCK_EKB_LEGACY> {
    static const std::vector<SCALED_FIELD<UVF_PAN_BLOCK_EKB_LEGACY>> &Fields()
    {
        using R = UVF_PAN_BLOCK_EKB_LEGACY;
        static const std::vector<SCALED_FIELD<R>> fields = {ScaledField<&R::pan, R>(-1.0, 1.0)};
        return fields;
    }
};

template <>
struct BLOCK_SCALER_PARAMETERS<UVF_LFO_BLOCK_EKB_LEGACY> {
    static const std::vector<SCALED_FIELD<UVF_LFO_BLOCK_EKB_LEGACY>> &Fields()
    {
        using R = UVF_LFO_BLOCK_EKB_LEGACY;
        static const std::vector<SCALED_FIELD<R>> fields = {
            ScaledField<&R::frequency, R>(0, 1357),
            ScaledField<&R::pitchModulationDepth, R>(0, 2400),
            ScaledField<&R::ampModulationDepth, R>(-96, 0),
            ScaledField<&R::filterModulationDepth, R>(0, 19200),
            ScaledField<&R::delayTime, R>(0, 20000),
            ScaledField<&R::fadeInTime, R>(0, 20000),
            ScaledField<&R::initialPhase, R>(0, 360),
        };
        return fields;
    }
};

template <>
struct BLOCK_SCALER_PARAMETERS<UVF_PITCH_BLOCK_EKB_LEGACY> {
    static const std::vector<SCALED_FIELD<UVF_PITCH_BLOCK_EKB_LEGACY>> &Fields()
    {
        using R = UVF_PITCH_BLOCK_EKB_LEGACY;
        static const std::vector<SCALED_FIELD<R>> fields = {
            ScaledField<&R::tuneFine, R>(-100, 100),
            ScaledField<&R::tuneCoarse, R>(-64, 63),
            ScaledField<&R::pitchScalingSens, R>(0, 100),
            ScaledField<&R::EGDepth, R>(-100, 100),
            ScaledField<&R::holdTime, R>(0, 20000),
            ScaledField<&R::peg1stRate, R>(0, 1),
            ScaledField<&R::peg2ndRate, R>(0, 1),
            ScaledField<&R::peg3rdRate, R>(0, 1),
            ScaledField<&R::pegReleaseRate, R>(0, 1),
            ScaledField<&R::pegInitialLevel, R>(-2400, 2400),
            ScaledField<&R::peg1stLevel, R>(-2400, 2400),
            ScaledField<&R::peg2ndLevel, R>(-2400, 2400),
            ScaledField<&R::peg3rdLevel, R>(-2400, 2400),
            ScaledField<&R::pegReleaseLevel, R>(-2400, 2400),
            ScaledField<&R::rateScalingSens, R>(-100, 100),
            ScaledField<&R::velToRateSens, R>(-100, 100),
        };
        return fields;
    }
};

template <>
struct BLOCK_SCALER_PARAMETERS<UVF_AMPLITUDE_BLOCK_EKB_LEGACY> {
    static const std::vector<SCALED_FIELD<UVF_AMPLITUDE_BLOCK_EKB_LEGACY>> &Fields()
    {
        using R = UVF_AMPLITUDE_BLOCK_EKB_LEGACY;
        static const std::vector<SCALED_FIELD<R>> fields = {
            ScaledField<&R::volume, R>(-96, 0),
            ScaledField<&R::attackRate, R>(0, 1),
            ScaledField<&R::decay1Rate, R>(0, 1),
            ScaledField<&R::decay2Rate, R>(0, 1),
            ScaledField<&R::decay3Rate, R>(0, 1),
            ScaledField<&R::releaseRate, R>(0, 1),
            ScaledField<&R::sustainRate, R>(0, 1),
            ScaledField<&R::initialLevel, R>(-96, 0),
            ScaledField<&R::attackLevel, R>(-96, 0),
            ScaledField<&R::decay1Level, R>(-96, 0),
            ScaledField<&R::decay2Level, R>(-96, 0),
        };
        return fields;
    }
};

template <>
struct BLOCK_SCALER_PARAMETERS<UVF_FILTER_BLOCK_EKB_LEGACY> {
    static const std::vector<SCALED_FIELD<UVF_FILTER_BLOCK_EKB_LEGACY>> &Fields()
    {
        using R = UVF_FILTER_BLOCK_EKB_LEGACY;
        static const std::vector<SCALED_FIELD<R>> fields = {
            ScaledField<&R::dcfResonance, R>(-6, 42),
            ScaledField<&R::dcfCutoff, R>(0, 120000),
            ScaledField<&R::EGDepth, R>(-100, 100),
            ScaledField<&R::cegHoldTime, R>(0, 20000),
            ScaledField<&R::ceg1stRate, R>(0, 1),
            ScaledField<&R::ceg2ndRate, R>(0, 1),
            ScaledField<&R::ceg3rdRate, R>(0, 1),
            ScaledField<&R::cegReleaseRate, R>(0, 1),
            ScaledField<&R::cegSustainRate, R>(0, 1),
            ScaledField<&R::cegInitialLevel, R>(-9600, 9600),
            ScaledField<&R::ceg1stLevel, R>(-9600, 9600),
            ScaledField<&R::ceg2ndLevel, R>(-9600, 9600),
            ScaledField<&R::ceg3rdLevel, R>(-9600, 9600),
            ScaledField<&R::cegReleaseLevel, R>(-9600, 9600),
            ScaledField<&R::cegSustainLevel, R>(-9600, 9600),
            ScaledField<&R::dcfGain, R>(-96, 18),
            ScaledField<&R::dcfInputLevel, R>(-24, 18),
            ScaledField<&R::dcfOutputLevel, R>(-77.25, 18),
            ScaledField<&R::dcf2Resonance, R>(-6, 42),
            ScaledField<&R::dcf2Cutoff, R>(0, 120000),
            ScaledField<&R::dcf2Gain, R>(-96, 18),
            ScaledField<&R::dcf2InputLevel, R>(-24, 18),
            ScaledField<&R::dcf2OutputLevel, R>(-77.25, 18),
        };
        return fields;
    }
};

// One scaler per block kind that an editable keyboard-legacy element carries.
using TRIGGER_SCALER_EKB_LEGACY = BlockScaler<UVF_TRIGGER_BLOCK_EKB_LEGACY>;
using PAN_SCALER_EKB_LEGACY = BlockScaler<UVF_PAN_BLOCK_EKB_LEGACY>;
using LFO_SCALER_EKB_LEGACY = BlockScaler<UVF_LFO_BLOCK_EKB_LEGACY>;
using PITCH_SCALER_EKB_LEGACY = BlockScaler<UVF_PITCH_BLOCK_EKB_LEGACY>;
using AMPLITUDE_SCALER_EKB_LEGACY = BlockScaler<UVF_AMPLITUDE_BLOCK_EKB_LEGACY>;
using FILTER_SCALER_EKB_LEGACY = BlockScaler<UVF_FILTER_BLOCK_EKB_LEGACY>;

}  // namespace PRESETEDIT
}  // namespace VSF
