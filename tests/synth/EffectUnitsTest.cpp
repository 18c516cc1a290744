// The effect modules' building blocks: program timers, filter and delay
// units, drive, dynamics, gain, table, LFO and noise units, the rate
// functions, and the four-wide units against their scalar forms.

#include "synth/effects/sef_filter.h"
#include "synth/effects/sef_units.h"
#include "synth/effects/up_timer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

using namespace keff::dmi::up::sef;

namespace {

// ---- Timers ----

struct TimerList {
    TimerList() { up_Timer_List_Initialize(&head, &tail); }
    void make(UP_Timer_s* t) { up_Timer_List_Construct(t, &head, &tail); }
    UP_Timer_s* head;
    UP_Timer_s* tail;
};

std::vector<int> g_fired;

void record(void* p)
{
    g_fired.push_back(*static_cast<int*>(p));
}

TEST(EffectTimers, AttachTickAndDetach)
{
    TimerList list;
    UP_Timer_s a, b, c;
    list.make(&a);
    list.make(&b);
    list.make(&c);
    int ida = 1, idb = 2, idc = 3;

    // Period 0 changes nothing, attached or not.
    up_TimerAttach(&a, record, &ida, 0, 0);
    EXPECT_EQ(up_TimerGetStatus(&a), 0);
    EXPECT_EQ(up_CheckTimerObjListInfo(&list.head), 0);

    g_fired.clear();
    up_TimerAttach(&a, record, &ida, 1, 127);
    up_TimerAttach(&b, record, &idb, 1, 127);
    up_TimerAttach(&a, record, &ida, 0, 0); // attached: untouched
    EXPECT_EQ(a.period, 1);
    up_TimerListSystem(&list.head);
    up_TimerListSystem(&list.head);
    EXPECT_EQ(g_fired, (std::vector<int>{1, 2, 1, 2}));

    // A one-shot of period 4 fires once, at the fourth tick.
    g_fired.clear();
    up_TimerAttach(&c, record, &idc, 4, 0);
    for (int tick = 1; tick <= 8; ++tick)
        up_TimerListSystem(&list.head);
    EXPECT_EQ(std::count(g_fired.begin(), g_fired.end(), 3), 1);
    EXPECT_EQ(g_fired[2 * 3 + 2], 3); // after the fourth tick's periodic firings
    EXPECT_EQ(up_TimerGetStatus(&c), 0);

    // Re-arming keeps the place; detaching the middle joins its neighbours.
    up_TimerAttach(&c, record, &idc, 2, 127);
    up_TimerAttach(&a, record, &ida, 3, 127);
    EXPECT_EQ(list.head, &a);
    EXPECT_EQ(list.tail, &c);
    up_TimerDetach(&b);
    EXPECT_EQ(a.next, &c);
    EXPECT_EQ(c.prev, &a);
    EXPECT_EQ(b.next, nullptr);
    up_TimerDetach(&b); // detached: nothing
    up_TimerDetach(&a);
    up_TimerDetach(&c);
    EXPECT_EQ(list.head, nullptr);
    EXPECT_EQ(list.tail, nullptr);
}

UP_Timer_s* g_self;

void detachSelf(void* p)
{
    up_TimerDetach(g_self);
    record(p);
}

TEST(EffectTimers, ACallbackThatDetachesItsTimerLetsThePassGoOn)
{
    TimerList list;
    UP_Timer_s a, b;
    list.make(&a);
    list.make(&b);
    int ida = 1, idb = 2;
    g_self = &a;
    up_TimerAttach(&a, detachSelf, &ida, 1, 127);
    up_TimerAttach(&b, record, &idb, 1, 127);
    g_fired.clear();
    up_TimerListSystem(&list.head);
    up_TimerListSystem(&list.head);
    EXPECT_EQ(g_fired, (std::vector<int>{1, 2, 2}));
    EXPECT_EQ(list.head, &b);
}

TEST(EffectTimers, ProcessWideList)
{
    up_Timer_Initialize();
    UP_Timer_s t;
    up_Timer_Construct(&t);
    int id = 7;
    up_TimerAttach(&t, record, &id, 1, 0);
    EXPECT_EQ(up_CheckTimerObjInfo(), 1);
    g_fired.clear();
    up_TimerSystem();
    EXPECT_EQ(g_fired, (std::vector<int>{7}));
    EXPECT_EQ(up_CheckTimerObjInfo(), 0);
}

// ---- Filters and delay ----

TEST(EffectFilters, OnePoleAndStateVariable)
{
    const float in[4] = {0.5f, -0.25f, 1.0f, 0.0f};
    float out[4], high[4], low[4];
    Dcf1M d1;
    d1.ProcessLPF(in, out, 4);
    EXPECT_EQ(std::memcmp(in, out, sizeof in), 0);
    d1.Reset();
    d1.ProcessMCmp(in, high, low, 4);
    const float lowWant[4] = {0.0f, 0.5f, -0.25f, 1.0f}, highWant[4] = {0.5f, -0.75f, 1.25f, -1.0f};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(low[i], lowWant[i]);
        EXPECT_EQ(high[i], highWant[i]);
    }

    Dcf2M d2;
    d2.SetK(0.5f);
    d2.SetIR(0.5f);
    const float zero[3] = {};
    float o[3];
    d2.ProcessTkm(zero, o, 1);
    EXPECT_EQ(d2.k, 0.25f);
    d2.ProcessTkm(zero, o, 1);
    EXPECT_EQ(d2.k, 0.375f);
    d2.Reset();
    EXPECT_EQ(d2.k, 0.0f);

    Dcf2SCpp s2;
    s2.SetIRR(0.25f);
    EXPECT_EQ(s2.r.IR, 0.25f);
    EXPECT_EQ(s2.l.IR, 1.0f);
}

TEST(EffectFilters, NotchIirAndDelay)
{
    FltNtcM n;
    n.SetNTC(0.5f);
    const float in[4] = {1.0f, 3.0f, 3.0f, 3.0f};
    float out[4];
    n.Process(in, out, 4);
    EXPECT_EQ(out[0], 0.5f);
    EXPECT_EQ(out[1], 2.0f);
    EXPECT_EQ(out[2], 3.0f);

    IirD1M iir;
    iir.SetA0(1.0f);
    iir.Process1(in, out, 4);
    EXPECT_EQ(std::memcmp(in, out, sizeof in), 0);
    iir.Reset();
    iir.SetB1(0.5f);
    const float impulse[4] = {1.0f, 0.0f, 0.0f, 0.0f};
    iir.Process1(impulse, out, 4);
    EXPECT_EQ(out[1], 0.5f);
    EXPECT_EQ(out[3], 0.125f);
    // Second order: y = x + 0.5 x[n-2] - 0.25 y[n-2].
    IirD1M second;
    second.SetA0(1.0f);
    second.SetA2(0.5f);
    second.SetB2(-0.25f);
    second.Process2(impulse, out, 4);
    EXPECT_EQ(out[0], 1.0f);
    EXPECT_EQ(out[2], 0.25f);
    // Direct form II: w = x + 0.5 w1, out = w + w1.
    IirD2M d2;
    d2.SetA0(1.0f);
    d2.SetA1(1.0f);
    d2.SetA3(0.5f);
    d2.Process2(impulse, out, 3);
    EXPECT_EQ(out[0], 1.0f);
    EXPECT_EQ(out[1], 1.5f);
    EXPECT_EQ(out[2], 0.75f);

    std::vector<float> memory(64, 0.0f);
    DlyMini dly(memory.data(), 64);
    dly.SetWA(5);
    dly.SetRA1(15);
    dly.SetRA2(5 + 3);
    std::vector<float> x(20, 0.0f), o1(20), o2(20), o3(20);
    x[0] = 0.75f;
    x[1] = 2.0f; // clamped on its way into the line
    dly.Process(x.data(), o1.data(), o2.data(), o3.data(), 20);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(o1[i], i == 10 ? 0.75f : (i == 11 ? s_fOVmax : 0.0f)) << i;
        EXPECT_EQ(o2[i], i == 3 ? 0.75f : (i == 4 ? s_fOVmax : 0.0f)) << i;
    }
}

TEST(EffectFilters, IsolatorAndDynamicFilterOneStep)
{
    FltIsoM iso;
    iso.SetDV(0.5f);
    iso.SetTX1(0.25f);
    iso.SetTX2(0.5f);
    const float in[2] = {1.0f, 0.0f};
    float high[2], low[2];
    iso.Process(in, high, low, 2);
    // u = 1, h = 0.5, s1' = 0.125, s2' = 0 + 0.5 * (0 + 0.125), low = 0 + 0.0625.
    EXPECT_EQ(high[0], 0.5f);
    EXPECT_EQ(low[0], 0.0625f);

    Dcf4M f4;
    const float f[2] = {0.25f, 0.25f}, q[2] = {0.0f, 0.0f}, g[2] = {0.5f, 0.5f};
    float o[6][2];
    f4.ProcessDFlt(in, f, q, g, o[0], o[1], o[2], o[3], o[4], o[5], 2);
    // After sample 0: h = 1, d = 1, e = 1, c = 0.25, b = 0.125, a = 0.0625.
    EXPECT_EQ(o[0][1], 0.0625f);
    EXPECT_EQ(o[1][1], 0.125f);
    EXPECT_EQ(o[2][1], 0.25f);
    EXPECT_EQ(o[4][1], 1.0f);
    EXPECT_EQ(o[5][1], 1.0f);
    EXPECT_EQ(o[0][0], 0.0f);
}

// ---- Drive, dynamics and gain ----

TEST(EffectUnits, ClipperAndWaveshaper)
{
    Clip30Cpp clip;
    clip.SetUP0(1.0f);
    clip.SetUP1(1.0f);
    clip.SetSC0(1.0f);
    clip.SetMX0(1.0f);
    clip.SetDWN(1.0f);
    const float in[4] = {2.0f, -3.0f, 0.5f, std::numeric_limits<float>::quiet_NaN()};
    float out[4];
    clip.Process(in, out, 4);
    EXPECT_EQ(out[0], s_fOVmax);
    EXPECT_EQ(out[1], -1.0f);
    EXPECT_EQ(out[2], 0.5f);
    EXPECT_FALSE(std::isnan(out[3]));

    ClipWGCpp wg;
    wg.SetHPFC_1(1.0f);
    EXPECT_EQ(wg.HPFC_1, 0.0f);
    wg.SetHPFC_0(0.5f);
    wg.SetSQMIX_0(1.0f);
    wg.SetSQMIX_1(1.0f);
    const float x[2] = {0.5f, 0.5f};
    float y[2];
    wg.ProcessMainAsim(x, y, 2);
    // s = 0.25, h = 0.125 without memory, out = 0.125 both times.
    EXPECT_EQ(wg.h, 0.125f);
    EXPECT_EQ(y[0], 0.125f);
    EXPECT_EQ(y[1], 0.125f);
    wg.Reset();
    EXPECT_EQ(wg.h, 0.0f);
}

TEST(EffectUnits, EnvelopeFollowerAndGate)
{
    EnvDynaCpp env;
    env.SetTS_0(1.0f);
    env.SetTS_1(1.0f);
    env.SetAT(0.5f);
    std::vector<float> in(8, 0.5f), out(8);
    env.ProcessMain(in.data(), out.data(), 8);
    float expect = 0.0f;
    for (int i = 0; i < 8; ++i) {
        const float d = 0.5f - expect;
        const float q = std::floor(d * 32768.0f) / 32768.0f; // the step keeps 15 fractional bits
        expect = expect + q * 0.5f;
        EXPECT_EQ(out[i], expect) << i;
        EXPECT_LE(out[i], 0.5f);
    }
    EXPECT_NEAR(out[7], 0.5f, 0.5f / 128.0f + 1.0f / 32768.0f);

    EnvDyna v;
    v.SetTHSH(0.1f);
    v.SetZERO(0.0f);
    float buf[7] = {0.05f, 0.1f, 0.2f, 0.1f, 0.3f, 0.1f, 0.11f};
    float ref[7];
    std::memcpy(ref, buf, sizeof buf);
    v.ProcessVectorTh(buf, 7);
    static_cast<EnvDynaCpp&>(v).ProcessTh(ref, 7);
    const float want[7] = {0.0f, 0.0f, 0.2f, 0.0f, 0.3f, 0.0f, 0.11f};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(buf[i], want[i]);
        EXPECT_EQ(ref[i], want[i]);
    }
}

TEST(EffectUnits, SmoothedOffsetAndPeakEnvelope)
{
    DcfItp itp;
    itp.SetCoef(1.0f);
    float buf[2] = {0.0f, 0.0f};
    itp.ProcessAdd(buf, 1);
    EXPECT_EQ(buf[0], 1.0f);
    itp.SetIR(0.5f);
    itp.SetCoef(0.0f);
    itp.ProcessAdd(buf, 2);
    EXPECT_EQ(buf[0], 1.5f);
    EXPECT_EQ(buf[1], 0.25f);

    Env30 env;
    env.SetRL(0.5f);
    env.SetRLD(0.5f);
    const float in[3] = {-1.0f, 0.0f, 0.0f};
    float out[3];
    env.Process(in, out, 3);
    EXPECT_EQ(out[0], s_fOVmax);
    EXPECT_EQ(out[1], s_fOVmax * 0.5f);
}

// ---- Table readers ----

TEST(EffectUnits, TableReadersInterpolateAndStayInside)
{
    std::vector<float> table(16, 0.0f);
    for (int i = 0; i < 16; ++i)
        table[i] = static_cast<float>(i);
    TblNrm t(table.data(), 16);
    t.A = 4;
    t.B = 4;
    const float in[5] = {0.5f / 32768.0f, 2.25f / 32768.0f, -3.0f / 32768.0f, 1.0e6f, -1.0e30f};
    float out[5];
    t.ProcessNormal(in, out, 5);
    EXPECT_FLOAT_EQ(out[0], 4.5f);
    EXPECT_FLOAT_EQ(out[1], 6.25f);
    EXPECT_FLOAT_EQ(out[2], 1.0f);
    EXPECT_TRUE(std::isfinite(out[0]));
    // Whatever the input or the offsets, only the table is read: an index
    // before the table reads its first entry, one past it its last.
    t.A = 0xFFFFFFF0u;
    t.B = -100000;
    const float wild[4] = {0.0f, 1.0f, -1.0f, std::numeric_limits<float>::infinity()};
    float w[4];
    t.ProcessNormal(wild, w, 1);
    EXPECT_EQ(w[0], 15.0f); // lo = table[15], hi = table[0], f = 0
    t.A = 0;
    t.B = 0;
    t.ProcessNormal(wild + 1, w, 2);
    EXPECT_EQ(w[0], 15.0f);
    EXPECT_EQ(w[1], 0.0f);
    t.ProcessNormal(wild + 3, w, 1); // infinite input: no defined value, no stray read
    t.G1 = 1.0f;
    t.G2 = 1.0f;
    t.G3 = 1.0f;
    t.ProcessMsat(wild, w, 4);
    EXPECT_EQ(w[1], 15.0f); // saturated high
    EXPECT_EQ(w[2], 0.0f);  // saturated low

    TblCmn c;
    const float zero[1] = {0.0f};
    float r[1];
    c.A = 15865 + 4096;
    c.B = 15865 + 4096;
    c.ProcessNormal(zero, r, 1);
    EXPECT_EQ(r[0], 0.5f);
}

// ---- LFO, rates and noise ----

TEST(EffectLfo, WaveformsAndRegisters)
{
    Lfo lfo;
    float out[64];
    lfo.SetRegWave(0x4000); // sine, unipolar
    lfo.Process(out, 64);
    EXPECT_EQ(out[0], 0.5f);
    EXPECT_EQ(out[63], 0.5f); // frequency register 0: it stays

    Lfo sq;
    sq.SetRegFreq(100);
    sq.SetRegWave(0x9800); // bipolar square, offset 8 (half a cycle)
    sq.Process(out, 1);
    EXPECT_EQ(out[0], -1.0f);

    Lfo tri;
    tri.SetRegWave(0x0000);
    tri.Process(out, 1);
    EXPECT_EQ(out[0], 0.5f);
    tri.phase = 1u << 26; // a quarter cycle
    tri.Process(out, 1);
    EXPECT_EQ(out[0], 32767.0f / 32768.0f);
    tri.SetRegWave(0x8000);
    tri.phase = 0;
    tri.Process(out, 1);
    EXPECT_EQ(out[0], 0.0f);

    Lfo saw;
    saw.SetRegWave(0x2000);
    saw.phase = (1u << 28) - 1u;
    saw.Process(out, 1);
    EXPECT_EQ(out[0], 32767.0f / 32768.0f);
    saw.SetRegWave(0x3000); // down
    saw.phase = 0;
    saw.Process(out, 1);
    EXPECT_EQ(out[0], 32767.0f / 32768.0f);

    // Frequency decode: r <= 127 steps by 16; above, a pseudo-float.
    Lfo f;
    f.SetRegFreq(127);
    EXPECT_EQ(f.increment, 127u * 16u);
    f.SetRegFreq(0x400 | 128); // bit 10 ignored
    EXPECT_EQ(f.increment, (uint32_t(0x40) << 5));
    f.SetSampleRate(88200.0f);
    EXPECT_EQ(f.increment, (uint32_t(0x40) << 5) / 2);
    f.SetSampleRate(0.0f); // ignored
    EXPECT_EQ(f.sampleRate, 88200.0f);
    f.SetRegWave(0x6000); // none
    f.Process(out, 4);
    EXPECT_EQ(out[3], 0.0f);

    // Sine table symmetry.
    for (int row = 0; row < 2; ++row) {
        for (int k = 0; k < 64; ++k)
            EXPECT_EQ(s_tblSine[row][k], s_tblSine[row][63 - k]);
        EXPECT_EQ(s_tblSine[row][128], s_tblSine[row][0]);
    }
}

TEST(EffectLfo, RateFunctions)
{
    struct Case {
        int code;
        float rate, want;
    } cases[] = {{64, 48000.0f, 1.0f}, {0, 44100.0f, 1.0f},    {4, 44100.0f, 0.125f}, {1, 44100.0f, 0.21875f},
                 {63, 44100.0f, 0.0f}, {127, 44100.0f, 0.0f},  {200, 44100.0f, 0.0f}, {65, 44100.0f, 0.04778293f},
                 {126, 44100.0f, 8.34421e-06f}, {4, 0.0f, 0.0f}, {4, -1.0f, 0.0f}};
    for (const Case& c : cases)
        EXPECT_EQ(itp_GetRateCoef(c.code, c.rate), c.want) << c.code << " " << c.rate;
    EXPECT_FLOAT_EQ(itp_GetRateCoef(65, 88200.0f), 0.04778293f / 2.0f);
    EXPECT_FLOAT_EQ(itp_GetRateCoef(4, 88200.0f), 1.0f - std::sqrt(1.0f - 0.125f));
    EXPECT_EQ(itp_GetRateLfo(0x10, 44100.0f), 0.5f);
    EXPECT_EQ(itp_GetRateLfo(0, 44100.0f), 1.0f);
    EXPECT_EQ(itp_GetRateLfo(0x10, 0.0f), 0.0f);
}

TEST(EffectLfo, Noise)
{
    Noise n;
    n.scale = std::ldexp(1.0f, -34);
    n.state = 1;
    n.mask = (int64_t(1) << 35) - 1;
    n.tap1 = 1;
    n.tap2 = 34;
    float out[2];
    n.Process(out, 1);
    EXPECT_EQ(out[0], -1.0f);
    EXPECT_EQ(n.state, 2);
}

// ---- Four-wide forms against the scalar references ----

std::vector<float> signal(std::mt19937& rng, int n)
{
    std::uniform_real_distribution<float> d(-1.6f, 1.6f);
    std::vector<float> v(static_cast<size_t>(n));
    for (float& x : v)
        x = d(rng);
    if (n > 5) {
        v[1] = -1.0f; // the square of -1 overflows the 31-bit form
        v[3] = 0.0f;
        v[5] = -0.0f;
    }
    return v;
}

bool sameBits(const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0);
}

TEST(EffectUnits, FourWideFormsEqualTheirScalarForms)
{
    std::mt19937 rng(45);
    std::uniform_real_distribution<float> coef(-1.5f, 1.5f);
    for (int n : {0, 1, 3, 4, 5, 7, 8, 63, 64}) {
        for (int trial = 0; trial < 8; ++trial) {
            const std::vector<float> a = signal(rng, n), b = signal(rng, n);

            Clip30 c4;
            c4.SetUP0(coef(rng) * 3.0f);
            c4.SetUP1(coef(rng));
            c4.SetSC0(coef(rng));
            c4.SetSC1(coef(rng));
            c4.SetSC2(coef(rng));
            c4.SetSC3(coef(rng));
            c4.SetSC4(coef(rng));
            c4.SetMX0(coef(rng));
            c4.SetMX1(coef(rng));
            c4.SetMX2(coef(rng));
            c4.SetMX3(coef(rng));
            c4.SetMX4(coef(rng));
            c4.SetDWN(coef(rng));
            Clip30Cpp c1 = c4;
            std::vector<float> o4(a.size()), o1(a.size());
            c4.Process(a.data(), o4.data(), n);
            c1.Process(a.data(), o1.data(), n);
            EXPECT_TRUE(sameBits(o4, o1)) << "Clip30 " << n;

            ClipWG w4;
            w4.SetOVDR1(coef(rng) * 2.0f);
            w4.SetOVDR2(coef(rng) * 2.0f);
            w4.SetOUTG(coef(rng));
            w4.SetSQOFST(coef(rng));
            w4.SetHPFC_0(coef(rng));
            w4.SetHPFC_1(coef(rng));
            w4.SetSQMIX_0(coef(rng));
            w4.SetSQMIX_1(coef(rng));
            w4.SetSHF(coef(rng));
            w4.SetOFST(coef(rng));
            w4.SetAA2(coef(rng));
            w4.SetBB2(coef(rng));
            w4.SetCC2(coef(rng));
            ClipWGCpp w1 = w4;
            ClipWG w4b = w4;
            ClipWGCpp w1b = w4;
            w4.ProcessAsim(a.data(), o4.data(), n);
            w1.ProcessAsim(a.data(), o1.data(), n);
            EXPECT_TRUE(sameBits(o4, o1)) << "ClipWG asim " << n;
            w4b.ProcessVdst(a.data(), o4.data(), n);
            w1b.ProcessVdst(a.data(), o1.data(), n);
            EXPECT_TRUE(sameBits(o4, o1)) << "ClipWG vdst " << n;

            EnvDyna e4;
            e4.SetCL(coef(rng) * 2.0f);
            e4.SetCR(coef(rng) * 2.0f);
            e4.SetTHSH(std::fabs(coef(rng)) * 0.3f);
            e4.SetZERO(coef(rng) * 0.1f);
            e4.SetTS_0(coef(rng));
            e4.SetTS_1(coef(rng));
            e4.SetAT(std::fabs(coef(rng)) * 0.5f);
            e4.SetRR(coef(rng));
            e4.SetRT(coef(rng) * 0.1f);
            e4.SetGR(coef(rng) * 0.01f);
            e4.SetSW(trial % 2 == 0);
            e4.SetONE_0(coef(rng) * 2.0f);
            e4.SetONE_1(coef(rng));
            e4.SetLOFT(coef(rng));
            e4.SetDIR0(coef(rng));
            e4.SetDIR1(coef(rng));
            e4.SetOutC(coef(rng));
            e4.SetOutL(coef(rng));
            EnvDynaCpp e1 = e4;
            EnvDyna e4b = e4;
            EnvDynaCpp e1b = e4;
            e4.ProcessDFlg(a.data(), b.data(), o4.data(), n);
            e1.ProcessDFlg(a.data(), b.data(), o1.data(), n);
            EXPECT_TRUE(sameBits(o4, o1)) << "EnvDyna dflg " << n;
            e4b.ProcessMCmp(a.data(), b.data(), o4.data(), n);
            e1b.ProcessMCmp(a.data(), b.data(), o1.data(), n);
            EXPECT_TRUE(sameBits(o4, o1)) << "EnvDyna mcmp " << n;

            Gain30 g4;
            g4.SetDL(coef(rng));
            g4.SetEL(coef(rng));
            g4.SetCL(coef(rng));
            Gain30Cpp g1 = g4;
            g4.Process(a.data(), b.data(), o4.data(), n);
            g1.Process(a.data(), b.data(), o1.data(), n);
            EXPECT_TRUE(sameBits(o4, o1)) << "Gain30 " << n;
        }
    }
}

} // namespace
