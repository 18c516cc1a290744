// The articulation-element voice.

#include "vsf_vcedata_dravo.h"

#include <algorithm>

#include "vsf_vce_cmn_dravo_impl.h"
#include "vsf/voice-derived/vsf_pitchup_parts.h"

namespace VSF {

template class COMMON_DERIVED<DRAVO_COMMON_TRAITS, VOICE_COMMON_DRAVO_BASE>;
template class VOICE_DERIVED<DRAVO_TYPE>;

namespace {

// The key tracking of each step code of the pitch record.
double KeyFollow(UVF_SENS sens)
{
    static constexpr double STEPS[] = {1.0, 0.5, 0.2, 0.1, 0.05, 0.0};
    return STEPS[PITCH_BLOCK_DRAVO::ScalingCode(sens)];
}

}  // namespace

VOICEDATA_DRAVO::~VOICEDATA_DRAVO() = default;

VOICEDATA_DRAVO *VOICEDATA_DRAVO::Clone() const
{
    auto *copy = new VOICEDATA_DRAVO(StreamFactory());
    *copy = *this;
    return copy;
}

bool VOICEDATA_DRAVO::StrictSampleCombination(BIN_TYPE bin) const
{
    return bin == BIN_TYPE_TGM3 || bin == BIN_TYPE_TGM3_NAND || bin == BIN_TYPE_TGM3_2;
}

bool VOICEDATA_DRAVO::GetPitchupElements(std::vector<PITCHUP_ELEMENT> &elements) const
{
    elements.clear();
    if (!HasVoiceCommon())
        return true;
    // One sounding part: the element, or one bank of it.
    const auto read = [&elements](const VOICE_ELEMENT &element, const ELEMENT_BANK *bank) {
        const UVF_VOICE_ELEMENT &r = element.GetData();
        const BLOCK_COMPOSITION &own = element.Composition();
        const BLOCK_COMPOSITION &oscillators = bank && r.oscillatorBankEnable ? bank->Composition() : own;
        if (!oscillators.HasBlock(BLOCK_KIND::OSC) || oscillators.GetWaveformType(std::string()) != 0)
            return;
        const auto &osc = oscillators.BlockRecord<UVF_OSCILLATOR_BLOCK_DRAVO>(BLOCK_KIND::OSC);
        if (osc.waveformNum < 0)
            return;
        const BLOCK_COMPOSITION &pitches = bank && r.pitchBankEnable ? bank->Composition() : own;
        const UVF_PITCH_BLOCK_DRAVO defaults;
        const UVF_PITCH_BLOCK_DRAVO &pitch = pitches.HasBlock(BLOCK_KIND::PIT)
                                                 ? pitches.BlockRecord<UVF_PITCH_BLOCK_DRAVO>(BLOCK_KIND::PIT)
                                                 : defaults;
        PITCHUP_ELEMENT item;
        item.waveform = static_cast<std::uint32_t>(osc.waveformNum);
        item.noteLimitLo = std::max<std::int32_t>(r.noteLimitLo, 0);
        item.noteLimitHi = r.noteLimitHi;
        item.velocityLimitLo = std::max<std::int32_t>(r.velocityLimitLo, 1);
        item.velocityLimitHi = r.velocityLimitHi;
        if (!PITCHUP_PARTS::NarrowToBank(item, bank))
            return;
        item.tuneCoarse = pitch.tuneCoarse;
        item.tuneFine = pitch.tuneFine.value;
        item.pitchEgHighest = 0.0;
        item.keyFollowCentre = pitch.pitchScalingCenterNote.value;
        item.keyFollow = KeyFollow(pitch.pitchScalingSens);
        elements.push_back(item);
    };
    PITCHUP_PARTS::ForEachPart(*GetpVcCmn(), read);
    return true;
}

}  // namespace VSF
