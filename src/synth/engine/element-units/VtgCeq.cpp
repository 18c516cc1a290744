#include "VtgCeq.h"

#include "synth/engine/dsp-util/KlibBuf.h"
#include "synth/engine/dsp-util/KlibVec4.h"

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <utility>

#if defined(__x86_64__)
#include "VtgLanes8.h"
#endif

namespace ksyn {
namespace unit2 {

bool CCeq::Initialize(float (*groupRegs)[9][4], int lane, const float* in, float* out)
{
    if (!groupRegs || !in || !out || lane < 0 || lane > 3)
        return false;
    regs_ = *groupRegs;
    lane_ = lane;
    in_ = in;
    out_ = out;
    for (int k = 0; k < 9; ++k)
        regs_[k][lane_] = 0.0f;
    regs_[4][lane_] = 1.0f;
    return true;
}

void CCeq::Reset()
{
    for (int k = 0; k < 4; ++k)
        regs_[k][lane_] = 0.0f;
}

void CCeq::SetParameter(int index, float value)
{
    if (index >= 0 && index <= 4)
        regs_[4 + index][lane_] = value;
}

struct CCeq::State {
    KlibV4 x1, x2, y1, y2, b0, b1, b2, a1, a2;
    const float* in;
    float* out;
    explicit State(const CCeq& c)
        : x1(klib_v4_load(c.regs_[0])), x2(klib_v4_load(c.regs_[1])), y1(klib_v4_load(c.regs_[2])),
          y2(klib_v4_load(c.regs_[3])), b0(klib_v4_load(c.regs_[4])), b1(klib_v4_load(c.regs_[5])),
          b2(klib_v4_load(c.regs_[6])), a1(klib_v4_load(c.regs_[7])), a2(klib_v4_load(c.regs_[8])), in(c.in_),
          out(c.out_)
    {
    }
    void frame(int j)
    {
        const KlibV4 x = klib_v4_load(in + j * 4);
        const KlibV4 y = b0 * x + b1 * x1 + b2 * x2 + a1 * y1 + a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        klib_v4_store(out + j * 4, y);
    }
    // Every lane has b0 = 1 and the rest 0: each output is its input (1 x x
    // plus zero terms of finite states), and the states become the page's
    // last two inputs, which are also its last two outputs.
    bool identity() const
    {
        const KlibV4 one = klib_v4_splat(1.0f), nil = klib_v4_splat(0.0f);
        const auto same = [](KlibV4 a, KlibV4 b) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2] && a[3] == b[3]; };
        return same(b0, one) && same(b1, nil) && same(b2, nil) && same(a1, nil) && same(a2, nil);
    }
    void pass()
    {
        if (out != in)
            std::memcpy(out, in, kPage * 4 * sizeof(float));
        x1 = y1 = klib_v4_load(in + (kPage - 1) * 4);
        x2 = y2 = klib_v4_load(in + (kPage - 2) * 4);
    }
    void save(CCeq& c) const
    {
        klib_v4_store(c.regs_[0], x1);
        klib_v4_store(c.regs_[1], x2);
        klib_v4_store(c.regs_[2], y1);
        klib_v4_store(c.regs_[3], y2);
    }
};

void CCeq::ProcessPage()
{
    State st(*this);
    if (st.identity()) {
        st.pass();
    } else {
        for (int j = 0; j < kPage; ++j)
            st.frame(j);
    }
    st.save(*this);
}

void CCeq::CopyStateFrom(const CCeq& other)
{
    for (int k = 0; k < 4; ++k)
        for (int l = 0; l < 4; ++l)
            regs_[k][l] = other.regs_[k][l];
}

void CCeq::ProcessPagePair(CCeq& a, CCeq& b)
{
    State sa(a), sb(b);
    if (sa.identity() || sb.identity()) {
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

void CCeq::ProcessPageFour(CCeq& a, CCeq& b, CCeq& c, CCeq& d)
{
#if defined(__x86_64__)
    if (ksyn_unit2_FilterUseAvx2() && !State(a).identity() && !State(b).identity() && !State(c).identity() &&
        !State(d).identity()) {
        CCeq* const s[4] = {&a, &b, &c, &d};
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

// The registers of two stages (two groups) for a page, eight lanes each.
struct CeqState8 {
    __m256 x1, x2, y1, y2, b0, b1, b2, a1, a2;
    const float *inLo, *inHi;
    float *outLo, *outHi;

    __attribute__((target("avx2"))) CeqState8(float (*lo)[4], float (*hi)[4], const float* inL, const float* inH,
                                              float* outL, float* outH)
        : x1(loadTwo(lo[0], hi[0])), x2(loadTwo(lo[1], hi[1])), y1(loadTwo(lo[2], hi[2])), y2(loadTwo(lo[3], hi[3])),
          b0(loadTwo(lo[4], hi[4])), b1(loadTwo(lo[5], hi[5])), b2(loadTwo(lo[6], hi[6])), a1(loadTwo(lo[7], hi[7])),
          a2(loadTwo(lo[8], hi[8])), inLo(inL), inHi(inH), outLo(outL), outHi(outH)
    {
    }

    // The four-lane frame's sum in its order, unfused (the
    // target has no multiply-add).
    __attribute__((target("avx2"), always_inline)) inline void frame(int j)
    {
        const __m256 x = loadTwo(inLo + j * 4, inHi + j * 4);
        __m256 y = _mm256_add_ps(_mm256_mul_ps(b0, x), _mm256_mul_ps(b1, x1));
        y = _mm256_add_ps(y, _mm256_mul_ps(b2, x2));
        y = _mm256_add_ps(y, _mm256_mul_ps(a1, y1));
        y = _mm256_add_ps(y, _mm256_mul_ps(a2, y2));
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        storeTwo(outLo + j * 4, outHi + j * 4, y);
    }

    __attribute__((target("avx2"))) void save(float (*lo)[4], float (*hi)[4]) const
    {
        storeTwo(lo[0], hi[0], x1);
        storeTwo(lo[1], hi[1], x2);
        storeTwo(lo[2], hi[2], y1);
        storeTwo(lo[3], hi[3], y2);
    }
};

} // namespace

__attribute__((target("avx2"))) void CCeq::processFourAvx2(CCeq* const s[4])
{
    CeqState8 ab(s[0]->regs_, s[1]->regs_, s[0]->in_, s[1]->in_, s[0]->out_, s[1]->out_);
    CeqState8 cd(s[2]->regs_, s[3]->regs_, s[2]->in_, s[3]->in_, s[2]->out_, s[3]->out_);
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
using lanes16::storeFour;

// Register k of four groups' stages.
KSYN_LANES16 inline __m512 fourRegs(float (*const regs[4])[4], int k)
{
    return loadFour(regs[0][k], regs[1][k], regs[2][k], regs[3][k]);
}

// One stage of four groups for a page. A group whose stage is an identity
// passes its input, as CCeq::State::pass does: its lanes take the input
// over the biquad's result, so its states become the last two inputs.
struct Biquad16 {
    __m512 x1, x2, y1, y2, b0, b1, b2, a1, a2;
    __mmask16 pass;

    KSYN_LANES16 explicit Biquad16(float (*const regs[4])[4])
        : x1(fourRegs(regs, 0)), x2(fourRegs(regs, 1)), y1(fourRegs(regs, 2)), y2(fourRegs(regs, 3)),
          b0(fourRegs(regs, 4)), b1(fourRegs(regs, 5)), b2(fourRegs(regs, 6)), a1(fourRegs(regs, 7)),
          a2(fourRegs(regs, 8)), pass(0)
    {
        const __m512 one = _mm512_set1_ps(1.0f), nil = _mm512_setzero_ps();
        const unsigned lanes = _mm512_cmp_ps_mask(b0, one, _CMP_EQ_OQ) & _mm512_cmp_ps_mask(b1, nil, _CMP_EQ_OQ) &
                               _mm512_cmp_ps_mask(b2, nil, _CMP_EQ_OQ) & _mm512_cmp_ps_mask(a1, nil, _CMP_EQ_OQ) &
                               _mm512_cmp_ps_mask(a2, nil, _CMP_EQ_OQ);
        unsigned groups = 0;
        for (int g = 0; g < 4; ++g)
            if (((lanes >> (4 * g)) & 0xFu) == 0xFu)
                groups |= 0xFu << (4 * g);
        pass = static_cast<__mmask16>(groups);
    }

    bool allPass() const { return pass == 0xFFFF; }

    KSYN_LANES16 __attribute__((always_inline)) inline __m512 run(__m512 x)
    {
        return shift(x, _mm512_mask_blend_ps(pass, sum(x), x));
    }

    // The biquad's sum for input x in the four-lane form's order, unfused,
    // every lane (whether its group passes or not).
    KSYN_LANES16 __attribute__((always_inline)) inline __m512 sum(__m512 x) const
    {
        __m512 y = add16(mul16(b0, x), mul16(b1, x1));
        y = add16(y, mul16(b2, x2));
        y = add16(y, mul16(a1, y1));
        return add16(y, mul16(a2, y2));
    }

    // The states moved on by input x and output y; gives y.
    KSYN_LANES16 __attribute__((always_inline)) inline __m512 shift(__m512 x, __m512 y)
    {
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }

    // A stage all of whose groups pass: only its states move.
    KSYN_LANES16 __attribute__((always_inline)) inline __m512 skip(__m512 x)
    {
        x2 = x1;
        x1 = x;
        return x;
    }

    KSYN_LANES16 void save(float (*const regs[4])[4])
    {
        if (allPass()) {
            y1 = x1;
            y2 = x2;
        }
        copyTo(regs);
    }

    // The states (after save) into the given stages' registers.
    KSYN_LANES16 void copyTo(float (*const regs[4])[4]) const
    {
        storeFour(regs[0][0], regs[1][0], regs[2][0], regs[3][0], x1);
        storeFour(regs[0][1], regs[1][1], regs[2][1], regs[3][1], x2);
        storeFour(regs[0][2], regs[1][2], regs[2][2], regs[3][2], y1);
        storeFour(regs[0][3], regs[1][3], regs[2][3], regs[3][3], y2);
    }
};

template <bool Run0, bool Run1, bool Run2>
KSYN_LANES16 void chainFour(Biquad16& s0, Biquad16& s1, Biquad16& s2, const float* const in[4],
                            float* const out[4])
{
    // Local copies stay in registers (the output stores cannot reach them).
    Biquad16 q0 = s0, q1 = s1, q2 = s2;
    const __m512 lo = _mm512_set1_ps(-1.0f), hi = _mm512_set1_ps(1.0f);
    for (int j = 0; j < kPage; ++j) {
        const int at = j * 4;
        // klib_buf_LmtRep's clamp, then the three stages.
        __m512 v = min16(hi, max16(lo, loadFour(in[0] + at, in[1] + at, in[2] + at, in[3] + at)));
        v = Run0 ? q0.run(v) : q0.skip(v);
        v = Run1 ? q1.run(v) : q1.skip(v);
        v = Run2 ? q2.run(v) : q2.skip(v);
        storeFour(out[0] + at, out[1] + at, out[2] + at, out[3] + at, v);
    }
    s0 = q0;
    s1 = q1;
    s2 = q2;
}

} // namespace

// The frame's sum in the four-lane form's order, unfused, all four groups
// in one vector: every lane takes the sum, as the four-lane frame does.
KSYN_LANES16 void CCeq::processFourAvx512(CCeq* const s[4])
{
    float (*const regs[4])[4] = {s[0]->regs_, s[1]->regs_, s[2]->regs_, s[3]->regs_};
    Biquad16 q(regs);
    const float* in[4] = {s[0]->in_, s[1]->in_, s[2]->in_, s[3]->in_};
    float* out[4] = {s[0]->out_, s[1]->out_, s[2]->out_, s[3]->out_};
    for (int j = 0; j < kPage; ++j) {
        const int at = j * 4;
        const __m512 x = loadFour(in[0] + at, in[1] + at, in[2] + at, in[3] + at);
        storeFour(out[0] + at, out[1] + at, out[2] + at, out[3] + at, q.shift(x, q.sum(x)));
    }
    q.copyTo(regs);
}

KSYN_LANES16 void CCeq::processChainFourAvx512(CCeq* const s[3][4], CCeq* const twins[3][4], const float* const in[4],
                                               float* const out[4])
{
    float (*const r0[4])[4] = {s[0][0]->regs_, s[0][1]->regs_, s[0][2]->regs_, s[0][3]->regs_};
    float (*const r1[4])[4] = {s[1][0]->regs_, s[1][1]->regs_, s[1][2]->regs_, s[1][3]->regs_};
    float (*const r2[4])[4] = {s[2][0]->regs_, s[2][1]->regs_, s[2][2]->regs_, s[2][3]->regs_};
    Biquad16 q0(r0), q1(r1), q2(r2);
    using Loop = void (*)(Biquad16&, Biquad16&, Biquad16&, const float* const*, float* const*);
    static constexpr Loop kLoops[8] = {chainFour<true, true, true>,   chainFour<false, true, true>,
                                       chainFour<true, false, true>,  chainFour<false, false, true>,
                                       chainFour<true, true, false>,  chainFour<false, true, false>,
                                       chainFour<true, false, false>, chainFour<false, false, false>};
    kLoops[(q0.allPass() ? 1 : 0) | (q1.allPass() ? 2 : 0) | (q2.allPass() ? 4 : 0)](q0, q1, q2, in, out);
    q0.save(r0);
    q1.save(r1);
    q2.save(r2);
    const Biquad16* const q[3] = {&q0, &q1, &q2};
    for (int k = 0; k < 3; ++k) {
        float (*const t[4])[4] = {twins[k][0]->regs_, twins[k][1]->regs_, twins[k][2]->regs_, twins[k][3]->regs_};
        q[k]->copyTo(t);
    }
}

namespace {

// chainFour on two sets of four groups whose stages run alike, their frames
// taken in turn: two independent chains in flight.
template <bool Run0, bool Run1, bool Run2>
KSYN_LANES16 void chainEight(Biquad16* const qa, Biquad16* const qb, const float* const in[8], float* const out[8])
{
    Biquad16 a0 = qa[0], a1 = qa[1], a2 = qa[2], b0 = qb[0], b1 = qb[1], b2 = qb[2];
    const __m512 lo = _mm512_set1_ps(-1.0f), hi = _mm512_set1_ps(1.0f);
    for (int j = 0; j < kPage; ++j) {
        const int at = j * 4;
        __m512 v = min16(hi, max16(lo, loadFour(in[0] + at, in[1] + at, in[2] + at, in[3] + at)));
        __m512 w = min16(hi, max16(lo, loadFour(in[4] + at, in[5] + at, in[6] + at, in[7] + at)));
        v = Run0 ? a0.run(v) : a0.skip(v);
        w = Run0 ? b0.run(w) : b0.skip(w);
        v = Run1 ? a1.run(v) : a1.skip(v);
        w = Run1 ? b1.run(w) : b1.skip(w);
        v = Run2 ? a2.run(v) : a2.skip(v);
        w = Run2 ? b2.run(w) : b2.skip(w);
        storeFour(out[0] + at, out[1] + at, out[2] + at, out[3] + at, v);
        storeFour(out[4] + at, out[5] + at, out[6] + at, out[7] + at, w);
    }
    qa[0] = a0;
    qa[1] = a1;
    qa[2] = a2;
    qb[0] = b0;
    qb[1] = b1;
    qb[2] = b2;
}

} // namespace

KSYN_LANES16 bool CCeq::processChainEightAvx512(CCeq* s[3][8], CCeq* twins[3][8], const float* const in[8],
                                               float* const out[8])
{
    // regs[h][k]: the registers of stage k of the set h's four groups.
    float (*regs[2][3][4])[4];
    for (int h = 0; h < 2; ++h)
        for (int k = 0; k < 3; ++k)
            for (int g = 0; g < 4; ++g)
                regs[h][k][g] = s[k][4 * h + g]->regs_;
    Biquad16 q[2][3] = {{Biquad16(regs[0][0]), Biquad16(regs[0][1]), Biquad16(regs[0][2])},
                        {Biquad16(regs[1][0]), Biquad16(regs[1][1]), Biquad16(regs[1][2])}};
    int kind[2];
    for (int h = 0; h < 2; ++h)
        kind[h] = (q[h][0].allPass() ? 1 : 0) | (q[h][1].allPass() ? 2 : 0) | (q[h][2].allPass() ? 4 : 0);
    if (kind[0] != kind[1])
        return false;
    using Loop = void (*)(Biquad16*, Biquad16*, const float* const*, float* const*);
    static constexpr Loop kLoops[8] = {chainEight<true, true, true>,   chainEight<false, true, true>,
                                       chainEight<true, false, true>,  chainEight<false, false, true>,
                                       chainEight<true, true, false>,  chainEight<false, true, false>,
                                       chainEight<true, false, false>, chainEight<false, false, false>};
    kLoops[kind[0]](q[0], q[1], in, out);
    for (int h = 0; h < 2; ++h)
        for (int k = 0; k < 3; ++k) {
            q[h][k].save(regs[h][k]);
            float (*twin[4])[4];
            for (int g = 0; g < 4; ++g)
                twin[g] = twins[k][4 * h + g]->regs_;
            q[h][k].copyTo(twin);
        }
    return true;
}
#else
void CCeq::processFourAvx2(CCeq* const[4]) {}
void CCeq::processFourAvx512(CCeq* const[4]) {}
void CCeq::processChainFourAvx512(CCeq* const[3][4], CCeq* const[3][4], const float* const[4], float* const[4]) {}
bool CCeq::processChainEightAvx512(CCeq*[3][8], CCeq*[3][8], const float* const[8], float* const[8])
{
    return false;
}
#endif

bool CVtgCeq::Initialize(TVtgCeqCmn* cmn, const float* in, float* out, int channel)
{
    if (!cmn || !in || !out || channel < 0 || channel >= kChannels)
        return false;
    in_ = in;
    out_ = out;
    const int g = channel / 4, lane = channel % 4;
    for (int s = 0; s < 3; ++s)
        if (!stage_[s].Initialize(&cmn->stage[s][g], lane, out, out))
            return false;
    return true;
}

void CVtgCeq::Reset()
{
    for (CCeq& s : stage_)
        s.Reset();
}

float ksyn_unit2_vtg_ceq_Decode(uint32_t w)
{
    w &= 0xFFFFFF;
    const int32_t v = w < 0x800000 ? static_cast<int32_t>(w) : -static_cast<int32_t>(0x1000000 - w);
    return static_cast<float>(v) * (1.0f / 2097152.0f);
}

void CVtgCeq::SetCoef(int stage, const uint32_t set[5])
{
    if (stage < 0 || stage > 2 || !set)
        return;
    const float gain = std::ldexp(1.0f, shift_[stage]);
    // Words: b0, b1, a1, b2, a2; stage indexes: 0 b0, 1 b1, 2 b2, 3 a1, 4 a2.
    stage_[stage].SetParameter(0, ksyn_unit2_vtg_ceq_Decode(set[0]) * gain);
    stage_[stage].SetParameter(1, ksyn_unit2_vtg_ceq_Decode(set[1]) * gain);
    stage_[stage].SetParameter(3, ksyn_unit2_vtg_ceq_Decode(set[2]));
    stage_[stage].SetParameter(2, ksyn_unit2_vtg_ceq_Decode(set[3]) * gain);
    stage_[stage].SetParameter(4, ksyn_unit2_vtg_ceq_Decode(set[4]));
}

void CVtgCeq::SetKeyOn(int32_t shift, const uint32_t set1[5], const uint32_t set2[5], const uint32_t set3[5])
{
    // A shift beyond a few octaves means nothing useful; keep the gain finite.
    shift_[0] = shift < -24 ? -24 : (shift > 24 ? 24 : shift);
    SetCoef(0, set1);
    SetCoef(1, set2);
    SetCoef(2, set3);
}

void CVtgCeq::ProcessPage()
{
    klib_buf_LmtRep(in_, -1.0f, 1.0f, out_, kPage * 4);
    for (CCeq& s : stage_)
        s.ProcessPage();
}

void CVtgCeq::ProcessPageMono(CVtgCeq& left, CVtgCeq& right)
{
    left.ProcessPage();
    for (int s = 0; s < 3; ++s)
        right.stage_[s].CopyStateFrom(left.stage_[s]);
}

void CVtgCeq::ProcessPageMonoTwo(CVtgCeq& leftA, CVtgCeq& rightA, CVtgCeq& leftB, CVtgCeq& rightB)
{
    klib_buf_LmtRep(leftA.in_, -1.0f, 1.0f, leftA.out_, kPage * 4);
    klib_buf_LmtRep(leftB.in_, -1.0f, 1.0f, leftB.out_, kPage * 4);
    for (int s = 0; s < 3; ++s)
        CCeq::ProcessPagePair(leftA.stage_[s], leftB.stage_[s]);
    for (auto [left, right] : {std::pair<CVtgCeq*, CVtgCeq*>{&leftA, &rightA}, {&leftB, &rightB}}) {
        for (int s = 0; s < 3; ++s)
            right->stage_[s].CopyStateFrom(left->stage_[s]);
    }
}

void CVtgCeq::ProcessPageMonoFour(CVtgCeq* const left[4], CVtgCeq* const right[4])
{
    if (ksyn_unit2_FilterWidth() >= 2) {
        // The clamp and the three stages frame by frame, the values staying
        // in registers between them.
        CCeq* const stages[3][4] = {
            {&left[0]->stage_[0], &left[1]->stage_[0], &left[2]->stage_[0], &left[3]->stage_[0]},
            {&left[0]->stage_[1], &left[1]->stage_[1], &left[2]->stage_[1], &left[3]->stage_[1]},
            {&left[0]->stage_[2], &left[1]->stage_[2], &left[2]->stage_[2], &left[3]->stage_[2]}};
        // The right stages take the states as they are saved.
        CCeq* const twins[3][4] = {
            {&right[0]->stage_[0], &right[1]->stage_[0], &right[2]->stage_[0], &right[3]->stage_[0]},
            {&right[0]->stage_[1], &right[1]->stage_[1], &right[2]->stage_[1], &right[3]->stage_[1]},
            {&right[0]->stage_[2], &right[1]->stage_[2], &right[2]->stage_[2], &right[3]->stage_[2]}};
        const float* const in[4] = {left[0]->in_, left[1]->in_, left[2]->in_, left[3]->in_};
        float* const out[4] = {left[0]->out_, left[1]->out_, left[2]->out_, left[3]->out_};
        CCeq::processChainFourAvx512(stages, twins, in, out);
        return;
    }
    for (int g = 0; g < 4; ++g)
        klib_buf_LmtRep(left[g]->in_, -1.0f, 1.0f, left[g]->out_, kPage * 4);
    for (int s = 0; s < 3; ++s)
        CCeq::ProcessPageFour(left[0]->stage_[s], left[1]->stage_[s], left[2]->stage_[s], left[3]->stage_[s]);
    for (int g = 0; g < 4; ++g) {
        for (int s = 0; s < 3; ++s)
            right[g]->stage_[s].CopyStateFrom(left[g]->stage_[s]);
    }
}

void CVtgCeq::ProcessPageMonoEight(CVtgCeq* const left[8], CVtgCeq* const right[8])
{
    if (ksyn_unit2_FilterWidth() >= 2) {
        CCeq* stages[3][8];
        CCeq* twins[3][8];
        const float* in[8];
        float* out[8];
        for (int g = 0; g < 8; ++g) {
            for (int s = 0; s < 3; ++s) {
                stages[s][g] = &left[g]->stage_[s];
                twins[s][g] = &right[g]->stage_[s];
            }
            in[g] = left[g]->in_;
            out[g] = left[g]->out_;
        }
        if (CCeq::processChainEightAvx512(stages, twins, in, out))
            return;
    }
    ProcessPageMonoFour(left, right);
    ProcessPageMonoFour(left + 4, right + 4);
}

void CVtgCeq::ProcessPagePair(CVtgCeq& left, CVtgCeq& right)
{
    klib_buf_LmtRep(left.in_, -1.0f, 1.0f, left.out_, kPage * 4);
    klib_buf_LmtRep(right.in_, -1.0f, 1.0f, right.out_, kPage * 4);
    for (int s = 0; s < 3; ++s)
        CCeq::ProcessPagePair(left.stage_[s], right.stage_[s]);
}

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Quant {
    int32_t value;
    double error;
};

Quant quantise(double v)
{
    if (v > 4.0)
        v = 4.0;
    if (v < -4.0)
        v = -4.0;
    const double scaled = v * 2097152.0;
    double r = scaled >= 0 ? std::trunc(scaled + 0.5) : std::trunc(scaled - 0.5);
    if (r > 0x7FFFFF)
        r = 0x7FFFFF;
    if (r < -0x800000)
        r = -0x800000;
    return {static_cast<int32_t>(r), r - scaled};
}

int32_t clamp24(int32_t v)
{
    return v > 0x7FFFFF ? 0x7FFFFF : (v < -0x800000 ? -0x800000 : v);
}

void store(double b0, double b1, double b2, double a1, double a2, uint32_t out[5])
{
    Quant q[5] = {quantise(b1), quantise(b2), quantise(b0), quantise(a1), quantise(a2)};
    // Feed-forward compensation: q[0] b1, q[1] b2, q[2] b0.
    const double ff = q[0].error + q[1].error + q[2].error;
    if (ff > 0.5) {
        // Largest error; ties b2 before b1 before b0.
        int pick = 1;
        if (q[0].error > q[pick].error)
            pick = 0;
        if (q[2].error > q[pick].error)
            pick = 2;
        q[pick].value -= 1;
    } else if (ff < -0.5) {
        // Smallest error; ties b0 before b1 before b2.
        int pick = 2;
        if (q[0].error < q[pick].error)
            pick = 0;
        if (q[1].error < q[pick].error)
            pick = 1;
        q[pick].value += 1;
    }
    const double fb = q[3].error + q[4].error;
    if (fb > 0.5) {
        if (q[3].error > q[4].error)
            q[3].value -= 1;
        else
            q[4].value -= 1;
    } else if (fb < -0.5) {
        if (q[3].error <= q[4].error)
            q[3].value += 1;
        else
            q[4].value += 1;
    }
    out[0] = static_cast<uint32_t>(clamp24(q[2].value)) & 0xFFFFFF;
    out[1] = static_cast<uint32_t>(clamp24(q[0].value)) & 0xFFFFFF;
    out[2] = static_cast<uint32_t>(clamp24(q[3].value)) & 0xFFFFFF;
    out[3] = static_cast<uint32_t>(clamp24(q[1].value)) & 0xFFFFFF;
    out[4] = static_cast<uint32_t>(clamp24(q[4].value)) & 0xFFFFFF;
}

} // namespace

void ksyn_unit2_vtg_ceq_CalcCoef(int32_t type, uint32_t f1Cutoff, int16_t f1Gain, uint32_t f2Cutoff, int16_t f2Gain,
                                 int16_t resonance, int16_t level, uint32_t out[5])
{
    for (int i = 0; i < 5; ++i)
        out[i] = 0;
    const double w1 = 2.0 * kPi * (f1Cutoff / 10.0) / 44100.0;
    const double w2 = 2.0 * kPi * (f2Cutoff / 10.0) / 44100.0;
    const double L = std::pow(10.0, level / 200.0);
    switch (type) {
    case 0: {
        const double G1 = std::pow(10.0, std::abs(f1Gain) / 200.0);
        const double z1 = f1Gain >= 0 ? G1 * w1 : w1;
        const double p1 = f1Gain >= 0 ? w1 : G1 * w1;
        const double G2 = std::pow(10.0, std::abs(f2Gain) / 200.0);
        const double gz = f2Gain >= 0 ? G2 : 1.0;
        const double gp = f2Gain >= 0 ? 1.0 : G2;
        const double den = gp * p1 + w2 + p1 * w2 + gp;
        const double b0 = L * (gz * z1 + w2 + z1 * w2 + gz) / den;
        const double b1 = -2.0 * L * (gz - z1 * w2) / den;
        const double b2 = L * (z1 * w2 + gz - gz * z1 - w2) / den;
        const double a1 = 2.0 * (gp - p1 * w2) / den;
        const double a2 = -(p1 * w2 + gp - gp * p1 - w2) / den;
        store(b0, b1, b2, a1, a2, out);
        return;
    }
    case 1: {
        const double k = std::pow(10.0, -resonance / 200.0);
        const double w = w1 < 2.0 - k ? w1 : 0.9 * (2.0 - k);
        const double A = w * k;
        const double g = f1Gain / 10.0;
        if (f1Gain >= 0) {
            const double C = (std::pow(10.0, (g - 6.0) / 20.0) - 0.5) * A;
            store((1 + C) * L, (w * w + A - 2) * L, (1 - A - C) * L, 2 - A - w * w, A - 1, out);
        } else {
            const double C = (std::pow(10.0, (-6.0 - g) / 20.0) - 0.5) * A;
            const double D = 1.0 / (1.0 + C);
            store(D * L, (w * w + A - 2) * D * L, (1 - A) * D * L, -(w * w + A - 2) * D, -(1 - A - C) * D, out);
        }
        return;
    }
    case 2: out[0] = 0x200000; return;
    case 3: out[0] = 0x400000; return;
    case 4: out[0] = 0x7FFFFF; return;
    case 5: out[0] = 0x100000; return;
    default: return;
    }
}

} // namespace unit2
} // namespace ksyn
