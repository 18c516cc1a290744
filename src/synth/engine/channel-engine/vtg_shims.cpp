#include "vtg_shims.h"

#include "Core.h"
#include "synth/engine/element-units/VtgCeq.h"
#include "synth/engine/element-units/VtgTables.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

namespace {

int32_t reread(VTG_TAG_CHNL* ch, int reg, int stage = 0)
{
    return ch->channel->SetParameter(15, stage, static_cast<float>(reg));
}

template <typename Field, typename Value>
int32_t store(VTG_TAG_CHNL* ch, Field& field, Value v, int reg, int stage = 0)
{
    field = static_cast<Field>(v);
    return reread(ch, reg, stage);
}

int32_t status(VTG_TAG_CHNL* ch, int kind)
{
    int32_t v = 0;
    ch->channel->GetStatus(kind, 0, 0, &v);
    return v;
}

int clampStage(int stage, int hi)
{
    return stage < 0 ? 0 : (stage > hi ? hi : stage);
}

} // namespace

// The plain store-and-re-read setters.

int32_t vtg_SetPortamentoRate(VTG_TAG_CHNL* ch, int16_t v)
{
    return store(ch, ch->vr.portaRate, v, 23);
}

int32_t vtg_SetPortamentoSourceLevel(VTG_TAG_CHNL* ch, int16_t v)
{
    return store(ch, ch->vr.portaSource, v, 24);
}

int32_t vtg_SetPortamentoTargetLevel(VTG_TAG_CHNL* ch, int16_t v)
{
    return store(ch, ch->vr.portaTarget, v, 25);
}

int32_t vtg_SetPegHoldTime(VTG_TAG_CHNL* ch, int16_t v)
{
    return store(ch, ch->vr.pegHold, v, 27);
}

int32_t vtg_SetPeg1stRate(VTG_TAG_CHNL* ch, int16_t v)
{
    return store(ch, ch->vr.pegRate[0], v, 28);
}

int32_t vtg_SetPeg2ndRate(VTG_TAG_CHNL* ch, int16_t v)
{
    return store(ch, ch->vr.pegRate[1], v, 29);
}

int32_t vtg_SetPeg3rdRate(VTG_TAG_CHNL* ch, int16_t v)
{
    return store(ch, ch->vr.pegRate[2], v, 30);
}

int32_t vtg_SetPegReleaseRate(VTG_TAG_CHNL* ch, int16_t v)
{
    return store(ch, ch->vr.pegRlsRate, v, 31);
}

int32_t vtg_SetPeg1stLevel(VTG_TAG_CHNL* ch, int16_t v)
{
    return store(ch, ch->vr.pegLevel[0], v, 32);
}

int32_t vtg_SetPeg2ndLevel(VTG_TAG_CHNL* ch, int16_t v)
{
    return store(ch, ch->vr.pegLevel[1], v, 33);
}

int32_t vtg_SetPeg3rdLevel(VTG_TAG_CHNL* ch, int16_t v)
{
    return store(ch, ch->vr.pegLevel[2], v, 34);
}

int32_t vtg_SetPegReleaseLevel(VTG_TAG_CHNL* ch, int16_t v)
{
    return store(ch, ch->vr.pegRlsLevel, v, 35);
}

int32_t vtg_SetCegHoldTime(VTG_TAG_CHNL* ch, int16_t v)
{
    return store(ch, ch->vr.cegHold, v, 40);
}

int32_t vtg_SetCeg1stRate(VTG_TAG_CHNL* ch, int16_t v)
{
    return store(ch, ch->vr.cegRate[0], v, 41);
}

int32_t vtg_SetCeg2ndRate(VTG_TAG_CHNL* ch, int16_t v)
{
    return store(ch, ch->vr.cegRate[1], v, 42);
}

int32_t vtg_SetCeg3rdRate(VTG_TAG_CHNL* ch, int16_t v)
{
    return store(ch, ch->vr.cegRate[2], v, 43);
}

int32_t vtg_SetCegReleaseRate(VTG_TAG_CHNL* ch, int16_t v)
{
    return store(ch, ch->vr.cegRlsRate, v, 44);
}

int32_t vtg_SetCeg1stLevel(VTG_TAG_CHNL* ch, int16_t v)
{
    return store(ch, ch->vr.cegLevel[0], v, 45);
}

int32_t vtg_SetCeg2ndLevel(VTG_TAG_CHNL* ch, int16_t v)
{
    return store(ch, ch->vr.cegLevel[1], v, 46);
}

int32_t vtg_SetCeg3rdLevel(VTG_TAG_CHNL* ch, int16_t v)
{
    return store(ch, ch->vr.cegLevel[2], v, 47);
}

int32_t vtg_SetCegReleaseLevel(VTG_TAG_CHNL* ch, int16_t v)
{
    return store(ch, ch->vr.cegRlsLevel, v, 48);
}

int32_t vtg_SetLfoEgDelayTime(VTG_TAG_CHNL* ch, int16_t v)
{
    return store(ch, ch->vr.lfoDelay, v, 17);
}

int32_t vtg_SetLfoEgFadeInTime(VTG_TAG_CHNL* ch, int16_t v)
{
    return store(ch, ch->vr.lfoFadeIn, v, 18);
}

int32_t vtg_SetXmOffsetLevel(VTG_TAG_CHNL* ch, int16_t v)
{
    return store(ch, ch->vr.xm.offsetLevel, v, 50);
}

int32_t vtg_SetXmOffsetRate(VTG_TAG_CHNL* ch, int16_t v)
{
    return store(ch, ch->vr.xm.offsetRate, v, 51);
}

int32_t vtg_SetXmDepth(VTG_TAG_CHNL* ch, int16_t v)
{
    return store(ch, ch->vr.xm.depth, v, 52);
}

int32_t vtg_SetXmDepthRate(VTG_TAG_CHNL* ch, int16_t v)
{
    return store(ch, ch->vr.xm.depthRate, v, 53);
}

int32_t vtg_SetXegItpRate(VTG_TAG_CHNL* ch, int16_t v)
{
    return store(ch, ch->vr.xm.xegItpRate, v, 55);
}

int32_t vtg_SetVolume(VTG_TAG_CHNL* ch, int16_t v)
{
    return store(ch, ch->vr.volume, v, 57);
}

int32_t vtg_SetVolumeRate(VTG_TAG_CHNL* ch, int16_t v)
{
    return store(ch, ch->vr.volumeRate, v, 58);
}

int32_t vtg_SetAegAttackRate(VTG_TAG_CHNL* ch, int16_t v)
{
    return store(ch, ch->vr.aegAtkRate, v, 63);
}

int32_t vtg_SetAegDecay1Rate(VTG_TAG_CHNL* ch, int16_t v)
{
    return store(ch, ch->vr.aegDcyRate[0], v, 64);
}

int32_t vtg_SetAegDecay2Rate(VTG_TAG_CHNL* ch, int16_t v)
{
    return store(ch, ch->vr.aegDcyRate[1], v, 65);
}

int32_t vtg_SetAegDecay3Rate(VTG_TAG_CHNL* ch, int16_t v)
{
    return store(ch, ch->vr.aegDcyRate[2], v, 66);
}

int32_t vtg_WriteAegDecay3Rate(VTG_TAG_CHNL* ch, int16_t v)
{
    return store(ch, ch->vr.aegDcyRate[2], v, 66);
}

int32_t vtg_SetAegReleaseRate(VTG_TAG_CHNL* ch, int16_t v)
{
    return store(ch, ch->vr.aegRlsRate, v, 67);
}

int32_t vtg_SetAegDecay1Level(VTG_TAG_CHNL* ch, int16_t v)
{
    return store(ch, ch->vr.aegDcy1Level, v, 68);
}

int32_t vtg_SetAegDecay2Level(VTG_TAG_CHNL* ch, int16_t v)
{
    return store(ch, ch->vr.aegDcy2Level, v, 69);
}

int32_t vtg_SetPanLeftLevel(VTG_TAG_CHNL* ch, int16_t v)
{
    return store(ch, ch->vr.panLeft, v, 70);
}

int32_t vtg_SetPanRightLevel(VTG_TAG_CHNL* ch, int16_t v)
{
    return store(ch, ch->vr.panRight, v, 71);
}

int32_t vtg_SetDryLevel(VTG_TAG_CHNL* ch, int16_t v)
{
    return store(ch, ch->vr.dry, v, 74);
}

int32_t vtg_SetReverbSend(VTG_TAG_CHNL* ch, int16_t v)
{
    return store(ch, ch->vr.send[0], v, 75);
}

int32_t vtg_SetChorusSend(VTG_TAG_CHNL* ch, int16_t v)
{
    return store(ch, ch->vr.send[1], v, 76);
}

int32_t vtg_SetVariationSend(VTG_TAG_CHNL* ch, int16_t v)
{
    return store(ch, ch->vr.send[2], v, 77);
}

int32_t vtg_SetInsertionSend(VTG_TAG_CHNL* ch, int16_t v)
{
    return store(ch, ch->vr.send[3], v, 78);
}

int32_t vtg_SetIndividualSend(VTG_TAG_CHNL* ch, int16_t v)
{
    return store(ch, ch->vr.send[4], v, 79);
}

int32_t vtg_SetSubout1Send(VTG_TAG_CHNL* ch, int16_t v)
{
    return store(ch, ch->vr.subout[0], v, 80);
}

int32_t vtg_SetSubout2Send(VTG_TAG_CHNL* ch, int16_t v)
{
    return store(ch, ch->vr.subout[1], v, 81);
}

int32_t vtg_SetLfoEgPitchModulationDepth(VTG_TAG_CHNL* ch, int, int16_t v)
{
    return store(ch, ch->vr.lfo[0].legDepth[0], v, 19);
}

int32_t vtg_SetLfoEgAmplitudeModulationDepth(VTG_TAG_CHNL* ch, int, int16_t v)
{
    return store(ch, ch->vr.lfo[0].legDepth[1], v, 20);
}

int32_t vtg_SetLfoEgCutoffModulationDepth(VTG_TAG_CHNL* ch, int, int16_t v)
{
    return store(ch, ch->vr.lfo[0].legDepth[2], v, 21);
}

int32_t vtg_SetLfoPitchModulationDepth(VTG_TAG_CHNL* ch, int, int16_t v)
{
    return store(ch, ch->vr.lfo[0].pmDepth, v, 26);
}

int32_t vtg_SetLfoCutoffModulationDepth(VTG_TAG_CHNL* ch, int, int16_t v)
{
    return store(ch, ch->vr.lfo[0].cmDepth, v, 39);
}

int32_t vtg_SetLfoAmplitudeModulationDepth(VTG_TAG_CHNL* ch, int, int16_t v)
{
    return store(ch, ch->vr.lfo[0].amDepth, v, 59);
}

int32_t vtg_SetLfoAmplitudeModulationDepthRate(VTG_TAG_CHNL* ch, int, int16_t v)
{
    return store(ch, ch->vr.lfo[0].amDepthRate, v, 60);
}

int32_t vtg_SetPitch(VTG_TAG_CHNL* ch, int32_t pitch)
{
    ch->vr.pitch = pitch;
    ch->vr.finePitch = 0;
    return reread(ch, 22);
}

int32_t vtg_SetPitchAndDirect(VTG_TAG_CHNL* ch, int32_t pitch, int16_t fine)
{
    ch->vr.pitch = pitch;
    ch->vr.finePitch = fine;
    return reread(ch, 22);
}

int32_t vtg_SetDcfCutoff(VTG_TAG_CHNL* ch, int stage, int16_t v)
{
    stage = clampStage(stage, 1);
    return store(ch, ch->vr.dcf[stage].cutoff, v, 36, stage);
}

int32_t vtg_SetDcfCutoffRate(VTG_TAG_CHNL* ch, int stage, int16_t v)
{
    stage = clampStage(stage, 1);
    return store(ch, ch->vr.dcf[stage].cutoffRate, v, 37, stage);
}

int32_t vtg_SetDcfResonance(VTG_TAG_CHNL* ch, int stage, int16_t v)
{
    stage = clampStage(stage, 1);
    return store(ch, ch->vr.dcf[stage].resonance, v, 38, stage);
}

int32_t vtg_SetLfoFrequency(VTG_TAG_CHNL* ch, int, int32_t v)
{
    return store(ch, ch->vr.lfo[0].frequency, v, 16);
}

int32_t vtg_SetXegLevel(VTG_TAG_CHNL* ch, const int16_t levels[2])
{
    ch->vr.xm.xegLevel[0] = levels[0];
    ch->vr.xm.xegLevel[1] = levels[1];
    return reread(ch, 54);
}

int32_t vtg_SetXegLevelAndTimeRate(VTG_TAG_CHNL* ch, const int16_t levels[2], int16_t timeRate)
{
    ch->vr.xm.xegLevel[0] = levels[0];
    ch->vr.xm.xegLevel[1] = levels[1];
    ch->vr.xm.xegTimeRate = timeRate;
    return reread(ch, 56);
}

int32_t vtg_SetAegPianoDamperMode(VTG_TAG_CHNL* ch, uint8_t mode)
{
    return store(ch, ch->vr.aegPianoDamper, mode, 61);
}

int32_t vtg_WriteAegPianoDamperMode(VTG_TAG_CHNL* ch, uint8_t mode)
{
    return vtg_SetAegPianoDamperMode(ch, mode);
}

int32_t vtg_SetAegKeyOffMode(VTG_TAG_CHNL* ch, uint32_t mode)
{
    return store(ch, ch->vr.aegKeyOffMode, mode, 62);
}

int32_t vtg_WriteAegKeyOffMode(VTG_TAG_CHNL* ch, uint32_t mode)
{
    return vtg_SetAegKeyOffMode(ch, mode);
}

int32_t vtg_WriteAegDecay1Prm(VTG_TAG_CHNL* ch, int16_t rate, int16_t level)
{
    store(ch, ch->vr.aegDcyRate[0], rate, 64);
    return store(ch, ch->vr.aegDcy1Level, level, 68);
}

int32_t vtg_WriteAegDecay2Prm(VTG_TAG_CHNL* ch, int16_t rate, int16_t level)
{
    store(ch, ch->vr.aegDcyRate[1], rate, 65);
    return store(ch, ch->vr.aegDcy2Level, level, 69);
}

int32_t vtg_WriteVolumePrm(VTG_TAG_CHNL* ch, int16_t rate, int16_t volume)
{
    store(ch, ch->vr.volume, volume, 57);
    return store(ch, ch->vr.volumeRate, rate, 58);
}

int32_t vtg_SetConnectDevice(VTG_TAG_CHNL* ch, uint32_t device, uint8_t option, int16_t dry, int16_t reverb,
                             int16_t chorus, int16_t variation, int16_t insertion, int16_t individual)
{
    VTG_TAG_VR& r = ch->vr;
    r.device = device;
    r.deviceOption = option;
    r.dry = dry;
    r.send[0] = reverb;
    r.send[1] = chorus;
    r.send[2] = variation;
    r.send[3] = insertion;
    r.send[4] = individual;
    return reread(ch, 72);
}

void vtg_SetConnectDeviceWithSubout(VTG_TAG_CHNL*) {}

int32_t vtg_SetCeqCoef(VTG_TAG_CHNL* ch, int stage, const uint32_t coef[5])
{
    stage = clampStage(stage, 2);
    std::memcpy(ch->vr.ceq[stage].coef, coef, sizeof ch->vr.ceq[stage].coef);
    return reread(ch, 49, stage);
}


int32_t vtg_SetCeqFilter1Cutoff(VTG_TAG_CHNL* ch, int stage, int32_t v)
{
    stage = clampStage(stage, 2);
    int32_t& f = ch->vr.ceq[stage].prm.f1Cutoff;
    if (f == v)
        return 0;
    f = v;
    return reread(ch, 49, stage);
}

int32_t vtg_SetCeqFilter2Cutoff(VTG_TAG_CHNL* ch, int stage, int32_t v)
{
    stage = clampStage(stage, 2);
    int32_t& f = ch->vr.ceq[stage].prm.f2Cutoff;
    if (f == v)
        return 0;
    f = v;
    return reread(ch, 49, stage);
}

int32_t vtg_SetCeqFilter1Gain(VTG_TAG_CHNL* ch, int stage, int16_t v)
{
    stage = clampStage(stage, 2);
    int16_t& f = ch->vr.ceq[stage].prm.f1Gain;
    if (f == v)
        return 0;
    f = v;
    return reread(ch, 49, stage);
}

int32_t vtg_SetCeqFilter2Gain(VTG_TAG_CHNL* ch, int stage, int16_t v)
{
    stage = clampStage(stage, 2);
    int16_t& f = ch->vr.ceq[stage].prm.f2Gain;
    if (f == v)
        return 0;
    f = v;
    return reread(ch, 49, stage);
}

int32_t vtg_SetCeqResonance(VTG_TAG_CHNL* ch, int stage, int16_t v)
{
    stage = clampStage(stage, 2);
    int16_t& f = ch->vr.ceq[stage].prm.resonance;
    if (f == v)
        return 0;
    f = v;
    return reread(ch, 49, stage);
}

void vtg_RegisterCeqCoef(uint32_t dst[5], const uint32_t src[5])
{
    std::memcpy(dst, src, 5 * sizeof(uint32_t));
}

void vtg_GetEqCoef(uint32_t type, uint32_t f1, int16_t g1, uint32_t f2, int16_t g2, int16_t resonance, int16_t level,
                   uint32_t out[5])
{
    const int32_t t = type <= 5 ? static_cast<int32_t>(type) : 2;
    ksyn::unit2::ksyn_unit2_vtg_ceq_CalcCoef(t, f1, g1, f2, g2, resonance, level, out);
}

void vtg_CacheEqCoef() {}
void vtg_RegisterEqCoefFromPrm() {}

int32_t vtg_RegisterKeyOn(VTG_TAG_CHNL* ch)
{
    return ch->channel->SetParameter(0, 0, 0.0f);
}

int32_t vtg_KeyOn(VtgCore* core)
{
    return core->SetParameter(2, 0, 0.0f);
}

int32_t vtg_DoesKeyOffImmediately(const void*)
{
    return 1;
}

void vtg_KeyOff(VTG_TAG_CHNL* ch, int16_t, int16_t)
{
    ch->channel->SetKeyOff();
}

void vtg_Damp(VTG_TAG_CHNL* ch, int16_t rate)
{
    ch->channel->SetParameter(13, 0, static_cast<float>(rate));
    ch->channel->SetDamp();
}

void vtg_BulkDamp(const VTG_DAMP_ENTRY* list, uint16_t count)
{
    for (uint16_t i = 0; i < count; ++i)
        if (list[i].ch)
            vtg_Damp(list[i].ch, list[i].rate);
}

int32_t vtg_AddKeyOnExtnlFunc()
{
    return 0;
}
void vtg_DampIrqHandler() {}
void vtg_DampIrqHandlerWithResource() {}
void vtg_Cycle() {}

uint32_t vtg_GetFs(VTG_TAG_CHNL* ch) { return static_cast<uint32_t>(status(ch, 1)); }
uint32_t vtg_GetStatus(VTG_TAG_CHNL* ch) { return static_cast<uint32_t>(status(ch, 2)); }
int16_t vtg_GetKeyOnDelayCurrentDelayTime(VTG_TAG_CHNL* ch) { return static_cast<int16_t>(status(ch, 3)); }
uint32_t vtg_GetAegSegment(VTG_TAG_CHNL* ch) { return static_cast<uint32_t>(status(ch, 4)); }
uint32_t vtg_GetCegSegment(VTG_TAG_CHNL* ch) { return static_cast<uint32_t>(status(ch, 5)); }
uint32_t vtg_GetPegSegment(VTG_TAG_CHNL* ch) { return static_cast<uint32_t>(status(ch, 6)); }
uint32_t vtg_GetPortamentSegment(VTG_TAG_CHNL* ch) { return static_cast<uint32_t>(status(ch, 7)); }
int16_t vtg_GetAegLevel(VTG_TAG_CHNL* ch) { return static_cast<int16_t>(status(ch, 8)); }
int16_t vtg_GetCegLevel(VTG_TAG_CHNL* ch) { return static_cast<int16_t>(status(ch, 9)); }
int16_t vtg_GetPegLevel(VTG_TAG_CHNL* ch) { return static_cast<int16_t>(status(ch, 10)); }
int16_t vtg_GetPortamentLevel(VTG_TAG_CHNL* ch) { return static_cast<int16_t>(status(ch, 11)); }
int16_t vtg_GetCegCurrentHoldTime(VTG_TAG_CHNL* ch) { return static_cast<int16_t>(status(ch, 12)); }
int16_t vtg_GetPegCurrentHoldTime(VTG_TAG_CHNL* ch) { return static_cast<int16_t>(status(ch, 13)); }
uint32_t vtg_GetAegSegmentElapsedTime(VTG_TAG_CHNL* ch) { return static_cast<uint32_t>(status(ch, 14)); }
int16_t vtg_GetWaveAegLevel(VTG_TAG_CHNL* ch) { return static_cast<int16_t>(status(ch, 15)); }
uint16_t vtg_GetWaveAegLevelDetectTime(VTG_TAG_CHNL* ch) { return static_cast<uint16_t>(status(ch, 16)); }
uint8_t vtg_GetCeqCount(VTG_TAG_CHNL* ch) { return static_cast<uint8_t>(status(ch, 17)); }
uint8_t vtg_GetDcfCount(VTG_TAG_CHNL* ch) { return static_cast<uint8_t>(status(ch, 18)); }
uint8_t vtg_GetLfoCount(VTG_TAG_CHNL* ch) { return static_cast<uint8_t>(status(ch, 19)); }

VTG_TAG_CHNL* vtg_GetChnlPtr(int n, VtgCore* core)
{
    if (!core || n < 0 || n >= core->GetChNums())
        return nullptr;
    return core->GetChIF() + n;
}

uint16_t vtg_GetDacCounter(const void*, VtgCore* core)
{
    return static_cast<uint16_t>(vtg_GetDacCounter32(core));
}

uint32_t vtg_GetDacCounter32(VtgCore* core)
{
    uint32_t v = 0;
    core->GetAdditionalData(0, &v, 4);
    return v;
}

uint8_t vtg_GetTgLsiTypeOfCh(const void*, VtgCore* core)
{
    uint8_t v = 0;
    if (core->GetAdditionalData(2, &v, 1) != 0)
        return 11;
    return v;
}

int32_t vtg_GetTgLsiNumberOfCh(int, VtgCore*)
{
    return 0;
}

int32_t vtg_GetWaveMemoryBusUtilization(int, uint8_t out[3], VtgCore*)
{
    if (out)
        out[0] = out[1] = out[2] = 0;
    return 0;
}

void vtg_RegisterLfoWaveTable(const void*, uint16_t id, const int16_t* samples, VtgCore* core)
{
    // The engine keeps the pointer, not the points: the wave must outlive it.
    ksyn::unit2::VtgLfoWaveRecord wave{id, samples};
    if (!core || core->GetAdditionalData(1, &wave, sizeof wave) != 0)
        std::fprintf(stderr, "synth: free LFO wave for slot %u refused (%s)\n", static_cast<unsigned>(id),
                     !samples ? "no wave" : (id >= ksyn::unit2::CVtgLfoWaveSlots::kSlots ? "slot out of range"
                                                                                           : "engine refused it"));
}

void vtg_RegisterPitchRegisterTgLsiResolution(int32_t* pitchRegister, uint8_t resolution)
{
    if (!pitchRegister)
        return;
    // The resolution byte follows the fine pitch inside the pitch group.
    uint8_t* group = reinterpret_cast<uint8_t*>(pitchRegister);
    group[offsetof(VTG_TAG_VR, pitchResolution) - offsetof(VTG_TAG_VR, pitch)] = resolution;
}

void vtg_VtgConstruct(const void*) {}
int32_t vtg_InitializePowerOn(const void*, const void*) { return 1; }
int32_t vtg_InitializeTgmPowerOn() { return 1; }
void vtg_WriteAegInitialLevel() {}
void vtg_WriteAegAttackPrm() {}

using namespace ksyn::unit2;
int32_t vtg_GetCycleCountOfAegAttackRate(const void*, int16_t r) { return ksyn_unit2_vtg_GetCycleCountOfAegAttackRate(r); }
int16_t vtg_GetAegAttackRateOfCycleCount(const void*, uint32_t c) { return ksyn_unit2_vtg_GetAegAttackRateOfCycleCount(c); }
int32_t vtg_GetCycleCountOfAegDecayRate(const void*, int16_t r) { return ksyn_unit2_vtg_GetCycleCountOfAegDecayRate(r); }
int16_t vtg_GetAegDecayRateOfCycleCount(const void*, uint32_t c) { return ksyn_unit2_vtg_GetAegDecayRateOfCycleCount(c); }
int32_t vtg_GetCycleCountOfAegReleaseRate(const void*, int16_t r) { return ksyn_unit2_vtg_GetCycleCountOfAegReleaseRate(r); }
int16_t vtg_GetAegReleaseRateOfCycleCount(const void*, uint32_t c) { return ksyn_unit2_vtg_GetAegReleaseRateOfCycleCount(c); }
int32_t vtg_GetCycleCountOfCegRate(const void*, int16_t r) { return ksyn_unit2_vtg_GetCycleCountOfCegRate(r); }
int32_t vtg_GetCycleCountOfCegExpRate(const void*, int16_t r) { return ksyn_unit2_vtg_GetCycleCountOfCegExpRate(r); }
int16_t vtg_GetCegRateOfCycleCount(const void*, uint32_t c) { return ksyn_unit2_vtg_GetCegRateOfCycleCount(c); }
int16_t vtg_GetCegExpRateOfCycleCount(const void*, uint32_t c) { return ksyn_unit2_vtg_GetCegExpRateOfCycleCount(c); }
int32_t vtg_GetCycleCountOfPegRate(const void*, int16_t r) { return ksyn_unit2_vtg_GetCycleCountOfPegRate(r); }
int32_t vtg_GetCycleCountOfPegExpRate(const void*, int16_t r) { return ksyn_unit2_vtg_GetCycleCountOfPegExpRate(r); }
int16_t vtg_GetPegRateOfCycleCount(const void*, uint32_t c) { return ksyn_unit2_vtg_GetPegRateOfCycleCount(c); }
int16_t vtg_GetPegExpRateOfCycleCount(const void*, uint32_t c) { return ksyn_unit2_vtg_GetPegExpRateOfCycleCount(c); }
