// The LFO drivers through a note of the tone generator, each in its voice
// type's channel driver (normal: DRV_LFO, GS: DRV_LFO_GS, GS kit:
// DRV_LFO_GSKIT, universal: DRV_LFO_UNV): what each writes into the LFO block
// of its channel's register image at key-on, how the part's LFO controls and
// modulation controllers act, and the real-time rewrites through the chip
// shim.

#include "SynthHarness.h"
#include "synth/support/ImageStart.h"
#include "synth/support/VoiceImageBuilder.h"
#include "synth/tone-generator/control/Nkey.h"
#include "synth/tone-generator/control/UtgConcrete.h"
#include "synth/tone-generator/control/Vkey.h"
#include "synth/tone-generator/control/VkeyBase.h"
#include "synth/tone-generator/drivers/Ckey.h"
#include "synth/tone-generator/drivers/DrvLfo.h"

#include <gtest/gtest.h>

#include <memory>

using namespace synthtest;
using namespace UTG;

namespace {

// A three-LFO block (28 bytes).
struct Three {
    uint8_t freq = 40;
    uint8_t syncSens = 0;
    uint16_t table = 0xFFFF;
    uint16_t delay = 0, fadeIn = 0;
    uint8_t pitchGroup = 0, pitchPhase = 0;
    int16_t egPitch = 0;
    uint8_t ampGroup = 0, ampPhase = 0;
    uint8_t egAmp = 0;
    uint8_t cutoffGroup = 0, cutoffPhase = 0;
    uint16_t egCutoff = 0;

    Bytes Build() const
    {
        Bytes b(28, 0);
        b[0] = freq;
        b[1] = syncSens;
        Put16(b, 2, table);
        Put16(b, 4, delay);
        Put16(b, 6, fadeIn);
        b[10] = pitchGroup;
        b[11] = pitchPhase;
        Put16(b, 12, static_cast<uint16_t>(egPitch));
        b[16] = ampGroup;
        b[17] = ampPhase;
        b[19] = egAmp;
        b[22] = cutoffGroup;
        b[23] = cutoffPhase;
        Put16(b, 24, egCutoff);
        return b;
    }
};

// A single-LFO block (16 bytes).
struct Single {
    uint8_t wave = 0;
    uint8_t freq = 40;
    uint8_t phase = 0;
    uint8_t egAmp = 0;
    int16_t egPitch = 0;
    uint16_t egCutoff = 0;
    uint16_t delayAndEnables = 0;
    uint16_t fadeIn = 0;
    uint8_t inverts = 0;

    Bytes Build() const
    {
        Bytes b(16, 0);
        b[0] = wave;
        b[1] = freq;
        b[2] = phase;
        b[3] = egAmp;
        Put16(b, 4, static_cast<uint16_t>(egPitch));
        Put16(b, 6, egCutoff);
        Put16(b, 8, delayAndEnables);
        Put16(b, 10, fadeIn);
        b[15] = inverts;
        return b;
    }
};

// A universal LFO block (12 bytes).
struct Universal {
    uint8_t wave = 0;
    uint8_t speed = 0;
    int16_t egPitch = 0, egCutoff = 0;
    uint8_t egAmp = 0;
    uint16_t delay = 0, fadeIn = 0;

    Bytes Build() const
    {
        Bytes b(12, 0);
        b[0] = wave;
        b[1] = speed;
        Put16(b, 2, static_cast<uint16_t>(egPitch));
        Put16(b, 4, static_cast<uint16_t>(egCutoff));
        b[6] = egAmp;
        Put16(b, 8, delay);
        Put16(b, 10, fadeIn);
        return b;
    }
};

struct LfoDriverVoice {
    LfoDriverVoice(uint8_t a, Bytes l, std::vector<Bytes> t = {}) : algorithm(a), lfo(std::move(l)), tables(std::move(t)) {}
    bool Kit() const { return algorithm >= 0x20 && algorithm <= 0x23; }
    uint8_t algorithm;
    Bytes lfo;
    std::vector<Bytes> tables;
    bool stereo = false;
};

Bytes ImageOf(const LfoDriverVoice& v)
{
    VoiceImageBuilder b;
    const uint16_t w = v.stereo ? b.AddWave(WaveSpec{2, {KeyBankSpec{}}, {{14, 0}, {14, 1}}}) : b.AddWave();
    if (v.Kit()) {
        // One key, note 60, of a drum kit (bank 127) with its drum setup's
        // defaults.
        ElementSpec e;
        e.headerSize = 36;
        e.sizes = kKit12Blocks;
        e.noteLow = e.noteHigh = 60;
        std::vector<uint8_t> header(36 - 9, 0);
        header[0] = 1; // primary
        const uint8_t setup[16] = {64, 64, 127, 0, 64, 127, 0, 127, 1, 0, 1, 64, 64, 64, 64, 64};
        std::copy(setup, setup + 16, header.begin() + 3);
        e.extraHeader = header;
        e.blocks[synthtest::kOsc] = OscBlock(w);
        e.blocks[synthtest::kLfo] = v.lfo;
        for (uint8_t program : {0, 22})
            b.Add(127, 0, program, Common(v.algorithm), {e.Build()}, v.tables);
    } else if (v.algorithm == 0x00) {
        Bytes e = UniversalElement(0, 127, w);
        std::copy(v.lfo.begin(), v.lfo.end(), e.begin() + 16 + 12);
        b.Add(0, 0, 0, Common(0x00), {e}, v.tables);
    } else {
        ElementSpec e;
        e.sizes = v.algorithm == 0x09 ? kOrganBlocks : kNormalBlocks;
        if (v.algorithm == 0x09) {
            // GS voices sound only from trigger blocks stored in the banks.
            e.flags = 0x40;
            e.banks = {BankSpec{}};
        }
        e.blocks[synthtest::kOsc] = OscBlock(w);
        e.blocks[synthtest::kLfo] = v.lfo;
        // The same voice under the programs the tests set as part parameter.
        for (uint8_t program : {0, 16, 22, 43})
            b.Add(0, 0, program, Common(v.algorithm), {e.Build()}, v.tables);
    }
    return b.Build();
}

struct LfoDriverFixture {
    explicit LfoDriverFixture(const LfoDriverVoice& v) : image(ImageOf(v)), partNumber(v.Kit() ? 9 : 0)
    {
        startOnImage(*utg, image, h.core());
    }
    void send(std::initializer_list<uint8_t> bytes) { sendMessage(*utg, bytes); }
    PART_C* part() { return utg->GetPartDirect(partNumber); }
    void prm(int index, uint8_t value) { part()->SetPartPrm(index, value); }
    // Plays a note on part 0 and answers its first channel's driver.
    DRV_CH_BASE_C* on(uint8_t note = 60, int channel = 0)
    {
        send({0x90, note, 100, partNumber});
        VKEY_C* k = part()->Composite().Front();
        if (!k || k->GetVkeyType() == kVkeyNone)
            return nullptr;
        NKEY_BASE_C* nk = static_cast<NKEY_BASE_C*>(k->GetEndNkey());
        CKEY_C* ck = nk ? nk->GetCkey(channel) : nullptr;
        return ck ? static_cast<DRV_CH_BASE_C*>(ck->Drv()) : nullptr;
    }
    void wheel(uint8_t v)
    {
        send({0xB0, 1, v, partNumber});
        for (int i = 0; i < 3; ++i)
            utg->TimerHandler();
    }

    Harness h;
    Bytes image;
    uint8_t partNumber;
    std::unique_ptr<UTG_CONCRETE> utg = std::make_unique<UTG_CONCRETE>();
};

DRV_LFO* Lfo(DRV_CH_BASE_C* ch)
{
    return ch ? static_cast<DRV_LFO*>(ch->LfoC()) : nullptr;
}

const VTG_TAG_VR& Reg(DRV_CH_BASE_C* ch)
{
    return ch->VtgChnl()->vr;
}

TEST(LfoDriver, ThreeLfoBlockKeyOn)
{
    Three t;
    t.freq = 40;
    t.syncSens = 0x80;
    t.delay = 100;
    t.fadeIn = 50;
    t.pitchGroup = 0x80 | 0x40 | 4; // invert, LFO-EG, sine
    t.pitchPhase = 9;
    t.egPitch = 200;
    t.ampGroup = 1;
    t.ampPhase = 3;
    t.egAmp = 200; // counts as 128
    t.cutoffGroup = 0x40 | 9; // LFO-EG, sample wave
    t.egCutoff = 6000;
    LfoDriverFixture f(LfoDriverVoice{0x10, t.Build()});
    DRV_CH_BASE_C* ch = f.on();
    ASSERT_NE(ch, nullptr);
    EXPECT_EQ(ch->LfoC()->Kind(), DRV_LFO::kKindLfo);
    const VTG_TAG_VR& r = Reg(ch);
    EXPECT_EQ(r.lfoDelay, 100);
    EXPECT_EQ(r.lfoFadeIn, 50);
    const VTG_VR_LFO_UNIT& u = r.lfo[0];
    EXPECT_EQ(u.own, 1);
    EXPECT_EQ(u.wave, 4u);
    EXPECT_EQ(u.phase, 90);
    EXPECT_EQ(u.frequency, 125);
    EXPECT_EQ(u.keySync, 1);
    EXPECT_EQ(u.invert[0], 1);
    EXPECT_EQ(u.invert[1], 0);
    EXPECT_EQ(u.invert[2], 0);
    EXPECT_EQ(u.legSwitch[0], 1);
    EXPECT_EQ(u.legSwitch[1], 0);
    EXPECT_EQ(u.legSwitch[2], 1);
    EXPECT_EQ(u.legDepth[0], 200);
    EXPECT_EQ(u.legDepth[1], 128);
    EXPECT_EQ(u.legDepth[2], 4800);
    // The modulation wheel at rest: only the LFO-EG depths modulate.
    EXPECT_EQ(u.pmDepth, 0);
    EXPECT_EQ(u.amDepth, 0);
    EXPECT_EQ(u.cmDepth, 0);
    EXPECT_EQ(u.amDepthRate, 80);
    EXPECT_EQ(u.maxDepth[0], 400);
    EXPECT_EQ(u.maxDepth[1], 128);
    EXPECT_EQ(u.maxDepth[2], 4800);
    // Unit 1 follows the cutoff group, unit 2 the amplitude group.
    EXPECT_EQ(r.lfo[1].own, 1);
    EXPECT_EQ(r.lfo[1].wave, 16u);
    EXPECT_EQ(r.lfo[1].phase, 0);
    EXPECT_EQ(r.lfo[2].own, 1);
    EXPECT_EQ(r.lfo[2].wave, 1u);
    EXPECT_EQ(r.lfo[2].phase, 30);
}

TEST(LfoDriver, WaveCodes)
{
    const uint8_t expected[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 16, 1, 1, 1, 1, 1, 1};
    for (uint8_t code = 0; code < 16; ++code) {
        Three t;
        t.pitchGroup = code;
        LfoDriverFixture f(LfoDriverVoice{0x10, t.Build()});
        DRV_CH_BASE_C* ch = f.on();
        ASSERT_NE(ch, nullptr);
        EXPECT_EQ(Reg(ch).lfo[0].wave, expected[code]) << int(code);
    }
}

TEST(LfoDriver, FrequencyAndRateControl)
{
    struct Case {
        uint8_t index, rate;
        int32_t frequency;
    };
    const Case cases[] = {
        {0, 64, 6},      {1, 64, 6},      {2, 64, 6},    {3, 64, 9},     {40, 64, 125}, {63, 64, 197},
        {64, 64, 200},   {65, 64, 228},   {93, 64, 1016}, {200, 64, 1016},
        {40, 127, 1000}, {93, 127, 1016}, {40, 0, 15},   {2, 0, 6},      {40, 16, 106}, {200, 100, 1016},
        {4, 10, 13},
    };
    for (const Case& c : cases) {
        Three t;
        t.freq = c.index;
        LfoDriverFixture f(LfoDriverVoice{0x10, t.Build()});
        f.prm(DRV_LFO::kPrmLfoRate, c.rate);
        DRV_CH_BASE_C* ch = f.on();
        ASSERT_NE(ch, nullptr);
        EXPECT_EQ(Reg(ch).lfo[0].frequency, c.frequency) << "index " << int(c.index) << " rate " << int(c.rate);
    }
}

TEST(LfoDriver, DelayFadeInAndDepthControls)
{
    struct Case {
        uint16_t delay;
        uint8_t delayCtrl;
        int16_t delayReg;
        int16_t egPitch;
        uint8_t depthCtrl;
        int16_t egPitchReg;
    };
    const Case cases[] = {
        {100, 64, 100, 400, 64, 400},  {100, 127, 447, 400, 127, 400}, {100, 0, 1, 400, 0, 0},
        {100, 120, 290, 100, 96, 300}, {800, 64, 500, 100, 32, 0},    {2047, 127, 500, 500, 64, 400},
        {10, 64, 10, -50, 64, 0},      {10, 16, 2, -50, 127, 400},    {300, 63, 11, 100, 65, 106},
    };
    for (const Case& c : cases) {
        Three t;
        t.delay = c.delay;
        t.fadeIn = 700;
        t.egPitch = c.egPitch;
        LfoDriverFixture f(LfoDriverVoice{0x10, t.Build()});
        f.prm(DRV_LFO::kPrmLfoDelay, c.delayCtrl);
        f.prm(DRV_LFO::kPrmLfoDepth, c.depthCtrl);
        DRV_CH_BASE_C* ch = f.on();
        ASSERT_NE(ch, nullptr);
        EXPECT_EQ(Reg(ch).lfoDelay, c.delayReg) << c.delay << "/" << int(c.delayCtrl);
        EXPECT_EQ(Reg(ch).lfoFadeIn, 500);
        EXPECT_EQ(Reg(ch).lfo[0].legDepth[0], c.egPitchReg) << c.egPitch << "/" << int(c.depthCtrl);
        EXPECT_EQ(Lfo(ch)->Computed().delay, c.delay > 500 ? 500 : c.delay);
    }
}

TEST(LfoDriver, AmplitudeAndCutoffDepths)
{
    struct Case {
        uint8_t egAmp;
        int16_t amp;
        uint16_t egCutoff;
        int32_t cutoff;
    };
    const Case cases[] = {{0, 0, 0, 0}, {127, 127, 4800, 4800}, {128, 128, 4801, 4800}, {255, 128, 65535, 4800}};
    for (const Case& c : cases) {
        Three t;
        t.egAmp = c.egAmp;
        t.egCutoff = c.egCutoff;
        LfoDriverFixture f(LfoDriverVoice{0x10, t.Build()});
        f.prm(DRV_LFO::kPrmLfoDepth, 127); // the part's depth control acts on pitch only
        DRV_CH_BASE_C* ch = f.on();
        ASSERT_NE(ch, nullptr);
        EXPECT_EQ(Reg(ch).lfo[0].legDepth[1], c.amp) << int(c.egAmp);
        EXPECT_EQ(Reg(ch).lfo[0].legDepth[2], c.cutoff) << c.egCutoff;
    }
}

TEST(LfoDriver, DepthScalingByNote)
{
    struct Case {
        const char* name;
        uint8_t sens;
        int8_t tableValue;
        bool table;
        uint8_t groupBits; // or-ed into the pitch group
        uint8_t ampBits, cutoffBits;
        int16_t scaling, pitch, amp;
        int32_t cutoff;
    };
    const Case cases[] = {
        {"scaled", 7, 64, true, 0x60, 0x20, 0x20, 32, 100 + 200, 128, 1000 + 1200},
        {"127 counts as 128", 7, 127, true, 0x60, 0x00, 0x20, 64, 400, 10, 2400 + 1000},
        {"negative", 15, -32, true, 0x60, 0x20, 0x00, -32, 0, 0, 1000},
        {"no table", 7, 64, false, 0x60, 0x20, 0x20, 0, 100, 10, 1000},
        {"no LFO-EG bit", 7, 64, true, 0x20, 0x20, 0x20, 0, 100, 10, 1000},
        {"scaling bit on another group only", 7, 64, true, 0x40, 0x20, 0x00, 32, 100, 128, 1000},
    };
    for (const Case& c : cases) {
        Three t;
        t.syncSens = c.sens;
        t.table = c.table ? 0 : 0xFFFF;
        t.pitchGroup = c.groupBits;
        t.ampGroup = c.ampBits;
        t.cutoffGroup = c.cutoffBits;
        t.egPitch = 100;
        t.egAmp = 10;
        t.egCutoff = 1000;
        LfoDriverFixture f(LfoDriverVoice{0x10, t.Build(), {ValueTable(c.tableValue)}});
        DRV_CH_BASE_C* ch = f.on();
        ASSERT_NE(ch, nullptr);
        EXPECT_EQ(Lfo(ch)->Computed().depthScaling, c.scaling) << c.name;
        EXPECT_EQ(Reg(ch).lfo[0].legDepth[0], c.pitch) << c.name;
        EXPECT_EQ(Reg(ch).lfo[0].legDepth[1], c.amp) << c.name;
        EXPECT_EQ(Reg(ch).lfo[0].legDepth[2], c.cutoff) << c.name;
    }
}

TEST(LfoDriver, SingleLfoBlockDrivesAllUnitsWithOneWave)
{
    Single s;
    s.wave = 0x40 | 2; // key-on sync, square
    s.freq = 50;
    s.phase = 12;
    s.egAmp = 100;
    s.egPitch = 300;
    s.egCutoff = 2000;
    s.delayAndEnables = 0x8000 | 0x2000 | 30;
    s.fadeIn = 20;
    s.inverts = 0x40;
    LfoDriverFixture f(LfoDriverVoice{0x09, s.Build(), {ValueTable(64)}});
    DRV_CH_BASE_C* ch = f.on();
    ASSERT_NE(ch, nullptr);
    EXPECT_EQ(ch->LfoC()->Kind(), DRV_LFO::kKindLfoGs);
    const VTG_TAG_VR& r = Reg(ch);
    EXPECT_EQ(Lfo(ch)->Computed().threeLfo, 0);
    EXPECT_EQ(Lfo(ch)->Computed().depthScaling, 0);
    EXPECT_EQ(r.lfoDelay, 30);
    EXPECT_EQ(r.lfoFadeIn, 20);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(r.lfo[i].own, 1) << i;
        EXPECT_EQ(r.lfo[i].wave, 2u) << i;
        EXPECT_EQ(r.lfo[i].phase, 120) << i;
    }
    const VTG_VR_LFO_UNIT& u = r.lfo[0];
    EXPECT_EQ(u.frequency, 156);
    EXPECT_EQ(u.keySync, 1);
    EXPECT_EQ(u.invert[0], 0);
    EXPECT_EQ(u.invert[1], 1);
    EXPECT_EQ(u.invert[2], 0);
    EXPECT_EQ(u.legSwitch[0], 1);
    EXPECT_EQ(u.legSwitch[1], 0);
    EXPECT_EQ(u.legSwitch[2], 1);
    EXPECT_EQ(u.legDepth[0], 300);
    EXPECT_EQ(u.legDepth[1], 100);
    EXPECT_EQ(u.legDepth[2], 2000);
}

TEST(LfoDriver, ModulationWheelAndRealTimeChanges)
{
    Three t;
    t.egPitch = 100;
    t.freq = 40;
    LfoDriverFixture f(LfoDriverVoice{0x10, t.Build()});
    f.wheel(127);
    CTRLR_C& ctrlr = f.part()->Ctrlr();
    const int32_t pitch = ctrlr.GetPartValue_Modulation(3, 60);
    const int32_t cutoff = ctrlr.GetPartValue_Modulation(4, 60);
    const int32_t amp = ctrlr.GetPartValue_Modulation(5, 60);
    ASSERT_GT(pitch, 0) << "the wheel's default pitch depth";
    auto clampTo = [](int32_t v, int32_t hi) { return v < 0 ? 0 : v > hi ? hi : v; };

    DRV_CH_BASE_C* ch = f.on();
    ASSERT_NE(ch, nullptr);
    EXPECT_EQ(Reg(ch).lfo[0].pmDepth, clampTo(pitch, 1280));
    EXPECT_EQ(Reg(ch).lfo[0].cmDepth, clampTo(cutoff, 4800));
    EXPECT_EQ(Reg(ch).lfo[0].amDepth, clampTo(amp, 64));

    // The wheel back at rest, then the part's changes reach the register
    // image through the channel driver's real-time operations.
    f.wheel(0);
    ch->ChgChPmd();
    ch->ChgChAmd();
    ch->ChgChCmd();
    EXPECT_EQ(Reg(ch).lfo[0].pmDepth, 0);
    EXPECT_EQ(Reg(ch).lfo[0].amDepth, 0);
    EXPECT_EQ(Reg(ch).lfo[0].cmDepth, 0);

    f.prm(DRV_LFO::kPrmLfoRate, 127);
    ch->ChgChLfoFrequency();
    EXPECT_EQ(Reg(ch).lfo[0].frequency, 1000);
    f.prm(DRV_LFO::kPrmLfoDepth, 127);
    ch->ChgChVcePmd();
    EXPECT_EQ(Reg(ch).lfo[0].legDepth[0], 400);
    f.prm(DRV_LFO::kPrmLfoDepth, 0);
    ch->ChgChVcePmd();
    EXPECT_EQ(Reg(ch).lfo[0].legDepth[0], 0);
    // Delay and fade-in are not rewritten.
    f.prm(DRV_LFO::kPrmLfoDelay, 127);
    ch->ChgChLfoVibratoDelay();
    EXPECT_EQ(Reg(ch).lfoDelay, 0);
}

TEST(LfoDriver, StereoRightChannelCopiesTheLeft)
{
    Three t;
    t.freq = 70;
    t.delay = 40;
    t.pitchGroup = 0x44;
    t.egPitch = 150;
    LfoDriverVoice v{0x10, t.Build()};
    v.stereo = true;
    LfoDriverFixture f(v);
    DRV_CH_BASE_C* left = f.on(60, 0);
    ASSERT_NE(left, nullptr);
    VKEY_C* k = f.part()->Composite().Front();
    CKEY_C* rightKey = static_cast<NKEY_BASE_C*>(k->GetEndNkey())->GetCkey(1);
    ASSERT_NE(rightKey, nullptr);
    DRV_CH_BASE_C* right = static_cast<DRV_CH_BASE_C*>(rightKey->Drv());
    ASSERT_NE(right, left);
    EXPECT_EQ(right->GetChMode(), 2u);
    EXPECT_EQ(Reg(right).lfoDelay, 40);
    EXPECT_EQ(Reg(right).lfo[0].frequency, Reg(left).lfo[0].frequency);
    EXPECT_EQ(Reg(right).lfo[0].legDepth[0], 150);
    EXPECT_EQ(Reg(right).lfo[0].wave, 4u);
    EXPECT_EQ(Lfo(right)->Computed().freqReg, Lfo(left)->Computed().freqReg);
    EXPECT_EQ(Lfo(right)->Computed().egPmd, Lfo(left)->Computed().egPmd);
}

TEST(LfoDriver, GsControlsFollowTheResponseTables)
{
    struct Case {
        const char* name;
        uint8_t wave;
        int16_t egPitch;
        uint8_t program, depthCtrl;
        int16_t hook; // what the part's depth control makes of the depth
        int16_t reg;
    };
    const Case cases[] = {
        {"control 64 leaves the depth", 4, 100, 0, 64, 100, 100},
        {"127 raises a sine's depth to 422", 4, 100, 0, 127, 422, 400},
        {"127 leaves a random depth above 206", 3, 300, 0, 127, 300, 300},
        {"127 raises a random depth of 206 or less", 8, 206, 0, 127, 422, 400},
        {"control 0 caps at 0", 4, 300, 0, 0, 0, 0},
        {"control 79 raises to 61", 4, 10, 0, 79, 61, 61},
    };
    for (const Case& c : cases) {
        Single s;
        s.wave = c.wave;
        s.egPitch = c.egPitch;
        LfoDriverFixture f(LfoDriverVoice{0x09, s.Build()});
        f.prm(DRV_LFO::kPrmLfoDepth, c.depthCtrl);
        DRV_CH_BASE_C* ch = f.on();
        ASSERT_NE(ch, nullptr) << c.name;
        EXPECT_EQ(Lfo(ch)->ReflectCtrlrEgPmd(c.egPitch), c.hook) << c.name;
        EXPECT_EQ(Reg(ch).lfo[0].legDepth[0], c.reg) << c.name;
    }
}

TEST(LfoDriver, GsFrequencyAndDelayByProgram)
{
    struct Case {
        const char* name;
        uint8_t program, rate, delayCtrl;
        int32_t hookFreq, freq;
        int16_t delay;
    };
    // Frequency index 50: 156; block delay 10.
    const Case cases[] = {
        {"program 16, rate 127: offset 38", 16, 127, 64, 1060, 1016, 10},
        {"program 0, rate 0: capped at 0", 0, 0, 64, 0, 6, 10},
        {"program 0, rate 64 leaves it", 0, 64, 64, 156, 156, 10},
        {"program 22 uses delay curve 1", 22, 64, 127, 156, 156, 500},
        {"program 22, delay control 30", 22, 64, 30, 156, 156, 0},
        {"program 0 uses delay curve 0", 0, 64, 75, 156, 156, 26},
        {"program 43 uses delay curve 2", 43, 64, 48, 156, 156, 0},
    };
    for (const Case& c : cases) {
        Single s;
        s.freq = 50;
        s.delayAndEnables = 10;
        LfoDriverFixture f(LfoDriverVoice{0x09, s.Build()});
        f.prm(DRV_LFO::kPrmProgram, c.program);
        f.prm(DRV_LFO::kPrmLfoRate, c.rate);
        f.prm(DRV_LFO::kPrmLfoDelay, c.delayCtrl);
        DRV_CH_BASE_C* ch = f.on();
        ASSERT_NE(ch, nullptr) << c.name;
        EXPECT_EQ(Lfo(ch)->ReflectCtrlrFreq(156), c.hookFreq) << c.name;
        EXPECT_EQ(Reg(ch).lfo[0].frequency, c.freq) << c.name;
        EXPECT_EQ(Reg(ch).lfoDelay, c.delay) << c.name;
    }
}

TEST(LfoDriver, GsModulationSetsTheTotalDepth)
{
    for (uint8_t egAmp : {0, 100}) {
        Single s;
        s.egAmp = egAmp;
        s.egCutoff = 100;
        LfoDriverFixture f(LfoDriverVoice{0x09, s.Build()});
        f.wheel(127);
        CTRLR_C& ctrlr = f.part()->Ctrlr();
        const int32_t pitch = ctrlr.GetPartValue_Modulation(3, 60);
        const int32_t cutoff = ctrlr.GetPartValue_Modulation(4, 60);
        const int32_t amp = ctrlr.GetPartValue_Modulation(5, 60);
        DRV_CH_BASE_C* ch = f.on();
        ASSERT_NE(ch, nullptr);
        auto total = [](int32_t m, int32_t own, int32_t hi) {
            const int32_t d = m - own;
            return d < 0 ? 0 : d > hi ? hi : d;
        };
        EXPECT_EQ(Reg(ch).lfo[0].pmDepth, total(pitch, 0, 1280));
        EXPECT_EQ(Reg(ch).lfo[0].amDepth, total(amp, egAmp, 64)) << int(egAmp);
        EXPECT_EQ(Reg(ch).lfo[0].cmDepth, total(cutoff, 100, 4800));
        if (egAmp == 100) {
            EXPECT_EQ(Reg(ch).lfo[0].amDepth, 0) << "a modulation depth below the voice's own gives 0";
        }
    }
}

TEST(LfoDriver, GsKitUsesDelayCurveZeroAndThePitchGroup)
{
    Three t;
    t.delay = 10;
    t.pitchGroup = 3; // random
    t.egPitch = 300;
    LfoDriverFixture f(LfoDriverVoice{0x23, t.Build()});
    f.prm(DRV_LFO::kPrmProgram, 22); // curve 1 for a GS voice
    f.prm(DRV_LFO::kPrmLfoDelay, 127);
    f.prm(DRV_LFO::kPrmLfoDepth, 127);
    DRV_CH_BASE_C* ch = f.on();
    ASSERT_NE(ch, nullptr);
    EXPECT_EQ(ch->LfoC()->Kind(), DRV_LFO::kKindLfoGsKit);
    EXPECT_EQ(Reg(ch).lfoDelay, 412);
    EXPECT_EQ(Lfo(ch)->ReflectCtrlrEgPmd(300), 300) << "a random pitch wave keeps a depth above 206";
    EXPECT_EQ(Lfo(ch)->ReflectCtrlrEgPmd(200), 422);
}

TEST(LfoDriver, UniversalKeyOn)
{
    struct Case {
        const char* name;
        uint8_t speed, rate;
        int32_t freq;
        int16_t egPitch;
        uint8_t depthCtrl;
        int16_t egPitchReg;
    };
    const Case cases[] = {
        {"speed 30", 30, 64, 300, 300, 64, 300},
        {"speed 200 or more", 200, 64, 2000, 300, 127, 400},
        {"speed 255", 255, 64, 2000, -10, 64, 0},
        {"rate control 0 caps", 30, 0, 15, 100, 96, 300},
        {"rate control 127 raises", 30, 127, 1000, 100, 0, 0},
    };
    for (const Case& c : cases) {
        Universal u;
        u.wave = 0x40 | 4;
        u.speed = c.speed;
        u.egPitch = c.egPitch;
        u.egCutoff = 5000;
        u.egAmp = 200;
        u.delay = 100;
        u.fadeIn = 1000;
        LfoDriverFixture f(LfoDriverVoice{0x00, u.Build()});
        f.prm(DRV_LFO::kPrmLfoRate, c.rate);
        f.prm(DRV_LFO::kPrmLfoDepth, c.depthCtrl);
        DRV_CH_BASE_C* ch = f.on();
        ASSERT_NE(ch, nullptr) << c.name;
        const VTG_TAG_VR& r = Reg(ch);
        EXPECT_EQ(r.lfoDelay, 100) << c.name;
        EXPECT_EQ(r.lfoFadeIn, 1000) << c.name;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(r.lfo[i].own, 1) << c.name;
            EXPECT_EQ(r.lfo[i].wave, 4u) << c.name;
            EXPECT_EQ(r.lfo[i].phase, 0) << c.name;
        }
        const VTG_VR_LFO_UNIT& x = r.lfo[0];
        EXPECT_EQ(x.frequency, c.freq) << c.name;
        EXPECT_EQ(x.keySync, 1) << c.name;
        EXPECT_EQ(x.invert[0] | x.invert[1] | x.invert[2], 0) << c.name;
        EXPECT_EQ(x.amDepthRate, 96) << c.name;
        EXPECT_EQ(x.legSwitch[0] & x.legSwitch[1] & x.legSwitch[2], 1) << c.name;
        EXPECT_EQ(x.legDepth[0], c.egPitchReg) << c.name;
        EXPECT_EQ(x.legDepth[1], 128) << c.name;
        EXPECT_EQ(x.legDepth[2], 4800) << c.name;
        EXPECT_EQ(x.maxDepth[0], 1200) << c.name;
        EXPECT_EQ(x.maxDepth[1], 255) << c.name;
        EXPECT_EQ(x.maxDepth[2], 4800) << c.name;
    }
}

TEST(LfoDriver, UniversalRealTimeChanges)
{
    Universal u;
    u.speed = 30;
    u.egPitch = 100;
    u.egAmp = 20;
    u.egCutoff = 300;
    LfoDriverFixture f(LfoDriverVoice{0x00, u.Build()});
    DRV_CH_BASE_C* ch = f.on();
    ASSERT_NE(ch, nullptr);
    EXPECT_EQ(ch->LfoC()->Kind(), DRV_LFO::kKindLfoUnv);
    EXPECT_EQ(Reg(ch).lfo[0].pmDepth, 0);
    // The voice-fixed and voice-variable steps answer 0 in this form, and
    // the LFO-EG changes of the base do nothing.
    EXPECT_EQ(Lfo(ch)->CalcVceFixedEgPmd(100), 0);
    EXPECT_EQ(Lfo(ch)->ReflectVceVariableEgPmd(100), 0);
    f.prm(DRV_LFO::kPrmLfoDepth, 127);
    ch->ChgChVcePmd();
    EXPECT_EQ(Reg(ch).lfo[0].legDepth[0], 100);
    // A pitch-depth change rewrites both the controller and the LFO-EG depth.
    f.wheel(127);
    const int32_t pitch = f.part()->Ctrlr().GetPartValue_Modulation(3, 60);
    ch->ChgChPmd();
    EXPECT_EQ(Reg(ch).lfo[0].pmDepth, pitch > 1280 ? 1280 : pitch);
    EXPECT_EQ(Reg(ch).lfo[0].legDepth[0], 400);
    f.prm(DRV_LFO::kPrmLfoRate, 127);
    ch->ChgChLfoFrequency();
    EXPECT_EQ(Reg(ch).lfo[0].frequency, 1000);
    ch->ChgChAmd();
    EXPECT_EQ(Reg(ch).lfo[0].legDepth[1], 20);
    ch->ChgChCmd();
    EXPECT_EQ(Reg(ch).lfo[0].legDepth[2], 300);
}

TEST(LfoDriver, TablesHoldTheirGivenRows)
{
    // Rows the rules print, and the filled rows' order.
    EXPECT_EQ(DRV_LFO::tCnvVceLfoFrequency[4], 13);
    EXPECT_EQ(DRV_LFO::tCnvVceLfoFrequency[63], 197);
    EXPECT_EQ(DRV_LFO::tCnvVceLfoFrequency[68], 313);
    const int32_t rate[16] = {15, 20, 25, 30, 35, 40, 46, 51, 57, 63, 68, 74, 80, 86, 92, 99};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(DRV_LFO::tCnvPartLfoFrequency[i], rate[i]) << i;
    EXPECT_EQ(DRV_LFO::tCnvPartLfoFrequency[64], 455);
    EXPECT_EQ(DRV_LFO::tCnvPartLfoFrequency[127], 1000);
    for (int i = 1; i < 128; ++i) {
        const int32_t step = DRV_LFO::tCnvPartLfoFrequency[i] - DRV_LFO::tCnvPartLfoFrequency[i - 1];
        EXPECT_TRUE(step >= 5 && step <= 9) << i;
    }
    const int16_t delayTop[16] = {178, 189, 201, 213, 227, 241, 256, 272, 290, 308, 327, 348, 371, 394, 420, 447};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(DRV_LFO::tCnvPartLfoDelayFadeInTime[112 + i], delayTop[i]) << i;
    EXPECT_EQ(DRV_LFO::tCnvPartLfoDelayFadeInTime[15], 1);
    EXPECT_EQ(DRV_LFO::tCnvPartLfoDelayFadeInTime[16], 2);
    EXPECT_EQ(DRV_LFO::tCnvPartLfoDelayFadeInTime[29], 2);
    EXPECT_EQ(DRV_LFO::tCnvPartLfoDelayFadeInTime[64], 12);
    for (int i = 1; i < 128; ++i) {
        EXPECT_GE(DRV_LFO::tCnvPartLfoDelayFadeInTime[i], DRV_LFO::tCnvPartLfoDelayFadeInTime[i - 1]) << i;
        EXPECT_GE(DRV_LFO_GS::tGsCnvtVibDepthMuToUtg[i], DRV_LFO_GS::tGsCnvtVibDepthMuToUtg[i - 1]) << i;
        EXPECT_GE(DRV_LFO_GS::tGsCnvtVibDelayLfoRnd[i], DRV_LFO_GS::tGsCnvtVibDelayLfoRnd[i - 1]) << i;
        for (int curve = 0; curve < 3; ++curve)
            EXPECT_GE(DRV_LFO_GS::tGsCnvtVibDelayMuToUtg[curve][i], DRV_LFO_GS::tGsCnvtVibDelayMuToUtg[curve][i - 1]);
    }
    const uint8_t curve1[] = {22, 53, 56, 57, 58, 59, 60, 64, 65, 66, 67, 68, 69, 70, 71, 76, 77, 84, 92, 94, 109, 110};
    const uint8_t curve2[] = {43, 73, 85, 91, 97, 111};
    int ones = 0, twos = 0;
    for (int p = 0; p < 128; ++p) {
        ones += DRV_LFO_GS::tGsPcDelayType[p] == 1;
        twos += DRV_LFO_GS::tGsPcDelayType[p] == 2;
    }
    EXPECT_EQ(ones, int(sizeof curve1));
    EXPECT_EQ(twos, int(sizeof curve2));
    for (uint8_t p : curve1)
        EXPECT_EQ(DRV_LFO_GS::tGsPcDelayType[p], 1) << int(p);
    for (uint8_t p : curve2)
        EXPECT_EQ(DRV_LFO_GS::tGsPcDelayType[p], 2) << int(p);
    struct Row {
        int curve, c, v;
    };
    for (const Row& r : {Row{0, 15, 0}, Row{0, 75, 26}, Row{0, 127, 412}, Row{1, 39, 0}, Row{1, 104, 510},
                         Row{1, 127, 510}, Row{2, 48, 0}, Row{2, 108, 510}})
        EXPECT_EQ(DRV_LFO_GS::tGsCnvtVibDelayMuToUtg[r.curve][r.c], r.v) << r.curve << "/" << r.c;
    for (const Row& r : {Row{0, 64, 0}, Row{0, 65, 7}, Row{0, 79, 61}, Row{0, 93, 122}, Row{0, 113, 206},
                         Row{0, 121, 422}, Row{0, 127, 422}})
        EXPECT_EQ(DRV_LFO_GS::tGsCnvtVibDepthMuToUtg[r.c], r.v) << r.c;
    for (const Row& r : {Row{0, 64, 0}, Row{0, 65, 4}, Row{0, 95, 64}, Row{0, 120, 178}, Row{0, 121, 206},
                         Row{0, 127, 206}})
        EXPECT_EQ(DRV_LFO_GS::tGsCnvtVibDelayLfoRnd[r.c], r.v) << r.c;
    EXPECT_EQ(DRV_LFO_GS::tGsPcLfoSpeed[0], 10);
    EXPECT_EQ(DRV_LFO_GS::tGsPcLfoSpeed[17], 38);
    EXPECT_EQ(DRV_LFO_GS::tGsPcLfoSpeed[54], 2);
    EXPECT_EQ(DRV_LFO_GS::tGsPcLfoSpeed[120], 0);
    const int16_t freqRows[][2] = {{20, 0},    {21, 17},   {22, 34},   {23, 50},   {24, 67},
                                   {120, 522}, {121, 639}, {122, 774}, {123, 892}, {124, 1060}, {165, 1060}};
    for (const auto& r : freqRows)
        EXPECT_EQ(DRV_LFO_GS::tGsCnvtLfoFreqMuToUtg[r[0]], r[1]) << r[0];
}

} // namespace
