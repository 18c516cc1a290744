// Stand-ins in the preset catalogues: every field the model's data does not
// give is marked on its record, and only those. The marks are compared with
// the rows the data files mark, so a regenerated table cannot pass a stand-in
// off as a fact, nor the other way round.

#include "model-specs/ModelSpec.h"
#include "model-specs/PresetCatalogData.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

using namespace Instrument::ModelSpec;

namespace {

using Key = std::tuple<int, int, int>;

std::vector<std::vector<std::string>> readRows(const std::string &file)
{
    std::ifstream in(std::string(OMBREL_MODELSPEC_DATA_DIR) + "/" + file);
    EXPECT_TRUE(in.good()) << file;
    std::vector<std::vector<std::string>> out;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> fields;
        std::stringstream split(line);
        std::string field;
        while (std::getline(split, field, '\t'))
            fields.push_back(field);
        out.push_back(fields);
    }
    return out;
}

Key keyOf(const std::string &text)
{
    int msb = -1, lsb = -1, program = -1;
    char slash1 = 0, slash2 = 0;
    std::istringstream(text) >> msb >> slash1 >> lsb >> slash2 >> program;
    return Key{msb, lsb, program};
}

// The flags that the data files mark for each voice of a model.
std::map<Key, std::uint8_t> markedRows(const std::string &model)
{
    // Voices whose folder order is not known: the rest ("?") of a folder's
    // list, where the folder holds more than one voice.
    std::map<std::string, std::set<Key>> named;
    std::set<std::string> unknownOrder;
    for (const auto &row : readRows(model + "_preset_folders.tsv")) {
        if (row.at(0) != "F")
            continue;
        std::stringstream items(row.at(2));
        std::string item;
        while (std::getline(items, item, '|')) {
            if (item == "?")
                unknownOrder.insert(row.at(1));
            else if (item != "*")
                named[row.at(1)].insert(keyOf(item));
        }
    }
    std::map<std::string, int> members;
    for (const auto &row : readRows(model + "_preset_voices.tsv"))
        ++members[row.at(4)];
    std::map<Key, std::uint8_t> out;
    for (const auto &row : readRows(model + "_preset_voices.tsv")) {
        const Key key{std::stoi(row.at(0)), std::stoi(row.at(1)), std::stoi(row.at(2))};
        const std::string &name = row.at(3), &folder = row.at(4), &elements = row.at(5);
        std::uint8_t flags = 0;
        if (folder[0] == '~')
            flags |= data::kPresetStandInFolder;
        else if (unknownOrder.count(folder) && !named[folder].count(key) && members[folder] > 1)
            flags |= data::kPresetStandInOrder;
        if (name == "?" || name[0] == '=')
            flags |= data::kPresetStandInName;
        if (elements[0] == '?')
            flags |= data::kPresetStandInElements;
        if (elements.rfind("K~", 0) == 0)
            flags |= data::kPresetStandInKitKeys | data::kPresetStandInElements;
        // A kit key listed without its sound: the sound is not known.
        if (elements[0] == 'K') {
            std::stringstream items(elements.substr(elements[1] == '~' ? 2 : 1));
            std::string item;
            while (std::getline(items, item, '|'))
                if (item.find('=') == std::string::npos)
                    flags |= data::kPresetStandInElements;
        }
        out[key] = flags;
    }
    return out;
}

} // namespace

TEST(PresetStandIns, RecordsCarryExactlyTheStandInsTheDataFilesMark)
{
    for (const char *model : {"arvena", "corvik5"}) {
        SCOPED_TRACE(model);
        const auto marked = markedRows(model);
        ASSERT_FALSE(marked.empty());
        const data::PresetCatalogueData &table =
            std::string(model) == "arvena" ? data::arvenaCatalogue : data::corvik5Catalogue;
        ASSERT_EQ(table.voiceCount, marked.size());
        for (const auto &[key, flags] : marked) {
            const auto [msb, lsb, program] = key;
            SCOPED_TRACE(testing::Message() << msb << "/" << lsb << "/" << program);
            const VoiceInfo *voice = getPresetVoiceInfo(model, static_cast<std::uint8_t>(msb),
                                                        static_cast<std::uint8_t>(lsb), static_cast<std::uint8_t>(program));
            ASSERT_NE(voice, nullptr);
            EXPECT_EQ(getPresetVoiceStandIns(voice), std::optional<std::uint8_t>(flags));
        }
    }
}

TEST(PresetStandIns, TellingRecordsAndForeignPointers)
{
    using namespace data;
    struct Case { const char *model; int msb, lsb, program; std::uint8_t flags; };
    const Case cases[] = {
        // Name, key ranges and place given.
        {"Corvik5", 0, 0, 0, 0},
        // The Corvik5's family folders keep their stated order.
        {"Corvik5", 0, 0, 1, kPresetStandInName | kPresetStandInElements},
        // The Arvena's family folders have no stated order.
        {"Arvena", 0, 0, 1, kPresetStandInName | kPresetStandInElements | kPresetStandInOrder},
        // The one voice of "Piano": its place is given.
        {"Arvena", 0, 113, 6, kPresetStandInName | kPresetStandInElements},
        {"Arvena", 0, 112, 5, kPresetStandInFolder | kPresetStandInName | kPresetStandInElements},
        {"Arvena", 0, 0, 121, kPresetStandInName | kPresetStandInElements},   // its place in the order is given
        {"Arvena", 127, 0, 1, kPresetStandInName | kPresetStandInElements},   // keys given, sounds not
        {"Arvena", 126, 0, 40, kPresetStandInName | kPresetStandInElements | kPresetStandInKitKeys |
                                   kPresetStandInOrder},
        {"Corvik5", 126, 0, 43, kPresetStandInElements | kPresetStandInKitKeys | kPresetStandInOrder},
        {"Corvik5", 0, 121, 21, kPresetStandInFolder | kPresetStandInName},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.model << " " << c.msb << "/" << c.lsb << "/" << c.program);
        const VoiceInfo *voice = getPresetVoiceInfo(c.model, static_cast<std::uint8_t>(c.msb),
                                                    static_cast<std::uint8_t>(c.lsb), static_cast<std::uint8_t>(c.program));
        ASSERT_NE(voice, nullptr);
        EXPECT_EQ(getPresetVoiceStandIns(voice), std::optional<std::uint8_t>(c.flags));
    }
    // A record that belongs to no catalogue is not answered for.
    const VoiceInfo copy = *getPresetVoiceInfo("Arvena", 0, 113, 6);
    EXPECT_EQ(getPresetVoiceStandIns(&copy), std::nullopt);
    EXPECT_EQ(getPresetVoiceStandIns(nullptr), std::nullopt);
    EXPECT_EQ(detail::getPresetVoiceStandIns_Corvik5(getPresetVoiceInfo("Arvena", 0, 113, 6)), std::nullopt);
}
