#include "tone-generator/drivers/DrvDravo.h"

#include "tone-generator/control/Nkey.h"
#include "tone-generator/control/Vkey.h"
#include "tone-generator/drivers/DrvChBase.h"

namespace UTG {

const DRV_DRAVO_VKEY_IF* DravoVkeyOf(const DRV_CH_BASE_C* ch)
{
    const NKEY_C* nk = ch ? ch->Nk() : nullptr;
    const VKEY_C* vk = nk ? nk->GetParentVkey() : nullptr;
    return vk ? dynamic_cast<const DRV_DRAVO_VKEY_IF*>(vk) : nullptr;
}

} // namespace UTG
