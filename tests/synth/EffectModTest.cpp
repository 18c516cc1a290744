// The modulation family: its programs through a recording context, the
// modulation-delay module alone and the variation core's delay impulse.

#include "EffectRecording.h"
#include "support/EffectLevels.h"

#include "synth/effects/keff_dmi.h"
#include "synth/effects/modules/sef_mcd_er.h"
#include "synth/effects/modules/sef_mcd_mod.h"
#include "synth/effects/modules/sef_mcd_rev.h"
#include "synth/effects/uef_preset.h"
#include "synth/effects/up_helpers.h"
#include "synth/support/ModulePages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace keff::dmi::up;

namespace {

RecordingContext modType(uint8_t local, uint32_t block, uint16_t msb, uint16_t lsb, uint8_t kind = 2,
                         uint32_t rate = 44100)
{
    RecordingContext r(u5m_ModList, local, kind);
    r.ctx.sampleRate = rate;
    uint16_t u[32], h[32];
    uef_GetDefaultUserParameterList(block, msb, lsb, u);
    uef_GetDefaultHiddenParameterList(block, msb, lsb, h);
    r.setParameters(u, h);
    r.initialise();
    return r;
}

TEST(ModProgram, Chorus6TapsRoutingAndInputMode)
{
    RecordingContext c = modType(2, 3, 65, 0, 1);
    ASSERT_EQ(c.ctx.Uprm[3], 106);
    for (int reg : {0x06, 0x09, 0x1E, 0x21})
        EXPECT_EQ(c.adrs[reg], 756) << reg;
    for (int reg : {0x33, 0x36, 0x39, 0x3C})
        EXPECT_EQ(c.adrs[reg], 820) << reg;
    EXPECT_EQ(c.adrs[0x4B], 0);
    // The routing's words at the share its feedback (77: 376 x 13) leaves.
    const double share = 1.0 - 376.0 * 13.0 / 32768.0;
    EXPECT_EQ(c.coef[0x43], static_cast<int16_t>(0x4000 * share));
    EXPECT_EQ(c.coef[0x44], static_cast<int16_t>(0x4000 * share));
    c.user(14, 1);
    EXPECT_EQ(c.adrs[0x4B], 65537);
    EXPECT_EQ(c.adrs[0x1E], 65537 + 754 + 1);
    EXPECT_EQ(c.coef[0x43], static_cast<int16_t>(0x7FFF * share));
    EXPECT_EQ(c.coef[0x44], 0);
    // On the chorus block (a system connection) the wet curve is full.
    EXPECT_EQ(c.coef[0x4E], up_GetWetCoe(0, 127, c.ctx.Hprm[0], 2));
}

TEST(ModProgram, FeedbackFactors)
{
    const struct {
        uint8_t local;
        uint8_t index;
        int reg;
        int16_t value;
    } rows[] = {
        {2, 2, 0x40, 23688},  // chorus
        {4, 2, 0x40, 15750},  // three-phase chorus
        {4, 2, 0x49, 15750},
        {15, 2, 0x40, 31500}, // flanger
        {21, 4, 0x40, 15750}, // delay LR halves its feedback
        {21, 4, 0x41, 15750},
        {20, 4, 0x40, 31500}, // delay LCR
    };
    for (const auto& row : rows) {
        RecordingContext r(u5m_ModList, row.local);
        r.setParameters(nullptr, nullptr);
        r.initialise();
        r.user(row.index, 127);
        EXPECT_EQ(r.coef[row.reg], row.value) << int(row.local) << " " << row.reg;
        r.user(row.index, 64);
        EXPECT_EQ(r.coef[row.reg], 0) << int(row.local);
    }
}

// A modulated line's input words are sent at (1 - n |f|) of the routing's
// value, n the feedback paths into each line (two in the three-phase
// types), so the loop's peak gain stays at unity; at feedback 64 (none) they
// are the routing's own, and a delay's feedback leaves its input words as
// its constant set gives them.
TEST(ModProgram, FeedbackTakesTheModulatedLinesInputToUnityPeak)
{
    const struct {
        uint8_t local;
        const char* name;
        uint8_t index; // the feedback
        int paths;
        int16_t r43, r44, r4A; // the routing with no feedback
    } rows[] = {
        {2, "chorus", 2, 1, 0x4000, 0x4000, 0x7FFF},
        {4, "three-phase chorus", 2, 2, 0x4000, 0x4000, 0x7FFF},
        {15, "flanger", 2, 1, 0x7FFF, 0, 0x7FFF},
        {35, "detuned chorus", 3, 1, 0x4000, 0x4000, 0x7FFF},
        {36, "three-phase detuned chorus", 3, 2, 0x4000, 0x4000, 0x7FFF},
    };
    for (const auto& row : rows) {
        RecordingContext r(u5m_ModList, row.local);
        r.setParameters(nullptr, nullptr);
        r.initialise();
        for (uint16_t u : {127, 1, 96}) {
            r.user(row.index, u);
            const long f = r.coef[0x40];
            ASSERT_NE(f, 0) << row.name;
            const double n = row.paths * std::fabs(double(f)) / 32768.0;
            const double share = n < 1.0 ? 1.0 - n : 0.0;
            EXPECT_EQ(r.coef[0x43], static_cast<int16_t>(row.r43 * share)) << row.name << " at " << u;
            EXPECT_EQ(r.coef[0x44], static_cast<int16_t>(row.r44 * share)) << row.name << " at " << u;
            EXPECT_EQ(r.coef[0x4A], static_cast<int16_t>(row.r4A * share)) << row.name << " at " << u;
        }
        r.user(row.index, 64);
        EXPECT_EQ(r.coef[0x43], row.r43) << row.name;
        EXPECT_EQ(r.coef[0x44], row.r44) << row.name;
        EXPECT_EQ(r.coef[0x4A], row.r4A) << row.name;
    }
    for (uint8_t local : {20, 21, 22}) { // delay LCR, delay LR, echo
        RecordingContext r(u5m_ModList, local);
        r.setParameters(nullptr, nullptr);
        r.initialise();
        const long before[3] = {r.coef[0x43], r.coef[0x44], r.coef[0x4A]};
        r.user(local == 22 ? 1 : 4, 127);
        EXPECT_NE(r.coef[0x40], 0) << int(local);
        EXPECT_EQ(r.coef[0x43], before[0]) << int(local);
        EXPECT_EQ(r.coef[0x44], before[1]) << int(local);
        EXPECT_EQ(r.coef[0x4A], before[2]) << int(local);
    }
}

TEST(ModProgram, DelayMaximaFollowTheRate)
{
    const struct {
        uint32_t rate;
        uint16_t whole, half;
    } rows[] = {{44100, 29721, 14860}, {48000, 27306, 13653}};
    for (const auto& row : rows) {
        RecordingContext lcr(u5m_ModList, 20), echo(u5m_ModList, 22);
        lcr.ctx.sampleRate = echo.ctx.sampleRate = row.rate;
        EXPECT_EQ(u5m_ModList.VarPrmInfo(&lcr.ctx, 0, 0), row.whole) << row.rate;
        EXPECT_EQ(u5m_ModList.VarPrmInfo(&echo.ctx, 0, 0), row.half) << row.rate;
    }
    RecordingContext tflanger(u5m_ModList, 32);
    EXPECT_EQ(u5m_ModList.VarPrmInfo(&tflanger.ctx, 0, 4), 0);
    EXPECT_EQ(u5m_ModList.VarPrmInfo(&tflanger.ctx, 0, 16), 0);
    EXPECT_EQ(u5m_ModList.VarPrmInfo(&tflanger.ctx, 2, 0), 76);
    EXPECT_EQ(u5m_ModList.VarPrmInfo(&tflanger.ctx, 2, 1), 0);
    EXPECT_EQ(u5m_ModList.TypInfo(&tflanger.ctx, 0), 0x6B00);
}

TEST(ModProgram, TempoDelayTapsAndDeferredChange)
{
    RecordingContext t(u5m_ModList, 24);
    uint16_t u[32] = {};
    u[0] = 11; // a quarter note
    u[1] = 80;
    u[2] = 5;
    u[3] = u[4] = 64;
    u[9] = 64;
    uint16_t h[32] = {64};
    t.setParameters(u, h);
    t.initialise();
    for (int reg : {0x06, 0x33, 0x1E, 0x39})
        EXPECT_EQ(t.adrs[reg], 22050) << reg;
    const int64_t feedback = t.coef[0x40];
    const int64_t wet = t.coef[0x4E];
    EXPECT_NE(feedback, 0);
    EXPECT_NE(wet, 0);

    // Six quarter notes do not fit: the note time is halved once.
    t.user(0, 19);
    EXPECT_EQ(t.coef[0x40], 0);
    EXPECT_EQ(t.coef[0x41], 0);
    EXPECT_EQ(t.coef[0x4E], 0);
    EXPECT_EQ(t.coef[0x55], 0);
    EXPECT_EQ(t.adrs[0x06], 22050); // not moved yet
    for (int tick = 0; tick < 3; ++tick) {
        t.tick();
        EXPECT_EQ(t.adrs[0x06], 22050) << tick;
    }
    t.tick();
    const int64_t halved = up_CalDly10(44100, 15000) + 1;
    for (int reg : {0x06, 0x33, 0x1E, 0x39})
        EXPECT_EQ(t.adrs[reg], halved) << reg;
    EXPECT_EQ(t.coef[0x40], feedback);
    EXPECT_EQ(t.coef[0x4E], wet);
}

TEST(ModProgram, TempoFlangerPhaseAndEvents)
{
    RecordingContext f(u5m_ModList, 32);
    uint16_t u[32] = {};
    u[0] = 11;
    u[13] = 64;
    uint16_t h[32] = {64};
    f.setParameters(u, h);
    f.initialise();
    auto phaseOf = [](int32_t p) {
        uint16_t half[2] = {0, 0};
        up_SetLfo(4, p, 0, half);
        return half[1] & 0x0F00;
    };
    EXPECT_EQ((f.lfoImage[1] >> 16) & 0x0F00, phaseOf(94));
    EXPECT_EQ((f.lfoImage[0] >> 16) & 0x0F00, phaseOf(94));
    f.user(13, 94);
    EXPECT_EQ((f.lfoImage[1] >> 16) & 0x0F00, phaseOf(4));
    // LFO-reset events follow U[4], which is 0 here: nothing.
    f.ctx.familyRecord->entry(&f.ctx, 20, 12);
    f.ctx.familyRecord->entry(&f.ctx, 20, 13);
    EXPECT_EQ(f.lfoResets, 0);
}

TEST(ModProgram, ThroughAndNoEffectTypesRunNothing)
{
    for (uint8_t local : {0, 1}) {
        RecordingContext r(u5m_ModList, local);
        r.setParameters(nullptr, nullptr);
        r.initialise();
        r.user(9, 100);
        EXPECT_TRUE(r.sends.empty());
    }
    RecordingContext thru(u5m_ModList, 1);
    UP_ConstPrm_s k;
    u5m_ModList.GetConstPrm(&thru.ctx, &k);
    EXPECT_EQ(k.coefCount, 12);
    RecordingContext none(u5m_ModList, 0);
    u5m_ModList.GetConstPrm(&none.ctx, &k);
    EXPECT_EQ(k.coefCount, 0);
    EXPECT_EQ(k.coefs, nullptr);
}

// A constant set whose taps read copies of one line puts its n unit taps
// a side at 1 / n, so a steady sound they sum in phase comes out at unity;
// a set of one tap a side and the delays' taps, read at the times a user
// sets, keep theirs. Registers 0x4B-0x4D are the left side's taps,
// 0x52-0x54 the right side's.
TEST(ModProgram, TapsReadingOneLineShareTheSidesUnitLevel)
{
    const struct {
        uint8_t local;
        const char* name;
        int16_t left[3], right[3];
    } rows[] = {
        {2, "chorus", {0x7FFF, 0, 0}, {0x7FFF, 0, 0}},
        {6, "celeste", {0x3FFF, 0x3FFF, 0}, {0x3FFF, 0x3FFF, 0}},
        {4, "three-phase chorus", {0x3FFF, 0x3FFF, 0}, {0x3FFF, 0x3FFF, 0}},
        {36, "three-phase detuned chorus", {0x3FFF, 0x3FFF, 0}, {0x3FFF, 0x3FFF, 0}},
        {19, "symphonic", {0x3FFF, 0x3FFF, 0}, {0x3FFF, 0, 0x3FFF}},
        {27, "single rotor", {0x2AAA, 0x2AAA, 0x2AAA}, {0x2AAA, 0x2AAA, 0x2AAA}},
        {15, "flanger", {0x7FFF, 0, 0}, {0x7FFF, 0, 0}},
        {20, "delay LCR", {0, 0x7FFF, 0x7FFF}, {0x7FFF, 0x7FFF, 0}},
    };
    for (const auto& row : rows) {
        RecordingContext r(u5m_ModList, row.local);
        UP_ConstPrm_s k;
        u5m_ModList.GetConstPrm(&r.ctx, &k);
        int16_t level[0x55] = {};
        for (uint16_t i = 0; i < k.coefCount; ++i)
            if (k.coefs[i].reg < 0x55)
                level[k.coefs[i].reg] = k.coefs[i].value;
        for (int t = 0; t < 3; ++t) {
            EXPECT_EQ(level[0x4B + t], row.left[t]) << row.name << " left tap register 0x" << std::hex << 0x4B + t;
            EXPECT_EQ(level[0x52 + t], row.right[t]) << row.name << " right tap register 0x" << std::hex << 0x52 + t;
        }
    }
}

struct EffectModRig {
    std::vector<float> work = std::vector<float>(sef::kWorkArea, 0.0f);
    sef::McdU5mMod m{work.data(), work.data() + sef::kLfoPages + sef::kScratch, sef::kDelayMemory};
    std::vector<float> run(int samples, float value)
    {
        std::vector<float> out, right;
        synthtest::runModuleSteady(m, samples, value, out, right);
        return out;
    }
};

TEST(ModModule, SilentWhenEverythingIsZero)
{
    EffectModRig rig;
    for (float v : rig.run(1024, 0.5f))
        ASSERT_EQ(v, 0.0f);
}

TEST(ModModule, LineWritesSaturateAndTapsReadTheirOffset)
{
    EffectModRig rig;
    auto& m = rig.m;
    m.SetCoef(0x7FFF, 7);    // left input into line 1, gain 4
    m.SetCoef(0x7FFF, 67);   // line 1 into its delay input
    m.SetCoef(16384, 12);    // line 1 EQ sections pass
    m.SetCoef(8192, 17);
    m.SetCoef(2048, 22);
    m.SetAdrs(10, 69);
    m.SetAdrs(10 + 100, 6); // tap 1 100 samples later
    m.SetAdrs(10 + 100, 9);
    m.SetCoef(0x7FFF, 75);
    m.SetCoef(0x7FFF, 78);
    m.SetCoef(0x2000, 81);  // tap 1 to left: 16 * 1 * 1 * 0.25 = 4
    rig.run(256, 0.0f);
    std::vector<float> out = rig.run(256, 0.5f);
    const float* memory = rig.work.data() + sef::kLfoPages + sef::kScratch;
    float largest = 0.0f;
    for (uint32_t i = 0; i < sef::kDelayMemory; ++i)
        largest = std::max(largest, memory[i]);
    EXPECT_EQ(largest, 32767.0f / 32768.0f);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(out[i], 0.0f) << i;
    EXPECT_NEAR(out[100], 4.0f * 32767.0f / 32768.0f * (32767.0f / 32768.0f), 1e-3f);
}

// ---- Through the variation core ----

struct EffectModCoreDeleter {
    void operator()(keff::dmi::CCore* c) const { delete c; }
};

std::vector<int> onsets(const std::vector<float>& v)
{
    std::vector<int> at;
    for (size_t i = 0; i < v.size(); ++i)
        if (v[i] != 0.0f && (i == 0 || v[i - 1] == 0.0f))
            at.push_back(static_cast<int>(i));
    return at;
}

TEST(ModCore, DelayLcr1ImpulseTaps)
{
    std::unique_ptr<keff::dmi::CCore, EffectModCoreDeleter> var(keff_dmi_CreateVarNew());
    ASSERT_EQ(var->SetDmiParameter(1, 0, 5), 0);
    ASSERT_EQ(var->SetDmiParameter(2, 0, 16), 0);
    float l[64], r[64];
    float* io[2] = {l, r};
    for (int call = 0; call < 80; ++call) {
        std::fill(l, l + 64, 0.0f);
        std::fill(r, r + 64, 0.0f);
        var->Process(io, io, 64);
    }
    std::vector<float> left, right;
    for (int done = 0; done < 30000; done += 64) {
        std::fill(l, l + 64, 0.0f);
        std::fill(r, r + 64, 0.0f);
        if (done == 0)
            l[0] = r[0] = 0.5f;
        var->Process(io, io, 64);
        left.insert(left.end(), l, l + 64);
        right.insert(right.end(), r, r + 64);
    }
    const std::vector<int> expectLeft = {0, 13794, 27306, 27636};
    const std::vector<int> expectRight = {0, 14746, 27306, 28588};
    std::vector<int> gotLeft = onsets(left), gotRight = onsets(right);
    gotLeft.resize(std::min<size_t>(gotLeft.size(), 4));
    gotRight.resize(std::min<size_t>(gotRight.size(), 4));
    EXPECT_EQ(gotLeft, expectLeft);
    EXPECT_EQ(gotRight, expectRight);
}

// The modulated lines at the top and the bottom of their feedback, through
// the variation core as a user turns the knob, before the block's guard: a
// -6 dBFS sine and noise reach full scale on at most 0.1 % of the samples
// in either connection (their input words follow the feedback down, so the
// loop's peak gain stays at unity), where a full-scale line once put a
// flanger's wet and its dry share over it.
TEST(ModCore, FeedbackAtItsLimitsKeepsTheLineInsideFullScale)
{
    using namespace effectlevels;
    const struct {
        uint32_t key;
        short feedbackIndex;
    } rows[] = {{0x4107, 2}, {0x4102, 2}, {0x4300, 2}, {0x4307, 2}, {0x4311, 2}};
    for (const auto& row : rows) {
        for (short connection : {kInsertion, kSend}) {
            for (short feedback : {short(1), short(127)}) {
                for (Signal s : {Signal::Sine1k, Signal::Noise}) {
                    CorePtr core = coreFor(4, row.key, connection);
                    core->SetDmiParameter(3, row.feedbackIndex, feedback);
                    Plan plan;
                    plan.silenceSamples = 0;
                    const Take t = render(*core, s, plan);
                    ASSERT_TRUE(t.finite);
                    EXPECT_LE(t.saturatedShare(), 0.001)
                        << std::hex << row.key << std::dec << " connection " << connection << " feedback " << feedback
                        << (s == Signal::Noise ? " noise" : " sine") << ": peak " << t.peak;
                }
            }
        }
    }
}

} // namespace

namespace {

// A module made current after a rate change runs at the block's rate: the
// variation core changes rate while a delay runs, then moves to a reverb,
// an early-reflection type and back to a modulation type.
TEST(ModCore, ModulesMadeCurrentRunAtTheBlocksRate)
{
    std::unique_ptr<keff::dmi::CCore, EffectModCoreDeleter> var(keff_dmi_CreateVarNew());
    float l[64] = {}, r[64] = {};
    float* io[2] = {l, r};
    auto settle = [&]() {
        for (int i = 0; i < 80; ++i)
            var->Process(io, io, 64);
    };
    settle();
    ASSERT_EQ(var->SetSampleRate(48000.0f), 0);
    settle();
    var->SetDmiParameter(1, 0, 1); // Hall1
    settle();
    auto* rev = dynamic_cast<sef::McdU5mRev*>(var->block()->currentModule());
    ASSERT_NE(rev, nullptr);
    EXPECT_EQ(rev->rampRate(), 48000.0f);
    var->SetDmiParameter(1, 0, 9); // Er1
    settle();
    auto* er = dynamic_cast<sef::McdU5mEr*>(var->block()->currentModule());
    ASSERT_NE(er, nullptr);
    EXPECT_EQ(er->rampRate(), 48000.0f);
    ASSERT_EQ(var->SetSampleRate(32000.0f), 0);
    settle();
    var->SetDmiParameter(1, 0, 65); // Chorus6
    settle();
    auto* mod = dynamic_cast<sef::McdU5mMod*>(var->block()->currentModule());
    ASSERT_NE(mod, nullptr);
    EXPECT_EQ(mod->rampRate(), 32000.0f);
    EXPECT_EQ(var->block()->lfoCount(), 5);
    EXPECT_EQ(var->block()->lfo(4).sampleRate, 32000.0f);
}

} // namespace

namespace {

// Whatever the tempo, note and offsets, the tempo delays' halving ends with
// every tap inside its memory region.
TEST(ModProgram, TempoDelaysAlwaysFitTheirMemory)
{
    for (uint8_t local : {24, 25, 26})
        for (uint16_t tempo : {1, 300, 1200, 30000})
            for (uint16_t offsetValue : {1, 64, 127}) {
                RecordingContext t(u5m_ModList, local);
                t.ctx.tempo = tempo;
                uint16_t u[32] = {};
                u[0] = 19;
                u[1] = local == 26 ? 19 : 80;
                u[3] = local == 26 ? 1 : offsetValue;
                u[4] = local == 26 ? 5 : static_cast<uint16_t>(128 - offsetValue);
                u[5] = offsetValue;
                u[9] = 64;
                uint16_t h[32] = {64};
                t.setParameters(u, h);
                t.initialise();
                for (int reg : {0x06, 0x1E})
                    EXPECT_LT(t.adrs[reg], 131072) << int(local) << " " << tempo << " " << offsetValue;
                if (local == 24) {
                    for (int reg : {0x33, 0x39})
                        EXPECT_LT(t.adrs[reg], 131072) << tempo << " " << offsetValue;
                }
                if (local == 26) {
                    EXPECT_LT(t.adrs[0x1E], 65536) << tempo << " " << offsetValue;
                }
            }
}

} // namespace
