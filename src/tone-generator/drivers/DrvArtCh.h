#pragma once
// The frame the articulation-element channel drivers share: at key-on it
// binds the voice's and the element bank's articulation state sets, reads
// the trigger words and keeps the note and the sub-ID of the key-on, and
// joins the periodic list, which runs the LFO, level, pitch and envelope
// jobs every tick until the channel is released. SELF is the channel driver
// itself: it says whether the release frees its LFO (kFreesLfoAtRelease).

#include "tone-generator/control/Vdvs.h"
#include "tone-generator/drivers/DrvArtLfo.h"
#include "tone-generator/drivers/DrvChTypes.h"

#include <cstdint>

namespace UTG {

template <class ALG, class VCE, class BNK, uint32_t KIND, class SELF>
class DRV_CH_ART_T : public DRV_CH_T<ALG>, public DRV_CH_ART_IF {
public:
    static constexpr uint32_t kKind = KIND;

    void InitAlgorithm(KEY_ON_INFO* info) override;
    void RlsAlgorithm() override;
    void ChgChNtrlArtLfo() override { this->LfoC()->SetNtrlArt(); }
    void ChgChNtrlArtAmp() override { this->AmpC()->SetNtrlArt(); }
    void ChgChNtrlArtPch() override { this->PitchC()->SetNtrlArt(); }
    // The job the periodic list runs for the channel every tick.
    static void ChPeriodicJobDravo(DRV_CH_C* ch);

    const VDVS_VCE_DRAVO_BASE* VceState() const override { return vceRef_; }
    const VDVS_BNK_DRAVO_BASE* BnkState() const override { return bnkRef_; }
    uint8_t ArticulationNote() const override { return artNote_; }
    uint16_t KeyOnSubId() const override { return subId_; }
    uint16_t TriggerWord(int i) const { return trgWord_[i & 1]; }
    bool Cycling() const { return cycling_; }
    // The channel driver of this kind behind an element driver's channel,
    // else null.
    static SELF* Of(DRV_CH_BASE_C* ch)
    {
        return ch && ch->Kind() == kKind ? static_cast<SELF*>(ch) : nullptr;
    }

private:
    VCE vce_;
    BNK bnk_;
    VDVS_VCE_DRAVO_BASE* vceRef_ = nullptr;
    VDVS_BNK_DRAVO_BASE* bnkRef_ = nullptr;
    uint16_t trgWord_[2] = {0, 0};
    uint8_t artNote_ = 0;
    uint16_t subId_ = 0;
    bool cycling_ = false;
};

} // namespace UTG
