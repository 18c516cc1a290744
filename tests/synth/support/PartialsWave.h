// A looped test tone for the interpolator tests: a fundamental and its
// partials (each at 1/h of the level, its phase moved by phasePerPartial
// times h), mixed with a little noise, so that every tap's weight shows in
// the sum.
#pragma once

#include "synth/SynthHarness.h"

#include <cmath>
#include <cstdint>

namespace synthtest {

// toneShare and noiseShare weigh the partials' sum (over 3) and the noise
// (in -1 ... 1, from noiseSeed); the mix is clamped to full scale.
inline TestWave partialsWithNoiseWave(int partials, double phasePerPartial, uint32_t noiseSeed, double toneShare,
                                      double noiseShare)
{
    TestWave wave;
    const double pi = 3.14159265358979323846;
    uint32_t noise = noiseSeed;
    for (int i = 0; i < TestWave::kSamples; ++i) {
        double v = 0.0;
        for (int h = 1; h <= partials; ++h)
            v += std::sin(2.0 * pi * 22.0 * h * i / TestWave::kSamples + phasePerPartial * h) / h;
        noise = noise * 1664525u + 1013904223u;
        v = toneShare * v / 3.0 + noiseShare * (double(noise >> 8) / double(1u << 23) - 1.0);
        const auto s = static_cast<int16_t>(std::lround(std::fmax(-1.0, std::fmin(1.0, v)) * 32000.0));
        wave.samples[i] = s;
        wave.bytes[2 * i] = static_cast<uint8_t>(static_cast<uint16_t>(s) >> 8);
        wave.bytes[2 * i + 1] = static_cast<uint8_t>(static_cast<uint16_t>(s) & 0xFF);
    }
    return wave;
}

} // namespace synthtest
