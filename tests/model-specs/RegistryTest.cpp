// The registry, the lookup by name, the free model questions and the empty
// specification.

#include "model-specs/ModelSpec.h"

#include <QTextCodec>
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

} // namespace

TEST(Registry, HoldsTheThirteenModelsInOrder)
{
    const std::vector<std::string> expected = {"Arvena",    "ZELTA-W30", "ZELTA-W50", "ZELTA-R60", "ZELTA-R70",
                                               "ZELTA-R75", "ZELTA-R90", "ZELTA-R95", "ZELTA-Q60", "ZELTA-Q70",
                                               "ZELTA-Q90", "CORVIK5",   "CORVIK5"};
    ASSERT_EQ(specs().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(specs()[i]->name(), expected[i]) << i;
    EXPECT_EQ(specs()[11], CORVIK5_61::spec());
    EXPECT_EQ(specs()[12], CORVIK5_76::spec());
    for (const SPEC *spec : specs())
        EXPECT_NE(spec, NONE::spec());
}

TEST(Registry, LookupIgnoresLetterCaseAndNothingElse)
{
    struct Case {
        const char *asked;
        const SPEC *expected;
    };
    const Case cases[] = {
        {"Arvena", Arvena::spec()},        {"arvena", Arvena::spec()},        {"ARVENA", Arvena::spec()},
        {"CORVIK5", CORVIK5_61::spec()},   {"corvik5", CORVIK5_61::spec()},   {"Corvik5", CORVIK5_61::spec()},
        {"zelta-r70", ZELTA_R70::spec()},  {"Zelta-Q90", ZELTA_Q90::spec()},  {"Arvenax", NONE::spec()},
        {"ZELTA R70", NONE::spec()},       {"Arvena ", NONE::spec()},         {"", NONE::spec()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(&refer(c.asked), c.expected) << c.asked;
    EXPECT_TRUE(available(std::string("CORVIK5")));
    EXPECT_TRUE(available(std::string("arvena")));
    EXPECT_FALSE(available(std::string("")));
    EXPECT_FALSE(available(std::string("Arvena2")));
}

TEST(Registry, NamesWithBytesAboveAsciiAreLookedUpSafely)
{
    // Bytes with the high bit set reach tolower as unsigned values.
    const std::string name = "Arv\xC3\xA9na\xFF";
    EXPECT_EQ(&refer(name), NONE::spec());
    EXPECT_EQ(size(name, Capacity::VoiceParameter), 0u);
}

TEST(Registry, ExtensionIsLowerCasedBeforeTheModelSeesIt)
{
    EXPECT_TRUE(available("Arvena", std::string("STY")));
    EXPECT_TRUE(available("Arvena", std::string("Sty")));
    EXPECT_FALSE(Arvena::spec()->available(std::string("STY")));
    EXPECT_TRUE(available("corvik5", std::string("KZD")));
}

TEST(Registry, BinTypeAndEndianFollowChipGenerationAndByteOrder)
{
    EXPECT_EQ(binType("Arvena"), 3);    // generation 2, big-endian
    EXPECT_EQ(binType("CORVIK5"), 0);   // generation 0
    EXPECT_EQ(binType(""), 4);          // no chip
    EXPECT_TRUE(endian("Arvena"));
    EXPECT_FALSE(endian("CORVIK5"));
    EXPECT_FALSE(endian("nothing"));
}

TEST(Registry, VsfModelNameRenamesOnlyTheExactCorvik5Spelling)
{
    EXPECT_EQ(vsfModelName("CORVIK5"), "Corvik5");
    EXPECT_EQ(vsfModelName("corvik5"), "corvik5");
    EXPECT_EQ(vsfModelName("Arvena"), "Arvena");
    EXPECT_EQ(vsfModelName(""), "");
}

TEST(Registry, TextConversionsUseTheLocal8BitCodeAndStopAtZero)
{
    EXPECT_EQ(toQ(std::string("Piano\0Rest", 10)), QStringLiteral("Piano"));
    EXPECT_EQ(fromQ(QStringLiteral("Arvena")), "Arvena");
    const QString text = QString::fromUtf8("Fl\xC3\xBCgel");
    EXPECT_EQ(toQ(fromQ(text)), QString::fromLocal8Bit(text.toLocal8Bit()));
}

TEST(EmptySpecification, AnswersEveryQuestionAsTheNullModel)
{
    for (const std::string model : {"", "no such model", "Arvena!"}) {
        SCOPED_TRACE(model);
        EXPECT_EQ(getSupportedDrumKitElementCount(model), DrumKitElementCount::Keys79);
        EXPECT_FALSE(needsPortamentoOnWhenMono(model));
        EXPECT_FALSE(available(model, DrumKitElementCount::Keys79));
        EXPECT_FALSE(available(model, DrumKitElementCount::Keys128));
        for (int f = 0; f <= 5; ++f)
            EXPECT_FALSE(available(model, static_cast<Function>(f)));
        EXPECT_FALSE(available(model, std::string("sty")));
        EXPECT_FALSE(available(model, VSF::VOICE_TYPE_UNIVERSAL));
        EXPECT_EQ(tgLSI(model), ToneGeneratorLSI::None);
        EXPECT_EQ(tgWaveChipNumber(model), -1);
        EXPECT_EQ(tgDataEndian(model), 0);
        for (int c = -1; c <= 6; ++c) {
            EXPECT_EQ(size(model, static_cast<Capacity>(c)), 0u);
            EXPECT_FALSE(visible(model, static_cast<Capacity>(c)));
        }
        EXPECT_EQ(userAreaSize(model, "sty", 1000), 0u);
        EXPECT_EQ(uvfVersion(model), uvfVersion0_50());
        EXPECT_EQ(&uvfVersion(model), &uvfVersion(model));
        FakeInformation info(1843);
        EXPECT_FALSE(normalize(model, info));
        EXPECT_EQ(info.mib, 1843u);
        EXPECT_EQ(correctCapacityWaveRomMiB(model, 1843), 1843u);
        EXPECT_EQ(getPresetWaveformProduct(model), "");
        EXPECT_EQ(getPresetWaveformNumber(model, "Corvik5", 12), PresetOscillator("", -1));
        EXPECT_EQ(getPresetVoiceDataUVFFilePath(model), "");
        EXPECT_EQ(normalizeDSPType(model, {12, 34}), EffectType(12, 34));
        EXPECT_TRUE(getVariationFastSMF(model, {1, 2}).empty());
        const UvfEffectSet set = uvfEffectSetWithSpecList("needsInsertionEffect");
        EXPECT_TRUE(getEffectParameterSMF(model, set, UvfInsertionEffect{}).empty());
        EXPECT_EQ(getVoiceCompatibility(model, {}), 0);
        EXPECT_FALSE(needsTriggerBank(model));
        EXPECT_TRUE(getIconTable(model).empty());
        EXPECT_TRUE(getIconOrder(model).empty());
        EXPECT_EQ(isValidPackName(model, {}), 2);
        EXPECT_EQ(isValidPackName(model, std::vector<char>(10, 'a')), 2);
        EXPECT_EQ(isValidFileName(model, {'a'}, {'v', 'c', 'e'}), 2);
        EXPECT_EQ(getFileSystemCharCode(model), 1);
        EXPECT_EQ(binType(model), 4);
    }
    EXPECT_EQ(NONE::spec()->name(), "");
    EXPECT_FALSE(NONE::spec()->modelCodeMatches({0x00, 0x44, 0x42, 0x1C}));
}
