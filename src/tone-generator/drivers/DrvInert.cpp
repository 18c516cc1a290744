#include "tone-generator/drivers/DrvInert.h"

#include "synth-engine/channel-engine/vtg_shims.h"

namespace UTG {

// Without an envelope driver the engine's own envelope state answers.
int16_t DRV_AEG_INERT::CalcAegLvl(bool* falling) const
{
    if (falling)
        *falling = true;
    VTG_TAG_CHNL* vtg = Vtg();
    return vtg ? vtg_GetAegLevel(vtg) : 255;
}

int16_t DRV_AEG_INERT::CalcWaveAegLvl(bool* falling) const
{
    if (falling)
        *falling = true;
    VTG_TAG_CHNL* vtg = Vtg();
    return vtg ? vtg_GetWaveAegLevel(vtg) : 255;
}

uint32_t DRV_AEG_INERT::CalcSegment() const
{
    VTG_TAG_CHNL* vtg = Vtg();
    return vtg ? vtg_GetAegSegment(vtg) : 6;
}

} // namespace UTG
