// The icon tables and icon orders of the flagship models, as far as the
// models' icon data is known.

#include "model-specs/Ext.h"
#include "model-specs/ModelSpec.h"

#include <cstdio>
#include <set>
#include <string>
#include <gtest/gtest.h>

using namespace Instrument::ModelSpec;

namespace {

std::string id(char letter, int number)
{
    char text[8];
    std::snprintf(text, sizeof text, "%c%03d", letter, number);
    return text;
}

bool hasPrefix(const std::string &text, const std::string &prefix) { return text.compare(0, prefix.size(), prefix) == 0; }

} // namespace

TEST(ArvenaIcons, TableHoldsExactlyTheKeysOfTheModel)
{
    const IconTable &table = getIconTable("Arvena");
    EXPECT_EQ(table.size(), 1773u);
    for (int n = 0; n <= 999; ++n)
        EXPECT_EQ(table.count(id('S', n)), 1u) << n;
    int tIds = 0;
    for (int n = 0; n <= 999; ++n) {
        const bool expected = n == 3 || (n >= 6 && n <= 601) || (n >= 603 && n <= 606) || n == 608;
        EXPECT_EQ(table.count(id('T', n)), expected ? 1u : 0u) << n;
        tIds += expected;
    }
    EXPECT_EQ(tIds, 602);
    for (int n = 0; n <= 99; ++n) {
        char key[4];
        std::snprintf(key, sizeof key, "P%02d", n);
        EXPECT_EQ(table.count(key), 1u) << key;
    }
    // The 71 file-kind keys: 36 of the 41 extension constants, and 35 further ones.
    std::size_t count = 0;
    const std::string *const *constants = Ext::all(count);
    int constantKeys = 0;
    for (std::size_t i = 0; i < count; ++i) {
        std::string key = *constants[i];
        for (char &c : key)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        const bool none = key == "SAS" || key == "ENV" || key == "GSN" || key == "GSD" || key == "RZN";
        EXPECT_EQ(table.count(key), none ? 0u : 1u) << key;
        constantKeys += !none;
    }
    EXPECT_EQ(constantKeys, 36);
    for (const char *key : {"SSU", "MSU", "EFF", "BMP", "PLL", "CVN", "CWN", "CVD", "CWD", "UVN", "UVD", "CV0",
                            "CV1", "VV0", "VV1", "PPI", "PQI", "QVX", "CQX", "QV2", "AIF", "AUD"})
        EXPECT_EQ(table.count(key), 1u) << key;
    EXPECT_EQ(table.count("s001"), 0u);
    for (const auto &entry : table) {
        EXPECT_TRUE(hasPrefix(entry.second, "instruments/arvena/icons/")) << entry.first;
        const std::string suffix = entry.second.substr(entry.second.size() - 4);
        EXPECT_TRUE(suffix == ".bmp" || (suffix == ".BMP" && entry.first == "S914")) << entry.first;
    }
}

TEST(ArvenaIcons, KnownPicturesAndSharedImages)
{
    const IconTable &table = getIconTable("Arvena");
    EXPECT_EQ(table.at("S001"), "instruments/arvena/icons/T228_GrandPiano.bmp");
    EXPECT_EQ(table.at("S980"), "instruments/arvena/icons/DummyIcon.bmp");
    EXPECT_EQ(table.at("S914").substr(table.at("S914").size() - 4), ".BMP");

    std::vector<std::string> placeholders = {"S988", "S989", "T417", "T519"};
    for (int n = 958; n <= 986; ++n)
        placeholders.push_back(id('S', n));
    for (int n = 580; n <= 585; ++n)
        placeholders.push_back(id('T', n));
    for (int n = 603; n <= 606; ++n)
        placeholders.push_back(id('T', n));
    ASSERT_EQ(placeholders.size(), 43u);
    int dummies = 0;
    for (const auto &entry : table)
        dummies += entry.second == "instruments/arvena/icons/DummyIcon.bmp";
    EXPECT_EQ(dummies, 43);
    for (const std::string &key : placeholders)
        EXPECT_EQ(table.at(key), "instruments/arvena/icons/DummyIcon.bmp") << key;

    const std::vector<std::vector<std::string>> sharing = {
        {"MID", "ESQ", "EVT", "MDA", "SME", "P00", "P42", "P99"},
        {"STY", "ST2", "AUS", "SCP"},
        {"PPI", "QVX", "CQX", "QV2"},
        {"CVN", "TVN", "UVN"},
        {"CVD", "TVD", "UVD"},
        {"TVI", "UVI"},
        {"AIF", "WAV"},
        {"PAD", "PD2"},
        {"ORG", "HBQ"},
        {"PLS", "POF"},
    };
    std::set<std::string> groupImages;
    for (const auto &group : sharing) {
        for (const std::string &key : group)
            EXPECT_EQ(table.at(key), table.at(group.front())) << key;
        EXPECT_TRUE(groupImages.insert(table.at(group.front())).second) << group.front();
    }
    // Every other extension key has an image of its own among the extension keys.
    for (const char *key : {"TXT", "VCE", "DRM", "TSV", "HMB", "KZD", "MP3"})
        EXPECT_EQ(groupImages.count(table.at(key)), 0u) << key;
}

TEST(FlagshipIcons, PicturesTheDataDoesNotNameAreVisibleStandIns)
{
    // The pictures the model data names; every other row is a stand-in in the
    // folder's "standin/" sub-folder, so that no screen shows it as a fact.
    struct Model { const char *name; std::set<std::string> named; };
    const Model models[] = {
        {"Arvena", {"T228_GrandPiano.bmp", "DummyIcon.bmp"}},
        {"Corvik5", {"T228_GrandPiano.bmp", "S955_CustomNormal.bmp", "i41WaveAiff.bmp", "i44MP3.bmp", "i37TextFile.bmp",
                     "S_style.bmp", "S_Drums.bmp", "Rock.bmp", "Germany.bmp"}},
    };
    for (const Model &m : models) {
        for (const auto &[key, path] : getIconTable(m.name)) {
            const std::string name = path.substr(path.find("/icons/") + 7);
            EXPECT_EQ(isStandInIconPath(path), m.named.count(name) == 0) << m.name << " " << key << " " << path;
        }
        for (const auto &[id, path] : getIconOrder(m.name))
            EXPECT_EQ(path, getIconTable(m.name).at(id)) << m.name << " " << id;
    }
    EXPECT_EQ(getIconTable("Arvena").at("S914"), "instruments/arvena/icons/standin/S914.BMP");
    EXPECT_EQ(getIconTable("Arvena").at("AIF"), "instruments/arvena/icons/standin/AIF.bmp");
}

TEST(ArvenaIcons, OrderRunsFromTheGrandPianoToT579)
{
    const IconOrder &order = getIconOrder("Arvena");
    const IconTable &table = getIconTable("Arvena");
    ASSERT_FALSE(order.empty());
    EXPECT_EQ(order.front(), std::make_pair(std::string("S001"), std::string("instruments/arvena/icons/T228_GrandPiano.bmp")));
    EXPECT_EQ(order.back().first, "T579");
    std::set<std::string> ids;
    for (const auto &pair : order) {
        EXPECT_EQ(table.count(pair.first), 1u) << pair.first;
        EXPECT_TRUE(pair.first[0] == 'S' || pair.first[0] == 'T') << pair.first;
        EXPECT_TRUE(ids.insert(pair.first).second) << pair.first;
    }
}

TEST(ArvenaIcons, LookupsByFileName)
{
    EXPECT_EQ(getIconImagePathFrom("Arvena", "Song.mid"), getIconTable("Arvena").at("MID"));
    EXPECT_EQ(getIconImagePathFrom("Arvena", "Song.P42"), getIconTable("Arvena").at("MID"));
    EXPECT_EQ(getIconImagePathFrom("Arvena", "Style.sty"), getIconTable("Arvena").at("STY"));
    for (const char *ext : {"sas", "env", "gsn", "gsd", "rzn"})
        EXPECT_EQ(getIconImagePathFrom("Arvena", std::string("Item.") + ext), "") << ext;
    EXPECT_EQ(getIconImagePathFrom("arvena", "Item.S980.gsn"), "instruments/arvena/icons/DummyIcon.bmp");
}

TEST(Corvik5Icons, TableHoldsTheKnownKeysAndPictures)
{
    const IconTable &table = getIconTable("CORVIK5");
    for (int n = 0; n <= 999; ++n)
        EXPECT_EQ(table.count(id('S', n)), 1u) << n;
    for (int n = 0; n <= 999; ++n)
        EXPECT_EQ(table.count(id('T', n)), n >= 1 && n <= 463 ? 1u : 0u) << n;
    for (const char *kind : {"STY", "ST2", "SST", "PCS", "PST", "PRS", "BCS", "FPS", "AUS", "MID", "WAV", "MP3", "PAD",
                             "RGT", "KZD", "TXT", "VCE", "DRM", "SFX", "BZQ", "XAR", "XA2", "DKW", "PJX", "TQV", "TQD",
                             "TQF", "ORG", "POF", "HBQ", "AIF"})
        EXPECT_EQ(table.count(kind), 1u) << kind;
    for (const char *none : {"SAS", "ENV", "GSN", "GSD", "X001"})
        EXPECT_EQ(table.count(none), 0u) << none;

    const std::string folder = "instruments/corvik5/icons/";
    const std::pair<const char *, const char *> known[] = {
        {"S001", "T228_GrandPiano.bmp"}, {"S999", "S955_CustomNormal.bmp"}, {"AIF", "i41WaveAiff.bmp"},
        {"WAV", "i41WaveAiff.bmp"},      {"MP3", "i44MP3.bmp"},            {"TXT", "i37TextFile.bmp"},
        {"STY", "S_style.bmp"},          {"DRM", "S_Drums.bmp"},           {"T162", "Rock.bmp"},
        {"S748", "Germany.bmp"},         {"T014", "i41WaveAiff.bmp"},
    };
    for (const auto &row : known)
        EXPECT_EQ(table.at(row.first), folder + row.second) << row.first;
    for (const auto &entry : table) {
        EXPECT_TRUE(hasPrefix(entry.second, folder)) << entry.first;
        EXPECT_EQ(entry.second.substr(entry.second.size() - 4), ".bmp") << entry.first;
    }
}

TEST(Corvik5Icons, OrderEntriesMatchTheTableInGroupOrder)
{
    const IconOrder &order = getIconOrder("CORVIK5");
    const IconTable &table = getIconTable("CORVIK5");
    ASSERT_FALSE(order.empty());
    EXPECT_EQ(order.front().first, "S001");
    std::vector<std::string> ids;
    for (const auto &pair : order) {
        EXPECT_EQ(table.at(pair.first), pair.second) << pair.first;
        ids.push_back(pair.first);
    }
    // First genre before the flag before the first file kind.
    auto at = [&ids](const char *key) { return std::find(ids.begin(), ids.end(), key) - ids.begin(); };
    EXPECT_LT(at("S001"), at("T162"));
    EXPECT_LT(at("T162"), at("S748"));
    EXPECT_LT(at("S748"), at("T014"));
    EXPECT_LT(at("T014"), static_cast<long>(ids.size()));
}

TEST(Corvik5Icons, LookupsByFileName)
{
    for (const char *model : {"CORVIK5", "corvik5"}) {
        EXPECT_EQ(getIconImagePathFrom(model, "Voice.S001.drm"), "instruments/corvik5/icons/T228_GrandPiano.bmp");
        EXPECT_EQ(getIconImagePathFrom(model, "Song.mid"), getIconTable("CORVIK5").at("MID"));
        EXPECT_EQ(getIconImagePathFrom(model, "Ensemble.env"), "");
        EXPECT_EQ(getIconImagePathFrom(model, "Drums.X001.drm"), "instruments/corvik5/icons/S_Drums.bmp");
        EXPECT_EQ(getIconImagePathFrom(model, "Drums.S0001.drm"), "instruments/corvik5/icons/S_Drums.bmp");
    }
    for (const char *key : {"S001", "STY", "MID", "T463"})
        EXPECT_EQ(CORVIK5_61::spec()->iconTable().at(key), CORVIK5_76::spec()->iconTable().at(key)) << key;
}
