// The amplitude drivers: the volume and volume rate they write at key-on and
// on part volume changes, the velocity level stealing reads, and the
// drum-kit and universal level models.

#include "support/ElementDriverRig.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace drvtest;

namespace {

struct AmpFixture : ::testing::Test {
    Rig rig;
    TestCh ch;
    Blocks b;
    UTG_D_CNCTN dry{};

    template <class ALG>
    void make(const ALGCMP_KINDS& kinds, uint8_t algorithm = 0x10)
    {
        rig.Make<ALG>(ch, kinds, algorithm);
        b.Apply(ch);
        ch.SetNote(60, 60, 100);
    }
    DRV_AMP& amp() { return *DRV_AMP::Of(&ch); }
    int16_t volume() { return rig.vr().volume; }
};

TEST_F(AmpFixture, WithoutTablesTheLevelsAddUp)
{
    make<NormAlg>(kNormKinds);
    struct Case {
        uint8_t kbnk, element, voiceVol, eleVol;
        int16_t chVol, expected;
    };
    const Case cases[] = {
        {10, 20, 5, 7, 3, 45}, {0, 0, 0, 0, 0, 0}, {200, 50, 10, 0, 0, 255}, {0, 0, 0, 0, -40, 0},
    };
    for (const Case& c : cases) {
        b.kbnk[8] = c.kbnk;
        b.amp[0] = c.element;
        b.vce[1] = c.voiceVol;
        b.ele[0] = c.eleVol;
        ch.SetChVol(c.chVol);
        rig.vr().volumeRate = 0;
        amp().SetKeyOn(dry);
        EXPECT_EQ(volume(), c.expected);
        EXPECT_EQ(rig.vr().volumeRate, 80);
        EXPECT_EQ(amp().GetVelocityLevel(), 0);
        EXPECT_EQ(amp().GetLevelAdjust(), 0);
    }
}

TEST_F(AmpFixture, VelocityTableTerm)
{
    make<NormAlg>(kNormKinds);
    b.amp[0] = 100;
    put16(b.amp + 16, 4);
    ch.tables[4].fill(0);
    struct Case {
        int8_t value;
        uint8_t depth;
        int16_t level, volume;
    };
    const Case cases[] = {
        {127, 15, -256, 0}, // lowers the attenuation by 256, then clamped
        {16, 7, -16, 84},   {-16, 7, 16, 116}, {1, 0, 0, 100}, {0, 15, 0, 100},
    };
    for (const Case& c : cases) {
        ch.tables[4][99] = c.value;
        b.amp[29] = static_cast<uint8_t>(c.depth << 4);
        amp().SetKeyOn(dry);
        EXPECT_EQ(amp().GetVelocityLevel(), c.level) << int(c.value);
        EXPECT_EQ(volume(), c.volume) << int(c.value);
    }
}

TEST_F(AmpFixture, SoftPedalOnlyWhenDownAtKeyOn)
{
    make<NormAlg>(kNormKinds);
    b.amp[0] = 100;
    put16(b.amp + 24, 5);
    put16(b.amp + 26, 6);
    b.amp[31] = 0x77;
    ch.tables[5].fill(-16); // +16 by note
    ch.tables[6].fill(-8);  // +8 by velocity
    ch.part[159] = 63;
    amp().SetKeyOn(dry);
    EXPECT_EQ(volume(), 100);
    ch.part[159] = 64;
    amp().SetKeyOn(dry);
    EXPECT_EQ(volume(), 124);
    EXPECT_EQ(amp().GetVelocityLevel(), 8);
    ch.part[159] = 0;
    amp().ChgRealTimeAmp(dry);
    EXPECT_EQ(volume(), 124);

    // The depth form scales the terms by the soft-pedal depth.
    ch.part[159] = 64;
    ch.part[194] = 96; // +32: x 1.5
    int16_t v = 0;
    EXPECT_EQ(amp().ReflectSoftPedalAmpWithSoftPedalDepth(0, &v, dry), 36);
    EXPECT_EQ(v, 12);
}

TEST_F(AmpFixture, InsertionOffsetOnlyOnInsertionRoutes)
{
    make<NormAlg>(kNormKinds);
    b.amp[0] = 50;
    b.vce[4] = static_cast<uint8_t>(-10);
    for (int32_t type = 0; type < 9; ++type) {
        UTG_D_CNCTN c;
        c.type = type;
        amp().SetKeyOn(c);
        const bool insertion = type == 2 || type == 3 || type == 7;
        EXPECT_EQ(volume(), insertion ? 40 : 50) << type;
    }
}

TEST_F(AmpFixture, KeyOffSoundDurationByKeyOnTime)
{
    make<NormAlg>(kNormKinds);
    b.amp[0] = 100;
    put16(b.trg + 6, 9);
    b.trg[5] = 0x70;
    auto& t = ch.tables[9];
    for (int i = 0; i < 128; ++i)
        t[i] = static_cast<int8_t>(-i / 2);
    struct Case {
        int32_t time;
        int16_t volume;
    };
    const Case cases[] = {
        {0, 100}, {2, 100}, {1999, 100 + 63}, {2000, 100 + 63}, {500000, 100 + 63}, {338, 100 + 32}, {-5, 100},
    };
    for (const Case& c : cases) {
        ch.SetKeyOnTime(c.time);
        amp().SetKeyOn(dry);
        EXPECT_EQ(volume(), c.volume) << c.time;
    }
}

TEST_F(AmpFixture, StereoRightCopiesTheLeft)
{
    make<NormAlg>(kNormKinds);
    b.amp[0] = 77;
    amp().SetKeyOn(dry);
    TestCh right;
    Blocks other;
    rig.Make<NormAlg>(right, kNormKinds, 0x10, true);
    other.Apply(right);
    DRV_AMP::Of(&right)->SetKeyOnRt(dry, &ch);
    EXPECT_EQ(rig.otherVr().volume, 77);
    EXPECT_EQ(rig.otherVr().volumeRate, 80);
    EXPECT_EQ(DRV_AMP::Of(&right)->FixedAmp(), amp().FixedAmp());
}

TEST_F(AmpFixture, KitElementVolumeAndDrumLevel)
{
    make<KitAlg>(kKitKinds, 0x20);
    INT_SETUP setup;
    setup.Init(nullptr, 60, true);
    setup.CopyEachSetup(nullptr, 60, false);
    ch.SetDrum(&setup);
    b.amp[0] = 100;
    put16(b.trg + 6, 12);
    ch.tables[12].fill(0);
    ch.tables[12][10] = 127;
    ch.tables[12][11] = 20;
    ch.tables[12][12] = -20;
    // Soft pedal tables are not read by kits.
    put16(b.amp + 24, 13);
    b.amp[31] = 0xF0;
    ch.tables[13].fill(-100);
    ch.part[159] = 127;
    struct Case {
        uint8_t control, level;
        int16_t volume;
    };
    const Case cases[] = {
        {10, 127, 0},   // 127 lowers the attenuation by 256
        {11, 127, 60},  {12, 127, 140}, {0, 127, 100},
        {0, 64, 100 + 32}, // drum level 64: tCnvSquareDB[128]
    };
    for (const Case& c : cases) {
        ch.part[205] = c.control;
        setup.RcvMessage(2, c.level);
        ASSERT_EQ(ch.GetDrumMessage(2), c.level);
        amp().SetKeyOn(dry);
        EXPECT_EQ(volume(), c.volume) << int(c.control) << "/" << int(c.level);
    }
}

// ---- Universal level model.

struct UnvAmp : AmpFixture {
    void SetUp() override
    {
        make<UnvAlg>(kUnvKinds, 0x00);
        std::memset(b.amp, 0, sizeof b.amp);
        put16(b.amp + 22, 0xFFFF);
        b.ele[6] = 127; // velocity high
        b.ele[7] = 0;   // velocity low
    }
    DRV_AMP_UNV& unv() { return *static_cast<DRV_AMP_UNV*>(&amp()); }
};

TEST_F(UnvAmp, LevelScalingIndex)
{
    amp().SetKeyOn(dry);
    EXPECT_EQ(unv().LevelScalingIndex(), 128);
    EXPECT_EQ(volume(), 32); // tCnvSquareDB[128]
    put16(b.amp + 22, 3);
    ch.tables[3].fill(127);
    amp().SetKeyOn(dry);
    EXPECT_EQ(unv().LevelScalingIndex(), 255);
    EXPECT_EQ(volume(), 0);
    // Sensitivity by distance from the centre note: (60 - 40) x 200 / 200.
    put16(b.amp + 22, 0xFFFF);
    put16(b.amp + 16, 200);
    b.amp[18] = 40;
    amp().SetKeyOn(dry);
    EXPECT_EQ(unv().LevelScalingIndex(), 148);
}

TEST_F(UnvAmp, VelocityCurves)
{
    struct Case {
        uint8_t curve;
        int8_t sens;
        uint8_t offset, velocity, level;
    };
    const Case cases[] = {
        {1, 50, 0, 127, 2},   // r = 1
        {1, 50, 0, 1, 255},   // r = 127
        {1, -50, 0, 1, 0},    // negative: velocity 1 is full level
        {1, -50, 0, 127, 250}, // r = 125: 254 - 2 x 2
        {0, 50, 0, 127, 2},   {2, 50, 0, 127, 0}, {4, 50, 0, 127, 0}, {3, 50, 0, 127, 1},
        {5, 50, 0, 1, 0},     {9, 100, 0, 1, 0}, {1, 0, 0, 1, 0},     {1, 50, 27, 101, 0},
    };
    for (const Case& c : cases) {
        b.amp[4] = c.curve;
        b.amp[3] = static_cast<uint8_t>(c.sens);
        b.amp[5] = c.offset;
        ch.SetNote(60, 60, c.velocity);
        amp().SetKeyOn(dry);
        EXPECT_EQ(unv().VelCurveLevel(), c.level)
            << int(c.curve) << "/" << int(c.sens) << "/" << int(c.offset) << "/" << int(c.velocity);
        EXPECT_EQ(amp().GetVelocityLevel(), c.level);
    }
}

TEST_F(UnvAmp, VelocityCrossfadeAndMute)
{
    b.kbnk[8] = 10;
    struct Case {
        uint8_t high, low, width, velocity, mute;
        uint8_t element;
    };
    const Case cases[] = {
        {127, 50, 1, 50, 0, 10 + 255 - 10},   // one step below the low limit: index 0 (257)
        {127, 50, 10, 50, 0, 10 + 5},         // width 10: index 231
        {127, 50, 0, 51, 0, 10},              // inside: full
        {60, 0, 4, 63, 0, 10 + 32},           // two above the high limit: index 128
        {127, 0, 1, 64, 0x80, 255},           // muted
        {40, 80, 1, 100, 0, 10},              // outside the gap, above it: full
        {40, 80, 1, 30, 0, 10},               // below it: full
        {40, 80, 1, 80, 0, 255},              // inside the gap's upper half
    };
    for (const Case& c : cases) {
        b.ele[6] = c.high;
        b.ele[7] = c.low;
        b.ele[13] = c.width;
        b.ele[15] = c.mute;
        ch.SetNote(60, 60, c.velocity);
        amp().SetKeyOn(dry);
        EXPECT_EQ(unv().ElementLevel(), c.element)
            << int(c.high) << "/" << int(c.low) << "/" << int(c.width) << "/" << int(c.velocity);
    }
}

TEST_F(UnvAmp, RightChannelCopiesTheVolumeButNoVelocityLevel)
{
    b.amp[3] = 50;
    b.amp[4] = 1;
    ch.SetNote(60, 60, 64);
    amp().SetKeyOn(dry);
    ASSERT_GT(amp().GetVelocityLevel(), 0);
    TestCh right;
    Blocks other;
    rig.Make<UnvAlg>(right, kUnvKinds, 0x00, true);
    other.Apply(right);
    DRV_AMP::Of(&right)->SetKeyOnRt(dry, &ch);
    EXPECT_EQ(rig.otherVr().volume, volume());
    EXPECT_EQ(DRV_AMP::Of(&right)->GetVelocityLevel(), 0);
    EXPECT_EQ(static_cast<DRV_AMP_UNV*>(DRV_AMP::Of(&right))->CurVolume(), unv().CurVolume());
}

TEST_F(UnvAmp, VolumeChangeWritesVolumeAndRate)
{
    b.amp[0] = 20;
    amp().SetKeyOn(dry);
    EXPECT_EQ(volume(), 20 + 32);
    rig.vr().volumeRate = 0;
    b.amp[0] = 30; // the level is read again on a change
    amp().ChgRealTimeAmp(dry);
    EXPECT_EQ(volume(), 30 + 32);
    EXPECT_EQ(rig.vr().volumeRate, 80);
    EXPECT_EQ(unv().CalcAmpRate(62), 48);
    EXPECT_EQ(unv().CalcAmpRate(62 + 200), 104);
}

} // namespace
