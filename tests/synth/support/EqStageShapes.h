// Equaliser stage coefficients the lane-width tests mix among their groups:
// three shaping stages (named peak, shelf and cut) and the identity (a
// stage that passes its input unchanged).
#pragma once

#include "synth/engine/element-units/VtgCeq.h"

#include <cstdint>

namespace synthtest {

struct EqStageShapes {
    uint32_t peak[5];
    uint32_t shelf[5];
    uint32_t cut[5];
    const uint32_t identity[5] = {0x200000, 0, 0, 0, 0};

    EqStageShapes()
    {
        ksyn::unit2::ksyn_unit2_vtg_ceq_CalcCoef(1, 25000, 45, 0, 0, 8, 0, peak);
        ksyn::unit2::ksyn_unit2_vtg_ceq_CalcCoef(0, 2000, -60, 80000, 30, 0, 0, shelf);
        ksyn::unit2::ksyn_unit2_vtg_ceq_CalcCoef(1, 9000, -80, 0, 0, 20, -30, cut);
    }
};

} // namespace synthtest
