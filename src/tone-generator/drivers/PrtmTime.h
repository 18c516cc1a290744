#pragma once
// Portamento time values as the crossfade portamento schedules them.
// Velocity sensitivity follows its rule. STAND-IN until the portamento
// drivers are built (README.md): the absolute-time conversion, the
// minimum-time limiter and the trill time need the drivers' time tables, so
// they leave the time as it is (trill: 0).

#include <cstdint>

namespace UTG {
namespace PrtmTime {

inline uint8_t WithVelocitySens(uint8_t time, uint8_t velocity, uint8_t sensitivity, uint8_t base)
{
    const int pm64 = sensitivity >= 127 ? 64 : int(sensitivity) - 64;
    const int t = int(time) - (int(velocity) - int(base)) * pm64 / 32;
    return static_cast<uint8_t>(t < 0 ? 0 : t > 127 ? 127 : t);
}
inline uint8_t WithAbsTimeMode(uint8_t, uint8_t time)
{
    return time;
}
inline uint8_t WithMinimumTimeLimiter(uint8_t time, uint8_t, uint8_t)
{
    return time;
}
inline uint8_t TrillTime(uint8_t, uint8_t)
{
    return 0;
}

} // namespace PrtmTime
} // namespace UTG
