#include "vsf_universal_records.h"

#define VSF_UNIT_FILE "vsf/voice_derived/universal/vsf_universal_records"

namespace VSF {

// --- voice common ---------------------------------------------------------------------------

const UVF_FIELD_TABLE<UVF_VOICE_COMMON_UNIVERSAL> &UVF_VOICE_COMMON_UNIVERSAL::Fields()
{
    using R = UVF_VOICE_COMMON_UNIVERSAL;
    static const UVF_FIELD_TABLE<R> table(
        {
            {"sustainMode", &R::sustainMode},
            {"portamentoFingered", &R::portamentoFingered},
        },
        MSGCODE_VOICE_COMMON, VSF_UNIT_FILE);
    return table;
}

bool UVF_VOICE_COMMON_UNIVERSAL::compare(const UVF_VOICE_COMMON &other) const
{
    if (!SameRecordClass(*this, other))
        return false;
    const auto &o = static_cast<const UVF_VOICE_COMMON_UNIVERSAL &>(other);
    return UVF_VOICE_COMMON::compare(other) && Fields().Equal(*this, o);
}

// --- element --------------------------------------------------------------------------------

const UVF_FIELD_TABLE<UVF_VOICE_ELEMENT_UNIVERSAL> &UVF_VOICE_ELEMENT_UNIVERSAL::LeadingFields()
{
    using R = UVF_VOICE_ELEMENT_UNIVERSAL;
    static const UVF_FIELD_TABLE<R> table(
        {
            {"noteShift", static_cast<std::int32_t R::*>(&R::noteShift)},
            {"noteLimitHi", static_cast<UVF_NOTE R::*>(&R::noteLimitHi)},
            {"noteLimitLo", static_cast<UVF_NOTE R::*>(&R::noteLimitLo)},
            {"velocityLimitHi", static_cast<std::uint8_t R::*>(&R::velocityLimitHi)},
            {"velocityLimitLo", static_cast<std::uint8_t R::*>(&R::velocityLimitLo)},
        },
        MSGCODE_VOICE_ELEMENT, VSF_UNIT_FILE);
    return table;
}

const UVF_FIELD_TABLE<UVF_VOICE_ELEMENT_UNIVERSAL> &UVF_VOICE_ELEMENT_UNIVERSAL::TrailingFields()
{
    using R = UVF_VOICE_ELEMENT_UNIVERSAL;
    static const UVF_FIELD_TABLE<R> table(
        {
            {"mute", &R::mute},
            {"velocityXfade", &R::velocityXfade},
            {"elementGroup", &R::elementGroup},
        },
        MSGCODE_VOICE_ELEMENT, VSF_UNIT_FILE);
    return table;
}

bool UVF_VOICE_ELEMENT_UNIVERSAL::compare(const UVF_VOICE_ELEMENT &other) const
{
    if (!SameRecordClass(*this, other))
        return false;
    const auto &o = static_cast<const UVF_VOICE_ELEMENT_UNIVERSAL &>(other);
    return UVF_VOICE_ELEMENT::compare(other) && TrailingFields().Equal(*this, o);
}

// --- oscillator -----------------------------------------------------------------------------

const UVF_FIELD_TABLE<UVF_OSCILLATOR_BLOCK_UNIVERSAL> &UVF_OSCILLATOR_BLOCK_UNIVERSAL::Fields()
{
    using R = UVF_OSCILLATOR_BLOCK_UNIVERSAL;
    UVF_FIELD<R> path{"waveformFilePath", &R::waveformFilePath};
    path.alias = "waveformFile";
    UVF_FIELD<R> product{"presetWaveformProduct", &R::presetWaveformProduct};
    static const UVF_FIELD_TABLE<R> table(
        {
            path,
            {"waveformNum", &R::waveformNum},
            {"releaseOnlyAEG", &R::releaseOnlyAEG},
            product,
        },
        MSGCODE_OSCILLATOR_BLOCK, "vsf/voice_derived/universal/vsf_blk_osc_universal");
    return table;
}

bool UVF_OSCILLATOR_BLOCK_UNIVERSAL::compare(const UVF_PARAMETER_BLOCK &other) const
{
    return SameRecordClass(*this, other) && derivedCompare(static_cast<const UVF_OSCILLATOR_BLOCK_UNIVERSAL &>(other));
}

bool UVF_OSCILLATOR_BLOCK_UNIVERSAL::derivedCompare(const UVF_OSCILLATOR_BLOCK_UNIVERSAL &o) const
{
    // Whether the preset product was read takes no part.
    return waveformFilePath == o.waveformFilePath && waveformNum == o.waveformNum &&
           presetWaveformProduct.text == o.presetWaveformProduct.text &&
           presetWaveformProduct.number == o.presetWaveformProduct.number &&
           (releaseOnlyAEG != 0) == (o.releaseOnlyAEG != 0);
}

// --- trigger --------------------------------------------------------------------------------

const UVF_FIELD_TABLE<UVF_TRIGGER_BLOCK_UNIVERSAL> &UVF_TRIGGER_BLOCK_UNIVERSAL::Fields()
{
    using R = UVF_TRIGGER_BLOCK_UNIVERSAL;
    static const UVF_FIELD_TABLE<R> table(
        {
            {"keyOnDelayTime", &R::keyOnDelayTime},
            {"keyOffSound", &R::keyOffSound},
            {"legato", &R::legato},
            {"waveCycle", &R::waveCycle},
            {"waveRandom", &R::waveRandom},
            {"controller1On", &R::controller1On},
            {"controller2On", &R::controller2On},
        },
        MSGCODE_TRIGGER_BLOCK, "vsf/voice_derived/universal/vsf_blk_trig_universal");
    return table;
}

bool UVF_TRIGGER_BLOCK_UNIVERSAL::compare(const UVF_PARAMETER_BLOCK &other) const
{
    return SameRecordClass(*this, other) && Fields().Equal(*this, static_cast<const UVF_TRIGGER_BLOCK_UNIVERSAL &>(other));
}

// --- pan ------------------------------------------------------------------------------------

const UVF_FIELD_TABLE<UVF_PAN_BLOCK_UNIVERSAL> &UVF_PAN_BLOCK_UNIVERSAL::Fields()
{
    using R = UVF_PAN_BLOCK_UNIVERSAL;
    static const UVF_FIELD_TABLE<R> table(
        {
            {"pan", &R::pan},
            {"alternatePan", &R::alternatePan},
            {"randomPan", &R::randomPan},
            {"scalingPan", &R::scalingPan},
        },
        MSGCODE_PAN_BLOCK, "vsf/voice_derived/universal/vsf_blk_pan_universal");
    return table;
}

bool UVF_PAN_BLOCK_UNIVERSAL::compare(const UVF_PARAMETER_BLOCK &other) const
{
    return SameRecordClass(*this, other) && Fields().Equal(*this, static_cast<const UVF_PAN_BLOCK_UNIVERSAL &>(other));
}

// --- LFO ------------------------------------------------------------------------------------

const UVF_FIELD_TABLE<UVF_LFO_BLOCK_UNIVERSAL> &UVF_LFO_BLOCK_UNIVERSAL::Fields()
{
    using R = UVF_LFO_BLOCK_UNIVERSAL;
    static const UVF_FIELD_TABLE<R> table(
        {
            {"waveType", &R::waveType},
            {"frequency", &R::frequency},
            {"keyOnReset", &R::keyOnReset},
            {"delayTime", &R::delayTime},
            {"fadeInTime", &R::fadeInTime},
            {"pitchModulationDepth", &R::pitchModulationDepth},
            {"filterModulationDepth", &R::filterModulationDepth},
            {"amplitudeModulationDepth", &R::amplitudeModulationDepth},
        },
        MSGCODE_LFO_BLOCK, "vsf/voice_derived/universal/vsf_blk_lfo_universal");
    return table;
}

bool UVF_LFO_BLOCK_UNIVERSAL::compare(const UVF_PARAMETER_BLOCK &other) const
{
    return SameRecordClass(*this, other) && Fields().Equal(*this, static_cast<const UVF_LFO_BLOCK_UNIVERSAL &>(other));
}

// --- pitch ----------------------------------------------------------------------------------

const UVF_FIELD_TABLE<UVF_PITCH_BLOCK_UNIVERSAL> &UVF_PITCH_BLOCK_UNIVERSAL::Fields()
{
    using R = UVF_PITCH_BLOCK_UNIVERSAL;
    static const UVF_FIELD_TABLE<R> table(
        {
            {"tuneFine", &R::tuneFine},
            {"tuneCoarse", &R::tuneCoarse},
            {"tuneFineScalingSens", &R::tuneFineScalingSens},
            {"egTimeVelSens", &R::egTimeVelSens},
            {"egTimeVelSensSegment", &R::egTimeVelSensSegment},
            {"egDepthVelSens", &R::egDepthVelSens},
            {"egDepthVelCurve", &R::egDepthVelCurve},
            {"pitchVelSens", &R::pitchVelSens},
            {"holdTime", &R::holdTime},
            {"attackTime", &R::attackTime},
            {"decay1Time", &R::decay1Time},
            {"decay2Time", &R::decay2Time},
            {"releaseTime", &R::releaseTime},
            {"holdLevel", &R::holdLevel},
            {"attackLevel", &R::attackLevel},
            {"decay1Level", &R::decay1Level},
            {"decay2Level", &R::decay2Level},
            {"releaseLevel", &R::releaseLevel},
            {"egDepth", &R::egDepth},
            {"pitchScalingSens", &R::pitchScalingSens},
            {"pitchScalingSensCenterNote", &R::pitchScalingSensCenterNote},
            {"egTimeScalingSens", &R::egTimeScalingSens},
            {"egTimeScalingSensCenterNote", &R::egTimeScalingSensCenterNote},
        },
        MSGCODE_PITCH_BLOCK, "vsf/voice_derived/universal/vsf_blk_pit_universal");
    return table;
}

bool UVF_PITCH_BLOCK_UNIVERSAL::compare(const UVF_PARAMETER_BLOCK &other) const
{
    return SameRecordClass(*this, other) && derivedCompare(static_cast<const UVF_PITCH_BLOCK_UNIVERSAL &>(other));
}

bool UVF_PITCH_BLOCK_UNIVERSAL::derivedCompare(const UVF_PITCH_BLOCK_UNIVERSAL &other) const
{
    return Fields().Equal(*this, other);
}

// --- amplitude ------------------------------------------------------------------------------

const UVF_FIELD_TABLE<UVF_AMPLITUDE_BLOCK_UNIVERSAL> &UVF_AMPLITUDE_BLOCK_UNIVERSAL::Fields()
{
    using R = UVF_AMPLITUDE_BLOCK_UNIVERSAL;
    static const UVF_FIELD_TABLE<R> table(
        {
            {"level", &R::level},
            {"egTimeVelSens", &R::egTimeVelSens},
            {"egTimeVelSensSegment", &R::egTimeVelSensSegment},
            {"levelVelSens", &R::levelVelSens},
            {"levelVelSensOffset", &R::levelVelSensOffset},
            {"levelVelSensCurve", &R::levelVelSensCurve},
            {"attackTime", &R::attackTime},
            {"decay1Time", &R::decay1Time},
            {"decay2Time", &R::decay2Time},
            {"releaseTime", &R::releaseTime},
            {"halfDamperTime", &R::halfDamperTime},
            {"initialLevel", &R::initialLevel},
            {"attackLevel", &R::attackLevel},
            {"decay1Level", &R::decay1Level},
            {"decay2Level", &R::decay2Level},
            {"levelScalingSens", &R::levelScalingSens},
            {"levelScalingSensCenterNote", &R::levelScalingSensCenterNote},
            {"egTimeScalingSens", &R::egTimeScalingSens},
            {"egTimeScalingSensCenterNote", &R::egTimeScalingSensCenterNote},
            {"egTimeScalingSensRlsAdj", &R::egTimeScalingSensRlsAdj},
            {"levelScalingTable", &R::levelScalingTable},
        },
        MSGCODE_AMPLITUDE_BLOCK, "vsf/voice_derived/universal/vsf_blk_amp_universal");
    return table;
}

bool UVF_AMPLITUDE_BLOCK_UNIVERSAL::compare(const UVF_PARAMETER_BLOCK &other) const
{
    return SameRecordClass(*this, other) && derivedCompare(static_cast<const UVF_AMPLITUDE_BLOCK_UNIVERSAL &>(other));
}

bool UVF_AMPLITUDE_BLOCK_UNIVERSAL::derivedCompare(const UVF_AMPLITUDE_BLOCK_UNIVERSAL &other) const
{
    return Fields().Equal(*this, other);
}

// --- filter ---------------------------------------------------------------------------------

const UVF_FIELD_TABLE<UVF_FILTER_BLOCK_UNIVERSAL> &UVF_FILTER_BLOCK_UNIVERSAL::Fields()
{
    using R = UVF_FILTER_BLOCK_UNIVERSAL;
    static const UVF_FIELD_TABLE<R> table(
        {
            {"filterType", &R::filterType},
            {"gain", &R::gain},
            {"cutoffFrequency", &R::cutoffFrequency},
            {"resonance", &R::resonance},
            {"egTimeVelSens", &R::egTimeVelSens},
            {"egTimeVelSensSegment", &R::egTimeVelSensSegment},
            {"egDepthVelSens", &R::egDepthVelSens},
            {"egDepthVelSensCurve", &R::egDepthVelSensCurve},
            {"cutoffVelSens", &R::cutoffVelSens},
            {"resonanceVelSens", &R::resonanceVelSens},
            {"holdTime", &R::holdTime},
            {"attackTime", &R::attackTime},
            {"decay1Time", &R::decay1Time},
            {"decay2Time", &R::decay2Time},
            {"releaseTime", &R::releaseTime},
            {"holdLevel", &R::holdLevel},
            {"attackLevel", &R::attackLevel},
            {"decay1Level", &R::decay1Level},
            {"decay2Level", &R::decay2Level},
            {"releaseLevel", &R::releaseLevel},
            {"egDepth", &R::egDepth},
            {"cutoffScalingSens", &R::cutoffScalingSens},
            {"cutoffScalingCenterKey", &R::cutoffScalingCenterKey},
            {"egTimeScalingSens", &R::egTimeScalingSens},
            {"egTimeScalingSensCenterKey", &R::egTimeScalingSensCenterKey},
            {"cutoffScalingTable", &R::cutoffScalingTable},
        },
        MSGCODE_FILTER_BLOCK, "vsf/voice_derived/universal/vsf_blk_fltr_universal");
    return table;
}

bool UVF_FILTER_BLOCK_UNIVERSAL::compare(const UVF_PARAMETER_BLOCK &other) const
{
    return SameRecordClass(*this, other) && derivedCompare(static_cast<const UVF_FILTER_BLOCK_UNIVERSAL &>(other));
}

bool UVF_FILTER_BLOCK_UNIVERSAL::derivedCompare(const UVF_FILTER_BLOCK_UNIVERSAL &other) const
{
    return Fields().Equal(*this, other);
}

}  // namespace VSF
