#pragma once
// The base of the piano voice key's companion voice keys (the key-off sound
// and the string resonance): a companion is keyed only by its owner, stands
// for it in the front-voice question and the natural-piano questions of its
// drivers, and follows none of the part's portamento, hold or sostenuto.

#include "VkeyBase.h"
#include "synth/tone-generator/drivers/DrvNtrl.h"

#include <cstdint>

namespace UTG {

class VKPC_C;

class VKPC_COMPANION_C : public VKEY_BASE_C, public DRV_NTRL_VKEY_IF {
public:
    VKPC_COMPANION_C(VKPC_C* owner, PART_C* part, const VD_C* view, UTG_CONCRETE* tg);

    bool IsFrontVoice() const override;
    void PrtmCtrl(uint8_t, uint8_t) override {}
    void Hold() override {}
    void Sost(bool) override {}
    bool KeyOffIsDeferrableBySameNote() const override { return false; }
    void SetVcePtr(const uint8_t* voice) { voice_ = voice; }

    // DRV_NTRL_VKEY_IF: the owner's.
    uint8_t NtrlFelt(uint8_t note) const override;
    int16_t NtrlKeyTune(uint8_t note) const override;
    int8_t NtrlKeyLevel(uint8_t note) const override;
    uint8_t NtrlStaccato(const NKEY_C* nk) const override;

protected:
    VKPC_C* owner_;
};

} // namespace UTG
