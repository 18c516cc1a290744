// The articulation note keys through the tone generator: the dynamics a
// note starts from, holds, decays to and takes over from the note it
// follows, the aftertouch target, the volume each group of elements gets,
// how elements take channels, the tails started at key-off and the bank
// setting that disables them, and the feedback smoother they all run on.

#include "SynthHarness.h"
#include "synth/support/DravoImage.h"
#include "synth/support/DravoVoiceKey.h"
#include "synth/support/ImageStart.h"
#include "synth/support/RecordingDriver.h"
#include "synth/support/VoiceImageBuilder.h"
#include "synth/tone-generator/control/Nkxa.h"
#include "synth/tone-generator/drivers/AsgnTables.h"
#include "synth/tone-generator/drivers/Ckey.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

using namespace synthtest;
using namespace UTG;

namespace {

std::vector<ElementDef> DefaultElements()
{
    return {{kHead}, {kWide}, {kTail, 1}};
}

struct Keys {
    explicit Keys(const Bytes& setup, std::vector<Bytes> tables = {}, bool recording = true,
                  std::vector<ElementDef> elements = DefaultElements())
        : recorder(recording ? std::make_unique<RecordingDrivers>() : nullptr)
    {
        VoiceImageBuilder b;
        b.AddWave(WaveSpec{1, {KeyBankSpec{}}, {{12, 0}}});
        b.AddWave(WaveSpec{2, {KeyBankSpec{}}, {{12, 0}, {12, 0}}});
        std::vector<Bytes> built;
        for (const ElementDef& d : elements)
            built.push_back(DravoElement(d));
        b.Add(0, 0, 0, setup, built, std::move(tables));
        image = b.Build();
        startOnImage(*utg, image, h.core());
        sendMessage(*utg, {0xC0, 0, 0, 0});
        vk = std::make_unique<DRAVO_TEST_VKEY>(utg->GetPartDirect(0), utg.get());
    }
    void tick(int n = 1)
    {
        for (int i = 0; i < n; ++i)
            utg->TimerHandler();
    }
    static RECORDING_DRV_CH* Drv(const NKEY_BASE_C* nk, uint16_t word)
    {
        for (int k = 0; nk && k < nk->GetElementCount(); ++k) {
            const ELEMENT_CH_INFO& e = nk->Element(k);
            if (e.mask == word && e.left != 255 && nk->GetCkey(e.left))
                return static_cast<RECORDING_DRV_CH*>(nk->GetCkey(e.left)->Drv());
        }
        return nullptr;
    }

    std::unique_ptr<RecordingDrivers> recorder;
    Harness h;
    Bytes image;
    std::unique_ptr<UTG_CONCRETE> utg = std::make_unique<UTG_CONCRETE>();
    std::unique_ptr<DRAVO_TEST_VKEY> vk;
};

// Dynamics by velocity: the initial and the target value are the velocity
// index itself.
const Bytes kByVelocitySetup = VoiceSetup(0x69, {{kDynInit, 0}, {kDynTarget, 0}}, {{kDynFlg, 1}});

int16_t SquareDb(uint8_t d)
{
    const uint16_t x = tCnv127To256(d);
    return tCnvSquareDB()[x > 255 ? 255 : x];
}

} // namespace

TEST(ArticulationNoteKey, LegatoFromASofterNoteRampsUpWithinSevenTicks)
{
    const struct {
        const char* what;
        uint8_t before, after; // logical velocities
        std::vector<uint8_t> dynamics; // at key-on, then tick by tick
    } cases[] = {
        {"from silence to full", 1, 128, {0, 12, 36, 56, 75, 94, 112, 127, 127}},
        {"from 30 to 100", 31, 101, {30, 42, 66, 86, 100, 100}},
        {"from a louder note: no ramp", 101, 31, {100, 30, 30}},
    };
    for (const auto& c : cases) {
        Keys k(kByVelocitySetup, {ValueTable(0, 1)});
        NKDRAVO_BASE_C* first = k.vk->Key<NKXAV_C>(60, c.before, kHead);
        ASSERT_NE(first, nullptr);
        k.tick(5);
        ASSERT_EQ(first->CurrentDyn(), c.before - 1) << c.what;
        KAS_TYPE kas;
        kas.kind = 1;
        kas.relation = 2;
        kas.first = first;
        NKDRAVO_BASE_C* next = k.vk->Key<NKXAV_C>(62, c.after, kHead, kas);
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(next->Predecessor(), first);
        std::vector<uint8_t> got = {next->CurrentDyn()};
        for (size_t i = 1; i < c.dynamics.size(); ++i) {
            k.tick();
            got.push_back(next->CurrentDyn());
        }
        EXPECT_EQ(got, c.dynamics) << c.what;
        EXPECT_EQ(next->RampStep(), NKDRAVO_BASE_C::kNoRamp) << c.what;
    }
}

TEST(ArticulationNoteKey, ALegatoNoteTakesOverItsPredecessorsDynamics)
{
    // Without the setup's flag the successor continues where the
    // predecessor stands, whatever its own velocity.
    Keys k(VoiceSetup(0x69, {{kDynInit, 0}, {kDynTarget, 0}}), {ValueTable(0, 1)});
    NKDRAVO_BASE_C* first = k.vk->Key<NKXAV_C>(60, 31, kHead);
    k.tick(5);
    KAS_TYPE kas;
    kas.relation = 1;
    kas.first = first;
    NKDRAVO_BASE_C* next = k.vk->Key<NKXAV_C>(62, 101, kHead, kas);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->Source(), first);
    EXPECT_EQ(next->CurrentDyn(), 30);
    EXPECT_EQ(next->InitialDyn(), 30);
    k.tick(5);
    EXPECT_EQ(next->CurrentDyn(), 30);
}

TEST(ArticulationNoteKey, DynamicsHoldDecayAndSettle)
{
    // Initial 100, target 40, held 3 ticks, decaying at rate 127.
    Keys k(VoiceSetup(0x69, {{kDynInit, 0}, {kDynTarget, 1}, {kDynDecay, 2}}, {{kDynDelay, 3}}),
           {ValueTable(100), ValueTable(40), ValueTable(127)});
    NKDRAVO_BASE_C* nk = k.vk->Key<NKXAV_C>(60, 64, kHead);
    ASSERT_NE(nk, nullptr);
    EXPECT_EQ(nk->CurrentDyn(), 100);
    k.tick(3);
    EXPECT_EQ(nk->Phase(), NKDRAVO_BASE_C::kDecay);
    EXPECT_EQ(nk->CurrentDyn(), 100);
    uint8_t last = 100;
    for (int i = 0; i < 40 && nk->Phase() != NKDRAVO_BASE_C::kAtTarget; ++i) {
        k.tick();
        EXPECT_LE(nk->CurrentDyn(), last);
        last = nk->CurrentDyn();
    }
    EXPECT_EQ(nk->Phase(), NKDRAVO_BASE_C::kAtTarget);
    EXPECT_EQ(nk->CurrentDyn(), 40);
}

TEST(ArticulationNoteKey, AftertouchMovesTheTarget)
{
    const struct {
        uint8_t aftertouch, adjusted;
    } cases[] = {{0, 40}, {63, 70}, {127, 100}};
    for (const auto& c : cases) {
        Keys k(VoiceSetup(0x69, {{kDynInit, 0}, {kDynTarget, 0}, {kDynAt, 1}}, {{kDynAtRate, 127}}),
               {ValueTable(40), ValueTable(100)});
        k.vk->aftertouch = c.aftertouch;
        NKDRAVO_BASE_C* nk = k.vk->Key<NKXAV_C>(60, 64, kHead);
        ASSERT_NE(nk, nullptr);
        EXPECT_EQ(nk->AtAdjustedTarget(), c.adjusted) << int(c.aftertouch);
        k.tick(40);
        EXPECT_EQ(nk->CurrentDyn(), c.adjusted) << int(c.aftertouch);
    }
    // Pressed while the note sounds, the dynamics glide to the new target.
    Keys k(VoiceSetup(0x69, {{kDynInit, 0}, {kDynTarget, 0}, {kDynAt, 1}}, {{kDynAtRate, 127}}),
           {ValueTable(40), ValueTable(100)});
    NKDRAVO_BASE_C* nk = k.vk->Key<NKXAV_C>(60, 64, kHead);
    k.tick(5);
    ASSERT_EQ(nk->CurrentDyn(), 40);
    k.vk->aftertouch = 127;
    nk->RcvCat();
    k.tick();
    EXPECT_GT(nk->CurrentDyn(), 40);
    EXPECT_LT(nk->CurrentDyn(), 100);
    k.tick(40);
    EXPECT_EQ(nk->CurrentDyn(), 100);
}

TEST(ArticulationNoteKey, DynamicsSetTheGroupVolumes)
{
    // Initial dynamics 64 without a dynamics-to-volume table.
    const Bytes setup = VoiceSetup(0x69, {{kDynInit, 0}, {kDynTarget, 0}});
    Keys k(setup, {ValueTable(64)});
    NKDRAVO_BASE_C* nk = k.vk->Key<NKXAV_C>(60, 64, kHead | kWide);
    ASSERT_NE(nk, nullptr);
    EXPECT_EQ(nk->DynVolume(), SquareDb(64));
    EXPECT_EQ(Keys::Drv(nk, kHead)->record.elementVolume, SquareDb(64));
    EXPECT_EQ(Keys::Drv(nk, kWide)->record.elementVolume, SquareDb(64));
    k.tick();
    EXPECT_EQ(Keys::Drv(nk, kHead)->volume, SquareDb(64));
    EXPECT_EQ(Keys::Drv(nk, kWide)->volume, SquareDb(64));
    // The DRAVO family leaves group 0x2000 out of the dynamics.
    Keys d(VoiceSetup(0x68, {{kDynInit, 0}, {kDynTarget, 0}}), {ValueTable(64)});
    NKDRAVO_BASE_C* dn = d.vk->Key<NKDRAVO_C>(60, 64, kHead | kWide);
    ASSERT_NE(dn, nullptr);
    EXPECT_EQ(Keys::Drv(dn, kWide)->record.elementVolume, 0);
    d.tick();
    EXPECT_EQ(Keys::Drv(dn, kWide)->calls.chgVol, 0);
    // A dynamics-to-volume table: twice the table value, as an attenuation.
    Keys t(VoiceSetup(0x69, {{kDynInit, 0}, {kDynTarget, 0}, {kDynToVol, 1}}), {ValueTable(64), ValueTable(-10)});
    EXPECT_EQ(t.vk->Key<NKXAV_C>(60, 64, kHead)->DynVolume(), 20);
}

TEST(ArticulationNoteKey, ExpressionZeroSilencesTheNote)
{
    Keys k(VoiceSetup(0x69, {{kDynInit, 0}, {kDynTarget, 0}}), {ValueTable(64)});
    k.vk->expression = 0;
    NKDRAVO_BASE_C* nk = k.vk->Key<NKXAV_C>(60, 64, kHead);
    ASSERT_NE(nk, nullptr);
    EXPECT_EQ(nk->DynVolume(), 257);
    EXPECT_EQ(nk->CurrentDyn(), 0);
    EXPECT_EQ(Keys::Drv(nk, kHead)->record.elementVolume, 255);
    EXPECT_EQ(k.vk->GetKofVceVol(), 257);
}

TEST(ArticulationNoteKey, ElementsTakeChannelsByTheirGroup)
{
    // Wave 1 has two samples.
    const struct {
        uint16_t word, wave;
        int channels;
    } cases[] = {
        {kHead, 0, 1},
        {kHead, 1, 2},
        {kLegato, 1, 1},
        {0x8000, 1, 1},
        {0x4000, 1, 2},
    };
    for (const auto& c : cases) {
        Keys k(VoiceSetup(0x69, {}), {}, true, {{c.word, 0, c.wave}});
        NKDRAVO_BASE_C* nk = k.vk->Key<NKXAV_C>(60, 64, c.word);
        ASSERT_NE(nk, nullptr) << c.word;
        EXPECT_TRUE(nk->HardLfo());
        EXPECT_EQ(nk->GetMaxChNum(), c.channels) << std::hex << c.word << " wave " << c.wave;
        EXPECT_EQ(k.utg->Asgn()->GetPolyCount(0), c.channels);
    }
}

TEST(ArticulationNoteKey, KeyOffStartsTheChosenTail)
{
    Keys k(VoiceSetup(0x69, {{kDynInit, 0}, {kDynTarget, 0}}), {ValueTable(90)});
    k.vk->tail = 1;
    NKDRAVO_BASE_C* nk = k.vk->Key<NKXAV_C>(60, 64, kHead);
    ASSERT_NE(nk, nullptr);
    RECORDING_DRV_CH* head = Keys::Drv(nk, kHead);
    nk->KeyOff();
    EXPECT_EQ(head->calls.keyOff, 1);
    EXPECT_EQ(nk->TailNum(), 1);
    EXPECT_EQ(nk->TailFlags() & 0xC0, 0xC0);
    RECORDING_DRV_CH* tail = Keys::Drv(nk, kTail);
    ASSERT_NE(tail, nullptr);
    // The tail plays at the note's dynamics.
    EXPECT_EQ(tail->record.velocity, 90);
    EXPECT_EQ(tail->record.conditions.value, 1);

    // No tail of that number: a plain key-off.
    Keys none(VoiceSetup(0x69, {}));
    none.vk->tail = 7;
    NKDRAVO_BASE_C* plain = none.vk->Key<NKXAV_C>(60, 64, kHead);
    plain->KeyOff();
    EXPECT_EQ(plain->GetElementCount(), 1);
    EXPECT_EQ(plain->TailFlags() & NKDRAVO_BASE_C::kTailStarted, 0);
    EXPECT_EQ(Keys::Drv(plain, kHead)->calls.keyOff, 1);
}

TEST(ArticulationNoteKey, TheHeadBankCanDisableTails)
{
    // Real drivers: the bank comes from the head element's channel.
    const struct {
        uint8_t bankFlags;
        bool tail;
        bool lfoXfDisabled;
    } cases[] = {{0, true, false}, {1, false, false}, {2, true, true}, {3, false, true}};
    for (const auto& c : cases) {
        Keys k(VoiceSetup(0x69, {}), {}, false, {{kHead, 0, 0, {{32, c.bankFlags}}}, {kTail, 1}});
        k.vk->tail = 1;
        NKDRAVO_BASE_C* nk = k.vk->Key<NKXAV_C>(60, 64, kHead);
        ASSERT_NE(nk, nullptr);
        ASSERT_NE(nk->BnkState()->DVS(), nullptr) << int(c.bankFlags);
        EXPECT_EQ(bool(nk->TailFlags() & NKDRAVO_BASE_C::kTailsDisabled), !c.tail) << int(c.bankFlags);
        EXPECT_EQ(bool(nk->TailFlags() & NKDRAVO_BASE_C::kLfoDelayXfDisabled), c.lfoXfDisabled) << int(c.bankFlags);
        nk->KeyOff();
        EXPECT_EQ(nk->GetElementCount(), c.tail ? 2 : 1) << int(c.bankFlags);
    }
}

TEST(ArticulationNoteKey, TheSmootherArrivesExactlyAtItsTarget)
{
    const struct {
        uint8_t start, target, rate;
    } cases[] = {{0, 100, 127}, {100, 0, 127}, {127, 0, 60}, {0, 127, 0}, {90, 10, 0}, {50, 50, 10}};
    for (const auto& c : cases) {
        FB_C f;
        f.SetStart(c.start, c.target, c.rate);
        EXPECT_EQ(f.value, c.start);
        int steps = 0;
        while (f.active && steps < 100000) {
            f.Periodic();
            ++steps;
        }
        EXPECT_FALSE(f.active) << int(c.start) << "->" << int(c.target) << " rate " << int(c.rate);
        EXPECT_EQ(f.value, c.target) << int(c.start) << "->" << int(c.target) << " rate " << int(c.rate);
        EXPECT_EQ(f.accumulator, 0);
    }
    // A slow rate takes longer than a fast one.
    FB_C fast, slow;
    fast.SetStart(0, 100, 127);
    slow.SetStart(0, 100, 0);
    int a = 0, b = 0;
    while (fast.active && a < 100000) {
        fast.Periodic();
        ++a;
    }
    while (slow.active && b < 100000) {
        slow.Periodic();
        ++b;
    }
    EXPECT_LT(a, b);
    EXPECT_LT(b, 100000);
}

TEST(ArticulationNoteKey, FeedbackCoefficientsKeepTheirGivenRows)
{
    const uint32_t head[] = {6, 13, 19, 19, 26, 32, 39, 45};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(FB_C::tFeedbackCoefTbl[i], head[i]);
    EXPECT_EQ(FB_C::tFeedbackCoefTbl[124], 27315u);
    EXPECT_EQ(FB_C::tFeedbackCoefTbl[125], 28567u);
    EXPECT_EQ(FB_C::tFeedbackCoefTbl[126], 29871u);
    EXPECT_EQ(FB_C::tFeedbackCoefTbl[127], 31234u);
    for (int i = 1; i < 128; ++i)
        EXPECT_LE(FB_C::tFeedbackCoefTbl[i - 1], FB_C::tFeedbackCoefTbl[i]) << i;
}

TEST(ArticulationNoteKey, CrossfadeChannelsFillAtMostTheRoomGiven)
{
    // Six crossfade elements and a head: the amplitude drivers keep room
    // for four.
    const uint16_t words[] = {0x0200, 0x0400, 0x0800, 0x2000, 0x4000, 0x8000};
    std::vector<ElementDef> elements = {{kHead}};
    for (uint16_t w : words)
        elements.push_back({w});
    Keys k(VoiceSetup(0x69, {}), {}, true, elements);
    NKDRAVO_BASE_C* nk = k.vk->Key<NKXAV_C>(60, 64, 0xEE20);
    ASSERT_NE(nk, nullptr);
    ASSERT_EQ(nk->GetElementCount(), 7);
    CKEY_C* room[5] = {};
    EXPECT_EQ(nk->GetDvCh(room, 4), 4);
    EXPECT_EQ(room[4], nullptr);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(room[i], nk->GetCkey(nk->Element(i + 1).left)) << i;
    EXPECT_EQ(nk->GetDvCh(nullptr, 16), 6);
}
