#include "DrvXav.h"

#include "synth/tone-generator/control/DrvM.h"
#include "synth/tone-generator/control/Nkxa.h"
#include "synth/tone-generator/control/WdC.h"
#include "Ckey.h"
#include "synth/engine/channel-engine/vtg_shims.h"

namespace UTG {

namespace {

int16_t Clamp(int v, int low, int high)
{
    return static_cast<int16_t>(v < low ? low : v > high ? high : v);
}

} // namespace

// ---------------------------------------------------------------- channel

NKDRAVO_BASE_C* DRV_CH_XAV::ArticulationNk() const
{
    return AsDravo(nk_);
}


// ---------------------------------------------------------------- amplitude

const int16_t DRV_AMP_XAV_HARD::tDynItp[256] = {
#define R4(x) x, x, x, x
#define R16(x) R4(x), R4(x), R4(x), R4(x)
    // 0 -> 120, 1 -> 48, 2 -> 56, 3-4 -> 64, 5-9 -> 72
    120, 48, 56, 64, 64, 72, 72, 72, 72, 72,
    // 10-26 -> 80
    R16(80), 80,
    // 27-59 -> 88
    R16(88), R16(88), 88,
    // 60-125 -> 96
    R16(96), R16(96), R16(96), R16(96), 96, 96,
    // 126-255 -> 104
    R16(104), R16(104), R16(104), R16(104), R16(104), R16(104), R16(104), R16(104), 104, 104,
#undef R16
#undef R4
};

void DRV_AMP_XAV_HARD::Init(DRV_CH_BASE_C* ch, UTG_C* tg)
{
    DRV_AMP_ART_XFD::Init(ch, tg);
    xfdAttenuate_ = 0;
    volumeTarget_ = baseVolume_ = 0;
}

void DRV_AMP_XAV_HARD::SetKeyOn(const UTG_D_CNCTN& c)
{
    const uint8_t* trg = Trg();
    trigWord_ = trg ? Rd16(trg + 8) : 0;
    fixedAmp_ = CalcVceFixedAmp(&velocityLevel_, c);
    amp_ = Clamp(ReflectVceVariableAmp(fixedAmp_, c), 0, 255);
    curVolume_ = Clamp(ReflectCtrlrAmp(amp_, c, 0), 0, 255);
    baseVolume_ = curVolume_;
    if (VTG_TAG_CHNL* vtg = Vtg()) {
        vtg->vr.volume = curVolume_;
        vtg->vr.volumeRate = kRateAmp;
    }
    SetXegKeyOn();
}

void DRV_AMP_XAV_HARD::SetXegKeyOn()
{
    int16_t level = 256;
    if (trigWord_ & 0x00E0) {
        const VDVS_BNK_DRAVO_BASE* bank = DRV_CH_XAV::Of(ch_) ? DRV_CH_XAV::Of(ch_)->BnkState() : nullptr;
        if (!bank || !bank->DVS()) {
            xfdStartTime_ = xfdTime_ = 0;
        } else {
            const int d = Clamp(int(bank->GetHeadXfadeCenterNote()) - int(DRV_CH_XAV::Of(ch_)->ArticulationNote()),
                                -24, 24);
            const uint32_t f = tAdjustTimeTbl[d + 24];
            if (bank->GetHeadXfadeStartTime() == 255) {
                xfdStartTime_ = xfdTime_ = kNever;
            } else {
                xfdStartTime_ = (bank->GetHeadXfadeStartTime() * f) >> 7;
                xfdTime_ = (bank->GetHeadXfadeTime() * f) >> 7;
            }
        }
    } else if (trigWord_ & 0xEE00) {
        level = 0;
    }
    WriteXegKeyOn(level, level);
}

int16_t DRV_AMP_XAV_HARD::ReturnXfdLvl_withDvNum(int16_t x) const
{
    return GroupXfdLevel(x, 0x0E00, 0xE000);
}

int16_t DRV_AMP_XAV_HARD::CalcXfdAttenuate() const
{
    // The depth index comes from the articulation LFO's amplitude depth.
    const unsigned d = ArtLfoDepthIndex(ch_, 67);
    const uint16_t cc = VoiceWord(kDepthTblCc), t22 = VoiceWord(kDepthTbl22);
    if (ch_ && cc != 0xFFFF && t22 != 0xFFFF) {
        int b;
        if (trigWord_ & 0xCC00)
            b = ch_->GetTableDataDrv(d, cc);
        else if (trigWord_ & 0x2200)
            b = ch_->GetTableDataDrv(d, t22);
        else
            return 0;
        return b == 127 ? 255 : Clamp(2 * b, 0, 255);
    }
    // Without the tables: full level for the fading-in groups, silence for
    // the groups with their own table.
    if (trigWord_ & 0xCC00)
        return 0;
    if (trigWord_ & 0x2200)
        return 255;
    return 0;
}

void DRV_AMP_XAV_HARD::VolumeUpdate(int16_t w)
{
    const int16_t j = Clamp(w > curVolume_ ? w - curVolume_ : curVolume_ - w, 0, 255);
    if (j != 0)
        if (VTG_TAG_CHNL* vtg = Vtg()) {
            vtg_SetVolume(vtg, w);
            vtg_SetVolumeRate(vtg, tDynItp[j]);
        }
    curVolume_ = w;
}

void DRV_AMP_XAV_HARD::ReflectDvVolume(int16_t a, int16_t b)
{
    VolumeUpdate(Clamp(a + b, 0, 255));
}

void DRV_AMP_XAV_HARD::ChgDvAmp()
{
    xfdAttenuate_ = CalcXfdAttenuate();
    ReflectDvVolume(xfdAttenuate_, baseVolume_);
}

void DRV_AMP_XAV_HARD::SetDvXfade(uint32_t time)
{
    RunGroupXfade(time, 0xEE00, ReturnXfdLvl_withDvNum(CalcXfdLevel()));
}

void DRV_AMP_XAV_HARD::StartHeadXfade(uint32_t time)
{
    StartHeadXfadeOver(time, 39, [](DRV_AMP_ART_XFD* amp, uint32_t t) {
        auto* other = static_cast<DRV_AMP_XAV_HARD*>(amp);
        other->SetDvXfade(t);
        other->ChgDvAmp();
    });
}

void DRV_AMP_XAV_HARD::Periodic(UTG_D_CNCTN*)
{
    if (!(trigWord_ & 0x00E0))
        return;
    NKDRAVO_BASE_C* nk = Note();
    const uint32_t k = nk ? static_cast<uint32_t>(nk->KeyOnTime()) : 0;
    if (xfdState_ == kXfdWaiting && xfdStartTime_ != kNever && k > xfdStartTime_) {
        StartHeadXfade(xfdTime_);
        xfdState_ = kXfdRunning;
        if (nk)
            nk->SetHeadXfStarted();
    } else if (xfdState_ == kXfdRunning && k > xfdStartTime_ + xfdTime_) {
        xfdState_ = kXfdOver;
    }
}

void DRV_AMP_XAV_HARD::SetNtrlArt()
{
    if ((trigWord_ & 0x00E0) || !(trigWord_ & 0xEE00) || (xfdState_ != kXfdRunning && xfdState_ != kXfdOver))
        return;
    const int16_t f = ReturnXfdLvl_withDvNum(CalcXfdLevel());
    if (f == xfdLevel_)
        return;
    const int16_t levels[2] = {f, f};
    if (VTG_TAG_CHNL* vtg = Vtg())
        vtg_SetXegLevel(vtg, levels);
    xfdLevel_ = f;
}

void DRV_AMP_XAV_HARD::ChgRealTimeAmp(const UTG_D_CNCTN& c)
{
    amp_ = Clamp(ReflectVceVariableAmp(fixedAmp_, c), 0, 255);
    baseVolume_ = Clamp(ReflectCtrlrAmp(amp_, c, 1), 0, 255);
    VolumeUpdate(Clamp(baseVolume_ + xfdAttenuate_, 0, 255));
}

} // namespace UTG
