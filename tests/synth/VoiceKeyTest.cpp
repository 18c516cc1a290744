// Voice keys and the composite voice key through the tone generator: a note
// from its MIDI message to the key-on record the stand-in drivers keep;
// limits, logical velocity and note, same-note assignment, mono and
// portamento, portamento control, crossfade portamento, voice changes.

#include "SynthHarness.h"
#include "synth/support/RecordingDriver.h"
#include "synth/support/ImageStart.h"
#include "synth/support/VoiceImageBuilder.h"
#include "synth/tone-generator/control/UtgConcrete.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

using namespace synthtest;
using namespace UTG;

namespace {

Bytes VoiceKeyImage()
{
    VoiceImageBuilder b;
    const uint16_t w = b.AddWave();
    ElementSpec e;
    e.blocks[synthtest::kOsc] = OscBlock(w);
    const Bytes el = e.Build();
    b.Add(0, 0, 0, Common(0x10), {el});
    Bytes withTable = Common(0x10);
    withTable[6] = 0; // velocity-convert table 0
    withTable[7] = 0;
    Bytes table = ValueTable(0);
    table[4 + 50] = 0;          // 0 counts as 1
    table[4 + 51] = 200;        // above 127 counts as 1
    table[4 + 52] = 77;
    b.Add(0, 0, 1, withTable, {el}, {table});
    Bytes pended = Common(0x10);
    pended[2] = 0x30; // note-off pended while the hold pedal is down
    b.Add(0, 0, 2, pended, {el});
    b.Add(0, 0, 3, Common(0x00), {UniversalElement(0, 127, w)});
    b.Add(0, 0, 4, Common(0x30), {el}); // an algorithm code no voice type has
    // A voice with a key-off sound element (trigger byte 3 bit 7) keyed off
    // 5 ticks after it starts, and one with a duration of 0.
    for (uint8_t duration : {5, 0}) {
        ElementSpec kof;
        kof.blocks[synthtest::kOsc] = OscBlock(w);
        kof.blocks[synthtest::kTrg] = {0, 0, 0, 0x80, duration};
        Bytes common = Common(0x10);
        if (duration == 0)
            common[2] = 0x30; // and its note-offs wait for the hold pedal
        b.Add(0, 0, static_cast<uint8_t>(duration ? 5 : 6), common, {el, kof.Build()});
    }
    return b.Build();
}

struct VoiceKeyTg {
    VoiceKeyTg() : image(VoiceKeyImage())
    {
        startOnImage(*utg, image, h.core());
    }
    void send(std::initializer_list<uint8_t> bytes) { sendMessage(*utg, bytes); }
    void on(uint8_t note, uint8_t vel, uint8_t b3 = 0) { send({0x90, note, vel, b3}); }
    void off(uint8_t note, uint8_t b3 = 0) { send({0x80, note, 0, b3}); }
    void cc(uint8_t c, uint8_t v, uint8_t part = 0) { send({0xB0, c, v, part}); }
    void multi(uint8_t address, uint8_t v, uint8_t part = 0) { send({0x08, address, v, part}); }
    void multiEx(uint8_t address, uint8_t v, uint8_t part = 0) { send({0x0A, address, v, part}); }
    void program(uint8_t p, uint8_t part = 0) { send({0xC0, 0, p, part}); }
    VKEY_C* key(int part = 0) { return utg->GetPartDirect(part)->Composite().Front(); }
    // The front voice key of a voice type that has one.
    VKEY_BASE_C* front(int part = 0)
    {
        VKEY_C* k = key(part);
        return k->GetVkeyType() == kVkeyNone ? nullptr : static_cast<VKEY_BASE_C*>(k);
    }
    NKEY_BASE_C* newest(int part = 0) { return static_cast<NKEY_BASE_C*>(front(part)->GetEndNkey()); }
    const KEY_ON_INFO& record(NKEY_BASE_C* nk)
    {
        return static_cast<RECORDING_DRV_CH*>(nk->GetCkey(0)->Drv())->record;
    }
    int count(int part = 0)
    {
        int n = 0;
        for (NKEY_C* k = front(part)->GetTopNkey(); k; k = k->GetNextNkey())
            ++n;
        return n;
    }
    uint16_t used() { return utg->Asgn()->Group(0)->Used(); }

    RecordingDrivers recording;
    Harness h;
    Bytes image;
    std::unique_ptr<UTG_CONCRETE> utg = std::make_unique<UTG_CONCRETE>();
};

} // namespace

TEST(VoiceKey, ANoteReachesItsDrivers)
{
    VoiceKeyTg tg;
    ASSERT_EQ(tg.front()->GetVkeyType(), kVkeyNormal);
    tg.on(60, 100);
    NKEY_BASE_C* nk = tg.newest();
    ASSERT_NE(nk, nullptr);
    EXPECT_EQ(tg.used(), 1);
    const KEY_ON_INFO& r = tg.record(nk);
    EXPECT_EQ(r.note, 60);
    EXPECT_EQ(r.velocity, 100);
    EXPECT_EQ(r.logicalVelocity, 101); // 100 + 128 - 127
    EXPECT_EQ(r.logicalNote, 60);
    EXPECT_EQ(r.vceCmn, tg.front()->VcePtr());
    tg.off(60);
    EXPECT_EQ(static_cast<RECORDING_DRV_CH*>(nk->GetCkey(0)->Drv())->calls.keyOff, 1);
    // Controller 120 with value 5 does nothing; with 0 every note is damped.
    tg.on(62, 100);
    tg.cc(120, 5);
    EXPECT_EQ(tg.used(), 2);
    tg.cc(120, 0);
    EXPECT_EQ(tg.used(), 0);
    EXPECT_EQ(tg.count(), 0);
    // Receive note message off: note-on and note-off do nothing.
    tg.multi(0x35, 0);
    tg.on(64, 100);
    EXPECT_EQ(tg.used(), 0);
}

TEST(VoiceKey, LimitsAndLogicalVelocity)
{
    struct Case {
        const char* name;
        uint8_t program, velocity, depth, offset;
        int logical; // -1: refused
    };
    const Case cases[] = {
        {"full velocity", 0, 127, 64, 64, 128},
        {"lowest", 0, 1, 64, 64, 2},
        {"depth 0", 0, 90, 0, 64, 2},
        {"depth 32", 0, 100, 32, 64, 51},
        {"offset 70", 0, 100, 64, 70, 113},
        {"table 0 counts as 1", 1, 50, 64, 64, 2},
        {"table above 127 counts as 1", 1, 51, 64, 64, 2},
        {"table", 1, 52, 64, 64, 78},
    };
    for (const Case& c : cases) {
        VoiceKeyTg tg;
        tg.program(c.program);
        tg.multi(0x0C, c.depth);
        tg.multi(0x0D, c.offset);
        tg.on(60, c.velocity);
        NKEY_BASE_C* nk = tg.newest();
        ASSERT_NE(nk, nullptr) << c.name;
        EXPECT_EQ(tg.record(nk).logicalVelocity, c.logical) << c.name;
    }
    VoiceKeyTg tg;
    tg.multi(0x0F, 40); // note limit low
    tg.multi(0x6D, 20); // velocity limit low
    tg.on(39, 100);
    tg.on(40, 19);
    EXPECT_EQ(tg.count(), 0);
    tg.multiEx(0x08, 30); // velocity clamp low
    tg.on(40, 20);
    ASSERT_EQ(tg.count(), 1);
    EXPECT_EQ(tg.record(tg.newest()).velocity, 30);
}

TEST(VoiceKey, LogicalNote)
{
    struct Case {
        uint8_t note, shift, logical;
    };
    const Case cases[] = {{120, 76, 120}, {127, 76, 127}, {5, 52, 5}, {60, 64, 60}, {116, 76, 128 - 12}};
    for (const Case& c : cases) {
        VoiceKeyTg tg;
        tg.multi(0x08, c.shift);
        tg.on(c.note, 100);
        ASSERT_NE(tg.newest(), nullptr) << int(c.note);
        EXPECT_EQ(tg.record(tg.newest()).logicalNote, c.logical) << int(c.note) << "/" << int(c.shift);
    }
}

TEST(VoiceKey, SameNoteAssignment)
{
    VoiceKeyTg tg;
    tg.on(60, 100, 0x80); // owner 2
    tg.on(60, 100, 0x40); // owner 1
    EXPECT_EQ(tg.count(), 2);
    tg.multi(0x06, 0); // single assign
    tg.on(60, 100, 0x80);
    EXPECT_EQ(tg.count(), 2); // only owner 2's earlier note went
    EXPECT_EQ(tg.newest()->GetOwner(), 2);
    // A key record of owner 255 releases every note key of that note.
    KEYC_KON_PRM any{60, 100, 0, 255};
    tg.front()->KeyOn(&any);
    EXPECT_EQ(tg.count(), 1);
}

TEST(VoiceKey, MonoPriorities)
{
    VoiceKeyTg tg;
    tg.multi(0x05, 0);    // mono
    tg.multiEx(0x01, 1);  // highest-note priority
    tg.cc(65, 127);       // portamento on
    tg.on(60, 90);
    tg.on(55, 40);
    NKEY_BASE_C* low = tg.newest();
    EXPECT_EQ(low->GetMaxChNum(), 0); // only logically on
    EXPECT_EQ(tg.used(), 1);
    tg.off(60);
    // 55 is keyed again with 60's velocity, gliding down from 60.
    NKEY_BASE_C* re = tg.newest();
    ASSERT_NE(re, nullptr);
    EXPECT_EQ(re->GetNote(), 55);
    const KEY_ON_INFO& r = tg.record(re);
    EXPECT_EQ(r.originalVelocity, 90);
    EXPECT_EQ(r.portamentoSource != nullptr, true);
    EXPECT_EQ(r.portamentoType, 6u);
    EXPECT_EQ(r.sourceNote, 60);

    // Last-note priority: releasing a note that is not the newest re-keys nothing.
    VoiceKeyTg last;
    last.multi(0x05, 0);
    last.on(60, 90);
    last.on(64, 90);
    // Every started note cuts the previous one's sound; the held note key
    // stays, so that releasing the new note can key it again.
    EXPECT_EQ(last.used(), 1);
    EXPECT_EQ(last.count(), 2);
    last.on(67, 90);
    NKEY_BASE_C* newest = last.newest();
    last.off(64);
    EXPECT_EQ(last.newest(), newest);
}

TEST(VoiceKey, PortamentoControl)
{
    struct Case {
        uint8_t target;
        uint32_t type;
    };
    for (const Case& c : {Case{64, 7}, Case{76, 5}, Case{50, 7}, Case{40, 6}}) {
        VoiceKeyTg tg;
        tg.on(60, 30);
        NKEY_BASE_C* source = tg.newest();
        RECORDING_DRV_CH* sourceDrv = static_cast<RECORDING_DRV_CH*>(source->GetCkey(0)->Drv());
        tg.cc(84, 60);
        tg.on(c.target, 100);
        NKEY_BASE_C* nk = tg.newest();
        EXPECT_EQ(nk->GetVel(), 30) << int(c.target); // the held source's velocity
        EXPECT_EQ(nk->GetOriginalVelocity(), 100);
        if (c.type == 7) {
            // Change pitch: the new note takes over the source's channel.
            EXPECT_EQ(sourceDrv->calls.changePitch, 1) << int(c.target);
            EXPECT_EQ(sourceDrv->glideNote, c.target);
            EXPECT_EQ(sourceDrv->glideSpeed, 0u);
            EXPECT_EQ(sourceDrv->Nk(), nk);
        } else {
            const KEY_ON_INFO& r = tg.record(nk);
            EXPECT_EQ(r.portamentoType, c.type) << int(c.target);
            EXPECT_EQ(r.portamentoSpeed, 0u);
            EXPECT_EQ(r.sourceNote, 60);
        }
    }
    // PrtmCtrl(60, 255) does nothing; (0x80, 255) clears every set.
    VoiceKeyTg tg;
    tg.front()->PrtmCtrl(60, 255);
    tg.on(60, 30);
    tg.on(64, 100);
    EXPECT_EQ(tg.record(tg.newest()).portamentoType, 0u);
    EXPECT_EQ(tg.newest()->GetVel(), 100);
}

TEST(VoiceKey, HoldAndSostenuto)
{
    VoiceKeyTg tg;
    tg.program(2); // note-off pended
    tg.cc(64, 127);
    tg.on(60, 100);
    NKEY_BASE_C* first = tg.newest();
    tg.off(60);
    EXPECT_EQ(first->GetAtrbFlg() & 0x4000, 0x4000);
    tg.on(60, 100); // struck again while held
    NKEY_BASE_C* second = tg.newest();
    tg.cc(64, 0);
    // The first keeps sounding until the second is released.
    EXPECT_TRUE(first->IsNoteSustainedBySameNote());
    EXPECT_EQ(static_cast<RECORDING_DRV_CH*>(first->GetCkey(0)->Drv())->calls.keyOff, 0);
    tg.off(60);
    EXPECT_EQ(static_cast<RECORDING_DRV_CH*>(second->GetCkey(0)->Drv())->calls.keyOff, 1);
    EXPECT_EQ(static_cast<RECORDING_DRV_CH*>(first->GetCkey(0)->Drv())->calls.keyOff, 1);

    // Sostenuto holds the notes on when it was pressed.
    VoiceKeyTg s;
    s.on(62, 100);
    s.cc(64, 127);
    s.cc(66, 127);
    s.cc(64, 0);
    s.off(62);
    NKEY_BASE_C* held = s.newest();
    EXPECT_EQ(static_cast<RECORDING_DRV_CH*>(held->GetCkey(0)->Drv())->calls.keyOff, 0);
    s.cc(66, 0);
    EXPECT_EQ(static_cast<RECORDING_DRV_CH*>(held->GetCkey(0)->Drv())->calls.keyOff, 1);
}

TEST(VoiceKey, CrossfadePortamentoSchedule)
{
    struct Case {
        uint8_t from, to;
        uint32_t start, release, end;
    };
    for (const Case& c : {Case{60, 72, 0, 35, 62}, Case{72, 60, 24, 59, 62}}) {
        VoiceKeyTg tg;
        tg.multi(0x05, 0);   // mono
        tg.multiEx(0x02, 2); // crossfade portamento
        tg.cc(65, 127);
        tg.cc(5, 64); // portamento time 64
        tg.on(c.from, 100);
        NKEY_BASE_C* source = tg.newest();
        tg.on(c.to, 100);
        NKEY_BASE_C* target = tg.newest();
        ASSERT_NE(source, target);
        EXPECT_EQ(tg.record(target).portamentoType, 8u);
        const XFPRTM_C& xf = tg.front()->Xf();
        EXPECT_EQ(xf.State(), 1);
        EXPECT_EQ(xf.StartTick(), c.start) << int(c.to);
        EXPECT_EQ(xf.ReleaseTick(), c.release) << int(c.to);
        EXPECT_EQ(xf.EndTick(), c.end) << int(c.to);
        EXPECT_EQ(xf.XfadeTime(), 350);
        EXPECT_EQ(tg.used(), 2);
        int releasedAt = -1;
        for (int tick = 0; tick < 70; ++tick) {
            tg.utg->TimerHandler();
            if (releasedAt < 0 && source->GetSoundingChNum() == 0)
                releasedAt = tick;
        }
        EXPECT_EQ(releasedAt, static_cast<int>(c.release)) << int(c.to);
        EXPECT_EQ(xf.State(), 0);
        EXPECT_EQ(tg.used(), 1);
    }
    // A short glide does not crossfade: the note starts without a glide.
    VoiceKeyTg tg;
    tg.multi(0x05, 0);
    tg.multiEx(0x02, 2);
    tg.cc(65, 127);
    tg.cc(5, 0);
    tg.on(60, 100);
    tg.on(61, 100);
    EXPECT_EQ(tg.record(tg.newest()).portamentoType, 0u);
    // Three semitones: 3.0 ms at time 10 (no glide), 13.2 ms at time 30.
    const std::pair<uint8_t, bool> times[] = {{0, false}, {10, false}, {30, true}};
    for (auto t : times) {
        tg.cc(5, t.first);
        EXPECT_EQ(tg.front()->Xf().ShouldDoPortamento(100, 57, 60, 2), t.second) << int(t.first);
    }
    EXPECT_FALSE(tg.front()->Xf().ShouldDoPortamento(100, 57, 60, 3)); // an unknown speed glides for 0
}

TEST(VoiceKey, VoiceChangesAndTheBehindVoice)
{
    VoiceKeyTg tg;
    VKEY_C* first = tg.key();
    tg.program(3); // no note since: the front voice key is rebuilt in place
    EXPECT_EQ(tg.key()->GetVkeyType(), kVkeyUniversal);
    EXPECT_EQ(tg.key(), first);
    tg.on(60, 100);
    tg.program(0); // after a note: the old voice rings on behind
    VKEY_COMPOSITE_C& comp = tg.utg->GetPartDirect(0)->Composite();
    EXPECT_EQ(comp.Behind()->GetVkeyType(), kVkeyUniversal);
    EXPECT_EQ(tg.key()->GetVkeyType(), kVkeyNormal);
    EXPECT_EQ(tg.used(), 1);
    tg.off(60); // reaches the behind voice
    NKEY_C* behindNote = comp.Behind()->GetTopNkey();
    ASSERT_NE(behindNote, nullptr);
    EXPECT_TRUE(behindNote->GetAtrbFlg() & 0x8000);
    EXPECT_FALSE(comp.Behind()->GetNkInfo() & VKEY_C::kNkActive);
    tg.on(62, 100);
    tg.program(3); // the previous behind voice is silenced
    EXPECT_EQ(tg.used(), 1);
    // A voice of no known type plays nothing.
    tg.on(64, 100);
    tg.program(4);
    EXPECT_EQ(tg.key()->GetVkeyType(), kVkeyNone);
    const int before = tg.used();
    tg.on(65, 100);
    EXPECT_EQ(tg.used(), before);
}

TEST(VoiceKey, HeldNoteListCommands)
{
    VoiceKeyTg tg;
    tg.on(60, 100);
    tg.on(64, 100);
    tg.on(67, 100);
    tg.send({0x78, 0x11, 0, 0}); // remember and damp
    EXPECT_EQ(tg.used(), 0);
    tg.on(70, 100); // ignored while the list is active
    EXPECT_EQ(tg.used(), 0);
    tg.off(64);
    tg.send({0x78, 0x12, 0, 0}); // strike again
    EXPECT_EQ(tg.used(), 2);
    EXPECT_EQ(tg.count(), 2);
}

TEST(VoiceKey, KeyOffSounds)
{
    for (uint8_t program : {5, 6}) {
        VoiceKeyTg tg;
        tg.program(program);
        ASSERT_EQ(tg.front()->GetNkInfo() & VKEY_C::kNkKeyOffSound, VKEY_C::kNkKeyOffSound);
        tg.on(60, 100);
        NKEY_BASE_C* nk = tg.newest();
        ASSERT_NE(nk, nullptr);
        EXPECT_EQ(nk->GetType(), 2);
        EXPECT_EQ(nk->GetMaxChNum(), 1); // the key-off element waits for the key-off
        for (int t = 0; t < 3; ++t)
            tg.utg->TimerHandler();
        tg.off(60);
        EXPECT_EQ(tg.record(nk).note, 60);
        ASSERT_EQ(nk->GetMaxChNum(), 2);
        RECORDING_DRV_CH* kof = static_cast<RECORDING_DRV_CH*>(nk->GetCkey(1)->Drv());
        EXPECT_EQ(kof->record.keyOnTime, 3);
        EXPECT_EQ(kof->record.conditions.bits, 1u);
        EXPECT_EQ(static_cast<RECORDING_DRV_CH*>(nk->GetCkey(0)->Drv())->calls.keyOff, 1);
        for (int t = 0; t < 10; ++t)
            tg.utg->TimerHandler();
        // Keyed off by its duration; a duration of 0 leaves it to its envelope.
        EXPECT_EQ(kof->calls.keyOff, program == 5 ? 1 : 0) << int(program);
    }
    // A key released in the tick it was pressed still passes key-on time 1.
    VoiceKeyTg tg;
    tg.program(5);
    tg.on(60, 100);
    tg.off(60);
    NKEY_BASE_C* nk = tg.newest();
    ASSERT_EQ(nk->GetMaxChNum(), 2);
    EXPECT_EQ(static_cast<RECORDING_DRV_CH*>(nk->GetCkey(1)->Drv())->record.keyOnTime, 1);
    // The hold pedal defers the key-off sound of a note that follows it.
    VoiceKeyTg h;
    h.program(6);
    h.cc(64, 127);
    h.on(62, 100);
    NKEY_BASE_C* held = h.newest();
    h.off(62);
    EXPECT_EQ(held->GetMaxChNum(), 1);
    h.cc(64, 0);
    EXPECT_EQ(held->GetMaxChNum(), 2);
}
