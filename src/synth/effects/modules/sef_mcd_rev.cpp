#include "sef_mcd_rev.h"

#include "synth/engine/dsp-util/KlibBuf.h"
#include "synth/engine/dsp-util/KlibVec4.h"

#include <cstring>
#include <initializer_list>
#include <type_traits>

namespace keff {
namespace dmi {
namespace up {
namespace sef {

namespace {

// The coefficient registers the program writes, by number.
enum Reg : unsigned {
    // The two input sections.
    kIn1A1 = 4, kIn1A0 = 5, kIn1B1 = 6, kIn2A1 = 7, kIn2A0 = 8, kIn2B1 = 9,
    // The pre-delay's output gain and feedback, and the one-pole filter after it.
    kPreOut = 10, kPreFb = 90, kDampA1 = 11, kDampA0 = 12, kDampB1 = 13,
    // The two diffusers: the delayed and the direct sample to the output
    // (Out, Direct) and into the delay (Fb, In).
    kDiff1Out = 14, kDiff1Direct = 15, kDiff1Fb = 16, kDiff1In = 17,
    kDiff2Out = 18, kDiff2Direct = 19, kDiff2Fb = 20, kDiff2In = 21,
    // The comb lanes: six filter coefficients from each lane's base, then its
    // input and feedback gains.
    kLane0 = 22, kLane1 = 28, kLane2 = 36, kLane3 = 49,
    kLane0In = 34, kLane0Fb = 35, kLane1In = 42, kLane1Fb = 43, kLane2In = 55, kLane2Fb = 56, kLane3In = 92,
    kLane3Fb = 93,
    // The early reflection and the four comb taps of either side, then its
    // two output all-passes (A, B).
    kErL = 44, kTapsL = 45, kErR = 60, kTapsR = 61,
    kApLADirect = 66, kApLAOut = 67, kApLAIn = 68, kApLAFb = 69,
    kApLBDirect = 72, kApLBOut = 73, kApLBIn = 74, kApLBFb = 75,
    kApRADirect = 78, kApRAOut = 79, kApRAIn = 80, kApRAFb = 81,
    kApRBDirect = 84, kApRBOut = 85, kApRBIn = 86, kApRBFb = 87,
    // The levels.
    kDryL = 76, kWetL = 77, kDryR = 88, kWetR = 89, kOutL = 94, kOutR = 95,
    kRegCount = 96,
};

// The address registers of the delay lines, by number.
enum Adrs : unsigned {
    kPreRead = 0, kPreWrite = 90, kDiff1Read = 3, kDiff1Write = 18, kDiff2Read = 6, kDiff2Write = 21,
    kLane0Read = 9, kLane0Write = 36, kLane1Read = 12, kLane1Write = 45, kLane2Read = 15, kLane2Write = 66,
    kLane3Read = 42, kLane3Write = 93,
    kErLRead = 24, kTapL0 = 27, kTapL1 = 30, kTapL2 = 33, kTapL3 = 39,
    kErRRead = 48, kTapR0 = 51, kTapR1 = 54, kTapR2 = 57, kTapR3 = 60,
    kApLARead = 63, kApLAWrite = 72, kApLBRead = 69, kApLBWrite = 78,
    kApRARead = 75, kApRAWrite = 84, kApRBRead = 81, kApRBWrite = 87,
};

// The comb lanes' register bases and their read, write, input-gain and
// feedback-gain registers.
constexpr int kLaneBase[4] = {kLane0, kLane1, kLane2, kLane3};
constexpr int kLaneRead[4] = {kLane0Read, kLane1Read, kLane2Read, kLane3Read};
constexpr int kLaneWrite[4] = {kLane0Write, kLane1Write, kLane2Write, kLane3Write};
constexpr int kLaneIn[4] = {kLane0In, kLane1In, kLane2In, kLane3In};
constexpr int kLaneFb[4] = {kLane0Fb, kLane1Fb, kLane2Fb, kLane3Fb};

// The scale of each coefficient register: 1, 2 or 4 (0: not used).
struct Scales {
    uint8_t s[kRegCount] = {};
    constexpr Scales()
    {
        for (int r = McdRoom::kInL; r <= McdRoom::kMixR; ++r)
            s[r] = 1;
        for (int r : {kPreFb, kErL, kErR, kDryL, kWetL, kDryR, kWetR, kOutL, kOutR})
            s[r] = 1;
        for (int k = 0; k < 4; ++k)
            s[kLaneIn[k]] = s[kLaneFb[k]] = s[kTapsL + k] = s[kTapsR + k] = 1;
        for (unsigned r = kIn1A1; r <= kPreOut; ++r)
            s[r] = 2;
        for (unsigned r = kDiff1Out; r <= kDiff2In; ++r)
            s[r] = 2;
        for (int b : kLaneBase)
            for (int k = 0; k < 6; ++k)
                s[b + k] = 2;
        for (int b : {kApLADirect, kApLBDirect, kApRADirect, kApRBDirect})
            for (int k = 0; k < 4; ++k)
                s[b + k] = 2;
        for (unsigned r = kDampA1; r <= kDampB1; ++r)
            s[r] = 4;
    }
};
constexpr Scales kScale;

// The address registers the module reads or writes.
constexpr bool usedAdrs(unsigned reg)
{
    switch (reg) {
    case kPreRead: case kPreWrite: case kErLRead: case kErRRead: case kDiff1Read: case kDiff2Read: case kApLARead:
    case kApLBRead: case kApRARead: case kApRBRead: case kDiff1Write: case kDiff2Write: case kApLAWrite:
    case kApLBWrite: case kApRAWrite: case kApRBWrite: case kLane0Read: case kLane1Read: case kLane2Read:
    case kLane3Read: case kLane0Write: case kLane1Write: case kLane2Write: case kLane3Write: case kTapL0:
    case kTapL1: case kTapL2: case kTapL3: case kTapR0: case kTapR1: case kTapR2: case kTapR3: return true;
    default: return false;
    }
}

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
    NetAdrs n{A(kPreRead), A(kPreWrite), A(kErLRead), A(kErRRead), A(kDiff1Read), A(kDiff1Write), A(kDiff2Read),
              A(kDiff2Write), A(kApLARead), A(kApLAWrite), A(kApLBRead), A(kApLBWrite), A(kApRARead), A(kApRAWrite),
              A(kApRBRead), A(kApRBWrite), {}, {}, {A(kTapL0), A(kTapL1), A(kTapL2), A(kTapL3)},
              {A(kTapR0), A(kTapR1), A(kTapR2), A(kTapR3)}};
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
    m[(a.preW + w) & mask] = r[kPreFb] * J + x;
    const float Jd = r[kPreOut] * J;
    const float K = r[kDampA0] * Jd + r[kDampA1] * jPrev + r[kDampB1] * kPrev;
    jPrev = Jd;
    kPrev = K;
    const float L = m[(a.d1R + w) & mask];
    m[(a.d1W + w) & mask] = r[kDiff1Fb] * L + r[kDiff1In] * K;
    const float Lo = r[kDiff1Out] * L + r[kDiff1Direct] * K;
    const float M = m[(a.d2R + w) & mask];
    m[(a.d2W + w) & mask] = r[kDiff2Fb] * M + r[kDiff2In] * Lo;
    return r[kDiff2Out] * M + r[kDiff2Direct] * Lo;
}

// One sample of the early-reflection and comb-output taps and the output
// all-passes, after the comb lanes are written. Both forms run it.
__attribute__((always_inline)) inline void outputTaps(const float* r, float* m, uint32_t mask, uint32_t w,
                                                      const NetAdrs& a, float& wetL, float& wetR)
{
    float aL = r[kErL] * m[(a.erL + w) & mask];
    float aR = r[kErR] * m[(a.erR + w) & mask];
    for (int k = 0; k < 4; ++k) {
        aL += r[kTapsL + k] * m[(a.tl[k] + w) & mask];
        aR += r[kTapsR + k] * m[(a.tr[k] + w) & mask];
    }
    const float p = m[(a.laR + w) & mask];
    const float q = m[(a.raR + w) & mask];
    m[(a.laW + w) & mask] = r[kApLAIn] * aL + r[kApLAFb] * p;
    m[(a.raW + w) & mask] = r[kApRAIn] * aR + r[kApRAFb] * q;
    const float uL = r[kApLADirect] * aL + r[kApLAOut] * p;
    const float uR = r[kApRADirect] * aR + r[kApRAOut] * q;
    const float s = m[(a.lbR + w) & mask];
    const float z = m[(a.rbR + w) & mask];
    m[(a.lbW + w) & mask] = r[kApLBIn] * uL + r[kApLBFb] * s;
    m[(a.rbW + w) & mask] = r[kApRBIn] * uR + r[kApRBFb] * z;
    wetL = r[kApLBDirect] * uL + r[kApLBOut] * s;
    wetR = r[kApRBDirect] * uR + r[kApRBOut] * z;
}

// The read runs of a page of the network, in this order: the pre-delay,
// the two diffusers, the four comb lanes, the two early reflections, the
// four taps of either side and the four output all-passes; and its write
// runs. A run covers the n addresses at and below its base, one a sample.
constexpr int kReadRuns = 21, kWriteRuns = 11;
// The pass of the page that reads or writes each run: the input and
// pre-delay sections, the diffusers, the comb lanes, the taps and output
// all-passes.
constexpr int kReadPass[kReadRuns] = {0, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3};
constexpr int kWritePass[kWriteRuns] = {0, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3};

void readRuns(const NetAdrs& a, uint32_t* out)
{
    const uint32_t reads[kReadRuns] = {a.preR, a.d1R, a.d2R, a.lr[0], a.lr[1], a.lr[2], a.lr[3], a.erL, a.erR,
                                       a.tl[0], a.tl[1], a.tl[2], a.tl[3], a.tr[0], a.tr[1], a.tr[2], a.tr[3],
                                       a.laR, a.lbR, a.raR, a.rbR};
    std::memcpy(out, reads, sizeof reads);
}

void writeRuns(const NetAdrs& a, uint32_t* out)
{
    const uint32_t writes[kWriteRuns] = {a.preW, a.d1W, a.d2W, a.lw[0], a.lw[1], a.lw[2], a.lw[3], a.laW, a.lbW,
                                         a.raW, a.rbW};
    std::memcpy(out, writes, sizeof writes);
}

// Whether the network's page of up to n samples can run in passes: no two
// write runs meet, and no read finds a value written earlier in the same
// page. A read run meets a write run where its sample i and the write's
// sample j = i + d touch one address, d = write base - read base (round the
// memory). For d in -(n - 1) ... 0 (a delay shorter than the page) the
// page is left to the form that runs sample by sample. For d in 1 ... n - 1
// (a delay line read at the end of its stretch, next to the next line's
// write) the read must come first: the passes keep every access of a
// sample or a four-sample step after the ones of earlier samples and read
// before they write, so only a read in a later pass than the write needs
// its run read into a copy at the page's start (bit k of `copies` for read
// run k).
bool passesHold(const NetAdrs& a, uint32_t mask, int n, uint32_t& copies)
{
    uint32_t reads[kReadRuns], writes[kWriteRuns];
    readRuns(a, reads);
    writeRuns(a, writes);
    const uint32_t span = static_cast<uint32_t>(n);
    copies = 0;
    for (int k = 0; k < kWriteRuns; ++k) {
        for (int j = k + 1; j < kWriteRuns; ++j) {
            const uint32_t d = (writes[k] - writes[j]) & mask;
            if (d < span || d > mask + 1 - span)
                return false;
        }
        for (int j = 0; j < kReadRuns; ++j) {
            if (((reads[j] - writes[k]) & mask) < span)
                return false; // the page writes before it reads
            if (((writes[k] - reads[j]) & mask) < span && kWritePass[k] < kReadPass[j])
                copies |= 1u << j;
        }
    }
    return true;
}

// Loads and stores of one sample (float), four (KlibV4) or eight (V8, the
// AVX2 form's) for the page passes below. By reference, and always
// inlined: an eight-wide vector is passed in registers only where AVX is
// on, inside the AVX2 form.
typedef float V8 __attribute__((vector_size(32)));

template <class T>
__attribute__((always_inline)) inline void loadTo(T& v, const float* p)
{
    std::memcpy(&v, p, sizeof v);
}
template <class T>
__attribute__((always_inline)) inline void storeFrom(float* p, const T& v)
{
    std::memcpy(p, &v, sizeof v);
}

// A step's samples stored from the last to the first (a run's neighbouring
// floats are its samples in reverse order).
__attribute__((always_inline)) inline void storeReversed(float* p, const KlibV4& v)
{
    const KlibV4 r = __builtin_shufflevector(v, v, 3, 2, 1, 0);
    std::memcpy(p, &r, sizeof r);
}
__attribute__((always_inline)) inline void storeReversed(float* p, const V8& v)
{
    const V8 r = __builtin_shufflevector(v, v, 7, 6, 5, 4, 3, 2, 1, 0);
    std::memcpy(p, &r, sizeof r);
}

// A page's runs in passes: where each read run's values are (the memory
// or its copy) and where each write run goes, sample i at position
// q = n - 1 - i.
struct PageRuns {
    const float* rd[kReadRuns];
    float* wr[kWriteRuns];
};
enum RunIndex : int {
    kRdPre = 0, kRdD1 = 1, kRdD2 = 2, kRdLane = 3, kRdErL = 7, kRdErR = 8, kRdTapL = 9, kRdTapR = 13,
    kRdLA = 17, kRdLB = 18, kRdRA = 19, kRdRB = 20,
    kWrPre = 0, kWrD1 = 1, kWrD2 = 2, kWrLane = 3, kWrLA = 7, kWrLB = 8, kWrRA = 9, kWrRB = 10,
};

// The two diffusers at page position q (one sample or four): k the
// one-pole section's output, into v the comb lanes' input. The same
// operations as diffuse's; every read of the step before its writes.
template <class T>
__attribute__((always_inline)) inline void diffusersAt(const float* r, const PageRuns& p, const float* k, float* v,
                                                       int q)
{
    T K, L, M;
    loadTo(K, k + q);
    loadTo(L, p.rd[kRdD1] + q);
    loadTo(M, p.rd[kRdD2] + q);
    storeFrom(p.wr[kWrD1] + q, T(r[kDiff1Fb] * L + r[kDiff1In] * K));
    const T Lo = r[kDiff1Out] * L + r[kDiff1Direct] * K;
    storeFrom(p.wr[kWrD2] + q, T(r[kDiff2Fb] * M + r[kDiff2In] * Lo));
    storeFrom(v + q, T(r[kDiff2Out] * M + r[kDiff2Direct] * Lo));
}

// The taps and output all-passes at page position q (one sample or four):
// the same operations as outputTaps's; every read of the step before its
// writes.
template <class T>
__attribute__((always_inline)) inline void outputTapsAt(const float* r, const PageRuns& p, int q, T& wetL, T& wetR)
{
    T eL, eR, P, Z, S, Y;
    loadTo(eL, p.rd[kRdErL] + q);
    loadTo(eR, p.rd[kRdErR] + q);
    T aL = r[kErL] * eL;
    T aR = r[kErR] * eR;
    for (int k = 0; k < 4; ++k) {
        T tL, tR;
        loadTo(tL, p.rd[kRdTapL + k] + q);
        loadTo(tR, p.rd[kRdTapR + k] + q);
        aL += r[kTapsL + k] * tL;
        aR += r[kTapsR + k] * tR;
    }
    loadTo(P, p.rd[kRdLA] + q);
    loadTo(Z, p.rd[kRdRA] + q);
    loadTo(S, p.rd[kRdLB] + q);
    loadTo(Y, p.rd[kRdRB] + q);
    storeFrom(p.wr[kWrLA] + q, T(r[kApLAIn] * aL + r[kApLAFb] * P));
    storeFrom(p.wr[kWrRA] + q, T(r[kApRAIn] * aR + r[kApRAFb] * Z));
    const T uL = r[kApLADirect] * aL + r[kApLAOut] * P;
    const T uR = r[kApRADirect] * aR + r[kApRAOut] * Z;
    storeFrom(p.wr[kWrLB] + q, T(r[kApLBIn] * uL + r[kApLBFb] * S));
    storeFrom(p.wr[kWrRB] + q, T(r[kApRBIn] * uR + r[kApRBFb] * Y));
    wetL = r[kApLBDirect] * uL + r[kApLBOut] * S;
    wetR = r[kApRBDirect] * uR + r[kApRBOut] * Y;
}

// The coefficients and recursive states the passes work with.
struct PassCoefs {
    float p0, p1, pb, q0, q1, qb;
    KlibV4 c0, c1, c2, c3, c4, c5, gIn, gFb;
};
struct PassStates {
    float px, py, qx, qy, jPrev, kPrev;
    KlibV4 tPrev, f1Prev, f2Prev;
};

// The network's page in passes (see McdU5mRev::network), the diffusers,
// taps and output all-passes V's width of samples at a time, the last
// samples one by one.
template <class V>
__attribute__((always_inline)) inline void passes(const float* r, const PageRuns& p, const PassCoefs& c,
                                                  PassStates& s, float* io, float* wetL, float* wetR, int n)
{
    constexpr int W = sizeof(V) / sizeof(float);
    float k[kPage], v[kPage];
    float px = s.px, py = s.py, qx = s.qx, qy = s.qy, jPrev = s.jPrev, kPrev = s.kPrev;
    for (int i = 0; i < n; ++i) {
        const int q = n - 1 - i;
        const float u = c.p0 * io[i] + c.p1 * px + c.pb * py;
        px = io[i];
        py = u;
        const float x = c.q0 * u + c.q1 * qx + c.qb * qy;
        qx = u;
        qy = x;
        io[i] = x;
        const float J = p.rd[kRdPre][q];
        p.wr[kWrPre][q] = r[kPreFb] * J + x;
        const float Jd = r[kPreOut] * J;
        const float K = r[kDampA0] * Jd + r[kDampA1] * jPrev + r[kDampB1] * kPrev;
        jPrev = Jd;
        kPrev = K;
        k[q] = K;
    }
    s.px = px, s.py = py, s.qx = qx, s.qy = qy, s.jPrev = jPrev, s.kPrev = kPrev;
    // The steps in sample order, then the last samples.
    const int whole = n - n % W;
    for (int i = 0; i < whole; i += W)
        diffusersAt<V>(r, p, k, v, n - W - i);
    for (int i = whole; i < n; ++i)
        diffusersAt<float>(r, p, k, v, n - 1 - i);
    KlibV4 tPrev = s.tPrev, f1Prev = s.f1Prev, f2Prev = s.f2Prev;
    for (int i = 0; i < n; ++i) {
        const int e = n - 1 - i;
        const KlibV4 t = KlibV4{p.rd[kRdLane][e], p.rd[kRdLane + 1][e], p.rd[kRdLane + 2][e], p.rd[kRdLane + 3][e]};
        const KlibV4 f1 = c.c0 * t + c.c1 * tPrev + c.c2 * f1Prev;
        const KlibV4 f2 = c.c4 * f1 + c.c3 * f1Prev + c.c5 * f2Prev;
        tPrev = t;
        f1Prev = f1;
        f2Prev = f2;
        const KlibV4 into = v[e] * c.gIn + f2 * c.gFb;
        p.wr[kWrLane][e] = into[0];
        p.wr[kWrLane + 1][e] = into[1];
        p.wr[kWrLane + 2][e] = into[2];
        p.wr[kWrLane + 3][e] = into[3];
    }
    s.tPrev = tPrev, s.f1Prev = f1Prev, s.f2Prev = f2Prev;
    for (int i = 0; i < whole; i += W) {
        V l, rt;
        outputTapsAt<V>(r, p, n - W - i, l, rt);
        storeReversed(wetL + i, l);
        storeReversed(wetR + i, rt);
    }
    for (int i = whole; i < n; ++i)
        outputTapsAt<float>(r, p, n - 1 - i, wetL[i], wetR[i]);
}

void passesFour(const float* r, const PageRuns& p, const PassCoefs& c, PassStates& s, float* io, float* wetL,
                float* wetR, int n)
{
    passes<KlibV4>(r, p, c, s, io, wetL, wetR, n);
}

#if defined(__x86_64__)
// AVX2 without FMA: the compiler has no fused multiply-add to contract
// the products and sums into, so each value takes the same operations.
__attribute__((target("avx2"))) void passesEight(const float* r, const PageRuns& p, const PassCoefs& c,
                                                 PassStates& s, float* io, float* wetL, float* wetR, int n)
{
    passes<V8>(r, p, c, s, io, wetL, wetR, n);
}
#endif

} // namespace

McdU5mRev::McdU5mRev(float* work, float* memory, uint32_t size) : McdRoom(work, memory, size) {}

void McdU5mRev::Reset()
{
    restProven_ = false;
    jPrev_ = kPrev_ = 0.0f;
    for (int k = 0; k < 4; ++k)
        tPrev_[k] = f1Prev_[k] = f2Prev_[k] = 0.0f;
    in1_.Reset();
    in2_.Reset();
    resetFrame();
    zeroMemory_.reset();
    rested_ = false;
}

void McdU5mRev::MemoryCleared()
{
    restProven_ = false;
    zeroMemory_.memoryCleared();
}

void McdU5mRev::SetSampleRate(float rate)
{
    restProven_ = false;
    McdRoom::SetSampleRate(rate);
}

void McdU5mRev::SetAdrs(unsigned int value, unsigned short reg)
{
    restProven_ = false;
    // The memory is known to hold +0.0 only after a whole sweep of one
    // write address over it.
    if (reg <= 93 && reg % 3 == 0 && adrs(reg) != value) {
        zeroMemory_.addressMoved();
        apartKnown_ = false;
    }
    McdRoom::SetAdrs(value, reg);
}

void McdU5mRev::SetCoef(short value, unsigned short reg)
{
    restProven_ = false;
    if (reg >= kRegCount || kScale.s[reg] == 0)
        return;
    const float v = static_cast<float>(value) * s_fNrm16 * kScale.s[reg];
    r_[reg] = v;
    if (setBiquadCoef(in1_, reg, firstOrder(kIn1A0, kIn1A1, kIn1B1), v) ||
        setBiquadCoef(in2_, reg, firstOrder(kIn2A0, kIn2A1, kIn2B1), v))
        return;
    switch (reg) {
    case kInL: case kInR: case kMixL: case kMixR: case kDryL: case kWetL: case kDryR: case kWetR: case kOutL:
    case kOutR:
        updateTargets(kDryL, kWetL, kDryR, kWetR, kOutL, kOutR);
        break;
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
template <bool Track>
uint32_t McdU5mRev::network(float* io, float* wetL, float* wetR, int n)
{
    uint32_t written = 0;
    float* const m = mem_;
    const uint32_t mask = mask_;
    // Copied four at a time (a copy of the whole table went through a
    // string move, slow to start for a table this small).
    KlibV4 table[24];
#pragma GCC unroll 24
    for (int k = 0; k < 24; ++k)
        table[k] = klib_v4_load(r_ + 4 * k);
    const float* const r = reinterpret_cast<const float*>(table);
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
    // Where no address passes the memory's start within the page, address
    // k of sample i is (base_k + w) - i with no wrap: the bases are taken
    // once relative to the page's last sample and every access is one
    // register plus a base.
    bool linear = true;
    NetAdrs b = a;
    {
        uint32_t* const fa = reinterpret_cast<uint32_t*>(&b);
        const uint32_t last = static_cast<uint32_t>(n > 0 ? n - 1 : 0);
        static_assert(sizeof(NetAdrs) % sizeof(uint32_t) == 0, "the addresses are packed words");
        for (size_t k = 0; k < sizeof(NetAdrs) / sizeof(uint32_t); ++k) {
            const uint32_t p = (fa[k] + w) & mask;
            linear = linear && p >= last;
            fa[k] = p - last;
        }
    }
    auto run = [&](auto linearTag) {
        constexpr bool L = decltype(linearTag)::value;
        const NetAdrs& A = L ? b : a;
        for (int i = 0; i < n; ++i) {
            float* const mm = L ? m + (n - 1 - i) : m;
            const uint32_t MASK = L ? ~0u : mask;
            const uint32_t W = L ? 0u : w;
            // The two input sections.
            const float u = p0 * io[i] + p1 * px + pb * py;
            px = io[i];
            py = u;
            const float x = q0 * u + q1 * qx + qb * qy;
            qx = u;
            qy = x;
            io[i] = x;
            const float v = diffuse(r, mm, MASK, W, A, x, jPrev, kPrev);
            if (Track)
                written |= bitsOf(mm[(A.preW + W) & MASK]) | bitsOf(mm[(A.d1W + W) & MASK]) |
                           bitsOf(mm[(A.d2W + W) & MASK]);
            // Four comb lanes: all read before any writes.
            const KlibV4 t = KlibV4{mm[(A.lr[0] + W) & MASK], mm[(A.lr[1] + W) & MASK], mm[(A.lr[2] + W) & MASK],
                                    mm[(A.lr[3] + W) & MASK]};
            const KlibV4 f1 = c0 * t + c1 * tPrev + c2 * f1Prev;
            const KlibV4 f2 = c4 * f1 + c3 * f1Prev + c5 * f2Prev;
            tPrev = t;
            f1Prev = f1;
            f2Prev = f2;
            const KlibV4 into = v * gIn + f2 * gFb;
            // Lane by lane with constant indices: a loop over the lanes
            // goes through a stack copy of the vector, whose narrow reloads
            // wait on the wide store.
            mm[(A.lw[0] + W) & MASK] = into[0];
            mm[(A.lw[1] + W) & MASK] = into[1];
            mm[(A.lw[2] + W) & MASK] = into[2];
            mm[(A.lw[3] + W) & MASK] = into[3];
            if (Track)
                for (int k = 0; k < 4; ++k)
                    written |= bitsOf(into[k]);
            outputTaps(r, mm, MASK, W, A, wetL[i], wetR[i]);
            if (Track)
                written |= bitsOf(mm[(A.laW + W) & MASK]) | bitsOf(mm[(A.raW + W) & MASK]) |
                           bitsOf(mm[(A.lbW + W) & MASK]) | bitsOf(mm[(A.rbW + W) & MASK]);
            w = (w - 1) & mask;
        }
    };
    if (!apartKnown_) {
        apart_ = passesHold(a, mask, kPage, copies_);
        apartKnown_ = true;
    }
    passes_ = !Track && linear && apart_;
    if (passes_) {
        // The network in passes over the page (passesHold), each value
        // worked out as above: the recursive sections (the input and
        // one-pole sections, the comb lanes) sample by sample, the
        // diffusers, the taps and the output all-passes four or eight
        // samples at a time (passes). Position q = n - 1 - i of a run is
        // sample i's address, so neighbouring samples are neighbouring
        // floats, in reverse order.
        PageRuns p;
        float copy[kReadRuns][kPage];
        {
            uint32_t rb[kReadRuns], wb[kWriteRuns];
            readRuns(b, rb);
            writeRuns(b, wb);
            for (int k = 0; k < kReadRuns; ++k) {
                p.rd[k] = m + rb[k];
                if (copies_ & (1u << k)) {
                    std::memcpy(copy[k], p.rd[k], sizeof(float) * static_cast<size_t>(n));
                    p.rd[k] = copy[k];
                }
            }
            for (int k = 0; k < kWriteRuns; ++k)
                p.wr[k] = m + wb[k];
        }
        const PassCoefs coefs{p0, p1, pb, q0, q1, qb, c0, c1, c2, c3, c4, c5, gIn, gFb};
        PassStates states{px, py, qx, qy, jPrev, kPrev, tPrev, f1Prev, f2Prev};
#if defined(__x86_64__)
        if (sef_EffectsAvx2())
            passesEight(r, p, coefs, states, io, wetL, wetR, n);
        else
#endif
            passesFour(r, p, coefs, states, io, wetL, wetR, n);
        px = states.px, py = states.py, qx = states.qx, qy = states.qy;
        jPrev = states.jPrev, kPrev = states.kPrev;
        tPrev = states.tPrev, f1Prev = states.f1Prev, f2Prev = states.f2Prev;
        w = (w - static_cast<uint32_t>(n)) & mask;
    } else if (linear)
        run(std::true_type());
    else
        run(std::false_type());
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
    return written;
}

// With its states and the delay memory all +0.0, a sample of +0.0 gives
// each value of the network as a sum of products of a coefficient and
// +0.0: such a sum is -0.0 only when every term is, that is when every
// coefficient in it is negative (coefficients are finite, never NaN). When
// every sum, and every lone product, comes out +0.0, a page of +0.0 writes
// +0.0 over the memory's +0.0, gives a wet pair of +0.0 and leaves every
// state +0.0: only the write position moves on.
bool McdU5mRev::atRest() const
{
    if (!zeroMemory_.allPlusZero(mask_ + 1))
        return false;
    uint32_t bits = bitsOf(jPrev_) | bitsOf(kPrev_) | bitsOf(in1_.x1) | bitsOf(in1_.y1) | bitsOf(in2_.x1) |
                    bitsOf(in2_.y1);
    for (int k = 0; k < 4; ++k)
        bits |= bitsOf(tPrev_[k]) | bitsOf(f1Prev_[k]) | bitsOf(f2Prev_[k]);
    if (bits != 0)
        return false;
    const float* r = r_;
    const float z = 0.0f;
    // The input sections.
    bits |= bitsOf(in1_.A0 * z + in1_.A1 * z + in1_.B1 * z) | bitsOf(in2_.A0 * z + in2_.A1 * z + in2_.B1 * z);
    // The pre-delay, the one-pole section and the diffusers (their writes
    // and outputs).
    bits |= bitsOf(r[kPreFb] * z + z) | bitsOf(r[kPreOut] * z) |
            bitsOf(r[kDampA0] * z + r[kDampA1] * z + r[kDampB1] * z);
    bits |= bitsOf(r[kDiff1Fb] * z + r[kDiff1In] * z) | bitsOf(r[kDiff1Out] * z + r[kDiff1Direct] * z);
    bits |= bitsOf(r[kDiff2Fb] * z + r[kDiff2In] * z) | bitsOf(r[kDiff2Out] * z + r[kDiff2Direct] * z);
    // The comb lanes' sections and writes.
    for (int k = 0; k < 4; ++k) {
        const int B = kLaneBase[k];
        bits |= bitsOf(r[B] * z + r[B + 1] * z + r[B + 2] * z) | bitsOf(r[B + 4] * z + r[B + 3] * z + r[B + 5] * z);
        bits |= bitsOf(z * r[kLaneIn[k]] + z * r[kLaneFb[k]]);
    }
    // The taps and the output all-passes of either side.
    float tapsL = r[kErL] * z, tapsR = r[kErR] * z;
    for (int k = 0; k < 4; ++k) {
        tapsL += r[kTapsL + k] * z;
        tapsR += r[kTapsR + k] * z;
    }
    bits |= bitsOf(tapsL) | bitsOf(tapsR);
    for (int b : {kApLADirect, kApLBDirect, kApRADirect, kApRBDirect}) {
        // Direct, Out, In and Fb lie in a row.
        bits |= bitsOf(r[b + 2] * z + r[b + 3] * z) | bitsOf(r[b] * z + r[b + 1] * z);
    }
    return bits == 0;
}

// On a page whose two inputs are all +0.0, with the levels held, every
// sample of each buffer the page makes is one value: the mono send's
// a g0 + b g2 (klib_buf_MixRep), each output's in g (klib_buf_MulRep) plus
// the wet side's product (klib_buf_MulAdd's out + in g), worked out once
// here in the same order. When the send comes out +0.0 and the network
// rests on it (atRest), the wet pair is +0.0 and the page is what
// McdRoom::ProcessPage would make of it: the input sections and the
// network skipped, only the write position moved on, each output one
// value.
bool McdU5mRev::restWholePage(float** inputs, float** outputs, int n)
{
    if (restProven_) {
        // Only the send can have changed since the page that proved it.
        if (!allPlusZero(inputs[0], n) || !allPlusZero(inputs[1], n))
            return false;
        klib_buf_SetRep(restOut_[0], outputs[0], n);
        klib_buf_SetRep(restOut_[1], outputs[1], n);
        return true;
    }
    if (mix_.level[0] != mix_.targetLevel[0] || mix_.level[2] != mix_.targetLevel[2] ||
        dryL_.level[0] != dryL_.targetLevel[0] || dryR_.level[0] != dryR_.targetLevel[0] ||
        wetL_.level[0] != wetL_.targetLevel[0] || wetR_.level[0] != wetR_.targetLevel[0])
        return false;
    const float z = 0.0f;
    if (bitsOf(z * mix_.level[0] + z * mix_.level[2]) != 0 || !atRest())
        return false;
    if (!allPlusZero(inputs[0], n) || !allPlusZero(inputs[1], n))
        return false;
    const float d1 = z * dryL_.level[0] + z * wetL_.level[0];
    const float d2 = z * dryR_.level[0] + z * wetR_.level[0];
    // The outputs may be the inputs: written only after both are read.
    klib_buf_SetRep(d1, outputs[0], n);
    klib_buf_SetRep(d2, outputs[1], n);
    restOut_[0] = d1;
    restOut_[1] = d2;
    restProven_ = true;
    return true;
}

bool McdU5mRev::ProcessPage(float** inputs, float** outputs, int n)
{
    // The reverb block's usual page while no channel sounds.
    if (!sef_EffectsBaseline() && n > 0 && restWholePage(inputs, outputs, n)) {
        wp_ = (wp_ - static_cast<uint32_t>(n)) & mask_;
        rested_ = restedWhole_ = true;
        passes_ = false;
        return true;
    }
    restProven_ = restedWhole_ = false;
    return McdRoom::ProcessPage(inputs, outputs, n);
}

void McdU5mRev::wet(float* mono, float* wetL, float* wetR, int n)
{
    rested_ = false;
    passes_ = false;
    if (sef_EffectsBaseline()) {
        // The plain form keeps no count of its writes.
        zeroMemory_.unknownPage();
        in1_.Process1(mono, mono, n);
        in2_.Process1(mono, mono, n);
        networkPlain(mono, wetL, wetR, n);
        return;
    }
    if (!allPlusZero(mono, n)) {
        network<false>(mono, wetL, wetR, n);
        zeroMemory_.unknownPage();
        return;
    }
    // A silent send into a network whose memory and states hold +0.0 (the
    // reverb of a synth with no sounding channel) skips the input sections
    // and the network: what they would leave is known to the bit.
    if (n > 0 && atRest()) {
        std::memset(wetL, 0, sizeof(float) * static_cast<size_t>(n));
        std::memset(wetR, 0, sizeof(float) * static_cast<size_t>(n));
        wp_ = (wp_ - static_cast<uint32_t>(n)) & mask_;
        rested_ = true;
        return;
    }
    zeroMemory_.page(network<true>(mono, wetL, wetR, n), n, mask_ + 1);
}

} // namespace sef
} // namespace up
} // namespace dmi
} // namespace keff
