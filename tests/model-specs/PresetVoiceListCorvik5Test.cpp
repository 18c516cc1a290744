// The Corvik5's preset voices: lookup by bank select and program through both
// forms, the records' names, paths and elements, and the two folder trees.

#include "PresetTreeWalk.h"
#include "model-specs/ModelSpec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace Instrument::ModelSpec;
using namespace presettest;

namespace {

const VoiceInfo *corvik5(int msb, int lsb, int program)
{
    return detail::getPresetVoiceInfo_Corvik5(static_cast<unsigned char>(msb), static_cast<unsigned char>(lsb),
                                              static_cast<unsigned char>(program));
}

const std::map<const VoiceInfo *, Key> &addresses()
{
    static const auto map = addressesOf(data::corvik5Catalogue, corvik5);
    return map;
}

const std::vector<std::string> kCategories{"Piano",    "E.Piano",  "Organ", "Strings",    "Choir",
                                           "Brass",    "Woodwind", "A.Guitar", "E.Guitar", "Bass",
                                           "Percussion", "DrumKit", "Accordion", "Pad",   "Synth"};
const std::vector<std::string> kFamilies{"Piano", "ChromaticPerc", "Organ", "Guitar", "Bass", "Strings",
                                         "Ensemble", "Brass", "Reed", "Pipe", "Synth.Lead", "Synth.Pad",
                                         "Synth.Effect", "Ethnic", "Percussive", "SoundEffect"};

std::vector<std::string> entryNames(const Node &node)
{
    std::vector<std::string> out;
    for (const auto &entry : node.dirs)
        out.push_back(entry.name);
    return out;
}

std::vector<std::string> labels(const VoiceInfo &voice)
{
    std::vector<std::string> out;
    for (std::size_t i = 0; i < voice.elements.size(); ++i) {
        EXPECT_EQ(voice.elements[i].second, i);
        out.push_back(voice.elements[i].first);
    }
    return out;
}

} // namespace

TEST(Corvik5PresetVoices, LookupAnswersTheTellingAddresses)
{
    struct Case { int msb, lsb, program; bool present; };
    const Case cases[] = {
        {0, 0, 0, true},    {0, 0, 1, true},    {0, 0, 127, true},  {0, 1, 7, true},    {0, 1, 8, false},
        {0, 1, 11, true},   {0, 2, 0, false},   {0, 2, 64, false},  {120, 0, 0, true},  {120, 0, 1, false},
        {127, 0, 91, true}, {127, 0, 92, false}, {121, 0, 0, true}, {64, 0, 0, true},   {5, 0, 1, false},
        {128, 0, 0, false}, {255, 255, 255, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.msb << "/" << c.lsb << "/" << c.program);
        EXPECT_EQ(corvik5(c.msb, c.lsb, c.program) != nullptr, c.present);
    }
    // MSB 127, LSB 0, program 91 is the greatest address.
    Key last{};
    for (const auto &entry : addresses())
        last = std::max(last, entry.second);
    EXPECT_EQ(last, (Key{127, 0, 91}));
}

TEST(Corvik5PresetVoices, EveryRecordIsFoundUnderItsOwnAddressThroughBothForms)
{
    ASSERT_EQ(addresses().size(), data::corvik5Catalogue.voiceCount);
    EXPECT_EQ(addresses().count(nullptr), 0u);
    for (const auto &[voice, key] : addresses()) {
        const auto [msb, lsb, program] = key;
        EXPECT_EQ(CORVIK5_61::spec()->getPresetVoiceInfo(msb, lsb, program), voice);
        EXPECT_EQ(CORVIK5_76::spec()->getPresetVoiceInfo(msb, lsb, program), voice);
    }
    EXPECT_EQ(getPresetVoiceInfo("corvik5", 0, 0, 0), corvik5(0, 0, 0));
    // Every program of MSB 0, LSB 0 and of MSB 121, LSB 0 has a voice.
    for (int program = 0; program < 128; ++program) {
        EXPECT_NE(corvik5(0, 0, program), nullptr) << program;
        EXPECT_NE(corvik5(121, 0, program), nullptr) << program;
    }
}

TEST(Corvik5PresetVoices, RecordsHaveTheirNamesPathsAndElements)
{
    const VoiceInfo *grand = corvik5(0, 0, 0);
    ASSERT_NE(grand, nullptr);
    EXPECT_EQ(grand->name, "GrandPiano");
    EXPECT_EQ(grand->path, "EKB_LEGACY/GM&QX/Piano/GrandPiano.uvf");
    EXPECT_EQ(labels(*grand),
              (std::vector<std::string>{"Element #001[C-2:G8]", "Element #002[C-2:G8]", "Element #003[C-2:G8]"}));

    const VoiceInfo *gm2Grand = corvik5(121, 0, 0);
    ASSERT_NE(gm2Grand, nullptr);
    EXPECT_EQ(gm2Grand->name, "GrandPiano");
    EXPECT_EQ(gm2Grand->path, "EKB_LEGACY/GM2/Piano/GrandPiano.uvf");

    const VoiceInfo *warm = corvik5(0, 18, 99);
    ASSERT_NE(warm, nullptr);
    EXPECT_EQ(warm->name, "WarmAtmos ");
    EXPECT_EQ(warm->path, "EKB_LEGACY/GM&QX/Synth.Effect/WarmAtmos .uvf");

    const VoiceInfo *noise = corvik5(64, 0, 0);
    ASSERT_NE(noise, nullptr);
    EXPECT_EQ(noise->path, "EKB_LEGACY/GM&QX/SoundEffect/CuttingNoise.uvf");

    const VoiceInfo *split = corvik5(0, 121, 21);
    ASSERT_NE(split, nullptr);
    EXPECT_EQ(labels(*split), (std::vector<std::string>{"Element #001[C-2:B1]", "Element #002[C2:G8]"}));

    // Two addresses, one file, each with its own elements.
    const VoiceInfo *strings = corvik5(0, 112, 48);
    const VoiceInfo *strings4 = corvik5(0, 117, 49);
    ASSERT_NE(strings, nullptr);
    ASSERT_NE(strings4, nullptr);
    EXPECT_EQ(strings->path, "EKB_LEGACY/Legacy/Strings/Strings.uvf");
    EXPECT_EQ(strings4->path, strings->path);
    EXPECT_EQ(strings->elements.size(), 2u);
    EXPECT_EQ(strings4->elements.size(), 4u);
    ASSERT_NE(corvik5(0, 112, 68), nullptr);
    ASSERT_NE(corvik5(0, 113, 68), nullptr);
    EXPECT_EQ(corvik5(0, 112, 68)->path, "EKB_LEGACY/Legacy/Woodwind/Oboe.uvf");
    EXPECT_EQ(corvik5(0, 113, 68)->path, "EKB_LEGACY/Legacy/Woodwind/Oboe.uvf");
}

TEST(Corvik5PresetVoices, DrumKitEntriesNameTheirKeys)
{
    const VoiceInfo *standard = corvik5(127, 0, 0);
    ASSERT_NE(standard, nullptr);
    EXPECT_EQ(standard->name, "StandardKit");
    EXPECT_EQ(standard->path, "DRUM_KIT/DrumKit/StandardKit.uvf");
    EXPECT_EQ(standard->elements.front(), (VoiceInfo::Element{"[C#-1] SURDO MUTE", 0}));

    const VoiceInfo *latin = corvik5(126, 0, 43);
    ASSERT_NE(latin, nullptr);
    EXPECT_EQ(latin->name, "PopLatinKit1");
    ASSERT_GT(latin->elements.size(), 43u);
    EXPECT_EQ(latin->elements[43], (VoiceInfo::Element{"[C#-1] ", 43}));
    EXPECT_EQ(latin->elements[42].first, "[C5] ");

    for (int program : {41, 87, 88, 89, 90, 91}) {
        const VoiceInfo *kit = corvik5(127, 0, program);
        ASSERT_NE(kit, nullptr);
        const auto a1 = std::find_if(kit->elements.begin(), kit->elements.end(),
                                     [](const VoiceInfo::Element &e) { return e.first.rfind("[A1]", 0) == 0; });
        ASSERT_NE(a1, kit->elements.end());
        ASSERT_NE(a1 + 1, kit->elements.end());
        EXPECT_EQ((a1 + 1)->first.rfind("[G#1]", 0), 0u);
    }
    // Every record: indexes in list order, label forms by voice type.
    for (const auto &[voice, key] : addresses()) {
        const bool kit = std::get<0>(key) == 120 || std::get<0>(key) >= 126;
        ASSERT_FALSE(voice->elements.empty());
        EXPECT_LE(voice->elements.size(), kit ? 79u : 8u);
        for (const auto &[label, index] : voice->elements)
            EXPECT_EQ(label.rfind(kit ? "[" : "Element #", 0), 0u) << voice->name << " " << index;
    }
}

TEST(Corvik5PresetTree, RootsHaveTheirEntriesInOrder)
{
    const Node &normal = detail::getPresetNormalTreeRoot_Corvik5();
    const Node &drum = detail::getPresetDrumTreeRoot_Corvik5();
    std::vector<std::string> expected = kCategories;
    expected.insert(expected.end(), {"Legacy", "GM&QX", "GM2"});
    EXPECT_EQ(entryNames(normal), expected);
    EXPECT_TRUE(normal.files.empty());
    EXPECT_EQ(entryNames(drum), (std::vector<std::string>{"DrumKit", "Legacy_DrumKit", "GM2_DrumKit"}));
    EXPECT_TRUE(drum.files.empty());

    for (const SPEC *spec : {CORVIK5_61::spec(), CORVIK5_76::spec()}) {
        EXPECT_EQ(&spec->getPresetNormalTreeRoot(), &normal);
        EXPECT_EQ(&spec->getPresetDrumTreeRoot(), &drum);
    }

    const Walk walk = walkTree(normal, "EKB_LEGACY");
    std::vector<std::string> legacy = kCategories;
    legacy.erase(std::find(legacy.begin(), legacy.end(), "DrumKit"));
    EXPECT_EQ(entryNames(*walk.folders.at("EKB_LEGACY/Legacy")), legacy);
    EXPECT_EQ(entryNames(*walk.folders.at("EKB_LEGACY/GM&QX")), kFamilies);
    EXPECT_EQ(entryNames(*walk.folders.at("EKB_LEGACY/GM2")), kFamilies);
    EXPECT_EQ(walk.folders.size() + walkTree(drum, "DRUM_KIT").folders.size(), 69u);
}

TEST(Corvik5PresetTree, WalksMeetEveryRecordOnceInTheFolderOfItsPath)
{
    const Walk normal = walkTree(detail::getPresetNormalTreeRoot_Corvik5(), "EKB_LEGACY");
    const Walk drum = walkTree(detail::getPresetDrumTreeRoot_Corvik5(), "DRUM_KIT");
    EXPECT_EQ(normal.foldersWithBoth + drum.foldersWithBoth, 0);
    std::set<const VoiceInfo *> met;
    for (const Walk *walk : {&normal, &drum})
        for (const Listed &listed : walk->voices) {
            EXPECT_TRUE(met.insert(listed.voice).second) << listed.voice->path;
            EXPECT_EQ(listed.voice->path, listed.folder + "/" + listed.voice->name + ".uvf");
            const int msb = std::get<0>(addresses().at(listed.voice));
            EXPECT_EQ(walk == &drum, msb == 120 || msb >= 126) << listed.voice->path;
            EXPECT_FALSE(*getPresetVoiceStandIns(listed.voice) & data::kPresetStandInFolder) << listed.voice->path;
        }
    // Voices whose category folder is not given are listed nowhere.
    for (const auto &[voice, key] : addresses())
        if (!met.count(voice)) {
            EXPECT_TRUE(*getPresetVoiceStandIns(voice) & data::kPresetStandInFolder) << voice->path;
            EXPECT_EQ(voice->path, "EKB_LEGACY/" + voice->name + ".uvf");
        }
    // The category voices the preset element search names without a given
    // folder, for example:
    ASSERT_NE(corvik5(0, 121, 21), nullptr);
    EXPECT_EQ(met.count(corvik5(0, 121, 21)), 0u);
}

TEST(Corvik5PresetTree, FoldersKeepTheirGivenOrder)
{
    const Walk normal = walkTree(detail::getPresetNormalTreeRoot_Corvik5(), "EKB_LEGACY");
    const Walk drum = walkTree(detail::getPresetDrumTreeRoot_Corvik5(), "DRUM_KIT");
    const auto keys = [&](const Walk &walk, const std::string &path) { return keysOf(*walk.folders.at(path), addresses()); };

    EXPECT_EQ(keys(normal, "EKB_LEGACY/Piano"),
              (std::vector<Key>{{0, 112, 1}, {0, 113, 6}, {0, 113, 0}, {0, 114, 0}, {0, 112, 3}}));
    EXPECT_EQ(keys(drum, "DRUM_KIT/Legacy_DrumKit"),
              (std::vector<Key>{{127, 0, 1}, {127, 0, 40}, {127, 0, 16}, {126, 0, 35}}));
    EXPECT_EQ(keys(drum, "DRUM_KIT/GM2_DrumKit"),
              (std::vector<Key>{{120, 0, 0}, {120, 0, 8}, {120, 0, 16}, {120, 0, 24}, {120, 0, 25}, {120, 0, 32},
                                {120, 0, 40}, {120, 0, 48}}));
    EXPECT_EQ(keys(normal, "EKB_LEGACY/DrumKit").front(), (Key{104, 0, 122}));
    EXPECT_EQ(keys(normal, "EKB_LEGACY/GM&QX/Piano").front(), (Key{0, 0, 0}));
    EXPECT_EQ(keys(normal, "EKB_LEGACY/GM2/Piano").front(), (Key{121, 0, 0}));

    const auto brass = keys(normal, "EKB_LEGACY/GM2/Brass");
    ASSERT_EQ(brass.size(), 19u);
    const auto at = [&](const Key &k) { return std::find(brass.begin(), brass.end(), k) - brass.begin(); };
    EXPECT_LT(at({121, 0, 62}), at({121, 0, 63}));
    EXPECT_LT(at({121, 0, 63}), at({121, 1, 62}));
    EXPECT_EQ(keys(normal, "EKB_LEGACY/GM2/Ensemble").size(), 17u);

    const auto organ = keys(normal, "EKB_LEGACY/GM&QX/Organ");
    const std::vector<Key> program16{{0, 0, 16},  {0, 32, 16}, {0, 33, 16}, {0, 34, 16}, {0, 37, 16},
                                     {0, 35, 16}, {0, 65, 16}, {0, 36, 16}, {0, 38, 16}, {0, 40, 16},
                                     {0, 64, 16}, {0, 66, 16}, {0, 67, 16}};
    ASSERT_GE(organ.size(), program16.size());
    EXPECT_TRUE(std::equal(program16.begin(), program16.end(), organ.begin()));

    // "SoundEffect" under GM&QX: MSB 0 first, then MSB 64; under GM2 only MSB 121, programs 120 to 127.
    const auto effects = keys(normal, "EKB_LEGACY/GM&QX/SoundEffect");
    EXPECT_TRUE(std::is_partitioned(effects.begin(), effects.end(), [](const Key &k) { return std::get<0>(k) == 0; }));
    EXPECT_EQ(effects.back(), (Key{64, 0, 0}));
    for (const Key &k : keys(normal, "EKB_LEGACY/GM2/SoundEffect")) {
        EXPECT_EQ(std::get<0>(k), 121);
        EXPECT_GE(std::get<2>(k), 120);
    }
}
