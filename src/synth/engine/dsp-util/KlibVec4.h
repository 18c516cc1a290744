#pragma once
// Four floats processed as one: the lanes of a channel group, or four taps
// or samples of a block. Built on the compiler's vector extension, so it
// maps to SSE on x86-64 and to NEON on arm64.

#include <cstring>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

typedef float KlibV4 __attribute__((vector_size(16)));

inline KlibV4 klib_v4_load(const float* p)
{
    KlibV4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline void klib_v4_store(float* p, KlibV4 v)
{
    std::memcpy(p, &v, sizeof v);
}

inline KlibV4 klib_v4_splat(float x)
{
    return KlibV4{x, x, x, x};
}

// a < b ? a : b and a > b ? a : b per lane (NaN and signed zeros included):
// on x86 exactly what MINPS and MAXPS do, one instruction each.
inline KlibV4 klib_v4_min(KlibV4 a, KlibV4 b)
{
#if defined(__SSE__)
    return (KlibV4)_mm_min_ps((__m128)a, (__m128)b);
#else
    return a < b ? a : b;
#endif
}

inline KlibV4 klib_v4_max(KlibV4 a, KlibV4 b)
{
#if defined(__SSE__)
    return (KlibV4)_mm_max_ps((__m128)a, (__m128)b);
#else
    return a > b ? a : b;
#endif
}

// Saturation to -1 ... 1.
inline KlibV4 klib_v4_sat(KlibV4 v)
{
    return klib_v4_min(klib_v4_max(v, klib_v4_splat(-1.0f)), klib_v4_splat(1.0f));
}

inline KlibV4 klib_v4_abs(KlibV4 v)
{
    return v < klib_v4_splat(0.0f) ? -v : v;
}

inline float klib_v4_sum(KlibV4 v)
{
    return (v[0] + v[1]) + (v[2] + v[3]);
}
