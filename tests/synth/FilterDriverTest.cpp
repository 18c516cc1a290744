// The filter drivers and the filter envelope drivers: what they write into
// the channel's register image at key-on, key-off and on real-time changes.

#include "support/ElementDriverRig.h"

#include <gtest/gtest.h>

using namespace drvtest;

namespace {

// Stage s of the filter block: code byte, resonance, cutoff.
void stage(Blocks& b, int s, uint8_t code, uint8_t resonance, int cutoff)
{
    uint8_t* st = b.flt + 40 + 20 * s;
    st[0] = code;
    st[1] = resonance;
    put16(st + 2, cutoff);
}

struct DcfFixture : ::testing::Test {
    Rig rig;
    TestCh ch;
    Blocks b;

    template <class ALG>
    void make(const ALGCMP_KINDS& kinds, uint8_t algorithm = 0x10)
    {
        rig.Make<ALG>(ch, kinds, algorithm);
        b.Apply(ch);
        ch.SetNote(60, 60, 100);
    }
    DRV_DCF& dcf() { return *DRV_DCF::Of(&ch); }
    DRV_CEG& ceg() { return *DRV_CEG::Of(&ch); }
};

TEST(DcfTables, FilterCodesBeyondTheTablePassThrough)
{
    const int32_t given[19] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 2, 13, 14, 15, 17, 18, 12, 10, 11};
    for (uint32_t code = 0; code < 19; ++code)
        EXPECT_EQ(DRV_DCF::CnvDcfFilterType(code), given[code]) << code;
    for (uint32_t code = 19; code < 256; ++code)
        EXPECT_EQ(DRV_DCF::CnvDcfFilterType(code), 4) << code;
}

TEST_F(DcfFixture, FilterCodesAboveEighteenWriteThroughType)
{
    make<NormAlg>(kNormKinds);
    for (uint8_t code : {19, 25, 31}) {
        stage(b, 0, code, 20, 12000);
        stage(b, 1, static_cast<uint8_t>(code | 0xC0), 20, 12000);
        dcf().SetKeyOn();
        EXPECT_EQ(rig.vr().dcf[0].type, 4) << int(code);
        EXPECT_EQ(rig.vr().dcf[1].type, 4) << int(code);
        EXPECT_EQ(rig.vr().dcf[1].cegEnable, 1);
    }
}

TEST_F(DcfFixture, HighPassCodeTen)
{
    make<NormAlg>(kNormKinds);
    stage(b, 0, 10 | 0xC0, 90, 12000);
    struct Case {
        uint8_t hp;
        int16_t cutoff;
    };
    // Below 9601 the cutoff is written as -1, the bottom of the range.
    const Case cases[] = {{64, 12000}, {0, -1}, {80, 14400}, {127, 19200}, {48, -1}, {49, 9750}};
    for (const Case& c : cases) {
        ch.part[140] = c.hp;
        dcf().SetKeyOn();
        const VTG_VR_DCF_UNIT& u = rig.vr().dcf[0];
        EXPECT_EQ(u.cutoff, c.cutoff) << int(c.hp);
        EXPECT_EQ(u.resonance, 0);
        EXPECT_EQ(u.cegEnable, 0);
        EXPECT_EQ(u.cmEnable, 0);
    }
}

TEST_F(DcfFixture, PartResonanceOffsetRaisesAFloor)
{
    make<NormAlg>(kNormKinds);
    struct Case {
        uint8_t code, voice, control;
        int16_t reso; // before the register's 32 - r
    };
    const Case cases[] = {
        {0, 40, 64, 40},  {0, 40, 96, 78},  {0, 100, 96, 100}, {0, 100, 32, 38}, {0, 40, 32, 16},
        {11, 40, 127, 140}, {1, 40, 96, 40}, {0, 5, 64, 16},    {0, 200, 64, 140},
    };
    for (const Case& c : cases) {
        stage(b, 0, c.code, c.voice, 12000);
        ch.part[35] = c.control;
        dcf().SetKeyOn();
        EXPECT_EQ(rig.vr().dcf[0].resonance, 32 - c.reso)
            << int(c.code) << "/" << int(c.voice) << "/" << int(c.control);
    }
}

TEST_F(DcfFixture, CutoffFromVoiceKeyAndVelocity)
{
    make<NormAlg>(kNormKinds);
    uint8_t* st = b.flt + 40;
    put16(st + 10, 3);
    put16(st + 12, 4);
    ch.tables[3].fill(0);
    ch.tables[4].fill(0);
    struct Case {
        int voice;
        int8_t key, vel;
        uint8_t sens;
        int16_t cutoff;
    };
    const Case cases[] = {
        {9600, 127, 0, 0xF0, 19200},   // 127 with sensitivity 15 adds exactly 9600
        {12000, 0, 0, 0x00, 12000},    {5000, 0, 0, 0x00, 9600},      // the voice cutoff reads as 9600-19200
        {30000, 0, 0, 0x00, 19200},    {12000, 0, -128, 0x0F, 4800}, // the register stays within 4800-19200
        {12000, 16, 0, 0x30, 12300},   {12000, 0, 8, 0x01, 12075},
    };
    for (const Case& c : cases) {
        stage(b, 0, 1, 20, c.voice);
        ch.tables[3][60] = c.key;
        ch.tables[4][99] = c.vel;
        st[18] = c.sens;
        dcf().SetKeyOn();
        EXPECT_EQ(rig.vr().dcf[0].cutoff, c.cutoff) << c.voice << "/" << int(c.key) << "/" << int(c.vel);
        EXPECT_EQ(rig.vr().dcf[0].cutoffRate, 68);
    }
}

TEST_F(DcfFixture, SoftPedalOnlyWhenDownAtKeyOn)
{
    make<NormAlg>(kNormKinds);
    stage(b, 0, 1, 20, 12000);
    put16(b.flt + 36, 8);
    b.flt[39] = 0xF0;
    put16(b.flt + 40 + 14, 9);
    b.flt[40 + 19] = 0xF0;
    ch.tables[8].fill(-32);  // -2400 by note
    ch.tables[9].fill(-16);  // -1200 by velocity
    ch.part[159] = 63;
    dcf().SetKeyOn();
    EXPECT_EQ(rig.vr().dcf[0].cutoff, 12000);
    ch.part[159] = 64;
    dcf().SetKeyOn();
    EXPECT_EQ(rig.vr().dcf[0].cutoff, 12000 - 2400 - 1200);
    // Lifting the pedal later keeps the key-on part.
    ch.part[159] = 0;
    dcf().ChgRealTimeCutoff();
    EXPECT_EQ(rig.vr().dcf[0].cutoff, 12000 - 2400 - 1200);
}

TEST_F(DcfFixture, LevelsEnablesAndUnusedUnits)
{
    make<NormAlg>(kNormKinds);
    b.flt[38] = 0x80;
    uint8_t* st = b.flt + 40;
    struct Case {
        uint8_t in;
        int out9;
        int8_t inReg;
        int16_t outReg;
    };
    const Case cases[] = {{3, 48, 3, 48}, {4, 49, -4, 48}, {7, 0x1FF, -1, -1}, {0, 0x101, 0, -255}, {0, 0x100, 0, -255}};
    for (const Case& c : cases) {
        stage(b, 0, 0x80 | 3, 20, 12000);
        st[5] = c.in;
        put16(st + 6, c.out9);
        dcf().SetKeyOn();
        EXPECT_EQ(rig.vr().dcf[0].inLevel, c.inReg);
        EXPECT_EQ(rig.vr().dcf[0].outLevel, c.outReg);
        EXPECT_EQ(rig.vr().dcf[0].cegEnable, 0);
        EXPECT_EQ(rig.vr().dcf[0].cmEnable, 1);
        EXPECT_EQ(rig.vr().dcfConnect, 1);
        EXPECT_EQ(rig.vr().dcfRange, 0);
    }
}

TEST_F(DcfFixture, RealTimeCutoffTakesThePartFreshAndKeepsTheKeyOnPart)
{
    make<NormAlg>(kNormKinds);
    stage(b, 0, 2, 20, 12000);
    put16(b.flt + 40 + 12, 4);
    b.flt[40 + 18] = 0x0F;
    ch.tables[4].fill(0);
    ch.tables[4][99] = 8; // +600 at velocity 100
    dcf().SetKeyOn();
    EXPECT_EQ(rig.vr().dcf[0].cutoff, 12600);
    ch.SetNote(60, 60, 1); // a velocity change does not reach a sounding note
    ch.part[140] = 74;     // +1500
    dcf().ChgRealTimeCutoff();
    EXPECT_EQ(rig.vr().dcf[0].cutoff, 14100);
    ch.part[35] = 127; // code 2 takes no resonance offset
    dcf().ChgRealTimeResonance();
    EXPECT_EQ(rig.vr().dcf[0].resonance, 32 - 20);
}

TEST_F(DcfFixture, StereoRightCopiesTheLeft)
{
    make<NormAlg>(kNormKinds);
    stage(b, 0, 1, 50, 15000);
    stage(b, 1, 0x40 | 6, 70, 10000);
    dcf().SetKeyOn();
    TestCh right;
    Blocks other;
    rig.Make<NormAlg>(right, kNormKinds, 0x10, true);
    other.Apply(right);
    DRV_DCF::Of(&right)->SetKeyOnRt(&ch);
    for (int s = 0; s < 2; ++s) {
        EXPECT_EQ(rig.otherVr().dcf[s].cutoff, rig.vr().dcf[s].cutoff);
        EXPECT_EQ(rig.otherVr().dcf[s].resonance, rig.vr().dcf[s].resonance);
        EXPECT_EQ(rig.otherVr().dcf[s].type, rig.vr().dcf[s].type);
        EXPECT_EQ(DRV_DCF::Of(&right)->Stage(s).cutoff, dcf().Stage(s).cutoff);
    }
}

TEST_F(DcfFixture, DrumSetupOffsets)
{
    make<KitAlg>(kKitKinds, 0x20);
    INT_SETUP setup;
    setup.Init(nullptr, 60, true);
    setup.CopyEachSetup(nullptr, 60, false);
    ch.SetDrum(&setup);
    ASSERT_EQ(setup.RcvMessage(34, 80), 0);
    ASSERT_EQ(ch.GetDrumMessage(34), 80);
    stage(b, 0, 0, 20, 12000);
    ch.SetNote(60, 60, 127);
    dcf().SetKeyOn();
    // +16 of velocity sensitivity at velocity 127: c + 16 c 27 / 1792.
    EXPECT_EQ(rig.vr().dcf[0].cutoff, 12000 + 16 * 12000 * 27 / 1792);
    ASSERT_EQ(setup.RcvMessage(34, 64), 0);
    ASSERT_EQ(setup.RcvMessage(11, 72), 0); // +8 x 75
    ASSERT_EQ(setup.RcvMessage(12, 96), 0); // +32 x 124 / 128 = 31
    dcf().SetKeyOn();
    EXPECT_EQ(rig.vr().dcf[0].cutoff, 12600);
    EXPECT_EQ(rig.vr().dcf[0].resonance, 32 - (20 + 31));
}

// ---- Universal filter.

struct UnvDcf : DcfFixture {
    void SetUp() override
    {
        make<UnvAlg>(kUnvKinds, 0x00);
        std::memset(b.flt, 0, sizeof b.flt);
        put16(b.flt + 34, 0xFFFF);
        b.flt[0] = 0; // low-pass, takes the controller offsets
        b.flt[1] = 8;
        put16(b.flt + 2, 10000);
        b.flt[4] = 30;
    }
};

TEST_F(UnvDcf, UnitsAndLevels)
{
    dcf().SetKeyOn();
    const VTG_TAG_VR& r = rig.vr();
    EXPECT_EQ(r.dcfRange, 1);
    EXPECT_EQ(r.dcfConnect, 0);
    EXPECT_EQ(r.dcf[0].cutoff, 10000);
    EXPECT_EQ(r.dcf[0].cutoffRate, 108);
    EXPECT_EQ(r.dcf[0].resonance, 32 - 30);
    EXPECT_EQ(r.dcf[0].outLevel, 48 - 8);
    EXPECT_EQ(r.dcf[0].cegEnable, 1);
    EXPECT_EQ(r.dcf[0].cmEnable, 1);
    EXPECT_EQ(r.dcf[1].type, 0);
    EXPECT_EQ(r.dcf[1].cutoff, 19200);
    EXPECT_EQ(r.dcf[1].outLevel, -207);
    EXPECT_EQ(r.dcf[1].cegEnable, 0);

    // One unit: its output level is 0 and the connection is left alone.
    rig.vr().dcfConnect = 5;
    dcf().Init(&ch, nullptr, 1);
    dcf().SetKeyOn();
    EXPECT_EQ(r.dcf[0].outLevel, 0);
    EXPECT_EQ(r.dcfConnect, 5);
}

TEST_F(UnvDcf, VelocityOffsetAtTheTableEnds)
{
    struct Case {
        int8_t sens;
        uint8_t velocity;
        int16_t offset;
    };
    const Case cases[] = {
        {-100, 1, 16 * 64 * 75 / 64},  // mirrored index 129 reads the last row, 16
        {-100, 2, 16 * 64 * 75 / 64},  // index 128
        {-100, 14, 0},                 // index 116 is 0
        {100, 128, 16 * 64 * 75 / 64}, {100, 116, 0}, {0, 1, 0},
        {100, 1, -128 * 64 * 75 / 64},
    };
    for (const Case& c : cases) {
        b.flt[9] = static_cast<uint8_t>(c.sens);
        ch.SetNote(60, 60, c.velocity);
        EXPECT_EQ(DRV_DCF_UNV::Of(&ch)->VelocityCutoffOffset(), c.offset) << int(c.sens) << "/" << int(c.velocity);
    }
    b.flt[9] = static_cast<uint8_t>(-100);
    ch.SetNote(60, 60, 1);
    dcf().SetKeyOn();
    EXPECT_EQ(rig.vr().dcf[0].cutoff, 10000 + 1200);
}

TEST_F(UnvDcf, CutoffChangeRates)
{
    b.flt[0] = 2; // high-pass: the part's high-pass offset
    put16(b.flt + 2, 10800);
    ch.part[140] = 0;
    dcf().SetKeyOn();
    EXPECT_EQ(rig.vr().dcf[0].cutoff, 1200);
    dcf().ChgRealTimeCutoff(); // no change
    EXPECT_EQ(rig.vr().dcf[0].cutoffRate, 47);
    ch.part[140] = 127;
    dcf().ChgRealTimeCutoff(); // 1200 -> 20400
    EXPECT_EQ(rig.vr().dcf[0].cutoff, 20400);
    EXPECT_EQ(rig.vr().dcf[0].cutoffRate, 103);
    ch.part[140] = 122; // 20400 -> 19500: 900 / 75 = 12
    dcf().ChgRealTimeCutoff();
    EXPECT_EQ(rig.vr().dcf[0].cutoffRate, 74);
    // The soft pedal at key-on lowers the cutoff by 2400 within the range.
    ch.part[140] = 64;
    ch.part[159] = 64;
    dcf().SetKeyOn();
    EXPECT_EQ(rig.vr().dcf[0].cutoff, 10800 - 2400);
}

// ---- Filter envelope.

void cegLevels(Blocks& b, int init, int l1, int l2, int l3)
{
    put16(b.flt + 10, init);
    put16(b.flt + 12, l1);
    put16(b.flt + 14, l2);
    put16(b.flt + 16, l3);
}

TEST_F(DcfFixture, EnvelopeWithoutLevelsIsDisabledButReleases)
{
    make<NormAlg>(kNormKinds);
    b.flt[0] = 64;
    put16(b.flt + 18, 1200);
    b.flt[7] = 40;
    VTG_TAG_VR& r = rig.vr();
    r.cegHold = 77;
    r.cegRate[0] = 77;
    r.cegLevel[0] = 77;
    ceg().SetKeyOn();
    EXPECT_EQ(r.cegOn, 0);
    EXPECT_EQ(r.cegHold, 77);
    EXPECT_EQ(r.cegRate[0], 77);
    EXPECT_EQ(r.cegLevel[0], 77);
    ceg().SetKeyOff();
    EXPECT_EQ(r.cegRlsLevel, 1200);
    EXPECT_EQ(r.cegRlsRate, 40);
}

TEST_F(DcfFixture, EnvelopeLevelsByDepthAndVelocity)
{
    make<NormAlg>(kNormKinds);
    cegLevels(b, 1000, -2000, 300, 0);
    struct Case {
        int8_t depth;
        int tableValue; // 1000 = no table
        int16_t init, l1;
    };
    const Case cases[] = {
        {64, 1000, 1000, -2000}, {0, 1000, 0, 0},      {32, 1000, 500, -1000}, {-64, 1000, -1000, 2000},
        {64, 127, 1000, -2000},  {64, -1, 1000, -2000}, // -1 acts like 128
        {64, -128, 7, -15},      // like 1: 1000 / 128, -2000 / 128
        {64, 0, 0, 0},           {64, 64, 500, -1000},
    };
    for (const Case& c : cases) {
        b.flt[0] = static_cast<uint8_t>(c.depth);
        if (c.tableValue == 1000) {
            put16(b.flt + 24, 0xFFFF);
        } else {
            put16(b.flt + 24, 11);
            ch.tables[11].fill(static_cast<int8_t>(c.tableValue));
            b.flt[33] = 0xF0;
        }
        ceg().SetKeyOn();
        EXPECT_EQ(rig.vr().cegOn, 1);
        EXPECT_EQ(rig.vr().cegInitLevel, c.init) << int(c.depth) << "/" << c.tableValue;
        EXPECT_EQ(rig.vr().cegLevel[0], c.l1) << int(c.depth) << "/" << c.tableValue;
    }
}

TEST_F(DcfFixture, EnvelopeRatesAndControls)
{
    make<NormAlg>(kNormKinds);
    b.flt[0] = 64;
    b.flt[4] = 50;
    b.flt[5] = 60;
    b.flt[6] = 70;
    put16(b.flt + 2, 1500);
    struct Case {
        bool falling;
        uint8_t atk, dcy;
        int16_t r1, r3;
    };
    const Case cases[] = {
        {false, 64, 64, 50, 70}, {false, 0, 0, 119, 119}, {true, 0, 64, 50, 70}, // a falling attack is not raised
        {false, 127, 127, 9, 9}, {false, 30, 100, 79, 51},
    };
    for (const Case& c : cases) {
        cegLevels(b, c.falling ? 1000 : 0, c.falling ? 0 : 1000, 0, 0);
        ch.part[36] = c.atk;
        ch.part[37] = c.dcy;
        ceg().SetKeyOn();
        EXPECT_EQ(rig.vr().cegRate[0], c.r1) << int(c.atk);
        EXPECT_EQ(rig.vr().cegRate[1], 60);
        EXPECT_EQ(rig.vr().cegRate[2], c.r3) << int(c.dcy);
        EXPECT_EQ(rig.vr().cegHold, 1000); // the hold is used up to 1000
    }
    // Real-time: the attack control rewrites the 1st rate.
    cegLevels(b, 0, 1000, 0, 0);
    ch.part[36] = 64;
    ceg().SetKeyOn();
    ch.part[36] = 127;
    ceg().ChgRealTimeAtk();
    EXPECT_EQ(rig.vr().cegRate[0], 9);
}

TEST_F(DcfFixture, EnvelopeReleaseWithThePedal)
{
    make<NormAlg>(kNormKinds);
    b.flt[0] = 64;
    cegLevels(b, 0, 1000, 0, 0);
    b.flt[7] = 30;
    b.flt[8] = 90;
    put16(b.flt + 18, -600);
    put16(b.flt + 20, 600);
    ch.part[38] = 127;
    ceg().SetKeyOn();
    ch.part[157] = 64;
    ceg().SetKeyOff();
    EXPECT_EQ(rig.vr().cegRlsLevel, 600);
    EXPECT_EQ(rig.vr().cegRlsRate, 90); // the release control does not act with the pedal down
    ch.part[157] = 0;
    ceg().SetKeyOff();
    EXPECT_EQ(rig.vr().cegRlsLevel, -600);
    EXPECT_EQ(rig.vr().cegRlsRate, 9);

    // GS: the release rule ignores the pedal.
    TestCh gs;
    Blocks gb;
    rig.Make<GsAlg>(gs, kGsKinds, 0x09, true);
    gb.Apply(gs);
    gb.flt[0] = 64;
    cegLevels(gb, 0, 1000, 0, 0);
    gb.flt[8] = 90;
    gs.part[38] = 127;
    gs.part[157] = 100;
    DRV_CEG::Of(&gs)->SetKeyOn();
    DRV_CEG::Of(&gs)->SetKeyOff();
    EXPECT_EQ(rig.otherVr().cegRlsRate, 6);
}

TEST_F(DcfFixture, EnvelopeTakeOverFromTheThirdSegment)
{
    make<NormAlg>(kNormKinds);
    b.flt[0] = 64;
    cegLevels(b, 0, 1000, 2000, 3000);
    b.flt[4] = b.flt[5] = b.flt[6] = 64;

    TestCh src;
    Blocks sb;
    rig.Make<NormAlg>(src, kNormKinds, 0x10, true);
    sb.Apply(src);
    src.SetNote(60, 60, 100);
    sb.flt[0] = 64;
    cegLevels(sb, 0, 1200, 2400, -2400);
    sb.flt[4] = 127;
    sb.flt[5] = 127;
    sb.flt[6] = 1;
    rig.otherVr().waveMode = 9;
    rig.otherVr().wave = &rig.h.wave.record;
    DRV_CEG::Of(&src)->SetKeyOn();
    vtg_RegisterKeyOn(rig.other.Image());
    rig.run(4096);
    ASSERT_EQ(DRV_CEG::Of(&src)->CalcSegment(), 4u);

    ceg().SetKeyOnPrtm(&src);
    const VTG_TAG_VR& r = rig.vr();
    const int16_t now = vtg_GetCegLevel(rig.other.Image());
    EXPECT_EQ(ceg().LockFlags(), 0x80);
    EXPECT_EQ(r.cegHold, 0);
    EXPECT_EQ(r.cegInitLevel, now);
    EXPECT_EQ(r.cegLevel[0], now);
    EXPECT_EQ(r.cegLevel[1], now);
    EXPECT_EQ(r.cegLevel[2], -2400);
    EXPECT_EQ(r.cegRate[0], 127);
    EXPECT_EQ(r.cegRate[1], 127);
    EXPECT_EQ(r.cegRate[2], 1);
    ch.part[36] = 127;
    ceg().ChgRealTimeAtk();
    EXPECT_EQ(r.cegRate[0], 127);
}

TEST_F(DcfFixture, UniversalEnvelopeTimes)
{
    make<UnvAlg>(kUnvKinds, 0x00);
    uint8_t* f = b.flt;
    std::memset(f, 0, sizeof b.flt);
    f[26] = 100; // depth x1 (64 of 64)
    put16(f + 16, 4000);
    put16(f + 18, 8000);
    put16(f + 20, 8000);
    put16(f + 22, 0);
    f[11] = 0;
    f[12] = 0;
    f[13] = 20;
    f[14] = 30;
    DRV_CEG_UNV& u = *static_cast<DRV_CEG_UNV*>(&ceg());
    u.SetKeyOn();
    const VTG_TAG_VR& r = rig.vr();
    // No attack time and no hold: the envelope starts at the attack level.
    EXPECT_EQ(r.cegInitLevel, 2000 * 64 / 16);
    EXPECT_EQ(r.cegLevel[0], 2000 * 64 / 16);
    EXPECT_EQ(r.cegRate[0], 127);
    // Equal levels over a time of at least 1: rate 127 - time.
    EXPECT_EQ(r.cegRate[1], 127 - 20);
    EXPECT_EQ(r.cegHold, 0);
    EXPECT_EQ(DRV_CEG_UNV::CalcFegRateOfTime(30, 0), 97);
    EXPECT_EQ(DRV_CEG_UNV::CalcFegRateOfTime(0, 0), 127);
    // A full-range move takes the time's own rate.
    EXPECT_EQ(DRV_CEG_UNV::CalcFegRateOfTime(40, 19200), 87);
    EXPECT_EQ(u.CalcSegment(), 7u);

    // With a hold the start stays at the hold level.
    f[11] = 64;
    u.SetKeyOn();
    EXPECT_EQ(r.cegHold, 43);
    EXPECT_EQ(r.cegInitLevel, 1000 * 64 / 16);
}

TEST_F(DcfFixture, GsFirstRateJudgesTheBlockLevels)
{
    // A negative depth turns a falling block into a rising envelope: the
    // normal rule reads the written levels, the GS rule the block's.
    struct Case {
        bool gs;
        int16_t rate;
    };
    const Case cases[] = {{false, 119}, {true, 50}};
    for (const Case& c : cases) {
        TestCh t;
        Blocks blk;
        if (c.gs)
            rig.Make<GsAlg>(t, kGsKinds, 0x09);
        else
            rig.Make<NormAlg>(t, kNormKinds);
        blk.Apply(t);
        t.SetNote(60, 60, 100);
        blk.flt[0] = static_cast<uint8_t>(-64);
        blk.flt[4] = 50;
        cegLevels(blk, 1000, 0, 0, 0);
        t.part[36] = 0;
        DRV_CEG::Of(&t)->SetKeyOn();
        EXPECT_EQ(rig.vr().cegInitLevel, -1000);
        EXPECT_EQ(rig.vr().cegRate[0], c.rate) << c.gs;
    }
}

TEST_F(DcfFixture, EnvelopeStereoRightCopiesTheLeft)
{
    make<NormAlg>(kNormKinds);
    b.flt[0] = 64;
    cegLevels(b, 100, 200, 300, 400);
    b.flt[4] = 11;
    b.flt[5] = 22;
    b.flt[6] = 33;
    ceg().SetKeyOn();
    TestCh right;
    Blocks other;
    rig.Make<NormAlg>(right, kNormKinds, 0x10, true);
    other.Apply(right);
    DRV_CEG::Of(&right)->SetKeyOnRt(&ch);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(rig.otherVr().cegRate[i], rig.vr().cegRate[i]);
        EXPECT_EQ(rig.otherVr().cegLevel[i], rig.vr().cegLevel[i]);
    }
    EXPECT_EQ(rig.otherVr().cegOn, 1);
    EXPECT_EQ(rig.otherVr().cegInitLevel, 100);
    EXPECT_EQ(DRV_CEG::Of(&right)->Enabled(), 1);
}

TEST_F(DcfFixture, UniversalEnvelopeTakeOverInDecayOne)
{
    make<UnvAlg>(kUnvKinds, 0x00);
    std::memset(b.flt, 0, sizeof b.flt);
    b.flt[26] = 100;
    put16(b.flt + 18, 4000);
    put16(b.flt + 20, -4000);
    put16(b.flt + 22, 0);
    b.flt[12] = 10;
    b.flt[13] = 10;
    b.flt[14] = 10;

    TestCh src;
    Blocks sb;
    std::memset(sb.flt, 0, sizeof sb.flt);
    rig.Make<UnvAlg>(src, kUnvKinds, 0x00, true);
    sb.Apply(src);
    src.SetNote(60, 60, 100);
    sb.flt[26] = 100;
    put16(sb.flt + 18, 8000);  // attack level 8000
    put16(sb.flt + 20, -8000); // decay-1 level
    sb.flt[12] = 0;
    sb.flt[13] = 127; // a long decay 1
    rig.otherVr().waveMode = 9;
    rig.otherVr().wave = &rig.h.wave.record;
    DRV_CEG::Of(&src)->SetKeyOn();
    vtg_RegisterKeyOn(rig.other.Image());
    rig.run(2048);
    ASSERT_EQ(vtg_GetCegSegment(rig.other.Image()), 2u); // its decay 1

    ceg().SetKeyOnPrtm(&src);
    const int16_t now = vtg_GetCegLevel(rig.other.Image());
    const VTG_TAG_VR& r = rig.vr();
    EXPECT_EQ(r.cegHold, 0);
    EXPECT_EQ(r.cegInitLevel, now);
    EXPECT_EQ(r.cegLevel[0], now);
    EXPECT_EQ(r.cegRate[0], 127);
    EXPECT_EQ(r.cegLevel[1], -8000); // the source's decay-1 level goes on
    EXPECT_EQ(r.cegOn, 1);
}

} // namespace
