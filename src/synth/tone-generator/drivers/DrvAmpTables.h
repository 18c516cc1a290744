#pragma once
// Tables of the amplitude drivers (DrvAmpTables.cpp).

#include <cstdint>

namespace UTG {

// Universal voices: velocity-sensitivity factors (128 = x1) by the
// sensitivity's magnitude 0-64.
extern const int16_t tExpSensTable[65];
// Universal velocity curves: attenuations indexed by 127 - the velocity
// reduction (curves 0, 1, 2 and 4; curve 3 reads tCnvSquareDB8bit).
extern const uint8_t tLvlPrmtoDbWithPsConvBp[128];
extern const uint8_t tLvlPrmToDbWithLnr[128];
extern const uint8_t tLvlPrmtoDbWithPsLnr[128];
extern const uint8_t tLvlPrmtoDbWithPsConcBp[128];
// A volume difference as a rate code.
extern const uint8_t tLvlDiffToRate[256];
// The square of a level 0-255 as an attenuation, limited to 255.
const uint8_t* tCnvSquareDB8bit();

} // namespace UTG
