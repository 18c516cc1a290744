#include "sef_mcd_mod.h"

#include "synth/effects/sef_held.h"

#include "synth/engine/dsp-util/KlibVec4.h"

#include <cstring>
#include <initializer_list>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace keff {
namespace dmi {
namespace up {
namespace sef {

namespace {

constexpr float kEps = 1.0f / 32768.0f;

inline float clampTo(float v, float lo, float hi)
{
    return sef_min(sef_max(v, lo), hi);
}

// The coefficient registers the program writes, by number.
enum Reg : unsigned {
    // Each tap's sweep: scale and offset (taps 0, 1), phase and depth (taps
    // 0-2, in their own encodings), position gain and amplitude modulation.
    kScale0 = 0, kOffset0 = 1, kPhase0 = 2, kDepth0 = 3, kPosGain0 = 4, kAmDepth0 = 5,
    kScale1 = 23, kOffset1 = 24, kPhase1 = 25, kDepth1 = 26, kPosGain1 = 27, kAmDepth1 = 28,
    kPhase2 = 46, kDepth2 = 47, kPosGain2 = 48, kAmDepth2 = 49, kPosGain3 = 55, kAmDepth3 = 56,
    // The equaliser sections of either line, five coefficients from each base.
    kEq1Sec0 = 8, kEq1Sec1 = 13, kEq1Sec2 = 18, kEq2Sec0 = 31, kEq2Sec1 = 36, kEq2Sec2 = 41,
    // The feedback gains: from the previous tap and the previous output
    // (lines 1, 2), and from the current tap (taps 0-3).
    kFbPrevTap0 = 52, kFbPrevOut0 = 53, kFb0 = 54, kFbPrevTap1 = 59, kFbPrevOut1 = 60, kFb1 = 61, kFb2 = 66,
    kFb3 = 73,
    // Into the two lines.
    kToLine1A = 64, kToLine1B = 65, kToLine2B = 71, kToLine2A = 72,
    // The levels (the letters are the ramps' slots, A to D).
    kInMixD = 6, kInMixA = 7, kInMixB = 29, kInMixC = 30, kLineMixA = 67, kLineMixD = 68, kLineMixC = 74,
    kTap1 = 75, kTaps34A = 76, kTaps34D = 77, kTapLevel1 = 78, kDryD = 79, kDryA = 80, kLevel1 = 81,
    kTap2 = 82, kTaps34C = 83, kTaps34B = 84, kTapLevel2 = 85, kDryB = 86, kDryC = 87, kLevel2 = 88,
    kRegCount = 89,
};

// The scale of a coefficient register; 0 for the registers the module
// ignores and for the sweep registers, which have their own encodings.
float scaleOf(unsigned reg)
{
    switch (reg) {
    case kScale0: case kScale1: return 16.0f;
    case kPhase0: case kPhase1: case kPhase2: case kDepth0: case kDepth1: case kDepth2: return 0.0f;
    case 50: case 51: case 57: case 58: case 62: case 63: case 69: case 70: return 0.0f;
    default: break;
    }
    if ((reg >= kEq1Sec2 && reg <= kEq1Sec2 + 4) || (reg >= kEq2Sec2 && reg <= kEq2Sec2 + 4))
        return 16.0f;
    if ((reg >= kEq1Sec1 && reg <= kEq1Sec1 + 4) || (reg >= kEq2Sec1 && reg <= kEq2Sec1 + 4))
        return 4.0f;
    if ((reg >= kEq1Sec0 && reg <= kEq1Sec0 + 4) || (reg >= kEq2Sec0 && reg <= kEq2Sec0 + 4) ||
        (reg >= kFbPrevTap0 && reg <= kFb0) || (reg >= kFbPrevTap1 && reg <= kFb1))
        return 2.0f;
    return 1.0f;
}

// EQ registers: line, section, coefficient (0 a0, 1 a1, 2 a2, 3 b1, 4 b2).
bool eqOf(unsigned reg, int& line, int& section, int& which)
{
    static const int bases[2][3] = {{kEq1Sec0, kEq1Sec1, kEq1Sec2}, {kEq2Sec0, kEq2Sec1, kEq2Sec2}};
    for (int l = 0; l < 2; ++l)
        for (int s = 0; s < 3; ++s) {
            const int b = bases[l][s];
            if (static_cast<int>(reg) >= b && static_cast<int>(reg) <= b + 4) {
                line = l;
                section = s;
                // Sent as a1, a2, b1, b2 at b..b+3 and a0 at b+4.
                which = static_cast<int>(reg) == b + 4 ? 0 : static_cast<int>(reg) - b + 1;
                return true;
            }
        }
    return false;
}

} // namespace

McdU5mMod::McdU5mMod(float* work, float* memory, uint32_t size) : McdModule(work), mem_(memory), mask_(size - 1) {}

void McdU5mMod::Reset()
{
    restProven_ = false;
    wp_ = 0;
    zeroMemory_.reset();
    rested_ = false;
    for (int k = 0; k < 4; ++k)
        tapPrev_[k] = phiPrev_[k] = 0.0f;
    for (auto& line : eq_)
        for (IirD1M& s : line)
            s.Reset();
    for (KlibItpLvl* l : {&inMix_, &lineMix_, &dry_, &tap1_, &tap2_, &taps34_})
        l->Reset();
}

void McdU5mMod::SetSampleRate(float rate)
{
    restProven_ = false;
    for (KlibItpLvl* l : {&inMix_, &lineMix_, &dry_, &tap1_, &tap2_, &taps34_})
        l->SetSampleRate(rate);
}

void McdU5mMod::SetCoef(short value, unsigned short reg)
{
    if (reg >= kRegCount)
        return;
    restProven_ = false;
    const float v = static_cast<float>(value) * s_fNrm16;
    switch (reg) {
    case kPhase0: case kPhase1: case kPhase2:
        phase_[reg == kPhase0 ? 0 : (reg == kPhase1 ? 1 : 2)] =
            static_cast<int32_t>(static_cast<uint32_t>(value) << 16);
        return;
    case kDepth0: case kDepth1: case kDepth2:
        depth_[reg == kDepth0 ? 0 : (reg == kDepth1 ? 1 : 2)] = v * (1.0f / 2147483648.0f);
        return;
    default: break;
    }
    const float s = scaleOf(reg);
    if (s == 0.0f)
        return;
    r_[reg] = v * s;
    int line, section, which;
    if (eqOf(reg, line, section, which)) {
        IirD1M& q = eq_[line][section];
        switch (which) {
        case 0: q.SetA0(r_[reg]); break;
        case 1: q.SetA1(r_[reg]); break;
        case 2: q.SetA2(r_[reg]); break;
        case 3: q.SetB1(r_[reg]); break;
        default: q.SetB2(r_[reg]); break;
        }
        return;
    }
    refresh(reg);
}

// Refreshes the vector or the ramp targets a register enters. The constant
// lanes take effect with the first write to their vector.
void McdU5mMod::refresh(unsigned reg)
{
    const float* r = r_;
    switch (reg) {
    case kScale0: case kScale1: case kOffset0: case kOffset1:
        scale_[0] = r[kScale0], scale_[1] = r[kScale1], scale_[2] = 1.0f, scale_[3] = 1.0f;
        offset_[0] = r[kOffset0], offset_[1] = r[kOffset1], offset_[2] = 0.0f, offset_[3] = 0.0f;
        break;
    case kPosGain0: case kPosGain1: case kPosGain2: case kPosGain3:
        posGain_[0] = r[kPosGain0], posGain_[1] = r[kPosGain1];
        posGain_[2] = r[kPosGain2], posGain_[3] = r[kPosGain3];
        break;
    case kAmDepth0: case kAmDepth1: case kAmDepth2: case kAmDepth3:
        amDepth_[0] = r[kAmDepth0], amDepth_[1] = r[kAmDepth1];
        amDepth_[2] = r[kAmDepth2], amDepth_[3] = r[kAmDepth3];
        break;
    case kFb0: case kFb1: case kFb2: case kFb3:
        fbCur_[0] = r[kFb0], fbCur_[1] = r[kFb1], fbCur_[2] = r[kFb2], fbCur_[3] = r[kFb3];
        break;
    case kFbPrevTap0: case kFbPrevTap1:
        fbPrevTap_[0] = r[kFbPrevTap0], fbPrevTap_[1] = r[kFbPrevTap1];
        break;
    case kFbPrevOut0: case kFbPrevOut1:
        fbPrevOut_[0] = r[kFbPrevOut0], fbPrevOut_[1] = r[kFbPrevOut1];
        break;
    case kToLine1A: case kToLine1B:
        toLine1_[0] = r[kToLine1A], toLine1_[1] = r[kToLine1B], toLine1_[2] = 1.0f, toLine1_[3] = 0.0f;
        break;
    case kToLine2B: case kToLine2A:
        toLine2_[0] = r[kToLine2A], toLine2_[1] = r[kToLine2B], toLine2_[2] = 0.0f, toLine2_[3] = 1.0f;
        break;
    default: updateTargets(); break;
    }
}

void McdU5mMod::updateTargets()
{
    const float* r = r_;
    inMix_.targetLevel[0] = 4.0f * r[kInMixA];
    inMix_.targetLevel[3] = 4.0f * r[kInMixD];
    inMix_.targetLevel[1] = 4.0f * r[kInMixB];
    inMix_.targetLevel[2] = 4.0f * r[kInMixC];
    lineMix_.targetLevel[0] = r[kLineMixA];
    lineMix_.targetLevel[3] = r[kLineMixD];
    lineMix_.targetLevel[1] = 0.0f;
    lineMix_.targetLevel[2] = r[kLineMixC];
    dry_.targetLevel[0] = 16.0f * r[kDryA] * r[kLevel1];
    dry_.targetLevel[3] = 16.0f * r[kDryD] * r[kLevel1];
    dry_.targetLevel[1] = 16.0f * r[kDryB] * r[kLevel2];
    dry_.targetLevel[2] = 16.0f * r[kDryC] * r[kLevel2];
    tap1_.targetLevel[0] = 16.0f * r[kTap1] * r[kTapLevel1] * r[kLevel1];
    tap2_.targetLevel[0] = 16.0f * r[kTap2] * r[kTapLevel2] * r[kLevel2];
    taps34_.targetLevel[0] = 16.0f * r[kTaps34A] * r[kTapLevel1] * r[kLevel1];
    taps34_.targetLevel[3] = 16.0f * r[kTaps34D] * r[kTapLevel1] * r[kLevel1];
    taps34_.targetLevel[1] = 16.0f * r[kTaps34B] * r[kTapLevel2] * r[kLevel2];
    taps34_.targetLevel[2] = 16.0f * r[kTaps34C] * r[kTapLevel2] * r[kLevel2];
}

void McdU5mMod::SetAdrs(unsigned int value, unsigned short reg)
{
    restProven_ = false;
    switch (reg) {
    case 6: read_[0] = value; break;
    case 30: read_[1] = value; break;
    case 51: read_[2] = value; break;
    case 57: read_[3] = value; break;
    case 9: read2_[0] = value + 1; break;
    case 33: read2_[1] = value + 1; break;
    case 54: read2_[2] = value + 1; break;
    case 60: read2_[3] = value + 1; break;
    case 69: write1_ = value; break;
    case 75: write2_ = value; break;
    default: return;
    }
    // The memory is known to hold +0.0 only after a whole sweep of one
    // write address over it.
    zeroMemory_.addressMoved();
    a_[reg / 3] = value;
}

void McdU5mMod::networkPlain(const float* line1, const float* line2, float* t1, float* t2, float* t3, float* t4, int n)
{
    float* const m = mem_;
    const uint32_t mask = mask_;
    float* const outs[4] = {t1, t2, t3, t4};
    const float* const L1 = lfo_[0];
    const float* const L2 = lfo_[1];
    const float* const L3 = lfo_[2];
    const float* const L4 = lfo_[3];
    const float* const L5 = lfo_[4];
    uint32_t w = wp_;
    uint32_t written = 0;
    for (int i = 0; i < n; ++i) {
        const float lv[4] = {L1[i], L2[i], L3[i], L4[i]};
        const int32_t sweepBase = sef_trunc32(L5[i] * 2147483648.0f);
        float phi[4];
        for (int k = 0; k < 4; ++k) {
            float mod = clampTo(lv[k] * scale_[k], -1.0f, 1.0f - kEps) + offset_[k];
            mod = k < 2 ? clampTo(mod, 0.0f, 1.0f - kEps) : clampTo(mod, -1.0f, 1.0f - kEps);
            const int32_t sum = static_cast<int32_t>(static_cast<uint32_t>(sweepBase) + static_cast<uint32_t>(phase_[k]));
            const float s = static_cast<float>(sum) * depth_[k];
            const float as = sef_min(sef_abs(s), 1.0f - kEps);
            const float P = 2048.0f * clampTo(as + mod * posGain_[k], -1.0f, 1.0f - kEps);
            const int32_t N = static_cast<int32_t>(P);
            const float f = P - static_cast<float>(N);
            const float a = m[(read_[k] + static_cast<uint32_t>(N) + w) & mask];
            const float b = m[(read2_[k] + static_cast<uint32_t>(N) + w) & mask];
            const float tap = a + (b - a) * f;
            outs[k][i] = (1.0f + amDepth_[k] * mod) * tap;
            phi[k] = fbCur_[k] * tap + fbPrevTap_[k] * tapPrev_[k] + fbPrevOut_[k] * phiPrev_[k];
            tapPrev_[k] = tap;
            phiPrev_[k] = phi[k];
        }
        const float x1 = (((line1[i] + toLine1_[0] * phi[0]) + toLine1_[1] * phi[1]) + toLine1_[2] * phi[2]) +
                         toLine1_[3] * phi[3];
        const float x2 = (((line2[i] + toLine2_[0] * phi[0]) + toLine2_[1] * phi[1]) + toLine2_[2] * phi[2]) +
                         toLine2_[3] * phi[3];
        const float v1 = clampTo(x1, -1.0f, 1.0f - kEps), v2 = clampTo(x2, -1.0f, 1.0f - kEps);
        m[(write1_ + w) & mask] = v1;
        m[(write2_ + w) & mask] = v2;
        written |= bitsOf(v1) | bitsOf(v2);
        w = (w - 1) & mask;
    }
    wp_ = w;
    zeroMemory_.page(written, n, mask + 1);
}

void McdU5mMod::equalisePlain(float* line1, float* line2, int n)
{
    for (int s = 0; s < 3; ++s) {
        eq_[0][s].Process2(line1, line1, n);
        eq_[1][s].Process2(line2, line2, n);
    }
}

namespace {

// One EQ section of both lines: coefficients and state, line 1 in lane 0
// and line 2 in lane 1 (lanes 2 and 3 run at zero).
struct EqPair {
    KlibV4 a0, a1, a2, b1, b2, x1, x2, y1, y2;

    EqPair(const IirD1M& p, const IirD1M& q)
        : a0{p.A0, q.A0, 0.0f, 0.0f}, a1{p.A1, q.A1, 0.0f, 0.0f}, a2{p.A2, q.A2, 0.0f, 0.0f},
          b1{p.B1, q.B1, 0.0f, 0.0f}, b2{p.B2, q.B2, 0.0f, 0.0f}, x1{p.x1, q.x1, 0.0f, 0.0f},
          x2{p.x2, q.x2, 0.0f, 0.0f}, y1{p.y1, q.y1, 0.0f, 0.0f}, y2{p.y2, q.y2, 0.0f, 0.0f}
    {
    }

    KlibV4 step(KlibV4 x)
    {
        const KlibV4 v = a0 * x + a1 * x1 + a2 * x2 + b1 * y1 + b2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = v;
        return v;
    }

    void store(IirD1M& p, IirD1M& q) const
    {
        p.x1 = x1[0], p.x2 = x2[0], p.y1 = y1[0], p.y2 = y2[0];
        q.x1 = x1[1], q.x2 = x2[1], q.y1 = y1[1], q.y2 = y2[1];
    }
};

} // namespace

// Both lines' three sections sample by sample, each section's two lines as
// two lanes of one vector: each lane does what the section's own loop
// does, in the same order, so the results are the same bits. The sections
// of the cascade and the two lines overlap instead of each section waiting
// on its own last output a page long. (Named sections, not an array, so
// that their states stay in registers.)
//
// Skewed by a sample a section: a step takes the first section at sample
// i, the second at i - 1 and the third at i - 2, so its three sections are
// independent of each other and each waits only on its own last output
// (taken through the cascade within a sample, a sample's three sections
// are one long chain, and the processor runs out of room for the waiting
// operations of the samples it would overlap).
void McdU5mMod::equalise(float* line1, float* line2, int n)
{
    EqPair s0(eq_[0][0], eq_[1][0]), s1(eq_[0][1], eq_[1][1]), s2(eq_[0][2], eq_[1][2]);
    auto in = [&](int i) { return KlibV4{line1[i], line2[i], 0.0f, 0.0f}; };
    auto out = [&](int i, KlibV4 v) {
        line1[i] = v[0];
        line2[i] = v[1];
    };
    if (n >= 2) {
        // v0: the first section's output of the step's last sample, v1 the
        // second's of the sample before.
        KlibV4 v0 = s0.step(in(0));
        KlibV4 v1 = s1.step(v0);
        v0 = s0.step(in(1));
        for (int i = 2; i < n; ++i) {
            const KlibV4 v2 = s2.step(v1);
            v1 = s1.step(v0);
            v0 = s0.step(in(i));
            out(i - 2, v2);
        }
        out(n - 2, s2.step(v1));
        out(n - 1, s2.step(s1.step(v0)));
    } else {
        for (int i = 0; i < n; ++i)
            out(i, s2.step(s1.step(s0.step(in(i)))));
    }
    s0.store(eq_[0][0], eq_[1][0]);
    s1.store(eq_[0][1], eq_[1][1]);
    s2.store(eq_[0][2], eq_[1][2]);
}

namespace {

typedef uint32_t U4 __attribute__((vector_size(16)));
typedef int32_t I4 __attribute__((vector_size(16)));

inline KlibV4 clamp4(KlibV4 v, KlibV4 lo, KlibV4 hi)
{
    return klib_v4_min(klib_v4_max(v, lo), hi);
}

// What the taps' preparation reads: the per-tap vectors of the network.
struct TapPrep {
    KlibV4 scale, offset, depth, posGain, amDepth, modLow;
    U4 phase, read1, read2;
    uint32_t mask;
};

#if defined(__x86_64__)
typedef float F8 __attribute__((vector_size(32)));
typedef int32_t I8 __attribute__((vector_size(32)));
typedef uint32_t U8 __attribute__((vector_size(32)));

#define KSEF_AVX2 __attribute__((target("avx2"), always_inline)) inline

// A tap vector for two samples.
KSEF_AVX2 F8 twice(KlibV4 v)
{
    return __builtin_shufflevector(v, v, 0, 1, 2, 3, 0, 1, 2, 3);
}
KSEF_AVX2 U8 twice(U4 v)
{
    return __builtin_shufflevector(v, v, 0, 1, 2, 3, 0, 1, 2, 3);
}

// MINPS and MAXPS eight wide: a < b ? a : b and a > b ? a : b.
KSEF_AVX2 F8 min8(F8 a, F8 b)
{
    return (F8)_mm256_min_ps((__m256)a, (__m256)b);
}
KSEF_AVX2 F8 max8(F8 a, F8 b)
{
    return (F8)_mm256_max_ps((__m256)a, (__m256)b);
}

#undef KSEF_AVX2

// The taps' preparation (McdU5mMod::network's first pass) two samples to
// a vector, four samples a step, for as many whole steps as len holds;
// gives the samples done. Each lane does what the four-wide form's lane
// does: the same clamps (MINPS and MAXPS, operands in the same order), the
// same conversions, and no fused multiply-add (AVX2 without FMA).
__attribute__((target("avx2"))) int prepareEight(const TapPrep& c, const float* const L[5], uint32_t w, int len,
                                                 U4* ia, U4* ib, KlibV4* frac, KlibV4* level)
{
    const F8 scale = twice(c.scale), offset = twice(c.offset), depth = twice(c.depth);
    const F8 posGain = twice(c.posGain), amDepth = twice(c.amDepth), modLow = twice(c.modLow);
    const U8 phase = twice(c.phase), read1 = twice(c.read1), read2 = twice(c.read2);
    const U8 maskV = U8{c.mask, c.mask, c.mask, c.mask, c.mask, c.mask, c.mask, c.mask};
    const F8 top = F8{} + (1.0f - kEps), minusOne = F8{} - 1.0f;
    int i = 0;
    for (; i + 4 <= len; i += 4) {
        KlibV4 r0, r1, r2, r3, sw;
        std::memcpy(&r0, L[0] + i, sizeof r0);
        std::memcpy(&r1, L[1] + i, sizeof r1);
        std::memcpy(&r2, L[2] + i, sizeof r2);
        std::memcpy(&r3, L[3] + i, sizeof r3);
        std::memcpy(&sw, L[4] + i, sizeof sw);
        // Sample-major: samples i, i + 1 in one vector, i + 2, i + 3 in
        // the other, each sample's four taps in order.
        const F8 a = __builtin_shufflevector(r0, r1, 0, 4, 1, 5, 2, 6, 3, 7);
        const F8 b = __builtin_shufflevector(r2, r3, 0, 4, 1, 5, 2, 6, 3, 7);
        const F8 lv[2] = {__builtin_shufflevector(a, b, 0, 1, 8, 9, 2, 3, 10, 11),
                          __builtin_shufflevector(a, b, 4, 5, 12, 13, 6, 7, 14, 15)};
        const KlibV4 sweep = sw * 2147483648.0f;
        const I4 base = reinterpret_cast<I4>(_mm_cvttps_epi32(reinterpret_cast<__m128>(sweep)));
        const U4 ub = reinterpret_cast<const U4&>(base);
        const U8 bases[2] = {__builtin_shufflevector(ub, ub, 0, 0, 0, 0, 1, 1, 1, 1),
                             __builtin_shufflevector(ub, ub, 2, 2, 2, 2, 3, 3, 3, 3)};
        for (int h = 0; h < 2; ++h) {
            F8 mod = min8(max8(lv[h] * scale, minusOne), top) + offset;
            mod = min8(max8(mod, modLow), top);
            const U8 sum = bases[h] + phase;
            const F8 s = __builtin_convertvector(reinterpret_cast<const I8&>(sum), F8) * depth;
            const F8 as = min8(s < 0.0f ? -s : s, top);
            const F8 P = 2048.0f * min8(max8(as + mod * posGain, minusOne), top);
            const I8 N = __builtin_convertvector(P, I8);
            const F8 f = P - __builtin_convertvector(N, F8);
            const uint32_t w0 = w - static_cast<uint32_t>(i + 2 * h), w1 = w0 - 1u;
            const U8 wv = U8{w0, w0, w0, w0, w1, w1, w1, w1};
            const U8 xa = (read1 + reinterpret_cast<const U8&>(N) + wv) & maskV;
            const U8 xb = (read2 + reinterpret_cast<const U8&>(N) + wv) & maskV;
            const F8 lvl = 1.0f + amDepth * mod;
            std::memcpy(ia + i + 2 * h, &xa, sizeof xa);
            std::memcpy(ib + i + 2 * h, &xb, sizeof xb);
            std::memcpy(frac + i + 2 * h, &f, sizeof f);
            std::memcpy(level + i + 2 * h, &lvl, sizeof lvl);
        }
    }
    return i;
}
#endif

} // namespace

// The four taps as the four lanes of one vector: each lane does what the
// plain form does for its tap, operation for operation (the clamps are the
// same a > b ? a : b and a < b ? a : b lane rules, the conversions the same
// round-to-nearest and truncation), so the results are the same bits. The
// line sums keep their order, tap by tap.
//
// In two passes over up to a page: first what depends on the modulation
// alone (each tap's read addresses, interpolation weight and level, for
// every sample), then the reads, the feedback and the line writes in sample
// order. The memory is touched only in the second pass, in the plain form's
// order.
void McdU5mMod::network(const float* line1, const float* line2, float* t1, float* t2, float* t3, float* t4, int n,
                        const float* heldTaps, float* out1, float* out2)
{
    float* const m = mem_;
    const uint32_t mask = mask_;
    const KlibV4 top = klib_v4_splat(1.0f - kEps), minusOne = klib_v4_splat(-1.0f);
    const KlibV4 modLow = KlibV4{0.0f, 0.0f, -1.0f, -1.0f};
    const KlibV4 scale = klib_v4_load(scale_), offset = klib_v4_load(offset_);
    const KlibV4 depth = klib_v4_load(depth_), posGain = klib_v4_load(posGain_), amDepth = klib_v4_load(amDepth_);
    const KlibV4 fbCur = klib_v4_load(fbCur_), fbPrevTap = klib_v4_load(fbPrevTap_);
    const KlibV4 fbPrevOut = klib_v4_load(fbPrevOut_);
    const KlibV4 toLine1 = klib_v4_load(toLine1_), toLine2 = klib_v4_load(toLine2_);
    const U4 phase = U4{static_cast<uint32_t>(phase_[0]), static_cast<uint32_t>(phase_[1]),
                        static_cast<uint32_t>(phase_[2]), static_cast<uint32_t>(phase_[3])};
    const U4 read1 = U4{read_[0], read_[1], read_[2], read_[3]};
    const U4 read2 = U4{read2_[0], read2_[1], read2_[2], read2_[3]};
    const U4 maskV = U4{mask, mask, mask, mask};
    const uint32_t write1 = write1_, write2 = write2_;
    KlibV4 tapPrev = klib_v4_load(tapPrev_), phiPrev = klib_v4_load(phiPrev_);
    uint32_t w = wp_;
    U4 written = U4{0, 0, 0, 0};
    U4 ia[kPage], ib[kPage];
    KlibV4 frac[kPage], level[kPage], outs[kPage];
    for (int done = 0; done < n; done += kPage) {
        const int len = n - done < kPage ? n - done : kPage;
        const float* const L1 = lfo_[0] + done;
        const float* const L2 = lfo_[1] + done;
        const float* const L3 = lfo_[2] + done;
        const float* const L4 = lfo_[3] + done;
        const float* const L5 = lfo_[4] + done;
        // One sample's taps from its modulation values and sweep.
        auto prepare = [&](int i, KlibV4 lv, uint32_t sweepBase) {
            KlibV4 mod = clamp4(lv * scale, minusOne, top) + offset;
            mod = clamp4(mod, modLow, top);
            const U4 sum = U4{sweepBase, sweepBase, sweepBase, sweepBase} + phase;
            const KlibV4 s = __builtin_convertvector(reinterpret_cast<const I4&>(sum), KlibV4) * depth;
            const KlibV4 as = klib_v4_min(klib_v4_abs(s), top);
            const KlibV4 P = 2048.0f * clamp4(as + mod * posGain, minusOne, top);
            const I4 N = __builtin_convertvector(P, I4);
            frac[i] = P - __builtin_convertvector(N, KlibV4);
            const uint32_t wi = w - static_cast<uint32_t>(i);
            const U4 wv = U4{wi, wi, wi, wi};
            ia[i] = (read1 + reinterpret_cast<const U4&>(N) + wv) & maskV;
            ib[i] = (read2 + reinterpret_cast<const U4&>(N) + wv) & maskV;
            level[i] = 1.0f + amDepth * mod;
        };
        int i = 0;
#if defined(__x86_64__)
        if (sef_EffectsAvx2()) {
            const TapPrep prep{scale, offset, depth, posGain, amDepth, modLow, phase, read1, read2, mask};
            const float* const pages[5] = {L1, L2, L3, L4, L5};
            i = prepareEight(prep, pages, w, len, ia, ib, frac, level);
        }
#endif
#if defined(__SSE2__)
        // Four samples at a time: the four modulation pages turned into
        // one vector per sample, the four sweeps converted at once (the
        // processor's truncation gives the lowest value out of range and
        // for NaN, as sef_trunc32 does).
        for (; i + 4 <= len; i += 4) {
            const KlibV4 r0 = klib_v4_load(L1 + i), r1 = klib_v4_load(L2 + i);
            const KlibV4 r2 = klib_v4_load(L3 + i), r3 = klib_v4_load(L4 + i);
            const KlibV4 t0 = __builtin_shufflevector(r0, r1, 0, 4, 1, 5), t1 = __builtin_shufflevector(r2, r3, 0, 4, 1, 5);
            const KlibV4 t2 = __builtin_shufflevector(r0, r1, 2, 6, 3, 7), t3 = __builtin_shufflevector(r2, r3, 2, 6, 3, 7);
            const KlibV4 sweep = klib_v4_load(L5 + i) * 2147483648.0f;
            const I4 base = reinterpret_cast<I4>(_mm_cvttps_epi32(reinterpret_cast<__m128>(sweep)));
            prepare(i, __builtin_shufflevector(t0, t1, 0, 1, 4, 5), static_cast<uint32_t>(base[0]));
            prepare(i + 1, __builtin_shufflevector(t0, t1, 2, 3, 6, 7), static_cast<uint32_t>(base[1]));
            prepare(i + 2, __builtin_shufflevector(t2, t3, 0, 1, 4, 5), static_cast<uint32_t>(base[2]));
            prepare(i + 3, __builtin_shufflevector(t2, t3, 2, 3, 6, 7), static_cast<uint32_t>(base[3]));
        }
#endif
        for (; i < len; ++i)
            prepare(i, KlibV4{L1[i], L2[i], L3[i], L4[i]},
                    static_cast<uint32_t>(sef_trunc32(L5[i] * 2147483648.0f)));
        const float* const in1 = line1 + done;
        const float* const in2 = line2 + done;
        for (int i = 0; i < len; ++i) {
            const U4 a4 = ia[i], b4 = ib[i];
            const KlibV4 a = KlibV4{m[a4[0]], m[a4[1]], m[a4[2]], m[a4[3]]};
            const KlibV4 b = KlibV4{m[b4[0]], m[b4[1]], m[b4[2]], m[b4[3]]};
            const KlibV4 tap = a + (b - a) * frac[i];
            outs[i] = level[i] * tap;
            const KlibV4 phi = fbCur * tap + fbPrevTap * tapPrev + fbPrevOut * phiPrev;
            tapPrev = tap;
            phiPrev = phi;
            // Both lines' sums side by side: lanes 0 and 1 add the taps'
            // terms in tap order.
            const KlibV4 g1 = toLine1 * phi, g2 = toLine2 * phi;
            const KlibV4 lo = __builtin_shufflevector(g1, g2, 0, 4, 1, 5);
            const KlibV4 hi = __builtin_shufflevector(g1, g2, 2, 6, 3, 7);
            KlibV4 x = KlibV4{in1[i], in2[i], 0.0f, 0.0f} + lo;
            x = x + __builtin_shufflevector(lo, lo, 2, 3, 2, 3);
            x = x + hi;
            x = x + __builtin_shufflevector(hi, hi, 2, 3, 2, 3);
            x = clamp4(x, minusOne, top);
            written |= reinterpret_cast<U4>(x);
            m[(write1 + w) & mask] = x[0];
            m[(write2 + w) & mask] = x[1];
            w = (w - 1) & mask;
        }
        if (heldTaps) {
            // What the held level ramps do (klib_buf_MulAdd for taps 1 and
            // 2, then klib_buf_XfdAdd for taps 3 and 4), sample by sample
            // in the same order, on the taps straight from the sample
            // vectors (four samples through a 4 x 4 transpose).
            const float g1 = heldTaps[0], g2 = heldTaps[1];
            const float gA = heldTaps[2], gB = heldTaps[3], gC = heldTaps[4], gD = heldTaps[5];
            const KlibV4 g1v = klib_v4_splat(g1), g2v = klib_v4_splat(g2), gAv = klib_v4_splat(gA);
            const KlibV4 gBv = klib_v4_splat(gB), gCv = klib_v4_splat(gC), gDv = klib_v4_splat(gD);
            float* const o1 = out1 + done;
            float* const o2 = out2 + done;
            int j = 0;
            for (; j + 4 <= len; j += 4) {
                const KlibV4 v0 = outs[j], v1 = outs[j + 1], v2 = outs[j + 2], v3 = outs[j + 3];
                const KlibV4 lo01 = __builtin_shufflevector(v0, v1, 0, 4, 1, 5);
                const KlibV4 lo23 = __builtin_shufflevector(v2, v3, 0, 4, 1, 5);
                const KlibV4 hi01 = __builtin_shufflevector(v0, v1, 2, 6, 3, 7);
                const KlibV4 hi23 = __builtin_shufflevector(v2, v3, 2, 6, 3, 7);
                const KlibV4 T1 = __builtin_shufflevector(lo01, lo23, 0, 1, 4, 5);
                const KlibV4 T2 = __builtin_shufflevector(lo01, lo23, 2, 3, 6, 7);
                const KlibV4 T3 = __builtin_shufflevector(hi01, hi23, 0, 1, 4, 5);
                const KlibV4 T4 = __builtin_shufflevector(hi01, hi23, 2, 3, 6, 7);
                KlibV4 a = klib_v4_load(o1 + j) + T1 * g1v;
                KlibV4 b = klib_v4_load(o2 + j) + T2 * g2v;
                a = a + (T3 * gAv + T4 * gDv);
                b = b + (T3 * gBv + T4 * gCv);
                klib_v4_store(o1 + j, a);
                klib_v4_store(o2 + j, b);
            }
            for (; j < len; ++j) {
                const KlibV4 v = outs[j];
                float a = o1[j] + v[0] * g1, b = o2[j] + v[1] * g2;
                a += v[2] * gA + v[3] * gD;
                b += v[2] * gB + v[3] * gC;
                o1[j] = a;
                o2[j] = b;
            }
        } else {
            for (int i = 0; i < len; ++i) {
                t1[done + i] = outs[i][0];
                t2[done + i] = outs[i][1];
                t3[done + i] = outs[i][2];
                t4[done + i] = outs[i][3];
            }
        }
    }
    klib_v4_store(tapPrev_, tapPrev);
    klib_v4_store(phiPrev_, phiPrev);
    wp_ = w;
    // Lanes 0 and 1 hold the two lines' writes.
    zeroMemory_.page(written[0] | written[1], n, mask + 1);
}

// The sections hold +0.0 in every state and give +0.0 for a sample of +0.0
// (a sum of signed zeros is -0.0 only when every term is; a coefficient
// that is not finite gives NaN): a page of +0.0 then leaves the lines and
// the states as they are.
bool McdU5mMod::eqAtRest(const float* line1, const float* line2, int n) const
{
    return eqStatesAtRest() && allPlusZero(line1, n) && allPlusZero(line2, n);
}

bool McdU5mMod::eqStatesAtRest() const
{
    for (const auto& line : eq_)
        for (const IirD1M& q : line) {
            if ((bitsOf(q.x1) | bitsOf(q.x2) | bitsOf(q.y1) | bitsOf(q.y2)) != 0)
                return false;
            const float v = q.A0 * q.x1 + q.A1 * q.x1 + q.A2 * q.x2 + q.B1 * q.y1 + q.B2 * q.y2;
            if (bitsOf(v) != 0)
                return false;
        }
    return true;
}

// With the memory all +0.0 every tap reads +0.0 (a + (b - a) f is +0.0 for
// a = b = +0.0 and any finite f; f always is). The feedback sum of the
// zero taps and the zero previous values must be +0.0, so that it stays
// so; a tap's level 1 + d m (m bounded to [-1, 1), never NaN) is not below
// zero while |d| <= 1, so the taps come out +0.0; and each line's write,
// its sample plus the feedback terms (signed zeros), is +0.0 when the
// sample is +0.0, and keeps the memory as it is.
bool McdU5mMod::networkAtRest(const float* line1, const float* line2, int n) const
{
    return networkStatesAtRest() && allPlusZero(line1, n) && allPlusZero(line2, n);
}

bool McdU5mMod::networkStatesAtRest() const
{
    if (!zeroMemory_.allPlusZero(mask_ + 1))
        return false;
    for (int k = 0; k < 4; ++k) {
        if ((bitsOf(tapPrev_[k]) | bitsOf(phiPrev_[k])) != 0 || !(sef_abs(amDepth_[k]) <= 1.0f))
            return false;
        const float phi = fbCur_[k] * tapPrev_[k] + fbPrevTap_[k] * tapPrev_[k] + fbPrevOut_[k] * phiPrev_[k];
        if (bitsOf(phi) != 0)
            return false;
    }
    return true;
}

namespace {

// Fills the two outputs with one value each, as a loop that writes both
// sides sample by sample leaves them: each side whole where the two do not
// overlap.
void fillPair(float** outputs, float v1, float v2, int n)
{
    float* const o1 = outputs[0];
    float* const o2 = outputs[1];
    if (o1 + n <= o2 || o2 + n <= o1) {
        klib_buf_SetRep(v1, o1, n);
        klib_buf_SetRep(v2, o2, n);
        return;
    }
    for (int i = 0; i < n; ++i) {
        o1[i] = v1;
        o2[i] = v2;
    }
}

// A level whose used slots stand at their targets: over a page it neither
// ramps nor moves, and its pass multiplies by the slots' levels.
bool heldLevel(const KlibItpLvl& l, int slots)
{
    for (int k = 0; k < slots; ++k)
        if (l.level[k] != l.targetLevel[k])
            return false;
    return true;
}

} // namespace

// On a page whose two inputs are all +0.0, every sample of each buffer
// the page makes is one value: the level passes' products and sums on
// +0.0 (klib_buf_XfdRep's a g1 + b g4 and a g2 + b g3, klib_buf_MulAdd's
// out + in g, klib_buf_XfdAdd's out + (a g1 + b g4)), worked out once here
// in the same order. When both lines come out +0.0, both before and after
// the line mix, and the EQ and the network rest on their states, the page
// is what ProcessPage would make of it: the EQ and the network skipped,
// the taps +0.0, each output one value.
bool McdU5mMod::restWholePage(float** inputs, float** outputs, int n)
{
    if (restProven_) {
        // Only the send can have changed since the page that proved it.
        if (!allPlusZero(inputs[0], n) || !allPlusZero(inputs[1], n))
            return false;
        fillPair(outputs, restOut_[0], restOut_[1], n);
        return true;
    }
    if (!heldLevel(inMix_, 4) || !heldLevel(dry_, 4) || !heldLevel(lineMix_, 4) || !heldLevel(tap1_, 1) ||
        !heldLevel(tap2_, 1) || !heldLevel(taps34_, 4))
        return false;
    const float z = 0.0f;
    auto xfd = [](float a, float b, const float* g, float& o1, float& o2) {
        o1 = a * g[0] + b * g[3];
        o2 = a * g[1] + b * g[2];
    };
    float l1, l2, m1, m2, d1, d2;
    xfd(z, z, inMix_.level, l1, l2);
    if ((bitsOf(l1) | bitsOf(l2)) != 0)
        return false;
    xfd(l1, l2, lineMix_.level, m1, m2);
    if ((bitsOf(m1) | bitsOf(m2)) != 0 || !eqStatesAtRest() || !networkStatesAtRest())
        return false;
    if (!allPlusZero(inputs[0], n) || !allPlusZero(inputs[1], n))
        return false;
    xfd(l1, l2, dry_.level, d1, d2);
    d1 = d1 + z * tap1_.level[0];
    d2 = d2 + z * tap2_.level[0];
    const float* const g = taps34_.level;
    d1 = d1 + (z * g[0] + z * g[3]);
    d2 = d2 + (z * g[1] + z * g[2]);
    fillPair(outputs, d1, d2, n);
    restOut_[0] = d1;
    restOut_[1] = d2;
    restProven_ = true;
    return true;
}

void McdU5mMod::runLfos(int n)
{
    for (int k = 0; k < lfoCount_; ++k)
        lfos_[k].Process(lfo_[k], n);
}

void McdU5mMod::skipLfos(int n)
{
    for (int k = 0; k < lfoCount_; ++k)
        lfos_[k].Skip(lfo_[k], n);
}

bool McdU5mMod::ProcessPage(float** inputs, float** outputs, int n)
{
    float* const line1 = work_ + kLfoPages;
    float* const line2 = line1 + kPage;
    float* const t1 = line2 + kPage;
    float* const t2 = t1 + kPage;
    float* const t3 = t2 + kPage;
    float* const t4 = t3 + kPage;
    const bool plain = sef_EffectsBaseline();
    // The variation block's usual page in the synth: nothing sent, nothing
    // held, no level moving.
    if (!plain && n > 0 && restWholePage(inputs, outputs, n)) {
        skipLfos(n);
        wp_ = (wp_ - static_cast<uint32_t>(n)) & mask_;
        rested_ = restedWhole_ = true;
        return true;
    }
    restProven_ = restedWhole_ = false;
    sef_levelXfdRep(inMix_, inputs[0], inputs[1], line1, line2, n);
    // A silent send into a module whose memory and states hold +0.0 (the
    // variation block, mostly) skips the EQ and the network: what they
    // would leave is known to the bit. The level ramps run as ever.
    rested_ = false;
    if (plain)
        equalisePlain(line1, line2, n);
    else if (!eqAtRest(line1, line2, n))
        equalise(line1, line2, n);
    sef_levelXfdRep(dry_, line1, line2, outputs[0], outputs[1], n);
    sef_levelXfdRep(lineMix_, line1, line2, line1, line2, n);
    // Only the network reads the LFO pages: a resting page moves the LFOs
    // on without making them.
    if (plain) {
        runLfos(n);
        networkPlain(line1, line2, t1, t2, t3, t4, n);
    } else if (n > 0 && networkAtRest(line1, line2, n)) {
        skipLfos(n);
        for (float* t : {t1, t2, t3, t4})
            std::memset(t, 0, sizeof(float) * static_cast<size_t>(n));
        wp_ = (wp_ - static_cast<uint32_t>(n)) & mask_;
        rested_ = true;
    } else {
        runLfos(n);
        float held[6];
        if (n > 0 && tapsHeld(held)) {
            network(line1, line2, t1, t2, t3, t4, n, held, outputs[0], outputs[1]);
            return true;
        }
        network(line1, line2, t1, t2, t3, t4, n);
    }
    sef_levelMulAdd(tap1_, t1, outputs[0], n);
    sef_levelMulAdd(tap2_, t2, outputs[1], n);
    sef_levelXfdAdd(taps34_, t3, t4, outputs[0], outputs[1], n);
    return true;
}

// A level whose slot stands at its target neither ramps nor moves over a
// page: the ramps then add their taps at the held gains (tap 1 and 2 on
// slot 0, taps 3 and 4 on slots 0 to 3).
bool McdU5mMod::tapsHeld(float* gains) const
{
    if (tap1_.level[0] != tap1_.targetLevel[0] || tap2_.level[0] != tap2_.targetLevel[0])
        return false;
    for (int k = 0; k < 4; ++k)
        if (taps34_.level[k] != taps34_.targetLevel[k])
            return false;
    gains[0] = tap1_.level[0];
    gains[1] = tap2_.level[0];
    for (int k = 0; k < 4; ++k)
        gains[2 + k] = taps34_.level[k];
    return true;
}

} // namespace sef
} // namespace up
} // namespace dmi
} // namespace keff
