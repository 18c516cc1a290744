// What the element drivers write into a channel's register image for one
// note, through the whole synth: MIDI in, the tone generator's voice key,
// note key, channel driver and element drivers.

#include "SynthHarness.h"
#include "synth/support/DriverVoice.h"
#include "synth/tone-generator/control/Part.h"
#include "synth/tone-generator/drivers/DrvChTypes.h"
#include "synth/tone-generator/drivers/DrvKdly.h"
#include "synth/tone-generator/drivers/DrvPan.h"
#include "synth/tone-generator/drivers/DrvPitch.h"
#include "synth/tone-generator/drivers/DrvTables.h"
#include "synth/tone-generator/drivers/DrvWave.h"

#include <gtest/gtest.h>

#include <string>

using namespace synthtest;
using namespace UTG;

namespace {

const std::vector<uint8_t> kNoteA4 = {0x90, 0x45, 0x64};

std::vector<uint8_t> Multi(uint8_t address, uint8_t value, uint8_t part = 0)
{
    return {0xF0, 0x43, 0x10, 0x4C, 0x08, part, address, value, 0xF7};
}

// Plays one note on a fresh synth and hands its channel's driver and
// register image to the check.
struct OneNote {
    explicit OneNote(const VoiceSettings& v = VoiceSettings{}, const Messages& setup = {},
                     std::vector<uint8_t> note = kNoteA4)
        : synth(v)
    {
        synth.send(setup);
        synth.send({note});
        drv = synth.Driver();
        vr = drv && drv->VtgChnl() ? &drv->VtgChnl()->vr : nullptr;
    }
    VoiceSynth synth;
    DRV_CH_BASE_C* drv = nullptr;
    const VTG_TAG_VR* vr = nullptr;
};

std::vector<uint32_t> RoleKinds(const DRV_CH_BASE_C* d)
{
    return {d->Ceq()->Kind(),  d->KodC()->Kind(), d->SndC()->Kind(),   d->PrtmC()->Kind(), d->AegC()->Kind(),
            d->CegC()->Kind(), d->DcfC()->Kind(), d->LfoC()->Kind(),   d->PegC()->Kind(),  d->PitchC()->Kind(),
            d->AmpC()->Kind(), d->PanC()->Kind(), d->WaveC()->Kind(), d->MixerC()->Kind()};
}

TEST(DriverRegisters, EveryVoiceTypeComposesItsElementDrivers)
{
    struct Case {
        uint32_t kind;
        std::vector<uint32_t> roles; // EQ, delay, send, portamento, AEG, CEG, filter, LFO, PEG, pitch, amp, pan
    };
    const Case cases[] = {
        {2, {47, 55, 101, 100, 16, 42, 50, 59, 91, 78, 30, 72, 103, 70}},
        {3, {48, 56, 102, 99, 17, 42, 51, 59, 92, 79, 31, 73, 103, 70}},
        {4, {47, 55, 101, 99, 18, 43, 50, 60, 91, 80, 30, 72, 103, 70}},
        {5, {48, 55, 102, 99, 19, 43, 50, 61, 92, 81, 31, 73, 103, 70}},
        {6, {47, 55, 101, 100, 22, 44, 52, 62, 93, 82, 34, 74, 103, 70}},
        // The articulation voice (0x66) composes the normal drivers.
        {9, {47, 55, 101, 100, 16, 42, 50, 59, 91, 78, 30, 72, 103, 70}},
    };
    for (const Case& c : cases) {
        alignas(alignof(std::max_align_t)) static unsigned char storage[kDrvChStorageSize];
        DRV_CH_BASE_C* d = MakeDrvChOfKind(c.kind, storage);
        d->MakeAlgoComp();
        EXPECT_EQ(RoleKinds(d), c.roles) << "channel driver kind " << c.kind;
        d->~DRV_CH_BASE_C();
    }
}

TEST(DriverRegisters, ANoteOfANormalVoiceGetsTheNormalDriver)
{
    OneNote n;
    ASSERT_NE(n.drv, nullptr);
    EXPECT_EQ(n.drv->Kind(), 2u);
    EXPECT_EQ(RoleKinds(n.drv)[9], 78u);
    EXPECT_EQ(n.drv->GetAtrbFlg() & DRV_CH_C::kAtrbDrum, 0);
    EXPECT_EQ(n.drv->GetLogNoteNum(), 0x45);
}

// The variation block as a system effect: the part's sound reaches the
// system effects directly (connection type 0) instead of by type 1.
const std::vector<uint8_t> kVariationAsSystem = {0xF0, 0x43, 0x10, 0x4C, 0x02, 0x01, 0x5A, 0x01, 0xF7};

TEST(DriverRegisters, PanDryAndSendsOfOneNote)
{
    struct Case {
        const char* what;
        Messages setup;
        int32_t connection;
        int16_t left, right, dry, variation;
    };
    const Case cases[] = {
        {"centre", {}, 1, 24, 24, 8, 255},
        {"connection 1 keeps dry 8", {Multi(0x11, 0), Multi(0x14, 127)}, 1, 24, 24, 8, 255},
        {"connection 0, dry 127", {kVariationAsSystem}, 0, 24, 24, 8, 255},
        {"connection 0, dry 0", {kVariationAsSystem, Multi(0x11, 0)}, 0, 24, 24, 255, 255},
        {"connection 0, variation 127", {kVariationAsSystem, Multi(0x14, 127)}, 0, 24, 24, 8, 0},
        {"part pan hard left", {{0xB0, 10, 1}}, 1, 16, 255, 8, 255},
        {"part pan hard right", {{0xB0, 10, 127}}, 1, 255, 16, 8, 255},
    };
    for (const Case& c : cases) {
        OneNote n(VoiceSettings{}, c.setup);
        ASSERT_NE(n.vr, nullptr) << c.what;
        EXPECT_EQ(n.drv->MixerC()->GetCnctInfo().type, c.connection) << c.what;
        EXPECT_EQ(n.vr->device, uint32_t(c.connection)) << c.what;
        EXPECT_EQ(n.vr->panLeft, c.left) << c.what;
        EXPECT_EQ(n.vr->panRight, c.right) << c.what;
        EXPECT_EQ(n.vr->dry, c.dry) << c.what;
        EXPECT_EQ(n.vr->send[2], c.variation) << c.what;
        // Reverb and chorus were sent 0 by the fixture.
        EXPECT_EQ(n.vr->send[0], 255) << c.what;
        EXPECT_EQ(n.vr->send[1], 255) << c.what;
        EXPECT_EQ(n.vr->send[3], 255) << c.what; // insertion: off
        EXPECT_EQ(n.vr->send[4], 255) << c.what; // individual: off
    }
    // A reverb send of 64 is 16 steps down.
    OneNote rev(VoiceSettings{}, {{0xB0, 91, 64}});
    EXPECT_EQ(rev.vr->send[0], 16);
}

TEST(DriverRegisters, RandomPanOnPartPanZero)
{
    // Part pan 0 (a multi-part parameter; the controller stops at 1).
    OneNote n(VoiceSettings{}, {Multi(0x0E, 0)});
    ASSERT_NE(n.drv, nullptr);
    const auto* pan = static_cast<const DRV_PAN*>(n.drv->PanC());
    EXPECT_EQ(pan->PanType(), 1u);
    // Random levels on connection 0: at least 16 on each side, and the pair
    // follows the pan law of the drawn position.
    const int p = pan->VariablePan();
    EXPECT_EQ(n.vr->panLeft, std::min<int>(DRV_PAN::tCnvPanLevel[p], 239) + 16);
    EXPECT_EQ(n.vr->panRight, std::min<int>(DRV_PAN::tCnvPanLevel[128 - p], 239) + 16);
}

TEST(DriverRegisters, VolumeRateKeyOnDelayAndDetune)
{
    OneNote plain;
    ASSERT_NE(plain.vr, nullptr);
    EXPECT_EQ(plain.vr->volumeRate, 80);
    EXPECT_EQ(plain.vr->pitch, 0); // key 69 on a sample recorded at 69

    struct Delay {
        uint16_t word;
        int16_t programmed;
    };
    for (const Delay& d : {Delay{2047, 2000}, Delay{0xF800 | 10, 10}, Delay{2000, 2000}, Delay{1999, 1999}}) {
        VoiceSettings v;
        v.keyOnDelay = d.word;
        OneNote n(v);
        ASSERT_NE(n.vr, nullptr);
        EXPECT_EQ(n.vr->keyOnDelay, d.programmed) << d.word;
    }

    struct Detune {
        uint8_t msb, lsb;
        int32_t cents;
    };
    for (const Detune& d : {Detune{15, 15, 49}, Detune{0, 0, -50}, Detune{8, 0, 0}}) {
        OneNote n(VoiceSettings{}, {Multi(0x09, d.msb), Multi(0x0A, d.lsb)});
        ASSERT_NE(n.vr, nullptr);
        EXPECT_EQ(n.vr->pitch, d.cents) << int(d.msb) << "/" << int(d.lsb);
    }
}

// A pitch block with pitch scaling: code and centre key.
VoiceSettings Scaling(uint8_t code, uint8_t centre, uint8_t algorithm = 0x10)
{
    VoiceSettings v;
    v.algorithm = algorithm;
    v.edit = [code, centre](ElementSpec& e, KeyBankSpec&) {
        e.blocks[synthtest::kPit][4] = centre;
        e.blocks[synthtest::kPit][5] = code;
    };
    return v;
}

TEST(DriverRegisters, PitchScalingOfTheLogicalNote)
{
    struct Case {
        uint8_t code, centre, note;
        uint8_t logical, fine;
    };
    const Case cases[] = {
        {1, 60, 61, 60, 50}, {1, 60, 59, 59, 50}, {1, 60, 58, 59, 0}, {1, 60, 60, 60, 0},
        {2, 60, 65, 61, 0},  {4, 60, 40, 59, 0},  {5, 72, 30, 72, 0}, {5, 72, 100, 72, 0},
        {0, 60, 61, 61, 0},
        // Codes 6 and 7 have no factor: they scale as code 0 (a semitone a key).
        {6, 60, 61, 61, 0}, {7, 60, 50, 50, 0},
    };
    for (const Case& c : cases) {
        OneNote n(Scaling(c.code, c.centre), {}, {0x90, c.note, 0x64});
        ASSERT_NE(n.drv, nullptr) << int(c.code) << " " << int(c.note);
        EXPECT_EQ(n.drv->GetLogNoteNum(), c.logical) << "code " << int(c.code) << " note " << int(c.note);
        EXPECT_EQ(n.drv->GetTuneFine(), c.fine) << "code " << int(c.code) << " note " << int(c.note);
        // The pitch word follows: cents from the sample's key 69.
        EXPECT_EQ(n.vr->pitch, (int(c.logical) - 69) * 100 + c.fine) << "code " << int(c.code);
    }
}

TEST(DriverRegisters, TheWaveRecordOfTheKeyBank)
{
    OneNote n;
    ASSERT_NE(n.vr, nullptr);
    EXPECT_EQ(n.vr->waveMode, 9u); // mono frame-linear
    ASSERT_NE(n.vr->wave, nullptr);
    EXPECT_EQ(n.vr->wave->end, uint32_t((SineWave::kSamples - 1) / 16));
    EXPECT_EQ(n.vr->wave->endOffset, 15);
    EXPECT_EQ(n.vr->wave->linearFlag, 1);
}

TEST(DriverRegisters, WaveFormatCodes)
{
    // Every byte is a valid index: codes above 14 give format 0 (no wave).
    for (int code = 0; code < 256; ++code) {
        const uint32_t f = CnvWaveFormat(static_cast<uint8_t>(code));
        if (code < 15)
            EXPECT_EQ(f, tCnvWaveFormat[code]) << code;
        else
            EXPECT_EQ(f, 0u) << code;
    }
    // The channel's format word from the sample's code; only the played
    // frame-linear formats point the image at a filled record.
    struct Case {
        uint8_t code;
        uint32_t engine;
    };
    for (const Case& c : {Case{12, 9}, Case{11, 8}, Case{6, 6}, Case{1, 1}, Case{15, 0}, Case{200, 0}}) {
        VoiceSettings v;
        v.sampleFormat = c.code;
        OneNote n(v);
        ASSERT_NE(n.vr, nullptr) << int(c.code);
        EXPECT_EQ(n.vr->waveMode, c.engine) << int(c.code);
    }
}

TEST(DriverRegisters, AttenuationTables)
{
    EXPECT_EQ(AttOf7bit(127), 0);
    EXPECT_EQ(AttOf7bit(64), 16);
    EXPECT_EQ(AttOf7bit(0), 255);
    EXPECT_EQ(tCnvDb[1], 128);
    EXPECT_EQ(tCnvDb[128], 16);
    const uint8_t given[][2] = {{1, 0}, {64, 8}, {96, 23}, {126, 102}, {127, 255}, {0, 8}, {128, 8}};
    for (const auto& g : given)
        EXPECT_EQ(DRV_PAN::tCnvPanLevel[g[0]], g[1]) << int(g[0]);
}

TEST(DriverRegisters, PartChangesReachTheSoundingChannels)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> change;
    };
    const Case cases[] = {
        {"volume", {0xB0, 7, 40}},       {"expression", {0xB0, 11, 90}}, {"pan", {0xB0, 10, 20}},
        {"bend", {0xE0, 0x00, 0x30}},    {"reverb", {0xB0, 91, 100}},    {"chorus", {0xB0, 93, 70}},
    };
    for (const Case& c : cases) {
        // The change arrives while the note sounds ...
        OneNote during;
        ASSERT_NE(during.vr, nullptr) << c.what;
        const VTG_TAG_VR before = *during.vr;
        during.synth.send({c.change});
        during.synth.render(441 * 2); // the controllers publish on the tick
        // ... and leaves the channel as a note started after it.
        OneNote after(VoiceSettings{}, {c.change});
        ASSERT_NE(after.vr, nullptr) << c.what;
        const VTG_TAG_VR& d = *during.vr;
        const VTG_TAG_VR& a = *after.vr;
        EXPECT_EQ(d.volume, a.volume) << c.what;
        EXPECT_EQ(d.panLeft, a.panLeft) << c.what;
        EXPECT_EQ(d.panRight, a.panRight) << c.what;
        EXPECT_EQ(d.pitch, a.pitch) << c.what;
        EXPECT_EQ(d.send[0], a.send[0]) << c.what;
        EXPECT_EQ(d.send[1], a.send[1]) << c.what;
        const bool changed = before.volume != d.volume || before.panLeft != d.panLeft || before.pitch != d.pitch ||
                             before.send[0] != d.send[0] || before.send[1] != d.send[1];
        EXPECT_TRUE(changed) << c.what;
    }
}

TEST(DriverRegisters, AChannelFollowsItsPartWhileItHoldsANote)
{
    VoiceSynth s;
    s.send({kNoteA4});
    UTG::PART_C* part = s.Object().toneGenerator().GetPartDirect(0);
    const CH_PARTLINK_INFO* e = part->Afct().Head();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->next, nullptr);
    EXPECT_EQ(e->frontVoice, 1);
    ASSERT_NE(s.Driver(), nullptr);
    EXPECT_EQ(e->owner->Drv(), s.Driver());
    EXPECT_TRUE(s.Driver()->UsedInFrontVoice());
    // A program change leaves the sounding note to the behind voice.
    s.send({{0xC0, 1}});
    EXPECT_EQ(part->Afct().Head(), e);
    EXPECT_EQ(e->frontVoice, 0);
    // Once the channel is given up it leaves the list.
    s.send({{0xB0, 120, 0}});
    s.render(44100 / 5);
    EXPECT_EQ(part->Afct().Head(), nullptr);
}

} // namespace
