#include "DrvOgfl.h"

#include "DrvAegTables.h"

namespace UTG {

int16_t DRV_AEG_OGFL::ReflectVceVariableAtk(int16_t fixed)
{
    return static_cast<int16_t>(DRV_AEG::ReflectVceVariableAtk(fixed) - 2 * tCnv0_127ToPm64(Part(kPartResponseAttack)));
}

int16_t DRV_AEG_OGFL::ReflectVceVariableReleaseRate(int16_t fixed)
{
    return static_cast<int16_t>(DRV_AEG::ReflectVceVariableReleaseRate(fixed) -
                                2 * tCnv0_127ToPm64(Part(kPartResponseRelease)));
}

} // namespace UTG
