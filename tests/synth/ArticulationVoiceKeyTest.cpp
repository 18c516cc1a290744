// The articulation voice key through the tone generator: which element
// groups a key-on's condition word lets sound (controller crossfade, legato
// and trill, wave cycle, foot switch, chord trigger), the one-shot sounds
// of its companion, key-off sound rules, the switch-status words and the
// one note of a chord that follows the pitch bend.

#include "SynthHarness.h"
#include "synth/support/DriverVoice.h"
#include "synth/support/RecordingDriver.h"
#include "synth/support/VoiceImageBuilder.h"
#include "synth/tone-generator/control/Nkey.h"
#include "synth/tone-generator/control/UtgConcrete.h"
#include "synth/tone-generator/control/Vkxa.h"
#include "synth/tone-generator/drivers/Asgn.h"
#include "synth/tone-generator/drivers/Ckey.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

using namespace synthtest;
using namespace UTG;

namespace {

// Element trigger words, one element each; 0 plays only without condition.
constexpr uint16_t kPlain = 0x0000, kFootSw = 0x0004, kChord = 0x0008, kKeyOff = 0x0001, kUp = 0x0800,
                   kDown = 0x0400, kCtrl1 = 0x8000, kCtrl2 = 0x4000, kCtrl3 = 0x2000, kCycle1 = 0x0080,
                   kCycle2 = 0x0040, kCycle3 = 0x0020, kCycle4 = 0x0010;
constexpr uint16_t kTriggers[] = {kPlain, kFootSw, kChord, kKeyOff, kUp,      kDown,   kCtrl1,
                                  kCtrl2, kCtrl3,  kCycle1, kCycle2, kCycle3, kCycle4};

// Common bytes of the articulation voice.
constexpr int kMode = 12, kB16 = 16, kB17 = 17, kB18 = 18, kB19 = 19, kB20 = 20, kB21 = 21, kB22 = 22, kB23 = 23,
              kB24 = 24, kKofRule = 28, kKofLessThan = 29, kChordMode = 30, kBendMode = 32, kFsMode = 34,
              kFsController = 35, kFsNote = 37, kFs2 = 38;

Bytes XaCommon(std::initializer_list<std::pair<int, uint8_t>> bytes)
{
    Bytes c = Common(0x66, 40);
    for (const auto& b : bytes)
        c[b.first] = b.second;
    return c;
}

// The sine element and key bank of the driver tests, once per trigger word.
Bytes ArticulationVoiceKeyImage(const Bytes& common, std::vector<Bytes> tables, bool withKeyOff, bool withFootSw)
{
    ElementSpec element;
    KeyBankSpec bank;
    VoiceSettings s;
    s.edit = [&](ElementSpec& e, KeyBankSpec& kb) {
        element = e;
        bank = kb;
    };
    NormalSineVoiceImage(s);
    std::vector<Bytes> elements;
    for (uint16_t t : kTriggers) {
        if ((t == kKeyOff && !withKeyOff) || (t == kFootSw && !withFootSw))
            continue;
        ElementSpec e = element;
        e.blocks[synthtest::kTrg][2] = uint8_t(t & 0xFF);
        e.blocks[synthtest::kTrg][3] = uint8_t(t >> 8);
        Bytes built = e.Build();
        built[1] = 64;
        elements.push_back(built);
    }
    VoiceImageBuilder b;
    b.Add(0, 0, 0, common, elements, std::move(tables));
    WaveSpec w;
    w.banks = {bank};
    w.formats = {{12, 0}};
    b.waves = {w};
    return b.Build();
}

// The whole synth on an articulation voice; with recording drivers unless
// the sound or the registers are wanted.
struct Xa {
    explicit Xa(const Bytes& common, std::vector<Bytes> tables = {}, bool recording = true, bool withKeyOff = true,
                bool withFootSw = true)
        : recorder(recording ? std::make_unique<RecordingDrivers>() : nullptr),
          image(ArticulationVoiceKeyImage(common, std::move(tables), withKeyOff, withFootSw))
    {
        synth.reset(ksyn_sutg_lnr_CreateSized(wave.bytes.data(), wave.bytes.size(), image.data(), image.size(),
                                              nullptr));
        // Reverb and chorus off: their blocks are silent stand-ins.
        cc(91, 0);
        cc(93, 0);
    }
    void send(std::initializer_list<uint8_t> bytes)
    {
        const std::vector<uint8_t> m(bytes);
        synth->ProcessMessage(0, 0, m.data(), m.size());
    }
    void on(uint8_t note, uint8_t velocity = 99) { send({0x90, note, velocity}); }
    void off(uint8_t note) { send({0x80, note, 0}); }
    void cc(uint8_t controller, uint8_t value) { send({0xB0, controller, value}); }
    void mono() { cc(126, 1); }
    UTG_CONCRETE& utg() { return static_cast<ksyn::sutg::TSutg*>(synth.get())->toneGenerator(); }
    void tick(int n = 1)
    {
        for (int i = 0; i < n; ++i)
            utg().TimerHandler();
    }
    void render(int frames)
    {
        std::vector<float> l(256), r(256);
        float* out[2] = {l.data(), r.data()};
        for (int done = 0; done < frames; done += 256) {
            const int n = frames - done < 256 ? frames - done : 256;
            synth->Process(nullptr, out, nullptr, n);
            left.insert(left.end(), l.begin(), l.begin() + n);
        }
    }
    PART_C* part() { return utg().GetPartDirect(0); }
    VKXA_C* xa()
    {
        VKEY_C* v = part()->Composite().Front();
        return v && v->GetVkeyType() == kVkeyArticulation ? static_cast<VKXA_C*>(v) : nullptr;
    }
    static std::vector<NKEY_BASE_C*> Chain(const VKEY_C& v)
    {
        std::vector<NKEY_BASE_C*> out;
        for (NKEY_C* k = v.GetTopNkey(); k; k = k->GetNextNkey())
            out.push_back(static_cast<NKEY_BASE_C*>(k));
        return out;
    }
    std::vector<NKEY_BASE_C*> notes() { return Chain(*xa()); }
    std::vector<NKEY_BASE_C*> companion() { return Chain(xa()->Companion()); }
    NKEY_BASE_C* note(uint8_t n)
    {
        for (NKEY_BASE_C* k : notes())
            if (k->GetNote() == n)
                return k;
        return nullptr;
    }
    // The trigger words of the elements a note key plays.
    static std::vector<uint16_t> Elements(const NKEY_BASE_C* nk)
    {
        std::vector<uint16_t> out;
        for (int k = 0; nk && k < nk->GetElementCount(); ++k)
            out.push_back(nk->Element(k).mask);
        return out;
    }
    // The recording driver of the element with the trigger word.
    static RECORDING_DRV_CH* Drv(const NKEY_BASE_C* nk, uint16_t trigger)
    {
        for (int k = 0; nk && k < nk->GetElementCount(); ++k) {
            const ELEMENT_CH_INFO& e = nk->Element(k);
            if (e.mask == trigger && e.left != 255 && nk->GetCkey(e.left))
                return static_cast<RECORDING_DRV_CH*>(nk->GetCkey(e.left)->Drv());
        }
        return nullptr;
    }
    uint16_t poly() { return utg().Asgn()->GetPolyCount(0); }

    std::unique_ptr<RecordingDrivers> recorder;
    SineWave wave;
    Bytes image;
    std::unique_ptr<CKsyn2IF, SynthDeleter> synth;
    std::vector<float> left;
};

using Triggers = std::vector<uint16_t>;

} // namespace

TEST(ArticulationVoiceKey, ArticulationVoicesPlayThroughTheirVoiceKey)
{
    Xa x(XaCommon({}));
    ASSERT_NE(x.xa(), nullptr);
    EXPECT_EQ(x.xa()->Mode(), VKXA_C::kModeNone);
    x.on(60);
    ASSERT_EQ(x.notes().size(), 1u);
    // No condition: only the element without a trigger word sounds.
    EXPECT_EQ(Xa::Elements(x.note(60)), Triggers{kPlain});
    EXPECT_EQ(x.poly(), 1);
    EXPECT_EQ(Xa::Drv(x.note(60), kPlain)->record.conditions.bits, 0);
    x.off(60);
    EXPECT_EQ(Xa::Drv(x.note(60), kPlain)->calls.keyOff, 1);
}

TEST(ArticulationVoiceKey, ItsChannelsTakeTheArticulationDriver)
{
    Xa x(XaCommon({}), {}, false);
    x.on(60);
    ASSERT_NE(x.note(60), nullptr);
    ASSERT_NE(x.note(60)->GetCkey(0), nullptr);
    const auto* d = static_cast<const DRV_CH_BASE_C*>(x.note(60)->GetCkey(0)->Drv());
    ASSERT_NE(d, nullptr);
    // The normal drivers, crossfade glide included, under the voice's kind.
    EXPECT_EQ(d->Kind(), 9u);
    EXPECT_EQ(d->PrtmC()->Kind(), 100u);
    EXPECT_EQ(d->AegC()->Kind(), 16u);
}

TEST(ArticulationVoiceKey, TriggerKeysSoundTheCompanionsOneShot)
{
    const struct {
        const char* what;
        uint8_t fsMode, fs2Enable, key;
        int word;            // switch-status word the key sets, -1 none
        uint8_t sound;       // the companion's note, 255 none
    } cases[] = {
        {"key 127, mode 1", 1, 0, 127, 0, 60},
        {"key 126, second trigger", 0, 1, 126, 1, 59},
        {"key 127 without mode 1 is a note", 2, 0, 127, -1, 255},
        {"key 126 without the second trigger is a note", 1, 0, 126, -1, 255},
    };
    for (const auto& c : cases) {
        Xa x(XaCommon({{kFsMode, c.fsMode}, {kFs2, c.fs2Enable}, {kFsController, 80}}));
        const UTG_PFM_STATE before[2] = {x.part()->SwStatus(0), x.part()->SwStatus(1)};
        EXPECT_EQ(before[0], c.fsMode ? kPfmAvailable : kPfmNone) << c.what;
        EXPECT_EQ(before[1], c.fs2Enable ? kPfmAvailable : kPfmNone) << c.what;
        x.on(c.key);
        if (c.sound == 255) {
            EXPECT_TRUE(x.companion().empty()) << c.what;
            ASSERT_EQ(x.notes().size(), 1u) << c.what;
            EXPECT_EQ(x.notes()[0]->GetNote(), c.key) << c.what;
            continue;
        }
        // No ordinary note; the companion plays the foot-switch group once,
        // at velocity 127, and lets it ring out by itself.
        EXPECT_TRUE(x.notes().empty()) << c.what;
        ASSERT_EQ(x.companion().size(), 1u) << c.what;
        NKEY_BASE_C* one = x.companion()[0];
        EXPECT_EQ(one->GetNote(), c.sound) << c.what;
        EXPECT_EQ(Xa::Elements(one), Triggers{kFootSw}) << c.what;
        RECORDING_DRV_CH* d = Xa::Drv(one, kFootSw);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->record.velocity, 127) << c.what;
        EXPECT_EQ(d->record.conditions.bits, kFootSw) << c.what;
        EXPECT_EQ(d->calls.logKeyOff, 1) << c.what;
        EXPECT_EQ(x.part()->SwStatus(c.word), kPfmUsed) << c.what;
        x.off(c.key);
        EXPECT_EQ(x.part()->SwStatus(c.word), kPfmAvailable) << c.what;
        EXPECT_EQ(x.companion().size(), 1u) << c.what;
        EXPECT_EQ(d->calls.keyOn, 1) << c.what;
    }
}

TEST(ArticulationVoiceKey, FootSwitchControllerTriggersOnTheChosenNote)
{
    // Controller 80 is the switch; held notes 64, 60, 67 in that order.
    const struct {
        uint8_t mode;
        std::vector<uint8_t> sounds;
    } cases[] = {
        {2, {64}}, {3, {67}}, {4, {67}}, {5, {60}}, {6, {64, 60, 67}}, {12, {64}}, {7, {}}, {10, {}},
    };
    for (const auto& c : cases) {
        Xa x(XaCommon({{kFsMode, c.mode}, {kFsController, 80}}));
        x.on(64);
        x.on(60);
        x.on(67);
        x.cc(80, 127);
        std::vector<uint8_t> got;
        for (NKEY_BASE_C* k : x.companion())
            got.push_back(k->GetNote());
        EXPECT_EQ(got, c.sounds) << int(c.mode);
        EXPECT_EQ(x.part()->SwStatus(0), kPfmUsed) << int(c.mode);
        EXPECT_EQ(x.xa()->FootSwValue(), 127);
        // Held down, the switch does not trigger again; released, it reads 1.
        x.cc(80, 100);
        EXPECT_EQ(x.companion().size(), c.sounds.size()) << int(c.mode);
        x.cc(80, 0);
        EXPECT_EQ(x.part()->SwStatus(0), kPfmAvailable) << int(c.mode);
    }
}

TEST(ArticulationVoiceKey, FootSwitchModesShapeNotesAndKeyOffSounds)
{
    // Mode 11 keys the voice's own note; mode 7 makes plain key-ons play
    // the foot-switch group while the switch is on.
    Xa keyed(XaCommon({{kFsMode, 11}, {kFsController, 80}, {kFsNote, 72}}));
    keyed.cc(80, 127);
    ASSERT_EQ(keyed.notes().size(), 1u);
    EXPECT_EQ(keyed.notes()[0]->GetNote(), 72);
    EXPECT_EQ(keyed.notes()[0]->GetVel(), 127);

    Xa seven(XaCommon({{kFsMode, 7}, {kFsController, 80}}));
    seven.on(60);
    EXPECT_EQ(Xa::Elements(seven.note(60)), Triggers{kPlain});
    seven.cc(80, 127);
    seven.on(62);
    EXPECT_EQ(Xa::Elements(seven.note(62)), Triggers{kFootSw});

    // Mode 10: key-off sounds only while the switch is on.
    Xa ten(XaCommon({{kFsMode, 10}, {kFsController, 80}}));
    ten.on(60);
    ten.off(60);
    EXPECT_EQ(Xa::Elements(ten.note(60)), Triggers{kPlain});
    ten.cc(80, 127);
    ten.on(62);
    ten.off(62);
    EXPECT_EQ(Xa::Elements(ten.note(62)), (Triggers{kPlain, kKeyOff}));
}

TEST(ArticulationVoiceKey, ControllerCrossfadeSetsTheGroupLevels)
{
    // Group 1 fades out, group 2 fades in with the wheel, group 3 stays.
    std::vector<Bytes> tables = {ValueTable(127, -1), ValueTable(0, 1), ValueTable(30)};
    Xa x(XaCommon({{kMode, 1}, {kB16, 0}, {kB17, 0}, {kB18, 0}, {kB19, 0}, {kB20, 1}, {kB21, 0}, {kB22, 2}, {kB23, 0}}),
         tables);
    x.on(60);
    NKEY_BASE_C* nk = x.note(60);
    EXPECT_EQ(Xa::Elements(nk), (Triggers{kCtrl1, kCtrl2, kCtrl3}));
    EXPECT_EQ(Xa::Drv(nk, kCtrl1)->record.elementVolume, 127);
    EXPECT_EQ(Xa::Drv(nk, kCtrl2)->record.elementVolume, 0);
    EXPECT_EQ(Xa::Drv(nk, kCtrl3)->record.elementVolume, 30);
    x.cc(1, 100);
    EXPECT_EQ(x.xa()->CtrlValue(), 100);
    EXPECT_EQ(Xa::Drv(nk, kCtrl1)->volume, 27);
    EXPECT_EQ(Xa::Drv(nk, kCtrl2)->volume, 100);
    EXPECT_EQ(Xa::Drv(nk, kCtrl3)->volume, 30);
    // A note struck now starts at the wheel's levels.
    x.on(64);
    EXPECT_EQ(Xa::Drv(x.note(64), kCtrl1)->record.elementVolume, 27);

    // Mode type 9: the switch silences group 2 while off, group 3 while on.
    Xa nine(XaCommon({{kMode, 1}, {kB18, 0}, {kB19, 0}, {kB20, 1}, {kB21, 0}, {kB22, 2}, {kB23, 0}, {kFsMode, 9},
                      {kFsController, 80}}),
            tables);
    nine.on(60);
    NKEY_BASE_C* n9 = nine.note(60);
    EXPECT_EQ(Xa::Drv(n9, kCtrl2)->record.elementVolume, 255);
    EXPECT_EQ(Xa::Drv(n9, kCtrl3)->record.elementVolume, 30);
    nine.cc(80, 127);
    EXPECT_EQ(Xa::Drv(n9, kCtrl2)->volume, 0);
    EXPECT_EQ(Xa::Drv(n9, kCtrl3)->volume, 255);
}

TEST(ArticulationVoiceKey, ChannelAftertouchCanDriveTheCrossfade)
{
    Xa x(XaCommon({{kMode, 1}, {kB16, 1}, {kB18, 0}, {kB19, 0}, {kB20, 0xFF}, {kB21, 0xFF}, {kB22, 0xFF}, {kB23, 0xFF}}),
         {ValueTable(127, -1)});
    x.on(60);
    x.cc(1, 100); // the wheel is not this voice's controller
    EXPECT_EQ(x.xa()->CtrlValue(), 0);
    x.send({0xD0, 90});
    EXPECT_EQ(x.xa()->CtrlValue(), 90);
    EXPECT_EQ(Xa::Drv(x.note(60), kCtrl1)->volume, 37);
    // Groups without a table keep their level.
    EXPECT_EQ(Xa::Drv(x.note(60), kCtrl2)->calls.chgVol, 0);
}

TEST(ArticulationVoiceKey, TheTopNoteFollowsTheWheel)
{
    Xa x(XaCommon({{kMode, 1}, {kB17, 1}, {kB18, 0}, {kB19, 0}, {kB20, 0xFF}, {kB21, 0xFF}, {kB22, 0xFF}, {kB23, 0xFF}}),
         {ValueTable(127, -1)});
    x.cc(1, 100);
    x.on(60);
    EXPECT_EQ(x.xa()->AffectNk(), x.note(60));
    EXPECT_EQ(Xa::Drv(x.note(60), kCtrl1)->record.elementVolume, 27);
    // A new top note takes the wheel; the old one drops to the level at 0.
    x.on(64);
    EXPECT_EQ(x.xa()->AffectNk(), x.note(64));
    EXPECT_EQ(Xa::Drv(x.note(64), kCtrl1)->record.elementVolume, 27);
    EXPECT_EQ(Xa::Drv(x.note(60), kCtrl1)->volume, 127);
    // A note below the top starts at the level at 0 and does not follow.
    x.on(55);
    EXPECT_EQ(Xa::Drv(x.note(55), kCtrl1)->record.elementVolume, 127);
    x.cc(1, 20);
    EXPECT_EQ(Xa::Drv(x.note(64), kCtrl1)->volume, 107);
    EXPECT_EQ(Xa::Drv(x.note(55), kCtrl1)->calls.chgVol, 0);
    // Releasing the top note hands the wheel to the highest remaining one.
    x.off(64);
    EXPECT_EQ(x.xa()->AffectNk(), x.note(60));
    EXPECT_EQ(Xa::Drv(x.note(60), kCtrl1)->volume, 107);
    EXPECT_EQ(Xa::Drv(x.note(64), kCtrl1)->volume, 127);
}

namespace {
// A trill voice: interval at most 12, any velocity, no time frame.
Bytes Trill(uint8_t retrigger, uint8_t decayRate, uint8_t holdTime, uint8_t holdRate)
{
    return XaCommon({{kMode, 3}, {kB16, 1}, {kB17, 0}, {kB18, 0}, {kB19, 12}, {kB20, 0x81}, {kB21, retrigger},
                     {kB22, decayRate}, {kB23, holdTime}, {kB24, holdRate}});
}
} // namespace

TEST(ArticulationVoiceKey, TrillTransitionVelocityFollowsTheHoldAndDecayRates)
{
    const struct {
        const char* what;
        uint8_t decayRate, holdRate;
        int ticks;
        uint8_t second;
        uint8_t velocity;
        uint16_t condition;
    } cases[] = {
        {"within the hold time", 0, 90, 40, 64, 96, kUp},
        {"downward", 0, 90, 40, 57, 96, kDown},
        {"after the hold time at rate 0", 0, 90, 150, 64, 2, kUp},
        {"rate above 100 keeps the velocity", 101, 101, 40, 64, 100, kUp},
    };
    for (const auto& c : cases) {
        Xa x(Trill(127, c.decayRate, 5, c.holdRate));
        x.on(60);
        NKEY_BASE_C* first = x.note(60);
        ASSERT_EQ(Xa::Drv(first, kPlain)->record.logicalVelocity, 100) << c.what;
        EXPECT_EQ(x.xa()->LegatoState(), 1) << c.what;
        x.tick(c.ticks);
        x.on(c.second);
        NKEY_BASE_C* second = x.note(c.second);
        ASSERT_NE(second, nullptr) << c.what;
        EXPECT_EQ(Xa::Elements(second), Triggers{c.condition}) << c.what;
        EXPECT_EQ(Xa::Drv(second, c.condition)->record.logicalVelocity, c.velocity) << c.what;
        EXPECT_EQ(x.xa()->LegatoState(), 2) << c.what;
        // The transition takes over from the held first note.
        EXPECT_EQ(first->GetMaxChNum(), 0) << c.what;
        EXPECT_EQ(x.poly(), 1) << c.what;
    }
}

TEST(ArticulationVoiceKey, TrillReleaseReKeysTheFirstNote)
{
    Xa x(Trill(127, 0, 5, 90));
    x.on(60);
    x.tick(10);
    x.on(62);
    x.off(62);
    // The held first note sounds again, as the return of the transition.
    EXPECT_EQ(x.xa()->LegatoState(), 3);
    ASSERT_EQ(x.notes().size(), 1u);
    NKEY_BASE_C* again = x.notes()[0];
    EXPECT_EQ(again->GetNote(), 60);
    EXPECT_EQ(Xa::Elements(again), Triggers{kUp});
    x.off(60);
    EXPECT_EQ(x.xa()->LegatoState(), 0);
}

TEST(ArticulationVoiceKey, LateTrillNotesStartAPhraseOrAreBlocked)
{
    // Too late in state 1: a new phrase, no transition.
    Xa fresh(Trill(10, 0, 5, 90));
    fresh.on(60);
    fresh.tick(110);
    fresh.on(64);
    EXPECT_EQ(Xa::Elements(fresh.note(64)), Triggers{kPlain});
    EXPECT_EQ(fresh.xa()->LegatoState(), 1);

    // Too late while a transition sounds: blocked until the first note's
    // key-off.
    Xa x(Trill(10, 0, 5, 90));
    x.on(60);
    x.tick(50);
    x.on(64);
    ASSERT_EQ(x.xa()->LegatoState(), 2);
    x.tick(70);
    const size_t before = x.notes().size();
    x.on(67);
    EXPECT_EQ(x.xa()->LegatoState(), 5);
    EXPECT_EQ(x.notes().size(), before);
    EXPECT_EQ(x.note(67), nullptr);
    x.off(64);
    x.on(62);
    EXPECT_EQ(x.note(62), nullptr);
    x.off(60);
    EXPECT_EQ(x.xa()->LegatoState(), 0);
    x.on(62);
    EXPECT_NE(x.note(62), nullptr);
}

TEST(ArticulationVoiceKey, SimpleLegatoMarksOverlappingNotes)
{
    const Bytes common = XaCommon({{kMode, 3}, {kB16, 0}, {kB19, 12}, {kB20, 0x81}, {kB21, 127}});
    const struct {
        const char* what;
        uint8_t second;
        bool held;
        Triggers elements;
    } cases[] = {
        {"upward", 64, true, {kUp}},
        {"downward", 55, true, {kDown}},
        {"beyond the interval", 73, true, {kPlain}},
        {"the same note", 60, true, {kPlain}},
        {"not overlapping", 64, false, {kPlain}},
    };
    for (const auto& c : cases) {
        Xa x(common);
        x.on(60);
        if (!c.held)
            x.off(60);
        x.on(c.second);
        EXPECT_EQ(Xa::Elements(x.notes().back()), c.elements) << c.what;
    }
}

TEST(ArticulationVoiceKey, WaveCycleStepsThroughItsGroups)
{
    // Chord grouping, three steps: a chord within 70 ms is one step; 350 ms
    // of silence starts the cycle again.
    Xa x(XaCommon({{kMode, 4}, {kB16, 3}, {kB17, 3}}));
    auto chord = [&](std::initializer_list<uint8_t> notes) {
        Triggers got;
        for (uint8_t n : notes) {
            x.on(n);
            got.push_back(Xa::Elements(x.notes().back()).at(0));
            x.tick(2);
        }
        for (uint8_t n : notes)
            x.off(n);
        return got;
    };
    EXPECT_EQ(chord({60, 64, 67}), (Triggers{kCycle1, kCycle1, kCycle1}));
    x.tick(10);
    EXPECT_EQ(chord({62, 65}), (Triggers{kCycle2, kCycle2}));
    x.tick(10);
    EXPECT_EQ(chord({60}), (Triggers{kCycle3}));
    x.tick(36);
    EXPECT_EQ(chord({60, 64}), (Triggers{kCycle1, kCycle1}));
}

TEST(ArticulationVoiceKey, WaveCycleHoldsAtMostFourSteps)
{
    const struct {
        uint8_t type, maxNumber, count;
        Triggers steps;
    } cases[] = {
        {0, 7, 4, {kCycle1, kCycle2, kCycle3, kCycle4, kCycle1}},
        {1, 255, 4, {kCycle1, kCycle2, kCycle3, kCycle4, kCycle1}},
        {0, 2, 2, {kCycle1, kCycle2, kCycle1, kCycle2, kCycle1}},
        {0, 0, 0, {kPlain, kPlain, kPlain, kPlain, kPlain}},
        {3, 0, 0, {kPlain, kPlain, kPlain, kPlain, kPlain}},
    };
    for (const auto& c : cases) {
        Xa x(XaCommon({{kMode, 4}, {kB16, c.type}, {kB17, c.maxNumber}}));
        EXPECT_EQ(x.xa()->CycleCount(), c.count) << int(c.maxNumber);
        Triggers got;
        for (uint8_t n : {60, 62, 64, 65, 67}) {
            x.on(n);
            got.push_back(Xa::Elements(x.note(n)).at(0));
            x.off(n);
            x.tick(10);
        }
        EXPECT_EQ(got, c.steps) << int(c.type) << "/" << int(c.maxNumber);
        EXPECT_LT(x.xa()->CycleIndex(), c.count == 0 ? 1 : c.count);
    }
}

TEST(ArticulationVoiceKey, KeyOffSoundRules)
{
    const struct {
        const char* what;
        uint8_t rule, lessThan;
        uint8_t velocity;
        bool otherHeld;
        bool sounds;
    } cases[] = {
        {"no rule", 0, 0, 99, true, true},
        {"last held key only, another held", 1, 0, 99, true, false},
        {"last held key only, alone", 1, 0, 99, false, true},
        {"velocity rule, soft note", 2, 64, 60, false, false},
        {"velocity rule, the limit itself", 2, 64, 64, false, false},
        {"velocity rule, loud note", 2, 64, 100, false, true},
    };
    for (const auto& c : cases) {
        Xa x(XaCommon({{kKofRule, c.rule}, {kKofLessThan, c.lessThan}}));
        if (c.otherHeld)
            x.on(72);
        x.on(60, c.velocity);
        NKEY_BASE_C* nk = x.note(60);
        x.off(60);
        const Triggers expected = c.sounds ? Triggers{kPlain, kKeyOff} : Triggers{kPlain};
        EXPECT_EQ(Xa::Elements(nk), expected) << c.what;
        EXPECT_FALSE(x.xa()->GetNkInfo() & 0x40) << c.what;
    }
}

TEST(ArticulationVoiceKey, ChordTriggerSoundsOncePerChord)
{
    // Lowest note, poly: the chord's first 30 ms decide.
    Xa x(XaCommon({{kChordMode, 4}}));
    x.on(64);
    x.tick();
    x.on(60);
    x.tick();
    x.on(67);
    EXPECT_TRUE(x.companion().empty());
    x.tick();
    ASSERT_EQ(x.companion().size(), 1u);
    NKEY_BASE_C* sound = x.companion()[0];
    EXPECT_EQ(sound->GetNote(), 60);
    EXPECT_EQ(Xa::Elements(sound), Triggers{kChord});
    x.tick(10);
    EXPECT_EQ(x.companion().size(), 1u);
    // The chord sound ends with its note.
    x.off(60);
    EXPECT_EQ(Xa::Drv(sound, kChord)->calls.keyOff, 1);

    // Immediately, poly: the first note of a chord only.
    Xa now(XaCommon({{kChordMode, 1}}));
    now.on(60, 80);
    now.on(64);
    ASSERT_EQ(now.companion().size(), 1u);
    EXPECT_EQ(now.companion()[0]->GetNote(), 60);
    EXPECT_EQ(now.companion()[0]->GetVel(), 80);

    // Mono: at once on every key-on; the replaced note's sound ends.
    Xa mono(XaCommon({{kChordMode, 4}}));
    mono.mono();
    mono.on(60);
    mono.on(64);
    ASSERT_EQ(mono.companion().size(), 2u);
    EXPECT_EQ(mono.companion()[0]->GetNote(), 60);
    EXPECT_EQ(mono.companion()[1]->GetNote(), 64);
    EXPECT_TRUE(mono.companion()[0]->GetAtrbFlg() & NKEY_BASE_C::kKeyOffReceived);

    // Mode type 8: only while the foot switch is on.
    Xa gated(XaCommon({{kChordMode, 1}, {kFsMode, 8}, {kFsController, 80}}));
    gated.on(60);
    EXPECT_TRUE(gated.companion().empty());
    gated.off(60);
    gated.cc(80, 127);
    gated.on(62);
    EXPECT_EQ(gated.companion().size(), 1u);
}

TEST(ArticulationVoiceKey, OnlyTheHighestNoteFollowsTheBend)
{
    Xa x(XaCommon({{kBendMode, 3}}), {}, false);
    auto pitch = [&](uint8_t n) {
        NKEY_BASE_C* nk = x.note(n);
        return nk && nk->GetCkey(0) ? nk->GetCkey(0)->Image()->vr.pitch : -99999;
    };
    x.on(60);
    x.on(67);
    x.on(64);
    const int32_t base60 = pitch(60), base64 = pitch(64), base67 = pitch(67);
    EXPECT_EQ(x.xa()->BendNk(), x.note(67));
    x.send({0xE0, 0x7F, 0x7F});
    x.tick(2);
    const int32_t bend = pitch(67) - base67;
    EXPECT_GT(bend, 0);
    EXPECT_EQ(pitch(60), base60);
    EXPECT_EQ(pitch(64), base64);
    // A note below the top starts unbent while the bend is held.
    x.on(62);
    EXPECT_EQ(pitch(62), base60 + 200);
    // Released, the top hands the bend to the next highest and is unbent.
    NKEY_BASE_C* top = x.note(67);
    x.off(67);
    EXPECT_EQ(x.xa()->BendNk(), x.note(64));
    EXPECT_EQ(pitch(64), base64 + bend);
    ASSERT_NE(top->GetCkey(0), nullptr);
    EXPECT_EQ(top->GetCkey(0)->Image()->vr.pitch, base67);
}

TEST(ArticulationVoiceKey, VoiceChangeClearsTheSwitchesAndHooks)
{
    Xa x(XaCommon({{kFsMode, 2}, {kFs2, 1}, {kFsController, 80}}));
    EXPECT_EQ(x.part()->SwStatus(0), kPfmAvailable);
    // A program with no voice: the articulation voice key goes.
    x.send({0xC0, 5});
    EXPECT_EQ(x.xa(), nullptr);
    EXPECT_EQ(x.part()->SwStatus(0), kPfmNone);
    EXPECT_EQ(x.part()->SwStatus(1), kPfmNone);
    // Its hook no longer reaches anything.
    x.cc(80, 127);
    EXPECT_EQ(x.part()->SwStatus(0), kPfmNone);
}

TEST(ArticulationVoiceKey, ItSounds)
{
    Xa x(XaCommon({{kFsMode, 1}}), {}, false);
    x.render(441);
    EXPECT_EQ(rms(x.left, 0, x.left.size()), 0.0);
    x.on(60, 127);
    x.render(4410);
    EXPECT_GT(rms(x.left, 441 + 441, x.left.size()), 0.01);
    x.send({0xB0, 120, 0});
    x.render(4410);
    const size_t silentFrom = x.left.size();
    x.render(441);
    EXPECT_LT(rms(x.left, silentFrom, x.left.size()), 1e-4);
    // The foot-switch key plays the companion's one-shot.
    x.on(127, 127);
    x.render(4410);
    EXPECT_GT(rms(x.left, silentFrom + 441 + 441, x.left.size()), 0.01);
}

TEST(ArticulationVoiceKey, ANoteThatCannotStartLeavesTheBendAlone)
{
    // With the foot switch on, mode 7 asks for the foot-switch group, which
    // this voice lacks: the note below the top takes the bend away to start
    // unbent, finds no element, and must hand the bend back.
    Xa x(XaCommon({{kBendMode, 3}, {kFsMode, 7}, {kFsController, 80}}), {}, true, true, false);
    x.on(67);
    x.cc(80, 127);
    x.send({0xE0, 0x7F, 0x7F});
    x.tick(2);
    CTRLR_C& c = x.part()->Ctrlr();
    const int32_t sum = c.PitchSum();
    const uint16_t pending = c.Flags() & CTRLR_C::kFlgPit;
    ASSERT_NE(sum, 0);
    x.on(60);
    EXPECT_EQ(x.note(60), nullptr);
    EXPECT_EQ(c.PitchSum(), sum);
    EXPECT_EQ(c.Flags() & CTRLR_C::kFlgPit, pending);
}
