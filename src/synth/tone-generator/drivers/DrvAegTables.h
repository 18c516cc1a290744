#pragma once
// Tables of the amplitude envelope drivers (DrvAegTables.cpp).

#include <cstdint>

namespace UTG {

// Attack- and release-rate ceilings of the part's attack and release
// controls above 64, indexed by control - 64 (entry 0 is never read).
extern const uint16_t tCnvPartAEGAtkRate[64];
extern const uint16_t tCnvPartAEGRlsRate[64];
// Rate offsets of a part EG control 0-127 for the linear reflectors.
extern const int16_t tCnvPartEgAtkTimeToRateOfst[128];
extern const int16_t tCnvPartEgTimeToRateOfst[128];
// A 7-bit value as an offset from 64; 127 reads as +64.
inline int16_t tCnv0_127ToPm64(uint8_t v)
{
    v &= 0x7F;
    return v == 127 ? 64 : static_cast<int16_t>(v - 64);
}
// The engine's envelope segment 0-7 as the driver numbers it.
extern const uint32_t tCnvDrvAEGSegment[8];

// GS voices: attack-rate ceilings by attack control - 64, release-rate
// ceilings by release control - 64 plus the program's offset.
extern const uint8_t tGSAttackTimeToRate[64];
extern const uint8_t tGSReleaseTimeToRate[112];
extern const uint8_t tGSPCReleaseTimeOffset[128];

// Universal voices: the engine segment 0-6 in the universal numbering, and
// the half-damper curve (row 5 of the sustain curves) by pedal value.
extern const uint32_t tCnvDrvAEGSegmentForSy[7];
extern const uint8_t tSusToSusRow5[128];

} // namespace UTG
