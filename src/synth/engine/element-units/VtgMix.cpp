#include "VtgMix.h"

#include "synth/engine/dsp-util/KlibBuf.h"
#include "synth/engine/dsp-util/KlibVec4.h"
#include "VtgTables.h"

#include <cmath>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace ksyn {
namespace unit2 {

namespace {
int s_mixLimit = 2;
#if defined(__x86_64__)
// Asked once when the program loads: 2 with AVX-512, 1 with AVX2, 0
// otherwise.
int detectWidth()
{
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f"))
        return 2;
    return __builtin_cpu_supports("avx2") ? 1 : 0;
}
const int s_width = detectWidth();

int mixWidth()
{
    return s_width < s_mixLimit ? s_width : s_mixLimit;
}

// The held-gain sum below, eight frames at a time: two frames per vector,
// each frame's four lanes summed as laneSums sums them, (l0 + l2) + (l1 + l3).
__attribute__((target("avx2"))) void addHeldAvx2(const float* in, float* bus, __m128 first, __m128 held)
{
    const __m256 both = _mm256_insertf128_ps(_mm256_castps128_ps256(held), held, 1);
    const __m256 start = _mm256_insertf128_ps(_mm256_castps128_ps256(first), held, 1);
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    for (int j = 0; j < kPage; j += 8) {
        const __m256 a = _mm256_mul_ps(_mm256_loadu_ps(in + j * 4), j == 0 ? start : both); // frames 0, 1
        const __m256 b = _mm256_mul_ps(_mm256_loadu_ps(in + j * 4 + 8), both);             // 2, 3
        const __m256 c = _mm256_mul_ps(_mm256_loadu_ps(in + j * 4 + 16), both);            // 4, 5
        const __m256 d = _mm256_mul_ps(_mm256_loadu_ps(in + j * 4 + 24), both);            // 6, 7
        // Per half: frames 0, 2, 4, 6 below, 1, 3, 5, 7 above.
        const __m256 ac = _mm256_add_ps(_mm256_unpacklo_ps(a, b), _mm256_unpackhi_ps(a, b));
        const __m256 bd = _mm256_add_ps(_mm256_unpacklo_ps(c, d), _mm256_unpackhi_ps(c, d));
        const __m256 sums = _mm256_add_ps(_mm256_shuffle_ps(ac, bd, 0x44), _mm256_shuffle_ps(ac, bd, 0xEE));
        _mm256_storeu_ps(bus + j, _mm256_add_ps(_mm256_loadu_ps(bus + j), _mm256_permutevar8x32_ps(sums, order)));
    }
}

// The same sums sixteen frames at a time: four frames per vector, each
// frame's lanes summed as (l0 + l2) + (l1 + l3), then put in frame order.
__attribute__((target("avx512f"))) void addHeldAvx512(const float* in, float* bus, __m128 first, __m128 held)
{
    const __m512 all = _mm512_maskz_broadcast_f32x4(0xFFFF, held);
    const __m512 start = _mm512_insertf32x4(all, first, 0);
    // Lane k of the sums holds frames k, k + 4, k + 8, k + 12.
    const __m512i order = _mm512_setr_epi32(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
    for (int j = 0; j < kPage; j += 16) {
        // The masked forms with every lane selected: plain instructions the
        // compiler never fuses into a multiply-add.
        const __m512 a = _mm512_maskz_mul_ps(0xFFFF, _mm512_loadu_ps(in + j * 4), j == 0 ? start : all); // 0-3
        const __m512 b = _mm512_maskz_mul_ps(0xFFFF, _mm512_loadu_ps(in + j * 4 + 16), all);              // 4-7
        const __m512 c = _mm512_maskz_mul_ps(0xFFFF, _mm512_loadu_ps(in + j * 4 + 32), all);              // 8-11
        const __m512 d = _mm512_maskz_mul_ps(0xFFFF, _mm512_loadu_ps(in + j * 4 + 48), all);              // 12-15
        const __m512 ab = _mm512_maskz_add_ps(0xFFFF, _mm512_maskz_unpacklo_ps(0xFFFF, a, b), _mm512_maskz_unpackhi_ps(0xFFFF, a, b));
        const __m512 cd = _mm512_maskz_add_ps(0xFFFF, _mm512_maskz_unpacklo_ps(0xFFFF, c, d), _mm512_maskz_unpackhi_ps(0xFFFF, c, d));
        const __m512 sums =
            _mm512_maskz_add_ps(0xFFFF, _mm512_shuffle_ps(ab, cd, 0x44), _mm512_shuffle_ps(ab, cd, 0xEE));
        _mm512_storeu_ps(bus + j,
                         _mm512_maskz_add_ps(0xFFFF, _mm512_loadu_ps(bus + j), _mm512_maskz_permutexvar_ps(0xFFFF, order, sums)));
    }
}

// A destination whose four lanes send to one pair of buses with held gains:
// the first frame's gains and the rest's (addHeldAvx512's first and held).
struct HeldSend {
    __m128 first, held;
    float* busL;
    float* busR;
};

#define KSYN_MIX16 __attribute__((target("avx512f")))

KSYN_MIX16 inline __m512 mixMul(__m512 a, __m512 b)
{
    return _mm512_maskz_mul_ps(0xFFFF, a, b);
}

KSYN_MIX16 inline __m512 mixAdd(__m512 a, __m512 b)
{
    return _mm512_maskz_add_ps(0xFFFF, a, b);
}

// Sixteen frames of a group's buffer (four lanes a frame) as four vectors,
// one per lane: out[k] holds lane k of frames 0-15 in frame order.
KSYN_MIX16 inline void byLane16(const float* in, __m512 out[4])
{
    const __m512 a = _mm512_loadu_ps(in), b = _mm512_loadu_ps(in + 16), c = _mm512_loadu_ps(in + 32),
                 d = _mm512_loadu_ps(in + 48);
    // Lanes 0 and 1 (2 and 3) of eight frames.
    const __m512i low = _mm512_setr_epi32(0, 4, 8, 12, 16, 20, 24, 28, 1, 5, 9, 13, 17, 21, 25, 29);
    const __m512i high = _mm512_setr_epi32(2, 6, 10, 14, 18, 22, 26, 30, 3, 7, 11, 15, 19, 23, 27, 31);
    const __m512 ab01 = _mm512_permutex2var_ps(a, low, b), ab23 = _mm512_permutex2var_ps(a, high, b);
    const __m512 cd01 = _mm512_permutex2var_ps(c, low, d), cd23 = _mm512_permutex2var_ps(c, high, d);
    out[0] = _mm512_maskz_shuffle_f32x4(0xFFFF, ab01, cd01, 0x44);
    out[1] = _mm512_maskz_shuffle_f32x4(0xFFFF, ab01, cd01, 0xEE);
    out[2] = _mm512_maskz_shuffle_f32x4(0xFFFF, ab23, cd23, 0x44);
    out[3] = _mm512_maskz_shuffle_f32x4(0xFFFF, ab23, cd23, 0xEE);
}

// Each frame's four lanes times their gains, summed as laneSums sums them:
// (l0 + l2) + (l1 + l3).
KSYN_MIX16 inline __m512 laneSum16(const __m512 v[4], const __m512 g[4])
{
    return mixAdd(mixAdd(mixMul(v[0], g[0]), mixMul(v[2], g[2])), mixAdd(mixMul(v[1], g[1]), mixMul(v[3], g[3])));
}

// One destination's sums of sixteen frames added to its buses (left, then
// right), the frames' lanes given as byLane16 gives them.
KSYN_MIX16 __attribute__((always_inline)) inline void addLanes16(const __m512 l[4], const __m512 r[4],
                                                                 const __m512 g[4], float* busL, float* busR)
{
    _mm512_storeu_ps(busL, mixAdd(_mm512_loadu_ps(busL), laneSum16(l, g)));
    _mm512_storeu_ps(busR, mixAdd(_mm512_loadu_ps(busR), laneSum16(r, g)));
}

// addHeldAvx512 for N destinations of one group in one pass over its
// frames: the frames are put lane by lane once, then each destination's
// products are summed without moving them. Every bus sample takes the same
// additions in the same order as N calls of addHeldAvx512 (destination by
// destination, left bus before right) give it.
template <int N>
KSYN_MIX16 void addHeldManyAvx512(const float* inL, const float* inR, const HeldSend* s)
{
    __m512 l[4], r[4];
    // The first sixteen frames: frame 0 takes the first gains.
    byLane16(inL, l);
    byLane16(inR, r);
#pragma GCC unroll 4
    for (int i = 0; i < N; ++i) {
        __m512 g[4];
#pragma GCC unroll 4
        for (int k = 0; k < 4; ++k)
            g[k] = _mm512_mask_mov_ps(_mm512_set1_ps(s[i].held[k]), 1, _mm512_set1_ps(s[i].first[k]));
        addLanes16(l, r, g, s[i].busL, s[i].busR);
    }
    // gains[i][k]: lane k's held gain of destination i in every frame.
    __m512 gains[N][4];
#pragma GCC unroll 4
    for (int i = 0; i < N; ++i)
#pragma GCC unroll 4
        for (int k = 0; k < 4; ++k)
            gains[i][k] = _mm512_set1_ps(s[i].held[k]);
    float* busL[N];
    float* busR[N];
#pragma GCC unroll 4
    for (int i = 0; i < N; ++i) {
        busL[i] = s[i].busL;
        busR[i] = s[i].busR;
    }
    for (int j = 16; j < kPage; j += 16) {
        byLane16(inL + j * 4, l);
        byLane16(inR + j * 4, r);
#pragma GCC unroll 4
        for (int i = 0; i < N; ++i)
            addLanes16(l, r, gains[i], busL[i] + j, busR[i] + j);
    }
}

// The held destinations gathered so far, added in their order.
KSYN_MIX16 void addHeldSends(const float* inL, const float* inR, const HeldSend* s, int n)
{
    switch (n) {
    case 1:
        addHeldAvx512(inL, s[0].busL, s[0].first, s[0].held);
        addHeldAvx512(inR, s[0].busR, s[0].first, s[0].held);
        break;
    case 2: addHeldManyAvx512<2>(inL, inR, s); break;
    case 3: addHeldManyAvx512<3>(inL, inR, s); break;
    case 4: addHeldManyAvx512<4>(inL, inR, s); break;
    default: break;
    }
}
#endif
} // namespace

void ksyn_unit2_MixUseBaseline(bool on)
{
    s_mixLimit = on ? 0 : 2;
}

void ksyn_unit2_MixLimitWidth(int widest)
{
    s_mixLimit = widest < 0 ? 0 : (widest > 2 ? 2 : widest);
}

int ksyn_unit2_MixWidthAvailable()
{
#if defined(__x86_64__)
    return s_width;
#else
    return 0;
#endif
}

float ksyn_unit2_mix_LevelGain(float v)
{
    if (v < 0.0f)
        return 1.0f;
    if (!(v < 15.9375f))
        return 0.0f;
    const float whole = std::floor(v);
    return g_tblLogLin_Thr[static_cast<int>((v - whole) * 4096.0f)] * ksyn_unit2_Pow2Neg(static_cast<int32_t>(whole));
}

bool CVtgMix::Initialize(TVtgMixCmn* cmn, CStockIF* stock, const float* inL, const float* inR, int32_t rateIndex,
                         int32_t shift, int channel)
{
    if (!cmn || !stock || !inL || !inR || rateIndex < 0 || rateIndex > 15 || channel < 0 || channel >= kChannels)
        return false;
    for (float& l : levels_)
        l = 15.9375f;
    const int g = channel / 4;
    lane_ = channel % 4;
    regFlt_ = cmn->regFlt[g];
    regInt_ = cmn->regInt[g];
    inL_ = inL;
    inR_ = inR;
    stock_ = stock;
    sendRate_ = g_tblTgm3_EgRate_Psd[rateIndex] * 16.0f;
    outGain_ = std::ldexp(1.0f, shift < -30 ? -30 : (shift > 30 ? 30 : shift));
    buses_ = stock->GetBuffer();
    pageFactor_ = static_cast<float>(kPage);
    setSteps();
    applyConnection();
    return true;
}

void CVtgMix::setSteps()
{
    fader_.SetRate(ksyn_unit2_vtg_GetEgRateVol(96) * pageFactor_);
    for (CKlibItpLnr& s : smoother_)
        s.SetRate(pageFactor_ * sendRate_);
}

void CVtgMix::SetSampleRate(float rate)
{
    if (!(rate > 0.0f))
        return;
    pageFactor_ = static_cast<float>(kPage) * 44100.0f / rate;
    settled_ = false;
    setSteps();
}

void CVtgMix::applyConnection()
{
    int ids[4], pairs[8];
    settled_ = false;
    stock_->GetConnection(kind_, args_[0], args_[1], args_[2], ids, pairs);
    for (int d = 0; d < 4; ++d) {
        slot_[d] = ids[d] >= 0 && ids[d] <= 8 ? ids[d] : 8;
        regInt_[2 * d][lane_] = pairs[2 * d];
        regInt_[2 * d + 1][lane_] = pairs[2 * d + 1];
        smoother_[d].SetTarget(levels_[slot_[d]], true);
    }
}

void CVtgMix::SetDevCat(int32_t kind, int32_t arg)
{
    kind_ = kind;
    args_[0] = arg;
    settled_ = false;
    fader_.SetTarget(15.9375f, false);
}

void CVtgMix::SetSendLevel(int slot, int32_t reg)
{
    if (slot >= 0 && slot < 8) {
        levels_[slot] = static_cast<float>(reg) * 0.0625f;
        settled_ = false;
    }
}

void CVtgMix::SetKeyOn(int32_t kind, int32_t a1, int32_t a2, int32_t a3, const int32_t levels[8])
{
    settled_ = false;
    fader_.SetTarget(0.0f, true);
    kind_ = kind;
    args_[0] = a1;
    args_[1] = a2;
    args_[2] = a3;
    for (int s = 0; s < 8; ++s)
        SetSendLevel(s, levels[s]);
    applyConnection();
}

void CVtgMix::ProcessParameter()
{
    if (settled_)
        return;
    const float r0 = fader_.current;
    const float r1 = fader_.Process();
    if (r1 == 15.9375f) {
        applyConnection();
        fader_.SetTarget(0.0f, false);
    }
    // Settled: nothing moved this page, nor will on the next (the same
    // registers would be written again) until a setter is called.
    bool settled = r0 == r1 && fader_.current == fader_.target && !(r1 == 15.9375f);
    for (int d = 0; d < 4; ++d) {
        smoother_[d].SetTarget(levels_[slot_[d]], false);
        const float a = smoother_[d].current + r0;
        const float b = smoother_[d].Process() + r1;
        settled = settled && a == b && smoother_[d].current == smoother_[d].target;
        if (!(a == lastLevel_[d])) {
            lastLevel_[d] = a;
            lastGain_[d] = ksyn_unit2_mix_LevelGain(a);
        }
        const float g0 = lastGain_[d] * outGain_;
        if (!(b == lastLevel_[d])) {
            lastLevel_[d] = b;
            lastGain_[d] = ksyn_unit2_mix_LevelGain(b);
        }
        const float g1 = lastGain_[d] * outGain_;
        regFlt_[2 * d][lane_] = g0;
        regFlt_[2 * d + 1][lane_] = (g1 - g0) / static_cast<float>(kPage);
    }
    settled_ = settled;
}

namespace {

typedef int32_t KlibV4I4 __attribute__((vector_size(16)));

// Whether a comparison holds in all four lanes.
inline bool allLanes(KlibV4I4 m)
{
    return (m[0] & m[1] & m[2] & m[3]) != 0;
}

// Sums of four frames' lanes: {sum(a), sum(b), sum(c), sum(d)}.
inline KlibV4 laneSums(KlibV4 a, KlibV4 b, KlibV4 c, KlibV4 d)
{
    const KlibV4 u0 = __builtin_shufflevector(a, b, 0, 4, 1, 5) + __builtin_shufflevector(a, b, 2, 6, 3, 7);
    const KlibV4 u1 = __builtin_shufflevector(c, d, 0, 4, 1, 5) + __builtin_shufflevector(c, d, 2, 6, 3, 7);
    return __builtin_shufflevector(u0, u1, 0, 1, 4, 5) + __builtin_shufflevector(u0, u1, 2, 3, 6, 7);
}

} // namespace

namespace {

// A group's ramped sends to one pair of buses: the four lanes' ramped
// signals summed per frame, four frames at a time.
void addRampedGroup(const float* inL, const float* inR, float* busL, float* busR, KlibV4 g, KlibV4 step)
{
    for (int j = 0; j < kPage; j += 4) {
        KlibV4 l[4], r[4];
        for (int f = 0; f < 4; ++f) {
            l[f] = klib_v4_load(inL + (j + f) * 4) * g;
            r[f] = klib_v4_load(inR + (j + f) * 4) * g;
            g += step;
        }
        klib_v4_store(busL + j, klib_v4_load(busL + j) + laneSums(l[0], l[1], l[2], l[3]));
        klib_v4_store(busR + j, klib_v4_load(busR + j) + laneSums(r[0], r[1], r[2], r[3]));
    }
}

// Sends whose lanes go to different buses, lane by lane.
void addLanes(const float* inL, const float* inR, float* const* buses, const float* g0, const float* inc,
              const int32_t* left, const int32_t* right)
{
    for (int k = 0; k < 4; ++k) {
        float g = g0[k];
        if (g == 0.0f && inc[k] == 0.0f)
            continue;
        float* busL = buses[left[k]];
        float* busR = buses[right[k]];
        for (int j = 0; j < kPage; ++j) {
            busL[j] += inL[j * 4 + k] * g;
            busR[j] += inR[j * 4 + k] * g;
            g += inc[k];
        }
    }
}

#if defined(__x86_64__)
// The four destinations' tests of ProcessPage at once, as bits (bit 4d for
// destination d): silent (no ramp and a zero gain in every lane), inside
// (every lane's buses in the stock), one pair (every lane on the same two
// buses), held (no ramp in any lane). heldGain: each destination's g +
// step, four lanes a destination.
struct MixPlan {
    unsigned silent, inside, onePair, held;
    __m512 heldGain;
};

// Bit 4d set where all four lanes (bits 4d to 4d + 3) of m are.
inline unsigned allFour(unsigned m)
{
    return m & (m >> 1) & (m >> 2) & (m >> 3) & 0x1111u;
}

KSYN_MIX16 MixPlan planAvx512(const float (*regFlt)[4], const int32_t (*regInt)[4])
{
    const __m512 f0 = _mm512_loadu_ps(regFlt[0]), f1 = _mm512_loadu_ps(regFlt[4]);
    const __m512i i0 = _mm512_loadu_si512(regInt[0]), i1 = _mm512_loadu_si512(regInt[4]);
    // Rows 0, 2, 4, 6 (gains, left buses) and 1, 3, 5, 7 (steps, right
    // buses): destination d in block d.
    const __m512 g = _mm512_maskz_shuffle_f32x4(0xFFFF, f0, f1, 0x88);
    const __m512 step = _mm512_maskz_shuffle_f32x4(0xFFFF, f0, f1, 0xDD);
    const __m512i left = _mm512_maskz_shuffle_i32x4(0xFFFF, i0, i1, 0x88);
    const __m512i right = _mm512_maskz_shuffle_i32x4(0xFFFF, i0, i1, 0xDD);
    const __m512 nil = _mm512_setzero_ps();
    const __m512i buffers = _mm512_set1_epi32(sutg::CStock::kBuffers);
    const unsigned still = _mm512_cmp_ps_mask(step, nil, _CMP_EQ_OQ);
    const unsigned zero = _mm512_cmp_ps_mask(g, nil, _CMP_EQ_OQ);
    // Unsigned: a negative index is out of range too.
    const unsigned inside = _mm512_cmplt_epu32_mask(left, buffers) & _mm512_cmplt_epu32_mask(right, buffers);
    const unsigned same = _mm512_cmpeq_epi32_mask(left, _mm512_maskz_shuffle_epi32(0xFFFF, left, _MM_PERM_AAAA)) &
                          _mm512_cmpeq_epi32_mask(right, _mm512_maskz_shuffle_epi32(0xFFFF, right, _MM_PERM_AAAA));
    return MixPlan{allFour(still & zero), allFour(inside), allFour(same), allFour(still),
                   _mm512_maskz_add_ps(0xFFFF, g, step)};
}

// ProcessPage with the tests taken at once and consecutive held
// destinations added in one pass (addHeldSends).
KSYN_MIX16 void processPageAvx512(const float* inL, const float* inR, float* const* buses, const float (*regFlt)[4],
                                  const int32_t (*regInt)[4])
{
    const MixPlan plan = planAvx512(regFlt, regInt);
    alignas(64) float heldGain[16];
    _mm512_store_ps(heldGain, plan.heldGain);
    HeldSend held[4];
    int pending = 0;
    for (int d = 0; d < 4; ++d) {
        const unsigned bit = 1u << (4 * d);
        if ((plan.silent & bit) || !(plan.inside & bit))
            continue; // adds nothing, or would write outside the stock
        const float* g0 = regFlt[2 * d];
        const float* inc = regFlt[2 * d + 1];
        const int32_t* left = regInt[2 * d];
        const int32_t* right = regInt[2 * d + 1];
        if ((plan.onePair & bit) && (plan.held & bit)) {
            held[pending++] = HeldSend{_mm_loadu_ps(g0), _mm_load_ps(heldGain + 4 * d), buses[left[0]], buses[right[0]]};
            continue;
        }
        addHeldSends(inL, inR, held, pending);
        pending = 0;
        if (plan.onePair & bit)
            addRampedGroup(inL, inR, buses[left[0]], buses[right[0]], klib_v4_load(g0), klib_v4_load(inc));
        else
            addLanes(inL, inR, buses, g0, inc, left, right);
    }
    addHeldSends(inL, inR, held, pending);
}
#endif

} // namespace

void CVtgMix::ProcessPage()
{
#if defined(__x86_64__)
    if (mixWidth() >= 2) {
        processPageAvx512(inL_, inR_, buses_, regFlt_, regInt_);
        return;
    }
#endif
    const KlibV4I4 nil = {0, 0, 0, 0}, buffers = {sutg::CStock::kBuffers, sutg::CStock::kBuffers,
                                                  sutg::CStock::kBuffers, sutg::CStock::kBuffers};
    for (int d = 0; d < 4; ++d) {
        const float* g0 = regFlt_[2 * d];
        const float* inc = regFlt_[2 * d + 1];
        const int32_t* left = regInt_[2 * d];
        const int32_t* right = regInt_[2 * d + 1];
        // The four lanes' tests at once (a lane's comparison is all ones
        // where it holds).
        KlibV4 g = klib_v4_load(g0);
        const KlibV4 step = klib_v4_load(inc);
        KlibV4I4 lb, rb;
        std::memcpy(&lb, left, sizeof lb);
        std::memcpy(&rb, right, sizeof rb);
        const KlibV4I4 still = step == klib_v4_splat(0.0f);
        if (allLanes(still & (g == klib_v4_splat(0.0f))))
            continue; // adds nothing
        if (!allLanes((lb >= nil) & (lb < buffers) & (rb >= nil) & (rb < buffers)))
            continue; // would write outside the stock
        if (allLanes((lb == KlibV4I4{lb[0], lb[0], lb[0], lb[0]}) & (rb == KlibV4I4{rb[0], rb[0], rb[0], rb[0]}))) {
            // One pair of buses for the whole group.
            float* busL = buses_[left[0]];
            float* busR = buses_[right[0]];
            if (allLanes(still)) {
                // No ramp: the walk holds g + 0 from its first step on (the
                // first frame takes g itself), so the frames need not wait
                // for one another.
                const KlibV4 held = g + step;
#if defined(__x86_64__)
                if (mixWidth() >= 1) {
                    __m128 first, hold;
                    std::memcpy(&first, &g, sizeof first);
                    std::memcpy(&hold, &held, sizeof hold);
                    addHeldAvx2(inL_, busL, first, hold);
                    addHeldAvx2(inR_, busR, first, hold);
                    continue;
                }
#endif
                for (int j = 0; j < kPage; j += 4) {
                    KlibV4 l[4], r[4];
                    for (int f = 0; f < 4; ++f) {
                        const KlibV4 gain = j + f == 0 ? g : held;
                        l[f] = klib_v4_load(inL_ + (j + f) * 4) * gain;
                        r[f] = klib_v4_load(inR_ + (j + f) * 4) * gain;
                    }
                    klib_v4_store(busL + j, klib_v4_load(busL + j) + laneSums(l[0], l[1], l[2], l[3]));
                    klib_v4_store(busR + j, klib_v4_load(busR + j) + laneSums(r[0], r[1], r[2], r[3]));
                }
                continue;
            }
            addRampedGroup(inL_, inR_, busL, busR, g, step);
            continue;
        }
        addLanes(inL_, inR_, buses_, g0, inc, left, right);
    }
}

} // namespace unit2
} // namespace ksyn
