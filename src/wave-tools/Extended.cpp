#include "wave-tools/Extended.h"

#include <cmath>

namespace WaveTools {

Extended toExtended(double rate)
{
    Extended out{};
    if (!std::isfinite(rate) || rate < 1.0)
        rate = 1.0;
    int exponent = 0;
    // rate = fraction * 2^exponent with fraction in [0.5, 1): the integer
    // bit sits at 2^(exponent - 1).
    const double fraction = std::frexp(rate, &exponent);
    const int biased = 16383 + exponent - 1;
    // 64 bits of mantissa: fraction * 2^64, taken as two 32-bit halves so
    // no step overflows.
    const double high = std::ldexp(fraction, 32);
    const auto hi = static_cast<std::uint32_t>(high);
    const auto lo = static_cast<std::uint32_t>(std::ldexp(high - hi, 32));
    out[0] = static_cast<std::uint8_t>(biased >> 8 & 0x7F);
    out[1] = static_cast<std::uint8_t>(biased);
    for (int i = 0; i < 4; ++i) {
        out[2 + i] = static_cast<std::uint8_t>(hi >> (24 - 8 * i));
        out[6 + i] = static_cast<std::uint8_t>(lo >> (24 - 8 * i));
    }
    return out;
}

double fromExtended(const std::uint8_t *bytes)
{
    if (bytes[0] & 0x80)
        return 0.0;
    const int exponent = (bytes[0] & 0x7F) << 8 | bytes[1];
    if (exponent == 0x7FFF)
        return 0.0;
    std::uint32_t hi = 0;
    std::uint32_t lo = 0;
    for (int i = 0; i < 4; ++i) {
        hi = hi << 8 | bytes[2 + i];
        lo = lo << 8 | bytes[6 + i];
    }
    const double value = std::ldexp(static_cast<double>(hi), exponent - 16383 - 31) +
                         std::ldexp(static_cast<double>(lo), exponent - 16383 - 63);
    if (!std::isfinite(value) || value <= 0.0)
        return 0.0;
    return value;
}

}  // namespace WaveTools
