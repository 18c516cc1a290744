#pragma once
// The assigner's tables (AsgnTables.cpp) and the conversion tables it
// shares with the drivers, computed once from their rules.

#include <cstdint>

namespace UTG {

extern const uint16_t tbl_ThresholdLevelOfRelease[257];

struct WAVE_BUS_RUN {
    uint8_t first, last, count;
};
extern const WAVE_BUS_RUN tbl_waveBusUtilToDampChCountRuns[];
extern const int tbl_waveBusUtilToDampChCountRunCount;
uint8_t WaveBusUtilToDampChCount(uint8_t percent);

// The square of a level 0-255 as an attenuation in 0.375 dB steps:
// round(40 log10(256 / (i + 1)) / 0.375); entry 0 is 257.
const int16_t* tCnvSquareDB();
// i -> 2i, 127 -> 256.
inline uint16_t tCnv127To256(uint8_t i)
{
    return i >= 127 ? 256 : static_cast<uint16_t>(2 * i);
}

} // namespace UTG
