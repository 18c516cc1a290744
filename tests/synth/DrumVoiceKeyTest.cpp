// The drum voice key through the tone generator: drum setups decide
// reception and assignment, alternate groups, the seven-hit limit, choke,
// wave cycles and note-off reception.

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

// A kit element for one note with its wave-cycle parameter and its drum
// setup (positions 0-15 from element byte 12).
Bytes DrumVoiceKeyKitElement(uint16_t wave, uint8_t note, uint8_t waveCycle, std::vector<std::pair<int, uint8_t>> setup = {},
                 uint8_t cycleBits = 0)
{
    ElementSpec e;
    e.headerSize = 36;
    e.sizes = kKit12Blocks;
    e.noteLow = e.noteHigh = note;
    std::vector<uint8_t> header(36 - 9, 0);
    header[0] = 1;         // byte 9: primary
    header[1] = waveCycle; // byte 10
    const uint8_t defaults[16] = {64, 64, 127, 0, 64, 127, 0, 127, 1, 0, 1, 64, 64, 64, 64, 64};
    for (int i = 0; i < 16; ++i)
        header[3 + i] = defaults[i];
    for (auto s : setup)
        header[3 + s.first] = s.second;
    e.extraHeader = header;
    e.blocks[synthtest::kOsc] = OscBlock(wave);
    e.blocks[synthtest::kTrg] = {0, 0, 0, cycleBits}; // the wave-cycle steps it plays
    return e.Build();
}

Bytes DrumVoiceKeyImage()
{
    VoiceImageBuilder b;
    const uint16_t w = b.AddWave();
    b.Add(127, 0, 0, Common(0x22),
          {DrumVoiceKeyKitElement(w, 36, 0), DrumVoiceKeyKitElement(w, 38, 0, {{9, 1}}), DrumVoiceKeyKitElement(w, 42, 0, {{3, 65}}),
           DrumVoiceKeyKitElement(w, 44, 0, {{3, 97}}), DrumVoiceKeyKitElement(w, 46, 0, {{10, 0}}), DrumVoiceKeyKitElement(w, 50, 0x23, {}, 1),
           DrumVoiceKeyKitElement(w, 50, 0x23, {}, 2), DrumVoiceKeyKitElement(w, 50, 0x23, {}, 4), DrumVoiceKeyKitElement(w, 52, 0x1A, {}, 0x0F)});
    return b.Build();
}

struct DrumVoiceKeyTg {
    DrumVoiceKeyTg() : image(DrumVoiceKeyImage())
    {
        startOnImage(*utg, image, h.core());
    }
    void send(std::initializer_list<uint8_t> bytes) { sendMessage(*utg, bytes); }
    void on(uint8_t note) { send({0x90, note, 100, 9}); }
    void off(uint8_t note) { send({0x80, note, 0, 9}); }
    VKEYD_C* drum() { return static_cast<VKEYD_C*>(utg->GetPartDirect(9)->Composite().Front()); }
    int count(uint8_t note)
    {
        int n = 0;
        for (NKEY_C* k = drum()->GetTopNkey(); k; k = k->GetNextNkey())
            n += k->GetNote() == note;
        return n;
    }
    NKEY_BASE_C* newest() { return static_cast<NKEY_BASE_C*>(drum()->GetEndNkey()); }
    RECORDING_DRV_CH* drv(NKEY_BASE_C* nk) { return static_cast<RECORDING_DRV_CH*>(nk->GetCkey(0)->Drv()); }

    RecordingDrivers recording;
    Harness h;
    Bytes image;
    std::unique_ptr<UTG_CONCRETE> utg = std::make_unique<UTG_CONCRETE>();
};

} // namespace

TEST(DrumVoiceKey, ANoteWithItsSetup)
{
    DrumVoiceKeyTg tg;
    ASSERT_EQ(tg.drum()->GetVkeyType(), kVkeyDrum);
    tg.on(36);
    NKEY_BASE_C* nk = tg.newest();
    ASSERT_NE(nk, nullptr);
    EXPECT_EQ(nk->GetType(), 1);
    const KEY_ON_INFO& r = tg.drv(nk)->record;
    EXPECT_EQ(r.note, 36);
    EXPECT_EQ(r.logicalNote, 60);
    EXPECT_EQ(r.setup, tg.utg->GetDrumDirect(0)->GetEachSetup(36));
    EXPECT_EQ(r.intSetup, tg.utg->GetDrumDirect(0)->GetIntSetup(36));
    EXPECT_EQ(nk->GetScaleTuneValue(), 64);
    // Receive note off 0: the key-off only marks the note key.
    tg.off(36);
    EXPECT_EQ(tg.drv(nk)->calls.keyOff, 0);
    EXPECT_EQ(tg.drv(nk)->calls.logKeyOff, 1);
    // Receive note off 1: a real key-off.
    tg.on(38);
    NKEY_BASE_C* snare = tg.newest();
    tg.off(38);
    EXPECT_EQ(tg.drv(snare)->calls.keyOff, 1);
    // Receive note on 0: never sounds.
    tg.on(46);
    EXPECT_EQ(tg.count(46), 0);
}

TEST(DrumVoiceKey, AssignmentAndAlternateGroups)
{
    DrumVoiceKeyTg tg;
    for (int i = 0; i < 8; ++i)
        tg.on(36);
    EXPECT_EQ(tg.count(36), 7); // the eighth hit released the oldest first
    tg.send({0x08, 0x06, 0, 9}); // single assign
    tg.on(36);
    EXPECT_EQ(tg.count(36), 1);
    // Group 65 silences group 97; group 97 silences nothing.
    tg.on(44);
    tg.on(44);
    EXPECT_EQ(tg.count(44), 1); // single assign: the same note replaces
    tg.send({0x08, 0x06, 1, 9});
    tg.on(44);
    EXPECT_EQ(tg.count(44), 2);
    tg.on(42);
    EXPECT_EQ(tg.count(44), 0);
    EXPECT_EQ(tg.count(42), 1);
    // Choke: drum parameter row 0 damps every note.
    tg.send({0x54, 0, 0, 9});
    EXPECT_EQ(tg.drum()->GetTopNkey(), nullptr);
    EXPECT_EQ(tg.utg->Asgn()->Group(0)->Used(), 0);
}

TEST(DrumVoiceKey, WaveCycles)
{
    DrumVoiceKeyTg tg;
    // Mode 2, three steps: hits 100 ms apart cycle, a pause restarts.
    std::vector<int> indexes;
    for (int hit = 0; hit < 4; ++hit) {
        tg.on(50);
        indexes.push_back(tg.drum()->WaveCycleIndex(50));
        NKEY_BASE_C* nk = tg.newest();
        ASSERT_NE(nk, nullptr) << hit;
        EXPECT_EQ(nk->GetElementCount(), 1); // the element of that step alone
        EXPECT_EQ(tg.drv(nk)->record.conditions.bits, 1u << indexes.back());
        for (int t = 0; t < 10; ++t)
            tg.utg->TimerHandler();
    }
    EXPECT_EQ(indexes, (std::vector<int>{0, 1, 2, 0}));
    for (int t = 0; t < 50; ++t)
        tg.utg->TimerHandler();
    tg.on(50);
    EXPECT_EQ(tg.drum()->WaveCycleIndex(50), 0);
    // Mode 1 with ten steps: steps 8 and 9 set no condition bit. Step 7
    // sets bit 7, the key-off bit of the kit's element choice, so only
    // key-off elements could play it and this kit has none.
    tg.send({0x08, 0x06, 0, 9}); // single assign: one note key of 52 at a time
    for (int hit = 0; hit < 10; ++hit) {
        tg.on(52);
        const uint8_t index = tg.drum()->WaveCycleIndex(52);
        EXPECT_EQ(index, hit);
        if (index == 7) {
            EXPECT_EQ(tg.count(52), 0);
            continue;
        }
        NKEY_BASE_C* nk = tg.newest();
        ASSERT_NE(nk, nullptr) << hit;
        EXPECT_EQ(tg.count(52), 1) << hit;
        EXPECT_EQ(tg.drv(nk)->record.conditions.bits, index < 8 ? (1u << index) : 0u) << hit;
    }
}
