// The parameters that an edit block of a drum-kit preset element carries
// into every bank, with their fixed bounds (both inclusive). The kit's
// blocks differ from the keyboard-legacy ones: a three-wave LFO with a depth
// and initial phase per wave and a higher frequency bound, no pitch scaling,
// an amplitude initial hold time instead of the sustain rate, and a filter
// envelope without sustain rate and level.
#pragma once

#include "vsf/voice-base/vsf_preset_block_scaler.h"
#include "vsf_vce_elm_drum_kit.h"

#include <vector>

namespace VSF {
namespace PRESETEDIT {

template <>
struct BLOCK_SCALER_PARAMETERS<UVF_TRIGGER_BLOCK_DRUM_KIT> {
    static const std::vector<SCALED_FIELD<UVF_TRIGGER_BLOCK_DRUM_KIT>> &Fields()
    {
        using R = UVF_TRIGGER_BLOCK_DRUM_KIT;
        static const std::vector<SCALED_FIELD<R>> fields = {ScaledField<&R::keyOnDelayTime, R>(0, 20000)};
        return fields;
    }
};

template <>
struct BLOCK_SCALER_PARAMETERS<UVF_PAN_BLOCK_DRUM_KIT> {
    static const std::vector<SCALED_FIELD<UVF_PAN_BLOCK_DRUM_KIT>> &Fields()
    {
        using R = UVF_PAN_BLOCK_DRUM_KIT;
        static const std::vector<SCALED_FIELD<R>> fields = {ScaledField<&R::pan, R>(-1.0, 1.0)};
        return fields;
    }
};

template <>
struct BLOCK_SCALER_PARAMETERS<UVF_LFO_BLOCK_DRUM_KIT> {
    static const std::vector<SCALED_FIELD<UVF_LFO_BLOCK_DRUM_KIT>> &Fields()
    {
        using R = UVF_LFO_BLOCK_DRUM_KIT;
        static const std::vector<SCALED_FIELD<R>> fields = {
            ScaledField<&R::frequency, R>(0, 2000),
            ScaledField<&R::delayTime, R>(0, 20000),
            ScaledField<&R::fadeInTime, R>(0, 20000),
            ScaledField<&R::pmDepth, R>(0, 2400),
            ScaledField<&R::pmInitialPhase, R>(0, 360),
            ScaledField<&R::amDepth, R>(-96, 0),
            ScaledField<&R::amInitialPhase, R>(0, 360),
            ScaledField<&R::fmDepth, R>(0, 19200),
            ScaledField<&R::fmInitialPhase, R>(0, 360),
        };
        return fields;
    }
};

// The coarse tuning is bounded as the kit's record is (-64..64), so that a
// bank at +64 keeps it through an edit.
template <>
struct BLOCK_SCALER_PARAMETERS<UVF_PITCH_BLOCK_DRUM_KIT> {
    static const std::vector<SCALED_FIELD<UVF_PITCH_BLOCK_DRUM_KIT>> &Fields()
    {
        using R = UVF_PITCH_BLOCK_DRUM_KIT;
        static const std::vector<SCALED_FIELD<R>> fields = {
            ScaledField<&R::tuneFine, R>(-100, 100),
            ScaledField<&R::tuneCoarse, R>(-64, 64),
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
struct BLOCK_SCALER_PARAMETERS<UVF_AMPLITUDE_BLOCK_DRUM_KIT> {
    static const std::vector<SCALED_FIELD<UVF_AMPLITUDE_BLOCK_DRUM_KIT>> &Fields()
    {
        using R = UVF_AMPLITUDE_BLOCK_DRUM_KIT;
        static const std::vector<SCALED_FIELD<R>> fields = {
            ScaledField<&R::volume, R>(-96, 0),
            ScaledField<&R::initialHoldTime, R>(0, 70000),
            ScaledField<&R::attackRate, R>(0, 1),
            ScaledField<&R::decay1Rate, R>(0, 1),
            ScaledField<&R::decay2Rate, R>(0, 1),
            ScaledField<&R::decay3Rate, R>(0, 1),
            ScaledField<&R::releaseRate, R>(0, 1),
            ScaledField<&R::initialLevel, R>(-96, 0),
            ScaledField<&R::attackLevel, R>(-96, 0),
            ScaledField<&R::decay1Level, R>(-96, 0),
            ScaledField<&R::decay2Level, R>(-96, 0),
        };
        return fields;
    }
};

template <>
struct BLOCK_SCALER_PARAMETERS<UVF_FILTER_BLOCK_DRUM_KIT> {
    static const std::vector<SCALED_FIELD<UVF_FILTER_BLOCK_DRUM_KIT>> &Fields()
    {
        using R = UVF_FILTER_BLOCK_DRUM_KIT;
        static const std::vector<SCALED_FIELD<R>> fields = {
            ScaledField<&R::dcfResonance, R>(-6, 42),
            ScaledField<&R::dcfCutoff, R>(0, 120000),
            ScaledField<&R::EGDepth, R>(-100, 100),
            ScaledField<&R::cegHoldTime, R>(0, 20000),
            ScaledField<&R::ceg1stRate, R>(0, 1),
            ScaledField<&R::ceg2ndRate, R>(0, 1),
            ScaledField<&R::ceg3rdRate, R>(0, 1),
            ScaledField<&R::cegReleaseRate, R>(0, 1),
            ScaledField<&R::cegInitialLevel, R>(-9600, 9600),
            ScaledField<&R::ceg1stLevel, R>(-9600, 9600),
            ScaledField<&R::ceg2ndLevel, R>(-9600, 9600),
            ScaledField<&R::ceg3rdLevel, R>(-9600, 9600),
            ScaledField<&R::cegReleaseLevel, R>(-9600, 9600),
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

// One scaler per block kind that an editable drum-kit element carries.
using TRIGGER_SCALER_DRUM_KIT = BlockScaler<UVF_TRIGGER_BLOCK_DRUM_KIT>;
using PAN_SCALER_DRUM_KIT = BlockScaler<UVF_PAN_BLOCK_DRUM_KIT>;
using LFO_SCALER_DRUM_KIT = BlockScaler<UVF_LFO_BLOCK_DRUM_KIT>;
using PITCH_SCALER_DRUM_KIT = BlockScaler<UVF_PITCH_BLOCK_DRUM_KIT>;
using AMPLITUDE_SCALER_DRUM_KIT = BlockScaler<UVF_AMPLITUDE_BLOCK_DRUM_KIT>;
using FILTER_SCALER_DRUM_KIT = BlockScaler<UVF_FILTER_BLOCK_DRUM_KIT>;

}  // namespace PRESETEDIT
}  // namespace VSF
