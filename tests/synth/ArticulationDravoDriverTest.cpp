// The DRAVO articulation-element channel through the tone generator: its
// composition and its place in the periodic list, the release in three
// timed stages, the fixed pitch envelope, the engine-sine LFO with its
// pitch centre, and the head crossfade handing over to the 0xCC00 groups.

#include "synth/support/ArticulationNoteRig.h"
#include "synth/tone-generator/drivers/DrvDravoCh.h"
#include "synth/tone-generator/drivers/DrvXav.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

using namespace synthtest;
using namespace UTG;

namespace {

constexpr uint8_t kDravo = 0x68;

using DravoNote = ArticulationNoteRig<NKDRAVO_C, DRV_CH_DRAVO, DRV_AMP_DRAVO>;

const std::map<int, uint8_t> kReleaseBank = {{11, 20}, {12, 3},  {13, 40}, {14, 4},  {15, 0},  {18, 30},
                                             {19, 2},  {20, 50}, {21, 2},  {22, 70}, {23, 5},  {24, 6},
                                             {25, 10}, {26, 1},  {27, 90}, {28, 1},  {29, 100}};

} // namespace

TEST(ArticulationDravoDriver, ChannelsComposeTheirDriversAndCycleWhilePlaying)
{
    DravoNote x({DravoElement({kHead, 0, 0, kReleaseBank})}, VoiceSetup(kDravo, {}));
    ASSERT_NE(x.Key(kHead), nullptr);
    DRV_CH_DRAVO* d = x.Channel(kHead);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Kind(), 10u);
    EXPECT_EQ(d->AegC()->Kind(), 23u);
    EXPECT_EQ(d->LfoC()->Kind(), 63u);
    EXPECT_EQ(d->PegC()->Kind(), 94u);
    EXPECT_EQ(d->PitchC()->Kind(), 84u);
    EXPECT_EQ(d->AmpC()->Kind(), 35u);
    EXPECT_EQ(d->PanC()->Kind(), 75u);
    EXPECT_EQ(d->PrtmC()->Kind(), 99u);
    DravoNote::ExpectStatesOnTheirRecords(d);
    EXPECT_EQ(d->ArticulationNote(), 60);
    EXPECT_TRUE(x.Listed(d));
    const VTG_TAG_VR& r = d->VtgChnl()->vr;
    EXPECT_EQ(r.aegAtkRate, 127);
    EXPECT_EQ(r.aegDcy2Level, 0);
    x.ExpectDampedOffTheList(d);
}

TEST(ArticulationDravoDriver, ReleaseRunsThreeTimedStages)
{
    const struct {
        const char* what;
        uint8_t tail;
        bool wide;
        uint8_t set;
        std::vector<int16_t> rates;
        std::vector<uint8_t> stages;
    } cases[] = {
        // Normal set: 20, then 40 at t = 3, then rate 3 (0, written as 1)
        // at t = 7.
        {"normal", 255, false, 0, {20, 20, 20, 20, 40, 40, 40, 40, 1, 1}, {1, 1, 1, 1, 2, 2, 2, 2, 3, 3}},
        {"BT tail", 6, false, 1, {30, 30, 30, 50, 50, 70, 70}, {1, 1, 1, 2, 2, 3, 3}},
        // No second set in this family.
        {"wide interval", 255, true, 0, {20, 20, 20, 20, 40}, {1, 1, 1, 1, 2}},
    };
    for (const auto& c : cases) {
        DravoNote x({DravoElement({kHead, 0, 0, kReleaseBank})}, VoiceSetup(kDravo, {}));
        ASSERT_NE(x.Key(kHead), nullptr);
        DRV_CH_DRAVO* d = x.Channel(kHead);
        ASSERT_NE(d, nullptr);
        auto* aeg = static_cast<DRV_AEG_DRAVO*>(d->AegC());
        x.vk->tail = c.tail;
        if (c.wide)
            x.nk->SetTailFlags(NKDRAVO_BASE_C::kWideRelease);
        x.nk->KeyOff();
        EXPECT_EQ(aeg->RlsTableSel(), c.set) << c.what;
        std::vector<int16_t> rates = {d->VtgChnl()->vr.aegRlsRate};
        std::vector<uint8_t> stages = {aeg->RlsStage()};
        for (size_t i = 1; i < c.rates.size(); ++i) {
            aeg->Periodic();
            rates.push_back(d->VtgChnl()->vr.aegRlsRate);
            stages.push_back(aeg->RlsStage());
        }
        EXPECT_EQ(rates, c.rates) << c.what;
        EXPECT_EQ(stages, c.stages) << c.what;
    }
}

TEST(ArticulationDravoDriver, PitchEnvelopeIsFixed)
{
    DravoNote x({DravoElement({kHead, 0, 0, kReleaseBank})}, VoiceSetup(kDravo, {}));
    ASSERT_NE(x.Key(kHead), nullptr);
    DRV_CH_DRAVO* d = x.Channel(kHead);
    ASSERT_NE(d, nullptr);
    const VTG_TAG_VR& r = d->VtgChnl()->vr;
    EXPECT_EQ(r.pegOn, 1);
    EXPECT_EQ(r.pegInitLevel, 0);
    EXPECT_EQ(r.pegLevel[0], 0);
    EXPECT_EQ(r.pegLevel[2], 0);
    EXPECT_EQ(r.pegHold, 0);
    EXPECT_EQ(r.pegRate[0], 26);
    EXPECT_EQ(r.pegRate[1], 127);
    EXPECT_EQ(r.pegRate[2], 127);
    EXPECT_EQ(static_cast<const DRV_PEG_DRAVO*>(d->PegC())->GetStartCent(), 0);
    x.nk->KeyOff();
    EXPECT_EQ(r.pegRlsLevel, 0);
    EXPECT_EQ(r.pegRlsRate, 26);
}

TEST(ArticulationDravoDriver, LfoPlaysTheEngineSineWithItsPitchCentre)
{
    // Flag bit 0: pitch depth = part LFO depth (64) + 1; centre = 10 +
    // 64 x 65 / 128; bit 7 of the initial count starts half a cycle in.
    DravoNote x({DravoElement({0x4000, 0, 0, {{6, 64}, {7, 10}, {4, 24}, {5, 127}}})},
                VoiceSetup(kDravo, {}, {{0x0D, 0x01}, {0xAC, 0x80}, {0x120, 2}, {0x121, 3}}));
    ASSERT_NE(x.Key(0x4000), nullptr);
    DRV_CH_DRAVO* d = x.Channel(0x4000);
    ASSERT_NE(d, nullptr);
    const auto* lfo = static_cast<const DRV_LFO_SOFT*>(d->LfoC());
    const VTG_TAG_VR& r = d->VtgChnl()->vr;
    EXPECT_EQ(r.lfo[0].wave, 4u);
    EXPECT_EQ(r.lfo[0].phase, 180);
    EXPECT_EQ(r.lfo[0].frequency, 400);
    EXPECT_EQ(lfo->PitchDepth(), 65);
    EXPECT_EQ(lfo->PitchCentre(), 10 + 64 * 65 / 128);
    EXPECT_EQ(r.lfo[0].pmDepth, 130);
    // No free wave for this family.
    for (int slot = 0; slot < 128; ++slot)
        EXPECT_FALSE(x.utg->Drv()->LfoSlotUsed(uint8_t(slot))) << slot;
    // A mono channel is not of mode 6: the XM unit stays off, though the
    // amplitude slope and offset are read.
    EXPECT_NE(d->GetChMode(), 6u);
    EXPECT_EQ(lfo->XmFlag(), 0);
    EXPECT_EQ(r.xm.xmSwitch, 0);
    const int32_t keyOn = r.pitch;
    x.tick();
    EXPECT_EQ(r.pitch, keyOn + 10 + 64 * 65 / 128);
}

TEST(ArticulationDravoDriver, HeadCrossfadeHandsOverToTheDynamicsGroups)
{
    // Centre note 60; dynamics 100 throughout, bounds 0 and 127.
    DravoNote x({DravoElement({kHead, 0, 0, {{8, 5}, {9, 10}, {10, 60}}}), DravoElement({0x4000}),
                 DravoElement({0x0400}), DravoElement({0x2000})},
                VoiceSetup(kDravo, {{kDynInit, 0}, {kDynTarget, 0}}, {{0x7A, 127}, {0x7B, 0}}), {ValueTable(100)});
    ASSERT_NE(x.Key(0x6420), nullptr);
    DRV_AMP_DRAVO* head = x.Amp(kHead);
    ASSERT_NE(head, nullptr);
    ASSERT_NE(x.Amp(0x4000), nullptr);
    ASSERT_NE(x.Amp(0x0400), nullptr);
    EXPECT_EQ(head->XfdStartTime(), 5u);
    EXPECT_EQ(head->XfdTime(), 10u);
    EXPECT_EQ(x.Xm(kHead).xegLevel[0], 256);
    EXPECT_EQ(x.Xm(0x4000).xegLevel[0], 0);
    EXPECT_EQ(x.Xm(0x0400).xegLevel[0], 0);
    x.tick(7);
    EXPECT_EQ(head->XfdState(), DRV_AMP_DRAVO::kXfdRunning);
    EXPECT_EQ(x.nk->HeadXfState(), 2);
    EXPECT_EQ(x.Xm(kHead).xegLevel[0], 0);
    const int16_t rising = 100 * 256 / 127;
    EXPECT_EQ(x.Xm(0x0400).xegLevel[0], rising);
    EXPECT_EQ(x.Xm(0x0400).xegLevel[1], rising);
    EXPECT_EQ(x.Xm(0x4000).xegLevel[0], 256 - rising);
    EXPECT_EQ(x.Xm(0x4000).xegTimeRate, DRV_AMP_XAV_HARD::tTimeToRateTbl[10]);
    // 0x2000 is no crossfade group of this family: it sounds throughout.
    ASSERT_NE(x.Amp(0x2000), nullptr);
    EXPECT_EQ(x.Xm(0x2000).xegLevel[0], 256);
    EXPECT_EQ(x.Amp(0x2000)->XfdState(), DRV_AMP_DRAVO::kXfdWaiting);
    x.tick(11);
    EXPECT_EQ(head->XfdState(), DRV_AMP_DRAVO::kXfdOver);
}
