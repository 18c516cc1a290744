// The piano's damper model: key positions after key-off, the automatic key
// rise, sostenuto and sustain pedal, key-position input, the staccato mark,
// the damper's key-off sound and the end of string resonance.

#include "synth/tone-generator/control/Afctdrv.h"
#include "synth/tone-generator/control/NkeyPiano.h"
#include "synth/tone-generator/control/Vf.h"
#include "synth/tone-generator/control/Vkpc.h"
#include "synth/tone-generator/control/Vkkof.h"
#include "synth/tone-generator/control/Vksrc.h"
#include "synth/tone-generator/control/Vkey.h"
#include "synth/tone-generator/drivers/TimeTables.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

using namespace UTG;

namespace {

// A piano note key that only records its key-off.
class TestNkey : public NKPF_C {
public:
    TestNkey(VKEY_C* parent, uint8_t note, uint8_t velocity, uint8_t owner = 0, int8_t octave = 0) : NKPF_C(parent)
    {
        note_ = note;
        vel_ = velocity;
        owner_ = owner;
        oct_ = octave;
    }
    void KeyOff() override
    {
        atrb_ |= kKeyOffReceived;
        ++keyOffs;
    }
    int keyOffs = 0;
};

// The voice key whose chain and voice the model reads.
class ChainVkey : public VKEY_C {
public:
    void InitVce(const uint8_t*, uint16_t) override {}
    void MoveToBehind(bool) override {}
    void KeyOn(KEYC_KON_PRM*) override {}
    void KeyOff(KEYC_KON_PRM*) override {}
    void AllKof(uint8_t) override {}
    void AllDmp() override {}
    void PrtmCtrl(uint8_t, uint8_t) override {}
    void ResetPrtmCtrl() override {}
    void Hold() override {}
    void Sost(bool) override {}
    void RlsNkey(NKEY_C*, uint8_t) override {}
    void GetOthrEvt(int) override {}
    const uint8_t* VcePtr() const override { return voice; }
    int GetNote(KEYC_KON_PRM*) const override { return 0; }
    bool IsFrontVoice() const override { return true; }
    UTG_CONCRETE* Ifm() const override { return nullptr; }
    PART_C* Part() const override { return nullptr; }
    const VD_C* Vdc() const override { return nullptr; }
    uint8_t GetNkInfo() const override { return 0; }
    void SetKofVceVol(int16_t) override {}
    int16_t GetKofVceVol() const override { return 0; }
    NKEY_C* GetTopNkey() const override { return top; }
    void SetTopNkey(NKEY_C* nk) override { top = nk; }
    NKEY_C* GetEndNkey() const override { return end; }
    void SetEndNkey(NKEY_C* nk) override { end = nk; }
    VKEY_TYPE GetVkeyType() const override { return kVkeyPiano; }

    void Link(NKEY_C* nk)
    {
        nk->SetPrevNkey(end);
        nk->SetNextNkey(nullptr);
        if (end)
            end->SetNextNkey(nk);
        else
            top = nk;
        end = nk;
    }

    uint8_t voice[40] = {};
    NKEY_C* top = nullptr;
    NKEY_C* end = nullptr;
};

class PianoDamperOwner : public VF_OWNER_C {
public:
    PianoDamperOwner() { afct.Init(); }
    VKEY_C* VfVkey() const override { return const_cast<ChainVkey*>(&vkey); }
    uint32_t VfTicks() const override { return ticks; }
    AFCTDRV_C* VfAfct() const override { return const_cast<AFCTDRV_C*>(&afct); }
    void VfSresoKeyOff(uint8_t note) override { sresoOffs.push_back(note); }
    void VfKofKeyOn(KEYC_KON_PRM* key) override { keyOffSounds.push_back(*key); }

    ChainVkey vkey;
    uint32_t ticks = 0;
    AFCTDRV_C afct;
    std::vector<uint8_t> sresoOffs;
    std::vector<KEYC_KON_PRM> keyOffSounds;
};

class PianoDamperTest : public ::testing::Test {
protected:
    // A key pressed: its note key in the chain and the model told.
    TestNkey& Press(uint8_t note, uint8_t velocity, uint8_t owner = 0)
    {
        keys.emplace_back(new TestNkey(&o.vkey, note, velocity, owner));
        o.vkey.Link(keys.back().get());
        vf.KeyOn(note, velocity);
        return *keys.back();
    }
    // A key released as the voice key releases it.
    NKEY_C* Release(uint8_t note, uint8_t velocity, uint8_t owner = 0)
    {
        NKEY_C* nk = vf.KeyOff(note, 128, owner, velocity);
        if (nk)
            nk->KeyOff();
        return nk;
    }
    uint32_t Notified() const { return o.afct.Published(VF_C::kAfctFelt); }

    PianoDamperOwner o;
    VF_C vf{&o};
    std::vector<std::unique_ptr<TestNkey>> keys;
};

} // namespace

// The key position a released key takes, then its automatic rise: a step
// every fourth rise tick (every 200 ms), 45 down, or to 0 below 46.
TEST_F(PianoDamperTest, KeyOffVelocityGivesKeyPositionsAndRise)
{
    struct Case {
        uint8_t velocity;
        std::vector<uint8_t> positions; // after key-off, then after each step
    };
    const Case cases[] = {
        {0, {55, 10, 0}}, {20, {46, 1, 0}}, {37, {40, 0}}, {38, {38, 0}}, {39, {37, 0}},
        {40, {30, 0}},    {41, {10, 0}},    {42, {3, 0}},  {43, {0}},
        {64, {0}},        {127, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.velocity));
        VF_C model(&o);
        model.Init();
        model.RcvDamper(0);
        model.KeyOn(60, 100);
        EXPECT_EQ(model.KeyOff(60, 128, 255, c.velocity), nullptr);
        ASSERT_EQ(model.Key(60).keyPos, c.positions[0]);
        EXPECT_EQ(model.AutoDownBit(60), c.positions[0] != 0);
        for (size_t step = 1; step < c.positions.size(); ++step) {
            for (int tick = 0; tick < 3; ++tick) {
                model.AutoDown();
                EXPECT_EQ(model.Key(60).keyPos, c.positions[step - 1]) << "no step before the fourth rise tick";
            }
            model.AutoDown();
            EXPECT_EQ(model.Key(60).keyPos, c.positions[step]);
            EXPECT_EQ(model.GetFelt(60), c.positions[step]);
        }
        EXPECT_FALSE(model.AutoDownBit(60));
        for (int tick = 0; tick < 8; ++tick)
            model.AutoDown();
        EXPECT_EQ(model.Key(60).keyPos, 0);
    }
}

// A key released from free to damped plays the damper's key-off sound with
// the loudest velocity since the string was last damped, once; the felt
// change is notified and the string resonance it fed ends.
TEST_F(PianoDamperTest, DampedStringPlaysKeyOffSoundOnce)
{
    vf.RcvDamper(0);
    Press(64, 70);
    o.ticks = 5;
    Press(64, 90); // louder: time and velocity move
    Press(64, 40); // softer: kept
    EXPECT_EQ(vf.Key(64).maxVel, 90);
    EXPECT_EQ(vf.Key(64).konTime, 5u);
    o.ticks = 30;
    EXPECT_EQ(vf.CalcTime(64), 25u);

    // Three note keys down: the first two key-offs leave the string free.
    const uint32_t before = Notified();
    EXPECT_EQ(Release(64, 64), keys[0].get());
    EXPECT_EQ(Release(64, 64), keys[1].get());
    EXPECT_EQ(vf.GetFelt(64), 127);
    EXPECT_TRUE(o.keyOffSounds.empty());
    EXPECT_TRUE(o.sresoOffs.empty());
    EXPECT_EQ(Notified(), before);

    EXPECT_EQ(Release(64, 64), keys[2].get());
    EXPECT_EQ(vf.GetFelt(64), 0);
    ASSERT_EQ(o.keyOffSounds.size(), 1u);
    EXPECT_EQ(o.keyOffSounds[0].note, 64);
    EXPECT_EQ(o.keyOffSounds[0].velocity, 90);
    EXPECT_EQ(o.keyOffSounds[0].octave, 0);
    EXPECT_EQ(vf.Key(64).maxVel, 0);
    EXPECT_EQ(o.sresoOffs, std::vector<uint8_t>{64});
    EXPECT_EQ(Notified(), before + 1);

    // A key-off of a string already damped plays nothing more.
    EXPECT_EQ(vf.KeyOff(64, 128, 255, 64), nullptr);
    EXPECT_EQ(o.keyOffSounds.size(), 1u);
}

// The owner and octave bytes choose the note key; a key-off whose owner
// holds none of the string's keys changes nothing.
TEST_F(PianoDamperTest, KeyOffOfAnotherOwnerChangesNothing)
{
    vf.RcvDamper(0);
    Press(50, 80, 2);
    EXPECT_EQ(vf.KeyOff(50, 128, 1, 64), nullptr);
    EXPECT_EQ(vf.Key(50).keyPos, 127);
    EXPECT_TRUE(o.keyOffSounds.empty());
    EXPECT_EQ(vf.KeyOff(50, 0, 2, 64), keys[0].get());
    EXPECT_EQ(o.keyOffSounds.size(), 1u);

    // Two keys of one string in two octave bytes: an octave-bound key-off
    // counts only its own, so the string rises although the other is down.
    keys.emplace_back(new TestNkey(&o.vkey, 52, 80, 0, 0));
    o.vkey.Link(keys.back().get());
    keys.emplace_back(new TestNkey(&o.vkey, 52, 80, 0, 1));
    o.vkey.Link(keys.back().get());
    vf.KeyOn(52, 80);
    EXPECT_EQ(vf.KeyOff(52, 1, 255, 64), keys[2].get());
    EXPECT_EQ(vf.Key(52).keyPos, 0);
    EXPECT_EQ(vf.KeyOff(52, 128, 255, 64), keys[1].get()) << "any octave: the first of the string's keys";
}

// Sostenuto taken while a key is down keeps its string free after the key
// is released; letting it go damps the string and plays its key-off sound.
TEST_F(PianoDamperTest, SostenutoHoldsStringUntilReleased)
{
    vf.RcvDamper(0);
    Press(60, 100);
    Press(62, 90);
    Release(62, 64);
    o.keyOffSounds.clear();
    o.sresoOffs.clear();
    vf.RcvSost(true);
    EXPECT_EQ(vf.GetKeyp_withSost(60), 127);
    EXPECT_EQ(vf.GetKeyp_withSost(62), 0) << "a key already up is not held";

    Release(60, 64);
    EXPECT_EQ(vf.Key(60).keyPos, 0);
    EXPECT_EQ(vf.GetKeyp_withSost(60), 127);
    EXPECT_EQ(vf.GetFelt(60), 127);
    EXPECT_TRUE(o.keyOffSounds.empty());
    EXPECT_TRUE(o.sresoOffs.empty());

    vf.RcvSost(false);
    EXPECT_EQ(vf.GetFelt(60), 0);
    ASSERT_EQ(o.keyOffSounds.size(), 1u);
    EXPECT_EQ(o.keyOffSounds[0].note, 60);
    EXPECT_EQ(o.keyOffSounds[0].velocity, 100);
    EXPECT_EQ(o.sresoOffs, std::vector<uint8_t>{60});
}

// With the sustain pedal fully down every released string stays free and
// plays no key-off sound; the pedal rising damps them without one.
TEST_F(PianoDamperTest, SustainPedalKeepsStringsFree)
{
    vf.RcvDamper(127);
    Press(40, 100);
    Press(41, 100);
    Release(40, 64);
    Release(41, 0);
    EXPECT_EQ(vf.GetFelt(40), 127);
    EXPECT_EQ(vf.GetFelt(41), 127);
    EXPECT_TRUE(o.keyOffSounds.empty());
    EXPECT_EQ(o.sresoOffs, (std::vector<uint8_t>{40, 41})) << "the key-off ends the string resonance";

    // Half pedal: a key rising above it sets the felt, the rest rest on it.
    vf.RcvDamper(30);
    EXPECT_EQ(vf.GetFelt(40), 30);
    EXPECT_EQ(vf.GetFelt(41), 55);
    EXPECT_EQ(vf.Key(40).maxVel, 0);
    EXPECT_EQ(vf.Key(41).maxVel, 0);
    vf.RcvDamper(0);
    EXPECT_EQ(vf.GetFelt(40), 0);
    EXPECT_TRUE(o.keyOffSounds.empty());
}

// Key-position input: 0..4 read as key up, 5..29 as partly raised, 30 and
// above are ignored; a lowered key keys off its note keys and the key
// position then drops to 0 at once on key-off.
TEST_F(PianoDamperTest, KeyPositionInput)
{
    struct Case {
        uint8_t value;
        uint8_t keyPos; // 127: ignored
    };
    const Case cases[] = {{0, 0}, {4, 0}, {5, 5}, {6, 10}, {29, 125}, {30, 127}, {127, 127}, {200, 127}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.value));
        keys.clear();
        o.vkey.top = o.vkey.end = nullptr;
        o.keyOffSounds.clear();
        vf.Init();
        vf.RcvDamper(0);
        TestNkey& nk = Press(70, 100);
        vf.RcvPat(70, c.value);
        EXPECT_EQ(vf.Key(70).keyPos, c.keyPos);
        EXPECT_EQ(nk.keyOffs, c.keyPos == 127 ? 0 : 1);
        EXPECT_EQ(o.keyOffSounds.size(), c.keyPos == 127 ? 0u : 1u);
    }
    vf.SetPatMode();
    Press(72, 100);
    vf.KeyOff(72, 128, 255, 0);
    EXPECT_EQ(vf.Key(72).keyPos, 0);
    EXPECT_FALSE(vf.AutoDownBit(72));
}

// A key released within the voice's staccato threshold marks its note key
// with its velocity.
TEST_F(PianoDamperTest, StaccatoMark)
{
    o.vkey.voice[VF_C::kStaccatoByte] = 10;
    struct Case {
        uint32_t held;
        uint8_t stctVel;
    };
    for (const Case c : {Case{0, 77}, Case{9, 77}, Case{10, 0}, Case{3000, 0}}) {
        SCOPED_TRACE(c.held);
        keys.clear();
        o.vkey.top = o.vkey.end = nullptr;
        vf.Init();
        o.ticks = 1000;
        TestNkey& nk = Press(30, 77);
        o.ticks += c.held;
        EXPECT_EQ(vf.CalcTime(30), c.held < 1999 ? c.held : 1999u);
        Release(30, 64);
        EXPECT_EQ(nk.StctVel(), c.stctVel);
    }
}

// All key-off and the end of the model: every key up, no key-off sound,
// no rising key left; a behind voice with no note key rests on no pedal.
TEST_F(PianoDamperTest, AllKeyOffAndBehindVoice)
{
    vf.RcvDamper(20);
    Press(10, 100);
    Release(10, 0);
    Press(11, 100);
    vf.RcvSost(true);
    o.keyOffSounds.clear();
    vf.AllKeyOff();
    for (uint8_t n : {10, 11}) {
        EXPECT_EQ(vf.Key(n).keyPos, 0);
        EXPECT_EQ(vf.Key(n).sost, 0);
        EXPECT_EQ(vf.GetFelt(n), 20);
    }
    EXPECT_FALSE(vf.AutoDownBit(10));
    EXPECT_TRUE(o.keyOffSounds.empty());

    vf.MoveToBehind(true);
    vf.RcvDamper(100);
    EXPECT_EQ(vf.Damper(), 100) << "the behind voice still has note keys";
    keys.clear();
    o.vkey.top = o.vkey.end = nullptr;
    vf.RcvDamper(100);
    EXPECT_EQ(vf.Damper(), 0);
}

// A note outside 0..127 from outside bytes is refused: nothing is read or
// written past the 128 strings.
TEST_F(PianoDamperTest, NoteAbove127IsRefused)
{
    vf.RcvDamper(0);
    Press(127, 100);
    const uint32_t notified = Notified();
    for (int note : {128, 200, 254}) {
        SCOPED_TRACE(note);
        const uint8_t n = static_cast<uint8_t>(note);
        vf.KeyOn(n, 127);
        EXPECT_EQ(vf.KeyOff(n, 128, 255, 0), nullptr);
        vf.RcvPat(n, 0);
        vf.UpdateFelt(n, 0);
        EXPECT_EQ(vf.CalcFelt(n), 0);
        EXPECT_EQ(vf.GetFelt(n), 0);
        EXPECT_EQ(vf.GetKeyp_withSost(n), 0);
        EXPECT_EQ(vf.CalcTime(n), 0u);
    }
    EXPECT_EQ(Notified(), notified);
    EXPECT_EQ(vf.Key(127).keyPos, 127);
    EXPECT_EQ(vf.Key(127).maxVel, 100);
    EXPECT_EQ(keys[0]->keyOffs, 0);
    EXPECT_TRUE(o.keyOffSounds.empty());
    vf.UpdateFelt(255, 0);
    EXPECT_EQ(Notified(), notified + 1) << "note 255 notifies the whole part";
}

// The duration of a piano key to a table index: every index starts at the
// time the voice's key-off-by-duration table is laid out for.
TEST(PianoTables, TimeToTableIndexStartsEveryIndexOnItsTime)
{
    const uint16_t firstTime[128] = {
        0, 2, 3, 4, 6, 7, 9, 11, 13, 15, 17, 20, 22, 25, 27, 30,
        33, 36, 39, 42, 45, 49, 52, 56, 60, 63, 67, 72, 76, 80, 85, 89,
        94, 99, 104, 109, 114, 120, 125, 131, 137, 143, 150, 156, 163, 169, 176, 183,
        191, 198, 206, 214, 222, 230, 239, 248, 257, 266, 275, 285, 295, 305, 316, 327,
        338, 349, 360, 372, 384, 397, 410, 423, 436, 450, 464, 478, 493, 508, 524, 540,
        556, 572, 589, 607, 625, 643, 662, 681, 701, 721, 742, 763, 785, 807, 829, 853,
        876, 901, 926, 951, 978, 1004, 1032, 1060, 1089, 1118, 1148, 1179, 1211, 1243, 1276, 1310,
        1345, 1380, 1416, 1454, 1492, 1531, 1571, 1611, 1653, 1696, 1740, 1785, 1830, 1877, 1925, 1974,
    };
    const uint8_t* idx = tCnvTimeToTableIndex();
    for (int i = 0; i < 128; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(idx[firstTime[i]], i);
        if (i > 0) {
            EXPECT_EQ(idx[firstTime[i] - 1], i - 1);
        }
    }
    EXPECT_EQ(idx[1999], 127);
    EXPECT_EQ(CnvTimeToTableIndex(5000), 127);
}

// The damper-resonance level of a note moves once a tick toward its target
// by the difference over the voice's fall or rise divisor, rounded away from
// zero; a divisor of 0 (outside bytes) acts as 1 instead of dividing by zero.
TEST(PianoDamperResonance, LevelStepsTowardItsTarget)
{
    struct Case {
        int8_t current, target;
        uint8_t fall, rise;
        int8_t next;
    };
    const Case cases[] = {
        {0, -10, 2, 9, -5},   {0, -9, 2, 9, -5},    {0, 9, 1, 4, 3},      {0, 1, 4, 4, 1},
        {0, -1, 8, 8, -1},    {5, 5, 0, 0, 5},      {0, -10, 0, 7, -10},  {0, 10, 3, 0, 10},
        {127, -128, 1, 1, -128}, {-128, 127, 255, 255, -127}, {100, 120, 0, 255, 101},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.current) << " -> " << int(c.target));
        EXPECT_EQ(VKPC_C::StepDmpLevel(c.current, c.target, c.fall, c.rise), c.next);
    }
    // A whole fall reaches its target without passing it.
    int8_t level = 127;
    int ticks = 0;
    for (; level != -20 && ticks < 300; ++ticks) {
        const int8_t next = VKPC_C::StepDmpLevel(level, -20, 4, 1);
        ASSERT_LT(next, level);
        ASSERT_GE(next, -20);
        level = next;
    }
    EXPECT_EQ(level, -20);
    EXPECT_LT(ticks, 40);
}

// The pedal rising lowers each note's resonance by the voice's release
// shift: the target moves by 254 - 2 shift, held to a level.
TEST(PianoDamperResonance, ReleaseTarget)
{
    struct Case {
        int8_t target;
        uint8_t shift;
        int8_t released;
    };
    const Case cases[] = {{-100, 127, -100}, {-100, 120, -86}, {0, 200, -128},
                          {0, 0, 127},       {-128, 255, -128}, {-10, 130, -16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.target) << " " << int(c.shift));
        EXPECT_EQ(VKPC_C::DmpReleaseTarget(c.target, c.shift), c.released);
    }
}

// The level a pedal value and time give, and its time index.
TEST(PianoDamperResonance, LevelOfPedalAndTime)
{
    const int8_t twenty = 20, thirty = 30, hundred = 100, zero = 0, minusTen = -10;
    struct Case {
        int16_t depth;
        const int8_t* byPedal;
        const int8_t* byTime;
        int16_t level;
        int8_t asTarget;
    };
    const Case cases[] = {
        {0, nullptr, nullptr, 0, 0},          {10, &twenty, &thirty, 110, 110}, {200, &hundred, &zero, 255, 127},
        {-50, &minusTen, nullptr, -70, -70},  {-128, &minusTen, &minusTen, -168, -128},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.depth);
        const int16_t level = VKPC_C::CalculateDmpRevVol(c.depth, c.byPedal, c.byTime);
        EXPECT_EQ(level, c.level);
        EXPECT_EQ(VKPC_C::ClampLevel(level), c.asTarget);
    }
    const std::pair<uint32_t, uint32_t> times[] = {{0, 0}, {70, 70}, {71, 70}, {79, 70}, {80, 71},
                                                   {639, 126}, {640, 127}, {5000, 127}};
    for (auto t : times)
        EXPECT_EQ(VKPC_C::DmpRevTimeIndex(t.first), t.second) << t.first;
}

// A pedal press of t ticks: the damper value applied and the pedal-noise
// velocity (at once: 127 and 127; 14 ticks: 127 and 16; 15 ticks: 104).
TEST(PianoDamperResonance, PedalPressTables)
{
    struct Case {
        int ticks;
        uint8_t damper, velocity;
    };
    const Case cases[] = {{0, 127, 127}, {1, 127, 120}, {14, 127, 16}, {15, 104, 8},  {19, 104, 8},
                          {20, 88, 8},   {24, 88, 8},   {25, 72, 8},   {28, 72, 8},   {29, 64, 8},
                          {30, 64, 8},   {31, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ticks);
        EXPECT_EQ(VKPC_C::tDvTbl[c.ticks], c.damper);
        EXPECT_EQ(VKPC_C::tTtlDmpVel[c.ticks], c.velocity);
    }
    for (int t = 1; t < 32; ++t) {
        EXPECT_LE(VKPC_C::tDvTbl[t], VKPC_C::tDvTbl[t - 1]) << t;
        EXPECT_LE(VKPC_C::tTtlDmpVel[t], VKPC_C::tTtlDmpVel[t - 1]) << t;
    }
}

namespace {

// The four resonance tables of a test voice.
struct SrTables {
    int8_t t[4][128] = {};
    bool has[4] = {true, true, true, true};
    bool Has(VKSRC_C::SR_TABLE k) const { return has[k]; }
    int8_t Get(VKSRC_C::SR_TABLE k, unsigned i) const { return t[k][i & 127]; }
};

} // namespace

// The free strings a struck key can excite: keys down or held by
// sostenuto, never the struck one; nine give resonance, a tenth none.
TEST_F(PianoDamperTest, HeldStringsForResonance)
{
    SrTables tables;
    for (int i = 0; i < 128; ++i) {
        tables.t[VKSRC_C::kNoteOffset][i] = static_cast<int8_t>(64 - i); // the held string itself
        tables.t[VKSRC_C::kLevel][i] = 40;
    }
    CALC_SR_C calc[10];
    for (uint8_t n = 40; n < 48; ++n)
        vf.KeyOn(n, 100);
    vf.KeyOn(60, 100);
    EXPECT_EQ(VKSRC_C::SResoGetKonNt(vf, 60, calc), 8) << "the struck key is not its own source";

    vf.KeyOn(50, 100);
    vf.RcvSost(true);
    vf.KeyOff(50, 128, 255, 64);
    ASSERT_EQ(VKSRC_C::SResoGetKonNt(vf, 60, calc), 9) << "a string held by sostenuto counts";
    EXPECT_EQ(calc[8].held, 50);
    EXPECT_EQ(VKSRC_C::GetSrNt(tables, 60, 100, 9, calc), 9);

    vf.KeyOn(51, 100);
    EXPECT_EQ(VKSRC_C::SResoGetKonNt(vf, 60, calc), -1);
}

// Resonance notes and levels of a struck note over its held strings.
TEST(PianoStringResonance, CandidatesOfAStruckNote)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> held;
        int offset;         // resonance-note offset for every interval (99: the held string)
        int level, byVel, byNote;
        int missingTable;   // -1: all four exist
        std::vector<std::pair<int, int>> result; // note, level
        std::vector<std::vector<uint8_t>> sources;
    };
    const Case cases[] = {
        {"each string resonates itself", {48, 72}, 99, 50, 0, 0, -1, {{48, 50}, {72, 50}}, {{48}, {72}}},
        {"one note from two strings merges", {48, 72}, 0, 50, 0, 0, -1, {{60, 50}}, {{48, 72}}},
        {"level below 0 is dropped", {48, 72}, 99, 10, 6, 5, -1, {}, {}},
        {"level 0 is kept", {48}, 99, 10, 5, 5, -1, {{48, 0}}, {{48}}},
        {"more than 63 semitones away", {124, 123, 0}, 99, 50, 0, 0, -1, {{123, 50}, {0, 50}}, {{123}, {0}}},
        {"a note above 127 is dropped", {48}, 100, 50, 0, 0, -1, {}, {}},
        {"a note below 0 is dropped", {48}, -80, 50, 0, 0, -1, {}, {}},
        {"a large sum stays a byte", {48}, 99, 127, -128, -128, -1, {{48, 255}}, {{48}}},
        {"no offset table", {48}, 99, 50, 0, 0, 0, {}, {}},
        {"no by-note table", {48}, 99, 50, 0, 0, 3, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SrTables t;
        for (int i = 0; i < 128; ++i) {
            t.t[VKSRC_C::kNoteOffset][i] = static_cast<int8_t>(c.offset == 99 ? 64 - i : c.offset);
            t.t[VKSRC_C::kLevel][i] = static_cast<int8_t>(c.level);
            t.t[VKSRC_C::kByVelocity][i] = static_cast<int8_t>(c.byVel);
            t.t[VKSRC_C::kByNote][i] = static_cast<int8_t>(c.byNote);
        }
        if (c.missingTable >= 0)
            t.has[c.missingTable] = false;
        CALC_SR_C calc[10];
        for (size_t k = 0; k < c.held.size(); ++k)
            calc[k].held = c.held[k];
        const int n = VKSRC_C::GetSrNt(t, 60, 90, static_cast<int>(c.held.size()), calc);
        ASSERT_EQ(n, static_cast<int>(c.result.size()));
        for (int k = 0; k < n; ++k) {
            EXPECT_EQ(calc[k].note, c.result[k].first);
            EXPECT_EQ(calc[k].level, c.result[k].second);
            EXPECT_EQ(std::vector<uint8_t>(calc[k].src, calc[k].src + calc[k].count), c.sources[k]);
        }
    }
    // The larger level of merged candidates is kept.
    SrTables t;
    t.t[VKSRC_C::kLevel][64 + 12] = 20; // struck 60 over held 48
    t.t[VKSRC_C::kLevel][64 - 12] = 35; // struck 60 over held 72
    CALC_SR_C calc[10];
    calc[0].held = 48;
    calc[1].held = 72;
    ASSERT_EQ(VKSRC_C::GetSrNt(t, 60, 90, 2, calc), 1);
    EXPECT_EQ(calc[0].level, 35);
}

// The pedal-press measurement: what each pedal value and tick asks for.
TEST(PianoPedalPress, NoiseAndDamperValueByPressTime)
{
    struct Event {
        uint32_t tick;
        int pedal; // -1: the tick's check alone
        bool apply;
        uint8_t value;
        int noiseTime; // -1: no pedal noise
    };
    struct Case {
        const char* what;
        std::vector<Event> events;
    };
    const Case cases[] = {
        {"straight down: noise at once, the pedal itself", {{5, 127, true, 127, 0}}},
        {"down in 14 ticks: velocity 16, value 127",
         {{0, 40, false, 0, -1}, {7, 80, false, 0, -1}, {14, 110, true, 127, 14}}},
        {"down in 15 ticks: value 104", {{0, 40, false, 0, -1}, {15, 108, true, 104, 15}}},
        {"down in 29 ticks: value 64", {{0, 40, false, 0, -1}, {29, 120, true, 64, 29}}},
        {"timed out short of 64", {{0, 50, false, 0, -1}, {30, -1, false, 0, -1}, {31, -1, true, 50, -1}}},
        {"timed out at 64 or more: value 64 and a noise",
         {{0, 30, false, 0, -1}, {10, 90, false, 0, -1}, {31, -1, true, 64, 30}, {32, -1, false, 0, -1}}},
        {"back to 20: the measurement ends",
         {{0, 50, false, 0, -1}, {3, 20, true, 20, -1}, {40, -1, false, 0, -1}}},
        {"back below 20", {{0, 50, false, 0, -1}, {5, 15, true, 15, -1}}},
        {"no check between: the press time stops at 30", {{0, 40, false, 0, -1}, {100, 127, true, 64, 30}}},
        {"moves above the rest zone apply at once",
         {{0, 127, true, 127, 0}, {5, 60, true, 60, -1}, {6, 0, true, 0, -1}, {7, 127, true, 127, 0}}},
        {"within the rest zone", {{0, 10, true, 10, -1}, {1, 19, true, 19, -1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VKPC_C::DV_MEASURE m;
        m.Reset(0);
        for (const Event& e : c.events) {
            SCOPED_TRACE(e.tick);
            const VKPC_C::PEDAL_STEP s = e.pedal < 0 ? m.Periodic(e.tick) : m.Hold(static_cast<uint8_t>(e.pedal), e.tick);
            EXPECT_EQ(s.apply, e.apply);
            if (e.apply) {
                EXPECT_EQ(s.value, e.value);
            }
            EXPECT_EQ(s.noise, e.noiseTime >= 0);
            if (s.noise && e.noiseTime >= 0) {
                EXPECT_EQ(s.noiseTime, e.noiseTime);
                EXPECT_EQ(s.noisePedal, e.pedal < 0 ? 64 : e.pedal);
            }
        }
    }
}

namespace {

struct KofTables {
    int8_t t[2][128] = {};
    bool has[2] = {true, true};
    bool Has(VKKOF_C::KOF_TABLE k) const { return has[k]; }
    int8_t Get(VKKOF_C::KOF_TABLE k, unsigned i) const { return t[k][i & 127]; }
};

} // namespace

// The key-off sound's level offset from the key's duration and the felt.
TEST(PianoKeyOffSound, LevelOffsetByDurationAndFelt)
{
    KofTables t;
    for (int i = 0; i < 128; ++i) {
        t.t[VKKOF_C::kByDuration][i] = static_cast<int8_t>(i / 2); // by table index
        t.t[VKKOF_C::kByFelt][i] = static_cast<int8_t>(i / 4);
    }
    t.t[VKKOF_C::kByDuration][127] = 127;
    t.t[VKKOF_C::kByFelt][100] = 127;
    t.t[VKKOF_C::kByDuration][10] = -20;
    struct Case {
        uint8_t voiceClass;
        uint32_t ticks;
        uint8_t felt;
        bool duration, felts;
        int16_t level;
    };
    const Case cases[] = {
        {0x60, 0, 0, true, true, 0},
        {0x60, 100, 0, true, true, -2 * 16},     // 100 ticks: index 33
        {0x60, 99, 8, true, true, -32 - 2},      // index 33 from tick 99; felt 8 -> 2
        {0x60, 98, 0, true, true, -2 * 16},      // index 32
        {0x60, 17, 0, true, true, 40},           // index 10: a negative entry raises the level
        {0x60, 1974, 0, true, true, -256},       // index 127 stores 127
        {0x60, 60000, 100, true, true, -384},    // beyond the table; felt entry 127
        {0x61, 1974, 40, true, true, -10},       // no duration level for class 0x61
        {0x60, 1974, 40, false, true, -10},
        {0x60, 1974, 40, true, false, -256},
        {0x60, 1974, 40, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << int(c.voiceClass) << std::dec << " " << c.ticks << " "
                                        << int(c.felt));
        KofTables u = t;
        u.has[VKKOF_C::kByDuration] = c.duration;
        u.has[VKKOF_C::kByFelt] = c.felts;
        EXPECT_EQ(VKKOF_C::KeyOffLevel(u, c.voiceClass, c.ticks, c.felt), c.level);
    }
}

// Whether the key-off sound plays, with which elements and at which level.
TEST(PianoKeyOffSound, PlanOfTheSound)
{
    struct Case {
        const char* what;
        int16_t offset;
        uint8_t velocity;
        int16_t volume;
        uint32_t channels, ticks;
        bool play, staccato;
        int16_t level;
    };
    const Case cases[] = {
        {"held long", -20, 64, 10, 0, 50, true, false, -10},
        {"staccato", -20, 64, 10, 0, 9, true, true, -10},
        {"at the threshold", -20, 64, 10, 0, 10, true, false, -10},
        {"95 channels busy", 0, 64, 0, 95, 50, true, false, 0},
        {"96 channels busy", 0, 64, 0, 96, 50, false, false, 0},
        {"offset 127", 127, 64, 0, 0, 50, true, false, 127},
        {"offset 128", 128, 64, 0, 0, 50, false, false, 0},
        {"no velocity", 0, 0, 0, 0, 50, false, false, 0},
        {"volume off", 0, 64, 256, 0, 50, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const VKKOF_C::KOF_PLAN p = VKKOF_C::Plan(c.offset, c.velocity, c.volume, c.channels, c.ticks, 10);
        EXPECT_EQ(p.play, c.play);
        if (c.play) {
            EXPECT_EQ(p.staccato, c.staccato);
            EXPECT_EQ(p.level, c.level);
        }
    }
}
