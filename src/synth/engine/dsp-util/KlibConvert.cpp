#include "KlibConvert.h"

#include <array>
#include <cmath>

#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#endif

namespace {

struct CentTable {
    std::array<float, 2049> v{};
    CentTable()
    {
        for (int i = 0; i <= 2048; ++i)
            v[i] = static_cast<float>(std::round(4096.0 * std::exp2(i / 2048.0)) / 4096.0);
    }
};

const CentTable& centTable()
{
    static const CentTable table;
    return table;
}

// The table path for a = x + 20 > 0 (a below 31).
float tablePath(float a)
{
    const float* t = centTable().v.data();
    const float scaled = a * 2048.0f;
    const int32_t j = static_cast<int32_t>(scaled);
    const float f = scaled - static_cast<float>(j);
    const int e = j >> 11;
    const int m = j & 2047;
    const float mant = t[m] + (t[m + 1] - t[m]) * f;
    return static_cast<float>(1u << e) * (1.0f / 1048576.0f) * mant;
}

// The power 2^e is formed as 1 << e, so e must stay at 30 or below.
constexpr float kLargestA = 30.999998f;

} // namespace

const float* klib_CentTable()
{
    return centTable().v.data();
}

float klib_ConvertLog2ToLinear(float x, int mode)
{
    if (std::isnan(x))
        return 0.0f;
    float a = x + 20.0f;
    if (a <= 0.0f)
        return 0.0f;
    if (a > kLargestA)
        a = kLargestA;
    if (mode != 0) {
        const int e = static_cast<int>(a);
        return static_cast<float>(1u << e) * (1.0f / 1048576.0f) * (1.0f + (a - static_cast<float>(e)));
    }
    return tablePath(a);
}

float klib_ConvertCentToLinear(float c)
{
    if (std::isnan(c))
        return 0.0f;
    float a = c * 0.00083333335f + 20.0f;
    if (a <= 0.0f)
        return 0.0f;
    if (a > kLargestA)
        a = kLargestA;
    return tablePath(a);
}

float klib_ConvertLinearToPseudoLog2(float v)
{
    if (v >= 1.0f)
        return 0.0f;
    float s = v;
    for (int k = 1; k <= 15; ++k) {
        s *= 2.0f;
        if (s >= 1.0f)
            return (s - 1.0f) - static_cast<float>(k);
    }
    return -16.0f;
}

uint64_t KlibFtzDaz::controlWord()
{
#if defined(__x86_64__) || defined(__i386__)
    return _mm_getcsr();
#elif defined(__aarch64__)
    uint64_t fpcr;
    __asm__ volatile("mrs %0, fpcr" : "=r"(fpcr));
    return fpcr;
#else
    return 0;
#endif
}

KlibFtzDaz::KlibFtzDaz(bool on) : saved_(controlWord())
{
#if defined(__x86_64__) || defined(__i386__)
    unsigned int word = static_cast<unsigned int>(saved_);
    word = on ? (word | 0x8040u) : (word & ~0x8040u);
    _mm_setcsr(word);
#elif defined(__aarch64__)
    // FPCR.FZ (bit 24) flushes both inputs and results of denormals.
    uint64_t word = on ? (saved_ | (1ull << 24)) : (saved_ & ~(1ull << 24));
    __asm__ volatile("msr fpcr, %0" : : "r"(word));
#else
    (void)on;
#endif
}

KlibFtzDaz::~KlibFtzDaz()
{
#if defined(__x86_64__) || defined(__i386__)
    _mm_setcsr(static_cast<unsigned int>(saved_));
#elif defined(__aarch64__)
    __asm__ volatile("msr fpcr, %0" : : "r"(saved_));
#endif
}
