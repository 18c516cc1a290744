// Every model question of the registered models, asked by model name through
// the registry, against the answers the instrument data gives.

#include "model-specs/ModelSpec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <ostream>
#include <set>
#include <string>
#include <vector>

using namespace Instrument::ModelSpec;

namespace {

struct FakeInformation : IInstrumentInformation {
    std::uint32_t mib = 0;
    std::uint32_t getVoiceWaveRomSize() const override { return mib; }
    void setVoiceWaveRomSize(std::uint32_t value) override { mib = value; }
};

struct WaveRomCase {
    std::uint32_t reported;
    std::uint32_t normalized;
};

struct Expected {
    const char* name;
    int drumKit;
    bool takes128;
    bool portamento;
    std::set<int> functions;
    std::vector<std::string> extensions;   // every accepted extension
    int voiceTypeLimit;
    int lsi;
    int dataEndian;
    int binType;
    std::uint64_t sizes[6];
    std::set<int> visible;
    bool clusters;                          // 512-byte clusters in the user area
    int versionMajor;
    int versionMinor;
    unsigned short memberCode;
    std::vector<WaveRomCase> waveRom;       // normalize: reported -> stored
    std::vector<std::pair<std::uint64_t, std::uint64_t>> corrections;
    bool sendsEffectParameters;
    bool triggerBank;
    int charCode;
    std::size_t iconKeys;                   // 0: the model's own icon tests count them
    std::size_t iconOrder;
    // Models with a preset catalogue and preset waveforms of their own.
    int waveChip = 0;
    const char* product = "";
    const char* voiceFolder = "";
    bool normalizeAnswers = true;
    std::vector<std::pair<std::set<std::string>, int>> compatibility = {{{}, 2}, {{"Corvik5"}, 0}, {{""}, 0}};
};

const std::vector<std::string> styles = {"sty", "st2", "sst", "pcs", "pst", "prs", "bcs", "fps"};

std::vector<std::string> with(std::vector<std::string> more)
{
    std::vector<std::string> all = styles;
    all.insert(all.end(), more.begin(), more.end());
    return all;
}

const std::vector<std::string> listA = with({"mid", "pad", "rgt", "kzd", "txt", "vce", "drm", "sfx", "bzq", "dkw",
                                             "pjx", "tqv", "org", "pof", "gsn", "gsd"});
const std::vector<std::string> listB = with({"mid", "pad", "rgt", "kzd", "txt", "vce", "drm", "sfx", "bzq", "xar",
                                             "dkw", "pjx", "tqv", "tqd", "tqf", "org", "pof", "hbq", "gsn", "gsd"});
const std::vector<std::string> listR9 = with({"aus", "sas", "mid", "pad", "rgt", "kzd", "txt", "vce", "drm", "sfx",
                                              "bzq", "xar", "dkw", "pjx", "tqv", "tqd", "tqf", "org", "pof", "hbq",
                                              "gsn", "gsd"});
const std::vector<std::string> listW50 = with({"aus", "sas", "mid", "wav", "mp3", "pad", "rgt", "tsv", "txt", "vce",
                                               "drm", "sfx", "bzq", "xar", "dkw", "pjx", "tqv", "tqd", "tqf", "org",
                                               "pof", "hbq", "gsn", "gsd", "jwd", "jws", "hmb", "hmd"});
const std::vector<std::string> listQ60 = with({"mid", "pad", "rgt", "tsv", "txt", "vce", "drm", "sfx", "bzq", "xar",
                                               "dkw", "pjx", "tqv", "tqd", "tqf", "org", "pof", "gsn", "gsd"});
const std::vector<std::string> listW30 = with({"mid", "pad", "rgt", "kzd", "txt", "vce", "drm", "sfx", "bzq", "xar",
                                               "dkw", "pjx", "tqv", "tqd", "tqf", "org", "pof", "hbq", "gsn", "gsd"});
const std::vector<std::string> listQ90 = with({"aus", "sas", "mid", "wav", "mp3", "pad", "rgt", "tsv", "txt", "vce",
                                               "drm", "sfx", "bzq", "xar", "dkw", "pjx", "tqv", "tqd", "tqf", "org",
                                               "pof", "hbq", "gsn", "gsd", "hmb", "hmd"});
const std::vector<std::string> listQ70 = with({"mid", "wav", "mp3", "pad", "rgt", "tsv", "txt", "vce", "drm", "sfx",
                                               "bzq", "xar", "dkw", "pjx", "tqv", "tqd", "tqf", "org", "pof", "hbq",
                                               "gsn", "gsd"});

const std::vector<std::string> listCorvik5 = with({"aus", "sas", "env", "mid", "wav", "mp3", "pad", "rgt", "kzd", "txt",
                                                   "vce", "drm", "sfx", "bzq", "xar", "xa2", "dkw", "pjx", "tqv", "tqd",
                                                   "tqf", "org", "pof", "hbq", "gsn", "gsd"});
const std::vector<std::string> listArvena = with({"aus", "sas", "env", "mid", "wav", "mp3", "pad", "rgt", "tsv", "txt",
                                                  "vce", "drm", "sfx", "bzq", "xar", "xa2", "dkw", "pjx", "tqv", "tqd",
                                                  "tqf", "org", "pof", "hbq", "gsn", "gsd", "jwd", "jws", "hmb", "hmd"});

const std::vector<std::string> allExtensions = {
    "sty", "st2", "sst", "pcs", "pst", "prs", "bcs", "fps", "aus", "sas", "env", "mid", "wav", "mp3",
    "pad", "pd2", "rgt", "kzd", "tsv", "txt", "vce", "drm", "sfx", "bzq", "xar", "xa2", "dkw", "pjx",
    "tqv", "tqd", "tqf", "org", "pof", "hbq", "gsn", "gsd", "rzn", "jwd", "jws", "hmb", "hmd"};

// Sizes reported beyond the range the instruments use: below the area the
// stored size stops at 0, and the product of a large report does not wrap.
const Expected models[] = {
    {"ZELTA-R60", 79, false, true, {}, listA, 6, 1, 0, 1,
     {0, 0, 0x200000, 0x1EC000, 0, 0}, {2, 3}, true, 0, 50, 3340,
     {{0, 30}, {300, 30}}, {{278, 278}, {276, 276}}, false, false, 0, 1685, 250},
    {"ZELTA-R70", 79, false, true, {}, listB, 7, 2, 0, 2,
     {0xA00000, 0xA00000, 0x200000, 0xD94800, 0, 0}, {2, 3}, true, 0, 50, 3552,
     {{0, 158}, {300, 158}}, {{278, 278}, {276, 276}}, false, false, 0, 1685, 162},
    {"ZELTA-R75", 79, false, true, {}, listB, 7, 2, 0, 2,
     {0xA00000, 0xA00000, 0x380000, 0xD94800, 0, 0}, {2, 3}, true, 0, 50, 4004,
     {{280, 276}, {278, 274}, {4, 0}, {3, 0}, {0, 0}, {4096, 4092}, {0xFFFFFFFFu, 0xFFFFFFFBu}},
     {{278, 276}, {276, 276}, {280, 280}}, false, false, 0, 1754, 171},
    {"ZELTA-R90", 79, false, true, {1, 2}, listR9, 7, 2, 0, 2,
     {0xA00000, 0xA00000, 0x300000, 0xD94800, 0, 0}, {2, 3, 5}, true, 0, 50, 3551,
     {{768, 509}, {0, 509}}, {{765, 765}, {764, 764}}, false, false, 0, 1681, 167},
    {"ZELTA-R95", 79, false, true, {1, 2}, listR9, 7, 2, 0, 2,
     {0xA00000, 0xA00000, 0x900000, 0xD94800, 0, 0}, {2, 3, 5}, true, 0, 50, 4002,
     {{768, 759}, {9, 0}, {8, 0}, {0, 0}, {4096, 4087}}, {{765, 759}, {764, 764}, {768, 768}}, false, false, 0,
     1750, 176},
    {"ZELTA-W50", 128, true, false, {1, 2, 4}, listW50, 7, 2, 1, 3,
     {0x925000, 0x925000, 0x1400000, 0x100000000, 0xFFFFFBFF, 0}, {2, 3, 4}, false, 1, 1, 4012,
     {{532, 512}, {20, 0}, {19, 0}, {4096, 4076}}, {{532, 532}, {278, 278}}, true, true, 1, 1805, 193},
    {"ZELTA-Q60", 79, false, true, {2, 4}, listQ60, 7, 3, 1, 3,
     {0x200000, 0x200000, 0x600000, 0x13C8000, 0, 0}, {0, 2, 3}, true, 1, 0, 4017,
     {{0, 0}, {532, 532}}, {{532, 532}}, true, true, 0, 1743, 187},
    {"ZELTA-W30", 79, false, true, {2}, listW30, 7, 2, 0, 2,
     {0xA00000, 0xA00000, 0x300000, 0xD94800, 0, 0}, {2, 3}, true, 0, 50, 3485,
     {{0, 509}, {1024, 509}}, {{765, 765}}, false, false, 0, 1702, 195},
    {"ZELTA-Q90", 79, false, true, {1, 2, 4}, listQ90, 7, 2, 1, 3,
     {0x925000, 0x925000, 0x1400000, 0x100000000, 0xFFFFFBFF, 0}, {2, 3, 4}, false, 1, 0, 4012,
     {{532, 512}, {20, 0}, {5, 0}}, {{532, 532}}, true, true, 1, 1767, 164},
    {"ZELTA-Q70", 79, false, true, {2, 4}, listQ70, 7, 2, 1, 3,
     {0x93E000, 0x93E000, 0x800000, 0x40000000, 0xFFFFFBFF, 0}, {2, 3, 4}, false, 1, 0, 4013,
     {{264, 256}, {8, 0}, {7, 0}}, {{278, 278}}, true, true, 1, 1767, 162},
    {"Arvena", 79, false, true, {0, 1, 2, 3, 4}, listArvena, 8, 2, 1, 3,
     {0x1400000, 0x1400000, 0x3C00000, 0xF00000000, 0xFFFFFBFF, 0}, {2, 4}, false, 1, 0, 3650,
     {{1843, 1783}, {1783, 1723}, {59, 0}}, {{1843, 1783}, {1842, 1842}, {1783, 1783}}, true, true, 1, 0, 0,
     1, "Arvena", "/voices/arvena", true,
     {{{}, 2}, {{"Arvena"}, 2}, {{"Corvik5"}, 1}, {{"Arvena", "Corvik5"}, 1}, {{"Corvik5", "Other"}, 0}}},
    {"CORVIK5", 79, false, true, {0, 1, 2}, listCorvik5, 8, 0, 0, 0,
     {0, 0, 0x1B00000, 0x1F400000, 0, 0}, {5}, false, 0, 50, 3339,
     {{100, 100}}, {{1843, 1843}, {278, 278}}, false, false, 0, 0, 0,
     0, "Corvik5", "/voices/corvik5", false,
     {{{}, 2}, {{"Corvik5"}, 2}, {{"Corvik5", "Arvena"}, 0}, {{"Arvena"}, 0}}},
};

void PrintTo(const Expected& e, std::ostream* os)
{
    *os << e.name;
}

std::vector<std::uint8_t> codeOf(unsigned short member)
{
    return {0x00, 0x44, std::uint8_t(member & 0x7F), std::uint8_t((member >> 7) & 0x7F)};
}

std::string lowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

std::string upperCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return text;
}

class ModelQuestionTable : public ::testing::TestWithParam<Expected> {};

TEST_P(ModelQuestionTable, NameFindsTheModelWhateverItsCase)
{
    const Expected& e = GetParam();
    EXPECT_TRUE(available(e.name));
    EXPECT_EQ(&refer(e.name), &refer(lowerCase(e.name)));
    EXPECT_EQ(refer(e.name).name(), e.name);
    EXPECT_FALSE(available(std::string(e.name) + " "));
}

TEST_P(ModelQuestionTable, DrumKitsPortamentoAndFunctions)
{
    const Expected& e = GetParam();
    EXPECT_EQ(int(getSupportedDrumKitElementCount(e.name)), e.drumKit);
    EXPECT_TRUE(available(e.name, DrumKitElementCount::Keys79));
    EXPECT_EQ(available(e.name, DrumKitElementCount::Keys128), e.takes128);
    EXPECT_FALSE(available(e.name, DrumKitElementCount(100)));
    EXPECT_EQ(needsPortamentoOnWhenMono(e.name), e.portamento);
    for (int f = -1; f <= 6; ++f)
        EXPECT_EQ(available(e.name, Function(f)), e.functions.count(f) == 1) << "Function " << f;
}

TEST_P(ModelQuestionTable, ExtensionsAreComparedExactlyAndLowerCasedByName)
{
    const Expected& e = GetParam();
    const SPEC& spec = refer(e.name);
    for (const std::string& ext : allExtensions) {
        const bool accepted = std::find(e.extensions.begin(), e.extensions.end(), ext) != e.extensions.end();
        EXPECT_EQ(available(e.name, ext), accepted) << ext;
        EXPECT_EQ(available(e.name, upperCase(ext)), accepted) << ext;
        EXPECT_FALSE(spec.available(upperCase(ext))) << ext;
    }
    for (const char* refused : {"", "st", ".sty", "styx", "x.sty"})
        EXPECT_FALSE(available(e.name, std::string(refused))) << refused;
}

TEST_P(ModelQuestionTable, VoiceTypes)
{
    const Expected& e = GetParam();
    for (int t = -1; t <= 13; ++t)
        EXPECT_EQ(available(e.name, UvfVoiceType(t)), t >= 0 && t < e.voiceTypeLimit) << "type " << t;
}

TEST_P(ModelQuestionTable, ToneGeneratorAndByteOrder)
{
    const Expected& e = GetParam();
    EXPECT_EQ(int(tgLSI(e.name)), e.lsi);
    EXPECT_EQ(tgWaveChipNumber(e.name), e.waveChip);
    EXPECT_EQ(tgDataEndian(e.name), e.dataEndian);
    EXPECT_EQ(binType(e.name), e.binType);
    EXPECT_EQ(endian(e.name), e.dataEndian != 0);
}

TEST_P(ModelQuestionTable, MemoryAreas)
{
    const Expected& e = GetParam();
    for (int c = 0; c < 6; ++c) {
        EXPECT_EQ(size(e.name, Capacity(c)), e.sizes[c]) << "Capacity " << c;
        EXPECT_EQ(visible(e.name, Capacity(c)), e.visible.count(c) == 1) << "Capacity " << c;
    }
    for (int c : {-1, 6, 100}) {
        EXPECT_EQ(size(e.name, Capacity(c)), 0u) << "Capacity " << c;
        EXPECT_FALSE(visible(e.name, Capacity(c))) << "Capacity " << c;
    }
}

TEST_P(ModelQuestionTable, UserAreaSize)
{
    const Expected& e = GetParam();
    struct Case {
        const char* ext;
        std::uint64_t size;
        std::uint64_t clustered;
    };
    const Case cases[] = {{"sty", 1000, 3584}, {"mid", 1000, 1536}, {"txt", 0, 512}, {"pst", 512, 3072},
                          {"mid", 513, 1536}, {"mid", 512, 1024}, {"STY", 0, 2560}, {"STY", 1, 3072}};
    for (const Case& c : cases)
        EXPECT_EQ(userAreaSize(e.name, c.ext, c.size), e.clusters ? c.clustered : c.size) << c.ext << " " << c.size;
}

TEST_P(ModelQuestionTable, VoiceRecordVersion)
{
    const Expected& e = GetParam();
    const UvfBinaryVersion& version = uvfVersion(e.name);
    EXPECT_EQ(version.major, e.versionMajor);
    EXPECT_EQ(version.minor, e.versionMinor);
    EXPECT_EQ(&version, &uvfVersion(e.name));
}

TEST_P(ModelQuestionTable, IdentityCode)
{
    const Expected& e = GetParam();
    const SPEC& spec = refer(e.name);
    std::vector<std::uint8_t> code = codeOf(e.memberCode);
    EXPECT_TRUE(spec.modelCodeMatches(code));
    EXPECT_FALSE(spec.modelCodeMatches({code.begin(), code.begin() + 3}));
    EXPECT_FALSE(spec.modelCodeMatches({}));
    code.push_back(0);
    EXPECT_FALSE(spec.modelCodeMatches(code));
    EXPECT_FALSE(spec.modelCodeMatches(codeOf(e.memberCode + 1)));
    EXPECT_FALSE(spec.modelCodeMatches({0x00, 0x43, code[2], code[3]}));
}

TEST_P(ModelQuestionTable, ReportedWaveMemoryIsCorrected)
{
    const Expected& e = GetParam();
    for (const WaveRomCase& c : e.waveRom) {
        FakeInformation info;
        info.mib = c.reported;
        EXPECT_EQ(normalize(e.name, info), e.normalizeAnswers);
        EXPECT_EQ(info.mib, c.normalized) << "reported " << c.reported;
    }
    for (const auto& c : e.corrections)
        EXPECT_EQ(correctCapacityWaveRomMiB(e.name, c.first), c.second) << "stored " << c.first;
}

TEST_P(ModelQuestionTable, PresetCatalogue)
{
    const Expected& e = GetParam();
    const bool catalogue = *e.product != '\0';
    if (!catalogue) {
        EXPECT_EQ(&getPresetNormalTreeRoot(e.name), &DirEntry::__);
        EXPECT_EQ(&getPresetDrumTreeRoot(e.name), &DirEntry::__);
        EXPECT_EQ(getPresetVoiceInfo(e.name, 0, 0, 0), nullptr);
        EXPECT_EQ(getPresetVoiceInfo(e.name, 63, 0, 0), nullptr);
        EXPECT_EQ(getPresetWaveformNumber(e.name, "Corvik5", 12), PresetOscillator("", -1));
    }
    const PresetElementSearch::SearchResult found = findPresetElement(e.name, {});
    EXPECT_FALSE(found.found);
    EXPECT_EQ(found.msb, 0);
    EXPECT_EQ(found.element, 0);
    EXPECT_EQ(getPresetWaveformProduct(e.name), e.product);
    EXPECT_EQ(getPresetWaveformNumber(e.name, "Other", 12), PresetOscillator("", -1));
    EXPECT_EQ(getPresetVoiceDataUVFFilePath(e.name), e.voiceFolder);
}

TEST_P(ModelQuestionTable, EffectMessages)
{
    const Expected& e = GetParam();
    if (std::string(e.name) != "ZELTA-R60") {
        EXPECT_EQ(normalizeDSPType(e.name, {12, 34}), EffectType(12, 34));
        EXPECT_TRUE(getVariationFastSMF(e.name, {1, 21}).empty());
    }
    UvfEffectSet set;
    UvfInsertionEffect effect;
    EXPECT_TRUE(getEffectParameterSMF(e.name, set, effect).empty());
    set.specList = "needsInsertionEffect";
    EXPECT_EQ(getEffectParameterSMF(e.name, set, effect).size(), e.sendsEffectParameters ? 16u : 0u);
}

TEST_P(ModelQuestionTable, CompatibilityTriggerBankNamesAndCharacterCode)
{
    const Expected& e = GetParam();
    for (const auto& c : e.compatibility)
        EXPECT_EQ(getVoiceCompatibility(e.name, c.first), c.second) << c.first.size() << " products";
    EXPECT_EQ(needsTriggerBank(e.name), e.triggerBank);
    EXPECT_EQ(isValidPackName(e.name, std::vector<char>(50, 'a')), 0);
    EXPECT_NE(isValidPackName(e.name, std::vector<char>(51, 'a')), 0);
    EXPECT_EQ(isValidFileName(e.name, std::vector<char>(42, 'a'), {'s', 't', 'y'}), 0);
    EXPECT_NE(isValidFileName(e.name, std::vector<char>(43, 'a'), {'s', 't', 'y'}), 0);
    EXPECT_EQ(isValidFileName(e.name, std::vector<char>(45, 'a'), {'x'}), 0);
    EXPECT_NE(isValidFileName(e.name, std::vector<char>(46, 'a'), {'x'}), 0);
    EXPECT_EQ(getFileSystemCharCode(e.name), e.charCode);
}

TEST_P(ModelQuestionTable, IconTableAndOrderSizes)
{
    const Expected& e = GetParam();
    if (e.iconKeys != 0) {
        EXPECT_EQ(getIconTable(e.name).size(), e.iconKeys);
        EXPECT_EQ(getIconOrder(e.name).size(), e.iconOrder);
    }
    EXPECT_EQ(&getIconTable(e.name), &refer(e.name).iconTable());
}

INSTANTIATE_TEST_SUITE_P(Registered, ModelQuestionTable, ::testing::ValuesIn(models),
                         [](const ::testing::TestParamInfo<Expected>& info) {
                             std::string name = info.param.name;
                             name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
                             return name;
                         });

std::vector<unsigned char> identityReply(unsigned short member, unsigned char version)
{
    return {0xF0, 0x7E, 0x7F, 0x06, 0x02, 0x43, 0x00, 0x44, (unsigned char)(member & 0x7F),
            (unsigned char)((member >> 7) & 0x7F), version, 0x00, 0x00, 0x00, 0xF7};
}

TEST(MemberCodes, EveryMemberCodeResolves)
{
    const std::pair<unsigned short, const char*> codes[] = {
        {3340, "ZELTA-R60"}, {3552, "ZELTA-R70"}, {4004, "ZELTA-R75"}, {3551, "ZELTA-R90"}, {4002, "ZELTA-R95"},
        {4012, "ZELTA-W50"}, {4017, "ZELTA-Q60"}, {3485, "ZELTA-W30"}, {4013, "ZELTA-Q70"},
        {3650, "Arvena"},    {3339, "CORVIK5"},   {3512, "CORVIK5"}};
    for (const auto& c : codes) {
        const auto answer = parseIdentityReply(identityReply(c.first, 7));
        EXPECT_EQ(answer.first, c.second) << c.first;
        EXPECT_EQ(answer.second, 7) << c.first;
    }
}

TEST(MemberCodes, TheSharedCodeOfTheQ90NamesTheW50)
{
    EXPECT_TRUE(refer("ZELTA-Q90").modelCodeMatches(codeOf(4012)));
    EXPECT_EQ(parseIdentityReply(identityReply(4012, 1)).first, "ZELTA-W50");
}

TEST(MemberCodes, NoZeltaModelClaimsAForeignCode)
{
    EXPECT_EQ(parseIdentityReply(identityReply(4011, 1)).first, "");
    EXPECT_EQ(parseIdentityReply(identityReply(3341, 1)).first, "");
}

} // namespace
