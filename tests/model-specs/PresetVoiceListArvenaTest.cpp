// The Arvena's preset voices: lookup by bank select and program, the records'
// paths and elements, and the two folder trees.

#include "PresetTreeWalk.h"
#include "model-specs/ModelSpec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>

using namespace Instrument::ModelSpec;
using namespace presettest;

namespace {

const VoiceInfo *arvena(int msb, int lsb, int program)
{
    return detail::getPresetVoiceInfo_Arvena(static_cast<unsigned char>(msb), static_cast<unsigned char>(lsb),
                                             static_cast<unsigned char>(program));
}

const std::map<const VoiceInfo *, Key> &addresses()
{
    static const auto map = addressesOf(data::arvenaCatalogue, arvena);
    return map;
}

const std::vector<std::string> kCategories{"Piano", "E.Piano", "Organ", "Accordion", "Strings", "Brass", "Woodwind",
                                           "Choir", "A.Guitar", "E.Guitar", "Bass", "Percussion", "Pad", "Synth"};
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

} // namespace

TEST(ArvenaPresetVoices, EveryRecordIsFoundUnderItsOwnAddressAndOnlyThere)
{
    ASSERT_EQ(data::arvenaCatalogue.voiceCount, 1797u);
    EXPECT_EQ(addresses().size(), 1797u);   // distinct records
    EXPECT_EQ(addresses().count(nullptr), 0u);

    std::map<int, int> perMsb;
    std::map<int, std::set<int>> lsbsPerMsb;
    int found = 0;
    for (int msb = 0; msb < 130; ++msb)   // 128 and above: see the telling addresses
        for (int lsb = 0; lsb < 128; ++lsb)
            for (int program = 0; program < 128; ++program)
                if (const VoiceInfo *voice = arvena(msb, lsb, program)) {
                    ++found;
                    ++perMsb[msb];
                    lsbsPerMsb[msb].insert(lsb);
                    EXPECT_EQ(addresses().at(voice), (Key{msb, lsb, program}));
                }
    EXPECT_EQ(found, 1797);
    EXPECT_EQ(perMsb, (std::map<int, int>{{0, 954}, {64, 42}, {104, 502}, {121, 256}, {126, 12}, {127, 31}}));
    EXPECT_EQ(lsbsPerMsb[0].size(), 67u);
    EXPECT_EQ(lsbsPerMsb[104].size(), 52u);
    EXPECT_EQ(*lsbsPerMsb[104].rbegin(), 51);
    EXPECT_EQ(lsbsPerMsb[121].size(), 10u);
}

TEST(ArvenaPresetVoices, LookupAnswersTheTellingAddresses)
{
    struct Case { int msb, lsb, program; bool present; };
    const Case cases[] = {
        {0, 0, 0, false},   {0, 0, 1, true},    {0, 0, 127, true},  {0, 1, 7, true},   {0, 1, 8, false},
        {0, 1, 11, true},   {0, 2, 0, false},   {0, 2, 64, false},  {120, 0, 0, false}, {127, 0, 91, true},
        {127, 0, 92, false}, {121, 0, 0, true}, {121, 0, 127, true}, {64, 0, 0, true}, {5, 0, 1, false},
        {128, 0, 1, false}, {255, 255, 255, false}, {104, 51, 81, true}, {104, 52, 81, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.msb << "/" << c.lsb << "/" << c.program);
        EXPECT_EQ(arvena(c.msb, c.lsb, c.program) != nullptr, c.present);
    }
    // The model question by name, in any case, answers the same records.
    EXPECT_EQ(getPresetVoiceInfo("Arvena", 0, 0, 1), arvena(0, 0, 1));
    EXPECT_EQ(getPresetVoiceInfo("ARVENA", 127, 0, 91), arvena(127, 0, 91));
    EXPECT_EQ(getPresetVoiceInfo("arvena", 0, 0, 0), nullptr);
}

TEST(ArvenaPresetVoices, RecordsKeepTheirElementIndexesLabelsAndPaths)
{
    int kitElements = 0;
    for (const auto &[voice, key] : addresses()) {
        SCOPED_TRACE(voice->name);
        ASSERT_FALSE(voice->elements.empty());
        const bool kit = std::get<0>(key) >= 126;
        EXPECT_EQ(voice->path.rfind(kit ? "DRUM_KIT/" : "EKB_LEGACY/", 0), 0u);
        EXPECT_EQ(voice->path.substr(voice->path.rfind('/') + 1), voice->name + ".uvf");
        for (std::size_t i = 0; i < voice->elements.size(); ++i) {
            EXPECT_EQ(voice->elements[i].second, i);
            if (!kit) {
                char number[24];
                std::snprintf(number, sizeof number, "%03zu", i + 1);
                EXPECT_EQ(voice->elements[i].first.rfind(std::string("Element #") + number + "[", 0), 0u);
            } else {
                EXPECT_EQ(voice->elements[i].first.front(), '[');
            }
        }
        if (kit)
            kitElements += int(voice->elements.size());
        else
            EXPECT_LE(voice->elements.size(), 8u);
    }
    EXPECT_EQ(kitElements, 2948);

    // Two voices of one file keep their own element lists.
    ASSERT_NE(arvena(0, 112, 2), nullptr);
    ASSERT_NE(arvena(104, 0, 2), nullptr);
    EXPECT_EQ(arvena(0, 112, 2)->path, arvena(104, 0, 2)->path);
    EXPECT_EQ(arvena(0, 112, 2)->elements.size(), 3u);
    EXPECT_EQ(arvena(104, 0, 2)->elements.size(), 7u);
}

TEST(ArvenaPresetVoices, DrumKitsHaveTheirKeyLayouts)
{
    struct Kit { int msb, program; std::size_t count; const char *first, *last; };
    const Kit kits[] = {
        {126, 8, 13, "[C1] ", "[C2] "},       {126, 110, 32, "[C2] ", "[G4] "},
        {126, 49, 34, "[C1] ", "[B4] "},      {126, 40, 37, "[A#-1] ", "[D4] "},
        {126, 109, 40, "[C1] ", "[D#4] "},    {126, 35, 61, "[C0] ", "[C5] "},
        {126, 20, 70, "[C#-1] ", "[A#4] "},   {127, 67, 70, "[C#-1] ", "[A#4] "},
        {126, 46, 71, "[C#-1] ", "[C5] "},    {127, 0, 72, "[C#-1] ", "[C5] "},
        {127, 41, 72, "[C#-1] ", "[C5] "},    {126, 106, 77, "[C#-1] ", "[F5] "},
        {127, 66, 78, "[C#-1] ", "[A2] "},    {127, 56, 79, "[C#-1] ", "[G5] "},
        {127, 72, 79, "[C#-1] ", "[G5] "},
    };
    for (const Kit &k : kits) {
        SCOPED_TRACE(testing::Message() << k.msb << "/0/" << k.program);
        const VoiceInfo *kit = arvena(k.msb, 0, k.program);
        ASSERT_NE(kit, nullptr);
        ASSERT_EQ(kit->elements.size(), k.count);
        EXPECT_EQ(kit->elements.front().first, k.first);
        EXPECT_EQ(kit->elements.back().first, k.last);
    }
    // A1 stands before G#1 in these kits; the indexes stay in list order.
    for (int program : {41, 87, 88, 89, 90, 91}) {
        const VoiceInfo *kit = arvena(127, 0, program);
        ASSERT_NE(kit, nullptr);
        EXPECT_EQ(kit->elements[31], (VoiceInfo::Element{"[A1] ", 31}));
        EXPECT_EQ(kit->elements[32], (VoiceInfo::Element{"[G#1] ", 32}));
    }
    // Every key of the kit 126/0/46 but B4.
    const VoiceInfo *kit46 = arvena(126, 0, 46);
    ASSERT_NE(kit46, nullptr);
    EXPECT_TRUE(std::none_of(kit46->elements.begin(), kit46->elements.end(),
                             [](const VoiceInfo::Element &e) { return e.first == "[B4] "; }));
    // The key C#2 and A2 come last in the kit 127/0/66.
    const VoiceInfo *kit66 = arvena(127, 0, 66);
    ASSERT_NE(kit66, nullptr);
    EXPECT_EQ(kit66->elements[76].first, "[C#2] ");
}

TEST(ArvenaPresetTree, RootsHaveTheirEntriesAndNoVoices)
{
    const Node &normal = detail::getPresetNormalTreeRoot_Arvena();
    const Node &drum = detail::getPresetDrumTreeRoot_Arvena();
    std::vector<std::string> expected = kCategories;
    expected.insert(expected.end(), {"Legacy", "Legacy_DrumKit", "GM&QX", "GM2"});
    EXPECT_EQ(entryNames(normal), expected);
    EXPECT_TRUE(normal.files.empty());
    EXPECT_EQ(entryNames(drum), (std::vector<std::string>{"DrumKit", "Legacy_DrumKit"}));
    EXPECT_TRUE(drum.files.empty());
    EXPECT_EQ(&getPresetNormalTreeRoot("Arvena"), &normal);
    EXPECT_EQ(&getPresetDrumTreeRoot("arvena"), &drum);

    const Walk walk = walkTree(normal, "EKB_LEGACY");
    EXPECT_EQ(entryNames(*walk.folders.at("EKB_LEGACY/Legacy")), kCategories);
    EXPECT_EQ(entryNames(*walk.folders.at("EKB_LEGACY/GM&QX")), kFamilies);
    EXPECT_EQ(entryNames(*walk.folders.at("EKB_LEGACY/GM2")), kFamilies);
    // The two folders named "Legacy_DrumKit" are different nodes.
    EXPECT_NE(walk.folders.at("EKB_LEGACY/Legacy_DrumKit"), &drum.dirs.back().node.get());
}

TEST(ArvenaPresetTree, WalksMeetEveryPlacedRecordOnceInTheFolderOfItsPath)
{
    const Walk normal = walkTree(detail::getPresetNormalTreeRoot_Arvena(), "EKB_LEGACY");
    const Walk drum = walkTree(detail::getPresetDrumTreeRoot_Arvena(), "DRUM_KIT");
    EXPECT_EQ(drum.voices.size(), 43u);   // every kit's folder is known
    EXPECT_EQ(normal.folders.size() + drum.folders.size(), 68u);   // all but the top folder
    EXPECT_EQ(normal.foldersWithBoth + drum.foldersWithBoth, 0);

    std::set<const VoiceInfo *> met;
    for (const Walk *walk : {&normal, &drum})
        for (const Listed &listed : walk->voices) {
            EXPECT_TRUE(met.insert(listed.voice).second) << listed.voice->path;
            EXPECT_EQ(listed.voice->path, listed.folder + "/" + listed.voice->name + ".uvf");
            EXPECT_FALSE(*getPresetVoiceStandIns(listed.voice) & data::kPresetStandInFolder) << listed.voice->path;
        }
    // A voice whose category folder is not known is listed nowhere; its path
    // keeps only the folders that are known.
    for (const auto &[voice, key] : addresses()) {
        if (met.count(voice))
            continue;
        SCOPED_TRACE(voice->path);
        const auto [msb, lsb, program] = key;
        EXPECT_TRUE(msb == 104 || (msb == 0 && lsb >= 104));
        EXPECT_TRUE(*getPresetVoiceStandIns(voice) & data::kPresetStandInFolder);
        EXPECT_TRUE(voice->path == "EKB_LEGACY/" + voice->name + ".uvf" ||
                    voice->path == "EKB_LEGACY/Legacy/" + voice->name + ".uvf");
    }
}

TEST(ArvenaPresetTree, CategoryFoldersHoldOnlyVoicesThatAFactPlaces)
{
    Walk walk = walkTree(detail::getPresetNormalTreeRoot_Arvena(), "EKB_LEGACY");
    struct Case { Key key; const char *path; };
    const Case cases[] = {
        // Stated: the folder "Piano" holds this one voice.
        {{0, 113, 6}, "EKB_LEGACY/Piano/VCE_000_113_006.uvf"},
        // The Corvik5's voices of the same two addresses share this file.
        {{0, 112, 48}, "EKB_LEGACY/Legacy/Strings/VCE_000_112_048.uvf"},
        {{0, 117, 49}, "EKB_LEGACY/Legacy/Strings/VCE_000_112_048.uvf"},
        // No other category folder holds MSB 104 with LSB 39 to 43 or 45 to 51.
        {{104, 39, 87}, "EKB_LEGACY/Synth/VCE_104_039_087.uvf"},
        {{104, 51, 81}, "EKB_LEGACY/Synth/VCE_104_051_081.uvf"},
        // LSB 44 lies in "Brass" and in "Synth": which voice where is not known.
        {{104, 44, 81}, "EKB_LEGACY/VCE_104_044_081.uvf"},
        // Voices that share a file lie under "Legacy"; the category is not known.
        {{0, 105, 61}, "EKB_LEGACY/Legacy/VCE_000_105_061.uvf"},
        {{0, 125, 61}, "EKB_LEGACY/Legacy/VCE_000_105_061.uvf"},
        {{104, 0, 2}, "EKB_LEGACY/Legacy/VCE_000_112_002.uvf"},
        {{0, 112, 5}, "EKB_LEGACY/VCE_000_112_005.uvf"},
    };
    std::map<const VoiceInfo *, std::string> folderOf;
    for (const Listed &listed : walk.voices)
        folderOf[listed.voice] = listed.folder;
    for (const Case &c : cases) {
        const auto [msb, lsb, program] = c.key;
        SCOPED_TRACE(testing::Message() << msb << "/" << lsb << "/" << program);
        const VoiceInfo *voice = arvena(msb, lsb, program);
        ASSERT_NE(voice, nullptr);
        EXPECT_EQ(voice->path, c.path);
        const std::string folder = voice->path.substr(0, voice->path.rfind('/'));
        const bool placed = walk.folders.count(folder) && walk.folders.at(folder)->dirs.empty();
        EXPECT_EQ(folderOf.count(voice) ? folderOf.at(voice) : std::string("(none)"), placed ? folder : "(none)");
    }
}

TEST(ArvenaPresetTree, FoldersHoldTheirCountsAndBanks)
{
    Walk walk = walkTree(detail::getPresetNormalTreeRoot_Arvena(), "EKB_LEGACY");
    walk.folders.merge(walkTree(detail::getPresetDrumTreeRoot_Arvena(), "DRUM_KIT").folders);
    // The folders whose voices follow from the address, and "Piano", whose
    // one voice is given. (The other category folders' counts are stated, but
    // which voices make them up is not: they hold only what a fact places.)
    const std::vector<std::pair<std::string, std::size_t>> counts{
        {"EKB_LEGACY/Piano", 1},
        {"EKB_LEGACY/Legacy_DrumKit", 5},
        {"EKB_LEGACY/GM&QX/Piano", 38},
        {"EKB_LEGACY/GM&QX/ChromaticPerc", 20},
        {"EKB_LEGACY/GM&QX/Organ", 36},
        {"EKB_LEGACY/GM&QX/Guitar", 29},
        {"EKB_LEGACY/GM&QX/Bass", 42},
        {"EKB_LEGACY/GM&QX/Strings", 12},
        {"EKB_LEGACY/GM&QX/Ensemble", 34},
        {"EKB_LEGACY/GM&QX/Brass", 32},
        {"EKB_LEGACY/GM&QX/Reed", 13},
        {"EKB_LEGACY/GM&QX/Pipe", 8},
        {"EKB_LEGACY/GM&QX/Synth.Lead", 36},
        {"EKB_LEGACY/GM&QX/Synth.Pad", 29},
        {"EKB_LEGACY/GM&QX/Synth.Effect", 56},
        {"EKB_LEGACY/GM&QX/Ethnic", 21},
        {"EKB_LEGACY/GM&QX/Percussive", 23},
        {"EKB_LEGACY/GM&QX/SoundEffect", 50},
        {"EKB_LEGACY/GM2/Piano", 24},
        {"EKB_LEGACY/GM2/ChromaticPerc", 12},
        {"EKB_LEGACY/GM2/Organ", 17},
        {"EKB_LEGACY/GM2/Guitar", 24},
        {"EKB_LEGACY/GM2/Bass", 16},
        {"EKB_LEGACY/GM2/Strings", 10},
        {"EKB_LEGACY/GM2/Ensemble", 17},
        {"EKB_LEGACY/GM2/Brass", 19},
        {"EKB_LEGACY/GM2/Reed", 8},
        {"EKB_LEGACY/GM2/Pipe", 8},
        {"EKB_LEGACY/GM2/Synth.Lead", 16},
        {"EKB_LEGACY/GM2/Synth.Pad", 10},
        {"EKB_LEGACY/GM2/Synth.Effect", 11},
        {"EKB_LEGACY/GM2/Ethnic", 10},
        {"EKB_LEGACY/GM2/Percussive", 13},
        {"EKB_LEGACY/GM2/SoundEffect", 41},
        {"DRUM_KIT/DrumKit", 36},
        {"DRUM_KIT/Legacy_DrumKit", 7}
    };
    std::size_t leaves = 0;
    for (const auto &[path, node] : walk.folders)
        leaves += node->dirs.empty() ? 1 : 0;
    EXPECT_EQ(leaves, 63u);
    for (const auto &[path, count] : counts) {
        ASSERT_EQ(walk.folders.count(path), 1u) << path;
        EXPECT_EQ(walk.folders.at(path)->files.size(), count) << path;
    }

    // Family folders take the program's family; all of MSB 64 lies in "SoundEffect".
    for (std::size_t family = 0; family < kFamilies.size(); ++family)
        for (const char *group : {"GM&QX", "GM2"})
            for (const Key &key : keysOf(*walk.folders.at(std::string("EKB_LEGACY/") + group + "/" + kFamilies[family]),
                                         addresses())) {
                if (std::get<0>(key) == 64)
                    EXPECT_EQ(kFamilies[family], "SoundEffect");
                else
                    EXPECT_EQ(std::size_t(std::get<2>(key) / 8), family);
                EXPECT_EQ(std::get<0>(key) == 121, std::string(group) == "GM2");
            }
}

namespace {

// "MSB 0: LSB 121, 123-124; MSB 104: LSB 0-3" -> {0: {121, 123, 124}, 104: {0, 1, 2, 3}}
std::map<int, std::set<int>> parseBanks(const std::string &text)
{
    std::map<int, std::set<int>> out;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find(';', at);
        if (end == std::string::npos)
            end = text.size();
        const std::string group = text.substr(at, end - at);
        const int msb = std::stoi(group.substr(group.find("MSB ") + 4));
        std::string list = group.substr(group.find("LSB ") + 4);
        for (std::size_t p = 0; p < list.size();) {
            std::size_t q = list.find(',', p);
            if (q == std::string::npos)
                q = list.size();
            const std::string item = list.substr(p, q - p);
            const std::size_t dash = item.find('-');
            const int first = std::stoi(item);
            const int last = dash == std::string::npos ? first : std::stoi(item.substr(dash + 1));
            for (int lsb = first; lsb <= last; ++lsb)
                out[msb].insert(lsb);
            p = q + 1;
        }
        at = end + 1;
    }
    return out;
}

} // namespace

TEST(ArvenaPresetTree, FoldersHoldVoicesOfTheirBanks)
{
    Walk walk = walkTree(detail::getPresetNormalTreeRoot_Arvena(), "EKB_LEGACY");
    walk.folders.merge(walkTree(detail::getPresetDrumTreeRoot_Arvena(), "DRUM_KIT").folders);
    const std::vector<std::pair<std::string, std::string>> banks{
        {"EKB_LEGACY/Piano", "MSB 0: LSB 113"},
        {"EKB_LEGACY/E.Piano", "MSB 0: LSB 121, 123-124; MSB 104: LSB 0-3, 10-12"},
        {"EKB_LEGACY/Organ", "MSB 0: LSB 104-108, 111, 113, 115, 117-118, 121, 124, 127; MSB 104: LSB 0-7, 16-17, 19-26, 28-38"},
        {"EKB_LEGACY/Accordion", "MSB 0: LSB 113-115, 118; MSB 104: LSB 1, 3-6, 25, 27-28"},
        {"EKB_LEGACY/Strings", "MSB 0: LSB 112-113, 120, 123-124; MSB 104: LSB 0-2, 4, 6, 20"},
        {"EKB_LEGACY/Brass", "MSB 0: LSB 112, 114-115, 119; MSB 104: LSB 0-6, 9-15, 44"},
        {"EKB_LEGACY/Woodwind", "MSB 0: LSB 108-110, 112-113, 116, 121-122; MSB 104: LSB 0-2"},
        {"EKB_LEGACY/Choir", "MSB 104: LSB 4, 15"},
        {"EKB_LEGACY/A.Guitar", "MSB 0: LSB 112; MSB 104: LSB 0-2, 11, 19-20"},
        {"EKB_LEGACY/E.Guitar", "MSB 0: LSB 118; MSB 104: LSB 25"},
        {"EKB_LEGACY/Bass", "MSB 0: LSB 112-115; MSB 104: LSB 0-5, 12-15, 17-29"},
        {"EKB_LEGACY/Percussion", "MSB 0: LSB 112, 114; MSB 104: LSB 0-1"},
        {"EKB_LEGACY/Pad", "MSB 0: LSB 112-115, 117, 120, 122; MSB 104: LSB 0-7, 9-18, 20, 37"},
        {"EKB_LEGACY/Synth", "MSB 0: LSB 113-114, 120-121; MSB 104: LSB 0-51"},
        {"EKB_LEGACY/Legacy/Piano", "MSB 0: LSB 112-115; MSB 104: LSB 0-5"},
        {"EKB_LEGACY/Legacy/E.Piano", "MSB 0: LSB 112-120; MSB 104: LSB 0, 8, 10-13, 15-16, 19"},
        {"EKB_LEGACY/Legacy/Organ", "MSB 0: LSB 109-120, 122-127; MSB 104: LSB 0-3, 5-10"},
        {"EKB_LEGACY/Legacy/Accordion", "MSB 0: LSB 112-117, 119-123; MSB 104: LSB 0, 2, 5"},
        {"EKB_LEGACY/Legacy/Strings", "MSB 0: LSB 112-123; MSB 104: LSB 0-1, 4-6"},
        {"EKB_LEGACY/Legacy/Brass", "MSB 0: LSB 105-106, 108-127; MSB 104: LSB 0"},
        {"EKB_LEGACY/Legacy/Woodwind", "MSB 0: LSB 111-120, 123-127; MSB 104: LSB 0"},
        {"EKB_LEGACY/Legacy/Choir", "MSB 0: LSB 112-123; MSB 104: LSB 7-10, 12-13, 16-17"},
        {"EKB_LEGACY/Legacy/A.Guitar", "MSB 0: LSB 112-120; MSB 104: LSB 9-10, 12-13"},
        {"EKB_LEGACY/Legacy/E.Guitar", "MSB 0: LSB 107-126; MSB 104: LSB 0-2, 4-8"},
        {"EKB_LEGACY/Legacy/Bass", "MSB 0: LSB 110, 112-122; MSB 104: LSB 0-11, 17, 27"},
        {"EKB_LEGACY/Legacy/Percussion", "MSB 0: LSB 112-113"},
        {"EKB_LEGACY/Legacy/Pad", "MSB 0: LSB 112-119, 121; MSB 104: LSB 0-6, 8-10, 21-22"},
        {"EKB_LEGACY/Legacy/Synth", "MSB 0: LSB 104-109, 112-127; MSB 104: LSB 0-18, 24-25, 27"},
        {"EKB_LEGACY/Legacy_DrumKit", "MSB 104: LSB 0-1(5)"},
        {"EKB_LEGACY/GM&QX/Piano", "MSB 0: LSB 0-1, 18, 25, 27, 32-35, 40-42, 45, 64-65"},
        {"EKB_LEGACY/GM&QX/ChromaticPerc", "MSB 0: LSB 0-1, 35, 45, 64, 96-98"},
        {"EKB_LEGACY/GM&QX/Organ", "MSB 0: LSB 0, 24, 32-38, 40, 64-67"},
        {"EKB_LEGACY/GM&QX/Guitar", "MSB 0: LSB 0, 16, 18, 25, 32, 35, 40-41, 43, 45, 65-66, 96"},
        {"EKB_LEGACY/GM&QX/Bass", "MSB 0: LSB 0, 6, 12, 18-20, 24, 27-28, 32-35, 40-41, 43, 45, 64-66, 96-97"},
        {"EKB_LEGACY/GM&QX/Strings", "MSB 0: LSB 0, 8, 40"},
        {"EKB_LEGACY/GM&QX/Ensemble", "MSB 0: LSB 0, 3, 8, 16, 24, 27, 32, 35, 40-42, 45, 64-65"},
        {"EKB_LEGACY/GM&QX/Brass", "MSB 0: LSB 0, 6, 12, 16-18, 20, 24, 27, 32, 35, 37, 40-42, 45, 64"},
        {"EKB_LEGACY/GM&QX/Reed", "MSB 0: LSB 0, 40-41, 43, 64"},
        {"EKB_LEGACY/GM&QX/Pipe", "MSB 0: LSB 0"},
        {"EKB_LEGACY/GM&QX/Synth.Lead", "MSB 0: LSB 0, 6, 8, 16, 18-20, 24-25, 35, 40-41, 45, 64-66, 96"},
        {"EKB_LEGACY/GM&QX/Synth.Pad", "MSB 0: LSB 0, 16-18, 20, 27, 64-67"},
        {"EKB_LEGACY/GM&QX/Synth.Effect", "MSB 0: LSB 0, 8, 12, 14, 18-19, 27, 35, 40-42, 45, 64-72, 96"},
        {"EKB_LEGACY/GM&QX/Ethnic", "MSB 0: LSB 0, 28, 32, 35, 64, 96-98"},
        {"EKB_LEGACY/GM&QX/Percussive", "MSB 0: LSB 0, 64-66, 96-101"},
        {"EKB_LEGACY/GM&QX/SoundEffect", "MSB 0: LSB 0; MSB 64: LSB 0(42)"},
        {"EKB_LEGACY/GM2/Piano", "MSB 121: LSB 0-4"},
        {"EKB_LEGACY/GM2/ChromaticPerc", "MSB 121: LSB 0-2"},
        {"EKB_LEGACY/GM2/Organ", "MSB 121: LSB 0-3"},
        {"EKB_LEGACY/GM2/Guitar", "MSB 121: LSB 0-3"},
        {"EKB_LEGACY/GM2/Bass", "MSB 121: LSB 0-4"},
        {"EKB_LEGACY/GM2/Strings", "MSB 121: LSB 0-1"},
        {"EKB_LEGACY/GM2/Ensemble", "MSB 121: LSB 0-3"},
        {"EKB_LEGACY/GM2/Brass", "MSB 121: LSB 0-3"},
        {"EKB_LEGACY/GM2/Reed", "MSB 121: LSB 0"},
        {"EKB_LEGACY/GM2/Pipe", "MSB 121: LSB 0"},
        {"EKB_LEGACY/GM2/Synth.Lead", "MSB 121: LSB 0-4"},
        {"EKB_LEGACY/GM2/Synth.Pad", "MSB 121: LSB 0-1"},
        {"EKB_LEGACY/GM2/Synth.Effect", "MSB 121: LSB 0-2"},
        {"EKB_LEGACY/GM2/Ethnic", "MSB 121: LSB 0-1"},
        {"EKB_LEGACY/GM2/Percussive", "MSB 121: LSB 0-2"},
        {"EKB_LEGACY/GM2/SoundEffect", "MSB 121: LSB 0-9"},
        {"DRUM_KIT/DrumKit", "MSB 126: LSB 0(9); MSB 127: LSB 0(27)"},
        {"DRUM_KIT/Legacy_DrumKit", "MSB 126: LSB 0(3); MSB 127: LSB 0(4)"},
    };
    for (const auto &[path, text] : banks) {
        SCOPED_TRACE(path);
        std::map<int, std::set<int>> found;
        for (const Key &key : keysOf(*walk.folders.at(path), addresses()))
            found[std::get<0>(key)].insert(std::get<1>(key));
        const std::map<int, std::set<int>> stated = parseBanks(text);
        // A category folder holds only the voices a fact places there, and
        // those lie in the banks it is stated to hold.
        const bool category = path.find('&') == std::string::npos && path.find("GM2") == std::string::npos &&
                              path.find("DrumKit") == std::string::npos && path != "EKB_LEGACY/Piano";
        if (!category) {
            EXPECT_EQ(found, stated);
            continue;
        }
        for (const auto &[msb, lsbs] : found) {
            ASSERT_EQ(stated.count(msb), 1u) << msb;
            EXPECT_TRUE(std::includes(stated.at(msb).begin(), stated.at(msb).end(), lsbs.begin(), lsbs.end())) << msb;
        }
    }
}

TEST(ArvenaPresetTree, FoldersKeepTheirStoredOrder)
{
    const Walk normal = walkTree(detail::getPresetNormalTreeRoot_Arvena(), "EKB_LEGACY");
    const Walk drum = walkTree(detail::getPresetDrumTreeRoot_Arvena(), "DRUM_KIT");
    EXPECT_EQ(keysOf(*drum.folders.at("DRUM_KIT/Legacy_DrumKit"), addresses()),
              (std::vector<Key>{{127, 0, 1}, {127, 0, 40}, {127, 0, 16}, {127, 0, 24}, {126, 0, 49}, {126, 0, 35}, {126, 0, 8}}));
    EXPECT_EQ(keysOf(*normal.folders.at("EKB_LEGACY/Legacy_DrumKit"), addresses()),
              (std::vector<Key>{{104, 0, 122}, {104, 0, 125}, {104, 0, 126}, {104, 1, 126}, {104, 0, 127}}));

    const auto piano = keysOf(*normal.folders.at("EKB_LEGACY/GM2/Piano"), addresses());
    const std::vector<Key> pianoStart{{121, 0, 0}, {121, 1, 0}, {121, 2, 0}, {121, 0, 1}, {121, 1, 1}, {121, 0, 2}, {121, 1, 2},
                                      {121, 0, 3}, {121, 1, 3}, {121, 0, 4}, {121, 0, 5}, {121, 1, 4}, {121, 1, 5}};
    ASSERT_EQ(piano.size(), 24u);
    EXPECT_TRUE(std::equal(pianoStart.begin(), pianoStart.end(), piano.begin()));
    EXPECT_EQ(piano[22], (Key{121, 0, 7}));
    EXPECT_EQ(piano[23], (Key{121, 1, 7}));

    const auto effects = keysOf(*normal.folders.at("EKB_LEGACY/GM&QX/SoundEffect"), addresses());
    const std::vector<Key> effectsStart{{0, 0, 120}, {0, 0, 121}, {0, 0, 122}, {0, 0, 123},
                                        {64, 0, 50}, {0, 0, 124}, {64, 0, 70}, {0, 0, 125}};
    ASSERT_EQ(effects.size(), 50u);
    EXPECT_TRUE(std::equal(effectsStart.begin(), effectsStart.end(), effects.begin()));
}

TEST(ArvenaPresetTree, ACopiedRootSharesItsFoldersAndLeavesTheTreeIntact)
{
    const Node &root = detail::getPresetNormalTreeRoot_Arvena();
    {
        const Node copy(root);
        ASSERT_EQ(copy.dirs.size(), root.dirs.size());
        auto source = root.dirs.begin();
        for (const DirEntry &entry : copy.dirs) {
            EXPECT_EQ(entry.name, source->name);
            EXPECT_EQ(&entry.node.get(), &source->node.get());
            ++source;
        }
    }
    EXPECT_EQ(root.dirs.size(), 18u);
    EXPECT_EQ(walkTree(root, "EKB_LEGACY").folders.size(), 65u);   // the root and the 64 folders below it
}
