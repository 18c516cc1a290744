#pragma once
// Tables of the filter envelope drivers (DrvCegTables.cpp).

#include <cstdint>

namespace UTG {

// Rate limits of a part EG control 0-127 (entry 64 is never used): the QX
// rule's and the GS voices'.
extern const int16_t tCnvPartRate[128];
extern const int16_t tGSPartTimeToCegRate[128];
// The engine's filter-envelope segment 0-6 as the drivers number it.
extern const uint32_t tCnvDrvCegSegment[7];

} // namespace UTG
