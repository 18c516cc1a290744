#include "DrvPrtm.h"

#include "synth/engine/channel-engine/vtg_shims.h"
#include "synth/tone-generator/control/Nkey.h"
#include "DrvChBase.h"
#include "synth/tone-generator/control/PartPrmIndex.h"

namespace UTG {

namespace {

constexpr int kPrmTime = PartPrmIndex::kPortamentoTime, kPrmTimeMode = PartPrmIndex::kPortamentoTimeMode,
              kPrmVelSens = PartPrmIndex::kXfPortamentoValue1, kPrmVelBase = PartPrmIndex::kXfPortamentoValue2,
              kPrmLimiter = PartPrmIndex::kXfPortamentoValue3, kPrmTrill = PartPrmIndex::kXfPortamentoValue4,
              kPrmScaleTune = PartPrmIndex::kScaleTuneC;

int Pm64(uint8_t v)
{
    return v >= 127 ? 64 : int(v) - 64;
}

int Clip(int v, int lo, int hi)
{
    return v < lo ? lo : v > hi ? hi : v;
}

bool IsPrtmDriver(const DRV_PRTM_IF* d)
{
    return d && (d->Kind() == 99 || d->Kind() == 100);
}

} // namespace

uint8_t DRV_PRTM::GetPrtmTimeWithAbsTimeMode(int distance, uint8_t time)
{
    const int d = Clip(distance < 0 ? -distance : distance, 0, 127);
    return static_cast<uint8_t>(127 - tbl_ConvertToPrtmTimeForAbsTimeMode[d][time > 127 ? 127 : time]);
}

uint8_t DRV_PRTM::GetPrtmTimeWithVelocitySens(uint8_t time, uint8_t velocity, uint8_t sensitivity, uint8_t base)
{
    const int16_t product = static_cast<int16_t>((int(velocity) - int(base)) * Pm64(sensitivity));
    return static_cast<uint8_t>(Clip(int(time) - product / 32, 0, 127));
}

uint8_t DRV_PRTM::GetPrtmTimeWithMinimumTimeLimiter(uint8_t time, int distance, uint8_t limiter)
{
    const int d = Clip(distance < 0 ? -distance : distance, 0, 127);
    const uint8_t m = tbl_prtmMinTimeLimiter_noteDiffToMinimumQxPrtmTime[limiter & 127][d];
    return time > m ? time : m;
}

uint8_t DRV_PRTM::GetPrtmTrillTime(int distance, uint8_t trill)
{
    const int d = Clip(distance < 0 ? -distance : distance, 0, 127);
    return tbl_prtmMinTimeLimiter_noteDiffToMinimumQxPrtmTime[trill & 127][d];
}

void DRV_PRTM::Init(DRV_CH_BASE_C* ch)
{
    Bind(ch, ch ? ch->Ifm() : nullptr);
    target_ = source_ = 0;
    srcLevel_ = tgtLevel_ = 0;
    speed_ = kSpeedNormal;
}

uint8_t DRV_PRTM::Prm(int index) const
{
    return ch_ ? ch_->GetPartValue(index) : 0;
}

int DRV_PRTM::ScaleTune() const
{
    const NKEY_C* nk = ch_ ? ch_->Nk() : nullptr;
    return nk ? static_cast<const NKEY_BASE_C*>(nk)->GetScaleTuneValue() : 64;
}

void DRV_PRTM::ReadNotes()
{
    target_ = ch_ ? ch_->GetLogNoteNum() : 0;
    source_ = ch_ ? ch_->GetPrtmSrcLgNoteNum() : 0;
}

uint8_t DRV_PRTM::Distance() const
{
    int d = int(tgtLevel_) - int(srcLevel_);
    if (d < 0)
        d = -d;
    return static_cast<uint8_t>(d <= 12700 ? (d + 50) / 100 : 127);
}

void DRV_PRTM::CalcPortamentoLevel(DRV_CH_BASE_C* source)
{
    int p;
    DRV_PRTM_IF* sp = source ? source->PrtmC() : nullptr;
    if (source && IsPrtmDriver(sp)) {
        VTG_TAG_CHNL* sv = source->VtgChnl();
        p = static_cast<DRV_PRTM*>(sp)->target_ * 100 + (sv ? vtg_GetPortamentLevel(sv) : 0);
    } else {
        p = source_ * 100;
    }
    srcLevel_ = static_cast<int16_t>(Clip(p - target_ * 100, -12700, 12700));
    tgtLevel_ = 0;
}

int16_t DRV_PRTM::ReflectPrtmVelocitySens(int16_t) const
{
    const uint8_t velocity = ch_ ? ch_->GetOriginalVelocity() : 0;
    const uint8_t t = GetPrtmTimeWithVelocitySens(Prm(kPrmTime), velocity, Prm(kPrmVelSens), Prm(kPrmVelBase));
    return static_cast<int16_t>(127 - t);
}

int16_t DRV_PRTM::ConvertPortamentoRateWithAbsTimeMode(int16_t rate) const
{
    if (Prm(kPrmTimeMode) != 1)
        return rate;
    if (srcLevel_ == tgtLevel_)
        return 127;
    return tbl_ConvertToPrtmTimeForAbsTimeMode[Distance()][127 - Clip(rate, 0, 127)];
}

int16_t DRV_PRTM::CalcCtrlrPrtmRate() const
{
    return ConvertPortamentoRateWithAbsTimeMode(ReflectPrtmVelocitySens(0));
}

int16_t DRV_PRTM::ReflectPrtmMinimumTimeLimiter(int16_t rate) const
{
    const int m = tbl_prtmMinTimeLimiter_noteDiffToMinimumQxPrtmTime[Prm(kPrmLimiter) & 127][Distance()];
    const int t = 127 - Clip(rate, 0, 127);
    return static_cast<int16_t>(127 - (t > m ? t : m));
}

int16_t DRV_PRTM::CalcPrtmRateWithTrill() const
{
    return static_cast<int16_t>(127 - tbl_prtmMinTimeLimiter_noteDiffToMinimumQxPrtmTime[Prm(kPrmTrill) & 127][Distance()]);
}

int16_t DRV_PRTM::CalcPortamentoRate(PORTAMENTO_SPEED speed) const
{
    switch (speed) {
    case kSpeedTrill:
        return CalcPrtmRateWithTrill();
    case kSpeedNormal:
        return ReflectPrtmMinimumTimeLimiter(CalcCtrlrPrtmRate());
    default:
        return 127;
    }
}

void DRV_PRTM::SetKeyOn()
{
    ReadNotes();
    srcLevel_ = tgtLevel_ = 0;
    if (VTG_TAG_CHNL* vtg = Vtg()) {
        vtg->vr.portaOn = 1;
        vtg->vr.portaSource = 0;
        vtg->vr.portaTarget = 0;
        vtg->vr.portaRate = 127;
    }
}

void DRV_PRTM::SetKeyOnPrtm(DRV_CH_BASE_C* source, PORTAMENTO_SPEED speed)
{
    ReadNotes();
    CalcPortamentoLevel(source);
    speed_ = speed;
    const int16_t rate = CalcPortamentoRate(speed);
    if (rate == 127)
        srcLevel_ = tgtLevel_ = 0;
    if (VTG_TAG_CHNL* vtg = Vtg()) {
        vtg->vr.portaOn = 1;
        vtg->vr.portaSource = srcLevel_;
        vtg->vr.portaTarget = tgtLevel_;
        vtg->vr.portaRate = rate;
    }
}

void DRV_PRTM::CopyFrom(DRV_CH_BASE_C* partner)
{
    DRV_PRTM_IF* l = partner ? partner->PrtmC() : nullptr;
    if (IsPrtmDriver(l)) {
        const auto* left = static_cast<DRV_PRTM*>(l);
        target_ = left->target_;
        source_ = left->source_;
        srcLevel_ = left->srcLevel_;
        tgtLevel_ = left->tgtLevel_;
    }
    VTG_TAG_CHNL* vtg = Vtg();
    VTG_TAG_CHNL* lv = partner ? partner->VtgChnl() : nullptr;
    if (vtg && lv) {
        vtg->vr.portaOn = lv->vr.portaOn;
        vtg->vr.portaSource = lv->vr.portaSource;
        vtg->vr.portaTarget = lv->vr.portaTarget;
        vtg->vr.portaRate = lv->vr.portaRate;
    }
}

void DRV_PRTM::SetKeyOnRt(DRV_CH_BASE_C* partner)
{
    CopyFrom(partner);
}

void DRV_PRTM::SetKeyOnRtPrtm(DRV_CH_BASE_C*, DRV_CH_BASE_C* partner)
{
    CopyFrom(partner);
    DRV_PRTM_IF* l = partner ? partner->PrtmC() : nullptr;
    if (IsPrtmDriver(l))
        speed_ = static_cast<DRV_PRTM*>(l)->speed_;
}

void DRV_PRTM::ChgPrtm(PORTAMENTO_SPEED speed)
{
    ReadNotes();
    VTG_TAG_CHNL* vtg = Vtg();
    const int current = vtg ? vtg_GetPortamentLevel(vtg) : 0;
    srcLevel_ = static_cast<int16_t>(current + (int(source_) - int(target_)) * 100);
    speed_ = speed;
    const int16_t rate = CalcPortamentoRate(speed);
    if (!vtg)
        return;
    if (rate == 127) {
        srcLevel_ = tgtLevel_;
        vtg_SetPortamentoSourceLevel(vtg, srcLevel_);
        return;
    }
    vtg_SetPortamentoSourceLevel(vtg, srcLevel_);
    vtg_SetPortamentoRate(vtg, rate);
}

void DRV_PRTM::ChgRealTimePrtmRate()
{
    if (speed_ != kSpeedNormal)
        return;
    if (VTG_TAG_CHNL* vtg = Vtg())
        vtg_SetPortamentoRate(vtg, CalcPortamentoRate(kSpeedNormal));
}

int8_t DRV_PRTM::GetCurrentNoteDiffRoughly() const
{
    VTG_TAG_CHNL* vtg = Vtg();
    const int level = vtg ? vtg_GetPortamentLevel(vtg) : 0;
    return static_cast<int8_t>((level + 50) / 100);
}

// ---- Crossfade portamento.

void DRV_PRTM_XF::Init(DRV_CH_BASE_C* ch)
{
    DRV_PRTM::Init(ch);
    srcFlag_ = 0;
    semitones_ = 0;
    mode_ = 0;
}

void DRV_PRTM_XF::SetXegLevels(int16_t level, int16_t itpRate, int16_t timeRate)
{
    VTG_TAG_CHNL* vtg = Vtg();
    if (!vtg)
        return;
    const int16_t levels[2] = {level, level};
    vtg_SetXegItpRate(vtg, itpRate);
    vtg_SetXegLevelAndTimeRate(vtg, levels, timeRate);
}

void DRV_PRTM_XF::SetKeyOn()
{
    DRV_PRTM::SetKeyOn();
    if (VTG_TAG_CHNL* vtg = Vtg()) {
        vtg->vr.xm.xegSwitch = 1;
        vtg->vr.xm.xegItpRate = 15;
        vtg->vr.xm.xegLevel[0] = vtg->vr.xm.xegLevel[1] = 256;
    }
}

int16_t DRV_PRTM_XF::CalcXfPrtmLevel(DRV_CH_BASE_C* source)
{
    int p;
    int s;
    DRV_PRTM_IF* sp = source ? source->PrtmC() : nullptr;
    if (source && sp && sp->Kind() == 100) {
        const auto* x = static_cast<DRV_PRTM_XF*>(sp);
        const int n = x->srcFlag_ ? x->source_ : x->target_;
        VTG_TAG_CHNL* sv = source->VtgChnl();
        p = (sv ? vtg_GetPortamentLevel(sv) : 0) + n * 100;
        const NKEY_C* nk = source->Nk();
        s = nk ? static_cast<const NKEY_BASE_C*>(nk)->GetScaleTuneValue() : 64;
    } else {
        // A source that does not glide as a crossfade (or none) starts from
        // its note with the part's scale tuning of that pitch class.
        p = source_ * 100;
        s = Prm(kPrmScaleTune + source_ % 12);
    }
    srcLevel_ = static_cast<int16_t>(Clip(s + p - ScaleTune() - target_ * 100, -12700, 12700));
    tgtLevel_ = 0;
    semitones_ = static_cast<int16_t>(srcLevel_ / -100);
    return semitones_;
}

void DRV_PRTM_XF::SetKeyOnPrtm(DRV_CH_BASE_C* source, PORTAMENTO_SPEED speed)
{
    mode_ = ch_ ? ch_->GetPrtmMode() : 0;
    if (mode_ != 8) {
        DRV_PRTM::SetKeyOnPrtm(source, speed);
        return;
    }
    ReadNotes();
    CalcXfPrtmLevel(source);
    speed_ = speed;
    if (VTG_TAG_CHNL* vtg = Vtg()) {
        vtg->vr.portaOn = 1;
        vtg->vr.portaSource = srcLevel_;
        vtg->vr.portaTarget = tgtLevel_;
        vtg->vr.portaRate = 0;
        vtg->vr.xm.xegSwitch = 1;
        vtg->vr.xm.xegLevel[0] = vtg->vr.xm.xegLevel[1] = 0;
        vtg->vr.xm.xegItpRate = 15;
        vtg->vr.xm.xegTimeRate = 0;
    }
}

void DRV_PRTM_XF::StartXfade(int32_t time)
{
    const int16_t level = srcFlag_ ? 0 : 256;
    const int t = time > 3000 ? 3000 : time;
    const int i = t <= 0 ? 0 : (t - 1) / 5;
    const int j = t <= 0 ? 19 : ((t - 1) / 5 < 19 ? (t - 1) / 5 : 19);
    SetXegLevels(level, tbl_xfadeTime_toXegItpRate[j], tbl_xfadeTime_toXegRate[i]);
}

void DRV_PRTM_XF::SetTargetPrtmTimeAfterKeyOn(uint8_t time)
{
    if (VTG_TAG_CHNL* vtg = Vtg())
        vtg_SetPortamentoRate(vtg, static_cast<int16_t>(127 - (time > 127 ? 127 : time)));
}

void DRV_PRTM_XF::StartPortamentoAsSourceNote(int8_t time, NKEY_C* nk)
{
    const int t = time < 0 ? 0 : time;
    srcFlag_ = 1;
    mode_ = 8;
    ReadNotes();
    VTG_TAG_CHNL* vtg = Vtg();
    srcLevel_ = static_cast<int16_t>(vtg ? vtg_GetPortamentLevel(vtg) : 0);
    const int other = nk ? static_cast<const NKEY_BASE_C*>(nk)->GetScaleTuneValue() : 64;
    tgtLevel_ = static_cast<int16_t>((int(target_) - int(source_)) * 100 + other - ScaleTune());
    semitones_ = static_cast<int16_t>(srcLevel_ / -100);
    if (!vtg)
        return;
    vtg_SetPortamentoSourceLevel(vtg, srcLevel_);
    vtg_SetPortamentoTargetLevel(vtg, tgtLevel_);
    vtg_SetPortamentoRate(vtg, static_cast<int16_t>(127 - t));
}

void DRV_PRTM_XF::ChgPrtm(PORTAMENTO_SPEED speed)
{
    DRV_PRTM::ChgPrtm(speed);
    if (mode_ == 8)
        SetXegLevels(srcFlag_ ? 0 : 256, 7, 1813);
}

void DRV_PRTM_XF::ChgRealTimePrtmRate()
{
    if (mode_ != 8)
        DRV_PRTM::ChgRealTimePrtmRate();
}

} // namespace UTG
