#include "DrvDravoCh.h"

#include "synth/engine/channel-engine/vtg_shims.h"
#include "synth/tone-generator/control/DrvM.h"
#include "synth/tone-generator/control/Nkxa.h"
#include "synth/tone-generator/control/WdC.h"
#include "Ckey.h"
#include "DrvXav.h"

namespace UTG {

namespace {

int16_t Clamp(int v, int low, int high)
{
    return static_cast<int16_t>(v < low ? low : v > high ? high : v);
}

} // namespace

// ---------------------------------------------------------------- envelope

void DRV_AEG_DRAVO::SetRlsRate(int16_t rate)
{
    rlsRate_ = Clamp(rate == 0 ? 1 : rate, 1, 127);
    fixedRlsRate_ = rlsRate_;
    if (VTG_TAG_CHNL* vtg = Vtg())
        vtg_SetAegReleaseRate(vtg, rlsRate_);
}

// ---------------------------------------------------------------- pitch envelope

const uint8_t DRV_PEG_DRAVO::tPegRateRow0[10] = {26, 18, 13, 10, 8, 5, 3, 2, 1, 0};

void DRV_PEG_DRAVO::SetKeyOn()
{
    // The legato start value and rate index of every voice are 0: the
    // envelope starts at the note's pitch and stays there.
    mark_ = 0;
    keyOff_ = 0;
    on_ = 1;
    k_ = r_ = 0;
    init_[0] = init_[1] = 0;
    hold_[0] = hold_[1] = 0;
    rate1_[0] = rate1_[1] = tPegRateRow0[0];
    rate2_[0] = rate2_[1] = 127;
    rate3_[0] = rate3_[1] = 127;
    VTG_TAG_CHNL* vtg = Vtg();
    if (!vtg)
        return;
    VTG_TAG_VR& r = vtg->vr;
    r.pegOn = 1;
    r.pegInitLevel = 0;
    r.pegLevel[0] = r.pegLevel[1] = r.pegLevel[2] = 0;
    r.pegHold = 0;
    r.pegRate[0] = tPegRateRow0[0];
    r.pegRate[1] = r.pegRate[2] = 127;
}

void DRV_PEG_DRAVO::SetKeyOff()
{
    keyOff_ = 1;
    rls_[0] = rls_[1] = 0;
    rateR_[0] = rateR_[1] = tPegRateRow0[0];
    if (VTG_TAG_CHNL* vtg = Vtg()) {
        vtg->vr.pegRlsLevel = 0;
        vtg->vr.pegRlsRate = tPegRateRow0[0];
    }
}

// ---------------------------------------------------------------- pitch

int32_t DRV_PITCH_DRAVO::LfoCentre() const
{
    DRV_LFO_IF* lfo = ch_ ? ch_->LfoC() : nullptr;
    return lfo && lfo->Kind() == 63 ? static_cast<const DRV_LFO_ART*>(lfo)->PitchCentre() : 0;
}

void DRV_PITCH_DRAVO::ChgRealTimePitch()
{
    lfoPitch_ = LfoCentre();
    variable_ = Clamp(ReflectVceVariablePitch(fixed_));
    ctrlPitch_ = ReflectCtrlrPitch(variable_);
    SetPitch(Clamp(ctrlPitch_ + lfoPitch_));
}

// ---------------------------------------------------------------- amplitude

void DRV_AMP_DRAVO::SetKeyOn(const UTG_D_CNCTN& c)
{
    const uint8_t* trg = Trg();
    trigWord_ = trg ? Rd16(trg + 8) : 0;
    fixedAmp_ = CalcVceFixedAmp(&velocityLevel_, c);
    amp_ = Clamp(ReflectVceVariableAmp(fixedAmp_, c), 0, 255);
    curVolume_ = Clamp(ReflectCtrlrAmp(amp_, c, 0), 0, 255);
    if (VTG_TAG_CHNL* vtg = Vtg()) {
        vtg->vr.volume = curVolume_;
        vtg->vr.volumeRate = kRateAmp;
    }
    SetXegKeyOn();
}

void DRV_AMP_DRAVO::SetXegKeyOn()
{
    int16_t level = 256;
    if (trigWord_ & 0x00E0) {
        const DRV_CH_DRAVO* d = DRV_CH_DRAVO::Of(ch_);
        const VDVS_BNK_DRAVO_BASE* bank = d ? d->BnkState() : nullptr;
        if (!bank || !bank->DVS()) {
            xfdStartTime_ = xfdTime_ = 0;
        } else if (bank->GetHeadXfadeStartTime() == 255) {
            xfdStartTime_ = xfdTime_ = kNever;
        } else {
            const int delta = Clamp(int(bank->GetHeadXfadeCenterNote()) - int(d->ArticulationNote()), -24, 24);
            const uint32_t f = DRV_AMP_XAV_HARD::tAdjustTimeTbl[delta + 24];
            xfdStartTime_ = (bank->GetHeadXfadeStartTime() * f) >> 7;
            xfdTime_ = (bank->GetHeadXfadeTime() * f) >> 7;
        }
    } else if (trigWord_ & 0xCC00) {
        level = 0;
    }
    WriteXegKeyOn(level, level);
}

int16_t DRV_AMP_DRAVO::ReturnXfdLvl_withDvNum(int16_t x) const
{
    return GroupXfdLevel(x, 0x0C00, 0xC000);
}

void DRV_AMP_DRAVO::SetDvXfade(uint32_t time)
{
    RunGroupXfade(time, 0xCC00, ReturnXfdLvl_withDvNum(CalcXfdLevel()));
}

void DRV_AMP_DRAVO::StartHeadXfade(uint32_t time)
{
    StartHeadXfadeOver(time, 35,
                       [](DRV_AMP_ART_XFD* amp, uint32_t t) { static_cast<DRV_AMP_DRAVO*>(amp)->SetDvXfade(t); });
}

void DRV_AMP_DRAVO::Periodic(UTG_D_CNCTN*)
{
    if (!(trigWord_ & 0x00E0))
        return;
    NKDRAVO_BASE_C* nk = Note();
    const uint32_t k = nk ? static_cast<uint32_t>(nk->KeyOnTime()) : 0;
    if (xfdState_ == kXfdWaiting && k > xfdStartTime_) {
        StartHeadXfade(xfdTime_);
        xfdState_ = kXfdRunning;
        if (nk)
            nk->SetHeadXfStarted();
    } else if (xfdState_ == kXfdRunning && k > xfdStartTime_ + xfdTime_) {
        xfdState_ = kXfdOver;
    }
}

void DRV_AMP_DRAVO::SetNtrlArt()
{
    if ((trigWord_ & 0x00E0) || !(trigWord_ & 0xCC00) || (xfdState_ != kXfdRunning && xfdState_ != kXfdOver))
        return;
    const int16_t f = ReturnXfdLvl_withDvNum(CalcXfdLevel());
    if (f == xfdLevel_)
        return;
    const int16_t levels[2] = {f, f};
    if (VTG_TAG_CHNL* vtg = Vtg())
        vtg_SetXegLevel(vtg, levels);
    xfdLevel_ = f;
}

void DRV_AMP_DRAVO::ChgRealTimeAmp(const UTG_D_CNCTN& c)
{
    amp_ = Clamp(ReflectVceVariableAmp(fixedAmp_, c), 0, 255);
    const int16_t w = Clamp(ReflectCtrlrAmp(amp_, c, 1), 0, 255);
    const int16_t j = Clamp(w > curVolume_ ? w - curVolume_ : curVolume_ - w, 0, 255);
    if (j != 0)
        if (VTG_TAG_CHNL* vtg = Vtg()) {
            vtg_SetVolume(vtg, w);
            vtg_SetVolumeRate(vtg, DRV_AMP_XAV_HARD::tDynItp[j]);
        }
    curVolume_ = w;
}

} // namespace UTG
