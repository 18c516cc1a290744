#include "tone-generator/drivers/DrvArtCh.h"

#include "tone-generator/control/DrvM.h"
#include "tone-generator/control/KeyOnInfo.h"
#include "tone-generator/drivers/DrvDravoCh.h"
#include "tone-generator/drivers/DrvXaf.h"
#include "tone-generator/drivers/DrvXav.h"

namespace UTG {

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
