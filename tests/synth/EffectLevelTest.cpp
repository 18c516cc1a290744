// Every row of the reverb, chorus and variation tables heard as a user
// would: half a second of a -6 dBFS 1 kHz sine, and half a second of noise
// of the same peak, in each connection the block has. The output stays
// finite and inside full scale, sits at a level relative to its input
// within its family's band, and dies away after the input stops.

#include "support/EffectLevels.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

namespace {

using namespace effectlevels;
using keff::dmi::up::sef::McdKind;
using keff::dmi::up::sef::sef_ModuleKindOf;

enum class Family { Drive, FlatEq, Dynamics, Other, Silent };

struct RowClass {
    Family family = Family::Other;
    bool harmonics = false; // named distortion, overdrive, amp or drive
    bool longTail = false;  // reverb, early reflection or delay
};

bool inList(uint32_t id, std::initializer_list<uint32_t> ids)
{
    for (uint32_t i : ids)
        if (i == id)
            return true;
    return false;
}

RowClass classify(uint32_t base)
{
    RowClass c;
    switch (sef_ModuleKindOf(base)) {
    case McdKind::NoEff: c.family = Family::Silent; break;
    case McdKind::Thru: c.family = Family::FlatEq; break;
    case McdKind::Cdd: case McdKind::Asim: case McdKind::Sdst: case McdKind::Vdst: case McdKind::Drot:
    case McdKind::Wdd:
        c.family = Family::Drive;
        c.harmonics = true;
        break;
    case McdKind::Wdst:
        c.family = Family::Drive;
        // Auto wah and touch wah with distortion or overdrive; "Touch Wah +
        // Distortion 2" (259) runs the plain touch wah on these blocks.
        c.harmonics = inList(base, {257, 258, 260});
        break;
    case McdKind::Cmp:
        // Compressor and noise gate; the harmonic enhancer (77) is none.
        c.family = base == 77 ? Family::Other : Family::Dynamics;
        break;
    case McdKind::MCmp: case McdKind::DFlg: case McdKind::DFlt: case McdKind::DPha:
        c.family = Family::Dynamics;
        break;
    case McdKind::Rev: case McdKind::Rev3: case McdKind::Er: c.longTail = true; break;
    case McdKind::Pch:
        if (base == 156 || base == 157)
            c.family = Family::FlatEq; // the equalisers' rows keep every gain flat
        break;
    default: break;
    }
    // The delay and echo types (plain, tempo, and behind a distortion).
    if (inList(base, {130, 131, 132, 133, 134, 135, 136, 60, 61, 62, 63, 64, 65, 66, 67, 235, 236, 251, 252, 253, 254}))
        c.longTail = true;
    return c;
}

struct Band {
    double lo, hi;
};

Band bandOf(const RowClass& c, short connection)
{
    switch (c.family) {
    case Family::Drive: return {-12.0, 3.0};
    case Family::FlatEq: return {-0.5, 0.5};
    case Family::Dynamics: return {-20.0, 6.0};
    default: return connection == kInsertion ? Band{-12.0, 9.0} : Band{-30.0, 9.0};
    }
}

struct Case {
    uint32_t blockType;
    uint32_t key;
    uint32_t base;
    short connection;
    Signal signal;
};

std::string describe(const Case& c)
{
    char s[96];
    std::snprintf(s, sizeof s, "block %u row %u/%u (base %u) %s, %s", c.blockType, c.key >> 8, c.key & 0xFF, c.base,
                  c.connection == kSend ? "send" : "insertion", c.signal == Signal::Sine1k ? "sine" : "noise");
    return s;
}

void judge(const Case& c)
{
    const RowClass k = classify(c.base);
    Plan plan;
    const int tailLimit = (k.longTail ? 5 : 1) * kRate;
    plan.silenceSamples = tailLimit + kRate / 2; // and staying below the floor
    plan.echoAllowance = k.longTail ? 2 * kRate : 0; // the echoes of a delay up to about 1.5 s
    plan.keepSineWindow = c.signal == Signal::Sine1k && k.harmonics;
    plan.leftOnly = c.base == 158; // the voice canceller removes what both channels share
    effectlevels::CorePtr core = coreFor(c.blockType, c.key, c.connection);
    const Take t = render(*core, c.signal, plan);
    const std::string what = describe(c);
    ASSERT_TRUE(t.finite) << what;
    EXPECT_EQ(core->block()->currentModule(), core->block()->module(sef_ModuleKindOf(c.base))) << what;
    EXPECT_LE(t.peak, 1.0f) << what;
    EXPECT_LT(t.lastLoud, tailLimit) << what << ": still at or above 1e-4 " << t.lastLoud / double(kRate)
                                     << " s after the input";
    if (k.family == Family::Silent) {
        EXPECT_EQ(t.peak, 0.0f) << what;
        return;
    }
    Band b = bandOf(k, c.connection);
    // Short of the ruling, by measure (see the effects README): "Auto Wah2"
    // and "Auto Wah1" (255) on noise, +5.5 dB in insertion. At its middle
    // drive the plain auto wah voices its drive path with fixed words after
    // the clipper, and a clipped noise fills their +10 dB bell at 2.8 kHz
    // (5.3 dB of the excess); the wah types' own spread on noise (16.8 dB)
    // is wider than the band, so no one clipper headroom holds them all.
    if (c.base == 255 && c.signal == Signal::Noise)
        b.hi = 6.0;
    // "Dual Rot Sp2" (85), a stand-in at the middle of its ranges. Its
    // woofer is low-passed at 500 Hz and cut 12 dB from 1.6 kHz, its horn
    // high-passed at 1.6 kHz, so a 1 kHz sine falls between them where
    // their phases nearly oppose (-9.2 dB with the rotors' depths at 0).
    // Its rotors' LFOs are unipolar, so its amplitude depth (full from 43
    // up) only attenuates, and the lanes' Doppler-shifted copies of the sine
    // interfere: -12.8 dB in all. It has no dry path, and on noise it is
    // -10 dB.
    if (c.base == 85 && c.signal == Signal::Sine1k && c.connection == kInsertion)
        b.lo = -13.5;
    const double db = t.levelDb();
    EXPECT_GE(db, b.lo) << what;
    EXPECT_LE(db, b.hi) << what;
    if (plan.keepSineWindow) {
        EXPECT_GE(harmonicsDb(t.sineWindow), -30.0) << what << ": distortion products too faint";
    }
}

std::vector<Case> casesOf(uint32_t blockType)
{
    std::vector<Case> cases;
    const std::vector<short> connections =
        blockType == 4 ? std::vector<short>{kInsertion, kSend} : std::vector<short>{kSend};
    for (const auto* row : rowsOf(blockType))
        for (short connection : connections)
            for (Signal s : {Signal::Sine1k, Signal::Noise})
                cases.push_back({blockType, row->key, row->baseTypeId, connection, s});
    return cases;
}

class EffectLevel : public ::testing::TestWithParam<uint32_t> {};

TEST_P(EffectLevel, EveryRowIsHeardInsideFullScaleAtItsFamilysLevelAndDiesAway)
{
    const std::vector<Case> cases = casesOf(GetParam());
    ASSERT_FALSE(cases.empty());
    for (const Case& c : cases)
        judge(c);
}

// Every variation row with all its user parameters at their minimum, then
// at their maximum, fed noise: nothing leaves full scale.
TEST(EffectLevelExtremes, EveryVariationRowAtItsParameterLimitsStaysInsideFullScale)
{
    for (const auto* row : rowsOf(4)) {
        for (short connection : {kInsertion, kSend}) {
            for (bool atMax : {false, true}) {
                effectlevels::CorePtr core = coreFor(4, row->key, connection);
                for (short i = 0; i < 32; ++i) {
                    auto* b = core->block();
                    const uint16_t v = atMax ? b->GetUmax(static_cast<uint8_t>(i)) : b->GetUmin(static_cast<uint8_t>(i));
                    core->SetDmiParameter(3, i, static_cast<short>(v));
                }
                Plan plan;
                plan.silenceSamples = 0;
                const Take t = render(*core, Signal::Noise, plan);
                const Case c{4, row->key, row->baseTypeId, connection, Signal::Noise};
                ASSERT_TRUE(t.finite) << describe(c) << (atMax ? " at max" : " at min");
                EXPECT_LE(t.peak, 1.0f) << describe(c) << (atMax ? " at max" : " at min");
            }
        }
    }
}

// Turning the drive of a distortion chain down to 0 leaves a clean signal
// at about the output level's gain: never above the family's band, never
// pinned at full scale (with the clipper's headroom applied to its output
// gain alone, small signals came out 36 dB up and "Dist Heavy" at drive 0
// sat at full scale, +9 dB).
TEST(EffectLevelDrive, DriveAtZeroIsCleanAndInsideTheBandsTop)
{
    const struct {
        uint32_t key;
        short driveIndex;
    } rows[] = {{0x4900, 0}, {0x4908, 0}, {0x4B10, 0}};
    for (const auto& row : rows) {
        for (short connection : {kInsertion, kSend}) {
            for (Signal s : {Signal::Sine1k, Signal::Noise}) {
                effectlevels::CorePtr core = coreFor(4, row.key, connection);
                core->SetDmiParameter(3, row.driveIndex, 0);
                Plan plan;
                plan.silenceSamples = 0;
                plan.keepSineWindow = s == Signal::Sine1k;
                const Take t = render(*core, s, plan);
                const Case c{4, row.key, core->block()->pending().baseTypeId, connection, s};
                ASSERT_TRUE(t.finite) << describe(c);
                EXPECT_LT(t.peak, 0.99f) << describe(c) << " at drive 0";
                EXPECT_LE(t.levelDb(), 3.0) << describe(c) << " at drive 0";
                if (plan.keepSineWindow) {
                    EXPECT_LT(harmonicsDb(t.sineWindow), -60.0) << describe(c) << " at drive 0";
                }
            }
        }
    }
}

// A stand-in row puts every user parameter at the middle of its own range,
// min + (max - min) / 2, so no stand-in sits at an end of a range.
TEST(EffectStandInRows, EveryUserParameterSitsInTheMiddleOfItsRange)
{
    using M = uef::PresetEffectTypeManager;
    int standIns = 0;
    for (uint32_t blockType : {2u, 3u, 4u}) {
        for (const auto* row : rowsOf(blockType)) {
            if (row->origin != M::kStandInMidRange)
                continue;
            ++standIns;
            effectlevels::CorePtr core = coreFor(blockType, row->key, kSend);
            auto* b = core->block();
            for (uint8_t i = 0; i < 32; ++i) {
                const uint16_t lo = b->GetUmin(i), hi = b->GetUmax(i);
                EXPECT_EQ(row->user[i], lo + (hi - lo) / 2)
                    << "block " << blockType << " row " << (row->key >> 8) << "/" << (row->key & 0xFF) << " user " << int(i);
            }
        }
    }
    EXPECT_GT(standIns, 0);
}

// "2way Rot Sp" after a held DC input: both connections, the fast and the
// plain forms, silent within a second of the input's end.
TEST(EffectLevelTails, TwoWayRotarySpeakerFallsSilentAfterADcInput)
{
    for (bool plain : {false, true}) {
        keff::dmi::up::sef::sef_EffectsUseBaseline(plain);
        for (short connection : {kInsertion, kSend}) {
            effectlevels::CorePtr core = coreFor(4, 0x5600, connection);
            ASSERT_EQ(core->block()->pending().baseTypeId, 138u);
            Plan plan;
            plan.inputSamples = 4 * kRate;
            plan.silenceSamples = kRate + kRate / 2;
            const Take t = render(*core, Signal::Dc, plan);
            ASSERT_TRUE(t.finite);
            EXPECT_LT(t.lastLoud, kRate) << (plain ? "plain" : "fast") << " connection " << connection << ": "
                                          << t.lastLoud / double(kRate) << " s";
        }
    }
    keff::dmi::up::sef::sef_EffectsUseBaseline(false);
}

INSTANTIATE_TEST_SUITE_P(Blocks, EffectLevel, ::testing::Values(2u, 3u, 4u),
                         [](const ::testing::TestParamInfo<uint32_t>& i) {
                             return i.param == 2 ? std::string("Reverb")
                                                 : i.param == 3 ? std::string("Chorus") : std::string("Variation");
                         });

} // namespace
