// Block primitives, interpolators, level smoother, conversions, the
// denormal scope and the noise generator.

#include "synth/engine/dsp-util/KlibBuf.h"
#include "synth/engine/dsp-util/KlibConvert.h"
#include "synth/engine/dsp-util/KlibItp.h"

#include <gtest/gtest.h>

#include <cstring>

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

TEST(KlibBuf, NonPositiveCountsLeaveOutputsUntouched)
{
    const float in[4] = {1, 2, 3, 4};
    for (int n : {0, -1, -64}) {
        float out[4] = {9, 9, 9, 9};
        klib_buf_MulRep(in, 2.0f, out, n);
        klib_buf_MulAdd(in, 2.0f, 0.5f, out, n);
        klib_buf_SetRep(0.0f, out, n);
        klib_buf_XfdAdd(in, 1, 1, 1, 1, in, 1, 1, 1, 1, out, out, n);
        for (float v : out)
            EXPECT_EQ(v, 9.0f) << "n = " << n;
    }
}

TEST(KlibBuf, RampedGainContinuesThroughTheRemainder)
{
    // One group of four and one remainder sample use the same ramp.
    const float ones[5] = {1, 1, 1, 1, 1};
    float out[5] = {};
    klib_buf_MulRep(ones, 0.0f, 0.25f, out, 5);
    const float expected[5] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
    for (int i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(out[i], expected[i]) << i;

    // Every split length gives the scalar formula.
    for (int n = 1; n <= 11; ++n) {
        std::vector<float> a(n), b(n), o1(n, 1.0f), o2(n, -1.0f);
        for (int i = 0; i < n; ++i) {
            a[i] = 0.1f * i - 0.3f;
            b[i] = 0.7f - 0.05f * i;
        }
        klib_buf_XfdAdd(a.data(), 0.2f, 0.01f, 0.4f, -0.02f, b.data(), 0.6f, 0.03f, 0.8f, -0.04f, o1.data(),
                        o2.data(), n);
        for (int i = 0; i < n; ++i) {
            const float g1 = 0.2f + i * 0.01f, g2 = 0.4f - i * 0.02f, g3 = 0.6f + i * 0.03f, g4 = 0.8f - i * 0.04f;
            EXPECT_NEAR(o1[i], 1.0f + a[i] * g1 + b[i] * g4, 1e-5f) << n << "/" << i;
            EXPECT_NEAR(o2[i], -1.0f + a[i] * g2 + b[i] * g3, 1e-5f) << n << "/" << i;
        }
    }
}

TEST(KlibBuf, LimitEqualsItsScalarFormulaAtEveryIndex)
{
    // Four at a time and the remainder one by one, in place or not: each
    // value is x < lo ? lo : x, then v > hi ? hi : v (a NaN passes).
    const float nan = std::nanf(""), inf = INFINITY;
    const float values[] = {0.5f, -3.0f, 3.0f, nan, -inf, inf, -0.0f, 1.0f, -1.0f, 0.99999994f, -1.0000001f};
    for (int n : {0, 1, 3, 4, 5, 11, 64}) {
        std::vector<float> in(n), out(n);
        for (int i = 0; i < n; ++i)
            in[i] = values[i % 11] * (1.0f + 0.25f * (i / 11));
        klib_buf_LmtRep(in.data(), -1.0f, 1.0f, out.data(), n);
        std::vector<float> inPlace = in;
        klib_buf_LmtRep(inPlace.data(), -1.0f, 1.0f, inPlace.data(), n);
        for (int i = 0; i < n; ++i) {
            const float v = in[i] < -1.0f ? -1.0f : in[i];
            const float expected = v > 1.0f ? 1.0f : v;
            EXPECT_EQ(std::memcmp(&out[i], &expected, 4), 0) << n << "/" << i;
            EXPECT_EQ(std::memcmp(&inPlace[i], &expected, 4), 0) << n << "/" << i;
        }
    }
}

TEST(KlibBuf, ScalarEdgeCases)
{
    const float in[2] = {3.0f, -7.0f};
    float out[2];
    klib_buf_LmtRep(in, -1.0f, 1.0f, out, 2);
    EXPECT_EQ(out[0], 1.0f);
    EXPECT_EQ(out[1], -1.0f);

    const float sat[2] = {1.0f, -1.0f};
    klib_buf_MstRep(sat, out, 2);
    EXPECT_EQ(out[0], 0.5f);
    EXPECT_EQ(out[1], -0.5f);

    const float phase[2] = {0.75f, 1.0f};
    klib_buf_WrpRep(phase, 0.5f, out, 1);
    EXPECT_EQ(out[0], -0.75f);
    klib_buf_WrpRep(phase + 1, out, 1); // 1.0 is outside the range: it wraps to -1
    EXPECT_EQ(out[0], -1.0f);

    const float pos[2] = {2.75f, -0.5f};
    float idx[2], frac[2];
    klib_buf_ItpIdx(pos, 1.0f, idx, frac, 2);
    EXPECT_EQ(idx[0], 2.0f);
    EXPECT_EQ(frac[0], 0.75f);
    EXPECT_EQ(idx[1], 0.0f);
    EXPECT_EQ(frac[1], -0.5f);

    float l[2], r[2];
    klib_buf_SplRep(in, 0.5f, 2.0f, l, r, 2);
    EXPECT_EQ(l[1], -3.5f);
    EXPECT_EQ(r[0], 6.0f);
}

TEST(KlibItp, KindsStepTowardTheirTargets)
{
    CKlibItpLnr lnr;
    lnr.SetTarget(1.0f, false);
    lnr.SetRate(0.3f);
    EXPECT_FLOAT_EQ(lnr.Process(), 0.3f);
    EXPECT_FLOAT_EQ(lnr.Process(), 0.6f);
    EXPECT_FLOAT_EQ(lnr.Process(), 0.9f);
    EXPECT_FALSE(lnr.IsStop());
    EXPECT_EQ(lnr.Process(), 1.0f);
    EXPECT_TRUE(lnr.IsStop());

    CKlibItpTmr tmr;
    tmr.SetValue(5.0f);
    tmr.SetTarget(2.0f, false);
    tmr.SetRate(0.1f);
    EXPECT_EQ(tmr.Process(), 2.0f);

    CKlibItpDcf dcf;
    dcf.SetValue(1.0f);
    dcf.SetTarget(0.0f, false);
    dcf.SetRate(klib_GetItpCoef_Dcf_60dB(100.0f));
    for (int i = 0; i < 100; ++i)
        dcf.Process();
    EXPECT_NEAR(20.0 * std::log10(dcf.GetValue()), -60.2, 0.5);
    EXPECT_EQ(klib_GetItpCoef_Dcf_60dB(0.0f), 1.0f);

    // A distance of 2^-17 snaps in every kind.
    CKlibItpLnr a;
    CKlibItpTmr b;
    CKlibItpDcf c;
    for (CKlibItpBase* itp : std::array<CKlibItpBase*, 3>{&a, &b, &c}) {
        itp->SetValue(0.5f);
        itp->SetTarget(0.5f + std::ldexp(1.0f, -17), false);
        itp->SetRate(0.0f);
        EXPECT_EQ(itp->Process(), 0.5f + std::ldexp(1.0f, -17));
        EXPECT_TRUE(itp->IsStop());
    }
}

TEST(KlibItpLvl, RampsToTheTargetAndLandsOnIt)
{
    KlibItpLvl lvl(0.04301f, 1.0f);
    EXPECT_FLOAT_EQ(lvl.step, 1.0f / (0.04301f * 44100.0f));
    lvl.targetLevel[0] = 1.0f;
    std::vector<float> ones(64, 1.0f), out(64);
    int blocks = 0;
    while (lvl.level[0] < 1.0f && blocks < 1000) {
        lvl.ProcessMulRep(ones.data(), out.data(), 64);
        ++blocks;
        for (int i = 1; i < 64; ++i)
            EXPECT_GE(out[i], out[i - 1]);
    }
    EXPECT_EQ(lvl.level[0], 1.0f);
    EXPECT_NEAR(blocks * 64 / 44100.0, 0.043, 0.0015);
    // The block in which the ramp would overshoot ends exactly at the target.
    EXPECT_LE(out[63], 1.0f);

    KlibItpLvl instant(0.0f, 1.0f);
    instant.targetLevel[0] = instant.targetLevel[2] = 0.5f;
    std::vector<float> l(8), r(8);
    instant.ProcessMulRep(ones.data(), ones.data(), l.data(), r.data(), 8);
    EXPECT_EQ(instant.level[0], 0.5f);
    EXPECT_EQ(instant.level[2], 0.5f);
    instant.ProcessMulRep(ones.data(), ones.data(), l.data(), r.data(), 8);
    EXPECT_EQ(l[7], 0.5f);
    EXPECT_EQ(r[0], 0.5f);
}

TEST(KlibConvert, TellingValues)
{
    struct Case {
        float x;
        int mode;
        float expected;
    };
    const Case cases[] = {{0.0f, 0, 1.0f},   {1.0f, 0, 2.0f},   {-1.0f, 0, 0.5f},
                          {-20.0f, 0, 0.0f}, {0.5f, 1, 1.5f},   {0.5f, 0, 5793.0f / 4096.0f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(klib_ConvertLog2ToLinear(c.x, c.mode), c.expected) << c.x << " mode " << c.mode;
    EXPECT_FLOAT_EQ(klib_ConvertCentToLinear(1200.0f), 2.0f);
    EXPECT_FLOAT_EQ(klib_ConvertCentToLinear(-1200.0f), 0.5f);
    EXPECT_FLOAT_EQ(klib_ConvertLinearToPseudoLog2(0.5f), -1.0f);
    EXPECT_FLOAT_EQ(klib_ConvertLinearToPseudoLog2(0.75f), -0.5f);
    EXPECT_EQ(klib_ConvertLinearToPseudoLog2(1.0f), 0.0f);
    EXPECT_EQ(klib_ConvertLinearToPseudoLog2(0.00001f), -16.0f);

    // Inputs of 11 and above stay finite and below 2^11 instead of
    // overflowing the integer power.
    for (float x : {10.99f, 11.0f, 30.0f, 1e9f}) {
        const float v = klib_ConvertLog2ToLinear(x, 0);
        EXPECT_TRUE(std::isfinite(v)) << x;
        EXPECT_GT(v, 1000.0f) << x;
        EXPECT_LT(v, 2048.0f) << x;
    }

    const float* cent = klib_CentTable();
    EXPECT_EQ(cent[0], 1.0f);
    EXPECT_EQ(cent[2048], 2.0f);
    EXPECT_EQ(cent[1024], 5793.0f / 4096.0f);
}

TEST(KlibFtzDaz, ScopesRestoreTheControlWord)
{
    const uint64_t before = KlibFtzDaz::controlWord();
    {
        KlibFtzDaz on(true);
#if defined(__x86_64__)
        EXPECT_EQ(KlibFtzDaz::controlWord() & 0x8040u, 0x8040u);
        volatile float tiny = 1e-38f;
        volatile float r = tiny * 1e-3f;
        EXPECT_EQ(r, 0.0f); // flushed
#endif
        {
            KlibFtzDaz off(false);
#if defined(__x86_64__)
            EXPECT_EQ(KlibFtzDaz::controlWord() & 0x8040u, 0u);
#endif
        }
#if defined(__x86_64__)
        EXPECT_EQ(KlibFtzDaz::controlWord() & 0x8040u, 0x8040u);
#endif
    }
    EXPECT_EQ(KlibFtzDaz::controlWord(), before);
}

TEST(KlibRandom, NoiseSourceSequence)
{
    KlibRandom<int64_t> r;
    r.scale = std::ldexp(1.0f, -34);
    r.mask = (int64_t(1) << 35) - 1;
    r.tap1 = 1;
    r.tap2 = 34;
    r.Reset();
    float out[3];
    r.Process(out, 1);
    EXPECT_FLOAT_EQ(out[0], std::ldexp(1.0f, -34) - 1.0f);
    EXPECT_EQ(r.state, 2);
    // Bit 1 of 2 is set, so the feedback bit enters: 2 -> 5 -> 10.
    r.Process(out, 2);
    EXPECT_EQ(r.state, 10);
    EXPECT_FLOAT_EQ(out[1], 5.0f * std::ldexp(1.0f, -34) - 1.0f);
    r.state = 0; // behaves as 1
    r.Process(out, 1);
    EXPECT_EQ(r.state, 2);
    // Long runs stay inside [-1, 1) (a small state rounds to -1 in float).
    std::vector<float> many(100000);
    r.Process(many.data(), static_cast<int>(many.size()));
    for (float v : many)
        ASSERT_TRUE(v >= -1.0f && v < 1.0f);
}

} // namespace
