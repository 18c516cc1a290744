#pragma once
// The 80-bit extended-precision number in which IFF audio files store their
// sample rate: a sign bit and 15-bit exponent (bias 16383) in two big-endian
// bytes, then a 64-bit mantissa with an explicit integer bit.

#include <array>
#include <cstdint>

namespace WaveTools {

using Extended = std::array<std::uint8_t, 10>;

// `rate` as stored. A rate that is not a finite value of at least 1 (0 among
// them) is stored as 1.0, so a file never carries a rate that reads as none.
Extended toExtended(double rate);

// The stored rate; 0 for anything that is not a finite positive number
// (negative, zero, infinite, NaN, or too large for a double).
double fromExtended(const std::uint8_t *bytes);

}  // namespace WaveTools
