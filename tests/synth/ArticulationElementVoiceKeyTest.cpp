// The articulation-element voice keys through the tone generator: how each
// key-on is judged (first, legato, alternate, chord and key-switch notes),
// the playing conditions and control curves that follow, the legato chain
// with its return to a held note, the smoothed controllers, the expression
// the voice key takes from the part, and the three articulation switches.

#include "SynthHarness.h"
#include "synth/support/DravoImage.h"
#include "synth/support/ImageStart.h"
#include "synth/support/RecordingDriver.h"
#include "synth/support/VoiceImageBuilder.h"
#include "synth/tone-generator/control/Nkxa.h"
#include "synth/tone-generator/control/Part.h"
#include "synth/tone-generator/control/UtgConcrete.h"
#include "synth/tone-generator/control/Vkdravo.h"
#include "synth/tone-generator/drivers/Ckey.h"
#include "synth/tone-generator/drivers/DrvChBase.h"
#include "synth/tone-generator/drivers/DrvDravo.h"
#include "synth/tone-generator/drivers/DrvDravoPeg.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>
#include "synth/tone-generator/control/PartPrmIndex.h"

using namespace synthtest;
using namespace UTG;

namespace {

// Element groups by the playing condition they answer.
constexpr uint16_t kFirst = 0x0080, kAlt = 0x0040, kLgt = 0x0020;

// Setup bytes.
constexpr int kAltJudge = 0x0C, kNoArtic = 0x0D, kLongLegato = 0x40, kPolyDetect = 0x122, kWideInterval = 0x125;

std::vector<ElementDef> Groups()
{
    return {{kFirst}, {kAlt}, {kLgt}, {kTail, 1}, {kTail, 9}};
}

// DRAVO legato sub-IDs 20..35 for the intervals +8..+1, -1..-8; alternate
// sub-IDs 60..76 for +8..-8.
Bytes DravoSetup(uint8_t voiceClass, std::initializer_list<std::pair<int, uint8_t>> bytes = {})
{
    Bytes s = VoiceSetup(voiceClass, {});
    for (int i = 0; i < 16; ++i)
        s[0x14 + i] = uint8_t(20 + i);
    for (int i = 0; i < 17; ++i)
        s[0x41 + i] = uint8_t(60 + i);
    for (const auto& b : bytes)
        s[b.first] = b.second;
    return s;
}

// XAF/XAV legato halves: normal 100..123 for +12..+1, -1..-12, long
// 150..173; the long half after 10 ticks.
Bytes XaSetup(uint8_t voiceClass, std::initializer_list<std::pair<int, uint8_t>> bytes = {})
{
    Bytes s = VoiceSetup(voiceClass, {});
    for (int i = 0; i < 24; ++i) {
        s[0x10 + i] = uint8_t(100 + i);
        s[0x28 + i] = uint8_t(150 + i);
    }
    s[kLongLegato] = 2;
    for (const auto& b : bytes)
        s[b.first] = b.second;
    return s;
}

struct Dravo {
    explicit Dravo(const Bytes& setup, std::vector<ElementDef> elements = Groups(), std::vector<Bytes> tables = {},
                   bool recording = true)
        : recorder(recording ? std::make_unique<RecordingDrivers>() : nullptr)
    {
        VoiceImageBuilder b;
        b.AddWave(WaveSpec{1, {KeyBankSpec{}}, {{12, 0}}});
        b.AddWave(WaveSpec{2, {KeyBankSpec{}}, {{12, 0}, {12, 0}}});
        std::vector<Bytes> built;
        for (const ElementDef& d : elements)
            built.push_back(DravoElement(d));
        b.Add(0, 0, 0, setup, built, std::move(tables));
        image = b.Build();
        startOnImage(*utg, image, h.core());
        send({0xC0, 0, 0, 0});
    }
    void send(std::initializer_list<uint8_t> bytes) { sendMessage(*utg, bytes); }
    void on(uint8_t note, uint8_t velocity = 100) { send({0x90, note, velocity, 0}); }
    void off(uint8_t note) { send({0x80, note, 0, 0}); }
    void cc(uint8_t controller, uint8_t value) { send({0xB0, controller, value, 0}); }
    void tick(int n = 1)
    {
        for (int i = 0; i < n; ++i)
            utg->TimerHandler();
    }
    PART_C* part() { return utg->GetPartDirect(0); }
    VKDRAVO_BASE_C* vk() { return AsDravoVkey(part()->Composite().Front()); }
    std::vector<NKDRAVO_BASE_C*> notes()
    {
        std::vector<NKDRAVO_BASE_C*> out;
        for (NKEY_C* k = vk()->GetTopNkey(); k; k = k->GetNextNkey())
            out.push_back(AsDravo(k));
        return out;
    }
    // The newest note key of the note.
    NKDRAVO_BASE_C* note(uint8_t n)
    {
        NKDRAVO_BASE_C* found = nullptr;
        for (NKDRAVO_BASE_C* k : notes())
            if (k->GetNote() == n)
                found = k;
        return found;
    }
    // The playing conditions the note's first element was keyed with.
    static SP_CNDTN Conditions(const NKDRAVO_BASE_C* nk)
    {
        if (!nk || nk->GetElementCount() == 0 || !nk->GetCkey(nk->Element(0).left))
            return SP_CNDTN{0xFFFF, 0xFFFF};
        return static_cast<RECORDING_DRV_CH*>(nk->GetCkey(nk->Element(0).left)->Drv())->record.conditions;
    }
    static RECORDING_DRV_CH* Drv(const NKDRAVO_BASE_C* nk, int element = 0)
    {
        const uint8_t slot = nk->Element(element).left;
        return slot != 255 && nk->GetCkey(slot) ? static_cast<RECORDING_DRV_CH*>(nk->GetCkey(slot)->Drv()) : nullptr;
    }

    std::unique_ptr<RecordingDrivers> recorder;
    Harness h;
    Bytes image;
    std::unique_ptr<UTG_CONCRETE> utg = std::make_unique<UTG_CONCRETE>();
};

} // namespace

TEST(ArticulationElementVoiceKey, EachClassHasItsVoiceKeyAndNoteKey)
{
    const struct {
        uint8_t voiceClass;
        VKEY_TYPE type;
        uint8_t noteKeyType;
        uint16_t conditions;
    } cases[] = {
        {0x68, kVkeyDravo, NKDRAVO_C::kType, 0xCC80},
        {0x69, kVkeyXav, NKXAV_C::kType, 0xEE80},
        {0x6A, kVkeyXaf, NKXAF_C::kType, 0xEE80},
    };
    for (const auto& c : cases) {
        Dravo d(DravoSetup(c.voiceClass));
        ASSERT_NE(d.vk(), nullptr) << std::hex << int(c.voiceClass);
        EXPECT_EQ(d.vk()->GetVkeyType(), c.type);
        EXPECT_EQ(d.vk()->Clock(), VKDRAVO_BASE_C::kClockStart);
        EXPECT_EQ(d.vk()->Flags() & 0x91, 0x91);
        d.tick(3);
        EXPECT_EQ(d.vk()->Clock(), VKDRAVO_BASE_C::kClockStart + 3);
        d.on(60);
        NKDRAVO_BASE_C* nk = d.note(60);
        ASSERT_NE(nk, nullptr);
        EXPECT_EQ(nk->GetType(), c.noteKeyType);
        EXPECT_EQ(nk->Kind(), 4);
        EXPECT_EQ(Dravo::Conditions(nk).bits, c.conditions);
        EXPECT_EQ(Dravo::Conditions(nk).value, 1);
        EXPECT_EQ(Dravo::Drv(nk)->record.voiceKey, static_cast<VKEY_C*>(d.vk()));
        EXPECT_EQ(d.vk()->LastNkey(), nk);
        EXPECT_EQ(d.vk()->LastKeyOnTime(), d.vk()->Clock());
    }
}

TEST(ArticulationElementVoiceKey, KeyOnsAreJudgedByWhatIsHeldAndWhen)
{
    // Poly detect 0 counts as 5 ticks; alternate within 20 ticks of a
    // counted key-off.
    const struct {
        const char* what;
        uint8_t polyDetect;
        bool holdFirst;
        int wait;
        uint32_t kind;
        uint32_t relation;
    } cases[] = {
        {"chord note within the poly detect time", 0, true, 5, 4, 0},
        {"legato after the poly detect time", 0, true, 6, 1, 1},
        {"poly detect 255: legato at once", 255, true, 0, 1, 1},
        {"released 19 ticks ago: alternate", 0, false, 19, 3, 0},
        {"released 20 ticks ago: a first note", 0, false, 20, 4, 0},
    };
    for (const auto& c : cases) {
        Dravo d(DravoSetup(0x68, {{kPolyDetect, c.polyDetect}, {kAltJudge, 20}}));
        d.on(60);
        if (!c.holdFirst)
            d.off(60);
        d.tick(c.wait);
        d.on(64);
        NKDRAVO_BASE_C* nk = d.note(64);
        ASSERT_NE(nk, nullptr) << c.what;
        EXPECT_EQ(nk->Kind(), int32_t(c.kind)) << c.what;
        EXPECT_EQ(nk->Relation(), int32_t(c.relation)) << c.what;
        EXPECT_EQ(nk->Source(), c.relation == 1 ? d.note(60) : nullptr) << c.what;
        EXPECT_EQ(d.vk()->GetDiffLastNt(), 4) << c.what;
    }
    // The first key-on after the voice is set is a first note whatever the
    // alternate time.
    Dravo d(DravoSetup(0x68, {{kAltJudge, 255}}));
    d.on(60);
    EXPECT_EQ(d.note(60)->Kind(), 4);
}

TEST(ArticulationElementVoiceKey, TheNearestHeldNoteIsTheSource)
{
    Dravo d(DravoSetup(0x68));
    // A chord, then a note as far from both: the older one is the source.
    d.on(60);
    d.on(68);
    ASSERT_EQ(d.note(68)->Kind(), 4);
    d.tick(6);
    d.on(64);
    NKDRAVO_BASE_C* e = d.note(64);
    ASSERT_EQ(e->Source(), d.note(60));
    // 60 is superseded now: 59 comes from 64, though 60 is nearer.
    d.tick(6);
    d.on(59);
    EXPECT_EQ(d.note(59)->Source(), e);
}

TEST(ArticulationElementVoiceKey, KeySwitchNotesMoveNoTimeNorTheLastNote)
{
    Dravo d(DravoSetup(0x68));
    d.on(60);
    d.off(60);
    const uint32_t keyOn = d.vk()->LastKeyOnTime(), keyOff = d.vk()->LastKeyOffTime();
    d.tick(4);
    d.on(124);
    NKDRAVO_BASE_C* ks = d.note(124);
    ASSERT_NE(ks, nullptr);
    EXPECT_EQ(ks->Kind(), 5);
    EXPECT_EQ(Dravo::Conditions(ks).bits, 0xCC80);
    EXPECT_EQ(Dravo::Conditions(ks).value, 1);
    EXPECT_EQ(d.vk()->LastLogicalNote(), 60);
    EXPECT_EQ(d.vk()->LastKeyOnTime(), keyOn);
    EXPECT_NE(d.vk()->LastNkey(), ks);
    d.off(124);
    EXPECT_EQ(d.vk()->LastKeyOffTime(), keyOff);
    // A held key-switch note does not count as a held note.
    d.on(125);
    d.tick(10);
    d.on(62);
    EXPECT_EQ(d.note(62)->Kind(), 4);
    EXPECT_EQ(d.vk()->GetDiffLastNt(), 2);
}

TEST(ArticulationElementVoiceKey, ADravoLegatoBeyondNineSemitonesTurnsAlternate)
{
    const struct {
        int d;
        int32_t kind;
        uint16_t bits;
        uint8_t value;
    } cases[] = {
        {4, 1, 0xCC20, 24},   {-1, 1, 0xCC20, 28},  {9, 1, 0xCC20, 20},   {-9, 1, 0xCC20, 35},
        {10, 2, 0xCC40, 60},  {-10, 2, 0xCC40, 76}, {24, 2, 0xCC40, 60},
    };
    for (const auto& c : cases) {
        Dravo d(DravoSetup(0x68));
        d.on(60);
        d.tick(6);
        d.on(uint8_t(60 + c.d));
        NKDRAVO_BASE_C* src = d.note(60);
        NKDRAVO_BASE_C* nk = d.note(uint8_t(60 + c.d));
        ASSERT_NE(nk, nullptr) << c.d;
        EXPECT_EQ(nk->Kind(), c.kind) << c.d;
        EXPECT_EQ(Dravo::Conditions(nk).bits, c.bits) << c.d;
        EXPECT_EQ(Dravo::Conditions(nk).value, c.value) << c.d;
        // The source hands its sound over: keyed off, superseded, linked.
        EXPECT_EQ(src->Relation(), 3) << c.d;
        EXPECT_EQ(src->Kind(), c.kind) << c.d;
        EXPECT_EQ(src->Predecessor(), nk) << c.d;
        EXPECT_EQ(nk->Source(), src) << c.d;
        EXPECT_EQ(Dravo::Drv(src)->calls.keyOff, 1) << c.d;
    }
}

TEST(ArticulationElementVoiceKey, XaLegatoStaysLegatoAndTakesTheLongHalfLate)
{
    const struct {
        uint8_t voiceClass;
        int d;
        int wait;
        uint8_t value;
    } cases[] = {
        {0x6A, 20, 6, 100}, {0x6A, -20, 6, 123}, {0x6A, 1, 6, 111}, {0x6A, 0, 6, 112}, {0x6A, 12, 9, 100},
        {0x6A, 12, 10, 150}, {0x69, -3, 6, 114}, {0x69, -3, 30, 164},
    };
    for (const auto& c : cases) {
        Dravo d(XaSetup(c.voiceClass));
        d.on(60);
        d.tick(c.wait);
        d.on(uint8_t(60 + c.d));
        NKDRAVO_BASE_C* nk = d.vk()->LastNkey() ? AsDravo(d.vk()->LastNkey()) : nullptr;
        ASSERT_NE(nk, nullptr);
        EXPECT_EQ(nk->Kind(), 1) << c.d << " after " << c.wait;
        EXPECT_EQ(Dravo::Conditions(nk).bits, 0xEE20) << c.d << " after " << c.wait;
        EXPECT_EQ(Dravo::Conditions(nk).value, c.value) << c.d << " after " << c.wait;
    }
}

TEST(ArticulationElementVoiceKey, LegatoReturnGlidesBackToTheHeldNote)
{
    // XAV: a plain release plays tail 1.
    Dravo d(XaSetup(0x69));
    d.on(60);
    d.tick(6);
    d.on(64, 90);
    NKDRAVO_BASE_C* c = d.note(60);
    NKDRAVO_BASE_C* e = d.note(64);
    ASSERT_EQ(e->Source(), c);
    d.tick(3);
    d.off(64);
    // E keys off without a tail.
    EXPECT_TRUE(e->GetAtrbFlg() & NKEY_BASE_C::kKeyOffReceived);
    EXPECT_EQ(e->TailNum(), 255);
    EXPECT_EQ(e->GetElementCount(), 1);
    // C plays again from a new note key, as a legato note coming from E.
    NKDRAVO_BASE_C* again = d.note(60);
    ASSERT_NE(again, nullptr);
    ASSERT_NE(again, c);
    EXPECT_EQ(again->Kind(), 1);
    EXPECT_EQ(again->Relation(), 2);
    EXPECT_EQ(again->Predecessor(), e);
    EXPECT_EQ(again->GetVel(), 90);
    EXPECT_EQ(Dravo::Conditions(again).bits, 0xEE20);
    EXPECT_EQ(Dravo::Conditions(again).value, 115); // interval -4, normal half
    EXPECT_EQ(e->Source(), nullptr);
    // The old note key of C is released and gone from the list.
    EXPECT_TRUE(c->Idle());
    EXPECT_EQ(d.notes(), (std::vector<NKDRAVO_BASE_C*>{e, again}));
    EXPECT_EQ(d.vk()->NoteKeyCount(), 2u);
    // The return moves neither the last key-on time nor leaves flags set.
    EXPECT_EQ(d.vk()->LastKeyOnTime() + 3, d.vk()->Clock());
    EXPECT_EQ(d.vk()->Flags() & 0x60, 0);
    EXPECT_EQ(d.vk()->LastLogicalNote(), 60);
    // Releasing C now plays its tail.
    d.off(60);
    EXPECT_EQ(again->TailNum(), 1);
    EXPECT_EQ(again->GetElementCount(), 2);
}

TEST(ArticulationElementVoiceKey, ReleasingTheHeldNoteFirstEndsTheChainPlainly)
{
    Dravo d(XaSetup(0x69));
    d.on(60);
    d.tick(6);
    d.on(64);
    NKDRAVO_BASE_C* c = d.note(60);
    NKDRAVO_BASE_C* e = d.note(64);
    d.off(60);
    EXPECT_TRUE(c->GetAtrbFlg() & NKEY_BASE_C::kKeyOffReceived);
    EXPECT_EQ(e->Source(), c);
    d.off(64);
    EXPECT_EQ(e->Source(), nullptr);
    EXPECT_EQ(e->TailNum(), 1);
    EXPECT_EQ(d.note(60), c); // no new note key for C
}

TEST(ArticulationElementVoiceKey, ASupersededNoteLeavesTheChainBetweenItsNeighbours)
{
    Dravo d(DravoSetup(0x68));
    d.on(60);
    d.tick(6);
    d.on(64);
    d.tick(6);
    d.on(67);
    NKDRAVO_BASE_C* c = d.note(60);
    NKDRAVO_BASE_C* e = d.note(64);
    NKDRAVO_BASE_C* g = d.note(67);
    ASSERT_EQ(g->Source(), e);
    ASSERT_EQ(e->Source(), c);
    d.off(64);
    EXPECT_EQ(g->Source(), c);
    EXPECT_EQ(c->Predecessor(), g);
    EXPECT_EQ(e->Source(), nullptr);
    EXPECT_EQ(e->Predecessor(), nullptr);
    EXPECT_TRUE(e->GetAtrbFlg() & NKEY_BASE_C::kKeyOffReceived);
    // Now releasing G returns to C.
    d.off(67);
    NKDRAVO_BASE_C* again = d.note(60);
    EXPECT_NE(again, c);
    EXPECT_EQ(again->Relation(), 2);
    EXPECT_EQ(again->Predecessor(), g);
}

TEST(ArticulationElementVoiceKey, AFirstOrAlternateNoteReleasesNotesWhoseTailsSound)
{
    Dravo d(XaSetup(0x69, {{kAltJudge, 50}}));
    d.on(60);
    d.off(60); // tail 1 starts
    NKDRAVO_BASE_C* c = d.note(60);
    ASSERT_TRUE(c->TailFlags() & NKDRAVO_BASE_C::kTailStarted);
    d.tick(2);
    d.on(62);
    EXPECT_EQ(d.note(62)->Kind(), 3);
    EXPECT_TRUE(c->Idle());
    EXPECT_EQ(d.notes().size(), 1u);
}

TEST(ArticulationElementVoiceKey, ExpressionIsTakenFromThePartAndSmoothed)
{
    Dravo d(DravoSetup(0x68));
    VKDRAVO_BASE_C* vk = d.vk();
    ASSERT_TRUE(vk->Flags() & VKDRAVO_BASE_C::kFlagExpression);
    // Every part starts on this voice: none lost its expression while it
    // initialised.
    EXPECT_EQ(vk->GetCrntExp(), 127);
    for (int p = 0; p < 16; ++p)
        EXPECT_EQ(d.utg->GetPartDirect(p)->GetPartPrm(UTG::PartPrmIndex::kExpression), 127) << p;
    EXPECT_EQ(d.part()->GetPartPrm(UTG::PartPrmIndex::kExpression), 127);
    d.cc(11, 0);
    EXPECT_EQ(d.part()->GetPartPrm(UTG::PartPrmIndex::kExpression), 127);
    EXPECT_EQ(vk->TargetExp(), 0);
    std::vector<uint8_t> steps;
    for (int i = 0; i < 14; ++i) {
        d.tick();
        steps.push_back(vk->GetCrntExp());
    }
    EXPECT_EQ(steps, (std::vector<uint8_t>{117, 107, 97, 87, 77, 67, 57, 47, 37, 27, 17, 7, 0, 0}));
    // With the setup's flag the voice key leaves expression to the part.
    Dravo own(DravoSetup(0x68, {{kDynFlg, 4}}));
    EXPECT_FALSE(own.vk()->Flags() & VKDRAVO_BASE_C::kFlagExpression);
    own.cc(11, 30);
    EXPECT_EQ(own.part()->GetPartPrm(UTG::PartPrmIndex::kExpression), 30);
    EXPECT_EQ(own.vk()->GetCrntExp(), 127);
}

TEST(ArticulationElementVoiceKey, AVoiceChangeHandsExpressionBack)
{
    Dravo d(DravoSetup(0x68));
    d.cc(11, 40);
    d.on(60);
    d.off(60);
    VKDRAVO_BASE_C* before = d.vk();
    // The next program change makes this voice key the behind one: the
    // part gets its expression back, and the new front voice key takes it
    // over again.
    d.send({0xC0, 0, 0, 0});
    VKDRAVO_BASE_C* behind = AsDravoVkey(d.part()->Composite().Behind());
    ASSERT_EQ(behind, before);
    EXPECT_FALSE(behind->Flags() & VKDRAVO_BASE_C::kFlagExpression);
    ASSERT_NE(d.vk(), before);
    EXPECT_EQ(d.vk()->TargetExp(), 40);
    EXPECT_EQ(d.vk()->GetCrntExp(), 40);
    EXPECT_EQ(d.part()->GetPartPrm(UTG::PartPrmIndex::kExpression), 127);
    // Only the front voice key hears the controllers.
    d.cc(1, 70);
    EXPECT_EQ(d.vk()->TargetMw(), 70);
    EXPECT_EQ(behind->TargetMw(), 0);
}

TEST(ArticulationElementVoiceKey, WheelAndAftertouchAreSmoothedIntoTheNotes)
{
    Dravo d(DravoSetup(0x68, {{0xAC, 0x85}}));
    VKDRAVO_BASE_C* vk = d.vk();
    EXPECT_EQ(vk->GetCrntMw(), 5);
    d.cc(1, 40);
    d.send({0xD0, 0, 100, 0});
    EXPECT_EQ(vk->TargetMw(), 40);
    EXPECT_EQ(vk->GetCat(), 100);
    d.tick();
    EXPECT_EQ(vk->GetCrntMw(), 15);
    EXPECT_EQ(vk->GetCrntCat(), 10);
    d.tick(10);
    EXPECT_EQ(vk->GetCrntMw(), 40);
    EXPECT_EQ(vk->GetCrntCat(), 100);
}

TEST(ArticulationElementVoiceKey, SwitchesArmForTheNextNoteOrWhileHeld)
{
    // Switch 0 (controller 80) gives first-note sub-ID 7 and legato 8.
    std::vector<ElementDef> elements = {{kFirst, 1}, {kFirst, 7}, {kLgt, 8}, {kLgt, 0}};
    Dravo d(DravoSetup(0x68, {{0xD0, 7}, {0xD1, 8}, {0xD2, 0}, {0xD3, 0}}), elements);
    EXPECT_EQ(d.part()->SwStatus(0), kPfmAvailable);
    EXPECT_EQ(d.part()->SwStatus(1), kPfmNone);
    auto headOf = [&](uint8_t note) { return Dravo::Conditions(d.note(note)).value; };

    // Pressed and released before a note: that note only.
    d.cc(80, 127);
    d.cc(80, 0);
    EXPECT_EQ(d.part()->SwStatus(0), kPfmArmed);
    d.on(60);
    EXPECT_EQ(headOf(60), 7);
    EXPECT_EQ(d.part()->SwStatus(0), kPfmUsed);
    d.off(60);
    // The used state shows for 49 ticks.
    d.tick(48);
    EXPECT_EQ(d.part()->SwStatus(0), kPfmUsed);
    d.tick();
    EXPECT_EQ(d.part()->SwStatus(0), kPfmAvailable);
    d.on(62);
    EXPECT_EQ(headOf(62), 1);
    d.off(62);

    // Held across notes: every note.
    d.tick(30);
    d.cc(80, 127);
    d.on(64);
    EXPECT_EQ(headOf(64), 7);
    d.tick(6);
    d.on(67); // legato from 64
    EXPECT_EQ(Dravo::Conditions(d.note(67)).bits & 0x00E0, kLgt);
    EXPECT_EQ(Dravo::Conditions(d.note(67)).value, 8);
    d.cc(80, 0);
    EXPECT_EQ(d.vk()->Switch(0).status & (VKDRAVO_BASE_C::kSwArmed | VKDRAVO_BASE_C::kSwHeld), 0);
    d.off(64);
    d.off(67);

    // Pressed and released twice before a note: disarmed.
    d.tick(30);
    d.cc(80, 127);
    d.cc(80, 0);
    d.cc(80, 127);
    d.cc(80, 0);
    EXPECT_EQ(d.part()->SwStatus(0), kPfmAvailable);
    d.on(70);
    EXPECT_EQ(headOf(70), 1);
}

TEST(ArticulationElementVoiceKey, AnArmedSwitchWithoutASubIdIsConsumedAndTheNextTried)
{
    // Switch 0 has no first-note sub-ID (255); switch 1 (controller 81)
    // gives 7.
    std::vector<ElementDef> elements = {{kFirst, 1}, {kFirst, 7}};
    Dravo d(DravoSetup(0x68, {{0xD0, 255}, {0xD1, 5}, {0xD8, 7}}), elements);
    d.cc(80, 127);
    d.cc(80, 0);
    d.cc(81, 127);
    d.cc(81, 0);
    d.on(60);
    EXPECT_EQ(Dravo::Conditions(d.note(60)).value, 7);
    EXPECT_EQ(d.vk()->Switch(0).status & VKDRAVO_BASE_C::kSwArmed, 0);
    EXPECT_EQ(d.vk()->Switch(1).status & VKDRAVO_BASE_C::kSwArmed, 0);
}

TEST(ArticulationElementVoiceKey, AutoSelectRowsChooseHeadsJointsAndTails)
{
    // Row bytes: type, sub-ID, time above, time below (255 none), lowest
    // and highest interval, velocity test.
    auto row = [](Bytes& s, int i, std::initializer_list<uint8_t> p) {
        int k = 0;
        for (uint8_t b : p)
            s[0xE0 + 8 * i + k++] = b;
    };
    std::vector<ElementDef> elements = {{kFirst, 0}, {kLgt, 0}, {kTail, 40}, {kTail, 41}};
    {
        // Head-bend rows: soft notes (at most 64) get 30, the first passing
        // row wins; only from 10 ticks after the last key-off.
        Bytes s = DravoSetup(0x68);
        row(s, 0, {1, 30, 10, 255, 0x80, 0x7F, 0x80 | 64});
        row(s, 1, {1, 31, 10, 255, 0x80, 0x7F, 0});
        const struct {
            int wait;
            uint8_t velocity;
            uint8_t value;
        } cases[] = {{11, 50, 30}, {11, 100, 31}, {10, 50, 1}};
        for (const auto& c : cases) {
            Dravo d(s, elements);
            d.on(50);
            d.off(50);
            d.tick(c.wait);
            d.on(60, c.velocity);
            EXPECT_EQ(Dravo::Conditions(d.note(60)).value, c.value) << c.wait << " " << int(c.velocity);
        }
        // The composite's switch turns the head-bend rows off.
        Dravo d(s, elements);
        d.part()->Composite().RcvDravoPrm(0, 0);
        d.tick(300);
        d.on(60, 50);
        EXPECT_EQ(Dravo::Conditions(d.note(60)).value, 1);
    }
    {
        // A joint row for rising intervals of 1 to 4.
        Bytes s = DravoSetup(0x68);
        row(s, 0, {3, 90, 0, 0, 1, 4, 0});
        for (int interval : {2, 5, -2}) {
            Dravo d(s, elements);
            d.on(60);
            d.tick(6);
            d.on(uint8_t(60 + interval));
            const uint8_t expect = interval == 2 ? 90 : interval == 5 ? 23 : 29;
            EXPECT_EQ(Dravo::Conditions(d.vk()->LastNkey() ? AsDravo(d.vk()->LastNkey()) : nullptr).value, expect)
                << interval;
        }
    }
    {
        // Tail rows: a short note (held below 20 ticks) gets 40, others 41.
        Bytes s = DravoSetup(0x68);
        row(s, 0, {2, 40, 0, 20, 0, 0, 0});
        row(s, 1, {2, 41, 0, 255, 0, 0, 0});
        for (int held : {5, 30}) {
            Dravo d(s, elements);
            d.on(60);
            d.tick(held);
            d.off(60);
            EXPECT_EQ(d.note(60)->TailNum(), held < 20 ? 40 : 41) << held;
        }
    }
}

TEST(ArticulationElementVoiceKey, NoArticulationVoicesFollowController83)
{
    const struct {
        uint8_t voiceClass;
        uint8_t g;
        uint8_t head, tail;
    } cases[] = {
        {0x68, 0, 1, 255}, {0x68, 1, 30, 255}, {0x68, 4, 1, 34}, {0x68, 12, 50, 255},
        {0x6A, 0, 1, 1},   {0x6A, 22, 102, 1}, {0x69, 11, 1, 46},
    };
    for (const auto& c : cases) {
        Dravo d(DravoSetup(c.voiceClass, {{kNoArtic, 1}}), {{kFirst, 0}, {kTail, 0}});
        d.cc(83, c.g);
        d.on(60);
        NKDRAVO_BASE_C* nk = d.note(60);
        ASSERT_NE(nk, nullptr);
        EXPECT_EQ(Dravo::Conditions(nk).value, c.head) << std::hex << int(c.voiceClass) << std::dec << " " << int(c.g);
        d.off(60);
        EXPECT_EQ(nk->TailNum(), c.tail) << std::hex << int(c.voiceClass) << std::dec << " " << int(c.g);
    }
}

TEST(ArticulationElementVoiceKey, ControlCurvesFollowTheirPatternMode)
{
    // Sequence counters per pattern kind: mode 1 steps the first counter at
    // every key-on; mode 4 steps the first for loud notes and the second
    // for soft ones (below 64).
    const struct {
        uint8_t mode;
        std::vector<uint8_t> velocities;
        uint8_t first, second;
    } cases[] = {
        {1, {100, 30, 100, 30, 30}, 5, 0},
        {4, {100, 30, 100, 30, 30}, 2, 3},
        {2, {100, 30}, 0, 0},
    };
    for (const auto& c : cases) {
        Bytes s = DravoSetup(0x68, {{0x61, c.mode}, {0x72, 64}});
        Dravo d(s);
        for (uint8_t v : c.velocities) {
            d.on(60, v);
            d.off(60);
            d.tick(30);
        }
        EXPECT_EQ(d.vk()->PatternCounter(0, 0), c.first) << int(c.mode);
        EXPECT_EQ(d.vk()->PatternCounter(0, 1), c.second) << int(c.mode);
    }
    // Mode 0 stops the curve; a legato note restarts the dynamics curve only
    // when the setup's flag says so, so the counter stays.
    Dravo none(DravoSetup(0x68));
    none.on(60);
    EXPECT_EQ(none.vk()->GetNtrlArticPtr()->State(kNtrlArtDyn), EACH_CD::kStopped);
    Dravo legato(DravoSetup(0x68, {{0x61, 1}}));
    legato.on(60);
    legato.tick(6);
    legato.on(62);
    EXPECT_EQ(legato.note(62)->Kind(), 1);
    EXPECT_EQ(legato.vk()->PatternCounter(0, 0), 1);
    Dravo flagged(DravoSetup(0x68, {{0x61, 1}, {kDynFlg, 1}}));
    flagged.on(60);
    flagged.tick(6);
    flagged.on(62);
    EXPECT_EQ(flagged.vk()->PatternCounter(0, 0), 2);
}

TEST(ArticulationElementVoiceKey, ChannelsReachTheirVoiceKeyForTheLegatoBendIn)
{
    for (uint8_t voiceClass : {0x68, 0x69, 0x6A}) {
        Dravo d(XaSetup(voiceClass), Groups(), {}, false);
        d.on(60);
        d.tick(6);
        d.on(64);
        NKDRAVO_BASE_C* nk = d.note(64);
        ASSERT_NE(nk, nullptr);
        const DRV_CH_C* drv = nk->GetCkey(nk->Element(0).left)->Drv();
        ASSERT_TRUE(drv && drv->IsChannelDriver());
        const DRV_DRAVO_VKEY_IF* vk = DravoVkeyOf(static_cast<const DRV_CH_BASE_C*>(drv));
        ASSERT_NE(vk, nullptr) << std::hex << int(voiceClass);
        EXPECT_EQ(vk->DravoDiffLastNt(), 4);
        EXPECT_EQ(vk->DravoTicksSinceLastKeyOn(), 0u);
        d.tick(3);
        EXPECT_EQ(vk->DravoTicksSinceLastKeyOn(), 3u);
        d.on(59);
        EXPECT_EQ(vk->DravoDiffLastNt(), -5);
    }
}

TEST(ArticulationElementVoiceKey, XavKeepsAWideApartNoteWhoseTailWasTheDefault)
{
    // A released note whose tail 1 sounds is released by the next first or
    // alternate note, unless XAV's wide interval (setup byte 0x125) lies
    // between them.
    const struct {
        uint8_t voiceClass, wide, next;
        bool released;
    } cases[] = {
        {0x69, 0, 80, true}, {0x69, 5, 64, true}, {0x69, 5, 65, false}, {0x69, 5, 55, false}, {0x6A, 5, 65, true},
    };
    for (const auto& c : cases) {
        Dravo d(XaSetup(c.voiceClass, {{kWideInterval, c.wide}}));
        d.on(60);
        d.off(60);
        NKDRAVO_BASE_C* first = d.note(60);
        ASSERT_EQ(first->TailFlags() & 0xC0, 0xC0);
        d.tick(30);
        d.on(c.next);
        EXPECT_EQ(d.note(c.next)->Kind(), 4);
        EXPECT_EQ(first->Idle(), c.released) << std::hex << int(c.voiceClass) << std::dec << " wide " << int(c.wide)
                                             << " to " << int(c.next);
    }
}

TEST(ArticulationElementVoiceKey, ALegatoNoteBendsInFromItsPredecessor)
{
    // The interval and the legato sub-ID the voice key works out reach the
    // pitch envelope of the legato note's channels: a fifth up with sub-ID
    // 3 starts 8 semitones away, as the bend-in rules say.
    for (uint8_t voiceClass : {0x69, 0x6A}) {
        Dravo d(XaSetup(voiceClass, {{0x1C - 7, 3}}), {{kFirst}, {kLgt, 3}}, {}, false);
        d.on(60);
        d.tick(6);
        d.on(67);
        NKDRAVO_BASE_C* nk = d.note(67);
        ASSERT_NE(nk, nullptr);
        ASSERT_EQ(nk->Kind(), 1);
        // Only the legato element of sub-ID 3 answers the conditions.
        ASSERT_EQ(nk->GetElementCount(), 1);
        ASSERT_EQ(nk->Element(0).mask, kLgt);
        const DRV_CH_C* drv = nk->GetCkey(nk->Element(0).left)->Drv();
        ASSERT_TRUE(drv && drv->IsChannelDriver());
        const auto* peg = static_cast<const DRV_PEG_XA*>(static_cast<const DRV_CH_BASE_C*>(drv)->PegC());
        ASSERT_NE(peg, nullptr);
        EXPECT_EQ(peg->StartOffset(), 8) << std::hex << int(voiceClass);
        // The first note of the phrase has none.
        NKDRAVO_BASE_C* first = d.note(60);
        const DRV_CH_C* firstDrv = first->GetCkey(first->Element(0).left)->Drv();
        const auto* firstPeg = static_cast<const DRV_PEG_XA*>(static_cast<const DRV_CH_BASE_C*>(firstDrv)->PegC());
        EXPECT_EQ(firstPeg->StartOffset(), 0);
    }
}
