// The amplitude envelope drivers: the register block they write at key-on
// and key-off, the part's controls, the take-over of a portamento source's
// envelope and the per-voice-type rules.

#include "support/ElementDriverRig.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace drvtest;

namespace {

// A rate-based amplitude block: rates and levels, no tables.
void rates(Blocks& b, int atk, int d1, int d2, int d3, int rlsUp, int rlsDown)
{
    b.amp[1] = static_cast<uint8_t>(atk);
    b.amp[2] = static_cast<uint8_t>(d1);
    b.amp[3] = static_cast<uint8_t>(d2);
    b.amp[4] = static_cast<uint8_t>(d3);
    b.amp[5] = static_cast<uint8_t>(rlsUp);
    b.amp[6] = static_cast<uint8_t>(rlsDown);
}

void levels(Blocks& b, int init, int atk, int d1, int d2)
{
    b.amp[7] = static_cast<uint8_t>(init);
    b.amp[8] = static_cast<uint8_t>(atk);
    b.amp[9] = static_cast<uint8_t>(d1);
    b.amp[10] = static_cast<uint8_t>(d2);
}

// Lets a channel sound the harness's sine so its envelope runs.
void sounding(Rig& rig, VTG_TAG_VR& vr)
{
    vr.waveMode = 9;
    vr.wave = &rig.h.wave.record;
}

struct AegFixture : ::testing::Test {
    Rig rig;
    TestCh ch;
    Blocks b;

    template <class ALG>
    void make(const ALGCMP_KINDS& kinds)
    {
        rig.Make<ALG>(ch, kinds);
        b.Apply(ch);
        ch.SetNote(60, 60, 100);
    }
    DRV_AEG& aeg() { return *DRV_AEG::Of(&ch); }
};

TEST_F(AegFixture, NeutralControlsLeaveTheVoiceRates)
{
    make<NormAlg>(kNormKinds);
    rates(b, 40, 50, 60, 0, 30, 90);
    levels(b, 255, 0, 10, 20);
    aeg().SetKeyOn();
    const VTG_TAG_VR& r = rig.vr();
    EXPECT_EQ(r.aegAtkRate, 40);
    EXPECT_EQ(r.aegDcyRate[0], 50);
    EXPECT_EQ(r.aegDcyRate[1], 60);
    EXPECT_EQ(r.aegDcyRate[2], 0);
    EXPECT_EQ(r.aegInitLevel, 255);
    EXPECT_EQ(r.aegAtkLevel, 0);
    EXPECT_EQ(r.aegDcy1Level, 10);
    EXPECT_EQ(r.aegDcy2Level, 20);
    EXPECT_TRUE(aeg().Falling());
    EXPECT_EQ(aeg().KeyOffState(), 0u);

    // A level that rises again after the attack is not falling.
    levels(b, 255, 0, 30, 20);
    aeg().SetKeyOn();
    EXPECT_FALSE(aeg().Falling());
}

TEST_F(AegFixture, AttackControlAndTheAttackLevelStart)
{
    make<NormAlg>(kNormKinds);
    levels(b, 200, 0, 0, 0);
    struct Case {
        int voice, control;
        int16_t reg, init;
    };
    const Case cases[] = {
        {30, 0, 94, 200},   // control 0 raises the rate by 64
        {100, 0, 126, 0},   // 164: written as 126, the note starts at the attack level
        {126, 64, 126, 200},
        {127, 64, 126, 0},  // written as 126; the start level is checked below
        {50, 65, 50, 200},  // ceiling 88 leaves 50
        {100, 65, 88, 200}, // ceiling 88
        {100, 127, 3, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.voice << "/" << c.control);
        b.amp[1] = static_cast<uint8_t>(c.voice);
        ch.part[36] = static_cast<uint8_t>(c.control);
        aeg().SetKeyOn();
        EXPECT_EQ(rig.vr().aegAtkRate, c.reg);
        if (c.voice != 127) {
            EXPECT_EQ(rig.vr().aegInitLevel, c.init);
        }
    }
    // A voice attack of 127 stays below 128: the initial level is kept.
    b.amp[1] = 127;
    ch.part[36] = 64;
    aeg().SetKeyOn();
    EXPECT_EQ(rig.vr().aegInitLevel, 200);
}

TEST(AegReflector, QxRulesByRate)
{
    const AEG_CONTROLLER_REFLECTOR_QX qx;
    struct Case {
        DRV_AEG::REFLECT_TO to;
        int16_t control, rate, expected;
    };
    const Case cases[] = {
        {DRV_AEG::kToAttack, 64, 70, 70},  {DRV_AEG::kToAttack, 10, 70, 124}, {DRV_AEG::kToAttack, 65, 100, 88},
        {DRV_AEG::kToAttack, 127, 100, 3}, {DRV_AEG::kToDecay1, 64, 90, 90},  {DRV_AEG::kToDecay1, 0, 90, 90},
        {DRV_AEG::kToDecay1, 65, 90, 35},  {DRV_AEG::kToDecay1, 127, 90, 4},  {DRV_AEG::kToDecay2, 64, 50, 50},
        {DRV_AEG::kToDecay2, 127, 80, 24}, {DRV_AEG::kToDecay2, 96, 80, 52},  {DRV_AEG::kToDecay2, 0, 50, 82},
        {DRV_AEG::kToDecay2, 63, 50, 50},  {DRV_AEG::kToDecay3, 0, 0, 0},     {DRV_AEG::kToDecay3, 0, 10, 42},
        {DRV_AEG::kToRelease, 65, 100, 90}, {DRV_AEG::kToRelease, 127, 100, 26},
        {DRV_AEG::kToRelease, 0, 111, 111}, {DRV_AEG::kToRelease, 0, 100, 110}, {DRV_AEG::kToRelease, 54, 40, 50},
        {static_cast<DRV_AEG::REFLECT_TO>(9), 0, 40, 40},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DRV_AEG::ReflectControllerWithReflector(c.to, c.control, c.rate, qx), c.expected)
            << c.to << " " << c.control << " " << c.rate;

    const AEG_CONTROLLER_REFLECTOR_LINEAR linear;
    EXPECT_EQ(linear.ReflectAttackRate(0, 10), 138);
    EXPECT_EQ(linear.ReflectAttackRate(127, 10), -118);
    EXPECT_EQ(linear.ReflectDecay1Rate(96, 50), 17);
    EXPECT_EQ(linear.ReflectDecay3Rate(0, 0), 0);
    EXPECT_EQ(linear.ReflectReleaseRate(0, 0), 64);
}

TEST_F(AegFixture, SustainModeAndPedalSetBothModes)
{
    make<NormAlg>(kNormKinds);
    struct Case {
        uint8_t mode, pedal;
        uint32_t keyOff;
        uint8_t damper;
    };
    const Case cases[] = {{2, 64, 1, 1}, {2, 63, 0, 0}, {1, 0, 1, 0}, {1, 127, 1, 0},
                          {0, 127, 0, 0}, {3, 127, 0, 0}, {2, 127, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.mode) << "/" << int(c.pedal));
        b.vce[2] = static_cast<uint8_t>(c.mode << 4);
        ch.part[157] = c.pedal;
        aeg().SetKeyOn();
        EXPECT_EQ(rig.vr().aegKeyOffMode, c.keyOff);
        EXPECT_EQ(rig.vr().aegPianoDamper, c.damper);
        // The pedal moving while the note sounds rewrites both through the engine.
        ch.part[157] = static_cast<uint8_t>(127 - c.pedal);
        aeg().ChgRealTimePianoDamperMode();
        EXPECT_EQ(rig.vr().aegKeyOffMode, DRV_AEG::CalcAegKeyOffMode(c.mode, ch.part[157]));
        EXPECT_EQ(rig.vr().aegPianoDamper, DRV_AEG::CalcAegPianoDamperMode(c.mode, ch.part[157]));
    }
}

TEST_F(AegFixture, ReleaseRateFollowsThePedal)
{
    make<NormAlg>(kNormKinds);
    struct Case {
        uint8_t mode, pedal, up, down;
        int16_t expected;
    };
    const Case cases[] = {
        {0, 64, 20, 90, 20 + (70 * 64) / 127}, // half down: interpolated
        {0, 0, 20, 90, 20},
        {0, 127, 20, 90, 90},
        {0, 1, 90, 20, 90 - 70 / 127},
        {3, 63, 20, 90, 20},
        {3, 64, 20, 90, 90},
        {0, 0, 0, 90, 1},     // 0 reads as 1
        {0, 127, 20, 200, 127}, // 128 and above read as 127
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.mode) << "/" << int(c.pedal));
        b.vce[2] = static_cast<uint8_t>(c.mode << 4);
        b.amp[5] = c.up;
        b.amp[6] = c.down;
        aeg().SetKeyOn();
        rig.vr().aegRlsRate = -1;
        ch.part[157] = c.pedal;
        aeg().SetKeyOff();
        EXPECT_EQ(aeg().KeyOffState(), 1u);
        EXPECT_EQ(rig.vr().aegRlsRate, c.expected);
        ch.part[157] = 0;
    }
}

TEST_F(AegFixture, ReleaseChangeOnlyAfterKeyOff)
{
    make<NormAlg>(kNormKinds);
    rates(b, 64, 64, 64, 0, 50, 50);
    aeg().SetKeyOn();
    rig.vr().aegRlsRate = 99;
    ch.part[38] = 127;
    aeg().ChgRealTimeRls();
    EXPECT_EQ(rig.vr().aegRlsRate, 99);
    ch.part[38] = 64;
    aeg().SetKeyOff();
    EXPECT_EQ(rig.vr().aegRlsRate, 50);
    ch.part[38] = 127;
    aeg().ChgRealTimeRls();
    EXPECT_EQ(rig.vr().aegRlsRate, 26);
}

TEST_F(AegFixture, DecayThreeZeroHoldsWhateverTheOffsets)
{
    make<NormAlg>(kNormKinds);
    // Rate scaling +128 and velocity offsets +128, decay control 0.
    put16(b.amp + 14, 5);
    put16(b.amp + 22, 6);
    b.amp[28] = 0x0F;
    b.amp[30] = 0x0F;
    ch.tables[5].fill(127);
    ch.tables[6].fill(127);
    ch.part[37] = 0;
    rates(b, 10, 10, 10, 0, 10, 10);
    aeg().SetKeyOn();
    EXPECT_EQ(rig.vr().aegDcyRate[2], 0);
    EXPECT_EQ(rig.vr().aegDcyRate[1], 127);
    b.amp[4] = 1;
    aeg().SetKeyOn();
    EXPECT_EQ(rig.vr().aegDcyRate[2], 127);
}

TEST_F(AegFixture, ScaledTableTerms)
{
    make<NormAlg>(kNormKinds);
    put16(b.amp + 18, 7);
    put16(b.amp + 22, 0xFFFF);
    auto& t = ch.tables[7];
    t.fill(0);
    t[0] = 127;
    t[1] = 16;
    t[2] = -16;
    struct Case {
        uint8_t velocity, depth;
        int16_t expected;
    };
    const Case cases[] = {
        {1, 15, 128}, // 127 counts as 128
        {1, 0, 8},    {2, 7, 8}, {3, 7, -8}, {3, 0, -1}, {4, 15, 0}, // value 0 gives 0
    };
    for (const Case& c : cases) {
        b.amp[29] = c.depth;
        EXPECT_EQ(aeg().CalcAegVelocityToAttackRateSens(c.velocity, b.amp), c.expected)
            << int(c.velocity) << "/" << int(c.depth);
    }
    // No table: 0 whatever the depth.
    b.amp[30] = 0xFF;
    ch.tables[0xFFFF].fill(127);
    EXPECT_EQ(aeg().CalcAegVelocityToOtherRateSens(1, b.amp), 0);
}

TEST_F(AegFixture, StereoRightCopiesTheLeftChannel)
{
    make<NormAlg>(kNormKinds);
    rates(b, 33, 44, 55, 66, 77, 88);
    levels(b, 250, 5, 6, 7);
    b.vce[2] = 0x20;
    ch.part[157] = 100;
    aeg().SetKeyOn();

    TestCh right;
    Blocks other;
    rig.Make<NormAlg>(right, kNormKinds, 0x10, true);
    other.Apply(right);
    DRV_AEG::Of(&right)->SetKeyOnRt(&ch);
    const VTG_TAG_VR& l = rig.vr();
    const VTG_TAG_VR& r = rig.otherVr();
    EXPECT_EQ(r.aegAtkRate, l.aegAtkRate);
    EXPECT_EQ(r.aegDcyRate[2], 66);
    EXPECT_EQ(r.aegInitLevel, 250);
    EXPECT_EQ(r.aegDcy2Level, 7);
    EXPECT_EQ(r.aegKeyOffMode, 1u);
    EXPECT_EQ(r.aegPianoDamper, 1);
    EXPECT_EQ(DRV_AEG::Of(&right)->AtkRate(), aeg().AtkRate());
}

// A portamento take-over: the source on channel 1 sounds and is brought to
// a segment; the target on channel 0 continues it.
struct AegTakeOver : AegFixture {
    TestCh src;
    Blocks sb;

    void startSource(int atk, int d1, int d2, int d3, int lAtk, int lD1, int lD2)
    {
        rig.Make<NormAlg>(src, kNormKinds, 0x10, true);
        sb.Apply(src);
        src.SetNote(60, 60, 100);
        rates(sb, atk, d1, d2, d3, 60, 60);
        levels(sb, 255, lAtk, lD1, lD2);
        sounding(rig, rig.otherVr());
        DRV_AEG::Of(&src)->SetKeyOn();
        vtg_RegisterKeyOn(rig.other.Image());
    }
};

TEST_F(AegTakeOver, FromAReleasingSourceIsAFreshKeyOn)
{
    make<NormAlg>(kNormKinds);
    rates(b, 70, 71, 72, 73, 74, 75);
    levels(b, 200, 1, 2, 3);
    startSource(127, 127, 127, 0, 0, 0, 0);
    rig.run(2048);
    DRV_AEG::Of(&src)->SetKeyOff();
    vtg_KeyOff(rig.other.Image(), 126, 255);
    rig.h.render(256);
    ASSERT_EQ(DRV_AEG::Of(&src)->CalcSegment(), 6u);

    aeg().SetKeyOnPrtm(&src);
    const VTG_TAG_VR taken = rig.vr();
    aeg().SetKeyOn();
    const VTG_TAG_VR& fresh = rig.vr();
    EXPECT_EQ(taken.aegAtkRate, fresh.aegAtkRate);
    EXPECT_EQ(taken.aegDcyRate[2], fresh.aegDcyRate[2]);
    EXPECT_EQ(taken.aegInitLevel, fresh.aegInitLevel);
    EXPECT_EQ(taken.aegDcy2Level, fresh.aegDcy2Level);
    EXPECT_EQ(aeg().PrtmLockFlags(), 0);
}

TEST_F(AegTakeOver, FromDecayThreeHoldingTakesTheDecayTwoLevel)
{
    make<NormAlg>(kNormKinds);
    b.amp[4] = 50;
    startSource(127, 127, 127, 0, 0, 10, 30);
    rig.run(8192);
    // Holding the decay-2 level is decay 3 at rate 0 or the engine's fifth
    // segment; both take over alike.
    const uint32_t seg = DRV_AEG::Of(&src)->CalcSegment();
    ASSERT_TRUE(seg == 4u || seg == 5u) << seg;

    aeg().SetKeyOnPrtm(&src);
    const VTG_TAG_VR& r = rig.vr();
    EXPECT_EQ(aeg().PrtmLockFlags(), 0xE0);
    EXPECT_EQ(r.aegInitLevel, 255);
    EXPECT_EQ(r.aegAtkRate, 112);
    EXPECT_EQ(r.aegDcyRate[0], 127);
    EXPECT_EQ(r.aegDcyRate[1], 127);
    EXPECT_EQ(r.aegDcyRate[2], 0);
    EXPECT_EQ(r.aegAtkLevel, 30);
    EXPECT_EQ(r.aegDcy1Level, 30);
    EXPECT_EQ(r.aegDcy2Level, 30);

    // Attack, decay 1 and decay 2 are locked; decay 3 is rewritten from this
    // voice's rate with the decay control: 50 + 32.
    ch.part[36] = 0;
    ch.part[37] = 0;
    aeg().ChgRealTimeAtk();
    aeg().ChgRealTimeDcy();
    EXPECT_EQ(r.aegAtkRate, 112);
    EXPECT_EQ(r.aegDcyRate[0], 127);
    EXPECT_EQ(r.aegDcyRate[1], 127);
    EXPECT_EQ(r.aegDcyRate[2], 82);
}

TEST_F(AegTakeOver, LockedSegmentsIgnoreControlsAndDecayThreeIsRewritten)
{
    make<NormAlg>(kNormKinds);
    rates(b, 60, 60, 60, 50, 60, 60);
    // Decay 2 runs long: from 0 to 200 at rate 1.
    startSource(127, 127, 1, 0, 0, 0, 200);
    rig.run(4096);
    ASSERT_EQ(DRV_AEG::Of(&src)->CalcSegment(), 3u);

    aeg().SetKeyOnPrtm(&src);
    EXPECT_EQ(aeg().PrtmLockFlags(), 0xC0);
    VTG_TAG_VR& r = rig.vr();
    EXPECT_EQ(r.aegAtkRate, 112);
    EXPECT_EQ(r.aegDcyRate[0], 127);
    EXPECT_EQ(r.aegDcyRate[1], 1);
    ch.part[36] = 0;
    ch.part[37] = 0;
    aeg().ChgRealTimeAtk();
    aeg().ChgRealTimeDcy();
    EXPECT_EQ(r.aegAtkRate, 112);
    EXPECT_EQ(r.aegDcyRate[0], 127);
    // Decay 2 is not locked by a take-over in decay 2 (bit 5 clear): it is
    // recomputed from this voice's rate, 60, with the control: + 32.
    EXPECT_EQ(r.aegDcyRate[1], 92);
    // Decay 3 comes from this voice's rate with the decay control: 50 + 32.
    EXPECT_EQ(r.aegDcyRate[2], 82);
}

TEST_F(AegTakeOver, FromAnAttackTheRemainingAttackSetsTheRate)
{
    make<NormAlg>(kNormKinds);
    startSource(20, 127, 127, 0, 0, 0, 0);
    rig.run(256);
    ASSERT_EQ(DRV_AEG::Of(&src)->CalcSegment(), 1u);
    aeg().SetKeyOnPrtm(&src);
    const VTG_TAG_VR& r = rig.vr();
    EXPECT_EQ(aeg().PrtmLockFlags(), 0x80);
    EXPECT_EQ(r.aegInitLevel, 255);
    // Nearly the whole attack of rate 20 is left.
    EXPECT_GE(r.aegAtkRate, 19);
    EXPECT_LE(r.aegAtkRate, 22);
    EXPECT_EQ(r.aegAtkLevel, 0);
}

// ---- Per voice type.

TEST_F(AegFixture, GsControlsActThroughTheGsTables)
{
    make<GsAlg>(kGsKinds);
    rates(b, 100, 100, 40, 20, 100, 100);
    struct Case {
        int atkCtl, dcyCtl;
        int16_t atk, d1, d2, d3;
    };
    const Case cases[] = {
        {64, 64, 100, 100, 40, 20}, {65, 63, 84, 35, 41, 20}, {127, 62, 2, 4, 41, 20},
        {0, 61, 126, 100, 42, 20},  {64, 0, 100, 100, 72, 20}, {64, 127, 100, 100, 1, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.atkCtl << "/" << c.dcyCtl);
        ch.part[36] = static_cast<uint8_t>(c.atkCtl);
        ch.part[37] = static_cast<uint8_t>(c.dcyCtl);
        aeg().SetKeyOn();
        EXPECT_EQ(rig.vr().aegAtkRate, c.atk);
        EXPECT_EQ(rig.vr().aegDcyRate[0], c.d1);
        EXPECT_EQ(rig.vr().aegDcyRate[1], c.d2);
        EXPECT_EQ(rig.vr().aegDcyRate[2], c.d3); // no control on decay 3
    }
}

TEST_F(AegFixture, GsReleaseByProgram)
{
    make<GsAlg>(kGsKinds);
    rates(b, 64, 64, 64, 0, 100, 100);
    struct Case {
        uint8_t control, program;
        int16_t expected;
    };
    const Case cases[] = {
        {127, 9, 2}, // entry 63 + 47 = 110, the last one read
        {65, 0, 64}, // entry 1 + 21 = 22
        {64, 9, 100},
        {0, 0, 110},
        {54, 0, 110},
    };
    for (const Case& c : cases) {
        ch.part[38] = c.control;
        ch.part[13] = c.program;
        aeg().SetKeyOn();
        aeg().SetKeyOff();
        EXPECT_EQ(rig.vr().aegRlsRate, c.expected) << int(c.control) << "/" << int(c.program);
    }
}

TEST_F(AegFixture, KitRatesTakeTheDrumSetupAndSkipSomeControls)
{
    make<KitAlg>(kKitKinds);
    INT_SETUP setup;
    setup.Init(nullptr, 60, true);
    setup.CopyEachSetup(nullptr, 60, false);
    ch.SetDrum(&setup);
    ASSERT_EQ(setup.RcvMessage(13, 74), 0);
    ASSERT_EQ(setup.RcvMessage(14, 54), 0);
    ASSERT_EQ(setup.RcvMessage(15, 127), 0);
    ASSERT_EQ(ch.GetDrumMessage(13), 74);
    rates(b, 50, 50, 50, 0, 40, 40);
    ch.part[36] = 65; // attack ceiling 88; no effect on decay 1 for kits
    ch.part[38] = 127;
    aeg().SetKeyOn();
    EXPECT_EQ(rig.vr().aegAtkRate, 60);      // 50 + 10
    EXPECT_EQ(rig.vr().aegDcyRate[0], 40);   // 50 - 10, no control
    EXPECT_EQ(rig.vr().aegDcyRate[1], 114);  // 50 + 64
    aeg().SetKeyOff();
    EXPECT_EQ(rig.vr().aegRlsRate, 40);      // no release control

    TestCh gs;
    Blocks gb;
    rig.Make<GsKitAlg>(gs, kGsKitKinds, 0x21, true);
    gb.Apply(gs);
    gs.SetDrum(&setup);
    rates(gb, 50, 50, 50, 0, 40, 40);
    gs.part[36] = 127;
    DRV_AEG::Of(&gs)->SetKeyOn();
    EXPECT_EQ(rig.otherVr().aegAtkRate, 60); // GS kits ignore the attack control too
}

// ---- Universal voices: times instead of rates.

struct UnvAeg : AegFixture {
    void SetUp() override
    {
        make<UnvAlg>(kUnvKinds);
        std::memset(b.amp, 0, sizeof b.amp);
        put16(b.amp + 22, 0xFFFF);
    }
    // Times and levels of the universal amplitude block.
    static void shape(Blocks& blk, int atk, int d1, int d2, int rls, int init, int lAtk, int lD1, int lD2)
    {
        blk.amp[6] = static_cast<uint8_t>(atk);
        blk.amp[7] = static_cast<uint8_t>(d1);
        blk.amp[8] = static_cast<uint8_t>(d2);
        blk.amp[9] = static_cast<uint8_t>(rls);
        blk.amp[11] = static_cast<uint8_t>(init);
        blk.amp[12] = static_cast<uint8_t>(lAtk);
        blk.amp[13] = static_cast<uint8_t>(lD1);
        blk.amp[14] = static_cast<uint8_t>(lD2);
    }
    DRV_AEG_UNV& unv() { return *DRV_AEG_UNV::Of(&ch); }
};

TEST_F(UnvAeg, AttackTimeZeroStartsAtTheAttackLevel)
{
    shape(b, 0, 10, 10, 10, 200, 50, 60, 70);
    aeg().SetKeyOn();
    const VTG_TAG_VR& r = rig.vr();
    EXPECT_EQ(unv().LvlInit(), 50);
    EXPECT_EQ(r.aegInitLevel, 50);
    EXPECT_EQ(r.aegAtkRate, 127);
    EXPECT_EQ(r.aegDcyRate[2], 0); // the decay-2 level is held until key-off
    EXPECT_EQ(r.aegKeyOffMode, 0u);
    EXPECT_EQ(unv().KeyOffState(), 0u);

    // A time above 0 with equal start and end: one step quieter, so a real
    // attack segment exists.
    shape(b, 10, 10, 10, 10, 50, 50, 60, 70);
    aeg().SetKeyOn();
    EXPECT_EQ(r.aegInitLevel, 51);
    EXPECT_EQ(r.aegAtkRate, DRV_AEG_UNV::CalcAegAtkRate(10, 1));
    // The part's attack control moves the time: 10 + 20 - 64 is below 0.
    ch.part[36] = 20;
    aeg().SetKeyOn();
    EXPECT_EQ(r.aegInitLevel, 50);
    EXPECT_EQ(r.aegAtkRate, 127);
}

TEST_F(UnvAeg, LevelsAreLimitedTo239)
{
    shape(b, 10, 10, 10, 10, 255, 250, 250, 250);
    aeg().SetKeyOn();
    const VTG_TAG_VR& r = rig.vr();
    EXPECT_EQ(r.aegInitLevel, 255); // the start level is not limited
    EXPECT_EQ(r.aegAtkLevel, 239);
    EXPECT_EQ(r.aegDcy1Level, 239);
    EXPECT_EQ(r.aegDcy2Level, 239);
    EXPECT_EQ(r.aegDcyRate[0], 127); // no distance: immediate
}

TEST_F(UnvAeg, SegmentTimesBecomeRatesOverTheirDistance)
{
    shape(b, 0, 40, 90, 30, 0, 0, 100, 200);
    ch.part[37] = 74; // the decay control adds 10 to the decay-2 time
    aeg().SetKeyOn();
    const VTG_TAG_VR& r = rig.vr();
    EXPECT_EQ(r.aegDcyRate[0], DRV_AEG_UNV::CalcAegDcyRate(40, 100));
    EXPECT_EQ(r.aegDcyRate[1], DRV_AEG_UNV::CalcAegDcyRate(100, 100));
    // A shorter distance in the same time is a slower rate.
    EXPECT_LT(DRV_AEG_UNV::CalcAegDcyRate(40, 50), DRV_AEG_UNV::CalcAegDcyRate(40, 255));
    // Over the full span a time takes the rate 127 - time.
    EXPECT_EQ(DRV_AEG_UNV::CalcAegDcyRate(40, 255), 87);
    EXPECT_EQ(DRV_AEG_UNV::CalcAegAtkRate(64, 255), 63);
    EXPECT_EQ(DRV_AEG_UNV::CalcAegRlsRate(64, 255), 63);
    // No distance left to cover: immediate.
    EXPECT_EQ(DRV_AEG_UNV::CalcAegRlsRate(64, 0), 127);
}

TEST_F(UnvAeg, SustainModeThreeLimitsTheRelease)
{
    shape(b, 0, 0, 120, 0, 0, 0, 0, 100);
    b.vce[2] = 0x30;
    aeg().SetKeyOn();
    const int16_t decay2 = unv().RateDcy2();
    ASSERT_LT(decay2, 100);
    struct Case {
        uint8_t pedal, trigger;
        bool limited;
    };
    const Case cases[] = {{64, 0, true}, {127, 0, true}, {63, 0, false}, {127, 0x80, false}};
    for (const Case& c : cases) {
        ch.part[157] = c.pedal;
        b.trg[2] = c.trigger;
        aeg().SetKeyOff();
        if (c.limited)
            EXPECT_EQ(rig.vr().aegRlsRate, decay2) << int(c.pedal);
        else
            EXPECT_GT(rig.vr().aegRlsRate, decay2) << int(c.pedal) << "/" << int(c.trigger);
        EXPECT_EQ(rig.vr().aegRlsRate, unv().RateRls());
    }
}

TEST_F(UnvAeg, HalfDamperReleaseTime)
{
    shape(b, 0, 0, 0, 20, 0, 0, 0, 0);
    b.amp[10] = 100; // half-damper time
    b.trg[2] = 0x80;
    aeg().SetKeyOn();
    const uint8_t span = 255; // the channel is idle: level 0 at key-off
    struct Case {
        uint8_t pedal;
        int16_t time;
    };
    const Case cases[] = {{0, 20}, {127, 100}, {37, 20}};
    for (const Case& c : cases) {
        ch.part[157] = c.pedal;
        aeg().SetKeyOff();
        EXPECT_EQ(unv().RlsSpan(), span);
        EXPECT_EQ(rig.vr().aegRlsRate, DRV_AEG_UNV::CalcAegRlsRate(c.time, span)) << int(c.pedal);
    }
    // Half down: between the two times.
    ch.part[157] = 100;
    aeg().SetKeyOff();
    EXPECT_LT(rig.vr().aegRlsRate, DRV_AEG_UNV::CalcAegRlsRate(20, span));
    EXPECT_GT(rig.vr().aegRlsRate, DRV_AEG_UNV::CalcAegRlsRate(100, span));
    // Sustain mode 3 has no half damper.
    b.vce[2] = 0x30;
    aeg().SetKeyOn();
    EXPECT_EQ(unv().GetHalfDamperSw(), 0);
    ch.part[157] = 0;
    aeg().SetKeyOff();
    EXPECT_EQ(rig.vr().aegRlsRate, DRV_AEG_UNV::CalcAegRlsRate(20, span));
}

TEST_F(UnvAeg, TakeOverFromAHeldSource)
{
    shape(b, 30, 30, 30, 30, 255, 0, 10, 20);
    TestCh src;
    Blocks sb;
    std::memset(sb.amp, 0, sizeof sb.amp);
    rig.Make<UnvAlg>(src, kUnvKinds, 0x00, true);
    sb.Apply(src);
    src.SetNote(60, 60, 100);
    shape(sb, 0, 0, 0, 30, 0, 0, 0, 40);
    sounding(rig, rig.otherVr());
    DRV_AEG_UNV::Of(&src)->SetKeyOn();
    vtg_RegisterKeyOn(rig.other.Image());
    rig.run(4096);
    ASSERT_EQ(DRV_AEG_UNV::Of(&src)->CalcSegment(), 5u);
    const int16_t level = vtg_GetAegLevel(rig.other.Image());

    aeg().SetKeyOnPrtm(&src);
    const VTG_TAG_VR& r = rig.vr();
    EXPECT_EQ(r.aegInitLevel, 127);
    EXPECT_EQ(r.aegAtkLevel, level);
    EXPECT_EQ(r.aegAtkRate,
              vtg_GetAegAttackRateOfCycleCount(nullptr, uint32_t(vtg_GetCycleCountOfAegAttackRate(nullptr, 92))));
    EXPECT_EQ(r.aegDcy1Level, 40);
    EXPECT_EQ(r.aegDcy2Level, 40);
    EXPECT_EQ(r.aegDcyRate[0], 127);
    EXPECT_EQ(r.aegDcyRate[1], 127);
    EXPECT_EQ(r.aegDcyRate[2], 0);
    bool falling = false;
    aeg().CalcAegLvl(&falling);
    EXPECT_TRUE(falling);
}

} // namespace
