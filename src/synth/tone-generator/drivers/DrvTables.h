#pragma once
// Conversion tables the element drivers share (DrvTables.cpp, data).

#include <cstdint>

namespace UTG {

// Linear amplitude 0-255 (255 full) as an attenuation in 0.375 dB steps:
// round(-20 log10(x / 255) / 0.375); entry 0 is 255.
extern const uint8_t tCnvDb[256];

// The attenuation of a 7-bit level: tCnvDb[tCnv127To255[v]] (127 -> 0,
// 64 -> 16, 0 -> 255).
uint8_t AttOf7bit(uint8_t v);

// Sample format code to engine wave format, 15 codes; any other code
// gives engine format 0 (no wave).
uint32_t CnvWaveFormat(uint8_t code);
extern const uint8_t tCnvWaveFormat[15];

// A 7-bit two's-complement field as a signed value.
inline int Signed7(uint8_t v)
{
    v &= 0x7F;
    return v < 64 ? int(v) : int(v) - 128;
}

} // namespace UTG
