// The natural piano's each-key settings through the whole synth: read from
// the voice's record in the image (refused when it does not lie whole in
// it), held by the piano voice key, restored by the per-key setting bulk
// (F0 01) and played as each key's own pitch and level.

#include "synth/support/PianoRig.h"
#include "synth/tone-generator/control/VdView.h"
#include "synth/tone-generator/drivers/DrvNtrl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace synthtest;
using namespace UTG;

namespace {

// Table numbers: 0 and 1 are the damper tables, 2 the each-key record, 3 the
// piano pitch table.
constexpr uint16_t kTblEachKey = 2, kTblPianoPitch = 3;

int16_t TuneOf(int key)
{
    return static_cast<int16_t>(key * 37 - 2000);
}
int8_t LevelOf(int key)
{
    return static_cast<int8_t>(key % 9 - 4);
}

// An each-key record: identifying bytes, tunes and levels by key.
Bytes EachKeyRecord(uint8_t msb, uint8_t lsb, uint8_t program, int16_t (*tune)(int) = TuneOf,
                    int8_t (*level)(int) = LevelOf)
{
    Bytes r(EACH_KEY_SETTING::kSize, 0);
    r[0] = EACH_KEY_SETTING::kKind;
    r[1] = msb;
    r[2] = lsb;
    r[3] = program;
    for (int k = 0; k < 128; ++k) {
        Put16(r, EACH_KEY_SETTING::kTuneAt + 2 * k, static_cast<uint16_t>(tune(k)));
        r[EACH_KEY_SETTING::kLevelAt + k] = static_cast<uint8_t>(level(k));
    }
    return r;
}

// A piano whose common names table `reference` as its each-key record; the
// record is table 2.
PianoSettings WithEachKey(uint16_t reference, Bytes record = EachKeyRecord(0, 0, 0))
{
    PianoSettings p;
    p.edit = [reference, record](Bytes& common, std::vector<Bytes>& tables) {
        Put16(common, EACH_KEY_SETTING::kRefByte, reference);
        tables.resize(3);
        tables[kTblEachKey] = record;
    };
    return p;
}

uint32_t Rd32At(const Bytes& image, size_t at)
{
    return uint32_t(image[at]) | uint32_t(image[at + 1]) << 8 | uint32_t(image[at + 2]) << 16 |
           uint32_t(image[at + 3]) << 24;
}

// Where the image's voice number `voice` keeps table `n`'s offset.
size_t TableEntryAt(const Bytes& image, int n, int voice = 0)
{
    const uint32_t common = Rd32At(image, Rd32At(image, 44) + 4u * voice);
    return Rd32At(image, common + 40) + 4u * n;
}

// Where the image's voice number `voice` keeps its each-key record.
size_t RecordAt(const Bytes& image, int voice = 0)
{
    return Rd32At(image, TableEntryAt(image, kTblEachKey, voice));
}

void ExpectNoSettings(VKPC_C* piano)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(piano->EachKeyId()[i], 255) << i;
    for (int k = 0; k < 128; ++k) {
        ASSERT_EQ(piano->KeyTune(static_cast<uint8_t>(k)), 0) << k;
        ASSERT_EQ(piano->KeyLevel(static_cast<uint8_t>(k)), 0) << k;
    }
}

} // namespace

// The voice's record reaches the piano voice key when the voice is chosen.
TEST(PianoEachKey, RecordOfTheVoiceIsImported)
{
    PianoSynth s(WithEachKey(kTblEachKey, EachKeyRecord(0, 0, 0)));
    ASSERT_NE(s.piano(), nullptr);
    EXPECT_EQ(s.piano()->EachKeyId()[0], 0);
    EXPECT_EQ(s.piano()->EachKeyId()[1], 0);
    EXPECT_EQ(s.piano()->EachKeyId()[2], 0);
    for (int k : {0, 1, 60, 69, 126, 127}) {
        EXPECT_EQ(s.piano()->KeyTune(static_cast<uint8_t>(k)), TuneOf(k)) << k;
        EXPECT_EQ(s.piano()->KeyLevel(static_cast<uint8_t>(k)), LevelOf(k)) << k;
    }
}

// A record that is missing, of another kind, named past the table area or
// cut by the end of the image gives no settings: identifying bytes 255,
// every tune and level 0.
TEST(PianoEachKey, RecordThatIsNotWholeGivesNoSettings)
{
    struct Case {
        const char* what;
        uint16_t reference;
        bool cutByImageEnd;
    };
    const Case cases[] = {
        {"no reference", 0xFFFF, false},
        {"the common's unused zero names a value table", 0, false},
        {"a value table", 1, false},
        {"past the table area", 0x3FFF, false},
        {"cut by the end of the image", kTblEachKey, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PianoSettings p = WithEachKey(c.reference);
        if (c.cutByImageEnd)
            p.patch = [](Bytes& image) {
                // The record's entry points 387 bytes before the end, at a
                // byte of the record's kind.
                const size_t at = image.size() - (EACH_KEY_SETTING::kSize - 1);
                Put32(image, TableEntryAt(image, kTblEachKey), static_cast<uint32_t>(at));
                image[at] = EACH_KEY_SETTING::kKind;
            };
        PianoSynth s(p);
        ASSERT_NE(s.piano(), nullptr);
        ExpectNoSettings(s.piano());
        s.on(69);
        ASSERT_EQ(s.drivers().size(), 1u);
        EXPECT_EQ(s.drivers()[0]->VtgChnl()->vr.finePitch, 0);
    }
}

// A record exactly at the end of the image is whole.
TEST(PianoEachKey, RecordEndingWithTheImageIsRead)
{
    PianoSettings p = WithEachKey(kTblEachKey);
    p.patch = [](Bytes& image) {
        const Bytes record = EachKeyRecord(0, 0, 0);
        const size_t at = image.size();
        image.insert(image.end(), record.begin(), record.end());
        Put32(image, TableEntryAt(image, kTblEachKey), static_cast<uint32_t>(at));
    };
    PianoSynth s(p);
    EXPECT_EQ(s.piano()->KeyTune(127), TuneOf(127));
    EXPECT_EQ(s.piano()->KeyLevel(127), LevelOf(127));
}

// Each key's tune is the channel's direct pitch word (with the piano pitch
// table at the note), kept through pitch changes, and moves the sounding
// pitch; each key's level lowers the channel's volume by its attenuation.
TEST(PianoEachKey, KeyTuneAndLevelReachTheChannel)
{
    struct Case {
        int16_t tune;
        int8_t table; // piano pitch table value at the note, or 0 without it
        bool withTable;
        int8_t level;
        int16_t direct;
        bool listen;
    };
    const Case cases[] = {
        {0, 0, false, 0, 0, true},
        {1365, 0, false, 0, 1365, true},    // about a semitone up
        {-1365, 0, false, 12, -1365, true}, // about a semitone down, 4.5 dB softer
        {1365, 100, true, -6, 1465, true},
        {32767, 100, true, 0, 32767, false}, // limited to 16 bits
        {-32768, -100, true, 0, -32768, false},
    };
    int16_t reference = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.tune << " + " << int(c.table) << ", level " << int(c.level));
        static int16_t tune69;
        static int8_t level69;
        tune69 = c.tune;
        level69 = c.level;
        PianoSettings p = WithEachKey(kTblEachKey,
                                      EachKeyRecord(0, 0, 0, [](int k) { return int16_t(k == 69 ? tune69 : 0); },
                                                    [](int k) { return int8_t(k == 69 ? level69 : 0); }));
        const auto each = p.edit;
        const bool withTable = c.withTable;
        const int8_t tableValue = c.table;
        p.edit = [each, withTable, tableValue](Bytes& common, std::vector<Bytes>& tables) {
            each(common, tables);
            common[1] = 20; // a voice volume below full, so a negative level shows
            if (withTable) {
                Put16(common, DRV_PITCH_NTRL::kPianoPitchTable, kTblPianoPitch);
                tables.push_back(ValueTable(tableValue));
            }
        };
        PianoSynth s(p);
        s.on(69);
        const auto drivers = s.drivers();
        ASSERT_EQ(drivers.size(), 1u);
        const VTG_TAG_CHNL* ch = drivers[0]->VtgChnl();
        EXPECT_EQ(ch->vr.finePitch, c.direct);
        if (c.tune == 0 && c.level == 0)
            reference = ch->vr.volume;
        EXPECT_EQ(ch->vr.volume, reference + c.level);
        // A pitch change keeps the direct word.
        s.send({{0xE0, 0, 96}});
        EXPECT_EQ(ch->vr.finePitch, c.direct);
        s.send({{0xE0, 0, 64}});
        if (c.listen) {
            // The direct word counts 1/16384 of an octave.
            s.render(22050);
            EXPECT_NEAR(measureFrequency(s.left, 4410, 22050, 44100.0), 440.0 * std::pow(2.0, c.direct / 16384.0),
                        0.5);
        }
    }
}

// The per-key setting bulk restores the settings from the voice: key 255 or
// 254 everything, keys 0-127 the tune (kinds 1, 2) or the level (kind 0);
// only for parts whose piano voice has the message's bank and program.
TEST(PianoEachKeyBulk, RestoresFromTheVoice)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> message;
        std::vector<int> tunedKeys;    // keys whose tune comes back
        std::vector<int> levelledKeys; // keys whose level comes back
        bool ids;                      // identifying bytes come back
    };
    const std::vector<int> all = [] {
        std::vector<int> v;
        for (int k = 0; k < 128; ++k)
            v.push_back(k);
        return v;
    }();
    const Case cases[] = {
        {"key 255", {0xF0, 0x01, 0, 0, 0, 255, 0}, all, all, true},
        {"key 254", {0xF0, 0x01, 0, 0, 0, 254, 9}, all, all, true},
        {"tune, kind 1", {0xF0, 0x01, 0, 0, 0, 60, 1}, {60}, {}, false},
        {"tune, kind 2", {0xF0, 0x01, 0, 0, 0, 127, 2}, {127}, {}, false},
        {"level, kind 0", {0xF0, 0x01, 0, 0, 0, 0, 0}, {}, {0}, false},
        {"another kind", {0xF0, 0x01, 0, 0, 0, 60, 3}, {}, {}, false},
        {"key 128", {0xF0, 0x01, 0, 0, 0, 128, 1}, {}, {}, false},
        {"key 253 (0xFD)", {0xF0, 0x01, 0, 0, 0, 0xFD, 0}, {}, {}, false},
        {"another program", {0xF0, 0x01, 0, 0, 1, 255, 0}, {}, {}, false},
        {"another bank LSB", {0xF0, 0x01, 0, 1, 0, 255, 0}, {}, {}, false},
        {"another bank MSB", {0xF0, 0x01, 1, 0, 0, 255, 0}, {}, {}, false},
        {"one byte short", {0xF0, 0x01, 0, 0, 0, 255}, {}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PianoSynth s(WithEachKey(kTblEachKey, EachKeyRecord(0, 0, 0)));
        ASSERT_NE(s.piano(), nullptr);
        // The voice's record changes in place, as an editor changes it.
        Bytes& image = s.image();
        const size_t record = RecordAt(image);
        for (int k = 0; k < 128; ++k) {
            Put16(image, record + EACH_KEY_SETTING::kTuneAt + 2 * k, static_cast<uint16_t>(k + 1));
            image[record + EACH_KEY_SETTING::kLevelAt + k] = static_cast<uint8_t>(-k / 2);
        }
        image[record + 1] = 7;
        s.message(c.message);
        auto has = [](const std::vector<int>& keys, int k) {
            for (int x : keys)
                if (x == k)
                    return true;
            return false;
        };
        for (int k = 0; k < 128; ++k) {
            const uint8_t key = static_cast<uint8_t>(k);
            ASSERT_EQ(s.piano()->KeyTune(key), has(c.tunedKeys, k) ? k + 1 : TuneOf(k)) << k;
            ASSERT_EQ(s.piano()->KeyLevel(key), has(c.levelledKeys, k) ? -k / 2 : LevelOf(k)) << k;
        }
        EXPECT_EQ(s.piano()->EachKeyId()[0], c.ids ? 7 : 0);
    }
}

// Several parts: each piano part of the message's voice restores, a part of
// another voice or of another voice type keeps its own; a voice without a
// record takes nothing.
TEST(PianoEachKeyBulk, ReachesEveryPartOfTheVoice)
{
    PianoSettings p = WithEachKey(kTblEachKey, EachKeyRecord(0, 0, 0));
    p.more = [](VoiceImageBuilder& b) {
        // 0/0/1: the same piano; 0/0/2: a normal voice.
        VoiceSpec copy = b.voices[0];
        copy.program = 1;
        b.voices.push_back(copy);
        AddPlainVoice(b, 0, 0, 0, 2);
    };
    PianoSynth s(p);
    // Part 1 plays the same voice, part 2 the piano at program 1, part 3
    // the normal voice.
    s.send({{0xC2, 1}, {0xC3, 2}});
    UTG_CONCRETE& utg = s.utg();
    auto pianoOf = [&](int part) -> VKPC_C* {
        VKEY_C* v = utg.GetPartDirect(part)->Composite().Front();
        return v && v->GetVkeyType() == kVkeyPiano ? static_cast<VKPC_C*>(v) : nullptr;
    };
    ASSERT_NE(pianoOf(1), nullptr);
    ASSERT_NE(pianoOf(2), nullptr);
    ASSERT_EQ(pianoOf(3), nullptr);

    // Each program has its own copy of the record.
    Bytes& image = s.image();
    Put16(image, RecordAt(image, 0) + EACH_KEY_SETTING::kTuneAt + 2 * 64, 4242);
    Put16(image, RecordAt(image, 1) + EACH_KEY_SETTING::kTuneAt + 2 * 64, 777);
    s.message({0xF0, 0x01, 0, 0, 0, 64, 1});
    EXPECT_EQ(pianoOf(0)->KeyTune(64), 4242);
    EXPECT_EQ(pianoOf(1)->KeyTune(64), 4242);
    EXPECT_EQ(pianoOf(2)->KeyTune(64), TuneOf(64)) << "program 1 is not the message's voice";
    s.message({0xF0, 0x01, 0, 0, 1, 64, 1});
    EXPECT_EQ(pianoOf(2)->KeyTune(64), 777);
    EXPECT_EQ(pianoOf(0)->KeyTune(64), 4242);
}

// A piano voice without a record: the bulk has nothing to restore.
TEST(PianoEachKeyBulk, VoiceWithoutRecordKeepsNoSettings)
{
    PianoSynth s;
    ASSERT_NE(s.piano(), nullptr);
    for (const std::vector<uint8_t>& m : {std::vector<uint8_t>{0xF0, 0x01, 0, 0, 0, 255, 0},
                                          std::vector<uint8_t>{0xF0, 0x01, 0, 0, 0, 60, 1}}) {
        s.message(m);
        ExpectNoSettings(s.piano());
    }
}
