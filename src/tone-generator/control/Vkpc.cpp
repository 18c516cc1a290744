#include "tone-generator/control/Vkpc.h"

namespace UTG {

const uint8_t VKPC_C::tDvTbl[32] = {
    127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, // 0-14
    104, 104, 104, 104, 104,                                                   // 15-19
    88,  88,  88,  88,  88,                                                    // 20-24
    72,  72,  72,  72,                                                         // 25-28
    64,  64,                                                                   // 29-30
    0,                                                                         // 31
};

const uint8_t VKPC_C::tTtlDmpVel[32] = {
    127,                                                              // 0
    120, 112, 104, 96, 88, 80, 72, 64, 56, 48, 40, 32, 24, 16, 8,     // 1-15: 128 - 8 t
    8,   8,   8,   8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,     // 16-30
    0,                                                                // 31
};

uint32_t VKPC_C::DmpRevTimeIndex(uint32_t ticks)
{
    if (ticks <= 70)
        return ticks;
    return 70 + ((ticks < 640 ? ticks : 640) - 70) / 10;
}

int16_t VKPC_C::CalculateDmpRevVol(int16_t depth, const int8_t* byPedal, const int8_t* byTime)
{
    int32_t level = depth;
    if (byPedal)
        level += 2 * *byPedal;
    if (byTime)
        level += 2 * *byTime;
    return static_cast<int16_t>(level < 255 ? level : 255);
}

int8_t VKPC_C::ClampLevel(int32_t level)
{
    return static_cast<int8_t>(level < -128 ? -128 : level > 127 ? 127 : level);
}

int8_t VKPC_C::StepDmpLevel(int8_t current, int8_t target, uint8_t fallDivisor, uint8_t riseDivisor)
{
    const int32_t d = int32_t(target) - current;
    if (d == 0)
        return current;
    int32_t divisor = d < 0 ? fallDivisor : riseDivisor;
    if (divisor == 0)
        divisor = 1;
    const int32_t magnitude = ((d < 0 ? -d : d) + divisor - 1) / divisor;
    return ClampLevel(int32_t(current) + (d < 0 ? -magnitude : magnitude));
}

VKPC_C::PEDAL_STEP VKPC_C::DV_MEASURE::Hold(uint8_t p, uint32_t ticks)
{
    PEDAL_STEP step;
    if (!dvMeasuring_) {
        if (lastPedal_ < kRest && p >= kRest && p < kDown) {
            dvMeasuring_ = 1;
            dvStart_ = ticks;
            lastPedal_ = p;
            return step;
        }
        if (lastPedal_ < kRest && p >= kDown) {
            step.noise = true;
            step.noisePedal = p;
            step.noiseTime = 0;
        }
        step.value = p;
    } else if (p < kDown) {
        if (p > kRest) {
            lastPedal_ = p;
            return step;
        }
        dvMeasuring_ = 0;
        step.value = p;
    } else {
        const uint32_t held = ticks - dvStart_;
        const uint8_t t = static_cast<uint8_t>(held < kLongest ? held : kLongest);
        dvMeasuring_ = 0;
        step.noise = true;
        step.noisePedal = p;
        step.noiseTime = t;
        step.value = tDvTbl[t];
    }
    lastPedal_ = p;
    step.apply = true;
    return step;
}

VKPC_C::PEDAL_STEP VKPC_C::DV_MEASURE::Periodic(uint32_t ticks)
{
    PEDAL_STEP step;
    if (!dvMeasuring_ || ticks - dvStart_ <= kLongest)
        return step;
    dvMeasuring_ = 0;
    step.apply = true;
    step.value = lastPedal_;
    if (lastPedal_ >= 64) {
        step.noise = true;
        step.noisePedal = 64;
        step.noiseTime = 30;
        step.value = 64;
    }
    return step;
}

} // namespace UTG
