#pragma once
// The chip register shims: the flat functions through which the tone
// generator's drivers program the channel engine as they would a chip.
// A setter stores its value in the channel's register image, then has the
// channel re-read that register.

#include "vtg_types.h"

#include <cstdint>

namespace ksyn {
namespace unit2 {
class CCoreIF;
}
} // namespace ksyn
using VtgCore = ksyn::unit2::CCoreIF;

int32_t vtg_SetPitch(VTG_TAG_CHNL* ch, int32_t pitch);
int32_t vtg_SetPitchAndDirect(VTG_TAG_CHNL* ch, int32_t pitch, int16_t fine);
int32_t vtg_SetPortamentoRate(VTG_TAG_CHNL* ch, int16_t v);
int32_t vtg_SetPortamentoSourceLevel(VTG_TAG_CHNL* ch, int16_t v);
int32_t vtg_SetPortamentoTargetLevel(VTG_TAG_CHNL* ch, int16_t v);
int32_t vtg_SetPegHoldTime(VTG_TAG_CHNL* ch, int16_t v);
int32_t vtg_SetPeg1stRate(VTG_TAG_CHNL* ch, int16_t v);
int32_t vtg_SetPeg2ndRate(VTG_TAG_CHNL* ch, int16_t v);
int32_t vtg_SetPeg3rdRate(VTG_TAG_CHNL* ch, int16_t v);
int32_t vtg_SetPegReleaseRate(VTG_TAG_CHNL* ch, int16_t v);
int32_t vtg_SetPeg1stLevel(VTG_TAG_CHNL* ch, int16_t v);
int32_t vtg_SetPeg2ndLevel(VTG_TAG_CHNL* ch, int16_t v);
int32_t vtg_SetPeg3rdLevel(VTG_TAG_CHNL* ch, int16_t v);
int32_t vtg_SetPegReleaseLevel(VTG_TAG_CHNL* ch, int16_t v);
int32_t vtg_SetDcfCutoff(VTG_TAG_CHNL* ch, int stage, int16_t v);
int32_t vtg_SetDcfCutoffRate(VTG_TAG_CHNL* ch, int stage, int16_t v);
int32_t vtg_SetDcfResonance(VTG_TAG_CHNL* ch, int stage, int16_t v);
int32_t vtg_SetCegHoldTime(VTG_TAG_CHNL* ch, int16_t v);
int32_t vtg_SetCeg1stRate(VTG_TAG_CHNL* ch, int16_t v);
int32_t vtg_SetCeg2ndRate(VTG_TAG_CHNL* ch, int16_t v);
int32_t vtg_SetCeg3rdRate(VTG_TAG_CHNL* ch, int16_t v);
int32_t vtg_SetCegReleaseRate(VTG_TAG_CHNL* ch, int16_t v);
int32_t vtg_SetCeg1stLevel(VTG_TAG_CHNL* ch, int16_t v);
int32_t vtg_SetCeg2ndLevel(VTG_TAG_CHNL* ch, int16_t v);
int32_t vtg_SetCeg3rdLevel(VTG_TAG_CHNL* ch, int16_t v);
int32_t vtg_SetCegReleaseLevel(VTG_TAG_CHNL* ch, int16_t v);
int32_t vtg_SetLfoFrequency(VTG_TAG_CHNL* ch, int lfo, int32_t v);
int32_t vtg_SetLfoEgDelayTime(VTG_TAG_CHNL* ch, int16_t v);
int32_t vtg_SetLfoEgFadeInTime(VTG_TAG_CHNL* ch, int16_t v);
int32_t vtg_SetLfoEgPitchModulationDepth(VTG_TAG_CHNL* ch, int lfo, int16_t v);
int32_t vtg_SetLfoEgAmplitudeModulationDepth(VTG_TAG_CHNL* ch, int lfo, int16_t v);
int32_t vtg_SetLfoEgCutoffModulationDepth(VTG_TAG_CHNL* ch, int lfo, int16_t v);
int32_t vtg_SetLfoPitchModulationDepth(VTG_TAG_CHNL* ch, int lfo, int16_t v);
int32_t vtg_SetLfoCutoffModulationDepth(VTG_TAG_CHNL* ch, int lfo, int16_t v);
int32_t vtg_SetLfoAmplitudeModulationDepth(VTG_TAG_CHNL* ch, int lfo, int16_t v);
int32_t vtg_SetLfoAmplitudeModulationDepthRate(VTG_TAG_CHNL* ch, int lfo, int16_t v);
int32_t vtg_SetXmOffsetLevel(VTG_TAG_CHNL* ch, int16_t v);
int32_t vtg_SetXmOffsetRate(VTG_TAG_CHNL* ch, int16_t v);
int32_t vtg_SetXmDepth(VTG_TAG_CHNL* ch, int16_t v);
int32_t vtg_SetXmDepthRate(VTG_TAG_CHNL* ch, int16_t v);
int32_t vtg_SetXegLevel(VTG_TAG_CHNL* ch, const int16_t levels[2]);
int32_t vtg_SetXegItpRate(VTG_TAG_CHNL* ch, int16_t v);
int32_t vtg_SetXegLevelAndTimeRate(VTG_TAG_CHNL* ch, const int16_t levels[2], int16_t timeRate);
int32_t vtg_SetVolume(VTG_TAG_CHNL* ch, int16_t v);
int32_t vtg_SetVolumeRate(VTG_TAG_CHNL* ch, int16_t v);
int32_t vtg_SetAegPianoDamperMode(VTG_TAG_CHNL* ch, uint8_t mode);
int32_t vtg_WriteAegPianoDamperMode(VTG_TAG_CHNL* ch, uint8_t mode);
int32_t vtg_SetAegKeyOffMode(VTG_TAG_CHNL* ch, uint32_t mode);
int32_t vtg_WriteAegKeyOffMode(VTG_TAG_CHNL* ch, uint32_t mode);
int32_t vtg_SetAegAttackRate(VTG_TAG_CHNL* ch, int16_t v);
int32_t vtg_SetAegDecay1Rate(VTG_TAG_CHNL* ch, int16_t v);
int32_t vtg_SetAegDecay2Rate(VTG_TAG_CHNL* ch, int16_t v);
int32_t vtg_SetAegDecay3Rate(VTG_TAG_CHNL* ch, int16_t v);
int32_t vtg_WriteAegDecay3Rate(VTG_TAG_CHNL* ch, int16_t v);
int32_t vtg_SetAegReleaseRate(VTG_TAG_CHNL* ch, int16_t v);
int32_t vtg_SetAegDecay1Level(VTG_TAG_CHNL* ch, int16_t v);
int32_t vtg_SetAegDecay2Level(VTG_TAG_CHNL* ch, int16_t v);
int32_t vtg_SetPanLeftLevel(VTG_TAG_CHNL* ch, int16_t v);
int32_t vtg_SetPanRightLevel(VTG_TAG_CHNL* ch, int16_t v);
int32_t vtg_SetDryLevel(VTG_TAG_CHNL* ch, int16_t v);
int32_t vtg_SetReverbSend(VTG_TAG_CHNL* ch, int16_t v);
int32_t vtg_SetChorusSend(VTG_TAG_CHNL* ch, int16_t v);
int32_t vtg_SetVariationSend(VTG_TAG_CHNL* ch, int16_t v);
int32_t vtg_SetInsertionSend(VTG_TAG_CHNL* ch, int16_t v);
int32_t vtg_SetIndividualSend(VTG_TAG_CHNL* ch, int16_t v);
int32_t vtg_SetSubout1Send(VTG_TAG_CHNL* ch, int16_t v);
int32_t vtg_SetSubout2Send(VTG_TAG_CHNL* ch, int16_t v);
int32_t vtg_WriteAegDecay1Prm(VTG_TAG_CHNL* ch, int16_t rate, int16_t level);
int32_t vtg_WriteAegDecay2Prm(VTG_TAG_CHNL* ch, int16_t rate, int16_t level);
int32_t vtg_WriteVolumePrm(VTG_TAG_CHNL* ch, int16_t rate, int16_t volume);
int32_t vtg_SetConnectDevice(VTG_TAG_CHNL* ch, uint32_t device, uint8_t option, int16_t dry, int16_t reverb,
                             int16_t chorus, int16_t variation, int16_t insertion, int16_t individual);
void vtg_SetConnectDeviceWithSubout(VTG_TAG_CHNL* ch);

int32_t vtg_SetCeqCoef(VTG_TAG_CHNL* ch, int stage, const uint32_t coef[5]);
int32_t vtg_SetCeqFilter1Cutoff(VTG_TAG_CHNL* ch, int stage, int32_t v);
int32_t vtg_SetCeqFilter2Cutoff(VTG_TAG_CHNL* ch, int stage, int32_t v);
int32_t vtg_SetCeqFilter1Gain(VTG_TAG_CHNL* ch, int stage, int16_t v);
int32_t vtg_SetCeqFilter2Gain(VTG_TAG_CHNL* ch, int stage, int16_t v);
int32_t vtg_SetCeqResonance(VTG_TAG_CHNL* ch, int stage, int16_t v);
void vtg_RegisterCeqCoef(uint32_t dst[5], const uint32_t src[5]);
void vtg_GetEqCoef(uint32_t type, uint32_t f1, int16_t g1, uint32_t f2, int16_t g2, int16_t resonance, int16_t level,
                   uint32_t out[5]);
void vtg_CacheEqCoef();
void vtg_RegisterEqCoefFromPrm();

int32_t vtg_RegisterKeyOn(VTG_TAG_CHNL* ch);
int32_t vtg_KeyOn(VtgCore* core);
int32_t vtg_DoesKeyOffImmediately(const void* ctx);
// Keys the channel off; rate and level are not used by this engine.
void vtg_KeyOff(VTG_TAG_CHNL* ch, int16_t rate, int16_t level);
void vtg_Damp(VTG_TAG_CHNL* ch, int16_t rate);
void vtg_BulkDamp(const VTG_DAMP_ENTRY* list, uint16_t count);
int32_t vtg_AddKeyOnExtnlFunc();
void vtg_DampIrqHandler();
void vtg_DampIrqHandlerWithResource();
void vtg_Cycle();

uint32_t vtg_GetFs(VTG_TAG_CHNL* ch);
uint32_t vtg_GetStatus(VTG_TAG_CHNL* ch);
int16_t vtg_GetKeyOnDelayCurrentDelayTime(VTG_TAG_CHNL* ch);
uint32_t vtg_GetAegSegment(VTG_TAG_CHNL* ch);
uint32_t vtg_GetCegSegment(VTG_TAG_CHNL* ch);
uint32_t vtg_GetPegSegment(VTG_TAG_CHNL* ch);
uint32_t vtg_GetPortamentSegment(VTG_TAG_CHNL* ch);
int16_t vtg_GetAegLevel(VTG_TAG_CHNL* ch);
int16_t vtg_GetCegLevel(VTG_TAG_CHNL* ch);
int16_t vtg_GetPegLevel(VTG_TAG_CHNL* ch);
int16_t vtg_GetPortamentLevel(VTG_TAG_CHNL* ch);
int16_t vtg_GetCegCurrentHoldTime(VTG_TAG_CHNL* ch);
int16_t vtg_GetPegCurrentHoldTime(VTG_TAG_CHNL* ch);
uint32_t vtg_GetAegSegmentElapsedTime(VTG_TAG_CHNL* ch);
int16_t vtg_GetWaveAegLevel(VTG_TAG_CHNL* ch);
uint16_t vtg_GetWaveAegLevelDetectTime(VTG_TAG_CHNL* ch);
uint8_t vtg_GetCeqCount(VTG_TAG_CHNL* ch);
uint8_t vtg_GetDcfCount(VTG_TAG_CHNL* ch);
uint8_t vtg_GetLfoCount(VTG_TAG_CHNL* ch);

VTG_TAG_CHNL* vtg_GetChnlPtr(int n, VtgCore* core);
uint16_t vtg_GetDacCounter(const void* ctx, VtgCore* core);
uint32_t vtg_GetDacCounter32(VtgCore* core);
uint8_t vtg_GetTgLsiTypeOfCh(const void* ctx, VtgCore* core);
int32_t vtg_GetTgLsiNumberOfCh(int channel, VtgCore* core);
int32_t vtg_GetWaveMemoryBusUtilization(int index, uint8_t out[3], VtgCore* core);
void vtg_RegisterLfoWaveTable(const void* ctx, uint16_t id, const int16_t* samples, VtgCore* core);
void vtg_RegisterPitchRegisterTgLsiResolution(int32_t* pitchRegister, uint8_t resolution);

void vtg_VtgConstruct(const void* ctx);
int32_t vtg_InitializePowerOn(const void* ctx, const void* chip);
int32_t vtg_InitializeTgmPowerOn();
void vtg_WriteAegInitialLevel();
void vtg_WriteAegAttackPrm();

int32_t vtg_GetCycleCountOfAegAttackRate(const void* ctx, int16_t rate);
int16_t vtg_GetAegAttackRateOfCycleCount(const void* ctx, uint32_t count);
int32_t vtg_GetCycleCountOfAegDecayRate(const void* ctx, int16_t rate);
int16_t vtg_GetAegDecayRateOfCycleCount(const void* ctx, uint32_t count);
int32_t vtg_GetCycleCountOfAegReleaseRate(const void* ctx, int16_t rate);
int16_t vtg_GetAegReleaseRateOfCycleCount(const void* ctx, uint32_t count);
int32_t vtg_GetCycleCountOfCegRate(const void* ctx, int16_t rate);
int32_t vtg_GetCycleCountOfCegExpRate(const void* ctx, int16_t rate);
int16_t vtg_GetCegRateOfCycleCount(const void* ctx, uint32_t count);
int16_t vtg_GetCegExpRateOfCycleCount(const void* ctx, uint32_t count);
int32_t vtg_GetCycleCountOfPegRate(const void* ctx, int16_t rate);
int32_t vtg_GetCycleCountOfPegExpRate(const void* ctx, int16_t rate);
int16_t vtg_GetPegRateOfCycleCount(const void* ctx, uint32_t count);
int16_t vtg_GetPegExpRateOfCycleCount(const void* ctx, uint32_t count);
