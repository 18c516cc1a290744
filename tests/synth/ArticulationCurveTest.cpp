// The natural articulation curve player over control-data tables of an
// articulation-element voice in a built image, ticked by the tone
// generator: values once then in a loop, 8- and 16-bit tables, pause and
// continue, and tables that are refused.

#include "SynthHarness.h"
#include "synth/support/ImageStart.h"
#include "synth/support/VoiceImageBuilder.h"
#include "synth/tone-generator/control/NtrlArtc.h"
#include "synth/tone-generator/control/Part.h"
#include "synth/tone-generator/control/UtgConcrete.h"
#include "synth/tone-generator/control/VdView.h"
#include "synth/tone-generator/control/Vkey.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace synthtest;
using namespace UTG;

namespace {

// A control-data table: 16-bit values are stored high byte first.
Bytes Curve(bool wide, uint16_t loop, uint16_t end, const std::vector<int>& values)
{
    Bytes t(12, 0);
    t[0] = 0x20;
    t[3] = wide ? 1 : 0;
    Put16(t, 8, loop);
    Put16(t, 10, end);
    for (int v : values) {
        if (wide) {
            t.push_back(static_cast<uint8_t>(v >> 8));
            t.push_back(static_cast<uint8_t>(v));
        } else {
            t.push_back(static_cast<uint8_t>(static_cast<int8_t>(v)));
        }
    }
    return t;
}

enum : unsigned short {
    kLooped8,   // 10 -20 30 40 50, loop from index 2
    kWide16,      // two 16-bit values, loop from 0
    kLastHeld,  // loop start = end - 1
    kSingle,    // one value
    kEndZero,   // refused: no values
    kLoopAtEnd, // refused: loop start = end
    kLoopPast,  // refused: loop start beyond the end
    kWrongKind, // not a control-data table
    kPastImage, // its end index runs past the image
    kMissing = 0x3FFF,
};

Bytes Image()
{
    VoiceImageBuilder b;
    const uint16_t w = b.AddWave();
    ElementSpec e;
    e.sizes = kDravoBlocks;
    e.blocks[synthtest::kOsc] = OscBlock(w);
    Bytes wrongKind = Curve(false, 0, 2, {1, 2});
    wrongKind[0] = 8;
    b.Add(0, 0, 0, Common(0x68, 420), {e.Build()},
          {Curve(false, 2, 5, {10, -20, 30, 40, 50}), Curve(true, 0, 2, {0x1234, 0xABCD}),
           Curve(false, 2, 3, {1, 2, 3}), Curve(false, 0, 1, {-7}), Curve(false, 0, 0, {5, 6}),
           Curve(false, 3, 3, {1, 2, 3}), Curve(false, 9, 3, {1, 2, 3}), wrongKind,
           Curve(false, 0, 60000, {1, 2, 3})});
    return b.Build();
}

struct Fixture {
    Fixture() : image(Image())
    {
        startOnImage(*utg, image, h.core());
        PART_C* part = utg->GetPartDirect(0);
        vk = std::make_unique<VKEY_NONE_C>(part, part->View(), utg.get());
        player.PwrOn(vk.get());
        player.Init();
    }
    void tick(int n = 1)
    {
        for (int i = 0; i < n; ++i)
            utg->TimerHandler();
    }

    Harness h;
    Bytes image;
    std::unique_ptr<UTG_CONCRETE> utg = std::make_unique<UTG_CONCRETE>();
    std::unique_ptr<VKEY_NONE_C> vk;
    NTRL_ARTC player;
};

} // namespace

TEST(ArticulationCurve, ValuesPlayOnceThenTheLoopRepeats)
{
    const struct {
        const char* name;
        unsigned short table;
        bool wide;
        uint16_t loop;
        std::vector<int> values; // right after Play, then one per tick
    } cases[] = {
        {"looped 8-bit", kLooped8, false, 2, {10, -20, 30, 40, 50, 30, 40, 50, 30, 40}},
        {"16-bit, high byte first", kWide16, true, 0, {0x1234, 0xABCD, 0x1234, 0xABCD, 0x1234}},
        {"loop on the last value", kLastHeld, false, 2, {1, 2, 3, 3, 3, 3, 3}},
        {"one value", kSingle, false, 0, {-7, -7, -7, -7}},
    };
    for (const auto& c : cases) {
        for (NTRL_ART_ELMNT curve : {kNtrlArtLfo, kNtrlArtDyn, kNtrlArtPit}) {
            Fixture f;
            ASSERT_NE(f.vk->Vdc()->GetCntData(c.table), nullptr) << c.name;
            f.player.Play(curve, c.table);
            EXPECT_EQ(f.player.State(curve), EACH_CD::kPlaying) << c.name;
            EXPECT_EQ(f.player.GetLpStart(curve), c.loop) << c.name;
            for (size_t i = 0; i < c.values.size(); ++i) {
                if (c.wide) {
                    EXPECT_EQ(f.player.GetDtUH(curve), c.values[i]) << c.name << " step " << i;
                    EXPECT_EQ(f.player.GetDt(curve), c.values[i]) << c.name << " step " << i;
                    EXPECT_EQ(f.player.GetDtSB(curve), 0) << c.name;
                } else {
                    EXPECT_EQ(f.player.GetDtSB(curve), c.values[i]) << c.name << " step " << i;
                    EXPECT_EQ(f.player.GetDtUH(curve), 0) << c.name;
                }
                f.tick();
            }
        }
    }
}

TEST(ArticulationCurve, CurvesStepTogetherInTheirOwnTables)
{
    Fixture f;
    f.player.Play(kNtrlArtLfo, kLooped8);
    f.player.Play(kNtrlArtDyn, kWide16);
    f.player.Play(kNtrlArtPit, kLastHeld);
    f.tick(3);
    EXPECT_EQ(f.player.TickCount(), 3u);
    EXPECT_EQ(f.player.GetDtSB(kNtrlArtLfo), 40);
    EXPECT_EQ(f.player.GetDtUH(kNtrlArtDyn), 0xABCD);
    EXPECT_EQ(f.player.GetDtSB(kNtrlArtPit), 3);

    // Detached, the player no longer steps; attached again, it goes on.
    f.player.End();
    f.tick(4);
    EXPECT_EQ(f.player.TickCount(), 3u);
    EXPECT_EQ(f.player.GetDtSB(kNtrlArtLfo), 40);
    f.player.Init();
    f.tick();
    EXPECT_EQ(f.player.TickCount(), 4u);
    EXPECT_EQ(f.player.GetDtSB(kNtrlArtLfo), 50);

    // Power-on stops every curve and clears the count.
    f.player.End();
    f.player.PwrOn(f.vk.get());
    EXPECT_EQ(f.player.TickCount(), 0u);
    for (NTRL_ART_ELMNT curve : {kNtrlArtLfo, kNtrlArtDyn, kNtrlArtPit})
        EXPECT_EQ(f.player.State(curve), EACH_CD::kStopped);
}

TEST(ArticulationCurve, PauseHoldsTheValueAndPlayRestartsAPausedCurvePaused)
{
    Fixture f;
    f.player.Play(kNtrlArtDyn, kLooped8);
    f.tick();
    EXPECT_EQ(f.player.GetDtSB(kNtrlArtDyn), -20);
    f.player.Pause(kNtrlArtDyn);
    EXPECT_EQ(f.player.State(kNtrlArtDyn), EACH_CD::kPaused);
    f.tick(5);
    EXPECT_EQ(f.player.GetDtSB(kNtrlArtDyn), -20);

    // Play restarts the table (its first value at once) but stays paused.
    f.player.Play(kNtrlArtDyn, kLooped8);
    EXPECT_EQ(f.player.State(kNtrlArtDyn), EACH_CD::kPaused);
    EXPECT_EQ(f.player.GetDtSB(kNtrlArtDyn), 10);
    f.tick(2);
    EXPECT_EQ(f.player.GetDtSB(kNtrlArtDyn), 10);
    f.player.Continue(kNtrlArtDyn);
    EXPECT_EQ(f.player.State(kNtrlArtDyn), EACH_CD::kPlaying);
    f.tick();
    EXPECT_EQ(f.player.GetDtSB(kNtrlArtDyn), -20);

    // A stopped curve ignores pause and continue.
    f.player.Stop(kNtrlArtDyn);
    f.player.Pause(kNtrlArtDyn);
    EXPECT_EQ(f.player.State(kNtrlArtDyn), EACH_CD::kStopped);
    f.player.Continue(kNtrlArtDyn);
    EXPECT_EQ(f.player.State(kNtrlArtDyn), EACH_CD::kStopped);
    f.tick(3);
    EXPECT_EQ(f.player.GetDtSB(kNtrlArtDyn), -20);
}

TEST(ArticulationCurve, TablesThatCannotBePlayedStopTheCurveAtZero)
{
    const struct {
        const char* name;
        unsigned short table;
    } refused[] = {
        {"end index 0", kEndZero},           {"loop start at the end", kLoopAtEnd},
        {"loop start past the end", kLoopPast}, {"not a control-data table", kWrongKind},
        {"values past the image", kPastImage}, {"no such table", kMissing},
    };
    for (const auto& c : refused) {
        for (bool paused : {false, true}) {
            Fixture f;
            // A curve that was playing (or paused) with values of its own.
            f.player.Play(kNtrlArtPit, kWide16);
            f.player.Play(kNtrlArtDyn, kLooped8);
            f.tick(2);
            if (paused)
                f.player.Pause(kNtrlArtDyn);
            f.player.Play(kNtrlArtDyn, c.table);
            EXPECT_EQ(f.player.State(kNtrlArtDyn), EACH_CD::kStopped) << c.name;
            EXPECT_EQ(f.player.GetDtSB(kNtrlArtDyn), 0) << c.name;
            EXPECT_EQ(f.player.GetDtUH(kNtrlArtDyn), 0) << c.name;
            EXPECT_EQ(f.player.GetLpStart(kNtrlArtDyn), 0) << c.name;
            f.player.Continue(kNtrlArtDyn);
            f.tick(6);
            EXPECT_EQ(f.player.State(kNtrlArtDyn), EACH_CD::kStopped) << c.name;
            EXPECT_EQ(f.player.GetDtSB(kNtrlArtDyn), 0) << c.name;
            // The other curves play on.
            EXPECT_EQ(f.player.GetDtUH(kNtrlArtPit), 0x1234) << c.name;
        }
    }
}
