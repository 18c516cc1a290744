// The drum kit's steps before its voice ROM is written: the wave-cycle
// maximum of each key and the pitch reading that decides which user waves
// are pitched up.

#include "vsf/voice_derived/drum_kit/vsf_vcedata_drum_kit.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "vsf/utility/vsf_msg.h"

namespace VSF {

namespace {

const char *const UNIT_FILE = "src/vsf/voice_derived/drum_kit/vsf_vcedata_drum_kit";

int TriggerCycles(const BLOCK_COMPOSITION &composition)
{
    if (!composition.HasBlock(BLOCK_KIND::TRG))
        return 0;  // the record writes a default trigger: no cycle flag on
    return composition.BlockRecord<UVF_TRIGGER_BLOCK_DRUM_KIT>(BLOCK_KIND::TRG).MaxWaveCycle();
}

// The pitch reading of one sounding part: an element, or one bank of it.
bool ReadPart(const VOICE_ELEMENT &element, const ELEMENT_BANK *bank, PITCHUP_ELEMENT &item)
{
    const UVF_VOICE_ELEMENT &r = element.GetData();
    const BLOCK_COMPOSITION &own = element.Composition();
    const BLOCK_COMPOSITION &oscillators = bank && r.oscillatorBankEnable ? bank->Composition() : own;
    if (!oscillators.HasBlock(BLOCK_KIND::OSC) || oscillators.GetWaveformType(std::string()) != 0)
        return false;
    const auto &osc = oscillators.BlockRecord<UVF_OSCILLATOR_BLOCK_DRUM_KIT>(BLOCK_KIND::OSC);
    if (osc.waveformNum < 0)
        return false;
    const BLOCK_COMPOSITION &pitches = bank && r.pitchBankEnable ? bank->Composition() : own;
    const UVF_PITCH_BLOCK_DRUM_KIT defaults;
    const UVF_PITCH_BLOCK_DRUM_KIT &pitch = pitches.HasBlock(BLOCK_KIND::PIT)
                                                ? pitches.BlockRecord<UVF_PITCH_BLOCK_DRUM_KIT>(BLOCK_KIND::PIT)
                                                : defaults;
    item = PITCHUP_ELEMENT();
    item.waveform = static_cast<std::uint32_t>(osc.waveformNum);
    item.noteLimitLo = r.noteLimitLo;
    item.noteLimitHi = r.noteLimitHi;
    item.velocityLimitLo = r.velocityLimitLo;
    item.velocityLimitHi = r.velocityLimitHi;
    if (bank) {
        const UVF_ELEMENT_BANK &b = bank->GetData();
        item.noteLimitLo = std::max<std::int32_t>(item.noteLimitLo, b.noteLimitLo);
        item.noteLimitHi = std::min<std::int32_t>(item.noteLimitHi, b.noteLimitHi);
        item.velocityLimitLo = std::max<std::int32_t>(item.velocityLimitLo, b.velocityLimitLo);
        item.velocityLimitHi = std::min<std::int32_t>(item.velocityLimitHi, b.velocityLimitHi);
        if (item.noteLimitLo > item.noteLimitHi || item.velocityLimitLo > item.velocityLimitHi)
            return false;
    }
    item.tuneCoarse = pitch.tuneCoarse;
    item.tuneFine = pitch.tuneFine.value;
    // The depth as the record holds it (64 steps, no clamp); each level
    // counts times that depth, the highest product in whole cents.
    const double depth = static_cast<double>(LIB::rint(pitch.EGDepth * 64.0 / 100.0)) / 64.0;
    double highest = -HUGE_VAL;
    for (double level : {pitch.pegInitialLevel.value, pitch.peg1stLevel.value, pitch.peg2ndLevel.value,
                         pitch.peg3rdLevel.value, pitch.pegReleaseLevel.value})
        highest = std::max(highest, level * depth);
    item.pitchEgHighest = std::isfinite(highest) ? std::trunc(highest) : 0.0;
    item.keyFollowCentre = 60;
    item.keyFollow = 1.0;
    return true;
}

}  // namespace

int VOICEDATA_DRUM_KIT::WaveCycleCount(const VOICE_ELEMENT &element)
{
    if (!element.GetData().triggerBankEnable)
        return TriggerCycles(element.Composition());
    int count = 0;
    for (unsigned index = 0; index < VOICE_ELEMENT::BANK_SLOTS; ++index) {
        if (element.HasElementBank(index) && element.GetpElmBnk(index)->GetData().bankEnable)
            count = std::max(count, TriggerCycles(element.GetpElmBnk(index)->Composition()));
    }
    return count;
}

void VOICEDATA_DRUM_KIT::SetWaveCycleMaxNumber()
{
    if (!HasVoiceCommon())
        return;
    const auto &elements = GetpVcCmn()->VoiceElements();
    std::map<std::int32_t, int> highest;  // noteLimitHi -> the key's largest count
    for (const auto &entry : elements) {
        const VOICE_ELEMENT &element = *entry.second;
        const UVF_VOICE_ELEMENT &r = element.GetData();
        if (r.noteLimitHi != r.noteLimitLo)
            LIB::Log(VMSG::LEVEL_WARNING, MSGCODE_VOICEROM, NOTE_RANGE_WARNING, UNIT_FILE, __LINE__);
        if (!element.NeedBinaryROMOut())
            continue;
        int &count = highest[r.noteLimitHi];
        count = std::max(count, WaveCycleCount(element));
    }
    for (const auto &entry : elements) {
        auto &r = static_cast<UVF_VOICE_ELEMENT_DRUM_KIT &>(entry.second->GetData());
        const auto found = highest.find(r.noteLimitHi);
        r.waveCycleMaxNumber = found == highest.end() ? 0 : found->second;
    }
}

bool VOICEDATA_DRUM_KIT::GetPitchupElements(std::vector<PITCHUP_ELEMENT> &elements) const
{
    elements.clear();
    if (!HasVoiceCommon())
        return true;
    for (const auto &entry : GetpVcCmn()->VoiceElements()) {
        const VOICE_ELEMENT &element = *entry.second;
        if (!element.NeedBinaryROMOut())
            continue;
        const UVF_VOICE_ELEMENT &r = element.GetData();
        PITCHUP_ELEMENT item;
        if (!r.oscillatorBankEnable && !r.pitchBankEnable) {
            if (ReadPart(element, nullptr, item))
                elements.push_back(item);
            continue;
        }
        for (unsigned index = 0; index < VOICE_ELEMENT::BANK_SLOTS; ++index) {
            if (!element.HasElementBank(index) || !element.GetpElmBnk(index)->GetData().bankEnable)
                continue;
            if (ReadPart(element, element.GetpElmBnk(index), item))
                elements.push_back(item);
        }
    }
    return true;
}

}  // namespace VSF
