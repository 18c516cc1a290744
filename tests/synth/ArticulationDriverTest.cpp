// The XAV articulation-element channel through the tone generator: its
// composition, its place in the periodic list while it plays, the envelope
// held at full level and released in three timed stages from the set the
// key-off chooses, and the articulation pitch its note key publishes.

#include "SynthHarness.h"
#include "synth/support/DravoImage.h"
#include "synth/support/DravoVoiceKey.h"
#include "synth/support/ImageStart.h"
#include "tone-generator/control/DrvM.h"
#include "tone-generator/drivers/Ckey.h"
#include "tone-generator/drivers/DrvXav.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

using namespace synthtest;
using namespace UTG;

namespace {

struct XavChannel {
    explicit XavChannel(std::map<int, uint8_t> bank, const Bytes& setup = VoiceSetup(0x69, {}),
                        std::vector<Bytes> tables = {})
    {
        VoiceImageBuilder b;
        b.AddWave(WaveSpec{1, {KeyBankSpec{}}, {{12, 0}}});
        b.Add(0, 0, 0, setup, {DravoElement({kHead, 0, 0, bank}), DravoElement({kTail, 1})}, std::move(tables));
        image = b.Build();
        startOnImage(*utg, image, h.core());
        sendMessage(*utg, {0xC0, 0, 0, 0});
        vk = std::make_unique<DRAVO_TEST_VKEY>(utg->GetPartDirect(0), utg.get());
    }
    // Keys the note; the driver of its head channel.
    DRV_CH_XAV* Key(uint8_t note = 60)
    {
        nk = vk->Key<NKXAV_C>(note, 100, kHead);
        CKEY_C* c = nk ? nk->GetCkey(0) : nullptr;
        return c ? DRV_CH_XAV::Of(static_cast<DRV_CH_BASE_C*>(c->Drv())) : nullptr;
    }
    bool Listed(const DRV_CH_XAV* d)
    {
        for (const TAG_DRV_CYCLE_CH* l = utg->Drv()->Cycle().Head(); l; l = l->next)
            if (l->channel == d)
                return true;
        return false;
    }
    void tick(int n = 1)
    {
        for (int i = 0; i < n; ++i)
            utg->TimerHandler();
    }

    Harness h;
    Bytes image;
    std::unique_ptr<UTG_CONCRETE> utg = std::make_unique<UTG_CONCRETE>();
    std::unique_ptr<DRAVO_TEST_VKEY> vk;
    NKDRAVO_BASE_C* nk = nullptr;
};

// Bank header: normal set rate 1, time 2, rate 2, time 3, rate 3 (bytes
// 11-15), the BT set (18-22) and its sub-IDs (23, 24), the second set
// (25-29).
const std::map<int, uint8_t> kReleaseBank = {{11, 20}, {12, 3},  {13, 40}, {14, 4},  {15, 60}, {18, 30}, {19, 2},
                                             {20, 50}, {21, 2},  {22, 70}, {23, 5},  {24, 6},  {25, 10}, {26, 1},
                                             {27, 90}, {28, 1},  {29, 100}};

} // namespace

TEST(ArticulationDriver, XavChannelsComposeTheirDriversAndCycleWhilePlaying)
{
    XavChannel x(kReleaseBank);
    DRV_CH_XAV* d = x.Key();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Kind(), 11u);
    EXPECT_EQ(d->AegC()->Kind(), 25u);
    EXPECT_EQ(d->PitchC()->Kind(), 88u);
    EXPECT_EQ(d->PrtmC()->Kind(), 99u);
    // The state sets read the voice's setup and the element's bank.
    ASSERT_NE(d->VceState(), nullptr);
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(d->VceState()->DVS()), d->GetVceCmn());
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(d->BnkState()->DVS()), d->GetBnkCmn());
    EXPECT_EQ(d->TriggerWord(0), kHead);
    EXPECT_EQ(d->ArticulationNote(), 60);
    EXPECT_TRUE(x.Listed(d));
    // Damped, the channel leaves the list.
    x.vk->AllDmp();
    EXPECT_FALSE(x.Listed(d));
    EXPECT_EQ(x.utg->Drv()->Cycle().Head(), nullptr);
}

TEST(ArticulationDriver, XavEnvelopeHoldsAtFullLevel)
{
    XavChannel x(kReleaseBank);
    DRV_CH_XAV* d = x.Key();
    ASSERT_NE(d, nullptr);
    const VTG_TAG_VR& r = d->VtgChnl()->vr;
    EXPECT_EQ(r.aegAtkRate, 127);
    EXPECT_EQ(r.aegDcyRate[0], 127);
    EXPECT_EQ(r.aegDcyRate[1], 127);
    EXPECT_EQ(r.aegDcyRate[2], 0);
    EXPECT_EQ(r.aegInitLevel, 0);
    EXPECT_EQ(r.aegAtkLevel, 0);
    EXPECT_EQ(r.aegDcy1Level, 0);
    EXPECT_EQ(r.aegDcy2Level, 0);
    const auto* aeg = static_cast<const DRV_AEG_XAV*>(d->AegC());
    x.tick(20);
    EXPECT_EQ(aeg->RlsStage(), 0);
    bool falling = true;
    aeg->CalcAegLvl(&falling);
    EXPECT_FALSE(falling);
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
        XavChannel x(kReleaseBank);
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
    XavChannel x(kReleaseBank);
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
    XavChannel x(kReleaseBank, VoiceSetup(0x69, {{kDynInit, 0}, {kDynTarget, 0}, {kDynToPit, 1}}),
                 {ValueTable(100), ValueTable(50)});
    DRV_CH_XAV* d = x.Key();
    ASSERT_NE(d, nullptr);
    const int32_t keyOn = d->VtgChnl()->vr.pitch;
    const auto* pitch = static_cast<const DRV_PITCH_XAV*>(d->PitchC());
    EXPECT_EQ(pitch->ControllerPitch(), keyOn);
    EXPECT_EQ(pitch->ArticulationPitch(), 0);
    x.tick(3);
    EXPECT_EQ(pitch->ArticulationPitch(), 50);
    EXPECT_EQ(d->VtgChnl()->vr.pitch, keyOn + 50);
}
