// The icon tables and icon orders of the ten Zelta models: their key sets,
// the pictures the instrument data names, the lookups of content files, and
// what the tables of one picture folder share.

#include "model-specs/ModelSpec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ostream>
#include <set>
#include <string>

using namespace Instrument::ModelSpec;

namespace {

struct Folder {
    const char* model;
    const char* folder;
};

const Folder folders[] = {
    {"ZELTA-R60", "instruments/zelta-r60/icons/"}, {"ZELTA-R70", "instruments/zelta-r90/icons/"},
    {"ZELTA-R75", "instruments/zelta-r90/icons/"}, {"ZELTA-R90", "instruments/zelta-r90/icons/"},
    {"ZELTA-R95", "instruments/zelta-r90/icons/"}, {"ZELTA-W30", "instruments/zelta-r90/icons/"},
    {"ZELTA-Q60", "instruments/zelta-q60/icons/"}, {"ZELTA-Q70", "instruments/zelta-q90/icons/"},
    {"ZELTA-Q90", "instruments/zelta-q90/icons/"}, {"ZELTA-W50", "instruments/zelta-q90/icons/"},
};

std::string path(const std::string& model, const std::string& key)
{
    const IconTable& table = getIconTable(model);
    const auto it = table.find(key);
    return it == table.end() ? std::string("(no key " + key + ")") : it->second;
}

bool isKey(const std::string& model, const std::string& key)
{
    return getIconTable(model).count(key) == 1;
}

bool wellFormedKey(const std::string& key)
{
    if (key.size() != 3 && key.size() != 4)
        return false;
    for (char c : key) {
        if (!std::isupper(static_cast<unsigned char>(c)) && !std::isdigit(static_cast<unsigned char>(c)))
            return false;
    }
    return true;
}

void PrintTo(const Folder& f, std::ostream* os)
{
    *os << f.model;
}

class ZeltaIconTable : public ::testing::TestWithParam<Folder> {};

TEST_P(ZeltaIconTable, KeysAreUpperCaseAndPathsLieInTheModelsFolder)
{
    const Folder& f = GetParam();
    const std::string folder = f.folder;
    for (const auto& row : getIconTable(f.model)) {
        EXPECT_TRUE(wellFormedKey(row.first)) << row.first;
        const std::string& p = row.second;
        const bool ownFolder = p.compare(0, folder.size(), folder) == 0;
        const bool w50Folder = std::string(f.model) == "ZELTA-W50" && p.rfind("instruments/zelta-w50/icons/", 0) == 0;
        EXPECT_TRUE(ownFolder || w50Folder) << row.first << " " << p;
        EXPECT_TRUE(p.size() > 4 && (p.compare(p.size() - 4, 4, ".bmp") == 0 || p.compare(p.size() - 4, 4, ".BMP") == 0))
            << p;
    }
}

TEST_P(ZeltaIconTable, OrderOffersTableRowsWithDistinctPictures)
{
    const Folder& f = GetParam();
    std::set<std::string> ids;
    std::set<std::string> pictures;
    for (const auto& entry : getIconOrder(f.model)) {
        EXPECT_EQ(entry.first.size(), 4u) << entry.first;
        EXPECT_TRUE(entry.first[0] == 'S' || entry.first[0] == 'T') << entry.first;
        EXPECT_TRUE(ids.insert(entry.first).second) << "id twice: " << entry.first;
        EXPECT_TRUE(pictures.insert(entry.second).second) << "picture twice: " << entry.second;
        EXPECT_TRUE(isKey(f.model, entry.first)) << entry.first;
        // The ZELTA-Q70's chooser shows S130 with another picture than its table.
        if (!(std::string(f.model) == "ZELTA-Q70" && entry.first == "S130")) {
            EXPECT_EQ(entry.second, path(f.model, entry.first)) << entry.first;
        }
    }
}

TEST_P(ZeltaIconTable, LookupPrefersTheIconIdAndFallsBackToTheExtension)
{
    const std::string model = GetParam().model;
    EXPECT_EQ(getIconImagePathFrom(model, "Song.mid"), path(model, "MID"));
    EXPECT_EQ(getIconImagePathFrom(model, "Song.MID"), path(model, "MID"));
    EXPECT_EQ(getIconImagePathFrom(model, "x.S001.sty"), path(model, "S001"));
    EXPECT_EQ(getIconImagePathFrom(model, "x.s001.sty"), path(model, "S001"));
    EXPECT_EQ(getIconImagePathFrom(model, "x.T700.sty"), path(model, "STY"));
    EXPECT_EQ(getIconImagePathFrom(model, "x.A123.mid"), path(model, "MID"));
    EXPECT_EQ(getIconImagePathFrom(model, "x.S1234.sty"), path(model, "STY"));
    EXPECT_EQ(getIconImagePathFrom(model, "x.S001"), path(model, "S001"));
    EXPECT_EQ(getIconImagePathFrom(model, "x.P05"), path(model, "MID"));
    EXPECT_EQ(getIconImagePathFromIconId(model, "P05"), "");
    EXPECT_EQ(getIconImagePathFromIconId(model, "S999"), path(model, "S999"));
    EXPECT_EQ(getIconImagePathFrom(model, "noextension"), "");
    EXPECT_EQ(getIconImagePathFrom(model, "x.gsn"), "");
    EXPECT_FALSE(isKey(model, "s001"));
    EXPECT_FALSE(isKey(model, "S1000"));
    EXPECT_FALSE(isKey(model, "T000"));
    for (int n = 0; n < 100; ++n)
        EXPECT_EQ(path(model, (n < 10 ? "P0" : "P") + std::to_string(n)), path(model, "MID")) << n;
}

bool isIconId(const std::string& key)
{
    return key.size() == 4 && std::isupper(static_cast<unsigned char>(key[0])) &&
           std::all_of(key.begin() + 1, key.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// The picture's file name inside its icon folder.
std::string fileName(const std::string& path)
{
    const std::string icons = "/icons/";
    const std::size_t at = path.find(icons);
    return at == std::string::npos ? path : path.substr(at + icons.size());
}

TEST_P(ZeltaIconTable, StandInsLieInASubFolderOfTheirOwnAndCannotPassForAPicture)
{
    const std::string model = GetParam().model;
    const IconTable& table = getIconTable(model);
    for (const auto& [key, path] : table) {
        const std::string name = fileName(path);
        const std::size_t slash = name.find('/');
        if (slash == std::string::npos) {
            EXPECT_FALSE(isStandInIconPath(path)) << path;
            continue;   // a real picture's name holds no "/"
        }
        SCOPED_TRACE(key + " " + path);
        EXPECT_EQ(name.substr(0, slash + 1), "standin/");
        EXPECT_TRUE(isStandInIconPath(path));
        // Named after a key of the table, so a screen can tell which
        // picture is missing.
        const std::string named = name.substr(slash + 1, name.rfind('.') - slash - 1);
        EXPECT_EQ(table.count(named), 1u);
    }
}

TEST_P(ZeltaIconTable, EveryExtensionPictureIsAlsoTheNumberedIdsPicture)
{
    const std::string model = GetParam().model;
    std::set<std::string> idPictures;
    for (const auto& [key, path] : getIconTable(model))
        if (isIconId(key))
            idPictures.insert(path);
    for (const auto& [key, path] : getIconTable(model)) {
        if (!isIconId(key)) {
            EXPECT_EQ(idPictures.count(path), 1u) << key << " " << path;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Zelta, ZeltaIconTable, ::testing::ValuesIn(folders),
                         [](const ::testing::TestParamInfo<Folder>& info) {
                             std::string name = info.param.model;
                             return name.substr(6, 3);
                         });

const std::string r90 = "instruments/zelta-r90/icons/";
const std::string q90 = "instruments/zelta-q90/icons/";
const std::string q60 = "instruments/zelta-q60/icons/";

TEST(ZeltaIconTables, SeriesRSmallModels)
{
    for (const char* model : {"ZELTA-R60", "ZELTA-R70", "ZELTA-R75"}) {
        EXPECT_EQ(getIconImagePathFrom(model, "x.pd2"), path(model, "PAD")) << model;
        EXPECT_EQ(path(model, "ESQ"), path(model, "P00")) << model;
    }
    EXPECT_EQ(getIconImagePathFrom("ZELTA-R60", "x.T588.sty"), path("ZELTA-R60", "STY"));
    EXPECT_EQ(getIconImagePathFrom("ZELTA-R70", "x.T588.sty"), path("ZELTA-R70", "STY"));
    EXPECT_EQ(getIconImagePathFrom("ZELTA-R75", "x.T588.sty"), path("ZELTA-R75", "T588"));
    EXPECT_EQ(getIconImagePathFrom("ZELTA-R60", "x.tsv"), "");
    EXPECT_EQ(getIconImagePathFrom("ZELTA-R70", "x.tsv"), "");
    EXPECT_EQ(getIconImagePathFrom("ZELTA-R75", "x.tsv"), path("ZELTA-R75", "RGT"));

    // The R60 shares pictures among its extension keys in its own way.
    EXPECT_EQ(path("ZELTA-R60", "PLS"), path("ZELTA-R60", "VCE"));
    EXPECT_EQ(path("ZELTA-R60", "MP3"), path("ZELTA-R60", "WAV"));
    EXPECT_NE(path("ZELTA-R70", "MP3"), path("ZELTA-R70", "WAV"));
    EXPECT_EQ(path("ZELTA-R60", "DRM"), path("ZELTA-R60", "CWD"));

    // Same keys on the R60 and R70; the R75 adds TSV and T521 to T588.
    std::set<std::string> r60Keys;
    for (const auto& row : getIconTable("ZELTA-R60"))
        r60Keys.insert(row.first);
    for (const auto& row : getIconTable("ZELTA-R70"))
        EXPECT_EQ(r60Keys.count(row.first), 1u) << row.first;
    for (const auto& row : getIconTable("ZELTA-R70"))
        EXPECT_EQ(path("ZELTA-R75", row.first), row.second) << row.first;

    const IconOrder& r75 = getIconOrder("ZELTA-R75");
    for (std::size_t i = 0; i + 1 < r75.size(); ++i) {
        if (r75[i].first == "S745") {
            EXPECT_EQ(r75[i + 1].first, "T580");
        }
    }
    EXPECT_EQ(getIconOrder("ZELTA-R60").front().first, "S001");
    EXPECT_EQ(getIconOrder("ZELTA-R60").back().first, "T125");
}

TEST(ZeltaIconTables, PictureFolderOfTheR90)
{
    EXPECT_EQ(path("ZELTA-R90", "S001"), r90 + "T228_GrandPiano.bmp");
    EXPECT_EQ(path("ZELTA-R90", "PLS"), r90 + "T228_GrandPiano.bmp");
    EXPECT_EQ(path("ZELTA-R90", "S000"), r90 + "S956_CustomDrum.bmp");
    EXPECT_EQ(path("ZELTA-R90", "UVD"), r90 + "S956_CustomDrum.bmp");
    EXPECT_EQ(path("ZELTA-R90", "S999"), r90 + "S955_CustomNormal.bmp");
    EXPECT_EQ(path("ZELTA-R90", "T479"), r90 + "Rock.bmp");
    EXPECT_EQ(path("ZELTA-R90", "T280"), r90 + "Rock.bmp");
    EXPECT_EQ(path("ZELTA-R90", "S956"), r90 + "T268_EthnicKit.bmp");
    EXPECT_EQ(path("ZELTA-R90", "S957"), r90 + "T268_EthnicKit.bmp");
    EXPECT_EQ(path("ZELTA-R90", "T457"), r90 + "WP_73Icon.bmp");
    EXPECT_FALSE(isKey("ZELTA-R90", "T521"));
    EXPECT_FALSE(isKey("ZELTA-R90", "TSV"));
    EXPECT_FALSE(isKey("ZELTA-R90", "T005"));
    const IconOrder& order = getIconOrder("ZELTA-R90");
    EXPECT_EQ(order.front(), std::make_pair(std::string("S001"), r90 + "T228_GrandPiano.bmp"));
    EXPECT_EQ(order.back(), std::make_pair(std::string("S913"), r90 + "ta052_Effect_s.bmp"));

    EXPECT_EQ(path("ZELTA-R95", "T521"), r90 + "Flag_Afghanistan.bmp");
    EXPECT_EQ(path("ZELTA-R95", "TSV"), r90 + "taD05Regist.bmp");
    EXPECT_EQ(path("ZELTA-R95", "T588"), r90 + "PLUS_Africa.bmp");
    EXPECT_FALSE(isKey("ZELTA-R95", "T589"));
    const IconOrder& r95 = getIconOrder("ZELTA-R95");
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(r95[129 + i].first, "T58" + std::to_string(i)) << i;
    EXPECT_EQ(r95[134].second, r90 + "PLUS_Europe03.bmp");
    // The R90's order is the R95's without the regions.
    IconOrder withoutRegions(r95.begin(), r95.begin() + 129);
    withoutRegions.insert(withoutRegions.end(), r95.begin() + 138, r95.end());
    EXPECT_EQ(withoutRegions, order);
    for (const auto& row : getIconTable("ZELTA-R90"))
        EXPECT_EQ(path("ZELTA-R95", row.first), row.second) << row.first;

    EXPECT_EQ(path("ZELTA-W30", "S956"), r90 + "ScaleTune.bmp");
    EXPECT_EQ(path("ZELTA-W30", "S957"), r90 + "taD06RegistContent.bmp");
    EXPECT_EQ(path("ZELTA-W30", "S955"), r90 + "T268_EthnicKit.bmp");
    EXPECT_EQ(path("ZELTA-W30", "S958"), r90 + "T268_EthnicKit.bmp");
    EXPECT_EQ(path("ZELTA-W30", "T541"), r90 + "T541_Kemence.bmp");
    EXPECT_FALSE(isKey("ZELTA-W30", "T542"));
    EXPECT_EQ(getIconImagePathFrom("ZELTA-W30", "x.tsv"), "");
    EXPECT_EQ(getIconImagePathFrom("ZELTA-W30", "x.p07"), r90 + "st053Note82L_1.bmp");
    for (const auto& row : getIconTable("ZELTA-W30")) {
        if (row.first != "S956" && row.first != "S957") {
            EXPECT_EQ(path("ZELTA-R95", row.first), row.second) << row.first;
        }
    }
    EXPECT_EQ(getIconOrder("ZELTA-W30").back(), std::make_pair(std::string("T477"), r90 + "T477_Color_Black.bmp"));
}

TEST(ZeltaIconTables, PictureFolderOfTheQ90)
{
    const IconTable& table = getIconTable("ZELTA-Q90");
    EXPECT_EQ(table.begin()->first, "AIF");
    EXPECT_EQ(table.rbegin()->first, "XAR");
    EXPECT_EQ(path("ZELTA-Q90", "S001"), q90 + "T228_GrandPiano.bmp");
    EXPECT_EQ(path("ZELTA-Q90", "S914"), q90 + "ST052S_.BMP");
    EXPECT_EQ(path("ZELTA-Q90", "T582"), q90 + "DummyIcon.bmp");
    EXPECT_EQ(path("ZELTA-Q90", "T588"), q90 + "T582_PopRock.bmp");
    EXPECT_EQ(path("ZELTA-Q90", "T589"), q90 + "T583_World.bmp");
    EXPECT_EQ(path("ZELTA-Q90", "T174"), path("ZELTA-Q90", "T173"));
    EXPECT_EQ(path("ZELTA-Q90", "T178"), path("ZELTA-Q90", "T173"));
    EXPECT_EQ(path("ZELTA-Q90", "T478"), path("ZELTA-Q90", "T279"));
    EXPECT_EQ(path("ZELTA-Q90", "T518"), path("ZELTA-Q90", "T319"));
    EXPECT_EQ(path("ZELTA-Q90", "PLS"), path("ZELTA-Q90", "S001"));
    EXPECT_EQ(path("ZELTA-Q90", "HMB"), q90 + "chord_bank.bmp");
    EXPECT_EQ(path("ZELTA-Q90", "S176"), path("ZELTA-Q90", "T365"));
    EXPECT_EQ(getIconImagePathFrom("ZELTA-Q90", "x.T639.sty"), q90 + "S_style.bmp");
    for (const char* ext : {"x.sas", "x.gsn", "x.gsd", "x.env", "x.rzn"})
        EXPECT_EQ(getIconImagePathFrom("ZELTA-Q90", ext), "") << ext;
    std::size_t dummies = 0;
    for (const auto& row : table)
        dummies += row.second == q90 + "DummyIcon.bmp";
    EXPECT_EQ(dummies, 39u);
    EXPECT_EQ(getIconOrder("ZELTA-Q90").back(), std::make_pair(std::string("T601"), q90 + "zelta_white_icon.bmp"));
    const char* const fileKinds[] = {"i41WaveAiff.bmp", "i44MP3.bmp", "i42Audio.bmp", "st053Note82L_1.bmp",
                                     "taD05Regist.bmp", "TA041TalkSetting.bmp", "taD06RegistContent.bmp",
                                     "i37TextFile.bmp", "songlist.bmp", "chord_file.bmp", "chord_bank.bmp",
                                     "playlist.bmp", "taD04MIDI.bmp", "ta025BackUp2.bmp", "taD02PanelStyle.bmp",
                                     "taD08Mpad.bmp", "ta052_Effect_s.bmp", "KD1LightIcon.bmp"};
    const IconOrder& q90Order = getIconOrder("ZELTA-Q90");
    ASSERT_EQ(q90Order.size(), 164u);
    for (std::size_t i = 0; i < 18; ++i)
        EXPECT_EQ(q90Order[133 + i].second, q90 + fileKinds[i]) << i;

    // The W50 holds every Q90 key; eleven show its own instrument pictures.
    const std::set<std::string> ownInstruments = {"S176", "S360", "S406", "S428", "S430", "T325",
                                                  "T366", "T372", "T380", "T387", "T389"};
    for (const auto& row : table) {
        if (ownInstruments.count(row.first)) {
            EXPECT_NE(path("ZELTA-W50", row.first), row.second) << row.first;
        } else {
            EXPECT_EQ(path("ZELTA-W50", row.first), row.second) << row.first;
        }
    }
    EXPECT_EQ(path("ZELTA-W50", "S176"), q90 + "T380_Koto.bmp");
    EXPECT_EQ(path("ZELTA-W50", "T639"), "instruments/zelta-w50/icons/T639_Legacy.bmp");
    EXPECT_EQ(path("ZELTA-W50", "T003"), q90 + "T243_SteelGuitar.bmp");
    EXPECT_EQ(path("ZELTA-W50", "PQI"), q90 + "S_pack_quick.bmp");
    for (const char* missing : {"T000", "T001", "T002", "T004", "T005", "T602", "T607", "A001"})
        EXPECT_FALSE(isKey("ZELTA-W50", missing)) << missing;
    EXPECT_FALSE(isKey("ZELTA-Q90", "PQI"));
    EXPECT_FALSE(isKey("ZELTA-Q90", "T616"));
    std::size_t upperBmp = 0;
    for (const auto& row : getIconTable("ZELTA-W50"))
        upperBmp += row.second.compare(row.second.size() - 4, 4, ".BMP") == 0;
    EXPECT_EQ(upperBmp, 1u);

    // The W50's order holds the Q90's in the same sequence.
    const IconOrder& w50 = getIconOrder("ZELTA-W50");
    std::size_t at = 0;
    for (const auto& entry : getIconOrder("ZELTA-Q90")) {
        while (at < w50.size() && w50[at].first != entry.first)
            ++at;
        EXPECT_LT(at, w50.size()) << entry.first;
    }
    EXPECT_EQ(w50[84].first, "T086");
    EXPECT_EQ(w50[84].second, q90 + "T413_IrishPipe.bmp");
}

TEST(ZeltaIconTables, TheQ70ShowsTheQ90Pictures)
{
    EXPECT_EQ(getIconTable("ZELTA-Q70"), getIconTable("ZELTA-Q90"));
    EXPECT_EQ(path("ZELTA-Q70", "S130"), q90 + "T247_ElectricBass.bmp");
    EXPECT_EQ(path("ZELTA-Q70", "TSV"), q90 + "playlist.bmp");
    EXPECT_EQ(path("ZELTA-Q70", "T601"), q90 + "zelta_white_icon.bmp");
    IconOrder expected;
    for (const auto& entry : getIconOrder("ZELTA-Q90")) {
        if (entry.first == "T590" || entry.first == "T591")
            continue;
        expected.push_back(entry);
        if (entry.first == "S130")
            expected.back().second = q90 + "T248_SynthLead_SynthBass.bmp";
    }
    EXPECT_EQ(getIconOrder("ZELTA-Q70"), expected);
}

TEST(ZeltaIconTables, PictureFolderOfTheQ60)
{
    EXPECT_EQ(path("ZELTA-Q60", "S000"), q60 + "qvgac_s_Default_Voice.bmp");
    EXPECT_EQ(path("ZELTA-Q60", "S999"), q60 + "qvgac_s_Default_Voice.bmp");
    EXPECT_EQ(path("ZELTA-Q60", "PPI"), q60 + "qvga_c_S_pack.bmp");
    EXPECT_EQ(path("ZELTA-Q60", "PQI"), q60 + "qvga_c_S_pack_quick.bmp");
    EXPECT_EQ(getIconImagePathFrom("ZELTA-Q60", "x.T542.mid"), q60 + "qvgac_s_Default_Song.bmp");
    EXPECT_EQ(path("ZELTA-Q60", "S956"), q60 + "qvgac_s_WorldPercussion.bmp");
    EXPECT_EQ(path("ZELTA-Q60", "S987"), q60 + "qvgac_s_Default_Voice.bmp");
    EXPECT_EQ(path("ZELTA-Q60", "T159"), q60 + "qvgac_s_Default_Style.bmp");
    EXPECT_EQ(path("ZELTA-Q60", "T478"), path("ZELTA-Q60", "T279"));
    for (const auto& row : getIconTable("ZELTA-Q60"))
        EXPECT_TRUE(isKey("ZELTA-W50", row.first)) << row.first;
    const IconOrder& order = getIconOrder("ZELTA-Q60");
    EXPECT_EQ(order.front(), std::make_pair(std::string("S001"), q60 + "qvgac_s_GrandPiano.bmp"));
    EXPECT_EQ(order.back(), std::make_pair(std::string("T473"), q60 + "qvgac_s_Color_Blue.bmp"));
}

TEST(ZeltaIconTables, UnknownModelHasNoIcons)
{
    EXPECT_TRUE(getIconTable("ZELTA-R61").empty());
    EXPECT_TRUE(getIconOrder("ZELTA-R61").empty());
    EXPECT_EQ(getIconImagePathFrom("ZELTA-R61", "Song.mid"), "");
}

} // namespace

TEST(ZeltaIconTables, PicturesThePartsName)
{
    // One row per picture that a model's description names, keyed by model.
    struct Named { const char* model; const char* key; const char* file; };
    const Named named[] = {
        // The last instrument of the chooser: the effect-sound picture.
        {"ZELTA-R70", "S382", "T266_SFX.bmp"}, {"ZELTA-R75", "S382", "T266_SFX.bmp"},
        {"ZELTA-R90", "S382", "T266_SFX.bmp"}, {"ZELTA-R95", "S382", "T266_SFX.bmp"},
        {"ZELTA-W30", "S382", "T266_SFX.bmp"}, {"ZELTA-Q70", "S382", "T266_SFX.bmp"},
        {"ZELTA-Q90", "S382", "T266_SFX.bmp"}, {"ZELTA-W50", "S382", "T266_SFX.bmp"},
        // The last picture of the chooser's pictures.
        {"ZELTA-R90", "S693", "i10Leaf_Red.bmp"}, {"ZELTA-R95", "S693", "i10Leaf_Red.bmp"},
        // The second and third pianos of the chooser.
        {"ZELTA-Q70", "S010", "T229_UprightPiano.bmp"}, {"ZELTA-Q70", "S017", "T230_LayeredPiano.bmp"},
        {"ZELTA-Q90", "S010", "T229_UprightPiano.bmp"}, {"ZELTA-Q90", "S017", "T230_LayeredPiano.bmp"},
        {"ZELTA-W50", "S010", "T229_UprightPiano.bmp"}, {"ZELTA-W50", "S017", "T230_LayeredPiano.bmp"},
        // Ids that show another id's instrument picture, and the ids that the
        // file names begin with.
        {"ZELTA-W50", "T135", "T262_WoodwindWorld.bmp"}, {"ZELTA-W50", "T262", "T262_WoodwindWorld.bmp"},
        {"ZELTA-W50", "T264", "T339_Timpani.bmp"},       {"ZELTA-W50", "T339", "T339_Timpani.bmp"},
        {"ZELTA-W50", "T265", "T254_GospelVocal.bmp"},   {"ZELTA-W50", "T254", "T254_GospelVocal.bmp"},
        {"ZELTA-W30", "T264", "T339_Timpani.bmp"},       {"ZELTA-W30", "T339", "T339_Timpani.bmp"},
        {"ZELTA-W30", "T265", "T254_GospelVocal.bmp"},   {"ZELTA-W30", "T254", "T254_GospelVocal.bmp"},
        {"ZELTA-R95", "T264", "T339_Timpani.bmp"},       {"ZELTA-R95", "T339", "T339_Timpani.bmp"},
        {"ZELTA-R95", "T265", "T254_GospelVocal.bmp"},   {"ZELTA-R95", "T254", "T254_GospelVocal.bmp"},
        {"ZELTA-R90", "T266", "T266_SFX.bmp"},
    };
    for (const Named& n : named) {
        SCOPED_TRACE(std::string(n.model) + " " + n.key);
        const std::string p = path(n.model, n.key);
        EXPECT_EQ(fileName(p), n.file);
    }
}

TEST(ZeltaIconTables, TheQ90AndR95UseOneFileNameExceptForTheListedKeys)
{
    // The keys whose file names may differ: the ten single keys and the
    // numbered runs the Q90's description lists, and every genre, country
    // and flag key (113 of them differ, not named one by one).
    std::set<std::string> mayDiffer{"PLL", "S373", "S407", "S914", "S938", "S939", "T073", "T544", "T562", "TSV",
                                    "S942", "S943"};
    const auto run = [&](char letter, int first, int last) {
        for (int n = first; n <= last; ++n) {
            char key[8];
            std::snprintf(key, sizeof key, "%c%03d", letter, n);
            mayDiffer.insert(key);
        }
    };
    run('T', 547, 561); run('T', 567, 579); run('T', 580, 588); run('S', 956, 989);
    run('T', 147, 171); run('T', 279, 319); run('T', 406, 411); run('T', 478, 518); run('T', 521, 540);
    run('S', 745, 753);

    const IconTable& q90 = getIconTable("ZELTA-Q90");
    const IconTable& r95 = getIconTable("ZELTA-R95");
    int shared = 0;
    for (const auto& [key, path] : q90) {
        const auto other = r95.find(key);
        if (other == r95.end() || mayDiffer.count(key))
            continue;
        ++shared;
        const std::string mine = fileName(path), theirs = fileName(other->second);
        const bool mineStandIn = isStandInIconPath(path), theirsStandIn = isStandInIconPath(other->second);
        // A name that one folder knows is the other's as well; two stand-ins
        // may differ (each is named after the key it stands for).
        EXPECT_EQ(mineStandIn, theirsStandIn) << key << ": " << mine << " / " << theirs;
        if (!mineStandIn && !theirsStandIn) {
            EXPECT_EQ(mine, theirs) << key;
        }
    }
    EXPECT_GT(shared, 0);
    // The listed keys do differ, for example:
    EXPECT_NE(fileName(path("ZELTA-Q90", "PLL")), fileName(path("ZELTA-R95", "PLL")));
}
