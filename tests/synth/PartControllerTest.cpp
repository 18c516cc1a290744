// Part controllers: the amplitude-control table, controller values turned
// into the pitch, filter, volume and modulation a note's drivers read, the
// part-wide volume, expression, filter and tuning, publication once per tick
// and the behind voice's copy.

#include "synth/Suef.h"
#include "synth/support/ImageStart.h"
#include "synth/support/VoiceImageBuilder.h"
#include "synth/tone-generator/control/CtrlrTables.h"
#include "synth/tone-generator/control/UtgConcrete.h"
#include "synth/tone-generator/drivers/TimeTables.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include "synth/tone-generator/control/PartPrmIndex.h"

using namespace synthtest;
using UTG::CTRLR_C;

namespace {

Bytes PartControllerImage()
{
    VoiceImageBuilder b;
    const uint16_t w = b.AddWave();
    AddPlainVoice(b, w, 0, 0, 0);
    return b.Build();
}

struct PartControllerTg {
    explicit PartControllerTg(ksyn::sutg::CSuef* host = nullptr) : image(PartControllerImage())
    {
        startOnImage(*utg, image, nullptr, host);
    }
    void send(std::initializer_list<uint8_t> bytes) { sendMessage(*utg, bytes); }
    void cc(uint8_t c, uint8_t v) { send({0xB0, c, v, 0}); }
    void rpn(uint8_t msb, uint8_t lsb, uint8_t data, int lsbData = -1)
    {
        cc(101, msb);
        cc(100, lsb);
        cc(6, data);
        if (lsbData >= 0)
            cc(38, static_cast<uint8_t>(lsbData));
    }
    // Part parameters through the QX multi-part messages (family 0x08 and 0x0A).
    void multi(uint8_t address, uint8_t value) { send({0x08, address, value, 0}); }
    void multi2(uint8_t address, uint8_t value) { send({0x0A, address, value, 0}); }
    void bend(int value)
    {
        const int raw = value + 8192;
        send({0xE0, static_cast<uint8_t>(raw & 127), static_cast<uint8_t>(raw >> 7), 0});
    }
    void tick(int n = 1)
    {
        for (int i = 0; i < n; ++i)
            utg->TimerHandler();
    }
    UTG::PART_C* part() { return utg->GetPartDirect(0); }
    CTRLR_C& ctrlr() { return part()->Ctrlr(); }
    Bytes image;
    std::unique_ptr<UTG::UTG_CONCRETE> utg = std::make_unique<UTG::UTG_CONCRETE>();
};

} // namespace

TEST(PartControllerTables, AmplitudeControlTableKeepsItsShape)
{
    const auto t = UTG::tCnvtAmpToDb();
    for (int c = 0; c < 128; ++c) {
        EXPECT_EQ(t[0][c], UTG::kAmpToDbRow0[c]) << c;
        EXPECT_EQ(t[32][c], UTG::kAmpToDbRow32[c]) << c;
        EXPECT_EQ(t[0][c], UTG::AmpToDbCurve(257, uint8_t(c))) << "row 0 is the curve, column " << c;
        EXPECT_EQ(t[64][c], 0);
        for (int r = 1; r <= 4; ++r)
            EXPECT_EQ(t[r][c], t[0][c]);
        for (int r = 1; r <= 63; ++r)
            EXPECT_EQ(t[128 - r][c], -t[r][c]) << r << "/" << c;
    }
    for (int r = 0; r < 128; ++r)
        EXPECT_EQ(t[r][0], 0) << r;
    for (int r = 0; r <= 64; ++r) {
        EXPECT_EQ(t[r][127], UTG::kAmpToDbFullColumn[r]) << r;
        for (int c = 1; c < 128; ++c) {
            if (r < 64) {
                EXPECT_GE(t[r][c], t[r][c - 1]) << r << "/" << c;
            }
            if (r > 0) {
                EXPECT_LE(t[r][c], t[r - 1][c]) << r << "/" << c;
            }
            const int excess = t[r][c] - UTG::AmpToDbCurve(UTG::kAmpToDbFullColumn[r], uint8_t(c));
            EXPECT_GE(excess, -1) << r << "/" << c;
            EXPECT_LE(excess, 8) << r << "/" << c;
            if (excess > 1) {
                EXPECT_TRUE(r >= 5 && r <= 42 && c >= 112 && c <= 126) << r << "/" << c;
            }
        }
    }
    // The full column's named rows.
    const std::pair<int, int> full[] = {{0, 257}, {5, 225}, {10, 225}, {11, 206}, {17, 193}, {25, 155},
                                        {31, 131}, {33, 123}, {39, 99}, {40, 96}, {63, 4}};
    for (auto f : full)
        EXPECT_EQ(t[f.first][127], f.second) << f.first;
}

TEST(PartControllerTables, TimeTablesKeepTheirRowsAndRiseBetweenThem)
{
    const uint16_t* hold = UTG::tEG_HOLD_CNT_TBL();
    for (int i = 0; i < UTG::kEgHoldCntAnchorCount; ++i)
        EXPECT_EQ(hold[UTG::kEgHoldCntAnchors[i].index], UTG::kEgHoldCntAnchors[i].value);
    const std::pair<int, int> given[] = {{0, 0},    {1, 2},    {9, 2},     {10, 3},    {16, 3},    {32, 8},    {48, 19},   {60, 35},
                                         {64, 43},  {80, 99},  {96, 227},  {112, 524}, {113, 552}, {120, 795},
                                         {126, 1087}, {127, 1145}};
    for (auto g : given)
        EXPECT_EQ(hold[g.first], g.second) << g.first;
    for (int i = 11; i < 128; ++i)
        EXPECT_GE(hold[i], hold[i - 1]) << i;
    EXPECT_LT(hold[59], 35);
    EXPECT_GT(hold[61], 35);

    const uint8_t* idx = UTG::tCnvTimeToTableIndex();
    const std::pair<int, int> rows[] = {{0, 0}, {100, 33}, {500, 76}, {1000, 100}, {1999, 127}};
    for (auto r : rows)
        EXPECT_EQ(idx[r.first], r.second) << r.first;
    // The first time of each listed index.
    const std::pair<int, int> firsts[] = {{2, 1},    {17, 10},  {33, 16},  {94, 32},    {191, 48},
                                          {338, 64}, {556, 80}, {876, 96}, {1345, 112}, {1974, 127}};
    for (auto f : firsts) {
        EXPECT_EQ(idx[f.first], f.second) << f.first;
        EXPECT_LT(idx[f.first - 1], f.second) << f.first;
    }
    for (int i = 1; i < 2000; ++i)
        EXPECT_GE(idx[i], idx[i - 1]) << i;
    EXPECT_EQ(UTG::CnvTimeToTableIndex(50000), 127);
}

TEST(PartControllerTables, ArithmeticHelpers)
{
    struct Case {
        int got, want;
        const char* what;
    };
    const Case cases[] = {
        {CTRLR_C::Calc8191mul24(8191, 66), 200, "bend 8191 reads as 8192"},
        {CTRLR_C::Calc8191mul24(-8192, 66), -200, "full bend down"},
        {CTRLR_C::Calc8191mul24(8191, 88), 2400, "two octaves"},
        {CTRLR_C::Calc8191mul64(8191, 127), 8192, "filter, full"},
        {CTRLR_C::Calc8191mul64(-8192, 0), 8192, "filter, inverted depth"},
        {CTRLR_C::Calc8191to127(8191), 127, "bend to 7 bits"},
        {CTRLR_C::Calc8191to127(-8192), -127, "bend to 7 bits, down"},
        {CTRLR_C::Calc8191mul127(-8192, 127), 16384, "LFO depth of a bend is its magnitude"},
        {CTRLR_C::Calc127mul24(127, 76), 1200, "pitch control 12 semitones at full"},
        {CTRLR_C::Calc127mul64(127, 127, 1), 8192, "mode 1 unscaled"},
        {CTRLR_C::Calc127mul64(127, 127, 0), 256, "mode 0 shifted"},
        {CTRLR_C::Calc127mul64(127, 127, 2), 0, "other modes"},
        {CTRLR_C::Calc127mul127(127, 10), 1280, "127 counts as 128"},
        {CTRLR_C::Calc127mul127(126, 10), 1260, "126 stays"},
        {CTRLR_C::CalcInstAmp(0, 127), 257, "positive depth silences at controller 0"},
        {CTRLR_C::CalcInstAmp(127, 127), 0, "and restores at full"},
        {CTRLR_C::CalcInstAmp(127, 0), 257, "negative depth silences at full"},
        {CTRLR_C::CalcInstAmp(50, 64), 0, "depth 64 changes nothing"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.want) << c.what;
}

TEST(PartController, BendAndTuningReachTheNotePitch)
{
    PartControllerTg tg;
    CTRLR_C& c = tg.ctrlr();
    EXPECT_EQ(c.GetPartValue_Pitch(0, 60), 0);
    const std::pair<int, int> bends[] = {{8191, 200}, {-8192, -200}, {0, 0}, {4096, 100}};
    for (auto b : bends) {
        tg.bend(b.first);
        EXPECT_EQ(c.GetPartValue_Pitch(0, 60), b.second) << b.first;
    }
    // Bend range 12 through RPN 0/0: parameter 45 reads 76.
    tg.rpn(0, 0, 12);
    EXPECT_EQ(tg.part()->GetPartPrm(UTG::PartPrmIndex::kBendRange), 76);
    tg.bend(8191);
    EXPECT_EQ(c.GetPartValue_Pitch(0, 60), 1200);
    tg.bend(0);
    // Fine tune: 14 bits from MSB and LSB, 16320 and above give +100 cents.
    struct Tune {
        uint8_t msb, lsb;
        int cents;
    };
    const Tune fine[] = {{64, 0, 0}, {127, 64, 100}, {127, 127, 100}, {127, 63, 98}, {0, 0, -100}, {96, 0, 50}};
    for (const Tune& f : fine) {
        tg.rpn(0, 1, f.msb, f.lsb);
        EXPECT_EQ(c.GetPartValue_Pitch(0, 60), f.cents) << int(f.msb) << "/" << int(f.lsb);
    }
    tg.rpn(0, 1, 64, 0);
    // Coarse tune, then the master tuning (type 0) or the note shift (type 1).
    tg.rpn(0, 2, 66);
    EXPECT_EQ(c.GetPartValue_Pitch(0, 60), 200);
    tg.send({0x70, 0x06, 65, 0}); // master coarse +1 semitone
    EXPECT_EQ(c.GetPartValue_Pitch(0, 60), 300);
    EXPECT_EQ(c.GetPartValue_Pitch(1, 60), 200);
    tg.multi(0x08, 76); // note shift +12
    EXPECT_EQ(c.GetPartValue_Pitch(1, 60), 1400);
    // Limited to eight octaves: coarse, note shift, bend and aftertouch at
    // +24 semitones each and the fine tune at +100 cents.
    tg.rpn(0, 2, 88);
    tg.multi(0x08, 88);
    tg.rpn(0, 0, 24);
    tg.rpn(0, 1, 127, 127);
    tg.bend(8191);
    tg.multi(0x53, 88);
    tg.send({0xA0, 60, 127, 0});
    EXPECT_EQ(c.GetPartValue_Pitch(1, 60), 9600);
    EXPECT_EQ(c.GetPartValue_Pitch(1, 30), 7300) << "no aftertouch outside its keys";
    // Bend 0 is a pending pitch change; the tick publishes it once.
    const uint32_t before = tg.part()->Afct().Published(UTG::kAfctPitch);
    tg.tick();
    EXPECT_EQ(tg.part()->Afct().Published(UTG::kAfctPitch), before + 1);
    tg.tick();
    EXPECT_EQ(tg.part()->Afct().Published(UTG::kAfctPitch), before + 1);
}

TEST(PartController, ModulationDepthsArePublishedOncePerTick)
{
    PartControllerTg tg;
    CTRLR_C& c = tg.ctrlr();
    tg.tick();
    const UTG::AFCTDRV_C& afct = tg.part()->Afct();
    const uint32_t pmd = afct.Published(UTG::kAfctPmd);
    // Modulation wheel, LFO pitch depth 10 (the default): 127 counts as 128.
    const std::pair<uint8_t, int> wheel[] = {{127, 100}, {126, 98}, {64, 50}, {0, 0}};
    for (auto w : wheel) {
        tg.cc(1, w.first);
        EXPECT_EQ(c.GetPartValue_Modulation(3, 60), c.LfoDepth(0)) << "nothing before the tick";
        tg.tick();
        EXPECT_EQ(c.GetPartValue_Modulation(3, 60), w.second) << int(w.first);
    }
    EXPECT_EQ(afct.Published(UTG::kAfctPmd), pmd + 4);
    tg.tick(3);
    EXPECT_EQ(afct.Published(UTG::kAfctPmd), pmd + 4);
    // LFO filter and amplitude depths from channel aftertouch, with their limits.
    tg.multi(0x51, 127); // aftertouch LFO filter depth
    tg.multi(0x52, 127); // aftertouch LFO amplitude depth
    tg.send({0xD0, 0, 127, 0});
    tg.tick();
    EXPECT_EQ(c.GetPartValue_Modulation(4, 60), 4800);
    EXPECT_EQ(c.GetPartValue_Modulation(5, 60), 64);
    EXPECT_EQ(c.GetPartValue_Modulation(2, 60), 0);
    tg.send({0xD0, 0, 40, 0});
    tg.tick();
    EXPECT_EQ(c.GetPartValue_Modulation(4, 60), 75 * 40 * 128 >> 8);
    EXPECT_EQ(c.GetPartValue_Modulation(5, 60), 40 * 128 >> 8);
}

TEST(PartController, PolyphonicAftertouchPerNote)
{
    PartControllerTg tg;
    CTRLR_C& c = tg.ctrlr();
    tg.multi(0x56, 127); // polyphonic aftertouch LFO pitch depth
    const std::pair<uint8_t, bool> notes[] = {{35, false}, {36, true}, {97, true}, {98, false}};
    for (auto n : notes) {
        tg.send({0xA0, n.first, 127, 0});
        EXPECT_EQ(c.GetCtrlrValue(CTRLR_C::kPat, n.first), n.second ? 127 : 0) << int(n.first);
        // Evaluated per note while aftertouch is active: 128 x 128 x 10 >> 7 caps at 1280.
        EXPECT_EQ(c.GetPartValue_Modulation(3, n.first), n.second ? 1280 : 0) << int(n.first);
    }
    EXPECT_EQ(c.GetPartValue_Modulation(3, 60), 0);
    EXPECT_TRUE(c.Flags() & CTRLR_C::kFlgPatActive);
    tg.tick();
    EXPECT_TRUE(c.Flags() & CTRLR_C::kFlgPatActive) << "the tick keeps aftertouch active";
    // Note code 1 clears every note.
    c.RcvCtrlrValue(CTRLR_C::kPat, 0, 1);
    EXPECT_EQ(c.GetCtrlrValue(CTRLR_C::kPat, 36), 0);
    EXPECT_EQ(c.GetCtrlrValue(CTRLR_C::kPat, 97), 0);
    // Only in part mode 0.
    tg.send({0xA0, 60, 127, 0});
    EXPECT_EQ(c.GetPartValue_Modulation(3, 60), 1280);
    tg.multi(0x07, 1);
    EXPECT_EQ(c.GetPartValue_Modulation(3, 60), 0);
    // Unknown kinds read 0.
    EXPECT_EQ(c.GetCtrlrValue(6, 0), 0);
}

TEST(PartController, VolumeExpressionAndConnections)
{
    PartControllerTg tg;
    CTRLR_C& c = tg.ctrlr();
    // Volume 100, expression and master volume full: tCnvSquareDB[200].
    EXPECT_EQ(c.PartAmplitude(), 11);
    EXPECT_EQ(c.GetPartValue_Volume(0, 0, 60), 11);
    tg.cc(7, 127);
    EXPECT_EQ(c.PartAmplitude(), 0);
    tg.send({0x00, 0x04, 0, 0}); // master volume 0
    EXPECT_EQ(c.PartAmplitude(), 257);
    tg.send({0x00, 0x04, 127, 0});
    EXPECT_EQ(c.PartAmplitude(), 0);
    // Expression on the part volume (position 1, the default).
    const uint32_t vol = tg.part()->Afct().Published(UTG::kAfctAmplitude);
    tg.cc(11, 0);
    EXPECT_EQ(c.PartExpression(), 0);
    EXPECT_EQ(c.InstExpression(), 127);
    EXPECT_EQ(c.PartAmplitude(), 257);
    EXPECT_GT(tg.part()->Afct().Published(UTG::kAfctAmplitude), vol);
    // Expression on the channels.
    const uint32_t exp = tg.part()->Afct().Published(UTG::kAfctAmplitude);
    tg.multi2(0x11, 0);
    EXPECT_EQ(c.InstExpression(), 0);
    EXPECT_EQ(c.PartExpression(), 127);
    EXPECT_EQ(c.PartAmplitude(), 0);
    EXPECT_GT(tg.part()->Afct().Published(UTG::kAfctAmplitude), exp);
    tg.cc(11, 127);
    // Connections: where an effect resource applies the part volume, the
    // channel does not.
    tg.cc(7, 100);
    struct Case {
        uint8_t type;
        int connection;
        int want;
    };
    const Case cases[] = {{0, 0, 11}, {1, 0, 0}, {2, 0, 0}, {2, 2, 11}, {0, 3, 0}, {1, 7, 0},
                          {2, 8, 11}, {1, 8, 0}, {0, 8, 0}};
    for (const Case& k : cases)
        EXPECT_EQ(c.GetPartValue_Volume(k.type, k.connection, 60), k.want) << int(k.type) << "/" << k.connection;
    tg.cc(11, 0);
    EXPECT_EQ(c.GetPartValue_Volume(1, 8, 60), 257);
    EXPECT_EQ(c.GetPartValue_Volume(0, 2, 60), 257);
    EXPECT_EQ(c.GetPartValue_Volume(0, 0, 60), 257) << "never beyond silent";
}

TEST(PartController, AmplitudeControlStaysWithinSilentAndFull)
{
    PartControllerTg tg;
    CTRLR_C& c = tg.ctrlr();
    tg.multi(0x1F, 0); // modulation wheel amplitude control: row 0
    tg.cc(1, 127);
    tg.tick();
    EXPECT_EQ(c.GetPartValue_Volume(0, 0, 60), 257);
    tg.multi(0x1F, 127); // the mirror row: a gain, limited to full
    tg.tick();
    EXPECT_EQ(c.GetPartValue_Volume(0, 0, 60), 0);
    const uint32_t vol = tg.part()->Afct().Published(UTG::kAfctAmplitude);
    tg.cc(1, 64);
    EXPECT_EQ(tg.part()->Afct().Published(UTG::kAfctAmplitude), vol) << "published by the tick";
    tg.tick();
    EXPECT_EQ(tg.part()->Afct().Published(UTG::kAfctAmplitude), vol + 1);
    // Volume factor: positive depth lowers at controller 0.
    tg.multi(0x1F, 64);
    tg.multi2(0x40, 127);
    tg.cc(1, 0);
    tg.tick();
    EXPECT_EQ(c.GetPartValue_Volume(0, 2, 60), 257);
    tg.cc(1, 127);
    tg.tick();
    EXPECT_EQ(c.GetPartValue_Volume(0, 2, 60), 0);
}

// A note keyed on between a controller change and the next tick hears the
// change already, as pitch and filter do; the tick still publishes it.
TEST(PartController, TheVolumeANoteReadsIsUpToDateBeforeTheTick)
{
    PartControllerTg tg;
    CTRLR_C& c = tg.ctrlr();
    tg.tick();
    const UTG::AFCTDRV_C& afct = tg.part()->Afct();
    // Amplitude control of the modulation wheel, row 0: full wheel is silent.
    tg.multi(0x1F, 0);
    tg.cc(1, 127);
    EXPECT_EQ(c.GetPartValue_Volume(0, 0, 60), 257) << "the amplitude sum before the tick";
    // Volume factor of the wheel: a positive depth lowers at controller 0.
    tg.multi(0x1F, 64);
    tg.multi2(0x40, 127);
    tg.cc(1, 0);
    EXPECT_EQ(c.GetPartValue_Volume(0, 2, 60), 257) << "the volume-factor sum before the tick";
    const uint32_t published = afct.Published(UTG::kAfctAmplitude);
    tg.tick();
    const uint32_t afterTick = afct.Published(UTG::kAfctAmplitude);
    EXPECT_GT(afterTick, published) << "the tick still publishes the change";
    tg.tick();
    EXPECT_EQ(afct.Published(UTG::kAfctAmplitude), afterTick) << "and only once";
    EXPECT_EQ(c.GetPartValue_Volume(0, 2, 60), 257);
    tg.cc(1, 127);
    EXPECT_EQ(c.GetPartValue_Volume(0, 2, 60), 0);
}

TEST(PartController, FilterOffsetAndControllers)
{
    PartControllerTg tg;
    CTRLR_C& c = tg.ctrlr();
    const uint32_t before = tg.part()->Afct().Published(UTG::kAfctCutoff);
    const std::pair<uint8_t, int> cutoff[] = {{64, 0}, {127, 4800}, {0, -4800}, {96, 2400}};
    for (auto k : cutoff) {
        tg.cc(74, k.first);
        EXPECT_EQ(c.GetPartValue_Filter(60), k.second) << int(k.first);
    }
    EXPECT_EQ(tg.part()->Afct().Published(UTG::kAfctCutoff), before + 3);
    tg.cc(74, 127);
    tg.multi(0x1E, 127); // modulation wheel filter control: beyond the limit
    tg.cc(1, 127);
    EXPECT_EQ(c.GetPartValue_Filter(60), 4800);
}

TEST(PartController, ResetAndTheBehindVoiceCopy)
{
    PartControllerTg tg;
    UTG::PART_C* p = tg.part();
    tg.bend(8191);
    tg.cc(1, 90);
    tg.send({0xD0, 0, 50, 0});
    tg.send({0xA0, 60, 70, 0});
    // Behind copy that follows the live controllers.
    p->CopyPrmForBehindVoice(false);
    CTRLR_C& behind = p->BehindCtrlr();
    EXPECT_FALSE(behind.IsFront());
    EXPECT_EQ(behind.GetCtrlrValue(CTRLR_C::kMw, 0), 90);
    EXPECT_EQ(behind.GetPartValue_Pitch(0, 60), 200);
    tg.bend(-8192);
    EXPECT_EQ(behind.GetPartValue_Pitch(0, 60), -200);
    // A kept copy is frozen.
    p->CopyPrmForBehindVoice(true);
    tg.bend(0);
    EXPECT_EQ(p->BehindCtrlr().GetPartValue_Pitch(0, 60), -200);
    EXPECT_EQ(tg.ctrlr().GetPartValue_Pitch(0, 60), 0);
    // Reset all controllers.
    tg.cc(121, 0);
    for (uint8_t kind : {CTRLR_C::kBend, CTRLR_C::kCat, CTRLR_C::kMw, CTRLR_C::kAc1, CTRLR_C::kAc2})
        EXPECT_EQ(tg.ctrlr().GetCtrlrValue(kind, 0), 0) << int(kind);
    EXPECT_EQ(tg.ctrlr().GetCtrlrValue(CTRLR_C::kPat, 60), 0);
}

TEST(PartController, EffectHostReadsTheControllersOfEitherVoice)
{
    struct Host : ksyn::sutg::CSuef {
        void Reset() override {}
        void ProcessMessage(uint8_t, uint8_t, uint8_t) override {}
        void AttachPartCtrlPrmFunc(void* u, UEF_PART_CTRL_FUNC f) override
        {
            user = u;
            read = f;
        }
        void EffectCtrlDepth() override { ++depthRefreshes; }
        void* user = nullptr;
        UEF_PART_CTRL_FUNC read = nullptr;
        int depthRefreshes = 0;
    } host;
    PartControllerTg tg(&host);
    ASSERT_NE(host.read, nullptr);
    const int refreshes = host.depthRefreshes;
    tg.bend(8191);
    tg.cc(1, 30);
    tg.send({0xD0, 0, 40, 0});
    tg.cc(16, 50);
    tg.cc(17, 60);
    EXPECT_EQ(host.depthRefreshes, refreshes + 5) << "every controller refreshes the host's depths";
    tg.part()->CopyPrmForBehindVoice(true);
    tg.cc(1, 31);
    UEF_CTRL_PRM_s r{};
    host.read(host.user, 0, &r, 1);
    EXPECT_EQ(r.modulation, 31);
    EXPECT_EQ(r.pitchBend, 8191);
    EXPECT_EQ(r.channelPressure, 40);
    EXPECT_EQ(r.assign1, 50);
    EXPECT_EQ(r.assign2, 60);
    host.read(host.user, 0, &r, 0);
    EXPECT_EQ(r.modulation, 30) << "the behind voice's copy";
    // An assignable controller on the sustain pedal reads the pedal.
    tg.multi(0x59, 64);
    tg.cc(64, 100);
    host.read(host.user, 0, &r, 1);
    EXPECT_EQ(r.assign1, 100);
    // No part: the record stays as it is.
    UEF_CTRL_PRM_s untouched{1, 2, 3, 4, 5};
    host.read(host.user, 100, &untouched, 1);
    EXPECT_EQ(untouched.modulation, 1);
    EXPECT_EQ(untouched.assign2, 5);
}
