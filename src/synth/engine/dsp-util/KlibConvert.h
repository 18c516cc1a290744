#pragma once
#include <cstdint>
#include <cstring>

// Octave-scale <-> linear conversions, the denormal scope of audio calls and
// the shift-register noise generator.

// A float's bits, and the float of given bits.
inline uint32_t klib_FloatBits(float v)
{
    uint32_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}
inline float klib_BitsFloat(uint32_t b)
{
    float v;
    std::memcpy(&v, &b, sizeof v);
    return v;
}

// 2^(i/2048) quantised to 1/4096, i = 0 ... 2048 (built once, read-only).
const float* klib_CentTable();

// About 2^x for -20 < x < 11 (inputs of 11 and above read as just below 11);
// 0 for x <= -20. mode != 0 takes the fraction as a linear mantissa.
float klib_ConvertLog2ToLinear(float x, int mode);
// About 2^(c / 1200).
float klib_ConvertCentToLinear(float c);
// Piecewise-linear log2 of v for 2^-15 <= v < 1; 0 for v >= 1; -16 below.
float klib_ConvertLinearToPseudoLog2(float v);

// Sets flush-to-zero and denormals-are-zero for the calling thread while it
// lives (clears both with on = false) and restores the previous mode after.
class KlibFtzDaz {
public:
    explicit KlibFtzDaz(bool on);
    ~KlibFtzDaz();
    KlibFtzDaz(const KlibFtzDaz&) = delete;
    KlibFtzDaz& operator=(const KlibFtzDaz&) = delete;

    // The processor's current control word (MXCSR or FPCR); 0 elsewhere.
    static uint64_t controlWord();

private:
    uint64_t saved_;
};

// Linear-feedback shift-register noise: out = state * scale - 1, then the
// state shifts left taking the XOR of two tap bits.
template <typename T>
class KlibRandom {
public:
    virtual ~KlibRandom() = default;
    virtual void Reset() { state = 1; }
    virtual void Process(float* out, int n)
    {
        for (int i = 0; i < n; ++i) {
            out[i] = static_cast<float>(state) * scale - 1.0f;
            const T s = state == 0 ? T(1) : state;
            state = mask & ((((s >> tap2) ^ (s >> tap1)) & T(1)) | (s << 1));
        }
    }

    float scale = 0.0f;
    T state = 1;
    T mask = 0;
    int tap1 = 0;
    int tap2 = 0;
};
