// The natural piano's channel drivers through the whole synth: the envelope
// follows each string's felt (release rate and damper modes), the amplitude
// counts the element volume in the velocity level, sets the level
// adjustment stealing weighs and shortens key-off sounds by their duration.

#include "synth/support/PianoRig.h"
#include "synth/tone-generator/drivers/DrvNtrl.h"

#include <gtest/gtest.h>

#include <vector>

using namespace synthtest;
using namespace UTG;

namespace {

constexpr uint8_t kRlsUp = 40, kRlsDown = 100;

// A piano whose element releases at 40 with the pedal up and 100 with it
// down, with the given sustain mode and trigger conditions.
PianoSettings Releasing(uint8_t sustainMode, uint8_t trigger = 0x04)
{
    PianoSettings p;
    p.trigger = trigger;
    p.element = [](ElementSpec& e) {
        e.blocks[synthtest::kAmp][5] = kRlsUp;
        e.blocks[synthtest::kAmp][6] = kRlsDown;
    };
    p.edit = [sustainMode](Bytes& common, std::vector<Bytes>&) {
        common[2] = static_cast<uint8_t>(sustainMode << 4);
        common[35] = 50; // staccato below half a second
    };
    return p;
}

DRV_CH_BASE_C* OnlyDriver(PianoSynth& s)
{
    const auto all = s.drivers();
    return all.size() == 1 ? all[0] : nullptr;
}

} // namespace

TEST(PianoChannelDriver, ComposesThePianoDrivers)
{
    PianoSynth s(Releasing(0));
    s.on(60);
    DRV_CH_BASE_C* d = OnlyDriver(s);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Kind(), 8u);
    EXPECT_EQ(d->AegC()->Kind(), 20u);
    EXPECT_EQ(d->PitchC()->Kind(), 83u);
    EXPECT_EQ(d->AmpC()->Kind(), 32u);
    EXPECT_EQ(d->AlgCmp()->PrtmBlk()->Kind(), 99u) << "the plain glide";
}

// The release follows the released string's felt: free (pedal down) the
// pedal-down rate, resting on the string the pedal-up rate, partly lifted
// between; a staccato release (held below the threshold) is faster by
// (velocity >> 5) + 1; key-off elements (trigger bit 1) always release at
// the pedal-up rate.
TEST(PianoChannelDriver, ReleaseFollowsTheFelt)
{
    struct Case {
        const char* what;
        uint8_t trigger;
        uint8_t pedal;
        int held;
        uint8_t velocity;
        int rate;
    };
    const Case cases[] = {
        {"free string", 0x04, 127, 60, 100, kRlsDown},
        {"damped string", 0x04, 0, 60, 100, kRlsUp},
        {"half felt", 0x04, 64, 60, 100, kRlsUp + (kRlsDown - kRlsUp) * 64 / 127},
        {"staccato at 96", 0x04, 0, 10, 96, kRlsUp + 4},
        {"staccato at 31", 0x04, 0, 10, 31, kRlsUp + 1},
        {"key-off element", 0x04 | 0x02, 127, 60, 100, kRlsUp},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PianoSynth s(Releasing(0, c.trigger));
        s.on(60, c.velocity);
        s.ticks(c.held);
        DRV_CH_BASE_C* d = OnlyDriver(s);
        ASSERT_NE(d, nullptr);
        if (c.pedal)
            s.pedal(c.pedal);
        s.off(60);
        EXPECT_EQ(d->VtgChnl()->vr.aegRlsRate, c.rate);
    }
}

// The damper modes: at key-on by sustain mode and the string's felt as the
// key finds it (free under the pedal, resting without it), key-off
// elements in key-off mode 2; when the pedal rises and damps the released
// string the modes follow its felt again.
TEST(PianoChannelDriver, DamperModesFollowTheFelt)
{
    struct Case {
        uint8_t sustainMode;
        uint8_t trigger;
        uint8_t pedal;
        uint32_t keyOffMode;
        uint8_t damperMode;
        uint32_t dampedKeyOffMode;
        uint8_t dampedDamperMode;
    };
    const Case cases[] = {
        {0, 0x04, 127, 0, 0, 0, 0},        {1, 0x04, 0, 1, 0, 1, 0},   {1, 0x04, 127, 1, 0, 1, 0},
        {2, 0x04, 0, 0, 0, 0, 0},          {2, 0x04, 127, 1, 1, 0, 0}, {2, 0x04 | 0x02, 0, 2, 0, 0, 0},
        {2, 0x04 | 0x02, 127, 2, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "sustain mode " << int(c.sustainMode) << ", trigger "
                                          << int(c.trigger) << ", pedal " << int(c.pedal));
        PianoSynth s(Releasing(c.sustainMode, c.trigger));
        // No damper resonance and no pedal noise: one channel.
        s.utg().GetPartDirect(0)->Composite().RcvPfPrm(VKPC_C::kDepthDmpReso, 0);
        s.pedal(c.pedal);
        s.on(60);
        DRV_CH_BASE_C* d = OnlyDriver(s);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->VtgChnl()->vr.aegKeyOffMode, c.keyOffMode);
        EXPECT_EQ(d->VtgChnl()->vr.aegPianoDamper, c.damperMode);
        s.off(60);
        s.pedal(0);
        EXPECT_EQ(d->VtgChnl()->vr.aegKeyOffMode, c.dampedKeyOffMode);
        EXPECT_EQ(d->VtgChnl()->vr.aegPianoDamper, c.dampedDamperMode);
    }
}

// The velocity level counts the element volume; the level adjustment is
// the voice's velocity table at the logical velocity plus its note table at
// the scaling note (0 without tables).
TEST(PianoChannelDriver, LevelAdjustAndVelocityLevel)
{
    struct Case {
        bool tables;
        int adjust;
    };
    for (const Case& c : {Case{false, 0}, Case{true, 5 + 69}}) {
        SCOPED_TRACE(c.tables);
        PianoSettings p;
        p.elementVolume = 12;
        const bool tables = c.tables;
        p.edit = [tables](Bytes& common, std::vector<Bytes>& t) {
            if (!tables)
                return;
            Put16(common, DRV_AMP_NTRL::kVelocityAdjustTable, static_cast<uint16_t>(t.size()));
            t.push_back(ValueTable(5));
            Put16(common, DRV_AMP_NTRL::kNoteAdjustTable, static_cast<uint16_t>(t.size()));
            t.push_back(ValueTable(0, 1));
        };
        PianoSynth s(p);
        s.on(69);
        const auto drivers = s.drivers();
        ASSERT_EQ(drivers.size(), 1u);
        const DRV_AMP* amp = DRV_AMP::Of(drivers[0]);
        ASSERT_NE(amp, nullptr);
        EXPECT_EQ(amp->GetVelocityLevel(), 12);
        EXPECT_EQ(amp->GetLevelAdjust(), c.adjust);
        EXPECT_EQ(drivers[0]->GetChAmpLvlAdjust(), c.adjust);
    }
}

// A key-off element of the 0x61 class with a duration table is softer by
// the table's term at the key's held time; without the table, or in the
// 0x60 class, not.
TEST(PianoChannelDriver, KeyOffSoundDuration)
{
    struct Case {
        uint8_t algorithm;
        bool table;
        int softer;
    };
    const Case cases[] = {{0x61, true, 16}, {0x61, false, 0}, {0x60, true, 0}};
    int16_t reference = -1;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << int(c.algorithm) << (c.table ? " with table" : ""));
        PianoSettings p;
        p.algorithm = c.algorithm;
        p.extraTriggers = {0x02};
        const bool table = c.table;
        p.element = [table](ElementSpec& e) {
            // Only the key-off copy is selected at key-off (condition 2);
            // the table and its full depth are in every copy.
            Bytes& trg = e.blocks[synthtest::kTrg];
            trg.resize(8);
            trg[5] = 0x70;
            Put16(trg, 6, table ? 2 : 0xFFFF);
        };
        p.edit = [](Bytes& common, std::vector<Bytes>& t) {
            common[1] = 40; // below full, so the term shows
            t.resize(2);
            t.push_back(ValueTable(16));
        };
        PianoSynth s(p);
        s.on(60, 100);
        s.ticks(60);
        s.off(60);
        const auto sounds = s.piano()->Kof().GetTopNkey();
        ASSERT_NE(sounds, nullptr);
        int16_t volume = -1;
        for (DRV_CH_BASE_C* d : s.drivers())
            if (d->Nk() == sounds)
                volume = d->VtgChnl()->vr.volume;
        ASSERT_GE(volume, 0);
        if (reference < 0)
            reference = static_cast<int16_t>(volume + c.softer);
        EXPECT_EQ(volume, reference - c.softer);
    }
}

// The right channel of a pair takes the left one's direct word and
// level adjustment.
TEST(PianoChannelDriver, ChannelPairSharesTuneAndAdjust)
{
    PianoSettings p;
    p.pair = true;
    p.edit = [](Bytes& common, std::vector<Bytes>& t) {
        Bytes record(EACH_KEY_SETTING::kSize, 0);
        record[0] = EACH_KEY_SETTING::kKind;
        Put16(record, EACH_KEY_SETTING::kTuneAt + 2 * 69, 700);
        Put16(common, EACH_KEY_SETTING::kRefByte, static_cast<uint16_t>(t.size()));
        t.push_back(record);
        Put16(common, DRV_AMP_NTRL::kVelocityAdjustTable, static_cast<uint16_t>(t.size()));
        t.push_back(ValueTable(9));
    };
    PianoSynth s(p);
    s.utg().GetPartDirect(0)->Composite().RcvPfPrm(VKPC_C::kDepthDmpReso, 0);
    s.on(69);
    const auto drivers = s.drivers();
    ASSERT_EQ(drivers.size(), 2u);
    for (DRV_CH_BASE_C* d : drivers) {
        EXPECT_EQ(d->VtgChnl()->vr.finePitch, 700);
        EXPECT_EQ(d->GetChAmpLvlAdjust(), 9);
    }
}
