#pragma once
// The records of the universal voice type: the voice common, the element
// and the seven parameter blocks. Envelopes are times and levels, key
// scalings sensitivities around a centre note.
//
// Each record describes its voice-file children once, in a field table
// (Fields()): the blocks read, write, compare and copy their records from it,
// in the order the file carries the children.

#include <cstdint>
#include <string>
#include <typeinfo>

#include "vsf/utility/vsf_enum_text.h"
#include "vsf/utility/vsf_msg.h"
#include "vsf/voice-base/vsf_blk_records.h"
#include "vsf/voice-base/vsf_field_table.h"
#include "vsf/voice-base/vsf_uvf_table.h"
#include "vsf/voice-base/vsf_vce_cmn.h"
#include "vsf/voice-base/vsf_vce_elm.h"

namespace VSF {

// Records of another type compare unequal, whatever their shared fields.
template <class R, class BASE>
bool SameRecordClass(const R &self, const BASE &other)
{
    return typeid(self) == typeid(other) ||
           std::string(typeid(self).name()) == std::string(typeid(other).name());
}

// --- voice common ---------------------------------------------------------------------------

class UVF_VOICE_COMMON_UNIVERSAL : public UVF_VOICE_COMMON {
public:
    bool compare(const UVF_VOICE_COMMON &other) const override;
    // "sustainMode" and "portamentoFingered", after the elements.
    static const UVF_FIELD_TABLE<UVF_VOICE_COMMON_UNIVERSAL> &Fields();

    UVF_SUS_MODE sustainMode = SUS_MODE_NOTE_OFF_PENDED;
    UVF_FLAG portamentoFingered = 0;
};

// --- element --------------------------------------------------------------------------------

class UVF_VOICE_ELEMENT_UNIVERSAL : public UVF_VOICE_ELEMENT {
public:
    bool compare(const UVF_VOICE_ELEMENT &other) const override;
    // The children before "blockComposition" and those after it.
    static const UVF_FIELD_TABLE<UVF_VOICE_ELEMENT_UNIVERSAL> &LeadingFields();
    static const UVF_FIELD_TABLE<UVF_VOICE_ELEMENT_UNIVERSAL> &TrailingFields();

    UVF_FLAG mute = 0;
    std::int32_t velocityXfade = 0;
    std::int32_t elementGroup = 0;
};

// --- blocks ---------------------------------------------------------------------------------

class UVF_OSCILLATOR_BLOCK_UNIVERSAL : public UVF_OSCILLATOR_BLOCK {
public:
    static constexpr const char *ELEMENT = "oscillatorBlock";
    static constexpr const char *TYPE = "uvf:OSCILLATOR_BLOCK_UNIVERSAL";
    bool compare(const UVF_PARAMETER_BLOCK &other) const override;
    bool derivedCompare(const UVF_OSCILLATOR_BLOCK_UNIVERSAL &other) const;
    static const UVF_FIELD_TABLE<UVF_OSCILLATOR_BLOCK_UNIVERSAL> &Fields();

    std::string waveformFilePath;
    // The voice's own waveform; -1 (0xFFFFFFFF) for none.
    std::int32_t waveformNum = -1;
    UVF_TEXT_AND_NUMBER presetWaveformProduct;
    UVF_FLAG releaseOnlyAEG = 0;
};

class UVF_TRIGGER_BLOCK_UNIVERSAL : public UVF_TRIGGER_BLOCK {
public:
    static constexpr const char *ELEMENT = "triggerBlock";
    static constexpr const char *TYPE = "uvf:TRIGGER_BLOCK_UNIVERSAL";
    bool compare(const UVF_PARAMETER_BLOCK &other) const override;
    static const UVF_FIELD_TABLE<UVF_TRIGGER_BLOCK_UNIVERSAL> &Fields();

    UVF_MSEC keyOnDelayTime = 0;
    UVF_FLAG keyOffSound = 0;
    UVF_FLAG legato = 0;
    UVF_FLAG waveCycle = 0;
    UVF_FLAG waveRandom = 0;
    UVF_FLAG controller1On = 0;
    UVF_FLAG controller2On = 0;
};

class UVF_PAN_BLOCK_UNIVERSAL : public UVF_PAN_BLOCK {
public:
    static constexpr const char *ELEMENT = "panBlock";
    static constexpr const char *TYPE = "uvf:PAN_BLOCK_UNIVERSAL";
    bool compare(const UVF_PARAMETER_BLOCK &other) const override;
    static const UVF_FIELD_TABLE<UVF_PAN_BLOCK_UNIVERSAL> &Fields();

    UVF_PAN pan = 0.0;
    double alternatePan = 0.0;
    UVF_SENS randomPan = 0;
    UVF_SENS scalingPan = 0;
};

class UVF_LFO_BLOCK_UNIVERSAL : public UVF_LFO_BLOCK {
public:
    static constexpr const char *ELEMENT = "lfoBlock";
    static constexpr const char *TYPE = "uvf:LFO_BLOCK_UNIVERSAL";
    bool compare(const UVF_PARAMETER_BLOCK &other) const override;
    static const UVF_FIELD_TABLE<UVF_LFO_BLOCK_UNIVERSAL> &Fields();

    UVF_LFO_WAVE_TYPE waveType = LFO_WAVE_TRI;
    UVF_HZ frequency = 0.0;
    UVF_FLAG keyOnReset = 1;
    UVF_MSEC delayTime = 0;
    UVF_MSEC fadeInTime = 0;
    UVF_CENT pitchModulationDepth = 0.0;
    UVF_CENT filterModulationDepth = 0.0;
    UVF_DB amplitudeModulationDepth = 0.0;
};

class UVF_PITCH_BLOCK_UNIVERSAL : public UVF_PITCH_BLOCK {
public:
    static constexpr const char *ELEMENT = "pitchBlock";
    static constexpr const char *TYPE = "uvf:PITCH_BLOCK_UNIVERSAL";
    bool compare(const UVF_PARAMETER_BLOCK &other) const override;
    bool derivedCompare(const UVF_PITCH_BLOCK_UNIVERSAL &other) const;
    static const UVF_FIELD_TABLE<UVF_PITCH_BLOCK_UNIVERSAL> &Fields();

    UVF_CENT tuneFine = 0.0;
    UVF_SHIFT tuneCoarse = 0;
    UVF_SENS tuneFineScalingSens = 0;
    UVF_SENS egTimeVelSens = 0;
    UVF_SELECTION egTimeVelSensSegment = 0;
    UVF_SENS egDepthVelSens = 0;
    UVF_SELECTION egDepthVelCurve = 0;
    UVF_SENS pitchVelSens = 0;
    UVF_EGTIME holdTime = 1.0;
    UVF_EGTIME attackTime = 1.0;
    UVF_EGTIME decay1Time = 1.0;
    UVF_EGTIME decay2Time = 1.0;
    UVF_EGTIME releaseTime = 1.0;
    UVF_CENT holdLevel = 0.0;
    UVF_CENT attackLevel = 0.0;
    UVF_CENT decay1Level = 0.0;
    UVF_CENT decay2Level = 0.0;
    UVF_CENT releaseLevel = 0.0;
    std::int32_t egDepth = 0;
    UVF_SENS pitchScalingSens = 100;
    UVF_NOTE pitchScalingSensCenterNote = 60;
    UVF_SENS egTimeScalingSens = 0;
    UVF_NOTE egTimeScalingSensCenterNote = 60;
};

class UVF_AMPLITUDE_BLOCK_UNIVERSAL : public UVF_AMPLITUDE_BLOCK {
public:
    static constexpr const char *ELEMENT = "amplitudeBlock";
    static constexpr const char *TYPE = "uvf:AMPLITUDE_BLOCK_UNIVERSAL";
    bool compare(const UVF_PARAMETER_BLOCK &other) const override;
    bool derivedCompare(const UVF_AMPLITUDE_BLOCK_UNIVERSAL &other) const;
    static const UVF_FIELD_TABLE<UVF_AMPLITUDE_BLOCK_UNIVERSAL> &Fields();

    UVF_DB level = 0.0;
    UVF_SENS egTimeVelSens = 0;
    UVF_SELECTION egTimeVelSensSegment = 0;
    UVF_SENS levelVelSens = 0;
    UVF_SHIFT levelVelSensOffset = 0;
    UVF_SELECTION levelVelSensCurve = 0;
    UVF_EGTIME attackTime = 1.0;
    UVF_EGTIME decay1Time = 1.0;
    UVF_EGTIME decay2Time = 1.0;
    UVF_EGTIME releaseTime = 1.0;
    UVF_EGTIME halfDamperTime = 0.5;
    UVF_DB initialLevel = 0.0;
    UVF_DB attackLevel = 0.0;
    UVF_DB decay1Level = 0.0;
    UVF_DB decay2Level = 0.0;
    UVF_SENS levelScalingSens = 0;
    UVF_NOTE levelScalingSensCenterNote = 60;
    UVF_SENS egTimeScalingSens = 0;
    UVF_NOTE egTimeScalingSensCenterNote = 60;
    UVF_SENS egTimeScalingSensRlsAdj = 0;
    UVF_TABLE levelScalingTable;
};

class UVF_FILTER_BLOCK_UNIVERSAL : public UVF_FILTER_BLOCK {
public:
    static constexpr const char *ELEMENT = "filterBlock";
    static constexpr const char *TYPE = "uvf:FILTER_BLOCK_UNIVERSAL";
    bool compare(const UVF_PARAMETER_BLOCK &other) const override;
    bool derivedCompare(const UVF_FILTER_BLOCK_UNIVERSAL &other) const;
    static const UVF_FIELD_TABLE<UVF_FILTER_BLOCK_UNIVERSAL> &Fields();

    UVF_FILTER_TYPE filterType = static_cast<UVF_FILTER_TYPE>(1);  // "LPF"
    UVF_DB gain = 0.0;
    UVF_HZ cutoffFrequency = 14000.0;
    UVF_DB resonance = 0.0;
    UVF_SENS egTimeVelSens = 0;
    UVF_SELECTION egTimeVelSensSegment = 0;
    UVF_SENS egDepthVelSens = 0;
    UVF_SELECTION egDepthVelSensCurve = 0;
    UVF_SENS cutoffVelSens = 0;
    UVF_SENS resonanceVelSens = 0;
    UVF_EGTIME holdTime = 1.0;
    UVF_EGTIME attackTime = 1.0;
    UVF_EGTIME decay1Time = 1.0;
    UVF_EGTIME decay2Time = 1.0;
    UVF_EGTIME releaseTime = 1.0;
    UVF_CENT holdLevel = 0.0;
    UVF_CENT attackLevel = 0.0;
    UVF_CENT decay1Level = 0.0;
    UVF_CENT decay2Level = 0.0;
    UVF_CENT releaseLevel = 0.0;
    UVF_SENS egDepth = 0;
    UVF_SENS cutoffScalingSens = 0;
    UVF_NOTE cutoffScalingCenterKey = 60;
    UVF_SENS egTimeScalingSens = 0;
    UVF_NOTE egTimeScalingSensCenterKey = 60;
    UVF_TABLE cutoffScalingTable;
};

}  // namespace VSF
