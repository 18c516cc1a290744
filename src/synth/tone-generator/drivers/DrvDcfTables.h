#pragma once
// Tables of the filter drivers (DrvDcfTables.cpp).

#include <cstdint>

namespace UTG {

// The voice filter codes 0-18 as engine filter types.
extern const int32_t tCnvDcfFilterType[19];
// Universal velocity-to-cutoff curve, indexed 0-128. Kept: rows 0-2 and
// 112-128; rows 3-111 are filled on the straight line from row 2 to row
// 112, rounded.
extern const int16_t tExpCnvTbl[129];
// Universal cutoff rates by the size of a cutoff jump in steps of 75.
// Kept: rows 0-15, 50-61, 185-202 and 238-255; the rows between are filled
// on the straight line between their neighbouring kept rows, rounded.
extern const uint8_t tCutoffDiffToRate[256];

} // namespace UTG
