// The ring modulator family: the plain and dynamic programs through a
// recording context, and the ring-modulator module alone.

#include "EffectRecording.h"

#include "synth/effects/keff_dmi.h"

#include "synth/effects/modules/sef_mcd_ring.h"
#include "synth/effects/programs/u5m_ring.h"
#include "synth/effects/programs/up_dyna_common.h"
#include "synth/effects/up_helpers.h"
#include "synth/support/ModulePages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <vector>

using namespace keff::dmi::up;

namespace {

// Block-table loads and halts, in order, as the programs send them.
struct TableLoad {
    uint32_t start, count;
    uint16_t first;
};
std::vector<TableLoad> g_tables;
std::vector<int> g_halts;

struct Ring : RecordingContext {
    explicit Ring(uint8_t type, uint8_t blockKind = 2, uint32_t tableBase = 0x200)
        : RecordingContext(u5m_RingList, type, blockKind)
    {
        ctx.tableBase = tableBase;
        ctx.sampleRate = 44100;
        ctx.driveRef = 68;
        ctx.uS_SendBlockTbl = [](UP_CBlock_s*, uint32_t start, uint32_t count, const uint16_t* words) {
            g_tables.push_back({start, count, words[0]});
        };
        ctx.uS_SendHalt = [](UP_CBlock_s*, uint8_t state) { g_halts.push_back(state); };
        g_tables.clear();
        g_halts.clear();
        uint16_t u[32] = {}, h[32] = {};
        for (int i = 0; i < 16; ++i)
            u[i] = 64;
        h[0] = 64;
        h[1] = 64;
        h[3] = 100;
        h[4] = 20;
        h[5] = h[6] = 127;
        setParameters(u, h);
    }
    std::vector<uint16_t> coefRegs() const
    {
        std::vector<uint16_t> v;
        for (const Send& s : sends)
            if (!s.address)
                v.push_back(s.reg);
        return v;
    }
};

TEST(RingProgram, SineTableAndFrequencyFactors)
{
    const uint16_t* s = u5m_RingSineTable();
    EXPECT_EQ(static_cast<int16_t>(s[0]), 16845);
    EXPECT_EQ(static_cast<int16_t>(s[42]), 32767);
    EXPECT_EQ(s[256], s[0]);
    EXPECT_EQ(static_cast<int16_t>(s[170]), -32767); // a quarter cycle after the bottom
    const struct {
        int index;
        uint16_t value;
    } known[] = {{0, 1}, {13, 14}, {26, 27}, {27, 29}, {40, 59}, {60, 180}, {80, 547},
                 {100, 1661}, {120, 5040}, {127, 7434}, {143, 18066}};
    for (const auto& k : known) {
        EXPECT_EQ(u5m_RingFreqFactor(k.index), k.value) << k.index;
        EXPECT_TRUE(u5m_RingFreqFactorKnown(k.index)) << k.index;
    }
    EXPECT_FALSE(u5m_RingFreqFactorKnown(50));
    for (int i = 27; i < 143; ++i) {
        EXPECT_LT(u5m_RingFreqFactor(i), u5m_RingFreqFactor(i + 1)) << i;
        // About 5.7 % a step between the known factors.
        const double step = static_cast<double>(u5m_RingFreqFactor(i + 1)) / u5m_RingFreqFactor(i);
        EXPECT_LT(step, 1.08) << i;
    }
}

TEST(RingProgram, FrequencyFromCoarseAndFine)
{
    const struct {
        uint16_t coarse, fine;
        int64_t word;
    } rows[] = {{127, 127, 18066}, {127, 0, 7434}, {0, 0, 1}, {0, 127, 17}, {40, 0, 59}, {64, 127, 547}};
    Ring r(0);
    r.initialise();
    for (const auto& row : rows) {
        r.ctx.Uprm[0] = row.coarse;
        r.user(1, row.fine);
        EXPECT_EQ(r.coef[0x22], row.word) << row.coarse << " " << row.fine;
        ASSERT_EQ(r.sends.size(), 1u);
    }
    // Half-way between two factors.
    r.ctx.Uprm[0] = 100;
    r.user(1, 64);
    EXPECT_EQ(r.coef[0x22], 1661 + 64 * (u5m_RingFreqFactor(116) - 1661) / 127);
}

TEST(RingProgram, TableAndAddressesOfBothTypes)
{
    const uint32_t base = 0x300;
    Ring plain(0, 2, base);
    plain.initialise();
    EXPECT_EQ(plain.adrs[0x51], 1);
    EXPECT_EQ(plain.adrs[0x39], 0x1001);
    EXPECT_EQ(plain.adrs[0x3C], 0x1001);
    EXPECT_EQ(plain.adrs[0x42], base + 0x80);
    EXPECT_EQ(plain.adrs[0x45], base + 0x80);
    EXPECT_EQ(plain.adrs.count(0x2D), 0u);
    ASSERT_EQ(g_tables.size(), 1u);
    EXPECT_EQ(g_tables[0].start, base);
    EXPECT_EQ(g_tables[0].count, 257u);
    EXPECT_EQ(g_tables[0].first, 16845);
    EXPECT_EQ(g_halts, (std::vector<int>{1, 0}));
    EXPECT_EQ(plain.ctx.iprRate, 32);

    Ring dyna(1, 2, base);
    dyna.ctx.Hprm[2] = 3; // a response curve behind the sine table
    dyna.initialise();
    EXPECT_EQ(dyna.adrs[0x51], 0);
    EXPECT_EQ(dyna.adrs[0x39], 1);
    EXPECT_EQ(dyna.adrs[0x3C], 1);
    EXPECT_EQ(dyna.adrs[0x2D], base + 0x102);
    EXPECT_EQ(dyna.adrs[0x30], base + 0x102);
    EXPECT_EQ(dyna.adrs[0x42], base + 0x80);
    ASSERT_EQ(g_tables.size(), 2u);
    EXPECT_EQ(g_tables[0].start, base);
    EXPECT_EQ(g_tables[1].start, base + 0x102);
    EXPECT_EQ(g_tables[1].count, 1025u);
    EXPECT_EQ(g_tables[1].first, up_DynaEf(2)[0]);
    EXPECT_EQ(g_halts, (std::vector<int>{1, 0, 1, 0}));
}

TEST(RingProgram, SweepDepthNeedsAnLfoFrequency)
{
    Ring r(0);
    r.initialise();
    const struct {
        uint16_t depth, rate;
        int64_t pmd;
    } rows[] = {{100, 0, 0}, {127, 0, 0}, {100, 5, 3200}, {127, 1, 4064}, {0, 90, 0}};
    for (const auto& row : rows) {
        r.ctx.Uprm[3] = row.depth;
        r.user(4, row.rate);
        EXPECT_EQ(r.coef[0x37], row.pmd) << row.depth << " " << row.rate;
        ASSERT_FALSE(r.lfoSends.empty());
        EXPECT_EQ(r.lfoSends.back(), (std::pair<int, int>{1, 0})); // frequency half of LFO 0
    }
    r.lfoSends.clear();
    r.user(2, 1);
    EXPECT_EQ(r.lfoSends, (std::vector<std::pair<int, int>>{{2, 0}}));
    EXPECT_EQ((r.lfoImage[0] >> 16) & 0x7000u, 4u << 12);
    r.user(2, 0);
    EXPECT_EQ((r.lfoImage[0] >> 16) & 0x7000u, 0u);
}

TEST(RingProgram, DryWetIsSentTwiceAndLastOnInitialise)
{
    for (uint8_t type : {0, 1}) {
        Ring r(type);
        r.ctx.Uprm[9] = 100;
        r.initialise();
        std::vector<uint16_t> regs = r.coefRegs();
        const std::vector<uint16_t> mix = {0x58, 0x5D, 0x55, 0x5A};
        int found = 0;
        for (size_t i = 0; i + 4 <= regs.size(); ++i)
            found += std::vector<uint16_t>(regs.begin() + i, regs.begin() + i + 4) == mix;
        if (type == 0) {
            EXPECT_EQ(found, 2);
            EXPECT_EQ(std::vector<uint16_t>(regs.end() - 4, regs.end()), mix);
        } else {
            EXPECT_EQ(found, 1);
        }
        EXPECT_EQ(r.coef[0x58], up_GetWetCoe(0, 28, 64, 2));
        EXPECT_EQ(r.coef[0x55], up_GetWetCoe(0, 100, 64, 2));
        EXPECT_EQ(r.ctx.sendModeFlag, 0);
        EXPECT_EQ(r.ctx.batchFlag, 0);

        // As a send effect the user's balance is ignored: fully wet.
        Ring send(type, 1);
        send.ctx.Uprm[9] = 20;
        send.initialise();
        EXPECT_EQ(send.ctx.sendModeFlag, 1);
        EXPECT_EQ(send.coef[0x5D], up_GetWetCoe(0, 1, 64, 2));
        EXPECT_EQ(send.coef[0x5A], up_GetWetCoe(0, 127, 64, 2));
    }
}

TEST(RingProgram, EachUserParameterSendsItsGroup)
{
    const std::vector<uint16_t> eq4 = {0x31, 0x2D, 0x2E, 0x2F, 0x30, 0x47, 0x43, 0x44, 0x45, 0x46};
    const std::vector<uint16_t> eq5 = {0x36, 0x32, 0x33, 0x34, 0x35, 0x4C, 0x48, 0x49, 0x4A, 0x4B};
    const std::vector<uint16_t> mix = {0x58, 0x5D, 0x55, 0x5A};
    const std::vector<uint16_t> eqLow = {0x03, 0x01, 0x02, 0x0B, 0x09, 0x0A};
    const std::vector<uint16_t> eqHigh = {0x06, 0x04, 0x05, 0x0E, 0x0C, 0x0D};
    const std::vector<uint16_t> sens = {0x10, 0x11, 0x12, 0x13};
    const std::vector<uint16_t> none;
    const struct {
        uint8_t type, index;
        std::vector<uint16_t> regs;
    } rows[] = {
        {0, 0, {0x22}}, {0, 1, {0x22}}, {0, 2, none}, {0, 3, {0x37}}, {0, 4, {0x37}}, {0, 5, eq4},
        {0, 6, eq5},    {0, 7, none},   {0, 8, none}, {0, 9, mix},    {0, 10, none}, {0, 12, eqLow},
        {0, 13, eqLow}, {0, 14, eqHigh}, {0, 15, eqHigh},
        {1, 0, sens},   {1, 1, eq4},    {1, 2, eq5},  {1, 3, {0x16, 0x17}}, {1, 4, {0x1F, 0x20}},
        {1, 5, {0x1E}}, {1, 6, {0x59, 0x5E}}, {1, 7, {0x15}}, {1, 8, {0x26}}, {1, 9, mix},
        {1, 10, none},  {1, 11, none},  {1, 12, eqLow}, {1, 15, eqHigh},
    };
    for (const auto& row : rows) {
        Ring r(row.type);
        r.initialise();
        r.user(row.index, r.ctx.Uprm[row.index]);
        EXPECT_EQ(r.coefRegs(), row.regs) << int(row.type) << " index " << int(row.index);
    }
}

TEST(RingProgram, DynamicDirectionChangeMutesForOneTick)
{
    Ring r(1);
    r.ctx.Uprm[6] = 0;
    r.initialise();
    EXPECT_EQ(r.coef[0x2A], 0x7FFF);
    EXPECT_EQ(r.coef[0x29], 0);
    EXPECT_EQ(r.coef[0x59], 0x2000);
    // Sensitivity 64, trim 127, direction 0 on a variation block.
    const int16_t s0 = static_cast<int16_t>(static_cast<int32_t>(94.572f * up_DynaEfAdj(127) * 127.0f * up_DynaEfSens(64)));
    EXPECT_EQ(r.coef[0x10], s0);
    EXPECT_EQ(r.coef[0x13], s0);

    r.user(6, 1);
    EXPECT_EQ(r.coefRegs(), (std::vector<uint16_t>{0x59, 0x5E}));
    EXPECT_EQ(r.coef[0x59], 0);
    EXPECT_EQ(r.coef[0x5E], 0);
    r.sends.clear();
    r.tick();
    EXPECT_EQ(r.coef[0x2A], 0);
    EXPECT_EQ(r.coef[0x29], 0x7FFF);
    const int16_t s1 = static_cast<int16_t>(static_cast<int32_t>(115.362f * up_DynaEfAdj(127) * 127.0f * up_DynaEfSens(64)));
    EXPECT_EQ(r.coef[0x10], s1);
    EXPECT_EQ(r.coef[0x59], 0x2000);
    EXPECT_EQ(r.coef[0x5E], 0x2000);
    r.sends.clear();
    r.tick();
    EXPECT_TRUE(r.sends.empty());
}

TEST(RingProgram, DynamicSweepRangeAndHiddenChanges)
{
    Ring r(1);
    r.initialise();
    const int16_t hi = static_cast<int16_t>(static_cast<int32_t>(100 * 258.00787f));
    const int16_t lo = static_cast<int16_t>(static_cast<int32_t>(20 * 258.00787f));
    EXPECT_EQ(r.coef[0x3C], 0);
    EXPECT_EQ(r.coef[0x3D], hi - lo);
    EXPECT_EQ(r.coef[0x1D], lo);
    g_tables.clear();
    r.hidden(2, 5);
    EXPECT_EQ(r.coef[0x3C], hi - lo);
    EXPECT_EQ(r.coef[0x3D], 0);
    ASSERT_EQ(g_tables.size(), 1u);
    EXPECT_EQ(g_tables[0].start, 0x200u + 0x102u);
    EXPECT_EQ(r.coefRegs(), (std::vector<uint16_t>{0x3C, 0x3D, 0x1D}));
    r.hidden(4, 110); // lower limit above the upper: no span
    EXPECT_EQ(r.coef[0x3C], 0);
    r.hidden(0, 70);
    EXPECT_EQ(r.coefRegs(), (std::vector<uint16_t>{0x58, 0x5D, 0x55, 0x5A}));
    r.hidden(1, 50);
    EXPECT_EQ(r.coefRegs(), (std::vector<uint16_t>{0x07, 0x0F}));
    r.hidden(6, 10);
    EXPECT_EQ(r.coefRegs(), (std::vector<uint16_t>{0x10, 0x11, 0x12, 0x13}));

    // The plain type knows one hidden parameter, the output level.
    Ring plain(0);
    plain.initialise();
    plain.hidden(0, 70);
    EXPECT_EQ(plain.coefRegs(), (std::vector<uint16_t>{0x58, 0x5D, 0x55, 0x5A}));
    plain.hidden(1, 50);
    EXPECT_TRUE(plain.sends.empty());
}

TEST(RingProgram, TypeInformationAndLimits)
{
    Ring plain(0), dyna(1), other(2);
    EXPECT_EQ(u5m_RingList.TypInfo(&plain.ctx, 0), 0x7100);
    EXPECT_EQ(u5m_RingList.TypInfo(&dyna.ctx, 0), 0x7000);
    EXPECT_EQ(u5m_RingList.TypInfo(&dyna.ctx, 1), 0);
    EXPECT_EQ(u5m_RingList.TypInfo(&other.ctx, 0), 0);
    UP_PrmInfo_s info;
    u5m_RingList.PrmInfo(&plain.ctx, 1, &info);
    ASSERT_EQ(info.count, 1);
    EXPECT_EQ(info.ids[0], 0xFB);
    u5m_RingList.PrmInfo(&dyna.ctx, 1, &info);
    EXPECT_EQ(info.count, 7);
    u5m_RingList.PrmInfo(&dyna.ctx, 0, &info);
    ASSERT_EQ(info.count, 16);
    EXPECT_EQ(info.ids[0], 0xD4);
    EXPECT_EQ(info.ids[8], 0xD5);
    const struct {
        Ring* r;
        int kind, index;
        uint16_t value;
    } rows[] = {{&plain, 0, 2, 1},  {&plain, 1, 6, 34}, {&plain, 0, 5, 52}, {&plain, 2, 0, 76}, {&plain, 3, 0, 52},
                {&plain, 2, 1, 0},  {&dyna, 0, 6, 1},   {&dyna, 0, 1, 52},  {&dyna, 2, 2, 7},   {&dyna, 3, 1, 40},
                {&dyna, 2, 7, 0},   {&dyna, 0, 16, 0}};
    for (const auto& row : rows)
        EXPECT_EQ(u5m_RingList.VarPrmInfo(&row.r->ctx, row.kind, static_cast<uint8_t>(row.index)), row.value)
            << row.kind << " " << row.index;
    UP_ConstPrm_s k;
    u5m_RingList.GetConstPrm(&dyna.ctx, &k);
    EXPECT_EQ(k.coefCount, 23);
    u5m_RingList.GetConstPrm(&other.ctx, &k);
    EXPECT_EQ(k.coefCount, 0);
}

// ---- The module ----

struct RingRig {
    std::vector<float> work = std::vector<float>(sef::kWorkArea, 0.0f);
    std::vector<float> table = std::vector<float>(sef::kBlockTable, 0.0f);
    sef::McdU5mRing m{work.data(), work.data() + sef::kLfoPages + sef::kScratch, sef::kDelayMemory, table.data()};
    std::vector<float> left, right;
    RingRig()
    {
        m.SetSampleRate(44100.0f);
        m.Reset();
    }
    // Unit gains from the inputs to the ring products and from the products
    // to the outputs; the carrier delayed by one sample.
    void path()
    {
        for (unsigned short reg : {0, 8, 7, 15})
            m.SetCoef(0x2000, reg); // x1, target 4r = 1
        for (unsigned short reg : {3, 11})
            m.SetCoef(0x4000, reg); // x2 first-order sections pass
        for (unsigned short reg : {6, 14, 49, 54, 71, 76})
            m.SetCoef(0x2000, reg); // x4 sections pass
        m.SetCoef(0x0800, 85);      // 16 * 1/16 * 1
        m.SetCoef(0x0800, 90);
        m.SetCoef(0x7FFF, 89);
        m.SetCoef(0x7FFF, 94);
        m.SetAdrs(0, 81);
        m.SetAdrs(1, 57);
        m.SetAdrs(0, 60);
    }
    void run(int samples, float value) { synthtest::runModuleSteady(m, samples, value, left, right); }
};

TEST(RingModule, SilentWhenEverythingIsZero)
{
    RingRig rig;
    rig.run(2048, 0.5f);
    for (size_t i = 0; i < rig.left.size(); ++i) {
        ASSERT_EQ(rig.left[i], 0.0f) << i;
        ASSERT_EQ(rig.right[i], 0.0f) << i;
    }
}

TEST(RingModule, StillPhaseGivesAConstantCarrier)
{
    RingRig rig;
    rig.path();
    rig.table[100] = 0.5f;
    rig.table[101] = 0.5f;
    rig.m.SetAdrs(100, 66);
    rig.m.SetAdrs(100, 69);
    rig.run(4096, 0.4f);
    EXPECT_EQ(rig.m.phase(), 0);
    EXPECT_NEAR(rig.left.back(), 0.2f, 1e-3f);
    EXPECT_NEAR(rig.right.back(), 0.2f, 1e-3f);
}

TEST(RingModule, TableReadsPastTheEndReadTheLastEntry)
{
    // Offsets beyond the table, and a phase scale that would swing far past
    // it, read the edge entries.
    const struct {
        unsigned offset;
        short phaseScale, frequency;
        float expected;
    } rows[] = {{20000, 0, 0, 0.25f}, {16383, 0x7FFF, 1, 0.25f}, {0xFFFFFFF0u, 0, 0, 0.25f}};
    for (const auto& row : rows) {
        RingRig rig;
        rig.path();
        rig.table[16383] = 0.25f;
        rig.table[0] = 0.25f;
        rig.m.SetAdrs(row.offset, 66);
        rig.m.SetAdrs(row.offset, 69);
        rig.m.SetCoef(row.phaseScale, 63);
        rig.m.SetCoef(row.frequency, 34);
        rig.run(4096, 0.4f);
        for (size_t i = 2048; i < rig.left.size(); ++i)
            ASSERT_NEAR(rig.left[i], 0.4f * row.expected, 1e-3f) << row.offset << " at " << i;
    }
}

TEST(RingModule, SmootherRateFollowsTheInterpolationIndex)
{
    const struct {
        unsigned char index;
        bool instant;
    } rows[] = {{0, true}, {64, true}, {32, false}, {70, false}};
    for (const auto& row : rows) {
        RingRig rig;
        rig.m.SendBlockIpr(row.index);
        rig.m.SetCoef(0x4000, 34);
        if (row.instant) {
            EXPECT_EQ(rig.m.smootherValue(), 0.5f) << int(row.index);
            continue;
        }
        EXPECT_EQ(rig.m.smootherValue(), 0.0f) << int(row.index);
        rig.run(64, 0.0f);
        const float moving = rig.m.smootherValue();
        EXPECT_GT(moving, 0.0f) << int(row.index);
        EXPECT_LT(moving, 0.5f) << int(row.index);
        // A reset leaves the glide where it is; it then continues.
        rig.m.Reset();
        EXPECT_EQ(rig.m.smootherValue(), moving) << int(row.index);
        rig.run(64, 0.0f);
        EXPECT_GT(rig.m.smootherValue(), moving) << int(row.index);
    }
}

TEST(RingModule, ConstantFrequencyGivesAPeriodicCarrier)
{
    // 1/128 of full scale advances the phase by 2^24 a sample: one turn
    // every 256 samples, through register 34 or register 29 alike.
    for (unsigned short reg : {34, 29}) {
        RingRig rig;
        rig.path();
        for (int k = 0; k < 257; ++k)
            rig.table[1000 + k] = static_cast<float>(std::sin(2.0 * M_PI * k / 256.0));
        rig.m.SetAdrs(1128, 66);
        rig.m.SetAdrs(1128, 69);
        rig.m.SetCoef(0x0080, 63); // the phase's full range covers the table
        rig.m.SetCoef(0x0100, reg);
        rig.run(256 * 16, 0.5f);
        EXPECT_EQ(rig.m.phase(), 0) << reg;
        for (size_t i = 1024; i + 256 < rig.left.size(); i += 37)
            ASSERT_NEAR(rig.left[i], rig.left[i + 256], 1e-4f) << reg << " at " << i;
        float peak = 0.0f;
        for (size_t i = 1024; i < rig.left.size(); ++i)
            peak = std::max(peak, std::fabs(rig.left[i]));
        EXPECT_GT(peak, 0.45f) << reg;
    }
}

TEST(RingModule, InputLevelMovesTheDynamicCarrier)
{
    // The envelope output scaled by register 61 becomes the frequency: a
    // loud input turns the phase, silence leaves it still.
    for (float level : {0.0f, 0.5f}) {
        RingRig rig;
        rig.path();
        rig.m.SetCoef(0x7FFF, 37); // ONE_0
        rig.m.SetCoef(0x7FFF, 42); // DIR0
        rig.m.SetCoef(0x0400, 16); // detector gain 1
        rig.m.SetCoef(0x7FFF, 27); // TS_1
        rig.m.SetCoef(0x7FFF, 23); // attack
        rig.m.SetCoef(0x0100, 61);
        rig.run(4096, level);
        if (level == 0.0f)
            EXPECT_EQ(rig.m.phase(), 0);
        else
            EXPECT_NE(rig.m.phase(), 0);
    }
}


// ---- Through the variation core ----

// The power of x at hz (Goertzel).
double power(const std::vector<float>& x, double hz)
{
    const double w = 2.0 * M_PI * hz / 44100.0, c = 2.0 * std::cos(w);
    double s1 = 0.0, s2 = 0.0;
    for (float v : x) {
        const double s = v + c * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    return s1 * s1 + s2 * s2 - c * s1 * s2;
}

TEST(RingThroughCore, ASineBecomesItsTwoSidebands)
{
    // Fully wet as a system effect: a 2 kHz sine times the carrier of
    // coarse 64 (factor 225: 225 / 65536 of the sampling rate, 151.4 Hz)
    // leaves the sum and difference frequencies, not the input's.
    struct Deleter {
        void operator()(keff::dmi::CCore* c) const { delete c; }
    };
    std::unique_ptr<keff::dmi::CCore, Deleter> var(keff_dmi_CreateVarNew());
    ASSERT_EQ(var->SetDmiParameter(0, 0, 1), 0);
    ASSERT_EQ(var->SetDmiParameter(1, 0, 0x71), 0);
    ASSERT_EQ(var->SetDmiParameter(2, 0, 0x00), 0);
    const struct {
        int index, value;
    } settings[] = {{0, 64}, {1, 0}, {4, 0}, {5, 0}, {6, 60}, {13, 64}, {15, 64}};
    for (const auto& p : settings)
        ASSERT_EQ(var->SetDmiParameter(3, p.index, static_cast<short>(p.value)), 0);
    const double carrier = 225.0 * 44100.0 / 65536.0;
    std::vector<float> out;
    float l[64], r[64];
    float* io[2] = {l, r};
    for (int done = 0; done < 44100; done += 64) {
        for (int i = 0; i < 64; ++i)
            l[i] = r[i] = static_cast<float>(0.25 * std::sin(2.0 * M_PI * 2000.0 * (done + i) / 44100.0));
        var->Process(io, io, 64);
        if (done >= 22050)
            out.insert(out.end(), l, l + 64);
    }
    const double input = power(out, 2000.0);
    const double lower = power(out, 2000.0 - carrier), upper = power(out, 2000.0 + carrier);
    EXPECT_GT(lower, 100.0 * input);
    EXPECT_GT(upper, 100.0 * input);
    EXPECT_GT(lower, 0.01 * upper);
    EXPECT_GT(upper, 0.01 * lower);
}

} // namespace
