// The fixed tables of the common table, in loading order. Built once, on
// first use.
//
// STAND-IN curves: the values of the compressor gain curves 1-9
// (comp_gain_table), of the gain-control curves SSCmp_GCTbl1-5 and of the
// nonlinear curves SSCmp_NLHiTbl and SSCmp_NLLoTbl are not known. Each is a
// monotone curve through the ends that are known of it; they are not the
// instrument's curves. Curve 0 of the gain table (all 32767) and the
// square-root curve SSCmp_SQTbl are exact.

#include "up_helpers.h"

#include <cmath>

namespace {

constexpr uint32_t kGain = 5120, kControl = 2149, kCurve = 4097;

struct Fixed {
    uint16_t compGain[kGain];
    uint16_t control[5][kControl];
    uint16_t squareRoot[kCurve];
    uint16_t nlHigh[kCurve];
    uint16_t nlLow[kCurve];

    Fixed()
    {
        const double pi = 3.14159265358979323846;
        // Curve 0: 1:1. Curves 1-8 (stand-in): unity up to the knee, then
        // falling as a compressor of ratio n + 1 would. Curve 9 (stand-in):
        // rises from 0 to full scale.
        for (int n = 0; n < 10; ++n) {
            for (int i = 0; i < 512; ++i) {
                double v = 32767.0;
                if (n >= 1 && n <= 8 && i > 64) {
                    const double ratio = n + 1.0;
                    v = 32767.0 * std::pow(i / 64.0, 1.0 / ratio - 1.0);
                } else if (n == 9) {
                    v = 32767.0 * i / 511.0;
                }
                compGain[512 * n + i] = static_cast<uint16_t>(v);
            }
        }
        // Gain-control curves (stand-in): from 30720 falling to ends spread
        // over 16,000-22,500.
        for (int t = 0; t < 5; ++t) {
            const double end = 16000.0 + 1625.0 * t;
            for (uint32_t i = 0; i < kControl; ++i) {
                const double x = static_cast<double>(i) / (kControl - 1);
                control[t][i] = static_cast<uint16_t>(30720.0 + (end - 30720.0) * x * x);
            }
        }
        for (uint32_t i = 0; i < kCurve; ++i) {
            squareRoot[i] = static_cast<uint16_t>(256.0 * std::sqrt(static_cast<double>(i)));
            const double x = static_cast<double>(i) / (kCurve - 1);
            // Nonlinear curves (stand-in): -32768 up to 32767 (as 16-bit
            // words) and 0 up to 32767.
            const long hi = std::lround(-0.5 + 32767.5 * std::sin(pi / 2.0 * (2.0 * x - 1.0)));
            nlHigh[i] = static_cast<uint16_t>(static_cast<int16_t>(hi));
            nlLow[i] = static_cast<uint16_t>(std::lround(32767.0 * std::sin(pi / 2.0 * x)));
        }
    }
};

const Fixed& fixed()
{
    static const Fixed built;
    return built;
}

} // namespace

const uint16_t* up_FixedTableWords(int which, uint32_t* start, uint32_t* count)
{
    const Fixed& f = fixed();
    switch (which) {
    case 0: *start = 0, *count = kGain; return f.compGain;
    case 1: *start = 5120, *count = kControl; return f.control[0];
    case 2: *start = 7269, *count = kControl; return f.control[1];
    case 3: *start = 9418, *count = kControl; return f.control[2];
    case 4: *start = 11567, *count = kControl; return f.control[3];
    case 5: *start = 13716, *count = kControl; return f.control[4];
    case 6: *start = 15865, *count = kCurve; return f.squareRoot;
    case 7: *start = 19962, *count = kCurve; return f.nlHigh;
    case 8: *start = 24059, *count = kCurve; return f.nlLow;
    default: *start = 0, *count = 0; return nullptr;
    }
}
