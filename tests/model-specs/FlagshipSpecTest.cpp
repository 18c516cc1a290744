// The answers of the flagship models: the two Corvik5 forms and the Arvena.

#include "model-specs/Ext.h"
#include "model-specs/ModelSpec.h"

#include <gtest/gtest.h>

using namespace Instrument::ModelSpec;

namespace {

class FakeInformation : public IInstrumentInformation {
public:
    explicit FakeInformation(std::uint32_t mib) : mib(mib) {}
    std::uint32_t getVoiceWaveRomSize() const override { return mib; }
    void setVoiceWaveRomSize(std::uint32_t value) override { mib = value; }
    std::uint32_t mib;
};

// What a flagship model answers to the constant questions.
struct Expected {
    const char *label;
    const SPEC *spec;
    std::vector<std::string> extensions;   // accepted, in any case through the free function
    std::vector<int> functions;            // accepted Function values
    ToneGeneratorLSI lsi;
    int waveChip;
    int endianCode;
    int binType;
    std::uint64_t sizes[6];
    bool visible[6];
    UvfBinaryVersion version;
    std::string product;
    std::string presetFolder;
    bool triggerBank;
    int charCode;
};

const std::vector<std::string> corvik5Extensions = {
    "sty", "st2", "sst", "pcs", "pst", "prs", "bcs", "fps", "aus", "sas", "env", "mid", "wav", "mp3", "pad", "rgt", "kzd",
    "txt", "vce", "drm", "sfx", "bzq", "xar", "xa2", "dkw", "pjx", "tqv", "tqd", "tqf", "org", "pof", "hbq", "gsn", "gsd"};
const std::vector<std::string> arvenaExtensions = {
    "sty", "st2", "sst", "pcs", "pst", "prs", "bcs", "fps", "aus", "sas", "env", "mid", "wav", "mp3", "pad", "rgt", "tsv",
    "txt", "vce", "drm", "sfx", "bzq", "xar", "xa2", "dkw", "pjx", "tqv", "tqd", "tqf", "org", "pof", "hbq", "gsn", "gsd",
    "jwd", "jws", "hmb", "hmd"};

std::vector<Expected> flagships()
{
    const Expected corvik5{"CORVIK5_61", CORVIK5_61::spec(), corvik5Extensions, {0, 1, 2},
                           ToneGeneratorLSI::Generation0, 0, 0, 0,
                           {0, 0, 28311552, 524288000, 0, 0}, {false, false, false, false, false, true},
                           UvfBinaryVersion{0, 50}, "Corvik5", "/voices/corvik5", false, 0};
    Expected corvik5_76 = corvik5;
    corvik5_76.label = "CORVIK5_76";
    corvik5_76.spec = CORVIK5_76::spec();
    const Expected arvena{"Arvena", Arvena::spec(), arvenaExtensions, {0, 1, 2, 3, 4},
                          ToneGeneratorLSI::Generation2, 1, 1, 3,
                          {20971520, 20971520, 62914560, 64424509440ull, 4294966271ull, 0},
                          {false, false, true, false, true, false},
                          UvfBinaryVersion{1, 0}, "Arvena", "/voices/arvena", true, 1};
    return {corvik5, corvik5_76, arvena};
}

class Flagship : public ::testing::TestWithParam<Expected> {};

} // namespace

TEST_P(Flagship, AnswersTheConstantQuestions)
{
    const Expected &x = GetParam();
    const SPEC &s = *x.spec;
    EXPECT_EQ(s.getSupportedDrumKitElementCount(), DrumKitElementCount::Keys79);
    EXPECT_TRUE(s.needsPortamentoOnWhenMono());
    EXPECT_TRUE(s.available(DrumKitElementCount::Keys79));
    EXPECT_FALSE(s.available(DrumKitElementCount::Keys128));
    for (int f = -1; f <= 6; ++f) {
        const bool expected = std::find(x.functions.begin(), x.functions.end(), f) != x.functions.end();
        EXPECT_EQ(s.available(static_cast<Function>(f)), expected) << "Function " << f;
    }
    for (int t = -1; t <= 12; ++t)
        EXPECT_EQ(s.available(static_cast<UvfVoiceType>(t)), t >= 0 && t < 8) << "voice type " << t;
    EXPECT_EQ(s.tgLSI(), x.lsi);
    EXPECT_EQ(s.tgWaveChipNumber(), x.waveChip);
    EXPECT_EQ(s.tgDataEndian(), x.endianCode);
    for (int c = 0; c < 6; ++c) {
        EXPECT_EQ(s.size(static_cast<Capacity>(c)), x.sizes[c]) << "Capacity " << c;
        EXPECT_EQ(s.visible(static_cast<Capacity>(c)), x.visible[c]) << "Capacity " << c;
    }
    for (int c : {-1, 6, 100}) {
        EXPECT_EQ(s.size(static_cast<Capacity>(c)), 0u);
        EXPECT_FALSE(s.visible(static_cast<Capacity>(c)));
    }
    EXPECT_EQ(s.userAreaSize("sty", 100), 100u);
    EXPECT_EQ(s.userAreaSize("vce", 0), 0u);
    EXPECT_EQ(s.uvfVersion(), x.version);
    EXPECT_EQ(&s.uvfVersion(), &s.uvfVersion());
    EXPECT_EQ(s.getPresetWaveformProduct(), x.product);
    EXPECT_EQ(s.getPresetVoiceDataUVFFilePath(), x.presetFolder);
    EXPECT_EQ(s.normalizeDSPType({12, 34}), EffectType(12, 34));
    EXPECT_TRUE(s.getVariationFastSMF({12, 34}).empty());
    EXPECT_EQ(s.needsTriggerBank(), x.triggerBank);
    EXPECT_EQ(s.getFileSystemCharCode(), x.charCode);
    EXPECT_EQ(s.validPackName(std::vector<char>(50, 'a')), 0);
    EXPECT_EQ(s.validPackName(std::vector<char>(51, 'a')), 1);
    EXPECT_EQ(s.validFileName(std::vector<char>(42, 'a'), {'v', 'c', 'e'}), 0);
    EXPECT_EQ(s.validFileName(std::vector<char>(43, 'a'), {'v', 'c', 'e'}), 1);
    EXPECT_EQ(s.correctCapacityWaveRomMiB(1842), 1842u);
}

TEST_P(Flagship, AcceptsExactlyItsExtensions)
{
    const Expected &x = GetParam();
    std::size_t count = 0;
    const std::string *const *constants = Ext::all(count);
    ASSERT_EQ(count, 41u);
    for (std::size_t i = 0; i < count; ++i) {
        const std::string &ext = *constants[i];
        const bool expected = std::find(x.extensions.begin(), x.extensions.end(), ext) != x.extensions.end();
        EXPECT_EQ(x.spec->available(ext), expected) << ext;
        std::string upper = ext;
        for (char &c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_FALSE(x.spec->available(upper)) << upper;   // the object compares exactly
    }
    for (const char *other : {"", ".sty", "st", "styx", "aif"})
        EXPECT_FALSE(x.spec->available(std::string(other))) << other;
}

INSTANTIATE_TEST_SUITE_P(Models, Flagship, ::testing::ValuesIn(flagships()),
                         [](const ::testing::TestParamInfo<Expected> &info) { return std::string(info.param.label); });

TEST(Corvik5, BothFormsAnswerAlikeThroughTheName)
{
    EXPECT_EQ(&refer("CORVIK5"), CORVIK5_61::spec());
    EXPECT_TRUE(available(std::string("CORVIK5")));
    EXPECT_EQ(binType("CORVIK5"), 0);
    EXPECT_EQ(&CORVIK5_61::spec()->iconTable(), &CORVIK5_76::spec()->iconTable());
    EXPECT_EQ(CORVIK5_61::spec()->iconOrder(), CORVIK5_76::spec()->iconOrder());
}

TEST(Corvik5, NeverCorrectsInstrumentInformation)
{
    for (const SPEC *s : {CORVIK5_61::spec(), CORVIK5_76::spec()}) {
        FakeInformation info(1843);
        EXPECT_FALSE(s->normalize(info));
        EXPECT_EQ(info.mib, 1843u);
        EXPECT_EQ(s->correctCapacityWaveRomMiB(1843), 1843u);
    }
}

TEST(Corvik5, PresetWaveformsOfItsOwnProductOnly)
{
    for (const SPEC *s : {CORVIK5_61::spec(), CORVIK5_76::spec()}) {
        EXPECT_EQ(s->getPresetWaveformNumber("CORVIK5 XYZ", 12), PresetOscillator("CORVIK5 XYZ", 12));
        EXPECT_EQ(s->getPresetWaveformNumber("corvik5", 0), PresetOscillator("corvik5", 0));
        EXPECT_EQ(s->getPresetWaveformNumber("Arvena", 12), PresetOscillator("", -1));
        EXPECT_EQ(s->getPresetWaveformNumber("Corvik", 12), PresetOscillator("", -1));
        EXPECT_EQ(s->getVoiceCompatibility({}), 2);
        EXPECT_EQ(s->getVoiceCompatibility({"Corvik5"}), 2);
        EXPECT_EQ(s->getVoiceCompatibility({"Corvik5", "Arvena"}), 0);
        EXPECT_EQ(s->getVoiceCompatibility({"Arvena"}), 0);
    }
}

TEST(Arvena, NormalizeTakesTheVoiceParameterAreaOffTheReportedWaveRom)
{
    struct Case {
        std::uint32_t reported, normalized;
    };
    const Case cases[] = {
        {1843, 1783}, {1783, 1723}, {60, 0}, {61, 1},
        {59, 0},      {0, 0},       // below the area: stops at zero instead of wrapping
        {4096, 4036}, {0xFFFFFFFFu, 0xFFFFFFFFu - 60},   // computed in 64 bits
    };
    for (const Case &c : cases) {
        FakeInformation info(c.reported);
        EXPECT_TRUE(normalize("Arvena", info));
        EXPECT_EQ(info.mib, c.normalized) << c.reported;
    }
}

TEST(Arvena, CorrectsOnlyTheUncorrectedStoredSize)
{
    EXPECT_EQ(correctCapacityWaveRomMiB("Arvena", 1843), 1783u);
    EXPECT_EQ(correctCapacityWaveRomMiB("Arvena", 1842), 1842u);
    EXPECT_EQ(correctCapacityWaveRomMiB("Arvena", 1783), 1783u);
    EXPECT_EQ(correctCapacityWaveRomMiB("Arvena", 0), 0u);
}

TEST(Arvena, PresetWaveformNumbers)
{
    struct Case {
        const char *product;
        int number;
        PresetOscillator expected;
    };
    const Case cases[] = {
        {"arvena", 7, {"arvena", 7}},
        {"ARVENA plus", 9000, {"ARVENA plus", 9000}},
        {"Corvik5", 0, {"Arvena", 5052}},
        {"corvik5", 4043, {"Arvena", 5755}},
        {"Corvik5", 3237, {"Arvena", 0}},
        {"Corvik5", 14, {"Arvena", 4937}},
        {"Corvik5", 15, {"Arvena", 4937}},
        {"Corvik5", 1355, {"Arvena", -1}},   // no counterpart
        {"Corvik5", 3332, {"Arvena", -1}},
        {"Corvik5", 3339, {"Arvena", -1}},
        {"Corvik5", -1, {"Arvena", -1}},
        {"Corvik5", 4044, {"Arvena", -1}},
        {"ZELTA", 3, {"", -1}},
        {"", 3, {"", -1}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(getPresetWaveformNumber("Arvena", c.product, c.number), c.expected)
            << c.product << " " << c.number;
}

TEST(Arvena, KnownCorvik5WaveNumbersMapToTheirArvenaNumbers)
{
    const std::pair<int, int> rows[] = {{0, 5052},    {1, 4927},    {2, 4928}, {3, 4929},    {4, 4930},
                                        {5, 3917},    {10, 5393},   {14, 4937}, {15, 4937},  {1354, 2809},
                                        {1356, 2809}, {3237, 0},    {4042, 4960}, {4043, 5755}};
    for (const auto &row : rows)
        EXPECT_EQ(getPresetWaveformNumber("Arvena", "Corvik5", row.first).second, row.second) << row.first;
    // None of the numbers without counterpart maps to anything.
    const int unpaired[] = {1355, 1357, 1395, 1397, 1482, 1484, 1519, 1521, 1624, 1718, 1721, 1763, 1765,
                            3234, 3235, 3236, 3298, 3299, 3300, 3332, 3333, 3334, 3335, 3336, 3337, 3338,
                            3339, 3358, 3360, 3405, 3407, 3454, 3456, 3503, 3506, 3551, 3553, 3964, 3966};
    EXPECT_EQ(sizeof unpaired / sizeof unpaired[0], 39u);
    for (int n : unpaired)
        EXPECT_EQ(getPresetWaveformNumber("Arvena", "Corvik5", n).second, -1) << n;
}

TEST(Arvena, VoiceCompatibilityGrades)
{
    struct Case {
        std::set<std::string> products;
        int grade;
    };
    const Case cases[] = {
        {{}, 2},
        {{"Arvena"}, 2},
        {{"Corvik5"}, 1},
        {{"Arvena", "Corvik5"}, 1},
        {{"arvena"}, 0},
        {{"Corvik5", "ZELTA"}, 0},
        {{"Arvena", "Corvik5", "X"}, 0},
        {{""}, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(getVoiceCompatibility("Arvena", c.products), c.grade) << c.products.size();
}

TEST(Arvena, KzdOnlyOnTheCorvik5)
{
    EXPECT_FALSE(available("Arvena", std::string("kzd")));
    EXPECT_TRUE(available("CORVIK5", std::string("kzd")));
    EXPECT_TRUE(available("Arvena", std::string("TSV")));
    EXPECT_FALSE(available("CORVIK5", std::string("tsv")));
    EXPECT_FALSE(available("CORVIK5", std::string("pd2")));
}

TEST(Flagships, PresetQuestionsReachTheCatalogueOfTheirModel)
{
    // Through the catalogue lookups the specifications are wired to (the
    // catalogue data itself arrives with the preset tables).
    EXPECT_EQ(&getPresetNormalTreeRoot("CORVIK5"), &detail::getPresetNormalTreeRoot_Corvik5());
    EXPECT_EQ(&getPresetDrumTreeRoot("CORVIK5"), &detail::getPresetDrumTreeRoot_Corvik5());
    EXPECT_EQ(&CORVIK5_76::spec()->getPresetNormalTreeRoot(), &detail::getPresetNormalTreeRoot_Corvik5());
    EXPECT_EQ(&getPresetNormalTreeRoot("Arvena"), &detail::getPresetNormalTreeRoot_Arvena());
    EXPECT_EQ(&getPresetDrumTreeRoot("Arvena"), &detail::getPresetDrumTreeRoot_Arvena());
    for (const auto &address : {std::array<int, 3>{0, 0, 0}, {0, 0, 1}, {127, 0, 91}}) {
        EXPECT_EQ(getPresetVoiceInfo("CORVIK5", address[0], address[1], address[2]),
                  detail::getPresetVoiceInfo_Corvik5(address[0], address[1], address[2]));
        EXPECT_EQ(getPresetVoiceInfo("Arvena", address[0], address[1], address[2]),
                  detail::getPresetVoiceInfo_Arvena(address[0], address[1], address[2]));
    }
    PresetElementSearch::ElementStatus status;
    status.waveformNumber = 1;
    EXPECT_EQ(findPresetElement("CORVIK5", status), PresetElementSearch::detail::findPresetElement_Corvik5(status));
    EXPECT_EQ(CORVIK5_76::spec()->findPresetElement(status),
              PresetElementSearch::detail::findPresetElement_Corvik5(status));
    // The Arvena has no preset element search.
    EXPECT_EQ(findPresetElement("Arvena", status), PresetElementSearch::SearchResult::notFound());
}
