#pragma once
// Eight-lane helpers for the element units that run four groups of four
// lanes as two pairs of groups: a pair's lanes sit in one 256-bit register,
// the first group below, the second above. The sixteen-lane helpers put
// all four groups in one 512-bit register, the first group lowest.

#if defined(__x86_64__)
#include <immintrin.h>

namespace ksyn {
namespace unit2 {
namespace lanes8 {

__attribute__((target("avx2"))) inline __m256 loadTwo(const float* lo, const float* hi)
{
    return _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(lo)), _mm_loadu_ps(hi), 1);
}

__attribute__((target("avx2"))) inline void storeTwo(float* lo, float* hi, __m256 v)
{
    _mm_storeu_ps(lo, _mm256_castps256_ps128(v));
    _mm_storeu_ps(hi, _mm256_extractf128_ps(v, 1));
}

} // namespace lanes8

namespace lanes16 {

#define KSYN_LANES16 __attribute__((target("avx512f")))

// Arithmetic through the masked forms with every lane selected: one plain
// instruction each, which the compiler never fuses into a multiply-add (the
// four-lane forms round a product and a sum apart).
KSYN_LANES16 inline __m512 add16(__m512 a, __m512 b)
{
    return _mm512_maskz_add_ps(0xFFFF, a, b);
}

KSYN_LANES16 inline __m512 sub16(__m512 a, __m512 b)
{
    return _mm512_maskz_sub_ps(0xFFFF, a, b);
}

KSYN_LANES16 inline __m512 mul16(__m512 a, __m512 b)
{
    return _mm512_maskz_mul_ps(0xFFFF, a, b);
}

// a < b ? a : b and a > b ? a : b per lane, as MINPS and MAXPS.
KSYN_LANES16 inline __m512 min16(__m512 a, __m512 b)
{
    return _mm512_maskz_min_ps(0xFFFF, a, b);
}

KSYN_LANES16 inline __m512 max16(__m512 a, __m512 b)
{
    return _mm512_maskz_max_ps(0xFFFF, a, b);
}

KSYN_LANES16 inline __m512 loadFour(const float* a, const float* b, const float* c, const float* d)
{
    const __m512 v = _mm512_castps128_ps512(_mm_loadu_ps(a));
    return _mm512_insertf32x4(_mm512_insertf32x4(_mm512_insertf32x4(v, _mm_loadu_ps(b), 1), _mm_loadu_ps(c), 2),
                              _mm_loadu_ps(d), 3);
}

KSYN_LANES16 inline void storeFour(float* a, float* b, float* c, float* d, __m512 v)
{
    _mm_storeu_ps(a, _mm512_maskz_extractf32x4_ps(0xF, v, 0));
    _mm_storeu_ps(b, _mm512_maskz_extractf32x4_ps(0xF, v, 1));
    _mm_storeu_ps(c, _mm512_maskz_extractf32x4_ps(0xF, v, 2));
    _mm_storeu_ps(d, _mm512_maskz_extractf32x4_ps(0xF, v, 3));
}

// min(max(v, -1), 1) as the four-lane form computes it.
KSYN_LANES16 inline __m512 sat16(__m512 v)
{
    return min16(max16(v, _mm512_set1_ps(-1.0f)), _mm512_set1_ps(1.0f));
}

} // namespace lanes16
} // namespace unit2
} // namespace ksyn
#endif
