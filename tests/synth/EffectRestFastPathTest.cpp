// The modulation-delay module skips its EQ and network, the reverb module its
// input sections and network, while the send and the memory hold nothing
// but +0.0. These runs hold such a module against
// the plain form (which never skips) through long silences, a wake-up by a
// nonzero send and parameter moves while it rests: the same bits
// throughout, and the skip must really have been taken.

#include "synth/support/EffectCoreRuns.h"

#include "synth/effects/keff_dmi.h"
#include "synth/effects/modules/sef_mcd_mod.h"
#include "synth/effects/modules/sef_mcd_rev.h"
#include "synth/effects/sef_block.h"
#include "synth/effects/uef_preset.h"
#include "synth/engine/dsp-util/KlibConvert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace sef = keff::dmi::up::sef;

namespace {

using synthtest::CorePtr;
using synthtest::firstDifference;
using synthtest::makeCore;
using synthtest::Row;

// A sine sweep with a noise floor, loud enough to fill the lines.
float signalAt(long i, uint32_t seed)
{
    uint32_t h = static_cast<uint32_t>(i) * 2654435761u ^ seed * 40503u;
    h ^= h >> 15;
    const float noise = static_cast<float>(static_cast<int32_t>(h * 2246822519u)) / 2147483648.0f;
    return static_cast<float>(0.5 * std::sin(0.002 * double(i) * (1.0 + double(i % 5000) / 5000.0))) + 0.1f * noise;
}

// The chorus and variation rows whose type runs the modulation-delay module.
std::vector<Row> modulationRows()
{
    return synthtest::rowsRunning({3, 4}, {sef::McdKind::Mod});
}

// One stretch of a run: `length` samples of silence (+0.0) or of signal;
// `move` moves two user parameters at its start.
struct Stretch {
    long length;
    bool silent;
    bool move;
};

// Each row through a core with the fast loops and one with the plain
// loops, in host blocks of the synth's page and of odd lengths, with the
// processor flushing denormals as the synth runs it: silent from the start
// (longer than the memory), woken by signal, silent again while a
// parameter moves, woken again. The same bits everywhere; the rows whose
// module rested are counted.
// Whether the page just run by the fast core's current module rested.
using RestedFn = std::function<bool(const sef::BlockU5m*)>;

void expectRowsRestAndWake(const std::vector<Row>& rows, const RestedFn& lastPageRested)
{
    ASSERT_FALSE(rows.empty());
    const long memory = static_cast<long>(sef::kDelayMemory);
    const Stretch stretches[] = {
        {memory + 6000, true, false}, {9000, false, false}, {memory + 30000, true, true}, {9000, false, true}};
    const int lengths[] = {64, 64, 64, 37, 128, 1, 300};
    KlibFtzDaz ftz(true);
    int restedRows = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE("block " + std::to_string(row.blockType) + " type " + std::to_string(row.key));
        CorePtr fast = makeCore(row.blockType), plain = makeCore(row.blockType);
        for (keff::dmi::CCore* c : {fast.get(), plain.get()}) {
            c->SetSampleRate(44100.0f);
            c->SetDmiParameter(1, 0, static_cast<short>(row.key >> 8));
            c->SetDmiParameter(2, 0, static_cast<short>(row.key & 0xFF));
        }
        std::vector<float> out[2][2];
        bool rested = false, wokeAfterRest = false;
        long sample = 0;
        int k = 0;
        for (const Stretch& s : stretches) {
            if (s.move)
                for (keff::dmi::CCore* c : {fast.get(), plain.get()}) {
                    c->SetDmiParameter(3, 0, s.silent ? 100 : 30);
                    c->SetDmiParameter(3, 2, s.silent ? 15 : 70);
                }
            for (long done = 0; done < s.length; ++k) {
                const int n = static_cast<int>(std::min<long>(lengths[k % 7], s.length - done));
                for (int form = 0; form < 2; ++form) {
                    std::vector<float> l(static_cast<size_t>(n), 0.0f), r(static_cast<size_t>(n), 0.0f);
                    if (!s.silent)
                        for (int i = 0; i < n; ++i) {
                            l[static_cast<size_t>(i)] = signalAt(sample + i, row.key);
                            r[static_cast<size_t>(i)] = signalAt(sample + i, row.key + 3);
                        }
                    float* io[2] = {l.data(), r.data()};
                    sef::sef_EffectsUseBaseline(form == 1);
                    (form == 0 ? fast : plain)->Process(io, io, n);
                    sef::sef_EffectsUseBaseline(false);
                    out[form][0].insert(out[form][0].end(), l.begin(), l.end());
                    out[form][1].insert(out[form][1].end(), r.begin(), r.end());
                }
                const bool now = lastPageRested(fast->block());
                if (!s.silent && !now)
                    wokeAfterRest = wokeAfterRest || rested;
                rested = rested || now;
                sample += n;
                done += n;
            }
        }
        for (int side = 0; side < 2; ++side)
            EXPECT_EQ(firstDifference(out[0][side], out[1][side]), -1) << (side ? "right" : "left");
        // The wake-up is only a test when the module sounds afterwards.
        size_t live = 0;
        for (float v : out[0][0])
            live += v != 0.0f;
        EXPECT_GT(live, 9000u);
        if (rested) {
            EXPECT_TRUE(wokeAfterRest);
            ++restedRows;
        }
    }
    // Rows sending silence from their start rest once the memory is known
    // to be clear; most rows must have done so.
    EXPECT_GT(restedRows * 2, static_cast<int>(rows.size())) << restedRows << " of " << rows.size() << " rested";
}

// A modulation-delay module over a cleared work area of its own, at 44.1 kHz.
std::unique_ptr<sef::McdU5mMod> newModule(std::vector<float>& work)
{
    work.assign(sef::kWorkArea, 0.0f);
    auto m = std::make_unique<sef::McdU5mMod>(work.data(), work.data() + sef::kLfoPages + sef::kScratch,
                                              sef::kDelayMemory);
    m->SetSampleRate(44100.0f);
    return m;
}

// newModule set up to rest whole on a silent send: the inputs, lines, EQ
// gains (a0 of every section), dry and tap levels at a quarter (the
// registers in `negative` at minus a quarter), everything else 0; the taps
// behind the lines' writes; reset, its memory cleared.
std::unique_ptr<sef::McdU5mMod> newRestingModule(std::vector<float>& work,
                                                  const std::vector<unsigned short>& negative = {})
{
    auto m = newModule(work);
    for (unsigned short reg : {7, 30, 67, 74, 12, 17, 22, 35, 40, 45, 80, 87, 81, 88, 75, 82, 78, 85})
        m->SetCoef(0x2000, reg);
    for (unsigned short reg : negative)
        m->SetCoef(-0x2000, reg);
    for (auto ra : {std::make_pair(69, 100u), std::make_pair(75, 3000u), std::make_pair(6, 1000u),
                    std::make_pair(9, 1000u), std::make_pair(30, 1500u), std::make_pair(33, 1500u),
                    std::make_pair(51, 2500u), std::make_pair(54, 2500u), std::make_pair(57, 3500u),
                    std::make_pair(60, 3500u)})
        m->SetAdrs(ra.second, static_cast<unsigned short>(ra.first));
    m->Reset();
    m->MemoryCleared();
    return m;
}

// One page of n samples through the two modules, m[0] on the fast paths and
// m[1] on the plain ones, both fed `in` (silence where it is null); each
// module's two outputs appended to out[f].
template <class Module>
void pageBoth(std::unique_ptr<Module> (&m)[2], std::vector<float> (&out)[2][2], const float (*in)[64] = nullptr,
              int n = 64)
{
    for (int f = 0; f < 2; ++f) {
        float inL[64] = {}, inR[64] = {}, oL[64], oR[64];
        if (in) {
            std::memcpy(inL, in[0], sizeof inL);
            std::memcpy(inR, in[1], sizeof inR);
        }
        float* i2[2] = {inL, inR};
        float* o[2] = {oL, oR};
        sef::sef_EffectsUseBaseline(f == 1);
        m[f]->ProcessPage(i2, o, n);
        sef::sef_EffectsUseBaseline(false);
        out[f][0].insert(out[f][0].end(), oL, oL + n);
        out[f][1].insert(out[f][1].end(), oR, oR + n);
    }
}

TEST(EffectRestFastPath, ModulationRowsRestAndWakeAsThePlainForm)
{
    expectRowsRestAndWake(modulationRows(), [](const sef::BlockU5m* blk) {
        EXPECT_EQ(blk->currentModule(), blk->module(sef::McdKind::Mod));
        return static_cast<const sef::McdU5mMod*>(blk->module(sef::McdKind::Mod))->lastPageRested();
    });
}

// The reverb rows of the reverb and variation blocks: silent from the
// start (the block clears the memory as the type starts), they rest until
// the signal comes.
TEST(EffectRestFastPath, ReverbRowsRestAndWakeAsThePlainForm)
{
    expectRowsRestAndWake(synthtest::rowsRunning({2, 4}, {sef::McdKind::Rev, sef::McdKind::Rev3}),
                          [](const sef::BlockU5m* blk) {
                              const auto* rev = dynamic_cast<const sef::McdU5mRev*>(blk->currentModule());
                              EXPECT_NE(rev, nullptr);
                              return rev && rev->lastPageRested();
                          });
}

// The module alone over random registers: a loud stretch, then (as after a
// type change) a reset with the feedback off and positive input, line and
// EQ gains, so that the silence that follows must end in a rest; the
// registers rewritten mid-rest (the write addresses too); then random
// registers with feedback and signal again. Fast against plain, page for
// page, with random modulation pages.
TEST(EffectRestFastPath, ModuleRestsAndWakesAsThePlainFormOverRandomRegisters)
{
    KlibFtzDaz ftz(true);
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::vector<float> work[2];
        std::unique_ptr<sef::McdU5mMod> m[2];
        for (int f = 0; f < 2; ++f) {
            m[f] = newModule(work[f]);
            m[f]->Reset();
        }
        uint32_t x = seed * 747796405u + 2891336453u;
        auto next = [&x]() {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            return x;
        };
        auto isEq = [](int reg) { return (reg >= 8 && reg <= 22) || (reg >= 31 && reg <= 45); };
        auto eqWhich = [](int reg) { return reg < 31 ? (reg - 8) % 5 : (reg - 31) % 5; };
        // quiet: no feedback, and the input, line and EQ gains positive.
        auto writeRegisters = [&](bool quiet) {
            for (int reg = 0; reg < 89; ++reg) {
                const int shift = std::max(isEq(reg) && (eqWhich(reg) == 2 || eqWhich(reg) == 3) ? 6 : 0,
                                           static_cast<int>(next() % 9));
                short value = static_cast<short>(static_cast<int16_t>(next() & 0xFFFF) >> shift);
                if (quiet) {
                    const bool feedback = reg == 52 || reg == 53 || reg == 54 || reg == 59 || reg == 60 ||
                                          reg == 61 || reg == 66 || reg == 73;
                    const bool gain = reg == 6 || reg == 7 || reg == 29 || reg == 30 || reg == 67 || reg == 68 ||
                                      reg == 74 || (isEq(reg) && eqWhich(reg) == 4);
                    if (feedback)
                        value = 0;
                    else if (gain)
                        value = static_cast<short>(1 + (next() & 0x3FFF));
                }
                const uint32_t adrs = next() % 4 ? next() % 64 : next() & (sef::kDelayMemory - 1);
                for (int f = 0; f < 2; ++f) {
                    m[f]->SetCoef(value, static_cast<unsigned short>(reg));
                    if (reg % 3 == 0)
                        m[f]->SetAdrs(adrs, static_cast<unsigned short>(reg));
                }
            }
        };
        const int memoryPages = static_cast<int>(sef::kDelayMemory / 64);
        const int loud = 80, silent = 3 * memoryPages, total = loud + silent + 200;
        writeRegisters(false);
        std::vector<float> out[2][2];
        int restedPages = 0, wokenPages = 0;
        for (int p = 0; p < total; ++p) {
            const bool quiet = p >= loud && p < loud + silent;
            if (p == loud) {
                writeRegisters(true);
                for (int f = 0; f < 2; ++f)
                    m[f]->Reset();
            }
            if (p == loud + memoryPages * 3 / 2)
                writeRegisters(true);
            if (p == loud + silent)
                writeRegisters(false);
            const int n = p % 7 == 6 ? 1 + static_cast<int>(next() % 64) : 64;
            float lfo[8 * 64];
            for (float& v : lfo)
                v = static_cast<float>(static_cast<int32_t>(next()) >> 16) / 32768.0f;
            float in[2][64];
            for (int i = 0; i < 64; ++i) {
                in[0][i] = quiet ? 0.0f : signalAt(p * 64 + i, seed);
                in[1][i] = quiet ? 0.0f : signalAt(p * 64 + i, seed + 9);
            }
            for (int f = 0; f < 2; ++f)
                std::memcpy(work[f].data(), lfo, sizeof lfo);
            pageBoth(m, out, in, n);
            if (m[0]->lastPageRested()) {
                EXPECT_TRUE(quiet) << "rested on a sounding page " << p;
                ++restedPages;
            } else if (p >= loud + silent && restedPages > 0) {
                ++wokenPages;
            }
        }
        for (int side = 0; side < 2; ++side)
            EXPECT_EQ(firstDifference(out[0][side], out[1][side]), -1) << (side ? "right" : "left");
        // Three memories' length of silence, the write addresses moved
        // halfway: each half rests once the memory has been swept (pages
        // are 59 samples on average), well over a memory's length of pages
        // in all.
        EXPECT_GE(restedPages, memoryPages / 2);
        EXPECT_EQ(wokenPages, 200);
    }
}

// A module resting whole (a silent send, every level held: each output
// one value) keeps the proof of its rest from page to page; a register
// write made while it rests must end that where it moves a level or takes
// an EQ section or a tap's feedback off its rest (all their coefficients
// negative: their sums of zeros are -0.0): the next page runs in full. A
// moved address leaves the rest as it is (the memory is known clear from
// the reset on). The outputs stay the plain form's bits throughout.
TEST(EffectRestFastPath, WholePageRestEndsWithARegisterWrite)
{
    KlibFtzDaz ftz(true);
    struct Move {
        const char* what;
        std::vector<std::pair<unsigned short, short>> coefs;
        int adrsReg;
    };
    const Move moves[] = {
        {"dry level of line 1", {{80, 0x1000}}, -1},
        {"EQ section of line 2 all negative", {{31, -0x800}, {32, -0x800}, {33, -0x800}, {34, -0x800}, {35, -0x800}},
         -1},
        {"tap 2's level", {{82, 0x0800}}, -1},
        {"tap 1's feedback all negative", {{52, -0x800}, {53, -0x800}, {54, -0x800}}, -1},
        {"a read address and the write address of line 1 with it", {}, 69},
    };
    for (const Move& move : moves) {
        SCOPED_TRACE(move.what);
        std::vector<float> work[2];
        std::unique_ptr<sef::McdU5mMod> m[2];
        for (int f = 0; f < 2; ++f)
            m[f] = newRestingModule(work[f]);
        std::vector<float> out[2][2];
        auto page = [&]() { pageBoth(m, out); };
        int p = 0;
        for (; p < 400 && !m[0]->lastPageRestedWhole(); ++p)
            page();
        ASSERT_TRUE(m[0]->lastPageRestedWhole()) << "no whole rest after the levels settled";
        // Two more whole rests on the proof of the first.
        page();
        page();
        EXPECT_TRUE(m[0]->lastPageRestedWhole());
        for (int f = 0; f < 2; ++f) {
            for (const auto& c : move.coefs)
                m[f]->SetCoef(c.second, c.first);
            if (move.adrsReg >= 0) {
                m[f]->SetAdrs(4321, static_cast<unsigned short>(move.adrsReg));
                m[f]->SetAdrs(4400, 6);
                m[f]->SetAdrs(4400, 9);
            }
        }
        page();
        if (move.adrsReg >= 0)
            EXPECT_TRUE(m[0]->lastPageRestedWhole()) << "an address ended the rest of a clear memory";
        else
            EXPECT_FALSE(m[0]->lastPageRestedWhole()) << "rested whole on the proof from before the write";
        for (int k = 0; k < 40; ++k)
            page();
        for (int side = 0; side < 2; ++side)
            EXPECT_EQ(firstDifference(out[0][side], out[1][side]), -1) << (side ? "right" : "left");
    }
}

// A whole rest's two outputs are one value each, and each side keeps its
// own: with one side's dry and tap levels all negative, that side's sums of
// zeros are -0.0 and the other side's +0.0, page after page, as the plain
// form gives them.
TEST(EffectRestFastPath, WholePageRestKeepsEachSideItsValue)
{
    KlibFtzDaz ftz(true);
    struct Layout {
        const char* what;
        std::vector<unsigned short> negative;
        int side;
    };
    const Layout layouts[] = {
        {"the left side's levels negative", {79, 80, 75, 76, 77}, 0},
        {"the right side's levels negative", {86, 87, 82, 83, 84}, 1},
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.what);
        std::vector<float> work[2];
        std::unique_ptr<sef::McdU5mMod> m[2];
        for (int f = 0; f < 2; ++f)
            m[f] = newRestingModule(work[f], layout.negative);
        std::vector<float> out[2][2];
        int whole = 0;
        for (int p = 0; p < 400 && whole < 3; ++p) {
            pageBoth(m, out);
            whole += m[0]->lastPageRestedWhole();
        }
        ASSERT_EQ(whole, 3) << "no whole rests after the levels settled";
        // The values the module reports for the block, which then leaves
        // the page's saturation out where it would keep them.
        float values[2];
        ASSERT_TRUE(m[0]->LastPageValues(values));
        for (int side = 0; side < 2; ++side) {
            EXPECT_EQ(firstDifference(out[0][side], out[1][side]), -1) << (side ? "right" : "left");
            EXPECT_EQ(std::signbit(out[0][side].back()), side == layout.side) << (side ? "right" : "left");
            EXPECT_EQ(firstDifference(std::vector<float>(out[0][side].end() - 64, out[0][side].end()),
                                      std::vector<float>(64, values[side])),
                      -1)
                << (side ? "right" : "left");
        }
    }
}

// A block whose module rests whole reports its two output values, which
// the effect host then adds as one product a side: after every page of the
// default reverb, chorus and variation types sent silence from their
// reset on, each reported value is every sample of its side; the report
// comes once the rest does, and a page with a send ends it.
TEST(EffectRestFastPath, RestingBlockReportsItsOutputValues)
{
    KlibFtzDaz ftz(true);
    const struct {
        int blockType;
        short msb;
    } blocks[] = {{2, 1}, {3, 65}, {4, 5}};
    for (const auto& b : blocks) {
        SCOPED_TRACE("block " + std::to_string(b.blockType));
        CorePtr core = makeCore(b.blockType);
        core->SetSampleRate(44100.0f);
        core->SetDmiParameter(1, 0, b.msb);
        core->SetDmiParameter(2, 0, 0);
        int reported = 0;
        for (int p = 0; p < 400; ++p) {
            float l[64] = {}, r[64] = {};
            float* io[2] = {l, r};
            core->Process(io, io, 64);
            float v[2];
            if (!core->block()->LastOutputValues(v))
                continue;
            ++reported;
            const std::vector<float> out[2] = {std::vector<float>(l, l + 64), std::vector<float>(r, r + 64)};
            for (int side = 0; side < 2; ++side)
                ASSERT_EQ(firstDifference(out[side], std::vector<float>(64, v[side])), -1) << "page " << p;
        }
        EXPECT_GT(reported, 300);
        float l[64], r[64];
        for (int i = 0; i < 64; ++i)
            l[i] = r[i] = signalAt(i, 5);
        float* io[2] = {l, r};
        core->Process(io, io, 64);
        float v[2];
        EXPECT_FALSE(core->block()->LastOutputValues(v));
    }
}

// The reverb module over a cleared memory with every coefficient positive
// (every sum of zeros +0.0), sent silence until its levels settle: it
// rests whole, page after page on the proof of the first. A register
// write made while it rests must end that where it moves a level or takes
// a section of the network off its rest (both of a diffuser's
// coefficients into its delay negative: their sum of zeros is -0.0): the
// next page is worked out again. A moved address leaves the rest as it is
// (the memory is known clear from the clearing on), and so does a new
// sample rate, once the proof is taken again. The outputs stay the plain
// form's bits throughout.
TEST(EffectRestFastPath, ReverbWholePageRestEndsWithARegisterWrite)
{
    KlibFtzDaz ftz(true);
    struct Move {
        const char* what;
        std::vector<std::pair<unsigned short, short>> coefs;
        int adrsReg;
        float rate;
        bool restsWhole;
    };
    const Move moves[] = {
        {"dry level of the left side", {{76, 0x0800}}, -1, 0.0f, false},
        {"wet level of the right side", {{89, 0x0400}}, -1, 0.0f, false},
        {"first diffuser's gains into its delay negative", {{16, -0x800}, {17, -0x800}}, -1, 0.0f, false},
        {"a comb lane's write address", {}, 36, 0.0f, true},
        {"the sample rate", {}, -1, 48000.0f, true},
    };
    for (const Move& move : moves) {
        SCOPED_TRACE(move.what);
        std::vector<float> work[2];
        std::unique_ptr<sef::McdU5mRev> m[2];
        for (int f = 0; f < 2; ++f) {
            work[f].assign(sef::kWorkArea, 0.0f);
            m[f].reset(new sef::McdU5mRev(work[f].data(), work[f].data() + sef::kLfoPages + sef::kScratch,
                                          sef::kDelayMemory));
            m[f]->SetSampleRate(44100.0f);
            m[f]->Reset();
            m[f]->MemoryCleared();
            // The left side's dry and wet levels negative: its output rests
            // at -0.0, the right side's at +0.0.
            for (unsigned short reg = 0; reg < 96; ++reg) {
                m[f]->SetCoef(reg == 76 || reg == 77 ? -0x1000 : 0x1000, reg);
                if (reg % 3 == 0 && reg <= 93)
                    m[f]->SetAdrs(400u + 997u * reg / 3u, reg);
            }
        }
        std::vector<float> out[2][2];
        auto page = [&]() { pageBoth(m, out); };
        for (int p = 0; p < 400 && !m[0]->lastPageRestedWhole(); ++p)
            page();
        ASSERT_TRUE(m[0]->lastPageRestedWhole()) << "no whole rest after the levels settled";
        ASSERT_TRUE(std::signbit(out[0][0].back()) && !std::signbit(out[0][1].back()));
        page();
        page();
        EXPECT_TRUE(m[0]->lastPageRestedWhole());
        float values[2];
        ASSERT_TRUE(m[0]->LastPageValues(values));
        for (int side = 0; side < 2; ++side)
            EXPECT_EQ(firstDifference(std::vector<float>(out[0][side].end() - 64, out[0][side].end()),
                                      std::vector<float>(64, values[side])),
                      -1)
                << (side ? "right" : "left");
        for (int f = 0; f < 2; ++f) {
            for (const auto& c : move.coefs)
                m[f]->SetCoef(c.second, c.first);
            if (move.adrsReg >= 0)
                m[f]->SetAdrs(4321, static_cast<unsigned short>(move.adrsReg));
            if (move.rate > 0.0f)
                m[f]->SetSampleRate(move.rate);
        }
        page();
        EXPECT_EQ(m[0]->lastPageRestedWhole(), move.restsWhole);
        for (int k = 0; k < 40; ++k)
            page();
        for (int side = 0; side < 2; ++side)
            EXPECT_EQ(firstDifference(out[0][side], out[1][side]), -1) << (side ? "right" : "left");
    }
}

// The reverb module alone over random registers (words kept small enough
// for the feedback paths to decay): a loud stretch; then silence after a
// reset that leaves the memory as it is, with positive coefficients: no
// rest may come before a whole memory's length of silent writes, and none
// while the memory still holds the loud stretch's sound (the plain form
// shows it); then, as after a type change, a reset with the memory cleared
// and positive coefficients, after which the program writes every register
// (the write addresses too): the module must rest at once and go on
// resting; then random registers and signal. Fast against plain, page for
// page.
TEST(EffectRestFastPath, ReverbRestsAndWakesAsThePlainFormOverRandomRegisters)
{
    KlibFtzDaz ftz(true);
    for (uint32_t seed = 1; seed <= 4; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::vector<float> work[2];
        std::unique_ptr<sef::McdU5mRev> m[2];
        float* memory[2];
        for (int f = 0; f < 2; ++f) {
            work[f].assign(sef::kWorkArea, 0.0f);
            memory[f] = work[f].data() + sef::kLfoPages + sef::kScratch;
            m[f].reset(new sef::McdU5mRev(work[f].data(), memory[f], sef::kDelayMemory));
            m[f]->SetSampleRate(44100.0f);
            m[f]->Reset();
            m[f]->MemoryCleared();
        }
        uint32_t x = seed * 747796405u + 2891336453u;
        auto next = [&x]() {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            return x;
        };
        auto writeRegisters = [&](bool positive, bool addresses) {
            for (int reg = 0; reg < 96; ++reg) {
                const int shift = std::max(3, static_cast<int>(next() % 9));
                short value = static_cast<short>(static_cast<int16_t>(next() & 0xFFFF) >> shift);
                if (positive)
                    value = static_cast<short>(1 + (value & 0x0FFF));
                const uint32_t adrs = next() % 4 ? next() % 64 : next() & (sef::kDelayMemory - 1);
                for (int f = 0; f < 2; ++f) {
                    m[f]->SetCoef(value, static_cast<unsigned short>(reg));
                    if (addresses && reg % 3 == 0)
                        m[f]->SetAdrs(adrs, static_cast<unsigned short>(reg));
                }
            }
        };
        const int memoryPages = static_cast<int>(sef::kDelayMemory / 64);
        const int loud = 80, cleared = loud + 3 * memoryPages, silentEnd = cleared + memoryPages, total = silentEnd + 200;
        writeRegisters(false, true);
        std::vector<float> out[2][2];
        int restedAfterClearing = 0, wokenPages = 0;
        long tailSamples = -1;
        bool restedTooSoon = false;
        for (int p = 0; p < total; ++p) {
            const bool quiet = p >= loud && p < silentEnd;
            if (p == loud) {
                writeRegisters(true, false);
                for (int f = 0; f < 2; ++f)
                    m[f]->Reset();
                tailSamples = 0;
            }
            if (p == cleared) {
                for (int f = 0; f < 2; ++f) {
                    m[f]->Reset();
                    std::fill(memory[f], memory[f] + sef::kDelayMemory, 0.0f);
                    m[f]->MemoryCleared();
                }
                writeRegisters(true, true);
                tailSamples = -1;
            }
            if (p == silentEnd)
                writeRegisters(false, true);
            const int n = p % 7 == 6 ? 1 + static_cast<int>(next() % 64) : 64;
            float in[2][64];
            for (int i = 0; i < 64; ++i) {
                in[0][i] = quiet ? 0.0f : signalAt(p * 64 + i, seed);
                in[1][i] = quiet ? 0.0f : signalAt(p * 64 + i, seed + 9);
            }
            pageBoth(m, out, in, n);
            const bool rested = m[0]->lastPageRested();
            if (rested) {
                EXPECT_TRUE(quiet) << "rested on a sounding page " << p;
                restedTooSoon = restedTooSoon || (tailSamples >= 0 && tailSamples < static_cast<long>(sef::kDelayMemory));
                restedAfterClearing += p >= cleared;
            } else if (p >= silentEnd && restedAfterClearing > 0) {
                ++wokenPages;
            }
            if (tailSamples >= 0)
                tailSamples += n;
        }
        for (int side = 0; side < 2; ++side)
            EXPECT_EQ(firstDifference(out[0][side], out[1][side]), -1) << (side ? "right" : "left");
        EXPECT_FALSE(restedTooSoon);
        EXPECT_EQ(restedAfterClearing, silentEnd - cleared);
        EXPECT_EQ(wokenPages, 200);
    }
}

// What a module knows of its memory, event by event.
TEST(EffectRestFastPath, ZeroMemoryFollowsTheWrites)
{
    const uint32_t size = 1024;
    sef::ZeroMemory z;
    EXPECT_FALSE(z.allPlusZero(size));
    z.memoryCleared();
    EXPECT_TRUE(z.allPlusZero(size));
    // The program's register writes after the clearing move no value.
    z.addressMoved();
    z.page(0, 64, size);
    EXPECT_TRUE(z.allPlusZero(size));
    // One value written that is not +0.0: only a whole sweep of silent
    // writes with the addresses held brings the knowledge back.
    z.page(0x80000000u, 64, size);
    EXPECT_FALSE(z.allPlusZero(size));
    for (int k = 0; k < 15; ++k)
        z.page(0, 64, size);
    EXPECT_FALSE(z.allPlusZero(size));
    z.addressMoved();
    for (int k = 0; k < 15; ++k)
        z.page(0, 64, size);
    EXPECT_FALSE(z.allPlusZero(size));
    z.page(0, 64, size);
    EXPECT_TRUE(z.allPlusZero(size));
    // A page whose writes were not looked at, or a reset, forgets.
    z.unknownPage();
    EXPECT_FALSE(z.allPlusZero(size));
    z.memoryCleared();
    z.reset();
    EXPECT_FALSE(z.allPlusZero(size));
}

} // namespace
