// The XAV articulation-element channel through the tone generator: its
// composition, its place in the periodic list while it plays, the envelope
// held at full level and released in three timed stages from the set the
// key-off chooses, and the articulation pitch its note key publishes.

#include "synth/support/ArticulationNoteRig.h"
#include "synth/tone-generator/drivers/DrvXav.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

using namespace synthtest;
using namespace UTG;

namespace {

using XavRig = ArticulationNoteRig<NKXAV_C, DRV_CH_XAV, DRV_AMP_XAV_HARD>;

// An XAV voice of a head element with the given bank and a tail.
struct XavChannel : XavRig {
    explicit XavChannel(std::map<int, uint8_t> bank, const Bytes& setup = VoiceSetup(0x69, {}),
                        std::vector<Bytes> tables = {})
        : XavRig({DravoElement({kHead, 0, 0, bank}), DravoElement({kTail, 1})}, setup, std::move(tables))
    {
    }
    // Keys the note; the driver of its head channel.
    DRV_CH_XAV* Key(uint8_t note = 60)
    {
        XavRig::Key(kHead, note);
        CKEY_C* c = nk ? nk->GetCkey(0) : nullptr;
        return c ? DRV_CH_XAV::Of(static_cast<DRV_CH_BASE_C*>(c->Drv())) : nullptr;
    }
};

// Bank header: normal set rate 1, time 2, rate 2, time 3, rate 3 (bytes
// 11-15), the BT set (18-22) and its sub-IDs (23, 24), the second set
// (25-29).
const std::map<int, uint8_t> kArticulationDriverReleaseBank = {{11, 20}, {12, 3},  {13, 40}, {14, 4},  {15, 60}, {18, 30}, {19, 2},
                                             {20, 50}, {21, 2},  {22, 70}, {23, 5},  {24, 6},  {25, 10}, {26, 1},
                                             {27, 90}, {28, 1},  {29, 100}};

} // namespace

TEST(ArticulationDriver, XavChannelsComposeTheirDriversAndCycleWhilePlaying)
{
    XavChannel x(kArticulationDriverReleaseBank);
    DRV_CH_XAV* d = x.Key();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Kind(), 11u);
    EXPECT_EQ(d->AegC()->Kind(), 25u);
    EXPECT_EQ(d->PitchC()->Kind(), 88u);
    EXPECT_EQ(d->PrtmC()->Kind(), 99u);
    // The state sets read the voice's setup and the element's bank.
    ASSERT_NE(d->VceState(), nullptr);
    XavRig::ExpectStatesOnTheirRecords(d);
    EXPECT_EQ(d->TriggerWord(0), kHead);
    EXPECT_EQ(d->ArticulationNote(), 60);
    EXPECT_TRUE(x.Listed(d));
    // Damped, the channel leaves the list.
    x.ExpectDampedOffTheList(d);
}

TEST(ArticulationDriver, XavEnvelopeHoldsAtFullLevel)
{
    XavChannel x(kArticulationDriverReleaseBank);
    DRV_CH_XAV* d = x.Key();
    ASSERT_NE(d, nullptr);
    const VTG_TAG_VR& r = d->VtgChnl()->vr;
    EXPECT_EQ(r.aegAtkLevel, 0);
    EXPECT_EQ(r.aegDcy1Level, 0);
    x.ExpectEnvelopeHeldAtFullLevel<DRV_AEG_XAV>(d);
}

TEST(ArticulationDriver, XavReleaseRunsThreeTimedStagesOfTheChosenSet)
{
    const struct {
        const char* what;
        uint8_t tail;
        bool wide;
        uint8_t set;
        std::vector<int16_t> rates; // after key-off, then after each periodic call
    } cases[] = {
        // Normal set: rate 20, then 40 at t = 3, 60 at t = 3 + 4.
        {"normal", 255, false, 0, {20, 20, 20, 20, 40, 40, 40, 40, 60, 60}},
        // A tail the BT set names: 30, then 50 at t = 2, 70 at t = 4.
        {"BT tail", 5, false, 1, {30, 30, 30, 50, 50, 70, 70}},
        {"BT second sub-ID", 6, false, 1, {30, 30, 30, 50, 50, 70}},
        {"another tail", 7, false, 0, {20, 20, 20, 20, 40}},
        // A wide-interval release without a tail: 10, 90 at t = 1, 100 at 2.
        {"wide", 255, true, 2, {10, 10, 90, 100, 100}},
    };
    for (const auto& c : cases) {
        XavChannel x(kArticulationDriverReleaseBank);
        DRV_CH_XAV* d = x.Key();
        ASSERT_NE(d, nullptr);
        auto* aeg = static_cast<DRV_AEG_XAV*>(d->AegC());
        x.vk->tail = c.tail;
        if (c.wide)
            x.nk->SetTailFlags(NKDRAVO_BASE_C::kWideRelease);
        x.nk->KeyOff();
        EXPECT_EQ(aeg->RlsTableSel(), c.set) << c.what;
        EXPECT_EQ(aeg->RlsStage(), 1) << c.what;
        std::vector<int16_t> got = {d->VtgChnl()->vr.aegRlsRate};
        for (size_t i = 1; i < c.rates.size(); ++i) {
            aeg->Periodic();
            got.push_back(d->VtgChnl()->vr.aegRlsRate);
        }
        EXPECT_EQ(got, c.rates) << c.what;
        bool falling = false;
        aeg->CalcAegLvl(&falling);
        EXPECT_TRUE(falling) << c.what;
    }
}

TEST(ArticulationDriver, XavReleaseRunsOnTheTick)
{
    XavChannel x(kArticulationDriverReleaseBank);
    DRV_CH_XAV* d = x.Key();
    ASSERT_NE(d, nullptr);
    x.nk->KeyOff();
    const auto* aeg = static_cast<const DRV_AEG_XAV*>(d->AegC());
    x.tick(12);
    EXPECT_EQ(aeg->RlsStage(), 3);
    EXPECT_EQ(d->VtgChnl()->vr.aegRlsRate, 60);
}

TEST(ArticulationDriver, XavPitchAddsTheNotesArticulationPitch)
{
    // Dynamics 100 (initial and target), pitch by dynamics: 50 cents.
    XavChannel x(kArticulationDriverReleaseBank, VoiceSetup(0x69, {{kDynInit, 0}, {kDynTarget, 0}, {kDynToPit, 1}}),
                 {ValueTable(100), ValueTable(50)});
    DRV_CH_XAV* d = x.Key();
    ASSERT_NE(d, nullptr);
    x.ExpectPitchAddsArticulationPitch<DRV_PITCH_XAV>(d, 50);
}

namespace {

// A head element and the crossfade groups of an XAV voice whose crossfade
// bounds are 0 and 127, with dynamics from an initial value to a target.
struct XavCrossfade : XavRig {
    XavCrossfade(uint8_t initial, uint8_t target, uint8_t delay, std::map<int, uint8_t> headBank, uint8_t note = 60)
        : XavRig({DravoElement({kHead, 0, 0, headBank}), DravoElement({0x4000}), DravoElement({0x0400}),
                  DravoElement({0x2000})},
                 VoiceSetup(0x69, {{kDynInit, 0}, {kDynTarget, 1}, {kDynDecay, 2}},
                            {{kDynDelay, delay}, {0x7A, 127}, {0x7B, 0}}),
                 {ValueTable(int8_t(initial)), ValueTable(int8_t(target)), ValueTable(127)})
    {
        XavRig::Key(0x6420, note);
    }
};

} // namespace

TEST(ArticulationDriver, XavCrossfadeTablesKeepTheirGivenEntries)
{
    const std::pair<int, int> rates[] = {{0, 2047}, {1, 1813}, {2, 1685},  {4, 1557},  {8, 1429},   {16, 1301},
                                         {32, 1173}, {64, 1045}, {128, 917}, {256, 789}, {512, 661}, {1023, 533}};
    for (const auto& r : rates)
        EXPECT_EQ(DRV_AMP_XAV_HARD::tTimeToRateTbl[r.first], r.second) << r.first;
    for (int t = 1; t < 1024; ++t)
        EXPECT_LE(DRV_AMP_XAV_HARD::tTimeToRateTbl[t], DRV_AMP_XAV_HARD::tTimeToRateTbl[t - 1]) << t;
    const std::pair<int, int> factors[] = {{0, 32}, {12, 64}, {24, 128}, {36, 256}, {48, 512}};
    for (const auto& f : factors)
        EXPECT_EQ(DRV_AMP_XAV_HARD::tAdjustTimeTbl[f.first], f.second) << f.first;
    // Volume rates by the size of a jump.
    const std::pair<int, int> itp[] = {{0, 120}, {1, 48}, {2, 56}, {4, 64}, {9, 72}, {10, 80}, {26, 80},
                                       {27, 88}, {59, 88}, {60, 96}, {125, 96}, {126, 104}, {255, 104}};
    for (const auto& i : itp)
        EXPECT_EQ(DRV_AMP_XAV_HARD::tDynItp[i.first], i.second) << i.first;
}

TEST(ArticulationDriver, XavHeadCrossfadeHandsOverToTheDynamicsGroups)
{
    const struct {
        uint8_t note;
        uint32_t start, time; // in ticks after the centre-note scaling
    } cases[] = {{60, 5, 10}, {72, 2, 5}, {48, 10, 20}};
    for (const auto& c : cases) {
        // Centre note 60: an octave up halves the times, one down doubles
        // them. Dynamics 100 throughout: the rising group at 100 x 256 / 127.
        XavCrossfade x(100, 100, 0, {{8, 5}, {9, 10}, {10, 60}}, c.note);
        ASSERT_NE(x.nk, nullptr);
        DRV_AMP_XAV_HARD* head = x.Amp(kHead);
        ASSERT_NE(head, nullptr);
        EXPECT_EQ(head->XfdStartTime(), c.start) << int(c.note);
        EXPECT_EQ(head->XfdTime(), c.time) << int(c.note);
        // At key-on the head sounds and the crossfade groups are silent.
        EXPECT_EQ(x.Xm(kHead).xegSwitch, 1);
        EXPECT_EQ(x.Xm(kHead).xegLevel[0], 256);
        EXPECT_EQ(x.Xm(0x4000).xegLevel[0], 0);
        EXPECT_EQ(x.Xm(0x0400).xegLevel[1], 0);
        EXPECT_EQ(x.Xm(0x4000).xegTimeRate, 2047);
        x.tick(int(c.start));
        EXPECT_EQ(head->XfdState(), DRV_AMP_XAV_HARD::kXfdWaiting) << int(c.note);
        EXPECT_EQ(x.nk->HeadXfState(), 1);
        x.tick(2);
        EXPECT_EQ(head->XfdState(), DRV_AMP_XAV_HARD::kXfdRunning) << int(c.note);
        EXPECT_EQ(x.nk->HeadXfState(), 2);
        EXPECT_EQ(x.Xm(kHead).xegLevel[0], 0);
        EXPECT_EQ(x.Xm(kHead).xegTimeRate, DRV_AMP_XAV_HARD::tTimeToRateTbl[c.time]);
        const int16_t rising = 100 * 256 / 127;
        EXPECT_EQ(x.Xm(0x0400).xegLevel[0], rising) << int(c.note);
        EXPECT_EQ(x.Xm(0x4000).xegLevel[0], 256 - rising) << int(c.note);
        EXPECT_EQ(x.Amp(0x4000)->XfdState(), DRV_AMP_XAV_HARD::kXfdRunning);
        x.tick(int(c.time) + 1);
        EXPECT_EQ(head->XfdState(), DRV_AMP_XAV_HARD::kXfdOver) << int(c.note);
    }
}

TEST(ArticulationDriver, XavCrossfadeFollowsTheDynamicsAndTheDepthAttenuation)
{
    // Dynamics 100 for 20 ticks, then quickly down to 20.
    XavCrossfade x(100, 20, 20, {{8, 2}, {9, 4}, {10, 60}});
    ASSERT_NE(x.nk, nullptr);
    DRV_AMP_XAV_HARD* falling = x.Amp(0x4000);
    DRV_AMP_XAV_HARD* own = x.Amp(0x2000);
    ASSERT_NE(falling, nullptr);
    ASSERT_NE(own, nullptr);
    x.tick(5);
    EXPECT_EQ(falling->XfdLevel(), 256 - 100 * 256 / 127);
    // An element with its own depth table but none in the voice: silent
    // once the head crossfade reaches it.
    EXPECT_EQ(own->XfdAttenuate(), 255);
    EXPECT_EQ(own->CurVolume(), 255);
    EXPECT_EQ(falling->XfdAttenuate(), 0);
    EXPECT_EQ(falling->CurVolume(), falling->BaseVolume());
    x.tick(60);
    EXPECT_EQ(x.nk->CurrentDyn(), 20);
    EXPECT_EQ(falling->XfdLevel(), 256 - 20 * 256 / 127);
    EXPECT_EQ(x.Xm(0x4000).xegLevel[0], 256 - 20 * 256 / 127);
    EXPECT_EQ(x.Xm(0x0400).xegLevel[1], 20 * 256 / 127);
}

TEST(ArticulationDriver, XavDepthTablesSetTheAttenuation)
{
    // Tables 3 and 4 as the dynamics-depth tables of the fading-in groups
    // and of the groups with their own table.
    const struct {
        int8_t cc, own;
        int16_t fadingIn, ownGroup;
    } cases[] = {{30, 127, 60, 255}, {0, 20, 0, 40}, {127, -5, 255, 0}};
    for (const auto& c : cases) {
        VoiceImageBuilder b;
        b.AddWave(WaveSpec{1, {KeyBankSpec{}}, {{12, 0}}});
        Bytes setup = VoiceSetup(0x69, {{kDynInit, 0}, {kDynTarget, 0}, {0x12A, 1}, {0x12C, 2}});
        b.Add(0, 0, 0, setup, {DravoElement({0x4000}), DravoElement({0x2000}), DravoElement({0x0020})},
              {ValueTable(100), ValueTable(c.cc), ValueTable(c.own)});
        const Bytes image = b.Build();
        Harness h;
        auto utg = std::make_unique<UTG_CONCRETE>();
        startOnImage(*utg, image, h.core());
        sendMessage(*utg, {0xC0, 0, 0, 0});
        auto vk = std::make_unique<DRAVO_TEST_VKEY>(utg->GetPartDirect(0), utg.get());
        NKDRAVO_BASE_C* nk = vk->Key<NKXAV_C>(60, 100, 0x6000);
        ASSERT_NE(nk, nullptr);
        for (int k = 0; k < nk->GetElementCount(); ++k) {
            auto* d = static_cast<DRV_CH_BASE_C*>(nk->GetCkey(nk->Element(k).left)->Drv());
            auto* amp = static_cast<DRV_AMP_XAV_HARD*>(d->AmpC());
            const int16_t expected = nk->Element(k).mask == 0x4000 ? c.fadingIn : c.ownGroup;
            EXPECT_EQ(amp->CalcXfdAttenuate(), expected) << std::hex << nk->Element(k).mask;
            amp->ChgDvAmp();
            EXPECT_EQ(amp->CurVolume(), std::min(255, amp->BaseVolume() + expected));
        }
        vk.reset();
    }
}
