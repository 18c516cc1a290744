#include "tone-generator/drivers/DrvArtCh.h"

#include "tone-generator/control/DrvM.h"
#include "tone-generator/control/KeyOnInfo.h"
#include "tone-generator/control/Nkxa.h"
#include "tone-generator/drivers/DrvDravoCh.h"
#include "tone-generator/drivers/DrvXaf.h"
#include "tone-generator/drivers/DrvXav.h"
#include "synth-engine/channel-engine/vtg_shims.h"

namespace UTG {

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
