#include "DrvXaf.h"

#include "synth/tone-generator/control/DrvM.h"
#include "synth/tone-generator/control/Nkxa.h"
#include "synth/tone-generator/control/WdC.h"
#include "Ckey.h"
#include "DrvXav.h"
#include "synth/engine/channel-engine/vtg_shims.h"

namespace UTG {

namespace {

int16_t Clamp(int v, int low, int high)
{
    return static_cast<int16_t>(v < low ? low : v > high ? high : v);
}

// The crossfade tables are the same for every articulation-element family.
int16_t TimeRate(uint32_t time)
{
    return DRV_AMP_XAV_HARD::tTimeToRateTbl[time > 1023 ? 1023 : time];
}

} // namespace

// ---------------------------------------------------------------- envelope

void DRV_AEG_XAF::Init(DRV_CH_BASE_C* ch, UTG_C* tg, uint16_t detectTime)
{
    DRV_AEG_ART::Init(ch, tg, detectTime);
    extRlsTime_ = 0;
}

// ---------------------------------------------------------------- amplitude

// round(256 x 10^(-0.375 i / 20)): 0.375 dB a step, 0 at 255.
const uint16_t DRV_AMP_XAF_HARD::tDbToAmpTbl[256] = {
    256, 245, 235, 225, 215, 206, 198, 189, 181, 174, 166, 159, 152, 146, 140, 134,
    128, 123, 118, 113, 108, 103, 99, 95, 91, 87, 83, 80, 76, 73, 70, 67,
    64, 62, 59, 56, 54, 52, 50, 48, 46, 44, 42, 40, 38, 37, 35, 34,
    32, 31, 30, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 18, 17,
    16, 15, 15, 14, 14, 13, 12, 12, 11, 11, 10, 10, 10, 9, 9, 8,
    8, 8, 7, 7, 7, 7, 6, 6, 6, 5, 5, 5, 5, 5, 4, 4,
    4, 4, 4, 4, 3, 3, 3, 3, 3, 3, 3, 3, 2, 2, 2, 2,
    2, 2, 2, 2, 2, 2, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1,
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
};

// Amplitudes when a dynamics-depth table is missing: full level.
const int16_t DRV_AMP_XAF_HARD::tAmpDepthEleTbl[3][128] = {};

uint16_t DRV_AMP_XAF_HARD::DepthToAmp(int b)
{
    // Two steps a unit, 127 (254) taken as silent; a value outside the
    // table's range is held at its nearest end.
    int i = 2 * b;
    if (i == 254)
        i = 255;
    return tDbToAmpTbl[Clamp(i, 0, 255)];
}

void DRV_AMP_XAF_HARD::Init(DRV_CH_BASE_C* ch, UTG_C* tg)
{
    DRV_AMP_ART_XFD::Init(ch, tg);
    xfdAttenuate_[0] = xfdAttenuate_[1] = 0;
    volumeTarget_ = 0;
}

void DRV_AMP_XAF_HARD::SetKeyOn(const UTG_D_CNCTN& c)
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

uint32_t DRV_AMP_XAF_HARD::AdjustFactor(const VDVS_BNK_DRAVO_BASE* bank) const
{
    const DRV_CH_XAF* x = DRV_CH_XAF::Of(ch_);
    const int note = x ? x->ArticulationNote() : 0;
    const int d = Clamp(int(bank->GetHeadXfadeCenterNote()) - note, -24, 24);
    return DRV_AMP_XAV_HARD::tAdjustTimeTbl[d + 24];
}

void DRV_AMP_XAF_HARD::SetXegKeyOn()
{
    int16_t levels[2] = {256, 256};
    if (trigWord_ & 0x00E0) {
        const VDVS_BNK_DRAVO_BASE* bank = DRV_CH_XAF::Of(ch_) ? DRV_CH_XAF::Of(ch_)->BnkState() : nullptr;
        if (!bank || !bank->DVS()) {
            xfdStartTime_ = xfdTime_ = 0;
        } else if (bank->GetHeadXfadeStartTime() == 255) {
            xfdStartTime_ = xfdTime_ = kNever;
        } else {
            const uint32_t f = AdjustFactor(bank);
            xfdStartTime_ = (bank->GetHeadXfadeStartTime() * f) >> 7;
            xfdTime_ = (bank->GetHeadXfadeTime() * f) >> 7;
        }
    } else if (trigWord_ & 0xCC00) {
        levels[0] = levels[1] = 0;
    } else if (trigWord_ & 0x2200) {
        const int16_t x = SetXegKeyOn_Ext();
        if (x == 0) {
            levels[0] = levels[1] = 0;
        } else {
            CalcXfdAttenuate(xfdAttenuate_);
            levels[0] = static_cast<int16_t>(xfdAttenuate_[0] * x / 256);
            levels[1] = static_cast<int16_t>(xfdAttenuate_[1] * x / 256);
        }
    }
    WriteXegKeyOn(levels[0], levels[1]);
}

int16_t DRV_AMP_XAF_HARD::SetXegKeyOn_Ext()
{
    const NKDRAVO_BASE_C* nk = Note();
    const VDVS_BNK_DRAVO_BASE* bank = nk ? nk->BnkState() : nullptr;
    const uint8_t* record = bank ? reinterpret_cast<const uint8_t*>(bank->DVS()) : nullptr;
    if (record) {
        const uint32_t f = AdjustFactor(bank);
        xfdStartTime_ = (record[kExtStart] * f) >> 7;
        xfdTime_ = (record[kExtTime] * f) >> 7;
        if (record[kExtStart] != 0 || record[kExtTime] != 0) {
            // The periodic job starts the crossfade once its time comes.
            xfdLevel_ = 0;
            return 0;
        }
    } else {
        xfdStartTime_ = xfdTime_ = 0;
    }
    xfdLevel_ = ReturnXfdLvl_withDvNum(CalcXfdLevel());
    xfdState_ = kXfdOver;
    return xfdLevel_;
}

int16_t DRV_AMP_XAF_HARD::ReturnXfdLvl_withDvNum(int16_t x) const
{
    return GroupXfdLevel(x, 0x0E00, 0xE000);
}

int16_t DRV_AMP_XAF_HARD::DepthTable(int at, unsigned d, int row) const
{
    const uint16_t t = VoiceWord(at);
    if (!ch_ || t == 0xFFFF)
        return tAmpDepthEleTbl[row][d];
    return ch_->GetTableDataDrv(d, t);
}

int16_t DRV_AMP_XAF_HARD::CalcNoteOffsetOfL(int16_t) const
{
    // The envelope's operation of that name, which the composed envelope
    // answers with 0.
    return 0;
}

void DRV_AMP_XAF_HARD::CalcXfdAttenuate(int16_t* a) const
{
    // The depth index comes from the articulation LFO's amplitude depth.
    const unsigned d = ArtLfoDepthIndex(ch_, 65);
    int b0 = 127, b1 = 127;
    if (trigWord_ & 0xCC00) {
        b0 = DepthTable(kDepthTblCc, d, 0);
        b1 = DepthTable(kDepthTbl44, d, 1);
        b1 = Clamp(b1 + CalcNoteOffsetOfL(static_cast<int16_t>(d)), 0, 127);
    } else if (trigWord_ & 0x2200) {
        b0 = 127;
        b1 = DepthTable(kDepthTbl22, d, 2);
    }
    a[0] = static_cast<int16_t>(DepthToAmp(b0));
    a[1] = static_cast<int16_t>(DepthToAmp(b1));
}

void DRV_AMP_XAF_HARD::WriteLevels(int16_t f, uint32_t time, bool withTime)
{
    VTG_TAG_CHNL* vtg = Vtg();
    if (!vtg)
        return;
    const int16_t levels[2] = {static_cast<int16_t>(xfdAttenuate_[0] * f / 256),
                               static_cast<int16_t>(xfdAttenuate_[1] * f / 256)};
    if (withTime)
        vtg_SetXegLevelAndTimeRate(vtg, levels, TimeRate(time));
    else
        vtg_SetXegLevel(vtg, levels);
}

void DRV_AMP_XAF_HARD::SetDvXfade(uint32_t time)
{
    if (VTG_TAG_CHNL* vtg = Vtg())
        vtg_SetXegItpRate(vtg, 3);
    if (!(trigWord_ & 0xEE00))
        return;
    const int16_t f = ReturnXfdLvl_withDvNum(CalcXfdLevel());
    xfdLevel_ = f;
    CalcXfdAttenuate(xfdAttenuate_);
    WriteLevels(f, time, true);
    xfdState_ = kXfdRunning;
}

void DRV_AMP_XAF_HARD::StartHeadXfade(uint32_t time)
{
    StartHeadXfadeOver(time, 37, [](DRV_AMP_ART_XFD* amp, uint32_t t) {
        auto* other = static_cast<DRV_AMP_XAF_HARD*>(amp);
        if (other->TrigWord() & 0xCC00)
            other->SetDvXfade(t);
    });
}

void DRV_AMP_XAF_HARD::Periodic(UTG_D_CNCTN*)
{
    NKDRAVO_BASE_C* nk = Note();
    const uint32_t k = nk ? static_cast<uint32_t>(nk->KeyOnTime()) : 0;
    if (trigWord_ & 0x00E0) {
        if (xfdState_ == kXfdWaiting && k > xfdStartTime_) {
            StartHeadXfade(xfdTime_);
            xfdState_ = kXfdRunning;
            if (nk)
                nk->SetHeadXfStarted();
        } else if (xfdState_ == kXfdRunning && k > xfdStartTime_ + xfdTime_) {
            xfdState_ = kXfdOver;
        }
    } else if (trigWord_ & 0x2200) {
        if (xfdState_ == kXfdWaiting && k > xfdStartTime_) {
            SetDvXfade(xfdTime_);
            xfdState_ = kXfdRunning;
        } else if (xfdState_ == kXfdRunning && k > xfdStartTime_ + xfdTime_) {
            xfdState_ = kXfdOver;
        }
    }
}

void DRV_AMP_XAF_HARD::SetNtrlArt()
{
    if ((trigWord_ & 0x00E0) || !(trigWord_ & 0xEE00) || (xfdState_ != kXfdRunning && xfdState_ != kXfdOver))
        return;
    const int16_t x = CalcXfdLevel();
    int16_t a[2];
    CalcXfdAttenuate(a);
    const int16_t f = ReturnXfdLvl_withDvNum(x);
    if (f == xfdLevel_ && a[0] == xfdAttenuate_[0] && a[1] == xfdAttenuate_[1])
        return;
    if (trigWord_ & 0x2200)
        if (VTG_TAG_CHNL* vtg = Vtg())
            vtg_SetXegItpRate(vtg, 3);
    xfdAttenuate_[0] = a[0];
    xfdAttenuate_[1] = a[1];
    xfdLevel_ = f;
    WriteLevels(f, 0, false);
}

void DRV_AMP_XAF_HARD::ChgRealTimeAmp(const UTG_D_CNCTN& c)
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
