#pragma once
// The multiband compressor's tables: preset rows, crossover pairs and
// coefficients, band gain factors.

#include <cstdint>

// 23 preset rows: per band b, values 5b..5b+4 are attack, release,
// threshold, ratio and gain index; value 15 the crossover pair.
extern const uint16_t up_tMcmpType[23][16];

struct UP_DivideFrq_s {
    uint16_t low, high;
};
// Crossover pair k (0-91; indexes outside read the nearest end).
UP_DivideFrq_s up_McmpDivideFrq(int32_t k);
// The crossover coefficients (64 and 128 entries; clamped indexes). Only
// some entries are known; up_McmpDcfKnown tells which.
float up_McmpDcf(int32_t i);
float up_McmpDcf2(int32_t i);
bool up_McmpDcfKnown(bool fine, int32_t i);
// Band gain factors, 56 entries (clamped index).
float up_McmpPowComp(int32_t i);
