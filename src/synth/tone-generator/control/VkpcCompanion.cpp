#include "VkpcCompanion.h"

#include "Vkpc.h"

namespace UTG {

VKPC_COMPANION_C::VKPC_COMPANION_C(VKPC_C* owner, PART_C* part, const VD_C* view, UTG_CONCRETE* tg)
    : VKEY_BASE_C(part, view, tg), owner_(owner)
{
    type_ = kVkeyPiano;
}

bool VKPC_COMPANION_C::IsFrontVoice() const
{
    return owner_->IsFrontVoice();
}

uint8_t VKPC_COMPANION_C::NtrlFelt(uint8_t note) const
{
    return owner_->NtrlFelt(note);
}

int16_t VKPC_COMPANION_C::NtrlKeyTune(uint8_t note) const
{
    return owner_->NtrlKeyTune(note);
}

int8_t VKPC_COMPANION_C::NtrlKeyLevel(uint8_t note) const
{
    return owner_->NtrlKeyLevel(note);
}

uint8_t VKPC_COMPANION_C::NtrlStaccato(const NKEY_C* nk) const
{
    return owner_->NtrlStaccato(nk);
}

} // namespace UTG
