#pragma once
// Eight-lane helpers for the element units that run four groups of four
// lanes as two pairs of groups: a pair's lanes sit in one 256-bit register,
// the first group below, the second above.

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
} // namespace unit2
} // namespace ksyn
#endif
