#include "DrvArtCh.h"

#include "synth/tone-generator/control/DrvM.h"
#include "synth/tone-generator/control/KeyOnInfo.h"
#include "synth/tone-generator/control/Nkxa.h"
#include "Ckey.h"
#include "DrvDravoCh.h"
#include "DrvXaf.h"
#include "DrvXav.h"
#include "synth/engine/channel-engine/vtg_shims.h"

namespace UTG {

namespace {

int16_t Clamp(int v, int low, int high)
{
    return static_cast<int16_t>(v < low ? low : v > high ? high : v);
}

} // namespace

// ---------------------------------------------------------------- envelope

void DRV_AEG_ART::Init(DRV_CH_BASE_C* ch, UTG_C* tg, uint16_t detectTime)
{
    DRV_AEG::Init(ch, tg, detectTime);
    tickCount_ = 0;
    rlsTableSel_ = 0;
    rlsStage_ = 0;
}

uint8_t DRV_AEG_ART::BankByte(int at) const
{
    const uint8_t* bank = ch_ ? ch_->GetBnkCmn() : nullptr;
    return bank && at >= 0 && at < 36 ? bank[at] : 0;
}

void DRV_AEG_ART::SetKeyOn()
{
    prtmLockFlags_ = 0;
    sustainMode_ = 3;
    keyOffState_ = 0;
    rateScaling_ = velToOtherRateSens_ = 0;
    fixedAtkRate_ = atkRate_ = 127;
    fixedDcy1Rate_ = dcy1Rate_ = 127;
    fixedDcy2Rate_ = dcy2Rate_ = 127;
    fixedDcy3Rate_ = dcy3Rate_ = 0;
    fallingFlag_ = 0;
    rlsStage_ = 0;
    VTG_TAG_CHNL* vtg = Vtg();
    if (!vtg)
        return;
    VTG_TAG_VR& r = vtg->vr;
    r.aegKeyOffMode = 0;
    r.aegPianoDamper = 0;
    r.aegAtkRate = 127;
    r.aegDcyRate[0] = 127;
    r.aegDcyRate[1] = 127;
    r.aegDcyRate[2] = 0;
    r.aegInitLevel = 0;
    r.aegAtkLevel = 0;
    r.aegDcy1Level = 0;
    r.aegDcy2Level = 0;
}

void DRV_AEG_ART::SetKeyOff()
{
    keyOffState_ = 1;
    tickCount_ = 0;
    const NKDRAVO_BASE_C* nk = ch_ ? AsDravo(ch_->Nk()) : nullptr;
    const uint8_t s = nk ? nk->TailNum() : 255;
    // The bank's alternative (BT) set for the tails it names; where the
    // family has one, the second set for a wide-interval release without a
    // tail; else the normal set.
    const uint8_t bt1 = BankByte(18), btSub1 = BankByte(23), btSub2 = BankByte(24);
    int16_t first;
    if (s != 255 && bt1 != 0 && (s == btSub1 || s == btSub2)) {
        rlsTableSel_ = kSetBt;
        first = bt1;
    } else if (secondSet_ && s == 255 && nk && (nk->TailFlags() & NKDRAVO_BASE_C::kWideRelease) && BankByte(kSet2Rate1) != 0) {
        rlsTableSel_ = kSetSecond;
        first = BankByte(kSet2Rate1);
    } else {
        rlsTableSel_ = kSetNormal;
        first = BankByte(11);
    }
    rlsStage_ = firstStage_;
    AegRlsRate(first);
}

void DRV_AEG_ART::AegRlsRate(int16_t rate)
{
    fixedRlsRate_ = rate == 0 ? 127 : rate;
    rlsRate_ = rate < 0 ? 1 : rate == 0 ? 127 : Clamp(rate, 1, 127);
    if (VTG_TAG_CHNL* vtg = Vtg())
        vtg->vr.aegRlsRate = rlsRate_;
}

void DRV_AEG_ART::SetRlsRate(int16_t rate)
{
    fixedRlsRate_ = rate == 0 ? 1 : rate;
    rlsRate_ = Clamp(rate, 1, 127);
    if (VTG_TAG_CHNL* vtg = Vtg())
        vtg_SetAegReleaseRate(vtg, rlsRate_);
}

uint16_t DRV_AEG_ART::StageTime(int stage) const
{
    switch (rlsTableSel_) {
    case kSetNormal:
        return BankByte(stage == 2 ? 12 : 14);
    case kSetBt:
        return BankByte(stage == 2 ? 19 : 21);
    case kSetSecond:
        return BankByte(stage == 2 ? kSet2Time2 : kSet2Time3);
    default:
        return 0xFFFF;
    }
}

int16_t DRV_AEG_ART::StageRate(int stage) const
{
    switch (rlsTableSel_) {
    case kSetNormal:
        return BankByte(stage == 2 ? 13 : 15);
    case kSetBt:
        return BankByte(stage == 2 ? 20 : 22);
    case kSetSecond:
        return BankByte(stage == 2 ? kSet2Rate2 : kSet2Rate3);
    default:
        return 127;
    }
}

void DRV_AEG_ART::Periodic()
{
    if (keyOffState_ != 1)
        return;
    const uint32_t t = tickCount_;
    if (rlsStage_ == firstStage_ && t >= StageTime(2)) {
        SetRlsRate(StageRate(2));
        rlsStage_ = uint8_t(firstStage_ + 1);
    } else if (rlsStage_ == firstStage_ + 1 && t >= uint32_t(StageTime(2)) + StageTime(3)) {
        SetRlsRate(StageRate(3));
        rlsStage_ = uint8_t(firstStage_ + 2);
    }
    ++tickCount_;
}

void DRV_AEG_ART::ChgRealTimePianoDamperMode()
{
    if (VTG_TAG_CHNL* vtg = Vtg()) {
        vtg_SetAegKeyOffMode(vtg, 0);
        vtg_SetAegPianoDamperMode(vtg, 0);
    }
}

bool DRV_AEG_ART::Falling() const
{
    const uint8_t* trg = Trg();
    return rlsStage_ != 0 || (trg && ((trg[8] & 1) || (trg[3] & 0x80)));
}

int16_t DRV_AEG_ART::CalcAegLvl(bool* falling) const
{
    VTG_TAG_CHNL* vtg = Vtg();
    if (falling)
        *falling = Falling();
    return vtg ? vtg_GetAegLevel(vtg) : 255;
}

int16_t DRV_AEG_ART::CalcWaveAegLvl(bool* falling) const
{
    VTG_TAG_CHNL* vtg = Vtg();
    if (falling)
        *falling = Falling();
    return vtg ? vtg_GetWaveAegLevel(vtg) : 255;
}

// ---------------------------------------------------------------- pitch

int32_t DRV_PITCH_ART::LfoCentre() const
{
    // The articulation LFO's pitch centre.
    DRV_LFO_IF* lfo = ch_ ? ch_->LfoC() : nullptr;
    return lfo && lfo->Kind() == lfoKind_ ? static_cast<const DRV_LFO_ART*>(lfo)->PitchCentre() : 0;
}

void DRV_PITCH_ART::SetKeyOn()
{
    ReflectPitchResolution();
    fixed_ = CalcVceFixedPitch();
    variable_ = Clamp(ReflectVceVariablePitch(fixed_));
    ctrlPitch_ = ReflectCtrlrPitch(variable_);
    lfoPitch_ = 0;
    RegisterPitch(Clamp(ctrlPitch_ + lfoPitch_));
}

void DRV_PITCH_ART::ChgRealTimePitch()
{
    // The amplitude centre follows the controllers' pitch.
    DRV_LFO_IF* lfo = ch_ ? ch_->LfoC() : nullptr;
    if (lfo && lfo->Kind() == lfoKind_)
        lfo->ChgRealTimeAmd();
    lfoPitch_ = LfoCentre();
    variable_ = Clamp(ReflectVceVariablePitch(fixed_));
    ctrlPitch_ = ReflectCtrlrPitch(variable_);
    SetPitch(Clamp(ctrlPitch_ + lfoPitch_));
}

void DRV_PITCH_ART::Periodic()
{
    lfoPitch_ = LfoCentre();
    if (VTG_TAG_CHNL* vtg = Vtg())
        vtg_SetPitch(vtg, Clamp(ctrlPitch_ + lfoPitch_ + artPitch_));
}

void DRV_PITCH_ART::SetNtrlArt()
{
    NKDRAVO_BASE_C* nk = ch_ ? AsDravo(ch_->Nk()) : nullptr;
    if (!nk)
        return;
    GET_NTRL_ART art;
    nk->GetNtrlArt(kNtrlArtPit, &art);
    artPitch_ = art.value;
}

// ---------------------------------------------------------------- crossfade

void DRV_AMP_ART_XFD::Init(DRV_CH_BASE_C* ch, UTG_C* tg)
{
    DRV_AMP::Init(ch, tg);
    trigWord_ = 0;
    xfdStartTime_ = xfdTime_ = kNever;
    xfdState_ = kXfdWaiting;
    xfdLevel_ = 0;
    curVolume_ = 0;
}

NKDRAVO_BASE_C* DRV_AMP_ART_XFD::Note() const
{
    return ch_ ? AsDravo(ch_->Nk()) : nullptr;
}

uint8_t DRV_AMP_ART_XFD::VoiceByte(int at) const
{
    const uint8_t* v = ch_ ? ch_->GetVceCmn() : nullptr;
    return v ? v[at] : 0;
}

uint16_t DRV_AMP_ART_XFD::VoiceWord(int at) const
{
    const uint8_t* v = ch_ ? ch_->GetVceCmn() : nullptr;
    return v ? Rd16(v + at) : 0xFFFF;
}

int16_t DRV_AMP_ART_XFD::CalcXfdLevel() const
{
    if (VoiceByte(kVoiceFlags) & 0x20)
        return -256;
    const NKDRAVO_BASE_C* nk = Note();
    const int d = nk ? nk->CurrentDyn() : 0;
    const int upper = VoiceByte(kUpperBound), lower = VoiceByte(kLowerBound);
    if (d >= upper)
        return 256;
    if (d <= lower)
        return 0;
    if (upper <= lower)
        return 256;
    return static_cast<int16_t>((d - lower) * 256 / (upper - lower));
}

int16_t DRV_AMP_ART_XFD::GroupXfdLevel(int16_t x, uint16_t rising, uint16_t falling) const
{
    if (x == -256)
        return 256;
    if (trigWord_ & rising)
        return Clamp(x, 0, 256);
    if (trigWord_ & falling)
        return Clamp(256 - x, 0, 256);
    return 0;
}

void DRV_AMP_ART_XFD::WriteXegKeyOn(int16_t first, int16_t second)
{
    VTG_TAG_CHNL* vtg = Vtg();
    if (!vtg)
        return;
    vtg->vr.xm.xegSwitch = 1;
    vtg->vr.xm.xegItpRate = 15;
    vtg->vr.xm.xegTimeRate = 2047;
    vtg->vr.xm.xegLevel[0] = first;
    vtg->vr.xm.xegLevel[1] = second;
}

void DRV_AMP_ART_XFD::RunGroupXfade(uint32_t time, uint16_t groups, int16_t f)
{
    VTG_TAG_CHNL* vtg = Vtg();
    if (vtg)
        vtg_SetXegItpRate(vtg, 3);
    if (!(trigWord_ & groups))
        return;
    xfdLevel_ = f;
    const int16_t levels[2] = {f, f};
    if (vtg)
        vtg_SetXegLevelAndTimeRate(vtg, levels, DRV_AMP_XAV_HARD::tTimeToRateTbl[time > 1023 ? 1023 : time]);
    xfdState_ = kXfdRunning;
}

void DRV_AMP_ART_XFD::StartHeadXfadeOver(uint32_t time, uint32_t kind,
                                         void (*handOver)(DRV_AMP_ART_XFD* amp, uint32_t t))
{
    const uint32_t t = time > 1023 ? 1023 : time;
    if (VTG_TAG_CHNL* vtg = Vtg()) {
        vtg_SetXegItpRate(vtg, 3);
        const int16_t silent[2] = {0, 0};
        vtg_SetXegLevelAndTimeRate(vtg, silent, DRV_AMP_XAV_HARD::tTimeToRateTbl[t]);
    }
    const NKDRAVO_BASE_C* nk = Note();
    const int n = nk ? nk->GetDvCh(xfdChannels_, kXfdChannels) : 0;
    for (int i = 0; i < n; ++i) {
        DRV_CH_C* d = xfdChannels_[i] ? xfdChannels_[i]->Drv() : nullptr;
        if (!d || !d->IsChannelDriver())
            continue;
        DRV_AMP_IF* amp = static_cast<DRV_CH_BASE_C*>(d)->AmpC();
        if (amp && amp->Kind() == kind)
            handOver(static_cast<DRV_AMP_ART_XFD*>(amp), t);
    }
}

// ---------------------------------------------------------------- amplitude

int16_t DRV_AMP_ART::ReflectLvlScaling(int16_t amp)
{
    const uint8_t* a = Amp();
    return static_cast<int16_t>(amp - Term(Rd16(a + kLevelScalingTbl), ch_ ? ch_->GetStNoteNum() : 0,
                                           a[kLevelScalingDepth] >> 4));
}

int16_t DRV_AMP_ART::CalcVelocityToLvl()
{
    const uint8_t* a = Amp();
    return static_cast<int16_t>(-Term(Rd16(a + kVelocityTbl), VelocityIndex(), a[kVelocityDepth] >> 4));
}

int16_t DRV_AMP_ART::CalcSoftPedalLevelScaling()
{
    const uint8_t* a = Amp();
    return static_cast<int16_t>(
        -Term(Rd16(a + kSoftScalingTbl), ch_ ? ch_->GetStNoteNum() : 0, a[kSoftDepths] >> 4));
}

int16_t DRV_AMP_ART::CalcSoftPedalVelocityToLevel()
{
    const uint8_t* a = Amp();
    return static_cast<int16_t>(-Term(Rd16(a + kSoftVelocityTbl), VelocityIndex(), a[kSoftDepths] & 15));
}

int16_t DRV_AMP_ART::CalcVceFixedAmp(int16_t* velocityLevel, const UTG_D_CNCTN& c)
{
    int16_t v = CalcVelocityToLvl();
    int16_t s = static_cast<int16_t>(ReflectLvlScaling(static_cast<int16_t>(KbnkLevel() + Amp()[kLevel])) + v);
    s = ReflectSoftPedalAmp(s, &v, c);
    if (velocityLevel)
        *velocityLevel = v;
    return ReflectKeyOnTimeToLvl(s);
}

// ---------------------------------------------------------------- channel

template <class ALG, class VCE, class BNK, uint32_t KIND, class SELF>
void DRV_CH_ART_T<ALG, VCE, BNK, KIND, SELF>::InitAlgorithm(KEY_ON_INFO* info)
{
    vceRef_ = &vce_;
    bnkRef_ = &bnk_;
    vce_.SetDVS(nullptr);
    bnk_.SetDVS(nullptr);
    vce_.SetDVS(this->vceCmn_ ? VDVS_BASE::Of(this->vceCmn_) : nullptr);
    bnk_.SetDVS(this->bnkCmn_ ? VDVS_BASE::Of(this->bnkCmn_) : nullptr);
    if (this->drvM_ && !cycling_) {
        this->drvM_->Cycle().AddCycleLink(&this->CycleLink(), this, &ChPeriodicJobDravo);
        cycling_ = true;
    }
    trgWord_[0] = this->trg_ ? Rd16(this->trg_ + 8) : 0;
    trgWord_[1] = this->trg_ ? Rd16(this->trg_ + 10) : 0;
    artNote_ = info ? info->logicalNote : 0;
    subId_ = info ? info->conditions.value : 0;
}

template <class ALG, class VCE, class BNK, uint32_t KIND, class SELF>
void DRV_CH_ART_T<ALG, VCE, BNK, KIND, SELF>::RlsAlgorithm()
{
    if (SELF::kFreesLfoAtRelease)
        this->LfoC()->Free();
    if (cycling_ && this->drvM_)
        this->drvM_->Cycle().DelCycleLink(&this->CycleLink());
    cycling_ = false;
}

template <class ALG, class VCE, class BNK, uint32_t KIND, class SELF>
void DRV_CH_ART_T<ALG, VCE, BNK, KIND, SELF>::ChPeriodicJobDravo(DRV_CH_C* ch)
{
    if (!ch || ch->Kind() != kKind)
        return;
    auto* x = static_cast<SELF*>(ch);
    UTG_D_CNCTN c{};
    x->LfoC()->Periodic();
    x->AmpC()->Periodic(&c);
    x->PitchC()->Periodic();
    x->AegC()->Periodic();
}

template class DRV_CH_ART_T<DRV_ALGCMP_DRAVO, VDVS_VCE_DRAVO, VDVS_BNK_DRAVO, 10, DRV_CH_DRAVO>;
template class DRV_CH_ART_T<DRV_ALGCMP_XAV_HARD, VDVS_VCE_XAV, VDVS_BNK_XAV, 11, DRV_CH_XAV>;
template class DRV_CH_ART_T<DRV_ALGCMP_XAF_HARD, VDVS_VCE_XAF, VDVS_BNK_XAF, 12, DRV_CH_XAF>;

} // namespace UTG
