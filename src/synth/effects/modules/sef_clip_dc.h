#pragma once
// The DC high-pass behind a distortion's clipper: one second-order 20 Hz
// high-pass section, the coefficient helper's type 5 at frequency index 0
// and Q 0.7 (the Q of the programs' own second-order low-passes), its
// design taken unrounded. A clipper that cuts the two halves of an uneven
// wave by different amounts leaves a moving offset behind it, whose
// spectrum falls from DC through the tens of hertz; the distortion
// families whose programs put no high-pass after their clipper take this
// one there. A first-order section takes an offset moving at f Hz down
// only by f / 20, this one by (f / 20)^2, and passes 40 Hz within 0.3 dB.
// The helper's 16-bit words cannot hold it: at shift 1 the rounded
// denominator words sum to 16384, a pole on z = 1, and the step the helper
// takes off a1 to keep it inside leaves a section that rings (3.7 dB up at
// 82 Hz, 16.5 dB down at 20 Hz), so the section keeps its design as it
// is.

#include "synth/effects/up_helpers.h"

#include <cstdint>

namespace keff {
namespace dmi {
namespace up {
namespace sef {

class ClipDcHighPass {
public:
    ClipDcHighPass() { SetSampleRate(44100.0f); }

    void SetSampleRate(float rate)
    {
        if (!(rate > 0.0f))
            return;
        const uint32_t fs = static_cast<uint32_t>(rate);
        // The helper's type 5 with frequency index 0 and Q parameter 7:
        // K = tan(pi F / R), V = 10 K / 7, N = 1 + V + K^2; the numerator
        // (1, -2, 1) / N, the denominator (2 - 2 K^2) / N, (V - 1 - K^2) / N.
        const double K = up_Tables().tanFc[up_GetRateBracket(fs)][0];
        const double V = 10.0 * K / 7.0;
        const double N = 1.0 + V + K * K;
        b0_ = 1.0 / N;
        a1_ = (2.0 - 2.0 * K * K) / N;
        a2_ = (V - 1.0 - K * K) / N;
    }

    void Reset() { x1_ = x2_ = y1_ = y2_ = 0.0; }

    // in and out may be the same buffer. The section runs in double
    // precision: with its poles this near z = 1 the sums of a1 y[-1] (about
    // 2 y) and a2 y[-2] (about -y) lose the low bits of float, and the
    // rounding they leave comes out 600 times larger than a first-order
    // section's (-72 dB against full-scale noise). The numerator is formed
    // as b0 ((x + x[-2]) - 2 x[-1]), exactly 0 on a constant, and the last
    // output enters last, so that each sample waits on one product and one
    // sum of the one before.
    void Process(const float* in, float* out, int n)
    {
        const double b0 = b0_, a1 = a1_, a2 = a2_;
        double x1 = x1_, x2 = x2_, y1 = y1_, y2 = y2_;
        for (int i = 0; i < n; ++i) {
            const double x = in[i];
            const double rest = b0 * ((x + x2) - 2.0 * x1) + a2 * y2;
            const double y = rest + a1 * y1;
            x2 = x1;
            x1 = x;
            y2 = y1;
            y1 = y;
            out[i] = static_cast<float>(y);
        }
        x1_ = x1;
        x2_ = x2;
        y1_ = y1;
        y2_ = y2;
    }

    // The section's words: numerator B0 (1, -2, 1), denominator A1, A2
    // (y = ... + A1 y[-1] + A2 y[-2]).
    double B0() const { return b0_; }
    double A1() const { return a1_; }
    double A2() const { return a2_; }

private:
    double b0_ = 0.0, a1_ = 0.0, a2_ = 0.0;
    double x1_ = 0.0, x2_ = 0.0, y1_ = 0.0, y2_ = 0.0;
};

} // namespace sef
} // namespace up
} // namespace dmi
} // namespace keff
