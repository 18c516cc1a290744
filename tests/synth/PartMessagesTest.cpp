// Messages through the tone generator to its parts, system data and group:
// dispatch, program change with its bank fallbacks, RPN and NRPN, system
// tuning, controllers, read back through GetTgParameter.

#include "synth/support/ImageStart.h"
#include "synth/support/VoiceImageBuilder.h"
#include "synth/tone-generator/control/UtgConcrete.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

using namespace synthtest;

namespace {

Bytes PartMessagesImage()
{
    VoiceImageBuilder b;
    const uint16_t w = b.AddWave();
    ElementSpec e;
    e.blocks[synthtest::kOsc] = OscBlock(w);
    const Bytes el = e.Build();
    for (uint8_t p : {0, 10, 20})
        b.Add(0, 0, p, Common(0x10), {el});
    b.Add(0, 5, 1, Common(0x10), {el});   // bank (0, 5) without program 10
    b.Add(100, 3, 1, Common(0x10), {el}); // bank (100, 3) without program 20
    b.Add(0, 3, 7, Common(0x10), {el});
    b.Add(127, 0, 0, Common(0x22), {});
    return b.Build();
}

struct PartMessagesTg {
    PartMessagesTg() : image(PartMessagesImage())
    {
        startOnImage(*utg, image);
    }
    void send(std::initializer_list<uint8_t> bytes) { sendMessage(*utg, bytes); }
    void cc(uint8_t part, uint8_t c, uint8_t v) { send({0xB0, c, v, part}); }
    uint8_t get(uint8_t b0, uint8_t b1, uint8_t b3)
    {
        const uint8_t q[5] = {b0, b1, 0, b3, 0};
        return utg->GetTgParameter(q);
    }
    uint8_t prm(uint8_t part, int index) { return utg->GetPartDirect(part)->GetPartPrm(index); }
    Bytes image;
    std::unique_ptr<UTG::UTG_CONCRETE> utg = std::make_unique<UTG::UTG_CONCRETE>();
};

} // namespace

TEST(PartMessages, PartsAndTheirNumbers)
{
    PartMessagesTg tg;
    EXPECT_EQ(tg.utg->GetTgPart(127), nullptr);
    EXPECT_EQ(tg.utg->GetTgPart(224), nullptr);
    EXPECT_EQ(tg.utg->GetTgPart(255), nullptr);
    EXPECT_EQ(tg.utg->GetTgPart(64 + 3), tg.utg->GetPartDirect(3));
    EXPECT_EQ(tg.utg->GetTgPart(16), nullptr); // the group has 16 parts
    for (uint8_t p = 0; p < 16; ++p)
        EXPECT_EQ(tg.prm(p, 14), p);
    // The tenth part plays the drum kit the image holds.
    EXPECT_EQ(tg.prm(9, 11), 127);
    EXPECT_EQ(tg.prm(9, 17), 2);
    EXPECT_EQ(tg.prm(9, 10), 0);
    EXPECT_EQ(tg.get(0x78, 10, 9), 127);
}

TEST(PartMessages, DispatchToParts)
{
    PartMessagesTg tg;
    // A program change carries its program in b2.
    tg.send({0xC0, 0x00, 20, 2});
    EXPECT_EQ(tg.prm(2, 13), 20);
    // Multi-part parameters to all parts with b3 = 255.
    tg.send({0x08, 0x0B, 33, 255});
    for (uint8_t p = 0; p < 16; ++p)
        EXPECT_EQ(tg.get(0x08, 0x0B, p), 33) << int(p);
    // Controller read-back: 0xB0 family.
    tg.cc(4, 7, 90);
    EXPECT_EQ(tg.get(0xB0, 7, 4), 90);
    EXPECT_EQ(tg.get(0xB0, 2, 4), 255);
    EXPECT_EQ(tg.get(0x08, 0x29, 4), 255);
    // Keyboard value and direct output through their own families.
    tg.send({0x58, 0x04, 77, 6});
    EXPECT_EQ(tg.prm(6, 205), 77);
    tg.send({0x78, 0x08, 3, 6});
    EXPECT_EQ(tg.prm(6, 206), 3);
    // Receive channel: part 3 listens on channel 5 from now on.
    tg.send({0x08, 0x04, 5, 3});
    tg.cc(5, 10, 20);
    EXPECT_EQ(tg.prm(3, 3), 20);
    EXPECT_EQ(tg.prm(5, 3), 20);
    tg.cc(3, 10, 30);
    EXPECT_EQ(tg.prm(3, 3), 20);
    // Messages for the A/D part's channels reach no part.
    tg.send({0xB0, 10, 99, 224});
    EXPECT_EQ(tg.prm(0, 3), 64);
}

TEST(PartMessages, NoteOnSeenAndTheFrontEffectCommand)
{
    PartMessagesTg tg;
    EXPECT_FALSE(tg.utg->NoteOnSeen());
    tg.send({0x90, 60, 0, 0}); // a note-off
    EXPECT_FALSE(tg.utg->NoteOnSeen());
    tg.send({0x90, 60, 1, 0});
    EXPECT_TRUE(tg.utg->NoteOnSeen());
    tg.send({0x78, 0x16, 0, 0});
    EXPECT_FALSE(tg.utg->NoteOnSeen());
}

TEST(PartMessages, ProgramChangeFallbacks)
{
    struct Case {
        const char* name;
        uint8_t msb, lsb, program;
        uint8_t p11, p12, p13;
        uint8_t soundMsb, soundLsb;
    };
    const Case cases[] = {
        {"no bank (0, 6): the LSB last used with MSB 0", 0, 6, 10, 0, 0, 10, 0, 0},
        {"bank without the program: LSB 0 sounds", 0, 5, 10, 0, 5, 10, 0, 0},
        {"MSB 100: then (0, LSB), then (0, 0)", 100, 3, 20, 100, 3, 20, 0, 0},
        {"MSB 100: (0, LSB) holds it", 100, 3, 7, 100, 3, 7, 0, 3},
        {"nothing anywhere", 100, 3, 99, 100, 3, 99, 255, 255},
    };
    // The first case runs on a fresh part; the second after bank (0, 5) was
    // found once (program 1), so its LSB is remembered.
    PartMessagesTg tg;
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        const Case& c = cases[i];
        if (i == 1) {
            tg.cc(0, 0, 0);
            tg.cc(0, 32, 5);
            tg.send({0xC0, 0, 1, 0});
        }
        tg.cc(0, 0, c.msb);
        tg.cc(0, 32, c.lsb);
        tg.send({0xC0, 0, c.program, 0});
        EXPECT_EQ(tg.prm(0, 11), c.p11) << c.name;
        EXPECT_EQ(tg.prm(0, 12), c.p12) << c.name;
        EXPECT_EQ(tg.prm(0, 13), c.p13) << c.name;
        EXPECT_EQ(tg.get(0x78, 10, 0), c.soundMsb) << c.name;
        EXPECT_EQ(tg.get(0x78, 11, 0), c.soundLsb) << c.name;
    }
    // Without a bank select: the current MSB and the LSB last used with it.
    tg.cc(1, 0, 0);
    tg.cc(1, 32, 5);
    tg.send({0xC0, 0, 1, 1});
    tg.cc(1, 0, 100);
    tg.cc(1, 32, 3);
    tg.send({0xC0, 0, 1, 1});
    tg.send({0xC0, 0, 1, 1});
    EXPECT_EQ(tg.prm(1, 11), 100);
    EXPECT_EQ(tg.prm(1, 12), 3);
    // Receive program change off: nothing changes.
    tg.send({0x08, 0x32, 0, 1});
    tg.send({0xC0, 0, 20, 1});
    EXPECT_EQ(tg.prm(1, 13), 1);
    // A voice the image lacks leaves the part silent.
    tg.send({0xC0, 0, 99, 0});
    EXPECT_EQ(tg.utg->GetPartDirect(0)->View()->ElementCount(), 0u);
    tg.cc(0, 0, 0);
    tg.cc(0, 32, 0);
    tg.send({0xC0, 0, 10, 0});
    EXPECT_EQ(tg.utg->GetPartDirect(0)->View()->ElementCount(), 1u);
}

TEST(PartMessages, RpnAndNrpn)
{
    PartMessagesTg tg;
    auto rpn = [&](uint8_t msb, uint8_t lsb) {
        tg.cc(0, 101, msb);
        tg.cc(0, 100, lsb);
    };
    rpn(0, 0);
    tg.cc(0, 6, 12);
    EXPECT_EQ(tg.prm(0, 188), 12);
    EXPECT_EQ(tg.prm(0, 45), 76);
    tg.cc(0, 96, 0);
    EXPECT_EQ(tg.prm(0, 188), 13);
    tg.cc(0, 6, 24);
    tg.cc(0, 96, 0);
    EXPECT_EQ(tg.prm(0, 188), 24); // the range byte holds 88 at most
    tg.cc(0, 97, 0);
    EXPECT_EQ(tg.prm(0, 188), 23);
    // Fine tune with its low part; stepping clears the low part.
    rpn(0, 1);
    tg.cc(0, 6, 70);
    tg.cc(0, 38, 9);
    EXPECT_EQ(tg.prm(0, 189), 70);
    EXPECT_EQ(tg.prm(0, 190), 9);
    tg.cc(0, 96, 0);
    EXPECT_EQ(tg.prm(0, 189), 71);
    EXPECT_EQ(tg.prm(0, 190), 0);
    // Modulation depth range.
    rpn(0, 5);
    tg.cc(0, 6, 1);
    EXPECT_EQ(tg.prm(0, 42), 20);
    // RPN null: data entry does nothing afterwards.
    rpn(127, 127);
    tg.cc(0, 6, 2);
    EXPECT_EQ(tg.prm(0, 188), 23);
    // NRPN MSB 1: part parameters.
    tg.cc(0, 99, 1);
    tg.cc(0, 98, 0x20);
    tg.cc(0, 6, 90);
    EXPECT_EQ(tg.prm(0, 34), 90);
    // Receive NRPN off (GM reset): nothing.
    tg.send({0x70, 0x91, 0, 0});
    EXPECT_EQ(tg.prm(0, 58), 0);
    tg.cc(0, 99, 1);
    tg.cc(0, 98, 0x20);
    tg.cc(0, 6, 10);
    EXPECT_EQ(tg.prm(0, 34), 64);
}

TEST(PartMessages, SystemTuning)
{
    PartMessagesTg tg;
    auto tune = [&]() { return tg.utg->Sys()->TotalTune(); };
    auto nibbles = [&]() {
        return std::vector<uint8_t>{tg.get(0x00, 0, 0), tg.get(0x00, 1, 0), tg.get(0x00, 2, 0), tg.get(0x00, 3, 0)};
    };
    tg.send({0x00, 0x01, 7, 0});
    tg.send({0x00, 0x02, 15, 0});
    tg.send({0x00, 0x03, 15, 0});
    EXPECT_EQ(tune(), 102);
    for (uint8_t a : {1, 2, 3})
        tg.send({0x00, a, 0, 0});
    EXPECT_EQ(tune(), -102);
    tg.send({0x70, 0x00, 64, 0});
    tg.send({0x70, 0x01, 0, 0});
    EXPECT_EQ(tune(), 0);
    EXPECT_EQ(nibbles(), (std::vector<uint8_t>{0, 4, 0, 0}));
    tg.send({0x70, 0x00, 0, 0});
    EXPECT_EQ(tune(), -100);
    tg.send({0x70, 0x00, 64, 0});
    const std::pair<uint8_t, int> coarse[] = {{88, 1200}, {77, 100}, {52, -1200}, {51, -100}, {64, 0}};
    for (auto c : coarse) {
        tg.send({0x70, 0x06, c.first, 0});
        EXPECT_EQ(tg.utg->Sys()->Coarse(), c.second) << int(c.first);
    }
    // Master volume and transpose; 255 as part number reads nothing.
    tg.send({0x00, 0x04, 90, 0});
    EXPECT_EQ(tg.get(0x00, 4, 0), 90);
    EXPECT_EQ(tg.get(0x00, 4, 255), 255);
    tg.send({0x70, 0x04, 80, 0});
    EXPECT_EQ(tg.get(0x00, 4, 0), 80);
    tg.send({0x00, 0x06, 100, 0});
    EXPECT_EQ(tg.get(0x00, 6, 0), 88);
    // Panel tuning survives the QX reset; the QX nibbles follow it.
    tg.send({0x78, 0x01, 5, 0});
    EXPECT_EQ(tg.get(0x78, 1, 0), 5);
    tg.send({0x00, 0x7E, 0x00, 0x00});
    EXPECT_EQ(tg.get(0x78, 1, 0), 5);
    EXPECT_EQ(tg.get(0x00, 1, 0), 5);
    EXPECT_EQ(tg.get(0x00, 4, 0), 127);
    tg.send({0x00, 0x7F, 0x00, 0x00}); // all-parameter reset
    EXPECT_EQ(tg.get(0x78, 1, 0), 4);
}

TEST(PartMessages, ControllersOfAPart)
{
    PartMessagesTg tg;
    UTG::PART_C* p = tg.utg->GetPartDirect(0);
    tg.send({0xE0, 0, 64, 0});
    EXPECT_EQ(p->CtrlrSource(0), 0);
    tg.send({0xE0, 127, 127, 0});
    EXPECT_EQ(p->CtrlrSource(0), 8191);
    tg.send({0xE0, 0, 0, 0});
    EXPECT_EQ(p->CtrlrSource(0), -8192);
    tg.send({0xE0, 200, 255, 0}); // out-of-range bytes are limited
    EXPECT_EQ(p->CtrlrSource(0), 8191);
    tg.send({0xD0, 0, 50, 0});
    EXPECT_EQ(p->CtrlrSource(2), 50);
    tg.cc(0, 1, 30);
    EXPECT_EQ(p->CtrlrSource(3), 30);
    tg.cc(0, 16, 40); // assignable controller 1 is controller 16
    EXPECT_EQ(p->CtrlrSource(4), 40);
    tg.send({0xA0, 60, 99, 0});
    EXPECT_EQ(p->PolyAftertouch(60), 99);
    tg.send({0xA0, 200, 99, 0}); // note 127: outside the aftertouch keys
    EXPECT_EQ(p->PolyAftertouch(127), 0);
    // Mono and poly.
    tg.cc(0, 126, 17);
    EXPECT_EQ(tg.prm(0, 15), 1);
    tg.cc(0, 126, 16);
    EXPECT_EQ(tg.prm(0, 15), 0);
    tg.cc(0, 127, 1);
    EXPECT_EQ(tg.prm(0, 15), 0);
    tg.cc(0, 127, 0);
    EXPECT_EQ(tg.prm(0, 15), 1);
    // Reset all controllers.
    tg.cc(0, 11, 20);
    tg.cc(0, 121, 5);
    EXPECT_EQ(tg.prm(0, 152), 20);
    tg.cc(0, 121, 0);
    EXPECT_EQ(tg.prm(0, 152), 127);
    EXPECT_EQ(p->CtrlrSource(0), 0);
    EXPECT_EQ(p->CtrlrSource(3), 0);
    // High-resolution velocity prefix.
    tg.cc(0, 88, 40);
    EXPECT_EQ(p->HighResVelocity(), 80);
    tg.send({0x90, 60, 100, 0});
    EXPECT_EQ(p->HighResVelocity(), 0);
    // Sostenuto pressed with sustain up sets no latch.
    tg.cc(0, 66, 127);
    EXPECT_FALSE(p->SostenutoFront());
    tg.cc(0, 64, 127);
    tg.cc(0, 66, 127);
    EXPECT_TRUE(p->SostenutoFront());
    tg.cc(0, 64, 0);
    EXPECT_EQ(tg.get(0xB0, 64, 0), 127); // held by the latch
    tg.cc(0, 66, 0);
    EXPECT_EQ(tg.get(0xB0, 64, 0), 0);
    // The bank whose sustain pedal works as a damper.
    tg.send({0x08, 0x01, 108, 0});
    const std::pair<uint8_t, uint8_t> curve[] = {{62, 36}, {75, 100}, {40, 0}, {90, 127}};
    for (auto c : curve) {
        tg.cc(0, 64, c.first);
        EXPECT_EQ(tg.get(0xB0, 64, 0), c.second) << int(c.first);
    }
}

TEST(PartMessages, GmControllerDestinations)
{
    PartMessagesTg tg;
    struct Case {
        uint8_t kind, value;
        int index;
        uint8_t expected;
    };
    const Case cases[] = {
        {0x10, 70, 80, 70},  {0x13, 90, 83, 90},  {0x14, 90, 84, 45}, {0x15, 100, 85, 74},
        {0x35, 127, 105, 126}, {0x80, 70, 68, 70}, {0x8B, 50, 79, 50}, {0x20, 9, 0, 0},
    };
    for (const Case& c : cases) {
        tg.send({0x72, c.kind, c.value, 3});
        if (c.index) {
            EXPECT_EQ(tg.prm(3, c.index), c.expected) << int(c.kind);
        }
    }
    tg.send({0x72, 0x3F, 32, 3});
    EXPECT_EQ(tg.prm(3, 99), 17);
    EXPECT_EQ(tg.prm(3, 105), 126);
    tg.send({0x72, 0x3F, 64, 3});
    EXPECT_EQ(tg.prm(3, 99), 64);
    EXPECT_EQ(tg.prm(3, 105), 0);
    // The key-based part.
    tg.send({0x73, 0x80, 0, 5});
    EXPECT_EQ(tg.utg->KeyBasedPart(), 5);
}

TEST(PartMessages, ReloadReselectsEveryVoice)
{
    PartMessagesTg tg;
    tg.cc(2, 0, 0);
    tg.cc(2, 32, 0);
    tg.send({0xC0, 0, 20, 2});
    EXPECT_EQ(tg.get(0x78, 10, 2), 0);
    // An image without (0, 0, 20).
    VoiceImageBuilder b;
    const uint16_t w = b.AddWave();
    AddPlainVoice(b, w, 0, 0, 0);
    const Bytes other = b.Build();
    UTG::UTG_INIT_PRM prm;
    prm.settings.image[0] = other.data();
    prm.settings.size[0] = other.size();
    tg.utg->Reload(&prm);
    EXPECT_EQ(tg.get(0x78, 10, 2), 255);
    EXPECT_EQ(tg.prm(2, 13), 20);
    EXPECT_EQ(tg.utg->GetPartDirect(2)->View()->ElementCount(), 0u);
    EXPECT_EQ(tg.get(0x78, 10, 0), 0); // part 0's (0, 0, 0) is still there
}
