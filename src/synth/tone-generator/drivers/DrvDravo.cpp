#include "DrvDravo.h"

#include "synth/tone-generator/control/Nkey.h"
#include "synth/tone-generator/control/Vkey.h"
#include "DrvChBase.h"

namespace UTG {

const DRV_DRAVO_VKEY_IF* DravoVkeyOf(const DRV_CH_BASE_C* ch)
{
    const NKEY_C* nk = ch ? ch->Nk() : nullptr;
    const VKEY_C* vk = nk ? nk->GetParentVkey() : nullptr;
    return vk ? dynamic_cast<const DRV_DRAVO_VKEY_IF*>(vk) : nullptr;
}

} // namespace UTG
