#include "tone-generator/drivers/DrvXav.h"

#include "tone-generator/control/DrvM.h"
#include "tone-generator/control/Nkxa.h"
#include "tone-generator/control/WdC.h"
#include "synth-engine/channel-engine/vtg_shims.h"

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

void DRV_CH_XAV::InitAlgorithm(KEY_ON_INFO* info)
{
    vceRef_ = &vce_;
    bnkRef_ = &bnk_;
    vce_.SetDVS(nullptr);
    bnk_.SetDVS(nullptr);
    vce_.SetDVS(vceCmn_ ? VDVS_BASE::Of(vceCmn_) : nullptr);
    bnk_.SetDVS(bnkCmn_ ? VDVS_BASE::Of(bnkCmn_) : nullptr);
    if (drvM_ && !cycling_) {
        drvM_->Cycle().AddCycleLink(&CycleLink(), this, &DRV_CH_XAV::ChPeriodicJobDravo);
        cycling_ = true;
    }
    trgWord_[0] = trg_ ? Rd16(trg_ + 8) : 0;
    trgWord_[1] = trg_ ? Rd16(trg_ + 10) : 0;
    artNote_ = info ? info->logicalNote : 0;
}

void DRV_CH_XAV::RlsAlgorithm()
{
    if (cycling_ && drvM_)
        drvM_->Cycle().DelCycleLink(&CycleLink());
    cycling_ = false;
}

void DRV_CH_XAV::ChPeriodicJobDravo(DRV_CH_C* ch)
{
    if (!ch || ch->Kind() != kKind)
        return;
    auto* x = static_cast<DRV_CH_XAV*>(ch);
    UTG_D_CNCTN c{};
    x->LfoC()->Periodic();
    x->AmpC()->Periodic(&c);
    x->PitchC()->Periodic();
    x->AegC()->Periodic();
}

// ---------------------------------------------------------------- envelope

void DRV_AEG_XAV::Init(DRV_CH_BASE_C* ch, UTG_C* tg, uint16_t detectTime)
{
    DRV_AEG::Init(ch, tg, detectTime);
    tickCount_ = 0;
    rlsTableSel_ = 0;
    rlsStage_ = 0;
}

uint8_t DRV_AEG_XAV::BankByte(int at) const
{
    const uint8_t* bank = ch_ ? ch_->GetBnkCmn() : nullptr;
    return bank && at >= 0 && at < 36 ? bank[at] : 0;
}

void DRV_AEG_XAV::SetKeyOn()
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

void DRV_AEG_XAV::SetKeyOff()
{
    keyOffState_ = 1;
    tickCount_ = 0;
    const NKDRAVO_BASE_C* nk = ch_ ? AsDravo(ch_->Nk()) : nullptr;
    const uint8_t s = nk ? nk->TailNum() : 255;
    // The bank's alternative (BT) set for the tails it names; the second
    // set for a wide-interval release without a tail; else the normal set.
    const uint8_t bt1 = BankByte(18), btSub1 = BankByte(23), btSub2 = BankByte(24);
    int16_t first;
    if (s != 255 && bt1 != 0 && (s == btSub1 || s == btSub2)) {
        rlsTableSel_ = kSetBt;
        first = bt1;
    } else if (s == 255 && nk && (nk->TailFlags() & NKDRAVO_BASE_C::kWideRelease) && BankByte(kSet2Rate1) != 0) {
        rlsTableSel_ = kSetSecond;
        first = BankByte(kSet2Rate1);
    } else {
        rlsTableSel_ = kSetNormal;
        first = BankByte(11);
    }
    rlsStage_ = 1;
    AegRlsRate(first);
}

void DRV_AEG_XAV::AegRlsRate(int16_t rate)
{
    fixedRlsRate_ = rate == 0 ? 127 : rate;
    rlsRate_ = rate < 0 ? 1 : rate == 0 ? 127 : Clamp(rate, 1, 127);
    if (VTG_TAG_CHNL* vtg = Vtg())
        vtg->vr.aegRlsRate = rlsRate_;
}

void DRV_AEG_XAV::SetRlsRate(int16_t rate)
{
    fixedRlsRate_ = rate == 0 ? 1 : rate;
    rlsRate_ = Clamp(rate, 1, 127);
    if (VTG_TAG_CHNL* vtg = Vtg())
        vtg_SetAegReleaseRate(vtg, rlsRate_);
}

uint16_t DRV_AEG_XAV::StageTime(int stage) const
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

int16_t DRV_AEG_XAV::StageRate(int stage) const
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

void DRV_AEG_XAV::Periodic()
{
    if (keyOffState_ != 1)
        return;
    const uint32_t t = tickCount_;
    if (rlsStage_ == 1 && t >= StageTime(2)) {
        SetRlsRate(StageRate(2));
        rlsStage_ = 2;
    } else if (rlsStage_ == 2 && t >= uint32_t(StageTime(2)) + StageTime(3)) {
        SetRlsRate(StageRate(3));
        rlsStage_ = 3;
    }
    ++tickCount_;
}

void DRV_AEG_XAV::ChgRealTimePianoDamperMode()
{
    if (VTG_TAG_CHNL* vtg = Vtg()) {
        vtg_SetAegKeyOffMode(vtg, 0);
        vtg_SetAegPianoDamperMode(vtg, 0);
    }
}

bool DRV_AEG_XAV::Falling() const
{
    const uint8_t* trg = Trg();
    return rlsStage_ != 0 || (trg && ((trg[8] & 1) || (trg[3] & 0x80)));
}

int16_t DRV_AEG_XAV::CalcAegLvl(bool* falling) const
{
    VTG_TAG_CHNL* vtg = Vtg();
    if (falling)
        *falling = Falling();
    return vtg ? vtg_GetAegLevel(vtg) : 255;
}

int16_t DRV_AEG_XAV::CalcWaveAegLvl(bool* falling) const
{
    VTG_TAG_CHNL* vtg = Vtg();
    if (falling)
        *falling = Falling();
    return vtg ? vtg_GetWaveAegLevel(vtg) : 255;
}

// ---------------------------------------------------------------- pitch

int32_t DRV_PITCH_XAV::LfoCentre() const
{
    // The articulation LFO's pitch centre; the channel's LFO is the normal
    // one until the articulation LFO is built, and it has none.
    return 0;
}

void DRV_PITCH_XAV::SetKeyOn()
{
    ReflectPitchResolution();
    fixed_ = CalcVceFixedPitch();
    variable_ = Clamp(ReflectVceVariablePitch(fixed_));
    ctrlPitch_ = ReflectCtrlrPitch(variable_);
    lfoPitch_ = 0;
    RegisterPitch(Clamp(ctrlPitch_ + lfoPitch_));
}

void DRV_PITCH_XAV::ChgRealTimePitch()
{
    lfoPitch_ = LfoCentre();
    variable_ = Clamp(ReflectVceVariablePitch(fixed_));
    ctrlPitch_ = ReflectCtrlrPitch(variable_);
    SetPitch(Clamp(ctrlPitch_ + lfoPitch_));
}

void DRV_PITCH_XAV::Periodic()
{
    lfoPitch_ = LfoCentre();
    if (VTG_TAG_CHNL* vtg = Vtg())
        vtg_SetPitch(vtg, Clamp(ctrlPitch_ + lfoPitch_ + artPitch_));
}

void DRV_PITCH_XAV::SetNtrlArt()
{
    NKDRAVO_BASE_C* nk = ch_ ? AsDravo(ch_->Nk()) : nullptr;
    if (!nk)
        return;
    GET_NTRL_ART art;
    nk->GetNtrlArt(kNtrlArtPit, &art);
    artPitch_ = art.value;
}

} // namespace UTG
