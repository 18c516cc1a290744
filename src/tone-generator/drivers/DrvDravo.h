#pragma once
// Element drivers shared by the articulation-element channels (DRAVO, XAV,
// XAF).

#include "tone-generator/drivers/DrvPan.h"

namespace UTG {

// The pan of an articulation-element channel: each channel of a stereo
// pair pans by itself, as a mono channel does.
class DRV_PAN_DRAVO final : public DRV_PAN {
public:
    void SetKeyOnLt(const UTG_D_CNCTN& c) override { SetKeyOn(c); }
    void SetKeyOnRt(const UTG_D_CNCTN& c, DRV_CH_BASE_C*) override { SetKeyOn(c); }
};

} // namespace UTG
