// The effect-type tables (base and preset), the family records and the
// coefficient helpers with their tables and the common table.

#include "synth/effects/sef_units.h"
#include "synth/effects/uef_preset.h"
#include "synth/effects/up_base_type.h"
#include "synth/effects/up_families.h"
#include "synth/effects/up_helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using EffectTablesPreset = uef::PresetEffectTypeManager;

// ---- Base effect-type table ----

TEST(EffectTypeTables, BaseTable)
{
    EXPECT_EQ(up::BaseEffectTypeManager::TYPE::TABLE_SIZE, 99u);
    EXPECT_EQ(up_BaseEffectType_GetTypeExists(123), 1);
    EXPECT_EQ(up_BaseEffectType_GetLocalEffectTypeID(123), 0);
    EXPECT_EQ(up_BaseEffectType_GetEffectDataList(123), &u5m_ModList);
    struct Absent {
        uint32_t id;
    } absent[] = {{0}, {106}, {350}, {0xFFFFFFFFu}, {50}, {262}};
    for (const Absent& a : absent) {
        EXPECT_EQ(up_BaseEffectType_GetTypeExists(a.id), 0) << a.id;
        EXPECT_EQ(up_BaseEffectType_GetLocalEffectTypeID(a.id), 0xFFFF) << a.id;
        EXPECT_EQ(up_BaseEffectType_GetEffectDataList(a.id), nullptr) << a.id;
        EXPECT_EQ(up_BaseEffectType_GetRequiredStepSize(a.id), 0xFFFF) << a.id;
    }
    struct Row {
        uint32_t id;
        const UP_EffectDataList_s* family;
        uint16_t local;
    } rows[] = {{51, &u5m_APanList, 0},  {144, &u5m_ModList, 34}, {181, &u5m_Rev3List, 0},
                {192, &u5m_RevList, 7},  {236, &u5m_VdstList, 4}, {261, &u5m_WdstList, 6}};
    for (const Row& r : rows) {
        EXPECT_EQ(up_BaseEffectType_GetEffectDataList(r.id), r.family) << r.id;
        EXPECT_EQ(up_BaseEffectType_GetLocalEffectTypeID(r.id), r.local) << r.id;
    }
    uint32_t previous = 0;
    for (uint32_t i = 0; i < up::BaseEffectTypeManager::TYPE::TABLE_SIZE; ++i) {
        const auto& row = up::BaseEffectTypeManager::TYPE::TABLE[i];
        EXPECT_GT(row.id, previous);
        previous = row.id;
        EXPECT_EQ(up_BaseEffectType_GetRequiredStepSize(row.id), 96);
        EXPECT_LT(row.localType, row.family->typeCount) << row.id;
        EXPECT_EQ(up_BaseEffectType_GetDefaultUserParameter(row.id, 3), 0);
        EXPECT_EQ(up_BaseEffectType_GetDefaultHiddenParameter(row.id, 31), 0);
    }
}

TEST(EffectTypeTables, RingAndDistortionRotaryRecords)
{
    // The last two families to arrive: their type counts, microcode and
    // input steps as their records give them.
    const struct {
        const UP_EffectDataList_s* family;
        uint64_t types;
        std::vector<uint16_t> steps;
    } rows[] = {{&u5m_DrotList, 6, {2, 3}}, {&u5m_RingList, 2, {0, 8, 87, 92}}};
    for (const auto& row : rows) {
        const UP_EffectDataList_s* f = row.family;
        EXPECT_EQ(f->typeCount, row.types);
        EXPECT_NE(f->microcode, nullptr);
        EXPECT_EQ(std::vector<uint16_t>(f->inputStep, f->inputStep + f->inputStepCount), row.steps);
    }
    EXPECT_EQ(u5m_ModList.typeCount, 40u);
    EXPECT_EQ(u5m_LofiList.inputStepCount, 5u);
}

// ---- Preset effect-type tables ----

std::vector<uint16_t> user(uint32_t block, uint16_t msb, uint16_t lsb, int count = 16)
{
    uint16_t v[32];
    uef_GetDefaultUserParameterList(block, msb, lsb, v);
    return std::vector<uint16_t>(v, v + count);
}

TEST(EffectTypeTables, PresetRows)
{
    EXPECT_EQ(uef_GetBaseEffectTypeID(2, 1, 0), 181u);
    EXPECT_EQ(user(2, 1, 0), (std::vector<uint16_t>{18, 10, 8, 13, 49, 0, 0, 0, 0, 40, 0, 4, 50, 8, 64, 0}));
    EXPECT_EQ(uef_GetBaseEffectTypeID(2, 1, 2), 0u);
    EXPECT_EQ(uef_GetBaseEffectTypeID(3, 65, 0), 125u);
    EXPECT_EQ(uef_GetBaseEffectTypeID(3, 1, 0), 0u);
    EXPECT_EQ(uef_GetBaseEffectTypeID(4, 1, 0), 181u);
    EXPECT_EQ(user(4, 1, 0), user(2, 1, 0));
    EXPECT_EQ(uef_GetBaseEffectTypeID(4, 5, 16), 130u);
    EXPECT_EQ(user(4, 5, 16),
              (std::vector<uint16_t>{3128, 3344, 6192, 3139, 84, 92, 10, 0, 0, 32, 0, 0, 28, 64, 46, 64}));
    uint16_t h[32];
    uef_GetDefaultHiddenParameterList(2, 1, 0, h);
    EXPECT_EQ(std::vector<uint16_t>(h, h + 8), (std::vector<uint16_t>{65, 0, 40, 64, 12, 30, 4, 0}));
    uef_GetDefaultHiddenParameterList(4, 73, 0, h);
    EXPECT_EQ(std::vector<uint16_t>(h, h + 6), (std::vector<uint16_t>{67, 11, 34, 64, 10, 0}));
    // Stand-in rows: 5/0 takes 5/16's values.
    EXPECT_EQ(uef_GetBaseEffectTypeID(4, 5, 0), 130u);
    EXPECT_EQ(user(4, 5, 0, 32), user(4, 5, 16, 32));
    // Block types without a table.
    for (uint32_t block : {1u, 6u, 100u}) {
        EXPECT_EQ(uef_GetBaseEffectTypeID(block, 0, 0), 0u);
        EXPECT_EQ(user(block, 1, 0, 32), std::vector<uint16_t>(32, 0));
    }
    EXPECT_EQ(uef_GetDefaultUserParameter(2, 1, 0, 32), 0xFFFF);
    EXPECT_EQ(uef_GetDefaultUserParameter(2, 1, 0, 4), 49);
    EXPECT_EQ(uef_GetDefaultUserParameter(2, 1, 2, 4), 0xFFFF);
}

TEST(EffectTypeTables, EveryTableIsSortedStartsWithNoEffectAndNamesKnownTypes)
{
    const uint32_t counts[5] = {26, 24, 183, 1, 1};
    EXPECT_EQ(EffectTablesPreset::BLOCK::TABLE_SIZE, 5u);
    for (uint32_t t = 0; t < EffectTablesPreset::BLOCK::TABLE_SIZE; ++t) {
        const EffectTablesPreset::BLOCK& b = EffectTablesPreset::BLOCK::TABLE[t];
        EXPECT_EQ(b.presetCount, counts[t]);
        EXPECT_EQ(b.presets[0].key, 0u);
        EXPECT_EQ(b.presets[0].baseTypeId, 123u);
        for (int i = 0; i < 32; ++i)
            EXPECT_EQ(b.presets[0].user[i] | b.presets[0].hidden[i], 0);
        for (uint32_t r = 0; r < b.presetCount; ++r) {
            if (r > 0) {
                EXPECT_LT(b.presets[r - 1].key, b.presets[r].key);
            }
            EXPECT_EQ(up_BaseEffectType_GetTypeExists(b.presets[r].baseTypeId), 1) << b.presets[r].key;
            // Every row's key is found by the search.
            EXPECT_EQ(uef_GetBaseEffectTypeID(b.blockType, b.presets[r].key >> 8, b.presets[r].key & 0xFF),
                      b.presets[r].baseTypeId);
        }
    }
}

TEST(EffectTypeTables, ControlRows)
{
    uint8_t flags[32];
    EXPECT_EQ(uef_GetControlParameterListExists(4, 99, 0), 127);
    uef_GetControlParameterList(4, 99, 0, flags);
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(flags[i], i == 15 ? 127 : 0) << i;
    EXPECT_EQ(uef_GetControlParameterListExists(4, 99, 1), 0);
    EXPECT_EQ(uef_GetControlParameterListExists(2, 1, 0), 0);
    uef_GetControlParameterList(2, 1, 0, flags);
    for (uint8_t f : flags)
        EXPECT_EQ(f, 0);
    EXPECT_EQ(EffectTablesPreset::BLOCK::TABLE[2].controlCount, 58u);
    uef_GetControlParameterList(4, 78, 0, flags);
    EXPECT_EQ(flags[2], 127);
}

// ---- Coefficient helpers ----

TEST(EffectHelpers, LevelsMixesAndFeedback)
{
    EXPECT_EQ(up_GetLvlCoe(64, 2), 8192);
    EXPECT_EQ(up_GetLvlCoe(88, 0), 32767);
    EXPECT_EQ(up_GetLvlCoe(10, 0), up_GetLvlCoe(40, 0));
    EXPECT_EQ(up_GetLvlCoe(40, 0), static_cast<int16_t>(32768.0 * std::pow(10.0, -24.0 / 20.0)));
    EXPECT_EQ(up_GetWetCoe(0, 127, 64, 0), 32767);
    EXPECT_EQ(up_GetWetCoe(0, 1, 64, 0), 0);
    EXPECT_EQ(up_GetWetCoe(1, 64, 64, 0), 32767);
    EXPECT_EQ(up_GetWetCoe(2, 64, 64, 0), 0);
    EXPECT_EQ(up_GetWetCoe(0, 1000, 64, 0), 32767); // the index stays in the table
    EXPECT_EQ(up_GetOutCoe(0, 127, 64, 1), 16384);
    EXPECT_EQ(up_GetOutCoe(1, 127, 64, 1), 16384);
    EXPECT_EQ(up_CalFb(100, 64), 0);
    EXPECT_EQ(up_CalFb(1000, 127), static_cast<int16_t>(63000 & 0xFFFF));
}

TEST(EffectHelpers, NoNaNOrInfinityBecomesACoefficient)
{
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double x;
        int16_t rounded, truncated;
    } cases[] = {{nan, 0, 0},          {inf, 32767, 32767},      {-inf, -32768, -32768}, {40000.0, 32767, 32767},
                 {-1.0e9, -32768, -32768}, {2.5, 3, 2},           {-2.5, -3, -2},         {32766.7, 32767, 32766}};
    for (const Case& c : cases) {
        EXPECT_EQ(up_RoundCoef(c.x), c.rounded) << c.x;
        EXPECT_EQ(up_TruncCoef(c.x), c.truncated) << c.x;
    }
    int16_t d[3];
    up_SetDstDrive(-2000, 127, 2, 64, d); // a drive far below range: saturates, no wrap
    EXPECT_EQ(d[1], -32768);
}

TEST(EffectHelpers, DelayTimes)
{
    EXPECT_EQ(up_CalDly10(44100, 10), 44u);
    EXPECT_EQ(up_CalDly10(48000, 10), 47u);
    EXPECT_EQ(up_CalDly10(96000, 10), 50u);
    EXPECT_EQ(up_CalDly100(44100, 100), (100u * 28901u) >> 16);
    // A time too long for 32 bits is halved first.
    uint32_t t = 0xFFFFFFFFu;
    while (t > 4294967296ull / 18063)
        t /= 2;
    EXPECT_EQ(up_CalDly10(44100, 0xFFFFFFFFu), static_cast<uint32_t>((uint64_t(t) * 18063) >> 12));
    uint32_t out[3];
    up_SetTempoDelay(44100, 1200, 131072, 11, 64, 64, out);
    EXPECT_EQ(out[0], 22049u);
    EXPECT_EQ(out[1], 22049u);
    EXPECT_EQ(out[2], 22049u);
    // Offsets move the first two apart; a time at or below zero is 1 sample.
    up_SetTempoDelay(44100, 1200, 131072, 0, 0, 64, out);
    EXPECT_EQ(out[0], 1u);
    EXPECT_GT(out[1], out[2]);
    // Too long for the memory: the note is halved until all three fit.
    up_SetTempoDelay(44100, 300, 65536, 19, 64, 64, out);
    EXPECT_LT(out[0], 65536u);
    up_SetTempoDelay(44100, 1200, 0, 11, 0, 0, out); // nothing fits: ends
    EXPECT_EQ(out[0], 0u);
}

TEST(EffectHelpers, LfoRegisters)
{
    EXPECT_EQ(up_FreqToTgmRegHz(0.2f), 76);
    EXPECT_EQ(up_FreqToTgmRegHz(6000.0f), 1023);
    EXPECT_EQ(up_FreqToTgmRegHz(1.0f), static_cast<uint16_t>(1.0 * 380.43573 / 4.0 + 128));
    EXPECT_EQ(up_FreqToTgmRegHz(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(up_FreqToTgmRegHz(-1.0f), 0);
    EXPECT_EQ(up_CnvTempoNoteToTgmRegHz(1200, 11), up_FreqToTgmRegHz(1200.0f * 8.0f / 480.0f / 10.0f));
    EXPECT_EQ(up_CnvTempoNoteToTgmRegHz(1200, 99), up_CnvTempoNoteToTgmRegHz(1200, 29));

    uint16_t w[2] = {0, 0};
    up_SetLfo(0, 1, 0, w);
    EXPECT_EQ(w[0], 0x400);
    up_SetLfo(1, 10, 1, w);
    EXPECT_EQ(w[0], 0x400 | (144 + 64));
    up_SetLfo(1, 3, 2, w); // 48 << 2 = 192 -> 128 + (96 & 63)
    EXPECT_EQ(w[0], 0x400 | (128 + (96 & 63)));
    up_SetLfo(2, 1, 0, w);
    up_SetLfo(3, 9, 0, w);
    up_SetLfo(4, 60, 0, w);
    up_SetLfo(5, 300, 0, w);
    EXPECT_EQ(w[1], 0x8000 | (6 << 12) | (0 << 8) | 255);
    up_SetLfo(4, 100, 0, w);
    EXPECT_EQ((w[1] >> 8) & 15, 5);
    up_SetLfoReg(3, 99, w);
    EXPECT_EQ((w[1] >> 12) & 7, 7);
    up_SetLfoReg(0, 5, w);
    EXPECT_EQ(w[0] & 0x3FF, 5);

    int16_t v;
    up_SetLfoad(-127, &v);
    EXPECT_EQ(v, 32767);
    up_SetLfoad(-128, &v);
    EXPECT_EQ(v, 32767);
    up_SetLfoad(127, &v);
    EXPECT_EQ(v, -32768);
    up_SetLfopd(127, &v);
    EXPECT_EQ(v, 8192);
    up_SetLfopd2(127, &v);
    EXPECT_EQ(v, 16384);
    up_SetLfoph(0, &v);
    EXPECT_EQ(v, 30592);
}

TEST(EffectHelpers, FilterDesign)
{
    int16_t c[5];
    up_SetIIR(44100, 2, 1, 1, 11, 30, 64, 10, c);
    EXPECT_EQ(std::vector<int16_t>(c, c + 5), (std::vector<int16_t>{16384, 0, 0, 0, 0}));
    up_SetIIR(44100, 1, 1, 1, 11, 30, 64, 10, c);
    EXPECT_EQ(std::vector<int16_t>(c, c + 5), (std::vector<int16_t>{16384, 0, 0, 0, 0}));

    // Arguments out of range are clamped: G to 40-88, the frequency index
    // to 0-60, Q to at least 1; every coefficient is a finite 16-bit value.
    int16_t a[5], b[5];
    up_SetIIR(44100, 2, 2, 2, 10, 200, 200, 0, a);
    up_SetIIR(44100, 2, 2, 2, 10, 60, 88, 1, b);
    EXPECT_EQ(std::vector<int16_t>(a, a + 5), std::vector<int16_t>(b, b + 5));
    up_SetIIR(44100, 2, 2, 2, 4, -7, -3, -20, a);
    up_SetIIR(44100, 2, 2, 2, 4, 0, 40, 1, b);
    EXPECT_EQ(std::vector<int16_t>(a, a + 5), std::vector<int16_t>(b, b + 5));
    // A low-pass keeps its DC gain within half a step after rounding.
    for (int fi = 0; fi <= 60; fi += 5) {
        for (int type : {0, 4}) {
            const int order = type == 0 ? 1 : 2;
            up_SetIIR(44100, order, 2, 2, type, fi, 64, 7, c);
            const double num = order == 1 ? double(c[0]) + c[1] : double(c[0]) + c[1] + c[2];
            const double den = order == 1 ? 8192.0 - c[2] : 8192.0 - c[3] - c[4];
            EXPECT_NEAR(num, den, 1.6) << "type " << type << " fi " << fi;
        }
    }
    // No rounded denominator sits on the unit circle: the two-rotor
    // speaker's 50 Hz high-pass rounds to a1 + a2 = 8192 (a pole at z = 1)
    // and is held one step inside; so is every high- and low-pass, at every
    // frequency and shift.
    up_SetIIR(44100, 2, 2, 2, 5, 8, 64, 7, c);
    EXPECT_EQ(c[3] + c[4], 8191);
    for (int shift : {1, 2, 4})
        for (int type : {4, 5})
            for (int fi = 0; fi <= 60; ++fi) {
                up_SetIIR(44100, 2, shift, shift, type, fi, 64, 7, c);
                EXPECT_LT(c[3] + c[4], 32768 >> shift) << type << " " << fi << " shift " << shift;
                EXPECT_LT(c[4] - c[3], 32768 >> shift) << type << " " << fi << " shift " << shift;
            }
    // Order 3: b0, b2, a1, a2.
    int16_t o2[5], o3[5];
    up_SetIIR(44100, 2, 2, 2, 9, 40, 64, 10, o2);
    up_SetIIR(44100, 3, 2, 2, 9, 40, 64, 10, o3);
    EXPECT_EQ(o3[0], o2[0]);
    EXPECT_EQ(o3[1], o2[2]);
    EXPECT_EQ(o3[2], o2[3]);
    EXPECT_EQ(o3[4], 0);

    int16_t f[2];
    up_SetFIR(0, 2, 0, 64, f);
    EXPECT_EQ(f[0], 32767); // 1.0 at shift 0 saturates
    EXPECT_EQ(f[1], 0);
    up_SetFIR(1, 0, 10, 64, f);
    EXPECT_EQ(f[0], 16384);
    EXPECT_EQ(f[1], 0);
    up_SetFIR(1, 1, 1, 64, f);
    EXPECT_EQ(f[0], 8192);
    EXPECT_EQ(f[1], -8192);
    up_SetFIR(0, 0, 10, 300, f);
    EXPECT_EQ(f[0], 32767);
}

TEST(EffectHelpers, DistortionAndCompressor)
{
    int16_t d[3];
    up_SetDstDrive(127, 127, 1, 64, d);
    EXPECT_EQ(d[1], 32767);
    EXPECT_EQ(d[0], static_cast<int16_t>(4096.0 * 32767.0 / 32768.0));
    up_SetDstDrive(0, 0, 2, 68, d);
    EXPECT_EQ(d[1], 704);
    EXPECT_EQ(d[2], 0);
    // The output gain is the word at the drive's unity point (drive 0, the
    // 0 dB reference): tVol[O] x 8192, x 1.4142135 in insertion, whatever
    // the drive and the reference, so a saturated signal leaves at a quarter
    // of the output volume (O / 127)^2, or at 1 / 2.83 of it in insertion.
    const struct {
        int32_t level;
        int16_t send, insertion;
    } volumes[] = {{1, 1, 1}, {48, 1170, 1654}, {63, 2015, 2850}, {127, 8192, 11585}};
    for (const auto& v : volumes)
        for (int32_t drive : {0, 10, 63, 127})
            for (int32_t ref : {64, 68, 61})
                for (int32_t kind : {1, 2}) {
                    up_SetDstDrive(drive, v.level, kind, ref, d);
                    EXPECT_EQ(d[2], kind == 2 ? v.insertion : v.send)
                        << "level " << v.level << " drive " << drive << " reference " << ref << " kind " << kind;
                }
    // At drive 0 and the 0 dB reference it is the word as written,
    // tVol[O] x 8192 x 4096 / (g x h) with g = 4096 and h = 1.
    up_SetDstDrive(0, 100, 1, 64, d);
    EXPECT_EQ(d[2], static_cast<int16_t>(100.0 * 100.0 / (127.0 * 127.0) * 8192.0 * 4096.0 / 4096.0));
    int16_t sc[13] = {1, 2, 3};
    up_SetDstSc(255, sc);
    EXPECT_EQ(sc[0], 1);
    EXPECT_EQ(sc[4], 0);
    EXPECT_EQ(sc[3], 32767); // 32767 / 0.2 saturates
    EXPECT_EQ(sc[12], 6553);

    int16_t c[5] = {};
    up_SetCmpThreshold(60, c);
    EXPECT_EQ(c[2], 32767);
    EXPECT_EQ(c[4], 1023);
    up_SetCmpThreshold(130, c);
    EXPECT_EQ(c[2], static_cast<int16_t>(32768.0 * std::pow(10.0, -48.0 / 20.0)));
    up_SetCmpAttack(44100, 0, c);
    EXPECT_EQ(c[0], 12053);
    up_SetCmpAttack(48000, 99, c);
    EXPECT_EQ(c[0], 55);
    up_SetCmpRelease(48000, 0, c);
    EXPECT_EQ(c[1], 1092);
    up_SetCmpNsGtThreshold(0, c);
    EXPECT_EQ(c[2], 32767);
    EXPECT_EQ(c[3], 8192);
}

TEST(EffectHelpers, CommonTable)
{
    uint32_t out = 7;
    EXPECT_EQ(up_GetTableAddress(15, &out), 15865u);
    EXPECT_EQ(out, 15865u);
    EXPECT_EQ(up_GetTableAddress(17, &out), 24059u);
    EXPECT_EQ(up_GetTableAddress(18, &out), 0u);
    EXPECT_EQ(up_GetTableAddress(10, &out), 5120u);
    EXPECT_EQ(up_SetCmpRatio(3, &out), 1536u);
    EXPECT_EQ(up_GetFixTableSize(), keff::dmi::up::sef::kTblCmnSize);

    const float* t = keff::dmi::up::sef::s_tblCmn;
    EXPECT_EQ(t[19961], 0.5f);
    EXPECT_EQ(t[15865], 0.0f);
    for (int i = 0; i < 512; ++i)
        ASSERT_EQ(t[i], 32767.0f / 32768.0f);
    for (int i = 0; i <= 4096; i += 97)
        EXPECT_EQ(t[15865 + i] * 32768.0f, std::floor(256.0 * std::sqrt(double(i))));
    // The nine tables cover the common table exactly, in order; the curves
    // are monotone between their ends.
    uint32_t next = 0;
    for (int k = 0; k < 9; ++k) {
        uint32_t start, count;
        const uint16_t* w = up_FixedTableWords(k, &start, &count);
        EXPECT_EQ(start, next);
        next = start + count;
        if (k >= 1 && k <= 5) {
            EXPECT_EQ(w[0], 30720);
            EXPECT_GE(w[count - 1], 16000);
            EXPECT_LE(w[count - 1], 22500);
            for (uint32_t i = 1; i < count; ++i)
                ASSERT_LE(w[i], w[i - 1]);
        }
        if (k == 7) {
            EXPECT_EQ(static_cast<int16_t>(w[0]), -32768);
            EXPECT_EQ(w[count - 1], 32767);
            for (uint32_t i = 1; i < count; ++i)
                ASSERT_GE(static_cast<int16_t>(w[i]), static_cast<int16_t>(w[i - 1]));
        }
        if (k == 8) {
            EXPECT_EQ(w[0], 0);
            EXPECT_EQ(w[count - 1], 32767);
        }
        if (k == 0) {
            for (int curve = 1; curve <= 8; ++curve)
                for (int i = 1; i < 512; ++i)
                    ASSERT_LE(w[512 * curve + i], w[512 * curve + i - 1]);
            EXPECT_EQ(w[512 * 9], 0);
        }
    }
    EXPECT_EQ(next, 28156u);
}

TEST(EffectHelpers, TablesByRule)
{
    const UP_Tables_s& t = up_Tables();
    EXPECT_EQ(t.powFil[24], 1.0f);
    EXPECT_EQ(t.wet[0], 0);
    EXPECT_EQ(t.wet[1], 0);
    EXPECT_EQ(t.wet[127], 32767);
    EXPECT_EQ(t.wet[128], 32767);
    EXPECT_EQ(t.wet2[64], 32767);
    EXPECT_EQ(t.dly50[100], 100);
    EXPECT_EQ(t.dly50[101], 111);
    EXPECT_EQ(t.dly50[106], 171);
    EXPECT_EQ(t.dly50[127], 500);
    EXPECT_EQ(t.dly200[0], 1);
    EXPECT_EQ(t.dly200[127], 2000);
    EXPECT_EQ(t.dly400[127], 4000);
    EXPECT_EQ(t.coth[0], 32767);
    EXPECT_EQ(t.pha[3], 0);
    EXPECT_EQ(t.pha[4], 8);
    EXPECT_EQ(t.pha[127], 0);
    EXPECT_EQ(t.tanFc[2][61], 0.0f);
    EXPECT_EQ(t.tanFc[6][60], 8.0f); // 20 kHz at 11,025 Hz
    EXPECT_FLOAT_EQ(t.tanFc[2][34], static_cast<float>(std::tan(3.14159265358979 * 1000.0 / 44100.0)));
    EXPECT_EQ(up_GetNominalRate(44100), 44100u);
    EXPECT_EQ(up_GetNominalRate(44101), 48000u);
    EXPECT_EQ(up_GetNominalRate(8000), 11025u);
}

TEST(EffectHelpers, MathWrappers)
{
    EXPECT_EQ(up_CalLdExp(3, 1.5), 12.0);
    EXPECT_EQ(up_CalLdExp(-2, 1.0), 0.25);
    EXPECT_EQ(up_CalFmod(7.5, 2.0), 1.5);
    EXPECT_EQ(up_CalFmod(-7.5, 2.0), -1.5);
    EXPECT_EQ(up_CalFmod(0.0, 2.0), 0.0);
    EXPECT_EQ(up_CalAbs(-5), 5);
    EXPECT_NEAR(up_CalPow10(2.0), 100.0, 1e-9);
    int32_t e = 0;
    const double x = 8.0;
    up_CalFrExp(&x, &e);
    EXPECT_EQ(e, 4); // biased exponent 1026 minus 1022
}

} // namespace

namespace {

std::vector<int> g_effectTablesHalts;
uint32_t g_tableStart, g_tableCount;
const uint16_t* g_tableWords;

TEST(EffectHelpers, SpecialTables)
{
    UP_CBlock_s ctx;
    ctx.tableBase = 256;
    ctx.uS_SendHalt = [](UP_CBlock_s*, uint8_t h) { g_effectTablesHalts.push_back(h); };
    ctx.uS_SendBlockTbl = [](UP_CBlock_s*, uint32_t s, uint32_t n, const uint16_t* w) {
        g_tableStart = s;
        g_tableCount = n;
        g_tableWords = w;
    };
    g_effectTablesHalts.clear();
    up_SetSpecialTable(&ctx, 0, 0);
    EXPECT_EQ(g_effectTablesHalts, (std::vector<int>{1, 0}));
    EXPECT_EQ(g_tableStart, 256u);
    EXPECT_EQ(g_tableCount, 8192u);
    EXPECT_EQ(g_tableWords, reinterpret_cast<const uint16_t*>(up_table_buff));
    EXPECT_EQ(up_table_buff[0], -32768);
    EXPECT_EQ(up_table_buff[4096], 0);
    EXPECT_EQ(up_table_buff[8191], 32760);

    struct Case {
        int kind, hold, entry;
        int16_t value;
    } cases[] = {
        {0, 2, 5, static_cast<int16_t>(-32768 + 8 * 4)}, // held at the step of 4
        {0, 2, 4033, static_cast<int16_t>(-32768 + 8 * 4033)}, // centre: every entry
        {2, 0, 1023, 32736},
        {2, 0, 1024, -32768},
        {2, 0, 2047, -32},
        {3, 0, 100, static_cast<int16_t>(-32768 + 8 * 96)},
        {3, 0, 4096 + 32 * 31, 7928},
        {3, 0, 4096 - 32, -13},
        {3, 0, 4112, 3},
        {3, 0, 4080, -3},
        {4, 0, 0, -16384},
        {4, 0, 4096, 0},
        {4, 0, 7104, 32767},
        {4, 0, 32 * 100, static_cast<int16_t>(100 * 100 - 16384)},
        {5, 0, 4096, 0},
        {5, 0, 4097, 79},
        {5, 0, 4096 + 32 * 4, 9347},
        {5, 0, 0, -32767},
        {6, 0, 4096 + 32 * 72, 9216},
        {6, 0, 4100, 16},
        {7, 0, 4100, 0},
        {7, 0, 4096 + 32 * 4 + 8, 72}, // held from entry 4224
    };
    for (const Case& c : cases) {
        up_SetSpecialTable(&ctx, c.kind, c.hold);
        EXPECT_EQ(up_table_buff[c.entry], c.value) << c.kind << " " << c.hold << " " << c.entry;
    }
    // Another kind leaves the table as it was and still sends it.
    const int16_t before = up_table_buff[77];
    g_effectTablesHalts.clear();
    up_SetSpecialTable(&ctx, 9, 0);
    EXPECT_EQ(up_table_buff[77], before);
    EXPECT_EQ(g_effectTablesHalts.size(), 2u);
    // The stand-in curves are monotone.
    up_SetSpecialTable(nullptr, 5, 0);
    for (int i = 1; i < 8192; ++i)
        ASSERT_GE(up_table_buff[i], up_table_buff[i - 1]) << i;
    up_SetSpecialTable(nullptr, 6, 0);
    for (int i = 1; i < 8192; ++i)
        ASSERT_GE(up_table_buff[i], up_table_buff[i - 1]) << i;
}

} // namespace
