// The effect modules' faster loops against their plain forms: the same bits
// on every test signal. The filter sections are held against a plain
// reading written here (the state kept in the object, as the unit's rule
// reads); the modules with a fast and a plain form run both, two cores side
// by side, the plain one under sef_EffectsUseBaseline.

#include "synth/support/EffectCoreRuns.h"

#include "synth/effects/keff_dmi.h"
#include "synth/effects/modules/sef_mcd_mod.h"
#include "synth/effects/modules/sef_mcd_rev.h"
#include "synth/effects/sef_block.h"
#include "synth/effects/sef_filter.h"
#include "synth/effects/sef_held.h"
#include "synth/effects/sef_units.h"
#include "synth/effects/uef_preset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace sef = keff::dmi::up::sef;

namespace {

using synthtest::CorePtr;
using synthtest::firstDifference;
using synthtest::makeCore;
using synthtest::Row;
using synthtest::sameValue;

// A test signal of n samples: a swept sine, noise, full-scale steps and
// clipped bursts, single impulses, runs of signed zeros and a stretch of
// silence; `seed` varies the noise and the sweep.
std::vector<float> testSignal(int n, uint32_t seed)
{
    std::vector<float> s(static_cast<size_t>(n));
    uint32_t noise = seed * 2654435761u + 1u;
    double phase = 0.0;
    for (int i = 0; i < n; ++i) {
        noise = noise * 1664525u + 1013904223u;
        const float white = static_cast<float>(static_cast<int32_t>(noise)) / 2147483648.0f;
        const int part = (i / 2000) % 6;
        const double f = 30.0 * std::pow(600.0, double(i % 2000) / 2000.0) * (1.0 + 0.1 * (seed % 3));
        phase += 2.0 * M_PI * f / 44100.0;
        float v = 0.0f;
        switch (part) {
        case 0: v = static_cast<float>(0.6 * std::sin(phase)); break;
        case 1: v = 0.3f * white; break;
        case 2: v = (i / 50) % 2 ? 1.0f : -1.0f; break;
        case 3: v = static_cast<float>(1.7 * std::sin(phase)); break; // beyond full scale
        case 4: v = i % 500 == 0 ? 0.9f : ((i / 7) % 2 ? -0.0f : 0.0f); break;
        default: v = 0.0f; break;
        }
        s[static_cast<size_t>(i)] = v;
    }
    return s;
}

// ---- Filter sections ----

// The sections as their rule reads: each sample's sum in the order written,
// the state kept in the object from sample to sample.
struct PlainIir {
    float A0, A1, A2, B1, B2;
    float x1 = 0.0f, x2 = 0.0f, y1 = 0.0f, y2 = 0.0f;

    void first(const float* in, float* out, int n)
    {
        for (int i = 0; i < n; ++i) {
            const float x = in[i];
            const float v = A0 * x + A1 * x1 + B1 * y1;
            x1 = x;
            y1 = v;
            out[i] = v;
        }
    }
    void second(const float* in, float* out, int n)
    {
        for (int i = 0; i < n; ++i) {
            const float x = in[i];
            const float v = A0 * x + A1 * x1 + A2 * x2 + B1 * y1 + B2 * y2;
            x2 = x1;
            x1 = x;
            y2 = y1;
            y1 = v;
            out[i] = v;
        }
    }
};

// The one-pole low-pass as its rule reads.
struct PlainLowPass {
    float K;
    float v = 0.0f;
    void run(const float* in, float* out, int n)
    {
        for (int i = 0; i < n; ++i) {
            v = v + K * (in[i] - v);
            out[i] = v;
        }
    }
};

struct Coefs {
    const char* name;
    float a0, a1, a2, b1, b2;
};

// Coefficient sets: a low shelf and a peak (stable), an identity, a pure
// delay, a marginal resonance, and an unstable one that overflows to
// infinity and NaN within the run.
const Coefs kCoefs[] = {
    {"shelf", 0.9f, -0.35f, 0.1f, 0.6f, -0.15f},
    {"peak", 1.2f, -1.9f, 0.75f, 1.9f, -0.95f},
    {"identity", 1.0f, 0.0f, 0.0f, 0.0f, 0.0f},
    {"delay", 0.0f, 1.0f, 0.0f, 0.0f, 0.0f},
    {"marginal", 0.01f, 0.0f, -0.01f, 1.99f, -0.9999f},
    {"unstable", 1.0f, 0.5f, 0.25f, 1.5f, 0.9f},
};

TEST(EffectFastPath, FilterSectionsMatchTheirPlainReading)
{
    const std::vector<float> signal = testSignal(12000, 1);
    // Block lengths as the modules hand them over: whole pages, short pages
    // and single samples, so that the state carries across calls.
    const int lengths[] = {64, 1, 63, 17, 64, 0, 5, 64};
    for (const Coefs& c : kCoefs) {
        for (bool inPlace : {false, true}) {
            for (int order : {1, 2}) {
                SCOPED_TRACE(std::string(c.name) + (inPlace ? " in place" : " apart") + " order " +
                             std::to_string(order));
                sef::IirD1M fast;
                fast.SetA0(c.a0);
                fast.SetA1(c.a1);
                fast.SetA2(c.a2);
                fast.SetB1(c.b1);
                fast.SetB2(c.b2);
                PlainIir plain{c.a0, c.a1, c.a2, c.b1, c.b2};
                std::vector<float> got(signal.size()), want(signal.size());
                std::vector<float> work = signal;
                size_t at = 0;
                for (int k = 0; at < signal.size(); ++k) {
                    const int n = static_cast<int>(std::min<size_t>(lengths[k % 8], signal.size() - at));
                    const float* in = inPlace ? work.data() + at : signal.data() + at;
                    float* out = inPlace ? work.data() + at : got.data() + at;
                    if (order == 1) {
                        fast.Process1(in, out, n);
                        plain.first(signal.data() + at, want.data() + at, n);
                    } else {
                        fast.Process2(in, out, n);
                        plain.second(signal.data() + at, want.data() + at, n);
                    }
                    at += static_cast<size_t>(n);
                }
                if (inPlace)
                    got = work;
                EXPECT_EQ(firstDifference(got, want), -1);
                EXPECT_TRUE(sameValue(fast.x1, plain.x1) && sameValue(fast.y1, plain.y1));
                if (order == 2) {
                    EXPECT_TRUE(sameValue(fast.x2, plain.x2) && sameValue(fast.y2, plain.y2));
                }
            }
        }
    }
}

TEST(EffectFastPath, OnePoleLowPassMatchesItsPlainReading)
{
    const std::vector<float> signal = testSignal(12000, 2);
    const int lengths[] = {64, 1, 63, 0, 17};
    for (float k : {0.001f, 0.25f, 1.0f, 1.9f, 2.5f}) {
        for (bool inPlace : {false, true}) {
            SCOPED_TRACE("k " + std::to_string(k) + (inPlace ? " in place" : " apart"));
            sef::Dcf1M fast;
            fast.SetK(k);
            PlainLowPass plain{k};
            std::vector<float> got(signal.size()), want(signal.size()), work = signal;
            size_t at = 0;
            for (int c = 0; at < signal.size(); ++c) {
                const int n = static_cast<int>(std::min<size_t>(lengths[c % 5], signal.size() - at));
                if (inPlace)
                    fast.ProcessLPF(work.data() + at, work.data() + at, n);
                else
                    fast.ProcessLPF(signal.data() + at, got.data() + at, n);
                plain.run(signal.data() + at, want.data() + at, n);
                at += static_cast<size_t>(n);
            }
            EXPECT_EQ(firstDifference(inPlace ? work : got, want), -1);
            EXPECT_TRUE(sameValue(fast.v, plain.v));
        }
    }
}

// ---- Whole modules, fast against plain ----

// The rows of the reverb, chorus and variation blocks whose type runs one
// of the given modules.
std::vector<Row> effectFastPathRowsRunning(std::initializer_list<sef::McdKind> kinds)
{
    return synthtest::rowsRunning({2, 3, 4}, kinds);
}

// Renders the row through two cores in step, the second with the plain
// loops, in host blocks of varying length; halfway, two user parameters
// move (new coefficients and delay lengths while the lines hold signal).
// Returns the first output sample where they differ, -1 when none does; the
// module the core ran is reported through `ran`.
long fastAgainstPlain(const Row& row, sef::McdKind& ran, int* reverbInPasses = nullptr)
{
    CorePtr fast = makeCore(row.blockType), plain = makeCore(row.blockType);
    for (keff::dmi::CCore* c : {fast.get(), plain.get()}) {
        c->SetSampleRate(44100.0f);
        c->SetDmiParameter(1, 0, static_cast<short>(row.key >> 8));
        c->SetDmiParameter(2, 0, static_cast<short>(row.key & 0xFF));
    }
    const int total = 24000;
    const std::vector<float> left = testSignal(total, row.key), right = testSignal(total, row.key + 7);
    std::vector<float> outFast[2], outPlain[2];
    // Short blocks too: the modules' loops take a page's first samples and
    // last samples apart from the rest.
    const int lengths[] = {256, 64, 37, 128, 1, 300, 2, 3};
    const int lengthCount = static_cast<int>(sizeof lengths / sizeof lengths[0]);
    ran = sef::McdKind::NoEff;
    int done = 0;
    for (int k = 0; done < total; ++k) {
        const int n = std::min(lengths[k % lengthCount], total - done);
        if (done >= total / 2 && done - n < total / 2) {
            for (keff::dmi::CCore* c : {fast.get(), plain.get()}) {
                c->SetDmiParameter(3, 0, 90);
                c->SetDmiParameter(3, 2, 20);
            }
        }
        for (int form = 0; form < 2; ++form) {
            std::vector<float> l(left.begin() + done, left.begin() + done + n);
            std::vector<float> r(right.begin() + done, right.begin() + done + n);
            float* io[2] = {l.data(), r.data()};
            sef::sef_EffectsUseBaseline(form == 1);
            (form == 0 ? fast : plain)->Process(io, io, n);
            sef::sef_EffectsUseBaseline(false);
            std::vector<float>* out = form == 0 ? outFast : outPlain;
            out[0].insert(out[0].end(), l.begin(), l.end());
            out[1].insert(out[1].end(), r.begin(), r.end());
        }
        const sef::BlockU5m* blk = fast->block();
        if (reverbInPasses) {
            const auto* rev = dynamic_cast<const sef::McdU5mRev*>(blk->currentModule());
            *reverbInPasses += rev && rev->lastPageInPasses();
        }
        for (int kind = 0; kind < static_cast<int>(sef::McdKind::Count); ++kind)
            if (blk->currentModule() == blk->module(static_cast<sef::McdKind>(kind)) &&
                kind != static_cast<int>(sef::McdKind::NoEff))
                ran = static_cast<sef::McdKind>(kind);
        done += n;
    }
    for (int side = 0; side < 2; ++side) {
        const long at = firstDifference(outFast[side], outPlain[side]);
        if (at >= 0)
            return at * 2 + side;
    }
    return -1;
}

void expectRowsMatch(std::initializer_list<sef::McdKind> kinds, int* reverbInPasses = nullptr)
{
    const std::vector<Row> rows = effectFastPathRowsRunning(kinds);
    ASSERT_FALSE(rows.empty());
    for (const Row& row : rows) {
        sef::McdKind ran;
        int inPasses = 0;
        const long at = fastAgainstPlain(row, ran, reverbInPasses ? &inPasses : nullptr);
        // The reverb block's programs lay their delay lines out apart from
        // one another (but for a read next to the next line's write), so its
        // rows run their pages in passes.
        if (reverbInPasses) {
            if (row.blockType == 2) {
                EXPECT_GT(inPasses, 0) << "block " << row.blockType << " type " << std::hex << row.key
                                       << " never ran the reverb in passes";
            }
            *reverbInPasses += inPasses;
        }
        EXPECT_EQ(at, -1) << "block " << row.blockType << " type " << std::hex << row.key << std::dec
                          << ": first difference at sample " << at / 2 << (at % 2 ? " right" : " left");
        bool expected = false;
        for (sef::McdKind k : kinds)
            expected = expected || k == ran;
        EXPECT_TRUE(expected) << "block " << row.blockType << " type " << std::hex << row.key
                              << " did not run its module";
    }
}

// The fast forms with an eight-wide AVX2 form (the reverb's passes, the
// modulation delay's tap preparation) and their four-wide forms: both are
// held against the plain form (the first where the processor has AVX2).
const bool kAvx2Allowed[] = {true, false};

TEST(EffectFastPath, ModulationDelayRowsMatchThePlainForm)
{
    for (bool avx2 : kAvx2Allowed) {
        SCOPED_TRACE(avx2 ? "AVX2 allowed" : "four-wide");
        sef::sef_EffectsAllowAvx2(avx2);
        expectRowsMatch({sef::McdKind::Mod});
    }
    sef::sef_EffectsAllowAvx2(true);
}

// Every coefficient register and every address register written with
// pseudo-random words (feedback and cross-feed gains the programs never
// give, delays down to a sample, saturating lines), the modulation pages
// filled with pseudo-random values: a module of each form over its own work
// area, page for page.
// The first output sample where the two forms differ (times two, plus one
// for the right side), -1 when none does; how many of the left side's
// samples are finite and not zero, out of how many.
struct Compared {
    long at = -1;
    size_t live = 0, total = 0;
    // The reverb's pages run in passes, and the others.
    int inPasses = 0, notInPasses = 0;
};

// How the address registers are drawn: mostly delays under a page
// (Short), or near a few hundred points spread over the memory, so that
// some delay runs lie apart, some meet in either order (Spread).
enum class Addresses { Short, Spread };

template <class Module>
Compared randomRegistersFastAgainstPlain(uint32_t seed, int registers, int (*minShift)(int reg),
                                         Addresses addresses = Addresses::Short)
{
    std::vector<float> work[2];
    std::unique_ptr<Module> m[2];
    for (int f = 0; f < 2; ++f) {
        work[f].assign(sef::kWorkArea, 0.0f);
        m[f].reset(new Module(work[f].data(), work[f].data() + sef::kLfoPages + sef::kScratch, sef::kDelayMemory));
        m[f]->SetSampleRate(44100.0f);
        m[f]->Reset();
    }
    uint32_t x = seed * 747796405u + 2891336453u;
    auto next = [&x]() {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        return x;
    };
    auto writeRegisters = [&]() {
        for (int reg = 0; reg < registers; ++reg) {
            // Words of every size, so that some networks saturate and
            // others ring or decay.
            const int shift = std::max(minShift(reg), static_cast<int>(next() % 9));
            const short value = static_cast<short>(static_cast<int16_t>(next() & 0xFFFF) >> shift);
            // Small delays most of the time, anywhere in the memory otherwise;
            // or within 70 of one of 256 points, so that two runs near the
            // same point lie less than a page apart either way round, or
            // just a page apart.
            uint32_t adrs = next() % 4 ? next() % 64 : next() & (sef::kDelayMemory - 1);
            if (addresses == Addresses::Spread)
                adrs = ((next() % 256) * 509u + 70u + next() % 141u - 70u) & (sef::kDelayMemory - 1);
            for (int f = 0; f < 2; ++f) {
                m[f]->SetCoef(value, static_cast<unsigned short>(reg));
                if (reg % 3 == 0)
                    m[f]->SetAdrs(adrs, static_cast<unsigned short>(reg));
            }
        }
    };
    writeRegisters();
    const int pages = 300;
    int passes = 0, others = 0;
    const std::vector<float> left = testSignal(pages * 64, seed), right = testSignal(pages * 64, seed + 1);
    std::vector<float> out[2][2];
    for (int p = 0; p < pages; ++p) {
        if (p == pages / 2)
            writeRegisters();
        const int n = p % 5 == 4 ? 1 + static_cast<int>(next() % 64) : 64;
        // Modulation values in the unit range, and now and then one a block
        // never makes (out of range, infinite, NaN), which each form must
        // still treat alike.
        float lfo[8 * 64];
        const float odd[] = {2.0f, -2.5f, std::numeric_limits<float>::infinity(),
                             std::numeric_limits<float>::quiet_NaN()};
        for (float& v : lfo)
            v = next() % 97 == 0 ? odd[next() % 4] : static_cast<float>(static_cast<int32_t>(next()) >> 16) / 32768.0f;
        for (int f = 0; f < 2; ++f) {
            std::memcpy(work[f].data(), lfo, sizeof lfo);
            float inL[64], inR[64], oL[64], oR[64];
            std::memcpy(inL, left.data() + p * 64, sizeof inL);
            std::memcpy(inR, right.data() + p * 64, sizeof inR);
            float* in[2] = {inL, inR};
            float* o[2] = {oL, oR};
            sef::sef_EffectsUseBaseline(f == 1);
            m[f]->ProcessPage(in, o, n);
            sef::sef_EffectsUseBaseline(false);
            out[f][0].insert(out[f][0].end(), oL, oL + n);
            out[f][1].insert(out[f][1].end(), oR, oR + n);
        }
        if constexpr (std::is_same<Module, sef::McdU5mRev>::value)
            ++(m[0]->lastPageInPasses() ? passes : others);
    }
    Compared result;
    result.inPasses = passes;
    result.notInPasses = others;
    for (float v : out[0][0])
        result.live += std::isfinite(v) && v != 0.0f;
    result.total = out[0][0].size();
    for (int side = 0; side < 2 && result.at < 0; ++side) {
        const long at = firstDifference(out[0][side], out[1][side]);
        if (at >= 0)
            result.at = at * 2 + side;
    }
    return result;
}

TEST(EffectFastPath, ModulationDelayRandomRegistersMatchThePlainForm)
{
    for (uint32_t seed = 1; seed <= 24; ++seed) {
        // Every other seed with the four-wide tap preparation.
        sef::sef_EffectsAllowAvx2(seed % 2 == 1);
        // The EQ sections' feedback words (b1, b2) kept small enough for
        // the sections to stay stable.
        const Compared c = randomRegistersFastAgainstPlain<sef::McdU5mMod>(seed, 89, [](int reg) {
            const int k = reg < 31 ? (reg - 8) % 5 : (reg - 31) % 5;
            const bool eq = (reg >= 8 && reg <= 22) || (reg >= 31 && reg <= 45);
            return eq && (k == 2 || k == 3) ? 6 : 0;
        });
        EXPECT_EQ(c.at, -1) << "seed " << seed << ": first difference at sample " << c.at / 2
                            << (c.at % 2 ? " right" : " left");
        // The comparison means something only while the module sounds.
        EXPECT_GT(c.live, c.total * 3 / 4) << "seed " << seed;
    }
    sef::sef_EffectsAllowAvx2(true);
}

TEST(EffectFastPath, ReverbRowsMatchThePlainForm)
{
    for (bool avx2 : kAvx2Allowed) {
        SCOPED_TRACE(avx2 ? "AVX2 allowed" : "four-wide");
        sef::sef_EffectsAllowAvx2(avx2);
        int inPasses = 0;
        expectRowsMatch({sef::McdKind::Rev, sef::McdKind::Rev3}, &inPasses);
    }
    sef::sef_EffectsAllowAvx2(true);
}

// The delay runs laid near one another: pages whose reads find what a
// later sample overwrites (read into copies first), pages whose delays are
// shorter than a page (sample by sample) and pages whose runs lie apart,
// each against the plain form.
TEST(EffectFastPath, ReverbRandomLayoutsMatchThePlainForm)
{
    int inPasses = 0, notInPasses = 0;
    for (uint32_t seed = 1; seed <= 48; ++seed) {
        // Every other seed with the four-wide passes.
        sef::sef_EffectsAllowAvx2(seed % 2 == 1);
        const Compared c =
            randomRegistersFastAgainstPlain<sef::McdU5mRev>(seed, 96, [](int) { return 3; }, Addresses::Spread);
        EXPECT_EQ(c.at, -1) << "seed " << seed << ": first difference at sample " << c.at / 2
                            << (c.at % 2 ? " right" : " left");
        // Some layouts feed a line's write back into itself and saturate or
        // die away early; a third of the samples still sound in each.
        EXPECT_GT(c.live, c.total / 3) << "seed " << seed;
        inPasses += c.inPasses;
        notInPasses += c.notInPasses;
    }
    sef::sef_EffectsAllowAvx2(true);
    // Both forms of the page ran.
    EXPECT_GT(inPasses, 0);
    EXPECT_GT(notInPasses, 0);
}

TEST(EffectFastPath, ReverbRandomRegistersMatchThePlainForm)
{
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        // Words kept small enough for the feedback paths to decay (the
        // reverb's memory writes do not saturate).
        const Compared c = randomRegistersFastAgainstPlain<sef::McdU5mRev>(seed, 96, [](int) { return 3; });
        EXPECT_EQ(c.at, -1) << "seed " << seed << ": first difference at sample " << c.at / 2
                            << (c.at % 2 ? " right" : " left");
        EXPECT_GT(c.live, c.total * 3 / 4) << "seed " << seed;
    }
}

// The level passes that take held levels without the ramp's step, against
// KlibItpLvl's own passes: every pass, with all its slots held, one slot
// moving (each in turn), a NaN level and a page of no samples; the same
// outputs to the bit and the same levels after.
TEST(EffectFastPath, HeldLevelPassesMatchTheRampsPasses)
{
    enum Pass { MulRep, MulAdd, MulAdd2, MulAdd2Values, MixRep, XfdRep, XfdAdd };
    struct Case {
        Pass pass;
        const char* name;
        int slots; // the slots the pass uses: 1 (slot 0), 2 (0 and 2) or 4
    };
    const Case cases[] = {{MulRep, "MulRep", 1},
                          {MulAdd, "MulAdd", 1},
                          {MulAdd2, "MulAdd two sides", 2},
                          {MulAdd2Values, "MulAdd two sides over one value a side", 2},
                          {MixRep, "MixRep", 2},
                          {XfdRep, "XfdRep", 4},
                          {XfdAdd, "XfdAdd", 4}};
    uint32_t x = 12345u;
    auto next = [&x]() {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        return static_cast<float>(static_cast<int32_t>(x) >> 8) / 8388608.0f;
    };
    for (const Case& c : cases) {
        // -1: every slot held; k >= 0: slot k moves; 4: a NaN level.
        for (int moving = -1; moving <= 4; ++moving) {
            for (int n : {64, 37, 0}) {
                SCOPED_TRACE(std::string(c.name) + " moving " + std::to_string(moving) + " n " + std::to_string(n));
                KlibItpLvl l[2] = {{0.043f, 16.0f}, {0.043f, 16.0f}};
                for (int k = 0; k < 4; ++k) {
                    // Distinct levels in every slot, so that a pass reading
                    // the wrong one gives other bits.
                    const float v = 0.25f + 0.5f * static_cast<float>(k) + 0.1f * next();
                    l[0].level[k] = l[0].targetLevel[k] = v;
                }
                if (moving >= 0 && moving < 4)
                    l[0].targetLevel[moving] = l[0].level[moving] + 3.0f;
                if (moving == 4)
                    l[0].level[1] = std::numeric_limits<float>::quiet_NaN();
                l[1] = l[0];
                std::vector<float> a(64), b(64), o[2][2];
                for (int i = 0; i < 64; ++i) {
                    a[i] = next();
                    b[i] = next();
                }
                // One value a side on every sample, for the pass that is told so.
                if (c.pass == MulAdd2Values) {
                    std::fill(a.begin(), a.end(), a[0]);
                    std::fill(b.begin(), b.end(), b[0]);
                }
                const std::vector<float> start1(64, 0.5f), start2(64, -0.25f);
                for (int f = 0; f < 2; ++f) {
                    o[f][0] = start1;
                    o[f][1] = start2;
                    float* o1 = o[f][0].data();
                    float* o2 = o[f][1].data();
                    KlibItpLvl& L = l[f];
                    switch (c.pass) {
                    case MulRep: f ? L.ProcessMulRep(a.data(), o1, n) : sef::sef_levelMulRep(L, a.data(), o1, n); break;
                    case MulAdd: f ? L.ProcessMulAdd(a.data(), o1, n) : sef::sef_levelMulAdd(L, a.data(), o1, n); break;
                    case MulAdd2:
                        f ? L.ProcessMulAdd(a.data(), b.data(), o1, o2, n)
                          : sef::sef_levelMulAdd(L, a.data(), b.data(), o1, o2, n);
                        break;
                    case MulAdd2Values:
                        f ? L.ProcessMulAdd(a.data(), b.data(), o1, o2, n)
                          : sef::sef_levelMulAddValues(L, a[0], b[0], a.data(), b.data(), o1, o2, n);
                        break;
                    case MixRep:
                        f ? L.ProcessMixRep(a.data(), b.data(), o1, n) : sef::sef_levelMixRep(L, a.data(), b.data(), o1, n);
                        break;
                    case XfdRep:
                        f ? L.ProcessXfdRep(a.data(), b.data(), o1, o2, n)
                          : sef::sef_levelXfdRep(L, a.data(), b.data(), o1, o2, n);
                        break;
                    case XfdAdd:
                        f ? L.ProcessXfdAdd(a.data(), b.data(), o1, o2, n)
                          : sef::sef_levelXfdAdd(L, a.data(), b.data(), o1, o2, n);
                        break;
                    }
                }
                for (int side = 0; side < 2; ++side)
                    EXPECT_EQ(firstDifference(o[0][side], o[1][side]), -1) << "side " << side;
                for (int k = 0; k < 4; ++k)
                    EXPECT_TRUE(sameValue(l[0].level[k], l[1].level[k])) << "slot " << k;
                // A pass over samples changes its outputs.
                if (n > 0) {
                    EXPECT_GE(firstDifference(o[1][0], start1), 0);
                }
            }
        }
    }
}

// Every wave, polarity and start offset, slow to the fastest rates, with and
// without smoothing, over pages of every length the block hands over: the
// modulation pages the same bits in both forms, and the phase the same
// after each page.
TEST(EffectFastPath, LfoPagesMatchThePlainForm)
{
    const uint16_t freqs[] = {1, 127, 0x1C0, 0x3FF};
    const int lengths[] = {64, 3, 61, 1, 4, 0, 64, 17};
    for (uint16_t wave = 0; wave < 8; ++wave)
        for (uint16_t polarity = 0; polarity < 2; ++polarity)
            for (uint16_t offset : {0, 5, 11})
                for (uint16_t smoothing : {0, 40})
                    for (uint16_t freq : freqs) {
                        SCOPED_TRACE("wave " + std::to_string(wave) + " polarity " + std::to_string(polarity) +
                                     " offset " + std::to_string(offset) + " smoothing " +
                                     std::to_string(smoothing) + " freq " + std::to_string(freq));
                        sef::Lfo lfo[2];
                        for (sef::Lfo& l : lfo) {
                            l.SetRegFreq(freq);
                            l.SetRegWave(polarity, wave, offset, smoothing);
                            l.phase = 0x0ABCDEFu;
                        }
                        for (int page = 0; page < 24; ++page) {
                            const int n = lengths[page % 8];
                            float out[2][64];
                            for (int f = 0; f < 2; ++f) {
                                sef::sef_EffectsUseBaseline(f == 1);
                                lfo[f].Process(out[f], n);
                                sef::sef_EffectsUseBaseline(false);
                            }
                            const std::vector<float> a(out[0], out[0] + n), b(out[1], out[1] + n);
                            ASSERT_EQ(firstDifference(a, b), -1) << "page " << page;
                            ASSERT_EQ(lfo[0].phase, lfo[1].phase) << "page " << page;
                            ASSERT_TRUE(sameValue(lfo[0].smoother.v, lfo[1].smoother.v)) << "page " << page;
                        }
                    }
}

} // namespace
