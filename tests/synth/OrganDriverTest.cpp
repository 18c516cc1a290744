// The drawbar organ's element drivers: the organ's response moves the
// envelope's attack and release rates, and the level ignores the key-on
// time.

#include "support/ElementDriverRig.h"
#include "synth/tone-generator/drivers/DrvChTypes.h"
#include "synth/tone-generator/drivers/DrvOgfl.h"

#include <gtest/gtest.h>

using namespace drvtest;

namespace {

using OgflAlg = RigAlg<DRV_AEG_OGFL, DRV_CEG, DRV_DCF, DRV_AMP_OGFL>;

struct OgflFixture : ::testing::Test {
    Rig rig;
    TestCh ch;
    Blocks b;
    UTG_D_CNCTN dry{};

    void SetUp() override
    {
        rig.Make<OgflAlg>(ch, DRV_ALGCMP_OF::kKinds, 0x64);
        b.Apply(ch);
        ch.SetNote(60, 60, 100);
        ch.part[36] = ch.part[38] = 64; // neutral attack and release controls
        ch.part[195] = ch.part[196] = 64;
    }
    DRV_AEG& aeg() { return *DRV_AEG::Of(&ch); }
    DRV_AMP& amp() { return *DRV_AMP::Of(&ch); }
};

} // namespace

TEST_F(OgflFixture, ResponseMovesTheAttackRate)
{
    const struct {
        uint8_t voice, response;
        int16_t rate;
    } cases[] = {
        {40, 64, 40}, {40, 66, 36}, {40, 74, 20}, {40, 88, 0}, {100, 97, 34}, {100, 60, 108},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.voice) << "/" << int(c.response));
        b.amp[1] = c.voice;
        ch.part[195] = c.response;
        aeg().SetKeyOn();
        EXPECT_EQ(rig.vr().aegAtkRate, c.rate);
    }
}

TEST_F(OgflFixture, ResponseMovesTheReleaseRate)
{
    b.amp[5] = 90;  // pedal up
    b.amp[6] = 100; // pedal down
    const struct {
        uint8_t pedal, response;
        int16_t rate;
    } cases[] = {
        {0, 64, 90}, {0, 65, 88}, {0, 88, 42}, {0, 97, 24}, {127, 69, 90}, {127, 64, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.pedal) << "/" << int(c.response));
        aeg().SetKeyOn();
        ch.part[157] = c.pedal;
        ch.part[196] = c.response;
        aeg().SetKeyOff();
        EXPECT_EQ(rig.vr().aegRlsRate, c.rate);
        ch.part[157] = 0;
    }
}

TEST_F(OgflFixture, LevelIgnoresTheKeyOnTime)
{
    b.amp[0] = 100;
    put16(b.trg + 6, 9);
    b.trg[5] = 0x70;
    auto& t = ch.tables[9];
    for (int i = 0; i < 128; ++i)
        t[i] = static_cast<int8_t>(-i / 2);
    for (int32_t time : {0, 338, 2000, 500000}) {
        ch.SetKeyOnTime(time);
        amp().SetKeyOn(dry);
        EXPECT_EQ(rig.vr().volume, 100) << time;
    }
}
