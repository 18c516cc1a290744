// The drawbar organ's voice key through the tone generator: keys switch
// tone wheels on and off, each sounding wheel plays as a note key of its
// own at the wheel's pitch and level, the pedal, mono play, the user and
// preset organ records, volume, key click and percussion decay.

#include "SynthHarness.h"
#include "synth/support/ImageStart.h"
#include "synth/support/RecordingDriver.h"
#include "synth/support/VoiceImageBuilder.h"
#include "synth/tone-generator/control/Nkey.h"
#include "synth/tone-generator/control/UtgConcrete.h"
#include "synth/tone-generator/control/Vkof.h"
#include "synth/tone-generator/drivers/Ckey.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>
#include <memory>
#include "synth/tone-generator/control/PartPrmIndex.h"

using namespace synthtest;
using namespace UTG;

namespace {

// Organ parameter numbers.
constexpr uint8_t kBar1 = 0, kBar8 = 7, kBar16 = 8, kAtk4 = 0x12, kAtkMode = 0x22, kWave = 0x24, kVol = 0x30;

Bytes OrganCommon(uint8_t bar8)
{
    Bytes c = Common(0x64, 32);
    // Setup from byte 12: nine footage bars, three attack bars, attack
    // length, response, attack mode, wave variation, volume.
    c[12 + 7] = bar8;
    c[12 + 13] = 2; // response
    c[12 + 15] = 1; // wave variation
    c[12 + 16] = 8; // volume
    return c;
}

// A wheel element of a wave variation (flags 0x40) or the key click (0x80).
Bytes OrganElement(uint16_t wave, uint8_t flags, uint8_t variation)
{
    ElementSpec e;
    e.sizes = kShortTriggerBlocks;
    e.blocks[synthtest::kOsc] = OscBlock(wave);
    e.blocks[synthtest::kTrg] = {0, 0, flags, variation};
    return e.Build();
}

Bytes OrganVoiceKeyImage()
{
    VoiceImageBuilder b;
    const uint16_t w = b.AddWave();
    const std::vector<Bytes> elements = {OrganElement(w, 0x40, 1), OrganElement(w, 0x40, 2), OrganElement(w, 0x40, 3),
                                         OrganElement(w, 0x80, 0)};
    b.Add(0, 0, 0, OrganCommon(4), elements);  // a preset organ: 8' at 4
    b.Add(10, 0, 0, OrganCommon(4), elements); // the panel organ
    return b.Build();
}

struct Organ {
    explicit Organ(uint8_t msb = 10) : image(OrganVoiceKeyImage())
    {
        startOnImage(*utg, image, h.core());
        send({0xB0, 0, msb, 0});
        send({0xB0, 32, 0, 0});
        send({0xC0, 0, 0, 0});
    }
    void send(std::initializer_list<uint8_t> bytes) { sendMessage(*utg, bytes); }
    void on(uint8_t note, uint8_t velocity = 100) { send({0x90, note, velocity, 0}); }
    void off(uint8_t note) { send({0x80, note, 0, 0}); }
    void pedal(uint8_t v) { send({0xB0, 64, v, 0}); }
    // The organ parameter family message.
    void prm(uint8_t number, uint8_t value) { send({0x62, number, value, 0}); }
    // Only the one footage bar at 8, every other bar 0.
    void only(uint8_t bar)
    {
        for (uint8_t b = 0; b < 9; ++b)
            prm(b, b == bar ? 8 : 0);
    }
    PART_C* part() { return utg->GetPartDirect(0); }
    VKOF_C* organ()
    {
        VKEY_C* v = part()->Composite().Front();
        return v && v->GetVkeyType() == kVkeyOrganFlute ? static_cast<VKOF_C*>(v) : nullptr;
    }
    bool sounding(uint8_t w) { return organ()->Wheels().CheckWheelOn(w); }
    int soundingCount() { return organ()->Wheels().WheelOnCount(); }
    NKEY_BASE_C* wheelKey(uint8_t w)
    {
        return static_cast<NKEY_BASE_C*>(static_cast<NKEY_C*>(organ()->Wheels().Wheel(w)->WheelNkey()));
    }
    RECORDING_DRV_CH* drv(NKEY_BASE_C* nk)
    {
        return nk && nk->GetCkey(0) ? static_cast<RECORDING_DRV_CH*>(nk->GetCkey(0)->Drv()) : nullptr;
    }

    RecordingDrivers recording;
    Harness h;
    Bytes image;
    std::unique_ptr<UTG_CONCRETE> utg = std::make_unique<UTG_CONCRETE>();
};

} // namespace

TEST(OrganVoiceKey, OrganVoicesGetTheOrganVoiceKey)
{
    Organ o;
    ASSERT_NE(o.organ(), nullptr);
    EXPECT_EQ(o.organ()->Mode(), VK_ORG_MODE_USER);
    Organ preset(0);
    ASSERT_NE(preset.organ(), nullptr);
    EXPECT_EQ(preset.organ()->Mode(), VK_ORG_MODE_PRESET);
    EXPECT_EQ(preset.organ()->GetPrm(kBar8), 4);
    // The voice's response sets the envelope's rate offsets.
    EXPECT_EQ(preset.part()->GetPartPrm(UTG::PartPrmIndex::kOrganAttackOffset), 69);
    EXPECT_EQ(preset.part()->GetPartPrm(196), 69);
}

TEST(OrganVoiceKey, EachFootageReachesItsWheelAtItsPitchAndLevel)
{
    // key, footage bar, wheel, wheel pitch (note), wheel level
    const struct {
        uint8_t key, bar, wheel, pitch;
        int16_t level;
    } cases[] = {
        {0, kBar16, 0, 36, 36},   // -12 folds up: 65.41 Hz
        {127, kBar1, 67, 103, 90}, // 163 folds down: 3135.96 Hz
        {60, kBar8, 24, 60, 22},
        {12, kBar8, 0, 36, 36},
    };
    for (const auto& c : cases) {
        Organ o;
        o.only(c.bar);
        o.on(c.key);
        ASSERT_EQ(o.soundingCount(), 1) << int(c.key);
        ASSERT_TRUE(o.sounding(c.wheel)) << int(c.key);
        RECORDING_DRV_CH* d = o.drv(o.wheelKey(c.wheel));
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->record.logicalNote, c.pitch) << int(c.key);
        EXPECT_EQ(d->record.elementVolume, c.level) << int(c.key);
        EXPECT_EQ(d->record.note, c.key);
    }
}

TEST(OrganVoiceKey, ANotePressedTwiceSoundsUntilItsSecondKeyOff)
{
    Organ o;
    o.only(kBar8);
    o.on(60);
    o.on(60);
    EXPECT_EQ(o.organ()->Md().noteTable[60].count, 2);
    ASSERT_TRUE(o.sounding(24));
    RECORDING_DRV_CH* d = o.drv(o.wheelKey(24));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->calls.keyOn, 1);
    o.off(60);
    EXPECT_TRUE(o.sounding(24));
    EXPECT_EQ(d->calls.keyOff, 0);
    o.off(60);
    EXPECT_FALSE(o.sounding(24));
    EXPECT_EQ(d->calls.keyOff, 1);
    EXPECT_EQ(o.organ()->Md().keyOnCount, 0);
}

TEST(OrganVoiceKey, KeysSharingAWheelKeepItUntilTheLastGoes)
{
    Organ o;
    o.only(kBar8);
    // Notes 12 and 24 both fold onto wheel 0; the louder one sets its level.
    o.on(24);
    o.on(12);
    EXPECT_EQ(o.soundingCount(), 1);
    o.off(24);
    EXPECT_TRUE(o.sounding(0));
    o.off(12);
    EXPECT_FALSE(o.sounding(0));
    // 60 at 8' and 48 at 4' meet on wheel 24; together they are louder.
    o.prm(5, 8);
    o.on(60);
    const int16_t alone = o.drv(o.wheelKey(24))->record.elementVolume;
    o.on(48);
    EXPECT_LT(o.drv(o.wheelKey(24))->volume, alone);
    EXPECT_GT(o.drv(o.wheelKey(24))->calls.chgVol, 0);
}

TEST(OrganVoiceKey, ThePedalHoldsReleasedNotes)
{
    Organ o;
    o.only(kBar8);
    o.on(60);
    o.pedal(127);
    o.off(60);
    EXPECT_EQ(o.organ()->Md().noteTable[60].state, VKORG_NT_C::NT_SUSTAINED);
    EXPECT_TRUE(o.sounding(24));
    RECORDING_DRV_CH* d = o.drv(o.wheelKey(24));
    o.on(60); // struck again: no new sound
    EXPECT_EQ(o.organ()->Md().noteTable[60].state, VKORG_NT_C::NT_RESTRUCK);
    EXPECT_EQ(d->calls.keyOn, 1);
    o.on(62);
    o.off(62);
    o.pedal(0); // only the sustained note ends
    EXPECT_FALSE(o.sounding(26));
    EXPECT_TRUE(o.sounding(24));
    o.off(60);
    EXPECT_FALSE(o.sounding(24));
}

TEST(OrganVoiceKey, MonoPlayReturnsToThePreviousKey)
{
    Organ o;
    o.only(kBar8);
    o.send({0xB0, 126, 1, 0});
    ASSERT_EQ(o.part()->GetPartPrm(UTG::PartPrmIndex::kMonoPoly), 0);
    o.on(60, 90);
    o.on(64);
    EXPECT_FALSE(o.sounding(24));
    EXPECT_TRUE(o.sounding(28));
    EXPECT_EQ(o.organ()->Md().keyOnCount, 2);
    o.off(64);
    ASSERT_TRUE(o.sounding(24));
    EXPECT_FALSE(o.sounding(28));
    EXPECT_EQ(o.drv(o.wheelKey(24))->record.velocity, 90);

    // A mono key-on ends the notes the pedal holds.
    o.pedal(127);
    o.off(60);
    EXPECT_TRUE(o.sounding(24));
    o.on(67);
    EXPECT_FALSE(o.organ()->Md().ChkExistInList(60));
    EXPECT_TRUE(o.sounding(31));
    EXPECT_EQ(o.soundingCount(), 1);
}

TEST(OrganVoiceKey, PresetAndUserRecords)
{
    Organ o(0);
    // A parameter received while the preset is active goes to the user
    // record only; the response still sends its rates.
    o.prm(kBar1, 6);
    o.prm(0x21, 8);
    EXPECT_EQ(o.organ()->GetPrm(kBar1), 0);
    EXPECT_EQ(o.part()->Composite().UserOrgan().GetOneDrawbar(kBar1), 6);
    EXPECT_EQ(o.part()->GetPartPrm(UTG::PartPrmIndex::kOrganAttackOffset), 97);
    o.on(60);
    EXPECT_EQ(o.soundingCount(), 1); // 8' only
    o.off(60);
    // The panel voice takes the user record as it stands.
    o.send({0xB0, 0, 10, 0});
    o.send({0xC0, 0, 0, 0});
    ASSERT_NE(o.organ(), nullptr);
    EXPECT_EQ(o.organ()->Mode(), VK_ORG_MODE_USER);
    EXPECT_EQ(o.organ()->GetPrm(kBar1), 6);
    o.on(60);
    EXPECT_TRUE(o.sounding(wheelIndexOf(96)));
}

TEST(OrganVoiceKey, VolumeZeroSilencesAndRaisingItRebuilds)
{
    Organ o;
    o.only(kBar8);
    o.on(60);
    o.on(64);
    ASSERT_EQ(o.soundingCount(), 2);
    RECORDING_DRV_CH* d = o.drv(o.wheelKey(24));
    const int before = d->calls.chgVol;
    o.prm(kVol, 4); // only the level changes
    EXPECT_EQ(o.soundingCount(), 2);
    EXPECT_GT(d->calls.chgVol, before);
    EXPECT_EQ(d->volume, o.organ()->Wheels().Wheel(24)->GetCalcWheelLevel(4));
    o.prm(kVol, 0);
    EXPECT_EQ(o.soundingCount(), 0);
    EXPECT_EQ(d->calls.keyOff, 1);
    o.prm(kVol, 8);
    EXPECT_EQ(o.soundingCount(), 2);
    EXPECT_TRUE(o.sounding(24));
    EXPECT_TRUE(o.sounding(28));
}

TEST(OrganVoiceKey, KeyClickStartsWithThePhrase)
{
    Organ o;
    o.only(kBar8);
    o.on(60);
    NKEY_BASE_C* click = static_cast<NKEY_BASE_C*>(o.organ()->Wheels().NoiseNkey());
    ASSERT_NE(click, nullptr);
    RECORDING_DRV_CH* d = o.drv(click);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->record.logicalNote, 16);
    EXPECT_EQ(d->record.elementVolume, 65); // volume 8 plus 65 steps
    o.on(64);
    EXPECT_EQ(o.organ()->Wheels().NoiseNkey(), click);
    EXPECT_EQ(d->calls.keyOn, 1);
    o.off(60);
    EXPECT_EQ(d->calls.keyOff, 0);
    o.off(64);
    EXPECT_EQ(d->calls.keyOff, 1);
    EXPECT_EQ(o.organ()->Wheels().NoiseNkey(), nullptr);
    // Wave variation 0 has no click.
    o.prm(kWave, 0);
    o.on(60);
    EXPECT_EQ(o.organ()->Wheels().NoiseNkey(), nullptr);
    EXPECT_TRUE(o.sounding(24));
}

TEST(OrganVoiceKey, PercussionDecaysUntilItsWheelStops)
{
    Organ o;
    o.only(kBar8);
    o.prm(kAtkMode, 0);
    o.prm(kAtk4, 8);
    o.on(60, 127);
    // 8' on wheel 24, the 4' percussion alone on wheel 36.
    ASSERT_TRUE(o.sounding(24));
    ASSERT_TRUE(o.sounding(36));
    RECORDING_DRV_CH* d = o.drv(o.wheelKey(36));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->record.elementVolume, 12);
    int ticks = 0;
    while (o.sounding(36) && ticks < 100) {
        o.utg->TimerHandler();
        ++ticks;
    }
    EXPECT_GT(ticks, 5);
    EXPECT_LT(ticks, 30);
    EXPECT_EQ(d->calls.keyOff, 1);
    EXPECT_TRUE(o.sounding(24));
}

TEST(OrganVoiceKey, PortamentoControlOfAllNotesClearsTheSources)
{
    Organ o;
    o.only(kBar8);
    o.on(60);
    o.organ()->PrtmCtrl(60, 0);
    EXPECT_TRUE(o.organ()->Md().SrcNoteExist(60));
    EXPECT_EQ(o.organ()->GetPrm(kAtkMode) & 2, 2);
    o.organ()->PrtmCtrl(0x80, 0);
    EXPECT_FALSE(o.organ()->Md().IsRegisteredToMap());
    EXPECT_EQ(o.organ()->GetPrm(kAtkMode) & 2, 0);
    // A registered source ends when the next key sounds.
    o.organ()->PrtmCtrl(60, 0);
    o.on(64);
    EXPECT_FALSE(o.organ()->Md().ChkExistInList(60));
    EXPECT_FALSE(o.sounding(24));
    EXPECT_TRUE(o.sounding(28));
}

TEST(OrganVoiceKey, DrawbarChangesReachHeldNotes)
{
    Organ o;
    o.only(kBar8);
    o.on(60);
    ASSERT_TRUE(o.sounding(24));
    o.prm(5, 8); // 4' out: 60 + 12 on wheel 36
    EXPECT_TRUE(o.sounding(36));
    EXPECT_EQ(o.drv(o.wheelKey(36))->record.note, 60);
    o.prm(kBar8, 0); // 8' in: its wheel stops
    EXPECT_FALSE(o.sounding(24));
    EXPECT_TRUE(o.sounding(36));
    // A whole setup in user mode changes the sound at once.
    std::vector<uint8_t> bulk = {0xF0, 0x00, 0x00, 0};
    const uint8_t setup[17] = {0, 0, 0, 0, 0, 0, 0, 8, 8, 0, 0, 0, 0, 4, 0, 1, 8};
    bulk.insert(bulk.end(), setup, setup + 17);
    sendMessage(*o.utg, bulk);
    EXPECT_FALSE(o.sounding(36));
    EXPECT_TRUE(o.sounding(24));              // 8'
    EXPECT_TRUE(o.sounding(wheelIndexOf(48))); // 16'
    EXPECT_EQ(o.part()->GetPartPrm(UTG::PartPrmIndex::kOrganAttackOffset), 88);
}

TEST(OrganVoiceKey, FirstKeyPercussionJoinsAtItsDecayedLevel)
{
    Organ o;
    o.only(kBar8);
    o.prm(kAtk4, 8);
    o.prm(kAtkMode, 1);
    o.on(60, 127);
    ASSERT_TRUE(o.sounding(36));
    const int16_t first = o.drv(o.wheelKey(36))->record.elementVolume;
    for (int i = 0; i < 3; ++i)
        o.utg->TimerHandler();
    EXPECT_EQ(o.organ()->Atk().atkNote, 60);
    EXPECT_EQ(o.organ()->Atk().atkTicks, 3);
    o.on(62, 127); // joins the running attack, three ticks down
    ASSERT_TRUE(o.sounding(38));
    // Its own level 13 in quarter steps plus three ticks of decay at
    // length 0, kept in whole steps: (3 * 34 + 4 * 13) / 4 = 38.
    EXPECT_EQ(o.organ()->Wheels().Wheel(38)->GetWheelOnAttackLevel(2, 62), 4 * 38);
    EXPECT_GT(o.drv(o.wheelKey(38))->record.elementVolume, first);
    // The last key released ends the phrase's attack.
    o.off(60);
    o.off(62);
    EXPECT_EQ(o.organ()->Atk().atkNote, 255);
    EXPECT_EQ(o.soundingCount(), 0);
}

TEST(OrganVoiceKey, AllSoundOffAndAllNotesOff)
{
    const struct {
        uint8_t controller;
        bool pedal;
        int listed; // notes still listed afterwards
    } cases[] = {
        {120, false, 0}, // all sound off damps and forgets everything
        {123, false, 0}, // all notes off keys every note off
        {123, true, 2},  // under the pedal the notes stay sustained
    };
    for (const auto& c : cases) {
        Organ o;
        o.only(kBar8);
        if (c.pedal)
            o.pedal(127);
        o.on(60);
        o.on(60);
        o.on(64);
        o.send({0xB0, c.controller, 0, 0});
        EXPECT_EQ(o.organ()->Md().keyOnCount, c.listed) << int(c.controller);
        EXPECT_EQ(o.soundingCount(), c.listed) << int(c.controller);
    }
}

TEST(OrganVoiceKey, WheelPitchesReachTheChannelRegisters)
{
    // key, footage bar, the wheel's pitch against the wave's original key 60
    const struct {
        uint8_t key, bar;
        int32_t cents;
    } cases[] = {
        {0, kBar16, -2400},  // wheel 0, note 36: 65.41 Hz
        {127, kBar1, 4300},  // wheel 67, note 103: 3135.96 Hz
        {60, kBar8, 0},
    };
    for (const auto& c : cases) {
        Harness h;
        const Bytes image = OrganVoiceKeyImage();
        auto utg = std::make_unique<UTG_CONCRETE>();
        startOnImage(*utg, image, h.core());
        auto send = [&](std::initializer_list<uint8_t> m) { sendMessage(*utg, m); };
        send({0xB0, 0, 10, 0});
        send({0xC0, 0, 0, 0});
        for (uint8_t b = 0; b < 9; ++b)
            send({0x62, b, uint8_t(b == c.bar ? 8 : 0), 0});
        send({0x90, c.key, 100, 0});
        auto* organ = static_cast<VKOF_C*>(utg->GetPartDirect(0)->Composite().Front());
        const uint8_t w = wheelIndexOf(c.key + noteOffsetByDrawbar[c.bar]);
        ASSERT_TRUE(organ->Wheels().CheckWheelOn(w)) << int(c.key);
        auto* nk = static_cast<NKEY_BASE_C*>(static_cast<NKEY_C*>(organ->Wheels().Wheel(w)->WheelNkey()));
        ASSERT_NE(nk, nullptr);
        ASSERT_NE(nk->GetCkey(0), nullptr);
        EXPECT_EQ(nk->GetCkey(0)->Image()->vr.pitch, c.cents) << int(c.key);
    }
}

TEST(OrganVoiceKey, MonoGlideContinuesThePercussionLevel)
{
    Organ o;
    o.only(kBar8);
    o.prm(kAtk4, 8);
    o.prm(kAtkMode, 0); // each key
    o.send({0xB0, 126, 1, 0});
    o.on(60, 127);
    ASSERT_EQ(o.organ()->Wheels().Wheel(36)->GetWheelOnAttackLevel(2, 60), 4 * 12);
    o.utg->TimerHandler();
    o.utg->TimerHandler();
    ASSERT_EQ(o.organ()->Wheels().Wheel(36)->GetWheelOnAttackLevel(2, 60), 4 * 12 + 2 * 34);
    // 60 becomes the glide's source: the next key continues its percussion
    // where it stands instead of striking it afresh, and the source ends.
    o.organ()->PrtmCtrl(60, 0);
    EXPECT_EQ(o.organ()->GetPrm(kAtkMode), 2);
    o.on(62, 127);
    EXPECT_EQ(o.organ()->Wheels().Wheel(38)->GetWheelOnAttackLevel(2, 62), 4 * 12 + 2 * 34);
    EXPECT_FALSE(o.organ()->Md().ChkExistInList(60));
    EXPECT_EQ(o.organ()->GetPrm(kAtkMode), 0);
    EXPECT_TRUE(o.sounding(26));
    EXPECT_FALSE(o.sounding(24));
}
