#pragma once
// The drawbar organ's element drivers: its envelope takes the organ's
// response as attack and release offsets, and its level ignores how long
// the key has been held (a wheel sounds as long as a key holds it).

#include "DrvAeg.h"
#include "DrvAmp.h"
#include "synth/tone-generator/control/PartPrmIndex.h"

namespace UTG {

class DRV_AEG_OGFL : public DRV_AEG {
public:
    // Part values the organ's response sets.
    static constexpr int kPartResponseAttack = PartPrmIndex::kOrganAttackOffset;
    static constexpr int kPartResponseRelease = PartPrmIndex::kOrganReleaseOffset;

    int16_t ReflectVceVariableAtk(int16_t fixed) override;
    int16_t ReflectVceVariableReleaseRate(int16_t fixed) override;
};

class DRV_AMP_OGFL : public DRV_AMP {
public:
    int16_t ReflectKeyOnTimeToLvl(int16_t amp) override { return amp; }
};

} // namespace UTG
