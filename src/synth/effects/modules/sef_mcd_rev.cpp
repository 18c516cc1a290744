#include "sef_mcd_rev.h"

#include "synth/engine/dsp-util/KlibVec4.h"

#include <cstring>
#include <initializer_list>

namespace keff {
namespace dmi {
namespace up {
namespace sef {

namespace {

// The scale of each coefficient register: 1, 2 or 4 (0: not used).
struct Scales {
    uint8_t s[96] = {};
    constexpr Scales()
    {
        for (int r : {0, 1, 2, 3, 34, 42, 55, 92, 35, 43, 56, 93, 44, 60, 45, 46, 47, 48, 61, 62, 63, 64, 76, 77,
                      88, 89, 90, 94, 95})
            s[r] = 1;
        for (int r : {4, 5, 6, 7, 8, 9, 10, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 28, 29, 30, 36, 37, 38, 49,
                      50, 51, 25, 26, 27, 31, 32, 33, 39, 40, 41, 52, 53, 54, 66, 67, 68, 69, 72, 73, 74, 75, 78, 79,
                      80, 81, 84, 85, 86, 87})
            s[r] = 2;
        for (int r : {11, 12, 13})
            s[r] = 4;
    }
};
constexpr Scales kScale;

// The address registers the module reads or writes.
constexpr bool usedAdrs(unsigned reg)
{
    switch (reg) {
    case 0: case 90: case 24: case 48: case 3: case 6: case 63: case 69: case 75: case 81: case 18: case 21:
    case 72: case 78: case 84: case 87: case 9: case 12: case 15: case 42: case 36: case 45: case 66: case 93:
    case 27: case 30: case 33: case 39: case 51: case 54: case 57: case 60: return true;
    default: return false;
    }
}

// Register bases of the comb lanes and their read, write, input-gain and
// feedback-gain registers.
const int kLaneBase[4] = {22, 28, 36, 49};
const int kLaneRead[4] = {9, 12, 15, 42};
const int kLaneWrite[4] = {36, 45, 66, 93};
const int kLaneIn[4] = {34, 42, 55, 92};
const int kLaneFb[4] = {35, 43, 56, 93};

// Reads one float in each cache line a page of n samples reads or writes
// below base + w (the pointer runs down). The delay memory of a block is
// larger than the nearer caches keep between two pages of a synth; reading
// the lines a page needs at its start has them all on their way at once
// instead of one after another as the loop meets them. (Prefetch
// instructions, tried first, did not bring them here.)
inline void touchRun(const float* m, uint32_t base, uint32_t w, uint32_t mask, int n)
{
    const volatile float* const v = m;
    for (int j = 0; j < n; j += 16)
        (void)v[(base + w - static_cast<uint32_t>(j)) & mask];
    (void)v[(base + w - static_cast<uint32_t>(n - 1)) & mask];
}

// The network's delay addresses, from the address registers.
struct NetAdrs {
    uint32_t preR, preW, erL, erR, d1R, d1W, d2R, d2W, laR, laW, lbR, lbW, raR, raW, rbR, rbW;
    uint32_t lr[4], lw[4], tl[4], tr[4];
};

NetAdrs netAdrs(const uint32_t* a)
{
    auto A = [a](int reg) { return a[reg / 3]; };
    NetAdrs n{A(0), A(90), A(24), A(48), A(3), A(18), A(6), A(21), A(63), A(72), A(69), A(78), A(75), A(84), A(81), A(87),
              {}, {}, {A(27), A(30), A(33), A(39)}, {A(51), A(54), A(57), A(60)}};
    for (int k = 0; k < 4; ++k) {
        n.lr[k] = A(kLaneRead[k]);
        n.lw[k] = A(kLaneWrite[k]);
    }
    return n;
}

// One sample of the pre-delay with feedback and the two diffusers: x in,
// the comb lanes' input out. Both forms of the network run it (always
// inlined: called, it costs the fast form a sixth of its time).
__attribute__((always_inline)) inline float diffuse(const float* r, float* m, uint32_t mask, uint32_t w,
                                                    const NetAdrs& a, float x, float& jPrev, float& kPrev)
{
    const float J = m[(a.preR + w) & mask];
    m[(a.preW + w) & mask] = r[90] * J + x;
    const float Jd = r[10] * J;
    const float K = r[12] * Jd + r[11] * jPrev + r[13] * kPrev;
    jPrev = Jd;
    kPrev = K;
    const float L = m[(a.d1R + w) & mask];
    m[(a.d1W + w) & mask] = r[16] * L + r[17] * K;
    const float Lo = r[14] * L + r[15] * K;
    const float M = m[(a.d2R + w) & mask];
    m[(a.d2W + w) & mask] = r[20] * M + r[21] * Lo;
    return r[18] * M + r[19] * Lo;
}

// One sample of the early-reflection and comb-output taps and the output
// all-passes, after the comb lanes are written. Both forms run it.
__attribute__((always_inline)) inline void outputTaps(const float* r, float* m, uint32_t mask, uint32_t w,
                                                      const NetAdrs& a, float& wetL, float& wetR)
{
    float aL = r[44] * m[(a.erL + w) & mask];
    float aR = r[60] * m[(a.erR + w) & mask];
    for (int k = 0; k < 4; ++k) {
        aL += r[45 + k] * m[(a.tl[k] + w) & mask];
        aR += r[61 + k] * m[(a.tr[k] + w) & mask];
    }
    const float p = m[(a.laR + w) & mask];
    const float q = m[(a.raR + w) & mask];
    m[(a.laW + w) & mask] = r[68] * aL + r[69] * p;
    m[(a.raW + w) & mask] = r[80] * aR + r[81] * q;
    const float uL = r[66] * aL + r[67] * p;
    const float uR = r[78] * aR + r[79] * q;
    const float s = m[(a.lbR + w) & mask];
    const float z = m[(a.rbR + w) & mask];
    m[(a.lbW + w) & mask] = r[74] * uL + r[75] * s;
    m[(a.rbW + w) & mask] = r[86] * uR + r[87] * z;
    wetL = r[72] * uL + r[73] * s;
    wetR = r[84] * uR + r[85] * z;
}

} // namespace

McdU5mRev::McdU5mRev(float* work, float* memory, uint32_t size) : McdRoom(work, memory, size) {}

void McdU5mRev::Reset()
{
    jPrev_ = kPrev_ = 0.0f;
    for (int k = 0; k < 4; ++k)
        tPrev_[k] = f1Prev_[k] = f2Prev_[k] = 0.0f;
    in1_.Reset();
    in2_.Reset();
    resetFrame();
}

void McdU5mRev::SetCoef(short value, unsigned short reg)
{
    if (reg > 95 || kScale.s[reg] == 0)
        return;
    const float v = static_cast<float>(value) * s_fNrm16 * kScale.s[reg];
    r_[reg] = v;
    switch (reg) {
    case 5: in1_.SetA0(v); break;
    case 4: in1_.SetA1(v); break;
    case 6: in1_.SetB1(v); break;
    case 8: in2_.SetA0(v); break;
    case 7: in2_.SetA1(v); break;
    case 9: in2_.SetB1(v); break;
    case 0: case 1: case 2: case 3: case 76: case 77: case 88: case 89: case 94: case 95: updateTargets(76, 77, 88, 89, 94, 95); break;
    default: break;
    }
}

bool McdU5mRev::usesAdrs(unsigned reg) const
{
    return usedAdrs(reg);
}

void McdU5mRev::networkPlain(const float* in, float* wetL, float* wetR, int n)
{
    float* const m = mem_;
    const uint32_t mask = mask_;
    const float* r = r_;
    const NetAdrs a = netAdrs(a_);
    uint32_t w = wp_;
    for (int i = 0; i < n; ++i) {
        const float v = diffuse(r, m, mask, w, a, in[i], jPrev_, kPrev_);
        // Four comb lanes: all read before any writes.
        float f2[4];
        for (int k = 0; k < 4; ++k) {
            const int B = kLaneBase[k];
            const float t = m[(a.lr[k] + w) & mask];
            const float f1 = r[B] * t + r[B + 1] * tPrev_[k] + r[B + 2] * f1Prev_[k];
            f2[k] = r[B + 4] * f1 + r[B + 3] * f1Prev_[k] + r[B + 5] * f2Prev_[k];
            tPrev_[k] = t;
            f1Prev_[k] = f1;
            f2Prev_[k] = f2[k];
        }
        for (int k = 0; k < 4; ++k)
            m[(a.lw[k] + w) & mask] = v * r[kLaneIn[k]] + f2[k] * r[kLaneFb[k]];
        outputTaps(r, m, mask, w, a, wetL[i], wetR[i]);
        w = (w - 1) & mask;
    }
    wp_ = w;
}

// The input sections and the network in one pass, sample by sample: the
// coefficients copied to a local table (which the delay memory's stores
// cannot touch, so they need not be read again after each store), the
// recursive states in locals and the four comb lanes as the four lanes of
// one vector. Every value is worked out as the plain form does, and the
// memory is read and written in the same order, so the results are the
// same bits whatever the addresses.
void McdU5mRev::network(float* io, float* wetL, float* wetR, int n)
{
    float* const m = mem_;
    const uint32_t mask = mask_;
    float r[96];
    std::memcpy(r, r_, sizeof r);
    const NetAdrs a = netAdrs(a_);
    KlibV4 c0, c1, c2, c3, c4, c5, gIn, gFb;
    for (int k = 0; k < 4; ++k) {
        const int B = kLaneBase[k];
        c0[k] = r[B];
        c1[k] = r[B + 1];
        c2[k] = r[B + 2];
        c3[k] = r[B + 3];
        c4[k] = r[B + 4];
        c5[k] = r[B + 5];
        gIn[k] = r[kLaneIn[k]];
        gFb[k] = r[kLaneFb[k]];
    }
    KlibV4 tPrev = klib_v4_load(tPrev_), f1Prev = klib_v4_load(f1Prev_), f2Prev = klib_v4_load(f2Prev_);
    float jPrev = jPrev_, kPrev = kPrev_;
    const float p0 = in1_.A0, p1 = in1_.A1, pb = in1_.B1;
    const float q0 = in2_.A0, q1 = in2_.A1, qb = in2_.B1;
    float px = in1_.x1, py = in1_.y1, qx = in2_.x1, qy = in2_.y1;
    uint32_t w = wp_;
    if (n > 0) {
        for (uint32_t base : {a.preR, a.preW, a.erL, a.erR, a.d1R, a.d1W, a.d2R, a.d2W, a.laR, a.laW, a.lbR, a.lbW,
                              a.raR, a.raW, a.rbR, a.rbW})
            touchRun(m, base, w, mask, n);
        for (int k = 0; k < 4; ++k) {
            touchRun(m, a.lr[k], w, mask, n);
            touchRun(m, a.lw[k], w, mask, n);
            touchRun(m, a.tl[k], w, mask, n);
            touchRun(m, a.tr[k], w, mask, n);
        }
    }
    for (int i = 0; i < n; ++i) {
        // The two input sections.
        const float u = p0 * io[i] + p1 * px + pb * py;
        px = io[i];
        py = u;
        const float x = q0 * u + q1 * qx + qb * qy;
        qx = u;
        qy = x;
        io[i] = x;
        const float v = diffuse(r, m, mask, w, a, x, jPrev, kPrev);
        // Four comb lanes: all read before any writes.
        const KlibV4 t = KlibV4{m[(a.lr[0] + w) & mask], m[(a.lr[1] + w) & mask], m[(a.lr[2] + w) & mask],
                                m[(a.lr[3] + w) & mask]};
        const KlibV4 f1 = c0 * t + c1 * tPrev + c2 * f1Prev;
        const KlibV4 f2 = c4 * f1 + c3 * f1Prev + c5 * f2Prev;
        tPrev = t;
        f1Prev = f1;
        f2Prev = f2;
        const KlibV4 into = v * gIn + f2 * gFb;
        for (int k = 0; k < 4; ++k)
            m[(a.lw[k] + w) & mask] = into[k];
        outputTaps(r, m, mask, w, a, wetL[i], wetR[i]);
        w = (w - 1) & mask;
    }
    wp_ = w;
    jPrev_ = jPrev;
    kPrev_ = kPrev;
    klib_v4_store(tPrev_, tPrev);
    klib_v4_store(f1Prev_, f1Prev);
    klib_v4_store(f2Prev_, f2Prev);
    in1_.x1 = px;
    in1_.y1 = py;
    in2_.x1 = qx;
    in2_.y1 = qy;
}

void McdU5mRev::wet(float* mono, float* wetL, float* wetR, int n)
{
    if (!sef_EffectsBaseline()) {
        network(mono, wetL, wetR, n);
        return;
    }
    in1_.Process1(mono, mono, n);
    in2_.Process1(mono, mono, n);
    networkPlain(mono, wetL, wetR, n);
}

} // namespace sef
} // namespace up
} // namespace dmi
} // namespace keff
