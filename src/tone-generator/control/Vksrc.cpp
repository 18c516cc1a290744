#include "tone-generator/control/Vksrc.h"

namespace UTG {

int VKSRC_C::SResoGetKonNt(const VF_C& damper, uint8_t struck, CALC_SR_C* out)
{
    int count = 0;
    for (uint8_t note = 0; note < 128; ++note) {
        if (note == struck || damper.GetKeyp_withSost(note) != 127)
            continue;
        if (count == kMaxHeld)
            return -1;
        out[count] = CALC_SR_C{};
        out[count++].held = note;
    }
    return count;
}

} // namespace UTG
