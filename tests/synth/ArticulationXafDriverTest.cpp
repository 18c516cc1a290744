// The XAF articulation-element channel through the tone generator: its
// composition and its place in the periodic list, the envelope held at full
// level and released from its second stage, and the crossfades of a note's
// elements with the amplitudes the dynamics-depth tables give.

#include "synth/support/ArticulationNoteRig.h"
#include "synth/tone-generator/drivers/DrvXaf.h"
#include "synth/tone-generator/drivers/DrvXav.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

using namespace synthtest;
using namespace UTG;

namespace {

constexpr uint8_t kArticulationXafDriverXaf = 0x6A;

// One XAF voice on part 0 with the given elements, keyed through the test
// voice key; the drivers of a note's elements by their trigger word.
using XafNote = ArticulationNoteRig<NKXAF_C, DRV_CH_XAF, DRV_AMP_XAF_HARD>;

// Bank header: normal set rate 1, time 2, rate 2, time 3, rate 3 (bytes
// 11-15), the BT set (18-22) and its sub-IDs (23, 24), a second set (25-29)
// that only the XAV family reads.
const std::map<int, uint8_t> kArticulationXafDriverReleaseBank = {{11, 20}, {12, 3},  {13, 40}, {14, 4},  {15, 60}, {18, 30}, {19, 2},
                                             {20, 50}, {21, 2},  {22, 70}, {23, 5},  {24, 6},  {25, 10}, {26, 1},
                                             {27, 90}, {28, 1},  {29, 100}};

} // namespace

TEST(ArticulationXafDriver, ChannelsComposeTheirDriversAndCycleWhilePlaying)
{
    XafNote x({DravoElement({kHead, 0, 0, kArticulationXafDriverReleaseBank}), DravoElement({kTail, 1})}, VoiceSetup(kArticulationXafDriverXaf, {}));
    ASSERT_NE(x.Key(kHead), nullptr);
    DRV_CH_XAF* d = x.Channel(kHead);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Kind(), 12u);
    EXPECT_EQ(d->AegC()->Kind(), 27u);
    EXPECT_EQ(d->PitchC()->Kind(), 86u);
    EXPECT_EQ(d->AmpC()->Kind(), 37u);
    EXPECT_EQ(d->PrtmC()->Kind(), 99u);
    ASSERT_NE(d->VceState(), nullptr);
    XafNote::ExpectStatesOnTheirRecords(d);
    EXPECT_EQ(d->TriggerWord(0), kHead);
    EXPECT_EQ(d->ArticulationNote(), 60);
    EXPECT_TRUE(x.Listed(d));
    x.ExpectEnvelopeHeldAtFullLevel<DRV_AEG_XAF>(d);
    x.ExpectDampedOffTheList(d);
}

TEST(ArticulationXafDriver, ReleaseRunsItsThreeStagesAtTheirTimes)
{
    const struct {
        const char* what;
        uint8_t tail;
        bool wide;
        uint8_t set;
        std::vector<int16_t> rates; // after key-off, then after each periodic call
        std::vector<uint8_t> stages;
    } cases[] = {
        // Normal set: rate 20 at stage 2, 40 at t = 3 (stage 3), 60 at
        // t = 3 + 4 (stage 4), which stays.
        {"normal", 255, false, 0, {20, 20, 20, 20, 40, 40, 40, 40, 60, 60}, {2, 2, 2, 2, 3, 3, 3, 3, 4, 4}},
        // A tail the BT set names: 30, then 50 at t = 2, 70 at t = 4.
        {"BT tail", 5, false, 1, {30, 30, 30, 50, 50, 70, 70}, {2, 2, 2, 3, 3, 4, 4}},
        {"BT second sub-ID", 6, false, 1, {30, 30, 30, 50, 50, 70}, {2, 2, 2, 3, 3, 4}},
        {"another tail", 7, false, 0, {20, 20, 20, 20, 40}, {2, 2, 2, 2, 3}},
        // The second set belongs to the XAV family: the normal set here.
        {"wide interval", 255, true, 0, {20, 20, 20, 20, 40}, {2, 2, 2, 2, 3}},
    };
    for (const auto& c : cases) {
        XafNote x({DravoElement({kHead, 0, 0, kArticulationXafDriverReleaseBank}), DravoElement({kTail, 1})}, VoiceSetup(kArticulationXafDriverXaf, {}));
        ASSERT_NE(x.Key(kHead), nullptr);
        DRV_CH_XAF* d = x.Channel(kHead);
        ASSERT_NE(d, nullptr);
        auto* aeg = static_cast<DRV_AEG_XAF*>(d->AegC());
        x.vk->tail = c.tail;
        if (c.wide)
            x.nk->SetTailFlags(NKDRAVO_BASE_C::kWideRelease);
        x.nk->KeyOff();
        EXPECT_EQ(aeg->RlsTableSel(), c.set) << c.what;
        EXPECT_EQ(aeg->ExtRlsTime(), 0) << c.what;
        std::vector<int16_t> rates = {d->VtgChnl()->vr.aegRlsRate};
        std::vector<uint8_t> stages = {aeg->RlsStage()};
        for (size_t i = 1; i < c.rates.size(); ++i) {
            aeg->Periodic();
            rates.push_back(d->VtgChnl()->vr.aegRlsRate);
            stages.push_back(aeg->RlsStage());
        }
        EXPECT_EQ(rates, c.rates) << c.what;
        EXPECT_EQ(stages, c.stages) << c.what;
        bool falling = false;
        aeg->CalcAegLvl(&falling);
        EXPECT_TRUE(falling) << c.what;
    }
}

TEST(ArticulationXafDriver, ReleaseStagesRunOnTheTick)
{
    XafNote x({DravoElement({kHead, 0, 0, kArticulationXafDriverReleaseBank}), DravoElement({kTail, 1})}, VoiceSetup(kArticulationXafDriverXaf, {}));
    ASSERT_NE(x.Key(kHead), nullptr);
    DRV_CH_XAF* d = x.Channel(kHead);
    ASSERT_NE(d, nullptr);
    const auto* aeg = static_cast<const DRV_AEG_XAF*>(d->AegC());
    x.nk->KeyOff();
    x.tick(4);
    EXPECT_EQ(aeg->RlsStage(), 3);
    EXPECT_EQ(d->VtgChnl()->vr.aegRlsRate, 40);
    x.tick(8);
    EXPECT_EQ(aeg->RlsStage(), 4);
    EXPECT_EQ(d->VtgChnl()->vr.aegRlsRate, 60);
}

TEST(ArticulationXafDriver, ReleaseRatesKeepTheirRange)
{
    // A first rate of 0 is the fastest; later rates of 0 become 1, and
    // stored rates above 127 are held at 127.
    XafNote x({DravoElement({kHead, 0, 0, {{11, 0}, {12, 0}, {13, 0}, {14, 0}, {15, 200}}})}, VoiceSetup(kArticulationXafDriverXaf, {}));
    ASSERT_NE(x.Key(kHead), nullptr);
    DRV_CH_XAF* d = x.Channel(kHead);
    ASSERT_NE(d, nullptr);
    auto* aeg = static_cast<DRV_AEG_XAF*>(d->AegC());
    x.nk->KeyOff();
    EXPECT_EQ(d->VtgChnl()->vr.aegRlsRate, 127);
    aeg->Periodic();
    EXPECT_EQ(d->VtgChnl()->vr.aegRlsRate, 1);
    aeg->Periodic();
    EXPECT_EQ(d->VtgChnl()->vr.aegRlsRate, 127);
}

TEST(ArticulationXafDriver, PitchAddsTheNotesArticulationPitch)
{
    // Dynamics 100 (initial and target), pitch by dynamics: 50 cents.
    XafNote x({DravoElement({kHead, 0, 0, kArticulationXafDriverReleaseBank})},
              VoiceSetup(kArticulationXafDriverXaf, {{kDynInit, 0}, {kDynTarget, 0}, {kDynToPit, 1}}), {ValueTable(100), ValueTable(50)});
    ASSERT_NE(x.Key(kHead), nullptr);
    DRV_CH_XAF* d = x.Channel(kHead);
    ASSERT_NE(d, nullptr);
    x.ExpectPitchAddsArticulationPitch<DRV_PITCH_XAF>(d, 50);
}

TEST(ArticulationXafDriver, DepthValuesBecomeAmplitudes)
{
    // One unit is 0.75 dB; 127 is silent; values the table cannot hold are
    // held at its ends.
    const std::pair<int, int> cases[] = {{0, 256},  {1, 235},   {2, 215}, {8, 128}, {16, 64},
                                         {126, 0}, {127, 0},   {-1, 256}, {-128, 256}, {200, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(DRV_AMP_XAF_HARD::DepthToAmp(c.first), c.second) << c.first;
    EXPECT_EQ(DRV_AMP_XAF_HARD::tDbToAmpTbl[0], 256);
    EXPECT_EQ(DRV_AMP_XAF_HARD::tDbToAmpTbl[4], 215);
    EXPECT_EQ(DRV_AMP_XAF_HARD::tDbToAmpTbl[255], 0);
    for (int i = 1; i < 256; ++i)
        EXPECT_LE(DRV_AMP_XAF_HARD::tDbToAmpTbl[i], DRV_AMP_XAF_HARD::tDbToAmpTbl[i - 1]) << i;
}

TEST(ArticulationXafDriver, HeadCrossfadeFadesInTheSilentGroups)
{
    const struct {
        uint8_t note;
        uint32_t start, time;
    } cases[] = {{60, 5, 10}, {72, 2, 5}, {36, 20, 40}, {30, 20, 40}};
    for (const auto& c : cases) {
        // Centre note 60; dynamics 100 throughout, bounds 0 and 127.
        XafNote x({DravoElement({kHead, 0, 0, {{8, 5}, {9, 10}, {10, 60}}}), DravoElement({0x4000}),
                   DravoElement({0x0400}), DravoElement({0x2000})},
                  VoiceSetup(kArticulationXafDriverXaf, {{kDynInit, 0}, {kDynTarget, 0}}, {{0x7A, 127}, {0x7B, 0}}), {ValueTable(100)});
        ASSERT_NE(x.Key(0x6420, c.note), nullptr);
        DRV_AMP_XAF_HARD* head = x.Amp(kHead);
        ASSERT_NE(head, nullptr);
        EXPECT_EQ(head->XfdStartTime(), c.start) << int(c.note);
        EXPECT_EQ(head->XfdTime(), c.time) << int(c.note);
        EXPECT_EQ(x.Xm(kHead).xegSwitch, 1);
        EXPECT_EQ(x.Xm(kHead).xegItpRate, 15);
        EXPECT_EQ(x.Xm(kHead).xegLevel[0], 256);
        EXPECT_EQ(x.Xm(0x4000).xegLevel[0], 0);
        EXPECT_EQ(x.Xm(0x0400).xegLevel[1], 0);
        // An element with its own timing and no time in the bank takes its
        // levels at key-on: the silent first amplitude, the full second.
        EXPECT_EQ(x.Amp(0x2000)->XfdState(), DRV_AMP_XAF_HARD::kXfdOver);
        EXPECT_EQ(x.Xm(0x2000).xegLevel[0], 0);
        EXPECT_EQ(x.Xm(0x2000).xegLevel[1], 256 - 100 * 256 / 127);
        x.tick(int(c.start));
        EXPECT_EQ(head->XfdState(), DRV_AMP_XAF_HARD::kXfdWaiting) << int(c.note);
        x.tick(2);
        EXPECT_EQ(head->XfdState(), DRV_AMP_XAF_HARD::kXfdRunning) << int(c.note);
        EXPECT_EQ(x.nk->HeadXfState(), 2);
        EXPECT_EQ(x.Xm(kHead).xegLevel[0], 0);
        EXPECT_EQ(x.Xm(kHead).xegTimeRate, DRV_AMP_XAV_HARD::tTimeToRateTbl[c.time]);
        // Without depth tables both amplitudes are full: the levels are the
        // dynamics fraction of each group.
        const int16_t rising = 100 * 256 / 127;
        EXPECT_EQ(x.Xm(0x0400).xegLevel[0], rising) << int(c.note);
        EXPECT_EQ(x.Xm(0x0400).xegLevel[1], rising) << int(c.note);
        EXPECT_EQ(x.Xm(0x4000).xegLevel[0], 256 - rising) << int(c.note);
        EXPECT_EQ(x.Xm(0x4000).xegTimeRate, DRV_AMP_XAV_HARD::tTimeToRateTbl[c.time]);
        EXPECT_EQ(x.Amp(0x4000)->XfdState(), DRV_AMP_XAF_HARD::kXfdRunning);
        // Not a group the head hands over to.
        EXPECT_EQ(x.Xm(0x2000).xegTimeRate, 2047);
        x.tick(int(c.time) + 1);
        EXPECT_EQ(head->XfdState(), DRV_AMP_XAF_HARD::kXfdOver) << int(c.note);
    }
}

TEST(ArticulationXafDriver, ElementsWithTheirOwnTimingCrossfadeFromTheBank)
{
    // The head's bank gives the 0x2200 elements their start and length
    // (bytes 30, 31); without them the levels are set at key-on. Dynamics
    // 100, bounds 0 and 127; depth table 0x12C gives the second amplitude.
    const struct {
        const char* what;
        uint8_t start, time;
        int8_t depth; // the table's value; 0 full
        uint32_t state;
    } cases[] = {
        {"at key-on", 0, 0, 0, DRV_AMP_XAF_HARD::kXfdOver},
        {"at key-on, quieter", 0, 0, 8, DRV_AMP_XAF_HARD::kXfdOver},
        {"timed", 3, 6, 0, DRV_AMP_XAF_HARD::kXfdWaiting},
        {"timed, held at the table's end", 3, 6, -20, DRV_AMP_XAF_HARD::kXfdWaiting},
    };
    const int16_t rising = 100 * 256 / 127;
    for (const auto& c : cases) {
        XafNote x({DravoElement({kHead, 0, 0, {{8, 255}, {10, 60}, {30, c.start}, {31, c.time}}}),
                   DravoElement({0x0200})},
                  VoiceSetup(kArticulationXafDriverXaf, {{kDynInit, 0}, {kDynTarget, 0}, {0x12C, 1}}, {{0x7A, 127}, {0x7B, 0}}),
                  {ValueTable(100), ValueTable(c.depth)});
        ASSERT_NE(x.Key(0x0220), nullptr) << c.what;
        DRV_AMP_XAF_HARD* own = x.Amp(0x0200);
        ASSERT_NE(own, nullptr) << c.what;
        EXPECT_EQ(own->XfdState(), c.state) << c.what;
        EXPECT_EQ(own->XfdStartTime(), c.start) << c.what;
        EXPECT_EQ(own->XfdTime(), c.time) << c.what;
        const int amp = DRV_AMP_XAF_HARD::DepthToAmp(c.depth);
        // The first amplitude of these elements is the silent 127.
        const int16_t expected[2] = {0, static_cast<int16_t>(amp * rising / 256)};
        if (c.state == DRV_AMP_XAF_HARD::kXfdWaiting) {
            EXPECT_EQ(x.Xm(0x0200).xegLevel[1], 0) << c.what;
            x.tick(c.start);
            EXPECT_EQ(own->XfdState(), DRV_AMP_XAF_HARD::kXfdWaiting) << c.what;
            x.tick(2);
            EXPECT_EQ(own->XfdState(), DRV_AMP_XAF_HARD::kXfdRunning) << c.what;
            EXPECT_EQ(x.Xm(0x0200).xegTimeRate, DRV_AMP_XAV_HARD::tTimeToRateTbl[c.time]) << c.what;
            x.tick(c.time + 1);
            EXPECT_EQ(own->XfdState(), DRV_AMP_XAF_HARD::kXfdOver) << c.what;
        }
        EXPECT_EQ(own->XfdLevel(), rising) << c.what;
        EXPECT_EQ(x.Xm(0x0200).xegLevel[0], expected[0]) << c.what;
        EXPECT_EQ(x.Xm(0x0200).xegLevel[1], expected[1]) << c.what;
        // The head of this voice never crossfades.
        EXPECT_EQ(x.Amp(kHead)->XfdStartTime(), DRV_AMP_XAF_HARD::kNever) << c.what;
    }
}

TEST(ArticulationXafDriver, CrossfadeLevelsFollowTheDynamics)
{
    // Dynamics 100 for 20 ticks, then quickly down to 20; a falling and a
    // rising element fade in when the head crossfade starts.
    XafNote x({DravoElement({kHead, 0, 0, {{8, 2}, {9, 4}, {10, 60}}}), DravoElement({0x4000}), DravoElement({0x0400})},
              VoiceSetup(kArticulationXafDriverXaf, {{kDynInit, 0}, {kDynTarget, 1}, {kDynDecay, 2}},
                         {{kDynDelay, 20}, {0x7A, 127}, {0x7B, 0}}),
              {ValueTable(100), ValueTable(20), ValueTable(127)});
    ASSERT_NE(x.Key(0x4420), nullptr);
    DRV_AMP_XAF_HARD* falling = x.Amp(0x4000);
    ASSERT_NE(falling, nullptr);
    x.tick(5);
    EXPECT_EQ(falling->XfdLevel(), 256 - 100 * 256 / 127);
    x.tick(60);
    EXPECT_EQ(x.nk->CurrentDyn(), 20);
    EXPECT_EQ(falling->XfdLevel(), 256 - 20 * 256 / 127);
    EXPECT_EQ(x.Xm(0x4000).xegLevel[0], 256 - 20 * 256 / 127);
    EXPECT_EQ(x.Xm(0x0400).xegLevel[1], 20 * 256 / 127);
}

TEST(ArticulationXafDriver, VolumeChangesOnlyWhenItMoves)
{
    XafNote x({DravoElement({kHead, 0, 0, kArticulationXafDriverReleaseBank})}, VoiceSetup(kArticulationXafDriverXaf, {}));
    ASSERT_NE(x.Key(kHead), nullptr);
    DRV_CH_XAF* d = x.Channel(kHead);
    ASSERT_NE(d, nullptr);
    auto* amp = static_cast<DRV_AMP_XAF_HARD*>(d->AmpC());
    const int16_t before = amp->CurVolume();
    EXPECT_EQ(d->VtgChnl()->vr.volume, before);
    EXPECT_EQ(d->VtgChnl()->vr.volumeRate, 80);
    // Unchanged: nothing is written, not even the rate.
    d->VtgChnl()->vr.volumeRate = 0;
    d->ChgChAmplitude();
    EXPECT_EQ(d->VtgChnl()->vr.volumeRate, 0);
    EXPECT_EQ(amp->CurVolume(), before);
    // Part volume down: the new volume with the rate its jump asks for.
    sendMessage(*x.utg, {0xB0, 7, 40, 0});
    x.tick();
    d->ChgChAmplitude();
    const int16_t after = amp->CurVolume();
    ASSERT_NE(after, before);
    EXPECT_EQ(d->VtgChnl()->vr.volume, after);
    EXPECT_EQ(d->VtgChnl()->vr.volumeRate, DRV_AMP_XAV_HARD::tDynItp[after - before]);
}

TEST(ArticulationXafDriver, EachChannelOfAPairPansByItself)
{
    // Either channel of a stereo pair writes both sides as a mono channel
    // does, instead of silencing the other side.
    XafNote x({DravoElement({kHead, 0, 0, kArticulationXafDriverReleaseBank})}, VoiceSetup(kArticulationXafDriverXaf, {}));
    ASSERT_NE(x.Key(kHead), nullptr);
    DRV_CH_XAF* d = x.Channel(kHead);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->PanC()->Kind(), 75u);
    VTG_TAG_VR& r = d->VtgChnl()->vr;
    const int16_t left = r.panLeft, right = r.panRight;
    // The element sits to the left: a right channel that took the pair's
    // rule would silence that side.
    ASSERT_NE(left, 255);
    const UTG_D_CNCTN c = d->MixerC()->GetCnctInfo();
    for (int side = 0; side < 2; ++side) {
        r.panLeft = r.panRight = 0;
        if (side == 0)
            d->PanC()->SetKeyOnLt(c);
        else
            d->PanC()->SetKeyOnRt(c, nullptr);
        EXPECT_EQ(r.panLeft, left) << side;
        EXPECT_EQ(r.panRight, right) << side;
    }
}
