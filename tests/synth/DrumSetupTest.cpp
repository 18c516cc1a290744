// Drum setups: initialised from the image's kit, drum-setup messages and
// bulks, read-back, the read-only setup, NRPN drum data, key-based
// controllers and kits remembered for program selection.

#include "synth/support/ImageStart.h"
#include "synth/support/VoiceImageBuilder.h"
#include "synth/tone-generator/control/UtgConcrete.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include "synth/tone-generator/control/PartPrmIndex.h"

using namespace synthtest;

namespace {

// A kit element for one note; setup bytes from element byte 12: pitch
// coarse, pitch fine, level, alternate group, pan.
Bytes KitElement(uint16_t wave, uint8_t note, uint8_t level, uint8_t pan)
{
    ElementSpec e;
    e.headerSize = 36;
    e.sizes = kKit12Blocks;
    e.noteLow = e.noteHigh = note;
    e.extraHeader = {1, 0, 0, 60, 61, level, 0, pan};
    e.blocks[synthtest::kOsc] = OscBlock(wave);
    return e.Build();
}

Bytes DrumSetupImage()
{
    VoiceImageBuilder b;
    const uint16_t w = b.AddWave();
    b.Add(127, 0, 0, Common(0x22), {KitElement(w, 36, 64, 20), KitElement(w, 38, 90, 100)});
    b.Add(127, 5, 0, Common(0x22), {KitElement(w, 36, 30, 40)});
    AddPlainVoice(b, w, 0, 0, 0);
    return b.Build();
}

struct DrumSetupTg {
    DrumSetupTg() : image(DrumSetupImage())
    {
        startOnImage(*utg, image);
    }
    void send(std::initializer_list<uint8_t> bytes) { sendMessage(*utg, bytes); }
    uint8_t get(std::initializer_list<uint8_t> bytes)
    {
        std::vector<uint8_t> q(bytes);
        q.resize(5, 0);
        return utg->GetTgParameter(q.data());
    }
    const uint8_t* record(int kit, uint8_t note) { return utg->GetDrumDirect(kit)->GetEachSetup(note); }
    Bytes image;
    std::unique_ptr<UTG::UTG_CONCRETE> utg = std::make_unique<UTG::UTG_CONCRETE>();
};

} // namespace

TEST(DrumSetup, SetupsComeFromTheImagesKit)
{
    DrumSetupTg tg;
    struct Case {
        uint8_t note;
        int position;
        uint8_t value;
    };
    const Case cases[] = {
        {36, 0, 60}, {36, 1, 61}, {36, 2, 64},  {36, 4, 20},  {38, 2, 90}, {38, 4, 100},
        {40, 2, 127}, {40, 4, 64}, {36, 28, 12}, {36, 41, 127}, {36, 44, 36}, {38, 44, 38},
    };
    for (int kit : {0, 1})
        for (const Case& c : cases)
            EXPECT_EQ(tg.record(kit, c.note)[c.position], c.value) << kit << "/" << int(c.note) << "@" << c.position;
    EXPECT_EQ(tg.utg->GetDrumRomDirect(0)->GetEachSetup(36), nullptr);
    EXPECT_EQ(tg.utg->GetDrumRomDirect(0)->GetLsbPc(127), 0xFFFF);
    EXPECT_EQ(tg.utg->GetDrumRomDirect(0)->GetIntSetup(36)->RcvMessage(2, 5), -1);
}

TEST(DrumSetup, MessagesAndReadBack)
{
    DrumSetupTg tg;
    // Level of note 36 in kit 0 through the 0x30 family.
    tg.send({0x30, 36, 0x02, 100});
    EXPECT_EQ(tg.record(0, 36)[2], 100);
    EXPECT_EQ(tg.get({0x30, 36, 0x02, 0}), 100);
    EXPECT_EQ(tg.get({0xF1, 36, 0x02, 0}), 100);
    EXPECT_EQ(tg.get({0xF1, 36, 0x02, 127}), 255);
    EXPECT_EQ(tg.get({0x32, 36, 0x02, 0}), 255); // kit 2 does not exist
    // Equal value: refused, nothing to publish.
    EXPECT_EQ(tg.utg->GetDrumDirect(0)->GetIntSetup(36)->RcvMessage(2, 100), -1);
    // Group 1 does not exist; an address without a parameter is ignored.
    tg.send({0x34, 36, 0x02, 10});
    tg.send({0x30, 36, 0x10, 10});
    EXPECT_EQ(tg.record(0, 36)[2], 100);
    EXPECT_EQ(tg.get({0x30, 36, 0x10, 0}), 0);
    // Ranges: EQ bass frequency 4-40.
    tg.send({0x31, 36, 0x24, 100});
    EXPECT_EQ(tg.record(1, 36)[28], 40);
    // Single messages at 0x70 and above are ignored.
    tg.send({0x30, 36, 0x70, 3});
    EXPECT_EQ(tg.record(0, 36)[41], 127);
    // Drum setup reset: kit 0 back to the image's values.
    tg.send({0x00, 0x7D, 0, 0});
    EXPECT_EQ(tg.record(0, 36)[2], 64);
}

TEST(DrumSetup, BulksAndTheSourceInstrument)
{
    DrumSetupTg tg;
    const uint8_t five[5] = {0xF1, 38, 0x04, 0, 9};
    tg.utg->MessageHandler(five, 5);
    EXPECT_EQ(tg.record(0, 38)[4], 9);
    const uint8_t wrongLength[6] = {0xF1, 38, 0x04, 0, 1, 2};
    tg.utg->MessageHandler(wrongLength, 6);
    EXPECT_EQ(tg.record(0, 38)[4], 9);
    // Note 38 takes kit (127, 5, 0)'s note 36: the source fields arrive in
    // one bulk, the source note last, and the record is reloaded from there.
    const uint8_t source[8] = {0xF1, 38, 0x70, 0, 127, 5, 0, 36};
    tg.utg->MessageHandler(source, 8);
    const uint8_t* r = tg.record(0, 38);
    EXPECT_EQ(r[42], 5);
    EXPECT_EQ(r[44], 36);
    EXPECT_EQ(r[2], 30);
    EXPECT_EQ(r[4], 40);
    EXPECT_TRUE(tg.utg->GetDrumDirect(0)->GetIntSetup(38)->GetChgSrcFlg());
    // The part playing kit 0 plays (127, 5, 0)'s note 36 on key 38.
    const UTG::VD_C* view = tg.utg->GetPartDirect(9)->View();
    ASSERT_EQ(view->GetAttr(), 0x2000);
    const auto* kit = static_cast<const UTG::VD_KIT_C*>(view);
    EXPECT_EQ(kit->Key(38).note, 36);
    EXPECT_EQ(kit->GetDrumSetupParameters(38)[2], 30);
}

TEST(DrumSetup, NrpnDrumData)
{
    DrumSetupTg tg;
    auto nrpn = [&](uint8_t part, uint8_t msb, uint8_t lsb, uint8_t v) {
        tg.send({0xB0, 99, msb, part});
        tg.send({0xB0, 98, lsb, part});
        tg.send({0xB0, 6, v, part});
    };
    nrpn(9, 0x18, 36, 70); // part 9 plays kit 0
    EXPECT_EQ(tg.record(0, 36)[0], 70);
    nrpn(9, 0x17, 36, 50); // decay 1 and decay 2 together
    EXPECT_EQ(tg.record(0, 36)[14], 50);
    EXPECT_EQ(tg.record(0, 36)[15], 50);
    nrpn(0, 0x18, 36, 10); // part mode 0: nothing
    EXPECT_EQ(tg.record(0, 36)[0], 70);
}

TEST(DrumSetup, KeyBasedControllers)
{
    DrumSetupTg tg;
    tg.send({0x73, 0x80, 0, 9});
    tg.send({0x73, 36, 7, 100}); // the voice's level byte is 64: unchanged
    EXPECT_EQ(tg.record(0, 36)[2], 100);
    // No element plays 40: the kit view answers the default setup, whose
    // level byte is 127, so 50 * 127 / 64.
    tg.send({0x73, 40, 7, 50});
    EXPECT_EQ(tg.record(0, 40)[2], 99);
    tg.send({0x73, 38, 7, 64}); // level byte 90: 64 * 90 / 64
    EXPECT_EQ(tg.record(0, 38)[2], 90);
    tg.send({0x73, 38, 10, 0}); // pan 0 becomes 1
    EXPECT_EQ(tg.record(0, 38)[4], 1);
    tg.send({0x73, 38, 91, 33});
    EXPECT_EQ(tg.record(0, 38)[5], 33);
    tg.send({0x73, 0x80, 0, 0}); // part 0 plays no kit: nothing
    tg.send({0x73, 38, 93, 44});
    EXPECT_EQ(tg.record(0, 38)[6], 0);
}

TEST(DrumSetup, KitsRememberTheirBankForProgramSelection)
{
    DrumSetupTg tg;
    // Part 8 takes kit 1 for drum banks (drum part mode 3).
    tg.send({0xB0, 0, 127, 8});
    tg.send({0xB0, 32, 5, 8});
    tg.send({0xC0, 0, 0, 8});
    EXPECT_EQ(tg.utg->GetPartDirect(8)->GetPartPrm(UTG::PartPrmIndex::kPartMode), 3);
    EXPECT_EQ(tg.utg->GetDrumDirect(1)->GetLsbPc(127), 5u << 8);
    EXPECT_EQ(tg.record(1, 36)[2], 30); // kit 1 reloaded from (127, 5, 0)
    // Without an LSB the kit's remembered one is used.
    tg.send({0xB0, 0, 0, 8});
    tg.send({0xC0, 0, 0, 8});
    tg.send({0xB0, 0, 127, 8});
    tg.send({0xC0, 0, 0, 8});
    EXPECT_EQ(tg.utg->GetPartDirect(8)->GetPartPrm(UTG::PartPrmIndex::kBankLsb), 5);
    EXPECT_EQ(tg.get({0x78, 11, 0, 8}), 5);
}

TEST(DrumSetup, ChangesArePublishedToThePartsUsingTheSetup)
{
    DrumSetupTg tg;
    UTG::PART_C* user = tg.utg->GetPartDirect(0);
    UTG::PART_C* other = tg.utg->GetPartDirect(1);
    user->SetPartPrm(UTG::PartPrmIndex::kPartMode, 2); // drum setup 0
    other->SetPartPrm(UTG::PartPrmIndex::kPartMode, 3); // drum setup 1
    const uint32_t level = user->Afct().Published(UTG::kAfctAmplitude);
    const uint32_t pan = user->Afct().Published(UTG::kAfctPan);
    const uint32_t otherLevel = other->Afct().Published(UTG::kAfctAmplitude);
    tg.send({0x30, 36, 0x02, 90}); // level of note 36, setup 0
    EXPECT_EQ(user->Afct().Published(UTG::kAfctAmplitude), level + 1);
    EXPECT_EQ(other->Afct().Published(UTG::kAfctAmplitude), otherLevel);
    tg.send({0x30, 36, 0x02, 90}); // the same value: nothing
    EXPECT_EQ(user->Afct().Published(UTG::kAfctAmplitude), level + 1);
    tg.send({0x30, 36, 0x04, 10}); // pan
    EXPECT_EQ(user->Afct().Published(UTG::kAfctPan), pan + 1);
    tg.send({0x31, 36, 0x02, 90}); // setup 1 reaches the other part
    EXPECT_EQ(other->Afct().Published(UTG::kAfctAmplitude), otherLevel + 1);
}
