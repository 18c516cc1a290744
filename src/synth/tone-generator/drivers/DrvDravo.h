#pragma once
// Element drivers shared by the articulation-element channels (DRAVO, XAV,
// XAF).

#include "DrvPan.h"

#include <cstdint>

namespace UTG {

class DRV_CH_BASE_C;

// What the legato bend-in of the XAV and XAF channels reads of the voice
// key of its note; the articulation-element voice keys offer it.
class DRV_DRAVO_VKEY_IF {
public:
    // The distance in semitones from the previous note to the note keyed
    // now (positive upwards).
    virtual int16_t DravoDiffLastNt() const = 0;
    // The voice key's tick counter now less its value at the previous
    // key-on.
    virtual uint32_t DravoTicksSinceLastKeyOn() const = 0;

protected:
    ~DRV_DRAVO_VKEY_IF() = default;
};

// The articulation-element voice key of a channel's note, when it offers
// the interface; else null.
const DRV_DRAVO_VKEY_IF* DravoVkeyOf(const DRV_CH_BASE_C* ch);

// The pan of an articulation-element channel: each channel of a stereo
// pair pans by itself, as a mono channel does.
class DRV_PAN_DRAVO final : public DRV_PAN {
public:
    void SetKeyOnLt(const UTG_D_CNCTN& c) override { SetKeyOn(c); }
    void SetKeyOnRt(const UTG_D_CNCTN& c, DRV_CH_BASE_C*) override { SetKeyOn(c); }
};

} // namespace UTG
