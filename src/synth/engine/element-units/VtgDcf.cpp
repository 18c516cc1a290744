#include "VtgDcf.h"

#include "synth/engine/dsp-util/KlibVec4.h"
#include "VtgTables.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

#if defined(__x86_64__)
#include "VtgLanes8.h"
#endif

namespace ksyn {
namespace unit2 {

namespace {

int s_filterLimit = 2;
#if defined(__x86_64__)
// Asked once when the program loads, so that rendering never meets the
// guard of a first use: 2 with AVX-512, 1 with AVX2, 0 otherwise.
int detectWidth()
{
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f"))
        return 2;
    return __builtin_cpu_supports("avx2") ? 1 : 0;
}
const int s_width = detectWidth();
#else
const int s_width = 0;
#endif

float q0(float x)
{
    if (x < 0.5f)
        return 2.0f;
    if (x < 1.0f)
        return 3.0f - 2.0f * x;
    if (x < 2.0f)
        return 2.0f - x;
    return 0.0f;
}

int32_t clampI(int32_t v, int32_t lo, int32_t hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

constexpr double kPi = 3.14159265358979323846;

} // namespace

void ksyn_unit2_FilterUseBaseline(bool on)
{
    s_filterLimit = on ? 0 : 2;
}

void ksyn_unit2_FilterLimitWidth(int widest)
{
    s_filterLimit = widest < 0 ? 0 : (widest > 2 ? 2 : widest);
}

int ksyn_unit2_FilterWidth()
{
    return s_width < s_filterLimit ? s_width : s_filterLimit;
}

int ksyn_unit2_FilterWidthAvailable()
{
    return s_width;
}

bool ksyn_unit2_FilterUseAvx2()
{
    return ksyn_unit2_FilterWidth() >= 1;
}

void CDcfCoef::SetSampleRate(float rate)
{
    if (!(rate > 0.0f))
        return;
    offset_ = static_cast<float>(1200.0 * std::log2(44100.0 / rate));
    f_ = std::exp2((cutoff_ + offset_ - 19200.0f) / 1200.0f);
    SetCoef();
}

void CDcfCoef::SetType(float t)
{
    type = static_cast<int32_t>(t);
    twoPole_ = type < 7;
    bandNorm_ = type == 2 || type == 9;
    onePole_ = type == 5 || type == 6 || type == 11 || type == 12;
    LP = HP = BE = c_ = 0.0f;
    switch (type) {
    case 0: case 5: case 7: case 11: LP = 1.0f; break;
    case 1: case 8: HP = 1.0f; break;
    case 3: BE = 1.0f; break;
    case 2: case 4: case 6: case 9: case 10: case 12: c_ = 1.0f; break;
    default: break;
    }
    SetCoef();
}

void CDcfCoef::SetCutoff(float c)
{
    cutoff_ = c;
    f_ = std::exp2((cutoff_ + offset_ - 19200.0f) / 1200.0f);
    SetCoef();
}

namespace {

float resoFromLog(float x)
{
    const float u = (32.0f - x) * 0.03125f;
    const float n = std::floor(u);
    return 2.0f * g_tblLogLin_Psd[static_cast<int>((u - n) * 4096.0f)] * ksyn_unit2_Pow2Neg(static_cast<int32_t>(n));
}

float clampResoLog(float x)
{
    if (x > 32.0f)
        x = 32.0f;
    if (!(x >= -223.0f))
        x = -223.0f;
    return x;
}

} // namespace

void CDcfCoef::SetResoLog(float x)
{
    x = clampResoLog(x);
    R_ = resoFromLog(x);
    resoLog_ = x;
    resoLogValid_ = true;
    SetCoef();
}

void CDcfCoef::SetResoLin(float v)
{
    R_ = v;
    resoLogValid_ = false;
    SetCoef();
}

__attribute__((always_inline)) inline void CDcfCoef::twoPoleCoef()
{
    FA = FB = f_;
    const float q = ksyn_unit2_MinOf(q0(f_), R_);
    QA = self_ ? 0.0f : q;
    QB = (bandNorm_ ? 1.0f : q) * c_;
    S_A = 1.0f;
}

bool CDcfCoef::SetCutoffResoSelf(float c, float x, float v)
{
    return cutoffResoSelf(c, x, v);
}

__attribute__((always_inline)) inline bool CDcfCoef::cutoffResoSelf(float c, float x, float v)
{
    bool changed = false;
    if (!(c == cutoff_)) {
        cutoff_ = c;
        f_ = std::exp2((cutoff_ + offset_ - 19200.0f) / 1200.0f);
        changed = true;
    }
    x = clampResoLog(x);
    if (!resoLogValid_ || !(x == resoLog_)) {
        R_ = resoFromLog(x);
        resoLog_ = x;
        resoLogValid_ = true;
        changed = true;
    }
    const bool self = v > 0.5f;
    if (self != self_) {
        self_ = self;
        changed = true;
    }
    if (!changed)
        return false;
    if (type >= 0 && type <= 4)
        twoPoleCoef(); // SetCoef's branch, inline
    else
        SetCoef();
    return true;
}

void CDcfCoef::SetSelf(float v)
{
    self_ = v > 0.5f;
    SetCoef();
}

void CDcfCoef::SetThru(float v)
{
    thru_ = v > 0.5f;
    Thru = thru_ ? 1.0f : 0.0f;
    SetCoef();
}

void CDcfCoef::SetCoef()
{
    if (type >= 0 && type <= 4) {
        twoPoleCoef();
        return;
    }
    float q;
    const bool warped = (type >= 7 && type <= 10) || type > 12 || type < 0;
    if (type == 5 || type == 6) {
        FA = 1.0f;
        FB = f_;
        q = 1.0f;
    } else if (type == 11 || type == 12) {
        FA = 1.0f;
        FB = static_cast<float>(1.0 - std::exp(-double(f_) * kPi / 2.0));
        q = 1.0f;
    } else {
        const float e = static_cast<float>(std::sin(double(f_) * kPi / 4.0));
        FA = FB = 2.0f * e - e * e * ksyn_unit2_MinOf(1.0f, R_);
        q = ksyn_unit2_MinOf(q0(FA), R_);
    }
    QA = self_ ? 0.0f : q;
    QB = onePole_ ? c_ : (bandNorm_ ? 1.0f : q) * c_;
    S_A = 1.0f;
    if (warped && !thru_)
        S_A = ksyn_unit2_MinOf(1.0f, 1.0f + 0.5f * q * q - 0.25f * f_);
}

bool CDcfOvf2M::Initialize(float (*groupRegs)[20][4], int lane, const float* in, float* out)
{
    if (!groupRegs || !in || !out || lane < 0 || lane > 3)
        return false;
    regs_ = *groupRegs;
    lane_ = lane;
    in_ = in;
    out_ = out;
    held_ = Held{};
    coef_.SetType(0);
    coef_.SetCutoff(19200.0f);
    coef_.SetResoLin(1.0f);
    coef_.SetThru(0.0f);
    coef_.SetSampleRate(44100.0f);
    refresh();
    setReg(12, 1.0f);
    setReg(13, 1.0f);
    Reset();
    return true;
}

void CDcfOvf2M::Reset()
{
    setReg(0, 0.0f);
    setReg(1, 0.0f);
    setReg(9, 0.0f);
}

void CDcfOvf2M::SetSampleRate(float rate)
{
    catchUp();
    coef_.SetSampleRate(rate);
    refresh();
    Reset();
}

__attribute__((always_inline)) inline bool CDcfOvf2M::applyCutoffResoSelf(float cutoff, float reso, float self)
{
    // The registers always hold the coefficients: when these were not
    // worked out again they are already written. The type's weights and
    // the passing flag (registers 6, 7, 8 and 11) do not move here.
    if (!coef_.cutoffResoSelf(cutoff, reso, self))
        return false;
    moved_ = true;
    setReg(2, coef_.FA);
    setReg(3, coef_.FB);
    setReg(4, coef_.QA);
    setReg(5, coef_.QB);
    setReg(10, coef_.S_A);
    return true;
}

void CDcfOvf2M::SetCutoffResoSelf(float cutoff, float reso, float self)
{
    stepCutoffResoSelf(cutoff, reso, self);
}

__attribute__((always_inline)) inline void CDcfOvf2M::stepCutoffResoSelf(float cutoff, float reso, float self)
{
    if (passes()) {
        // Whether the group's stage passes changes only at a key-on, before
        // the page's parameter steps: it does not run this page.
        held_ = {true, cutoff, reso, self};
        return;
    }
    held_.on = false;
    applyCutoffResoSelf(cutoff, reso, self);
}

__attribute__((always_inline)) inline void CDcfOvf2M::stepMirrored(float cutoff, float reso, float self)
{
    if (passes()) {
        held_ = {true, cutoff, reso, self};
        return;
    }
    held_.on = false;
    if (applyCutoffResoSelf(cutoff, reso, self)) {
        // What the twin's TakeCutoffResoSelfFrom would write.
        twinRegs_[2][lane_] = coef_.FA;
        twinRegs_[3][lane_] = coef_.FB;
        twinRegs_[4][lane_] = coef_.QA;
        twinRegs_[5][lane_] = coef_.QB;
        twinRegs_[10][lane_] = coef_.S_A;
    }
}

void CDcfOvf2M::catchUp()
{
    if (!held_.on)
        return;
    held_.on = false;
    // The last values given are all that counts: each coefficient follows
    // from the latest cutoff, resonance and self oscillation alone.
    applyCutoffResoSelf(held_.cutoff, held_.reso, held_.self);
}

void CDcfOvf2M::refresh()
{
    setReg(2, coef_.FA);
    setReg(3, coef_.FB);
    setReg(4, coef_.QA);
    setReg(5, coef_.QB);
    setReg(6, coef_.LP);
    setReg(7, coef_.HP);
    setReg(8, coef_.BE);
    setReg(10, coef_.S_A);
    setReg(11, coef_.Thru);
}

void CDcfOvf2M::SetParameter(int kind, float value)
{
    if (kind >= 0 && kind <= 5)
        catchUp();
    switch (kind) {
    case 0: coef_.SetType(value); break;
    case 1: coef_.SetCutoff(value); break;
    case 2: coef_.SetResoLog(value); break;
    case 3: coef_.SetResoLin(value); break;
    case 4: coef_.SetSelf(value); break;
    case 5: coef_.SetThru(value); break;
    case 6: setReg(12, value); return;
    case 7: setReg(13, value); return;
    default: return;
    }
    refresh();
}

// The registers of a stage as vectors, for the length of a page.
struct CDcfOvf2M::State {
    KlibV4 band, low, prev;
    KlibV4 fa, fb, qa, qb, lp, hpw, be, sa, thru, inGain, outGain;
    const float* in;
    float* out;

    explicit State(const CDcfOvf2M& s)
        : band(klib_v4_load(s.regs_[0])), low(klib_v4_load(s.regs_[1])), prev(klib_v4_load(s.regs_[9])),
          fa(klib_v4_load(s.regs_[2])), fb(klib_v4_load(s.regs_[3])), qa(klib_v4_load(s.regs_[4])),
          qb(klib_v4_load(s.regs_[5])), lp(klib_v4_load(s.regs_[6])), hpw(klib_v4_load(s.regs_[7])),
          be(klib_v4_load(s.regs_[8])), sa(klib_v4_load(s.regs_[10])), thru(klib_v4_load(s.regs_[11])),
          inGain(klib_v4_load(s.regs_[12])), outGain(klib_v4_load(s.regs_[13])), in(s.in_), out(s.out_)
    {
    }

    // One frame of the saturating state-variable filter, four lanes.
    void frame(int j)
    {
        const KlibV4 x = klib_v4_sat(klib_v4_load(in + j * 4) * inGain);
        const KlibV4 n = klib_v4_sat(prev + sa * (x - prev) - qa * band);
        KlibV4 y = be * n + qb * band;
        const KlibV4 hp = klib_v4_sat(n - low);
        y += hpw * hp;
        band = klib_v4_sat(band + fa * hp);
        low = klib_v4_sat(low + fb * band);
        y += lp * low;
        klib_v4_store(out + j * 4, klib_v4_sat((y + thru * (x - y)) * outGain));
        prev = x;
    }

    // Every lane passes its input (Thru = 1): the result is the saturated,
    // scaled input, y + (x - y) being x up to rounding. The filter states
    // of a passing stage are never heard (the type changes only at key-on,
    // which clears them), so they are left as they are.
    bool passes() const { return thru[0] == 1.0f && thru[1] == 1.0f && thru[2] == 1.0f && thru[3] == 1.0f; }
    void pass() const
    {
        for (int j = 0; j < kPage; ++j)
            klib_v4_store(out + j * 4, klib_v4_sat(klib_v4_sat(klib_v4_load(in + j * 4) * inGain) * outGain));
    }

    void save(CDcfOvf2M& s) const
    {
        klib_v4_store(s.regs_[0], band);
        klib_v4_store(s.regs_[1], low);
        klib_v4_store(s.regs_[9], prev);
    }
};

void CDcfOvf2M::ProcessPage()
{
    State st(*this);
    if (st.passes()) {
        st.pass();
        return;
    }
    for (int j = 0; j < kPage; ++j)
        st.frame(j);
    st.save(*this);
}

void CDcfOvf2M::CopyStateFrom(const CDcfOvf2M& other)
{
    // Each row whole (four lanes, one copy each).
    float (*const to)[4] = regs_;
    const float (*const from)[4] = other.regs_;
    std::memcpy(to[0], from[0], sizeof to[0]);
    std::memcpy(to[1], from[1], sizeof to[1]);
    std::memcpy(to[9], from[9], sizeof to[9]);
}

void CDcfOvf2M::ProcessPagePair(CDcfOvf2M& a, CDcfOvf2M& b)
{
    State sa(a), sb(b);
    if (sa.passes() || sb.passes()) {
        a.ProcessPage();
        b.ProcessPage();
        return;
    }
    for (int j = 0; j < kPage; ++j) {
        sa.frame(j);
        sb.frame(j);
    }
    sa.save(a);
    sb.save(b);
}

bool CDcfOvf2M::ProcessPageFourRouted(CDcfOvf2M* const s[4], const PassRoute route[4])
{
#if defined(__x86_64__)
    if (ksyn_unit2_FilterUseAvx2() && !s[0]->passes() && !s[1]->passes() && !s[2]->passes() && !s[3]->passes()) {
        if (ksyn_unit2_FilterWidth() >= 2)
            processFourRoutedAvx512(s, route);
        else
            processFourRoutedAvx2(s, route);
        return true;
    }
#else
    (void)s;
    (void)route;
#endif
    return false;
}

bool CDcfOvf2M::ProcessPageEightRouted(CDcfOvf2M* const s[8], const PassRoute route[8])
{
#if defined(__x86_64__)
    for (int g = 0; g < 8; ++g)
        if (s[g]->passes())
            return false;
    if (ksyn_unit2_FilterUseAvx2() && ksyn_unit2_FilterWidth() >= 2) {
        processEightRoutedAvx512(s, route);
        return true;
    }
#endif
    return ProcessPageFourRouted(s, route) && ProcessPageFourRouted(s + 4, route + 4);
}

void CDcfOvf2M::ProcessPageFour(CDcfOvf2M& a, CDcfOvf2M& b, CDcfOvf2M& c, CDcfOvf2M& d)
{
#if defined(__x86_64__)
    if (ksyn_unit2_FilterUseAvx2() && !a.passes() && !b.passes() && !c.passes() && !d.passes()) {
        CDcfOvf2M* const s[4] = {&a, &b, &c, &d};
        if (ksyn_unit2_FilterWidth() >= 2)
            processFourAvx512(s);
        else
            processFourAvx2(s);
        return;
    }
#endif
    ProcessPagePair(a, b);
    ProcessPagePair(c, d);
}

#if defined(__x86_64__)
namespace {

using lanes8::loadTwo;
using lanes8::storeTwo;

// min(max(v, -1), 1) as the four-lane form computes it.
__attribute__((target("avx2"))) inline __m256 sat8(__m256 v)
{
    return _mm256_min_ps(_mm256_max_ps(v, _mm256_set1_ps(-1.0f)), _mm256_set1_ps(1.0f));
}

// The registers of two stages (two groups) for a page, eight lanes each.
struct DcfState8 {
    __m256 band, low, prev;
    __m256 fa, fb, qa, qb, lp, hpw, be, sa, thru, inGain, outGain;
    const float *inLo, *inHi;
    float *outLo, *outHi;

    __attribute__((target("avx2"))) DcfState8(float (*lo)[4], float (*hi)[4], const float* inL, const float* inH,
                                              float* outL, float* outH)
        : band(loadTwo(lo[0], hi[0])), low(loadTwo(lo[1], hi[1])), prev(loadTwo(lo[9], hi[9])),
          fa(loadTwo(lo[2], hi[2])), fb(loadTwo(lo[3], hi[3])), qa(loadTwo(lo[4], hi[4])),
          qb(loadTwo(lo[5], hi[5])), lp(loadTwo(lo[6], hi[6])), hpw(loadTwo(lo[7], hi[7])),
          be(loadTwo(lo[8], hi[8])), sa(loadTwo(lo[10], hi[10])), thru(loadTwo(lo[11], hi[11])),
          inGain(loadTwo(lo[12], hi[12])), outGain(loadTwo(lo[13], hi[13])), inLo(inL), inHi(inH), outLo(outL),
          outHi(outH)
    {
    }

    // The four-lane frame's operations in its order, unfused (the
    // target has no multiply-add): takes the unscaled input and gives the
    // stage's output.
    __attribute__((target("avx2"), always_inline)) inline __m256 stage(__m256 in)
    {
        const __m256 x = sat8(_mm256_mul_ps(in, inGain));
        const __m256 n = sat8(
            _mm256_sub_ps(_mm256_add_ps(prev, _mm256_mul_ps(sa, _mm256_sub_ps(x, prev))), _mm256_mul_ps(qa, band)));
        __m256 y = _mm256_add_ps(_mm256_mul_ps(be, n), _mm256_mul_ps(qb, band));
        const __m256 hp = sat8(_mm256_sub_ps(n, low));
        y = _mm256_add_ps(y, _mm256_mul_ps(hpw, hp));
        band = sat8(_mm256_add_ps(band, _mm256_mul_ps(fa, hp)));
        low = sat8(_mm256_add_ps(low, _mm256_mul_ps(fb, band)));
        y = _mm256_add_ps(y, _mm256_mul_ps(lp, low));
        prev = x;
        return sat8(_mm256_mul_ps(_mm256_add_ps(y, _mm256_mul_ps(thru, _mm256_sub_ps(x, y))), outGain));
    }

    __attribute__((target("avx2"), always_inline)) inline void frame(int j)
    {
        storeTwo(outLo + j * 4, outHi + j * 4, stage(loadTwo(inLo + j * 4, inHi + j * 4)));
    }

    __attribute__((target("avx2"))) void save(float (*lo)[4], float (*hi)[4]) const
    {
        storeTwo(lo[0], hi[0], band);
        storeTwo(lo[1], hi[1], low);
        storeTwo(lo[9], hi[9], prev);
    }
};

// DcfState8 whose output goes on through its units' routing and passing
// second stages (CVtgDcf::routePassAndSum's operations in its order)
// instead of into the first stage's buffer.
struct DcfRouted8 : DcfState8 {
    __m256 r0, r1, r2, r3, r4, inGain2, outGain2;
    float *unitLo, *unitHi;

    __attribute__((target("avx2"))) DcfRouted8(float (*lo)[4], float (*hi)[4], const float* inL, const float* inH,
                                               const CDcfOvf2M::PassRoute& a, const CDcfOvf2M::PassRoute& b)
        : DcfState8(lo, hi, inL, inH, nullptr, nullptr), r0(loadTwo(a.unitRegs[0], b.unitRegs[0])),
          r1(loadTwo(a.unitRegs[1], b.unitRegs[1])), r2(loadTwo(a.unitRegs[2], b.unitRegs[2])),
          r3(loadTwo(a.unitRegs[3], b.unitRegs[3])), r4(loadTwo(a.unitRegs[4], b.unitRegs[4])),
          inGain2(loadTwo(a.inGain, b.inGain)), outGain2(loadTwo(a.outGain, b.outGain)), unitLo(a.out),
          unitHi(b.out)
    {
    }

    __attribute__((target("avx2"), always_inline)) inline void frame(int j)
    {
        const __m256 in = loadTwo(inLo + j * 4, inHi + j * 4);
        const __m256 s1 = stage(in);
        const __m256 s2 = sat8(
            _mm256_mul_ps(sat8(_mm256_mul_ps(_mm256_add_ps(_mm256_mul_ps(r3, s1), _mm256_mul_ps(r1, in)), inGain2)),
                          outGain2));
        storeTwo(unitLo + j * 4, unitHi + j * 4,
                 _mm256_add_ps(_mm256_mul_ps(_mm256_add_ps(_mm256_mul_ps(r2, s1), _mm256_mul_ps(r0, in)), r4), s2));
    }
};

} // namespace

__attribute__((target("avx2"))) void CDcfOvf2M::processFourAvx2(CDcfOvf2M* const s[4])
{
    DcfState8 ab(s[0]->regs_, s[1]->regs_, s[0]->in_, s[1]->in_, s[0]->out_, s[1]->out_);
    DcfState8 cd(s[2]->regs_, s[3]->regs_, s[2]->in_, s[3]->in_, s[2]->out_, s[3]->out_);
    for (int j = 0; j < kPage; ++j) {
        ab.frame(j);
        cd.frame(j);
    }
    ab.save(s[0]->regs_, s[1]->regs_);
    cd.save(s[2]->regs_, s[3]->regs_);
}

__attribute__((target("avx2"))) void CDcfOvf2M::processFourRoutedAvx2(CDcfOvf2M* const s[4],
                                                                      const PassRoute route[4])
{
    DcfRouted8 ab(s[0]->regs_, s[1]->regs_, s[0]->in_, s[1]->in_, route[0], route[1]);
    DcfRouted8 cd(s[2]->regs_, s[3]->regs_, s[2]->in_, s[3]->in_, route[2], route[3]);
    for (int j = 0; j < kPage; ++j) {
        ab.frame(j);
        cd.frame(j);
    }
    ab.save(s[0]->regs_, s[1]->regs_);
    cd.save(s[2]->regs_, s[3]->regs_);
}

namespace {

using lanes16::add16;
using lanes16::loadFour;
using lanes16::max16;
using lanes16::min16;
using lanes16::mul16;
using lanes16::sub16;
using lanes16::sat16;
using lanes16::storeFour;

#if defined(__x86_64__)
// Whether the processor has VRANGEPS (AVX512DQ), asked once at load.
bool detectRange()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq");
}
const bool s_range = detectRange();
#endif

// sat16 in one instruction for a value that cannot be NaN: VRANGEPS taking
// the smaller magnitude of v and 1 with v's sign gives the bits of
// min(max(v, -1), 1) for every other input, whether denormals are read as
// zero or not; a NaN, which MINPS and MAXPS turn into -1, may come out as
// +1 (the registers are bounded so that none arises). Only reached where
// the processor has AVX512DQ.
KSYN_LANES16 __attribute__((always_inline)) inline __m512 clampNoNaN16(__m512 v, __m512 one)
{
    __m512 r;
    __asm__("vrangeps $2, %2, %1, %0" : "=v"(r) : "v"(v), "v"(one));
    return r;
}

// The saturation of a value the frame has worked out from bounded
// registers (below): with Range the one-instruction form.
template <bool Range>
KSYN_LANES16 __attribute__((always_inline)) inline __m512 satInner(__m512 v)
{
    if (Range)
        return clampNoNaN16(v, _mm512_set1_ps(1.0f));
    return sat16(v);
}

// Whether denormal results are flushed to zero while denormal inputs are
// not read as zero: then a product by 1 of a denormal input is not that
// input (the unit-gain frame leaves such products out). The engine renders
// with both or neither.
inline bool flushOnly()
{
    return (_mm_getcsr() & 0x8040u) == 0x8000u;
}

// Whether every lane of v lies within 2^32 in magnitude (a NaN does not).
KSYN_LANES16 inline __mmask16 within(__m512 v)
{
    return _mm512_cmp_ps_mask(_mm512_abs_ps(v), _mm512_set1_ps(4294967296.0f), _CMP_LE_OQ);
}

// The registers of four stages (four groups) for a page, sixteen lanes.
struct DcfState16 {
    __m512 band, low, prev;
    __m512 fa, fb, qa, qb, lp, hpw, be, sa, thru, inGain, outGain;

    KSYN_LANES16 explicit DcfState16(CDcfOvf2M* const s[4])
        : band(load(s, 0)), low(load(s, 1)), prev(load(s, 9)), fa(load(s, 2)), fb(load(s, 3)), qa(load(s, 4)),
          qb(load(s, 5)), lp(load(s, 6)), hpw(load(s, 7)), be(load(s, 8)), sa(load(s, 10)), thru(load(s, 11)),
          inGain(load(s, 12)), outGain(load(s, 13))
    {
    }

    KSYN_LANES16 static __m512 load(CDcfOvf2M* const s[4], int k)
    {
        return loadFour(s[0]->lanes(k), s[1]->lanes(k), s[2]->lanes(k), s[3]->lanes(k));
    }

    // Whether the page may take the one-instruction saturations: every
    // register the frame reads after the input's saturation within 2^32.
    // Then no sum or product of a frame comes near the float range (each
    // state is within 1 after the first frame, within 2^32 before), so
    // nothing after that saturation can be NaN.
    KSYN_LANES16 bool bounded() const
    {
        __mmask16 m = 0xFFFF;
        for (const __m512 v : {band, low, prev, fa, fb, qa, qb, lp, hpw, be, sa, thru, outGain})
            m &= within(v);
        return s_range && m == 0xFFFF;
    }

    // Whether every lane is a plain low-pass: the band-pass, high-pass and
    // band-reject weights +0, the low-pass weight and the input's
    // weight 1 (the frame's other operations take fewer instructions).
    KSYN_LANES16 bool lowPass() const
    {
        const __m512i zero = _mm512_setzero_si512();
        const __m512 one = _mm512_set1_ps(1.0f);
        return (_mm512_cmpeq_epi32_mask(_mm512_castps_si512(be), zero) &
                _mm512_cmpeq_epi32_mask(_mm512_castps_si512(qb), zero) &
                _mm512_cmpeq_epi32_mask(_mm512_castps_si512(hpw), zero) & _mm512_cmp_ps_mask(lp, one, _CMP_EQ_OQ) &
                _mm512_cmp_ps_mask(sa, one, _CMP_EQ_OQ)) == 0xFFFF;
    }

    // The four-lane frame's operations in its order, unfused: takes the
    // scaled, saturated input x and gives the stage's output. With LowPass
    // (lowPass() above) the products by 1 are left out, and the products
    // by +0 with their sums are worked out from their signs: each is a
    // zero with its factor's sign (n, band and hp are finite), and a sum
    // of zeros is -0 only where both are, so be n + qb band + hpw hp is -0
    // exactly where n, band and hp all have their sign bits set.
    // With UnitOut the output gain is 1 in every lane: the product by it
    // is left out (the value is finite).
    template <bool Range, bool LowPass = false, bool UnitOut = false>
    KSYN_LANES16 __attribute__((always_inline)) inline __m512 frame(__m512 x)
    {
        const __m512 n = satInner<Range>(
            sub16(add16(prev, LowPass ? sub16(x, prev) : mul16(sa, sub16(x, prev))), mul16(qa, band)));
        __m512 y;
        if (LowPass)
            y = _mm512_castsi512_ps(_mm512_ternarylogic_epi32(_mm512_castps_si512(n), _mm512_castps_si512(band),
                                                              _mm512_set1_epi32(INT32_MIN), 0x80));
        else
            y = add16(mul16(be, n), mul16(qb, band));
        const __m512 hp = satInner<Range>(sub16(n, low));
        if (LowPass)
            y = _mm512_castsi512_ps(_mm512_and_si512(_mm512_castps_si512(y), _mm512_castps_si512(hp)));
        else
            y = add16(y, mul16(hpw, hp));
        band = satInner<Range>(add16(band, mul16(fa, hp)));
        low = satInner<Range>(add16(low, mul16(fb, band)));
        y = add16(y, LowPass ? low : mul16(lp, low));
        prev = x;
        const __m512 w = add16(y, mul16(thru, sub16(x, y)));
        return satInner<Range>(UnitOut ? w : mul16(w, outGain));
    }
};

template <bool Range>
KSYN_LANES16 void fourLoop(DcfState16& st, const float* const in[4], float* const out[4])
{
    for (int j = 0; j < kPage; ++j) {
        const int at = j * 4;
        const __m512 x = sat16(mul16(loadFour(in[0] + at, in[1] + at, in[2] + at, in[3] + at), st.inGain));
        storeFour(out[0] + at, out[1] + at, out[2] + at, out[3] + at, st.frame<Range>(x));
    }
}

} // namespace

KSYN_LANES16 void CDcfOvf2M::processFourAvx512(CDcfOvf2M* const s[4])
{
    DcfState16 st(s);
    const float* const in[4] = {s[0]->in_, s[1]->in_, s[2]->in_, s[3]->in_};
    float* const out[4] = {s[0]->out_, s[1]->out_, s[2]->out_, s[3]->out_};
    if (st.bounded())
        fourLoop<true>(st, in, out);
    else
        fourLoop<false>(st, in, out);
    storeFour(s[0]->regs_[0], s[1]->regs_[0], s[2]->regs_[0], s[3]->regs_[0], st.band);
    storeFour(s[0]->regs_[1], s[1]->regs_[1], s[2]->regs_[1], s[3]->regs_[1], st.low);
    storeFour(s[0]->regs_[9], s[1]->regs_[9], s[2]->regs_[9], s[3]->regs_[9], st.prev);
}

namespace {

// The routed loop's registers and frame for one set of four groups (the
// stage's frame, then its unit's routing and passing second stage:
// CVtgDcf::routePassAndSum's operations in its order).
struct DcfRouted16 {
    DcfState16 st;
    __m512 r0, r1, r2, r3, r4, inGain2, outGain2;
    const float* in[4];
    float* out[4];

    KSYN_LANES16 DcfRouted16(CDcfOvf2M* const s[4], const float* const inputs[4], const CDcfOvf2M::PassRoute route[4])
        : st(s), r0(loadFour(route[0].unitRegs[0], route[1].unitRegs[0], route[2].unitRegs[0], route[3].unitRegs[0])),
          r1(loadFour(route[0].unitRegs[1], route[1].unitRegs[1], route[2].unitRegs[1], route[3].unitRegs[1])),
          r2(loadFour(route[0].unitRegs[2], route[1].unitRegs[2], route[2].unitRegs[2], route[3].unitRegs[2])),
          r3(loadFour(route[0].unitRegs[3], route[1].unitRegs[3], route[2].unitRegs[3], route[3].unitRegs[3])),
          r4(loadFour(route[0].unitRegs[4], route[1].unitRegs[4], route[2].unitRegs[4], route[3].unitRegs[4])),
          inGain2(loadFour(route[0].inGain, route[1].inGain, route[2].inGain, route[3].inGain)),
          outGain2(loadFour(route[0].outGain, route[1].outGain, route[2].outGain, route[3].outGain)),
          in{inputs[0], inputs[1], inputs[2], inputs[3]}, out{route[0].out, route[1].out, route[2].out, route[3].out}
    {
    }

    // The stage's condition, and the second stage's output gain within
    // 2^32 (its input is the routing's sum, which an infinite input makes
    // NaN: that saturation keeps its two instructions).
    KSYN_LANES16 bool bounded() const { return st.bounded() && within(outGain2) == 0xFFFF; }

    // A plain low-pass stage (DcfState16::lowPass) in serial routing: the
    // routing's weight of the stage's output into the second stage 1.
    KSYN_LANES16 bool lowPassSerial() const
    {
        return st.lowPass() && _mm512_cmp_ps_mask(r3, _mm512_set1_ps(1.0f), _CMP_EQ_OQ) == 0xFFFF;
    }

    KSYN_LANES16 __attribute__((always_inline)) inline __m512 load(int at) const
    {
        return loadFour(in[0] + at, in[1] + at, in[2] + at, in[3] + at);
    }

    // Frame x0 through the stage and the routing.
    // With Unit the gains of 1 in every lane (unitGains): the products by
    // them are left out, each being its
    // other factor (a NaN from the input goes on as a NaN into a two-
    // instruction saturation, which makes it -1 either way), and so is the
    // second stage's outer saturation of a value already saturated.
    // With Zero as well the routing's weights r1, r2 and r4 are +0 and r3
    // is 1 in every lane (zeroRoute): the result is then s1 + x0 r4, two
    // operations instead of eight. Where x0 is finite each product by +0 is
    // a zero with its other factor's sign (as read), so where s1 is not
    // zero both forms give s1, and where it is (as read) both give a zero
    // that is -0 exactly where s1 and x0 are negative; where x0 is infinite
    // or NaN both give the NaN of x0 r4 (s1, saturated, is never NaN).
    template <bool Range, bool LowPass = false, bool Unit = false, bool Zero = false>
    KSYN_LANES16 __attribute__((always_inline)) inline __m512 frame(__m512 x0)
    {
        static_assert(Unit || !Zero, "the zero routing only with the gains of 1");
        const __m512 s1 = st.frame<Range, LowPass, Unit>(sat16(Unit ? x0 : mul16(x0, st.inGain)));
        if (Zero)
            return add16(s1, mul16(x0, r4));
        const __m512 t = add16(LowPass ? s1 : mul16(r3, s1), mul16(r1, x0));
        const __m512 s2 = Unit ? sat16(t) : satInner<Range>(mul16(sat16(mul16(t, inGain2)), outGain2));
        const __m512 v = add16(mul16(r2, s1), Unit ? x0 : mul16(r0, x0));
        return add16(mul16(v, r4), s2);
    }

    // Whether the stage's input and output gains, the second stage's and
    // the routing's weight of the input are 1 in every lane (the routing's
    // weight of the output, 0 where the second stage is not heard, stays).
    KSYN_LANES16 bool unitGains() const
    {
        const __m512 one = _mm512_set1_ps(1.0f);
        return (_mm512_cmp_ps_mask(st.inGain, one, _CMP_EQ_OQ) & _mm512_cmp_ps_mask(st.outGain, one, _CMP_EQ_OQ) &
                _mm512_cmp_ps_mask(inGain2, one, _CMP_EQ_OQ) & _mm512_cmp_ps_mask(outGain2, one, _CMP_EQ_OQ) &
                _mm512_cmp_ps_mask(r0, one, _CMP_EQ_OQ)) == 0xFFFF;
    }

    // Whether the routing's weights r1, r2 and r4 are +0 and r3 is 1 in
    // every lane (serial routing whose second stage passes with an output
    // level of 0): neither the input nor the stage's output reaches the
    // unit's output but through the second stage.
    KSYN_LANES16 bool zeroRoute() const
    {
        const __m512i zero = _mm512_setzero_si512();
        return (_mm512_cmpeq_epi32_mask(_mm512_castps_si512(r1), zero) &
                _mm512_cmpeq_epi32_mask(_mm512_castps_si512(r2), zero) &
                _mm512_cmpeq_epi32_mask(_mm512_castps_si512(r4), zero) &
                _mm512_cmp_ps_mask(r3, _mm512_set1_ps(1.0f), _CMP_EQ_OQ)) == 0xFFFF;
    }

    KSYN_LANES16 __attribute__((always_inline)) inline void store(int at, __m512 v) const
    {
        storeFour(out[0] + at, out[1] + at, out[2] + at, out[3] + at, v);
    }

    // Four frames from `at` on: one load of each group's four frames, then
    // the groups' frames turned into frames of the four groups.
    KSYN_LANES16 __attribute__((always_inline)) inline void loadBlock(int at, __m512 f[4]) const
    {
        transpose(_mm512_loadu_ps(in[0] + at), _mm512_loadu_ps(in[1] + at), _mm512_loadu_ps(in[2] + at),
                  _mm512_loadu_ps(in[3] + at), f);
    }

    KSYN_LANES16 __attribute__((always_inline)) inline void storeBlock(int at, const __m512 f[4]) const
    {
        __m512 g[4];
        transpose(f[0], f[1], f[2], f[3], g);
        _mm512_storeu_ps(out[0] + at, g[0]);
        _mm512_storeu_ps(out[1] + at, g[1]);
        _mm512_storeu_ps(out[2] + at, g[2]);
        _mm512_storeu_ps(out[3] + at, g[3]);
    }

    // Four vectors of four 128-bit parts, rows to columns.
    KSYN_LANES16 __attribute__((always_inline)) static inline void transpose(__m512 a, __m512 b, __m512 c, __m512 d,
                                                                          __m512 t[4])
    {
        const __m512 ab01 = _mm512_maskz_shuffle_f32x4(0xFFFF, a, b, 0x44), ab23 = _mm512_maskz_shuffle_f32x4(0xFFFF, a, b, 0xEE);
        const __m512 cd01 = _mm512_maskz_shuffle_f32x4(0xFFFF, c, d, 0x44), cd23 = _mm512_maskz_shuffle_f32x4(0xFFFF, c, d, 0xEE);
        t[0] = _mm512_maskz_shuffle_f32x4(0xFFFF, ab01, cd01, 0x88);
        t[1] = _mm512_maskz_shuffle_f32x4(0xFFFF, ab01, cd01, 0xDD);
        t[2] = _mm512_maskz_shuffle_f32x4(0xFFFF, ab23, cd23, 0x88);
        t[3] = _mm512_maskz_shuffle_f32x4(0xFFFF, ab23, cd23, 0xDD);
    }

    KSYN_LANES16 void save(float (*const regs[4])[4]) const
    {
        storeFour(regs[0][0], regs[1][0], regs[2][0], regs[3][0], st.band);
        storeFour(regs[0][1], regs[1][1], regs[2][1], regs[3][1], st.low);
        storeFour(regs[0][9], regs[1][9], regs[2][9], regs[3][9], st.prev);
    }
};

template <bool Range, bool LowPass>
KSYN_LANES16 void routedFourLoop(DcfRouted16& a)
{
    for (int j = 0; j < kPage; ++j) {
        const int at = j * 4;
        a.store(at, a.frame<Range, LowPass>(a.load(at)));
    }
}

template <bool Range, bool LowPass, bool Unit, bool Zero = false>
KSYN_LANES16 void routedEightLoop(DcfRouted16& a, DcfRouted16& b)
{
    // Two independent chains: each frame of one set waits on its last
    // frame, the other set's frame runs meanwhile. Four frames at a time:
    // one load and one store of each group's four frames (the two sets'
    // inputs read before either set's outputs are written: the sets'
    // buffers lie 4 KiB apart, and a read after a write to the same offset
    // in another set would wait on that write).
    for (int j = 0; j < kPage; j += 4) {
        const int at = j * 4;
        __m512 xa[4], xb[4];
        a.loadBlock(at, xa);
        b.loadBlock(at, xb);
#pragma GCC unroll 4
        for (int k = 0; k < 4; ++k) {
            xa[k] = a.frame<Range, LowPass, Unit, Zero>(xa[k]);
            xb[k] = b.frame<Range, LowPass, Unit, Zero>(xb[k]);
        }
        a.storeBlock(at, xa);
        b.storeBlock(at, xb);
    }
}

} // namespace

KSYN_LANES16 void CDcfOvf2M::processFourRoutedAvx512(CDcfOvf2M* const s[4], const PassRoute route[4])
{
    const float* const in[4] = {s[0]->in_, s[1]->in_, s[2]->in_, s[3]->in_};
    DcfRouted16 a(s, in, route);
    if (!a.bounded())
        routedFourLoop<false, false>(a);
    else if (a.lowPassSerial())
        routedFourLoop<true, true>(a);
    else
        routedFourLoop<true, false>(a);
    float (*const regs[4])[4] = {s[0]->regs_, s[1]->regs_, s[2]->regs_, s[3]->regs_};
    a.save(regs);
}

KSYN_LANES16 void CDcfOvf2M::processEightRoutedAvx512(CDcfOvf2M* const s[8], const PassRoute route[8])
{
    const float* const inA[4] = {s[0]->in_, s[1]->in_, s[2]->in_, s[3]->in_};
    const float* const inB[4] = {s[4]->in_, s[5]->in_, s[6]->in_, s[7]->in_};
    DcfRouted16 a(s, inA, route), b(s + 4, inB, route + 4);
    if (!a.bounded() || !b.bounded()) {
        routedEightLoop<false, false, false>(a, b);
    } else {
        const bool unit = a.unitGains() && b.unitGains() && !flushOnly();
        const bool zero = unit && a.zeroRoute() && b.zeroRoute();
        if (a.lowPassSerial() && b.lowPassSerial()) {
            if (zero)
                routedEightLoop<true, true, true, true>(a, b);
            else if (unit)
                routedEightLoop<true, true, true>(a, b);
            else
                routedEightLoop<true, true, false>(a, b);
        } else if (zero) {
            routedEightLoop<true, false, true, true>(a, b);
        } else if (unit) {
            routedEightLoop<true, false, true>(a, b);
        } else {
            routedEightLoop<true, false, false>(a, b);
        }
    }
    float (*const regsA[4])[4] = {s[0]->regs_, s[1]->regs_, s[2]->regs_, s[3]->regs_};
    float (*const regsB[4])[4] = {s[4]->regs_, s[5]->regs_, s[6]->regs_, s[7]->regs_};
    a.save(regsA);
    b.save(regsB);
}
#else
void CDcfOvf2M::processFourAvx2(CDcfOvf2M* const[4]) {}
void CDcfOvf2M::processFourRoutedAvx2(CDcfOvf2M* const[4], const PassRoute[4]) {}
void CDcfOvf2M::processFourAvx512(CDcfOvf2M* const[4]) {}
void CDcfOvf2M::processFourRoutedAvx512(CDcfOvf2M* const[4], const PassRoute[4]) {}
void CDcfOvf2M::processEightRoutedAvx512(CDcfOvf2M* const[8], const PassRoute[8]) {}
#endif

void ksyn_unit2_dcf_GetCutoffRange(int32_t range, int32_t mode, int32_t kind, int32_t reso, float* lower,
                                   float* upper)
{
    const bool wide = range == 1;
    *lower = wide ? g_tblTgm3_FltLimit_Lo[1] : g_tblTgm3_FltLimit_Lo[2];
    int32_t h = wide ? (kind > 6 ? 0 : 7) : 7;
    const uint8_t* table = nullptr;
    if (kind >= 0 && kind <= 6) {
        const bool lpf = kind == 0 || kind == 5;
        const bool bpf = kind == 2 || kind == 4;
        if (wide) {
            table = lpf ? tLpfCharaHoldCutoffHiLimitRegImg_20400
                        : (bpf ? tBpfCharaHoldCutoffHiLimitRegImg_20400 : tHpfCharaHoldCutoffHiLimitRegImg_20400);
            if (kind == 5 || kind == 6)
                reso = 0;
        } else {
            table = lpf ? tLpfCharaHoldCutoffHiLimitRegImg_19200
                        : (bpf ? tBpfCharaHoldCutoffHiLimitRegImg_19200 : tHpfCharaHoldCutoffHiLimitRegImg_19200);
        }
    }
    if (table && (mode == 1 || (mode == 2 && reso < 0)))
        h = table[clampI(32 - reso, 0, 255)] / 2;
    *upper = g_tblTgm3_FltLimit_Hi[clampI(h, 0, 18)];
}

bool CVtgDcf::Initialize(TVtgDcfCmn* cmn, float* in, float* out, int channel)
{
    if (!cmn || !in || !out || channel < 0 || channel >= kChannels)
        return false;
    const int g = channel / 4;
    lane_ = channel % 4;
    unitRegs_ = cmn->unit[g];
    in_ = in;
    out_ = out;
    work_ = cmn->work[g % 4];
    if (!stage_[0].Initialize(&cmn->stage[0][g], lane_, in, work_) ||
        !stage_[1].Initialize(&cmn->stage[1][g], lane_, work_, work_))
        return false;
    stage_[0].SetParameter(7, 1.0f);
    stage_[1].SetParameter(6, 1.0f);
    stage_[1].SetParameter(7, 1.0f);
    stage_[0].SetParameter(6, 1.0f);
    unitRegs_[0][lane_] = 0.0f;
    unitRegs_[1][lane_] = 0.0f;
    unitRegs_[2][lane_] = 0.0f;
    unitRegs_[3][lane_] = 1.0f;
    unitRegs_[4][lane_] = 0.0f;
    SetSampleRate(44100.0f);
    return true;
}

void CVtgDcf::Reset()
{
    settle();
    stage_[0].Reset();
    stage_[1].Reset();
}

void CVtgDcf::SetSampleRate(float rate)
{
    if (!(rate > 0.0f))
        return;
    settle();
    stage_[0].SetSampleRate(rate);
    stage_[1].SetSampleRate(rate);
    pageFactor_ = static_cast<float>(kPage) * 44100.0f / rate;
    scale_ = 1200.0f * pageFactor_;
    setSteps();
}

void CVtgDcf::setSteps()
{
    for (int i = 0; i < 2; ++i) {
        const float step = g_tblTgm3_EgRate_Nrm[clampI(cutoffRate_[i], 0, 127)] * scale_;
        cutoffItp_[i].SetRate(step);
        offsetItp_[i].SetRate(step);
        resoItp_[i].SetRate(g_tblTgm3_EgRate_Nrm[96] * 32.0f * pageFactor_);
    }
}

void CVtgDcf::applyRange()
{
    if (rangeFlag_ == 1) {
        rangeMax_ = 20400.0f;
        rangeMin_ = 1200.0f;
    } else {
        rangeMax_ = 19200.0f;
        rangeMin_ = 9600.0f;
    }
    if (customRange_) {
        rangeMax_ = customMax_;
        rangeMin_ = customMin_;
    }
}

void CVtgDcf::applyLimits(int i)
{
    ksyn_unit2_dcf_GetCutoffRange(rangeFlag_, charaMode_, kind_[i], reso_[i], &lower_[i], &upper_[i]);
}

void CVtgDcf::SetCharaLimit(int32_t v)
{
    settle();
    charaMode_ = (v == 1 || v == 2) ? v : 0;
    applyLimits(0);
    applyLimits(1);
}

void CVtgDcf::SetCustomRange(bool on)
{
    settle();
    customRange_ = on;
    applyRange();
}

void CVtgDcf::SetCustomMax(int32_t v)
{
    settle();
    customMax_ = static_cast<float>(v);
    applyRange();
}

void CVtgDcf::SetCustomMin(int32_t v)
{
    settle();
    customMin_ = static_cast<float>(v);
    applyRange();
}

void CVtgDcf::SetCutoffRange(int32_t v)
{
    settle();
    rangeFlag_ = v == 1 ? 1 : 0;
    applyRange();
    applyLimits(0);
    applyLimits(1);
}

void CVtgDcf::applyRouting()
{
    if (parallel_) {
        routed_[0] = inLevel_[0];
        routed_[1] = inLevel_[1];
        stage_[0].SetParameter(6, routed_[0]);
        unitRegs_[0][lane_] = 0.0f;
        unitRegs_[1][lane_] = routed_[1];
        unitRegs_[2][lane_] = 1.0f;
        unitRegs_[3][lane_] = 0.0f;
        unitRegs_[4][lane_] = outLevel_[0];
        stage_[1].SetParameter(7, outLevel_[1]);
    } else {
        routed_[1] = inLevel_[0];
        routed_[0] = inLevel_[1];
        stage_[0].SetParameter(6, routed_[1]);
        unitRegs_[0][lane_] = routed_[0];
        unitRegs_[1][lane_] = 0.0f;
        unitRegs_[2][lane_] = 0.0f;
        unitRegs_[3][lane_] = 1.0f;
        stage_[1].SetParameter(7, outLevel_[0]);
        unitRegs_[4][lane_] = outLevel_[1];
    }
}

void CVtgDcf::SetConnect(int32_t v)
{
    settle();
    parallel_ = v == 1;
    applyRouting();
}

void CVtgDcf::SetType(int i, int32_t t)
{
    settle();
    static const int32_t kMap[13] = {0, 2, 1, 3, 4, 5, 6, 7, 9, 8, 10, 11, 12};
    bool thru = true;
    int32_t type = 0;
    if (t >= 1 && t <= 13) {
        type = kMap[t - 1];
        thru = false;
    }
    kind_[i] = type;
    stage_[i].SetParameter(0, static_cast<float>(type));
    stage_[i].SetParameter(5, thru ? 1.0f : 0.0f);
    applyLimits(i);
}

void CVtgDcf::SetCutoff(int i, int32_t c)
{
    settle();
    cutoff_[i] = c < 0 ? rangeMin_ : static_cast<float>(c);
}

void CVtgDcf::SetCutoffRate(int i, int32_t r)
{
    settle();
    cutoffRate_[i] = clampI(r, 0, 127);
    setSteps();
}

void CVtgDcf::SetReso(int i, int32_t r)
{
    settle();
    reso_[i] = clampI(r, -223, 32);
    applyLimits(i);
}

void CVtgDcf::SetInLevel(int i, int32_t r)
{
    settle();
    inLevel_[i] = g_tblTgm3_FltInGain[clampI(r < 0 ? r + 8 : r, 0, 7)];
    applyRouting();
}

void CVtgDcf::SetOutLevel(int i, int32_t r)
{
    settle();
    outLevel_[i] = g_tblTgm3_FltOutGain[clampI(48 - r, 0, 255)];
    applyRouting();
}

void CVtgDcf::SetKeyOn(int32_t range, int32_t connect, const T_VtgDcfUnitPrm& prm)
{
    settle();
    firstPage_ = true;
    Reset();
    SetCutoffRange(range);
    SetConnect(connect);
    for (int i = 0; i < 2; ++i) {
        const T_VtgDcfUnitPrm::Stage& s = prm.stage[i];
        SetType(i, s.type);
        SetCutoff(i, s.cutoff);
        SetCutoffRate(i, s.cutoffRate);
        SetReso(i, s.reso);
        SetInLevel(i, s.inLevel);
        SetOutLevel(i, s.outLevel);
        SetCegEnable(i, s.cegEnable);
        SetCmEnable(i, s.cmEnable);
    }
}

__attribute__((always_inline)) inline void CVtgDcf::stageInputs(int i, bool direct, float ceg, float lfo,
                                                                float offset, float& c, float& r)
{
    if (!softCeg_) {
        const float t = clampRange(cutoff_[i] + (cmEnable_[i] ? offset : 0.0f));
        const float v = ksyn_unit2_StepToward(cutoffItp_[i], t, direct);
        c = ksyn_unit2_MinOf(upper_[i], cegEnable_[i] ? v + ceg : v);
        if (cmEnable_[i])
            c += lfo;
        c = ksyn_unit2_MaxOf(lower_[i], c);
    } else {
        const float v = ksyn_unit2_StepToward(cutoffItp_[i], cutoff_[i], direct);
        float t = clampRange(cegEnable_[i] ? v + ceg : v);
        const float o = ksyn_unit2_StepToward(offsetItp_[i], offset, direct);
        if (cmEnable_[i]) {
            t = clampRange(t + o);
            t += lfo;
        }
        c = ksyn_unit2_MaxOf(lower_[i], ksyn_unit2_MinOf(upper_[i], t));
    }
    r = ksyn_unit2_StepToward(resoItp_[i], static_cast<float>(reso_[i]), direct);
}

template <bool Mirror>
__attribute__((always_inline)) inline void CVtgDcf::stepStage(int i, bool direct, float ceg, float lfo, float offset)
{
    float c, r;
    stageInputs(i, direct, ceg, lfo, offset, c, r);
    // Cutoff, resonance and self oscillation, worked out only when
    // one of them moved.
    if (Mirror)
        stage_[i].stepMirrored(c, r, r <= -223.0f ? 1.0f : 0.0f);
    else
        stage_[i].stepCutoffResoSelf(c, r, r <= -223.0f ? 1.0f : 0.0f);
}

namespace {

uint32_t bitsOf(float v)
{
    uint32_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// A smoother's state as its step leaves it.
struct SmootherState {
    uint32_t current, target;
    bool stopped;

    explicit SmootherState(const CKlibItpLnr& s) : current(bitsOf(s.current)), target(bitsOf(s.target)), stopped(s.stopped) {}
    bool operator==(const SmootherState& o) const
    {
        return current == o.current && target == o.target && stopped == o.stopped;
    }
};

// Counted steps beyond this many are taken at once. The replay runs on the
// audio thread in the page of whatever ends the count, and a slow smoother
// can keep moving for minutes of pages: the bound keeps one replay to a few
// microseconds (every 256 pages, six seconds of audio, a replay of resting
// smoothers stops after its first step).
constexpr uint32_t kMostCounted = 256;

} // namespace

void CVtgDcf::settleStage(int i)
{
    Deferred& d = deferred_[i];
    const uint32_t pages = d.pages;
    if (pages == 0)
        return;
    d.pages = 0;
    // Every counted step but the last moved the smoothers alone, toward the
    // same targets (the settings and the offset held): once a step leaves
    // them as they were, so do the rest.
    for (uint32_t k = 1; k < pages; ++k) {
        const SmootherState a(cutoffItp_[i]), b(offsetItp_[i]), e(resoItp_[i]);
        float c, r;
        stageInputs(i, false, d.ceg, d.lfo, d.offset, c, r);
        if (SmootherState(cutoffItp_[i]) == a && SmootherState(offsetItp_[i]) == b && SmootherState(resoItp_[i]) == e)
            break;
    }
    // The last one left its values held back (the stage passed).
    float c, r;
    stageInputs(i, false, d.ceg, d.lfo, d.offset, c, r);
    stage_[i].held_ = {true, c, r, r <= -223.0f ? 1.0f : 0.0f};
}

void CVtgDcf::settleCounted()
{
    settleStage(0);
    settleStage(1);
}

__attribute__((always_inline)) inline void CVtgDcf::stepOrCount(int i, bool direct, float ceg, float lfo,
                                                                float offset)
{
    Deferred& d = deferred_[i];
    if (!direct && stage_[i].passes()) {
        if (d.pages != 0 && (bitsOf(offset) != bitsOf(d.offset) || d.pages == kMostCounted))
            settleStage(i);
        d.ceg = ceg;
        d.lfo = lfo;
        d.offset = offset;
        ++d.pages;
        return;
    }
    if (d.pages != 0)
        settleStage(i);
    stepStage<true>(i, direct, ceg, lfo, offset);
}

void CVtgDcf::ProcessParameter(float ceg, float lfo, float offset)
{
    settle();
    const bool direct = firstPage_;
    for (int i = 0; i < 2; ++i)
        stepStage(i, direct, ceg, lfo, offset);
    firstPage_ = false;
}

void CVtgDcf::SetTwin(CVtgDcf& right)
{
    for (int i = 0; i < 2; ++i)
        stage_[i].twinRegs_ = right.stage_[i].regs_;
}

void CVtgDcf::ProcessParameterMirrored(float ceg, float lfo, float offset)
{
    if (!stage_[0].twinRegs_ || !stage_[1].twinRegs_) {
        ProcessParameter(ceg, lfo, offset);
        return;
    }
    const bool direct = firstPage_;
    for (int i = 0; i < 2; ++i)
        stepOrCount(i, direct, ceg, lfo, offset);
    firstPage_ = false;
}

void CVtgDcf::ProcessParameterLike(CVtgDcf& twin)
{
    twin.settle();
    settle();
    // The smoothers are not copied: this unit's own step never runs. Every
    // setter reaches both units: the step changed only what comes from the
    // cutoff, resonance and self oscillation.
    for (int i = 0; i < 2; ++i)
        stage_[i].TakeCutoffResoSelfFrom(twin.stage_[i]);
    firstPage_ = twin.firstPage_;
}

void CVtgDcf::ProcessParameterPair(CVtgDcf& left, CVtgDcf& right, float ceg, float lfo, float offset)
{
    // Stage i's take reads only what stage i's step wrote: the same as the
    // whole step, then the whole take.
    left.settle();
    right.settle();
    const bool direct = left.firstPage_;
    for (int i = 0; i < 2; ++i) {
        left.stepStage(i, direct, ceg, lfo, offset);
        right.stage_[i].TakeCutoffResoSelfFrom(left.stage_[i]);
    }
    left.firstPage_ = false;
    right.firstPage_ = false;
}

void CVtgDcf::routePage()
{
    const KlibV4 r0 = klib_v4_load(unitRegs_[0]), r1 = klib_v4_load(unitRegs_[1]), r2 = klib_v4_load(unitRegs_[2]),
                 r3 = klib_v4_load(unitRegs_[3]), r4 = klib_v4_load(unitRegs_[4]);
    for (int j = 0; j < kPage; ++j) {
        const KlibV4 x = klib_v4_load(in_ + j * 4);
        const KlibV4 s1 = klib_v4_load(work_ + j * 4);
        klib_v4_store(work_ + j * 4, r3 * s1 + r1 * x);
        klib_v4_store(out_ + j * 4, (r2 * s1 + r0 * x) * r4);
    }
}

void CVtgDcf::routePassAndSum()
{
    const KlibV4 r0 = klib_v4_load(unitRegs_[0]), r1 = klib_v4_load(unitRegs_[1]), r2 = klib_v4_load(unitRegs_[2]),
                 r3 = klib_v4_load(unitRegs_[3]), r4 = klib_v4_load(unitRegs_[4]);
    const KlibV4 inGain = klib_v4_load(stage_[1].lanes(12)), outGain = klib_v4_load(stage_[1].lanes(13));
    for (int j = 0; j < kPage; ++j) {
        const KlibV4 x = klib_v4_load(in_ + j * 4);
        const KlibV4 s1 = klib_v4_load(work_ + j * 4);
        const KlibV4 s2 = klib_v4_sat(klib_v4_sat((r3 * s1 + r1 * x) * inGain) * outGain);
        klib_v4_store(out_ + j * 4, (r2 * s1 + r0 * x) * r4 + s2);
    }
}

void CVtgDcf::ProcessPage()
{
    stage_[0].ProcessPage();
    if (stage_[1].passes()) {
        routePassAndSum();
        return;
    }
    routePage();
    stage_[1].ProcessPage();
    sumPage();
}

void CVtgDcf::sumPage()
{
    for (int idx = 0; idx < kPage * 4; idx += 4)
        klib_v4_store(out_ + idx, klib_v4_load(out_ + idx) + klib_v4_load(work_ + idx));
}

void CVtgDcf::copyMonoFrom(const CVtgDcf& left)
{
    stage_[0].CopyStateFrom(left.stage_[0]);
    stage_[1].CopyStateFrom(left.stage_[1]);
}

void CVtgDcf::ProcessPageMono(CVtgDcf& left, CVtgDcf& right)
{
    left.ProcessPage();
    right.copyMonoFrom(left);
}

void CVtgDcf::ProcessPageMonoTwo(CVtgDcf& leftA, CVtgDcf& rightA, CVtgDcf& leftB, CVtgDcf& rightB)
{
    CDcfOvf2M::ProcessPagePair(leftA.stage_[0], leftB.stage_[0]);
    if (leftA.stage_[1].passes() && leftB.stage_[1].passes()) {
        leftA.routePassAndSum();
        leftB.routePassAndSum();
    } else {
        // (A passing stage runs alone inside ProcessPagePair: the sum then
        // adds its result, as routePassAndSum would.)
        leftA.routePage();
        leftB.routePage();
        CDcfOvf2M::ProcessPagePair(leftA.stage_[1], leftB.stage_[1]);
        leftA.sumPage();
        leftB.sumPage();
    }
    rightA.copyMonoFrom(leftA);
    rightB.copyMonoFrom(leftB);
}

void CVtgDcf::ProcessPageMonoFour(CVtgDcf* const left[4], CVtgDcf* const right[4])
{
    bool allPass = true;
    for (int g = 0; g < 4; ++g)
        allPass = allPass && left[g]->stage_[1].passes();
    if (allPass) {
        // The routing taken frame by frame inside the first stages' loop.
        CDcfOvf2M* const first[4] = {&left[0]->stage_[0], &left[1]->stage_[0], &left[2]->stage_[0],
                                     &left[3]->stage_[0]};
        CDcfOvf2M::PassRoute route[4];
        for (int g = 0; g < 4; ++g)
            route[g] = {left[g]->unitRegs_, left[g]->stage_[1].lanes(12), left[g]->stage_[1].lanes(13),
                        left[g]->out_};
        if (CDcfOvf2M::ProcessPageFourRouted(first, route)) {
            for (int g = 0; g < 4; ++g)
                right[g]->copyMonoFrom(*left[g]);
            return;
        }
    }
    CDcfOvf2M::ProcessPageFour(left[0]->stage_[0], left[1]->stage_[0], left[2]->stage_[0], left[3]->stage_[0]);
    if (allPass) {
        for (int g = 0; g < 4; ++g)
            left[g]->routePassAndSum();
    } else {
        // (A passing stage runs alone inside ProcessPageFour: the sum then
        // adds its result, as routePassAndSum would.)
        for (int g = 0; g < 4; ++g)
            left[g]->routePage();
        CDcfOvf2M::ProcessPageFour(left[0]->stage_[1], left[1]->stage_[1], left[2]->stage_[1], left[3]->stage_[1]);
        for (int g = 0; g < 4; ++g)
            left[g]->sumPage();
    }
    for (int g = 0; g < 4; ++g)
        right[g]->copyMonoFrom(*left[g]);
}

void CVtgDcf::ProcessPageMonoEight(CVtgDcf* const left[8], CVtgDcf* const right[8])
{
    bool allPass = true;
    for (int g = 0; g < 8; ++g)
        allPass = allPass && left[g]->stage_[1].passes();
    if (allPass) {
        CDcfOvf2M* const first[8] = {&left[0]->stage_[0], &left[1]->stage_[0], &left[2]->stage_[0],
                                     &left[3]->stage_[0], &left[4]->stage_[0], &left[5]->stage_[0],
                                     &left[6]->stage_[0], &left[7]->stage_[0]};
        CDcfOvf2M::PassRoute route[8];
        for (int g = 0; g < 8; ++g)
            route[g] = {left[g]->unitRegs_, left[g]->stage_[1].lanes(12), left[g]->stage_[1].lanes(13),
                        left[g]->out_};
        if (CDcfOvf2M::ProcessPageEightRouted(first, route)) {
            for (int g = 0; g < 8; ++g)
                right[g]->copyMonoFrom(*left[g]);
            return;
        }
    }
    ProcessPageMonoFour(left, right);
    ProcessPageMonoFour(left + 4, right + 4);
}

void CVtgDcf::ProcessPagePair(CVtgDcf& left, CVtgDcf& right)
{
    // The two units share nothing but the order of their steps.
    CDcfOvf2M::ProcessPagePair(left.stage_[0], right.stage_[0]);
    if (left.stage_[1].passes() && right.stage_[1].passes()) {
        left.routePassAndSum();
        right.routePassAndSum();
        return;
    }
    left.routePage();
    right.routePage();
    CDcfOvf2M::ProcessPagePair(left.stage_[1], right.stage_[1]);
    for (CVtgDcf* u : {&left, &right})
        for (int idx = 0; idx < kPage * 4; idx += 4)
            klib_v4_store(u->out_ + idx, klib_v4_load(u->out_ + idx) + klib_v4_load(u->work_ + idx));
}

} // namespace unit2
} // namespace ksyn
