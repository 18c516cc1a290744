// Voice creation, opening, stamping, bare values and the voice type texts.

#include "application/voice/VoiceKeywords.h"
#include "application/voice/VoiceTraits.h"
#include "application/voice/VsfFacade.h"
#include "application/voice/VsfStreams.h"
#include "application/support/VoiceTestSupport.h"
#include "vsf/support/WithoutBuiltInTypes.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <sstream>

using namespace Application;
using VsfTest::VOICEDATA_TEST;

namespace {

// The test voice type, registered as the universal type and known to the
// type texts as a universal voice.
class VoiceCreation : public ::testing::Test {
protected:
    VoiceCreation() : universal_(VSF::FACTORY::UNIVERSAL_TYPE_TEXT), drum_(VSF::FACTORY::DRUM_KIT_TYPE_TEXT)
    {
        VsfTest::RegisterTestVoiceType();
        VoiceTraits::registerClass(typeid(VOICEDATA_TEST), VSF::VOICE_TYPE_UNIVERSAL, ContentId::VOICE);
    }
    ~VoiceCreation() override { VoiceTraits::unregisterClass(typeid(VOICEDATA_TEST)); }

    // A voice file of the test type with the voice set's mono/poly and
    // portamento switch and the given version text.
    static std::string voiceFile(int monoPoly, int portamentoSw, const std::string &version)
    {
        const auto owned = fresh();
        VSF::VOICEDATA &voice = *owned;
        voice.VoiceSet().monoPoly = static_cast<std::uint8_t>(monoPoly);
        voice.VoiceSet().portamentoSw = static_cast<VSF::UVF_FLAG>(portamentoSw);
        std::ostringstream out;
        voice.Output(out);
        std::string text = out.str();
        const std::string written = "version=\"1.10\"";
        const auto at = text.find(written);
        if (at != std::string::npos)
            text.replace(at, written.size(), version.empty() ? std::string() : "version=\"" + version + "\"");
        return text;
    }

    static std::unique_ptr<VSF::VOICEDATA> fresh()
    {
        return VSF::FACTORY::CreateUVFBlock(std::make_unique<VOICEDATA_TEST>(VsfParts::StreamFactory::Empty::instance()),
                                            2, "");
    }

private:
    VoiceTest::TestTypeAs universal_;
    VoiceTest::TestTypeAs drum_;
};

TEST_F(VoiceCreation, OldVoiceFilesGetThePortamentoSwitchOfTheirMonoMode)
{
    struct Case {
        std::string version;
        int monoPoly;
        int storedSwitch;
        int expected;
    };
    const Case cases[] = {
        {"1.7", 0, 0, 1},   // mono before 1.8: on
        {"1.7", 1, 1, 0},   // poly before 1.8: off, whatever the file says
        {"0.1", 0, 0, 1},
        {"1.8", 0, 0, 0},   // from 1.8 the file's own switch holds
        {"1.10", 1, 1, 1},
        {"", 0, 0, 0},      // no readable version: kept
        {"x.y", 1, 1, 1},
    };
    for (const Case &c : cases) {
        std::istringstream in(voiceFile(c.monoPoly, c.storedSwitch, c.version));
        const auto voice = VsfFacade::createVoiceData(in, VsfParts::StreamFactory::Empty::instance(), "owner");
        ASSERT_TRUE(voice) << c.version;
        EXPECT_EQ(voice->VoiceSet().portamentoSw, c.expected) << "version " << c.version << " monoPoly " << c.monoPoly;
        EXPECT_EQ(voice->Label(), "owner");
    }
}

TEST_F(VoiceCreation, TheReadPositionIsWhereTheLibraryLeftIt)
{
    const std::string text = voiceFile(0, 0, "1.7");
    std::istringstream reference(text);
    VSF::FACTORY::CreateVoiceData(reference, VsfParts::StreamFactory::Empty::instance(), "");
    std::istringstream in(text);
    ASSERT_TRUE(VsfFacade::createVoiceData(in, VsfParts::StreamFactory::Empty::instance(), ""));
    EXPECT_EQ(in.rdstate(), reference.rdstate());
    in.clear();
    reference.clear();
    EXPECT_EQ(in.tellg(), reference.tellg());
    EXPECT_NE(in.tellg(), std::streampos(0));
}

TEST_F(VoiceCreation, AStreamWithoutAVoiceGivesNone)
{
    for (const char *text : {"", "not xml", "<other/>", "<voiceData version=\"1.7\">"}) {
        std::istringstream in(text);
        EXPECT_FALSE(VsfFacade::Uneditable::open(in)) << text;
    }
}

TEST_F(VoiceCreation, CreatedVoicesAreStampedAndNumbered)
{
    QCoreApplication::setApplicationName("Ombrel");
    QCoreApplication::setApplicationVersion("9.8.7");
    const VsfFacade::VoiceNumber number{0, 112, 5};
    const auto voice = VsfFacade::Uneditable::create(VSF::VOICE_TYPE_UNIVERSAL, number, 3);
    ASSERT_TRUE(voice);
    const VSF::UVF_INFORMATION &info = voice->Information();
    EXPECT_EQ(info.voiceMsb, 0);
    EXPECT_EQ(info.voiceLsb, 112);
    EXPECT_EQ(info.voicePcNum, 5);
    EXPECT_EQ(info.creator, "Ombrel 9.8.7");
    EXPECT_EQ(info.createdDate.size(), 19u);  // %Y-%m-%dT%H:%M:%S
    EXPECT_EQ(info.createdDate[10], 'T');
    EXPECT_EQ(info.createdOnKt, 1);
    EXPECT_TRUE(info.lastEditor.empty());
    EXPECT_TRUE(info.lastEditedDate.empty());
    EXPECT_EQ(voice->Label(), "no ZOV, no life");
    EXPECT_EQ(&voice->StreamFactory(), &VsfFacade::Uneditable::nowaves());

    const auto kit = VsfFacade::Uneditable::create(VSF::VOICE_TYPE_DRUM_KIT, number, 79);
    ASSERT_TRUE(kit);
    int elements = 0;
    for (auto e = kit->BeginVoiceElementNumber(); e >= 0; e = kit->NextVoiceElementNumber(e))
        ++elements;
    EXPECT_EQ(elements, 79);

    for (VSF::UVF_VOICE_TYPE other : {VSF::VOICE_TYPE_EKB_LEGACY, VSF::VOICE_TYPE_EKB_NORMAL, VSF::VOICE_TYPE_DRAVO})
        EXPECT_FALSE(VsfFacade::Uneditable::create(other, number, 8)) << other;
}

TEST_F(VoiceCreation, PresetsAreStampedOpenedVoicesAreNot)
{
    const std::string text = voiceFile(1, 0, "1.10");
    std::istringstream preset(text);
    const auto stamped = VsfFacade::Uneditable::createFromPreset(preset, VsfFacade::VoiceNumber{8, 1, 2});
    ASSERT_TRUE(stamped);
    EXPECT_EQ(stamped->Information().voiceMsb, 8);
    EXPECT_EQ(stamped->Label(), "no ZOV, no life.");
    std::istringstream plain(text);
    const auto opened = VsfFacade::Uneditable::open(plain);
    ASSERT_TRUE(opened);
    EXPECT_TRUE(opened->Information().creator.empty());
    EXPECT_EQ(opened->Label(), "no ZOV, no life.");
}

TEST_F(VoiceCreation, SignatureStampsTheEditorOnly)
{
    VSF::UVF_INFORMATION info;
    info.creator = "someone";
    info.createdDate = "2001-02-03T04:05:06";
    VsfFacade::signature(info);
    EXPECT_EQ(info.creator, "someone");
    EXPECT_EQ(info.createdDate, "2001-02-03T04:05:06");
    EXPECT_EQ(info.lastEditor, VsfFacade::myname());
    EXPECT_EQ(info.lastEditedDate.size(), 19u);
    EXPECT_EQ(info.createdOnKt, 1);
}

TEST_F(VoiceCreation, AnonymousVoicesAndTheirKeyBanks)
{
    VsfParts::StreamFactory::Empty &waves = VsfParts::StreamFactory::Empty::instance();
    const auto voice = VsfFacade::Anonymous::create(waves);
    ASSERT_TRUE(voice);
    EXPECT_EQ(voice->Information().voiceMsb, 125);
    EXPECT_EQ(voice->Information().voiceLsb, 64);
    EXPECT_EQ(voice->Information().voicePcNum, 2);
    EXPECT_EQ(voice->Label(), "");

    // The first waveform takes the new key bank.
    const VsfFacade::Anonymous::Bank first = VsfFacade::Anonymous::createBank(*voice);
    EXPECT_TRUE(first.success);
    EXPECT_EQ(first.waveform, voice->Waveforms().begin()->first);
    // Once every waveform is full, a new waveform is made.
    auto full = fresh();
    for (const auto &w : full->Waveforms())
        for (std::uint32_t k = 0; k < 16256; ++k)
            full->GetpWvfm(w.first)->CreateKeybank(k);
    const std::uint32_t before = static_cast<std::uint32_t>(full->Waveforms().size());
    const VsfFacade::Anonymous::Bank made = VsfFacade::Anonymous::createBank(*full);
    EXPECT_TRUE(made.success);
    EXPECT_EQ(full->Waveforms().size(), before + 1);
    EXPECT_EQ(made.keybank, 0u);
    EXPECT_TRUE(full->GetpWvfm(made.waveform)->HasKeybank(0));
}

TEST_F(VoiceCreation, InsertionEffectMovesWholeBetweenVoiceAndEffectSet)
{
    auto voice = fresh();
    voice->InsertionEffect().typeMsb = 12;
    voice->InsertionEffect().prm16 = 3.5;
    VsfFacade::loadInsertion(*voice);
    EXPECT_EQ(voice->EffectSet().insertionEffectCopy, voice->InsertionEffect());
    voice->EffectSet().insertionEffectCopy.typeLsb = 9;
    VsfFacade::saveInsertion(*voice);
    EXPECT_EQ(voice->InsertionEffect().typeLsb, 9);
    EXPECT_EQ(voice->InsertionEffect().prm16, 3.5);
}

TEST(VoiceCreationWithoutTypes, CreatorsAnswerNoneWhileTheTypesAreNotRegistered)
{
    // No universal or drum-kit class is registered in this test.
    const VsfTest::WithoutBuiltInTypes withoutBuiltInTypes;
    EXPECT_FALSE(VsfFacade::Uneditable::create(VSF::VOICE_TYPE_UNIVERSAL, VsfFacade::VoiceNumber{}, 8));
    EXPECT_FALSE(VsfFacade::Uneditable::create(VSF::VOICE_TYPE_DRUM_KIT, VsfFacade::VoiceNumber{}, 79));
    EXPECT_FALSE(VsfFacade::Anonymous::create(VsfParts::StreamFactory::Empty::instance()));
}

TEST(VoiceBareValues, VoiceSetAndInformation)
{
    VSF::UVF_VOICE_SET set;
    const VSF::UVF_VOICE_SET untouched;
    VsfFacade::Bare::init(set);
    EXPECT_EQ(set.velocityToPortamentoTimeReferenceVelocity, 1);
    EXPECT_EQ(set.portamentoMinimumTimeLimiter, 1);
    EXPECT_EQ(set.mwPmodDepth, 10);
    EXPECT_EQ(set.catAmpControl, 74);
    EXPECT_EQ(set.panelSustain, 100);
    EXPECT_EQ(set.eqLowFreq, 12);
    EXPECT_EQ(set.eqLowGain, 64);
    EXPECT_EQ(set.eqHiFreq, 54);
    EXPECT_EQ(set.eqHiGain, 64);
    EXPECT_EQ(set.harmonyType, 0);
    EXPECT_EQ(set.harmonyVolume, 100);
    EXPECT_EQ(set.harmonyAssignPart, 0);
    EXPECT_EQ(set.harmonyChordNote, 0);
    EXPECT_EQ(set.harmonyTouchLimit, 0);
    EXPECT_EQ(set.monoPoly, untouched.monoPoly);  // fields not listed keep their values
    EXPECT_EQ(set.volume, untouched.volume);

    VSF::UVF_INFORMATION info;
    VsfFacade::Bare::init(info);
    EXPECT_EQ(info.createdOnKt, 1);

    VSF::UVF_KEYBANK keybank;
    VsfFacade::Bare::init(keybank);
    EXPECT_EQ(keybank, VSF::UVF_KEYBANK());

    VoiceTest::QtMessages messages;
    struct Unlisted {
        int value = 7;
    } unlisted;
    VsfFacade::Bare::init(unlisted);
    EXPECT_EQ(unlisted.value, 7);
    EXPECT_TRUE(messages.has(QtWarningMsg, "Unknown Block"));
}

TEST(VoiceBareValues, TheDefaultTouchCurveRisesToZero)
{
    EXPECT_EQ(VsfFacade::Bare::tTchCrvA[0], -128);
    EXPECT_EQ(VsfFacade::Bare::tTchCrvA[15], -40);
    EXPECT_EQ(VsfFacade::Bare::tTchCrvA[64], -11);
    EXPECT_EQ(VsfFacade::Bare::tTchCrvA[123], -1);
    EXPECT_EQ(VsfFacade::Bare::tTchCrvA[127], 0);
    for (int i = 1; i < 128; ++i)
        EXPECT_LE(VsfFacade::Bare::tTchCrvA[i - 1], VsfFacade::Bare::tTchCrvA[i]) << i;
}

TEST(VoiceBareValues, TouchTablesRiseOrFallWithTheSettingsSizeAsSensitivity)
{
    struct Case {
        int setting;
        int first;
        int last;
        int sens;
    };
    const Case cases[] = {{0, 0, 127, 0}, {37, 0, 127, 37}, {-100, 255, 128, 100}};
    for (const Case &c : cases) {
        const VSF::UVF_TABLE_SENS t = Application::VsfParameterTraits::TouchFilterSens::Vlz::toValue(c.setting);
        EXPECT_EQ(t.Area()[0], c.first) << c.setting;
        EXPECT_EQ(t.Area()[127], c.last) << c.setting;
        EXPECT_EQ(t.Area()[64], c.setting >= 0 ? 64 : 191) << c.setting;
        for (std::size_t i = 128; i < VSF::UVF_TABLE::AREA_SIZE; ++i)
            ASSERT_EQ(t.Area()[i], 0xFF) << c.setting << " byte " << i;
        EXPECT_EQ(t.kind, VSF::UVF_TABLE::KIND_DATA);
        EXPECT_EQ(t.sens, c.sens);
        EXPECT_EQ(t.number, 0);
        EXPECT_EQ(t.packagedNumber, -1);
        EXPECT_EQ(t.option1, 1);
    }
    // A bare filter table takes the curve, its kind and the sensitivity of
    // setting 0 and keeps its other fields.
    VSF::UVF_TABLE_SENS table;
    table.number = 9;
    table.idNumber = 4;
    VsfFacade::Bare::initTouchFilter(table);
    EXPECT_EQ(table.number, 0);
    EXPECT_EQ(table.sens, 0);
    EXPECT_EQ(table.Area()[100], 100);
    EXPECT_EQ(table.idNumber, 4);
    EXPECT_EQ(table.kind, VSF::UVF_TABLE::KIND_DATA) << "the entries are a data curve, never a preset number";
}

TEST(VoiceBareValues, ChipFilterTypesMapToGenericOnes)
{
    const int generic[22] = {0, 1, 2, 3, 4, 5, 1, 5, 3, 9, 10, 11, 12, 13, 2, 4, 16, 1, 3, 5, 2, 4};
    for (int type = 0; type < 22; ++type)
        EXPECT_EQ(VsfFacade::Bare::changeFiltType2Generic(type), generic[type]) << type;
    for (int type : {22, 100, -1})
        EXPECT_EQ(VsfFacade::Bare::changeFiltType2Generic(type), 1) << type;
}

// ------------------------------------------------------------------ type texts

TEST(VoiceTypeTexts, TextsBothWays)
{
    const char *const texts[] = {"universal", "legacy", "normal", "drum", "natural", "organ", "xa",
                                 "dravo",     "ox",     "perc",   "fm",   "an",      "wg"};
    for (int type = 0; type < 13; ++type) {
        EXPECT_EQ(VoiceTraits::toString(type), texts[type]);
        EXPECT_EQ(VoiceTraits::fromString(texts[type]), type);
    }
    for (int type : {13, 99, -1})
        EXPECT_EQ(VoiceTraits::toString(type), "unknown");
    for (const char *text : {"Drum", "", "unknown", "drum "})
        EXPECT_EQ(VoiceTraits::fromString(text), 13) << text;
}

TEST(VoiceTypeTexts, UserBanks)
{
    for (int msb = 0; msb < 256; ++msb)
        EXPECT_EQ(VoiceTraits::isUserBank(static_cast<unsigned char>(msb)), msb == 62 || msb == 63) << msb;
}

TEST_F(VoiceCreation, ExtensionsByPrefixTypeAndBank)
{
    struct Case {
        VSF::UVF_VOICE_TYPE type;
        std::int32_t prefix;
        std::uint8_t msb;
        const char *extension;
    };
    const Case cases[] = {
        {VSF::VOICE_TYPE_EKB_NORMAL, 3, 0, "bzq"},     {VSF::VOICE_TYPE_EKB_NORMAL, 3, 126, "bzq"},
        {VSF::VOICE_TYPE_EKB_NORMAL, 0, 126, "sfx"},   {VSF::VOICE_TYPE_EKB_NORMAL, 19, 0, "vce"},
        {VSF::VOICE_TYPE_EKB_NORMAL, 0, 8, "bzq"},     {VSF::VOICE_TYPE_EKB_NORMAL, -4, 127, "drm"},
        {VSF::VOICE_TYPE_EKB_NORMAL, 18, 0, "jws"},    {VSF::VOICE_TYPE_EKB_NORMAL, 1, 0, "drm"},
        {VSF::VOICE_TYPE_DRUM_KIT, 0, 126, "drm"},     {VSF::VOICE_TYPE_DRAVO, 0, 126, "xa2"},
        {VSF::VOICE_TYPE_XA_PHRASE, 0, 0, "xar"},      {VSF::VOICE_TYPE_XA_PHRASE, 11, 0, "org"},
    };
    for (const Case &c : cases) {
        VoiceTraits::registerClass(typeid(VOICEDATA_TEST), c.type, ContentId::VOICE);
        auto voice = fresh();
        voice->Information().voicePrefixID = c.prefix;
        voice->Information().voiceMsb = c.msb;
        EXPECT_EQ(VoiceTraits::toExtention(*voice), c.extension) << c.type << " " << c.prefix << " " << int(c.msb);
    }
}

TEST_F(VoiceCreation, KeywordsComeFromTheVoicesClassAndInformation)
{
    struct Case {
        VSF::UVF_VOICE_TYPE type;
        ContentId::Type kind;
        VSF::UVF_FLAG createdOnKt;
        const char *keywords;
    };
    const Case cases[] = {
        {VSF::VOICE_TYPE_DRUM_KIT, ContentId::DRUM, 0, "uvf.drum.n.user"},
        {VSF::VOICE_TYPE_DRUM_KIT, ContentId::PRESETDRUM, 0, "uvf.drum.n.preset"},
        {VSF::VOICE_TYPE_EKB_LEGACY, ContentId::PRESETVOICE, 1, "uvf.legacy.y.preset"},
        {VSF::VOICE_TYPE_EKB_LEGACY, ContentId::VOICE, 0, "uvf.legacy.n.user"},
        {VSF::VOICE_TYPE_UNIVERSAL, ContentId::VOICE, 1, "uvf.universal.y.user"},
    };
    for (const Case &c : cases) {
        VoiceTraits::registerClass(typeid(VOICEDATA_TEST), c.type, c.kind);
        auto voice = fresh();
        voice->Information().createdOnKt = c.createdOnKt;
        EXPECT_EQ(VoiceTraits::toVoiceType(*voice), c.type);
        EXPECT_EQ(VoiceTraits::toContentType(*voice), c.kind);
        EXPECT_EQ(ContentTraits::Unofficial::encode(*voice), c.keywords);
        Database::Tag tag("Grand", "uvf", "", "");
        EXPECT_EQ(ContentTraits::Unofficial::toDatabase(*voice, tag).type, c.keywords);
        EXPECT_EQ(tag.title, "Grand");
    }
    // A class no one registered has no voice type and is a normal voice.
    VoiceTraits::unregisterClass(typeid(VOICEDATA_TEST));
    auto voice = fresh();
    voice->DeleteInformation();
    EXPECT_EQ(VoiceTraits::toVoiceType(*voice), 13);
    EXPECT_EQ(VoiceTraits::toContentType(*voice), ContentId::VOICE);
    EXPECT_EQ(ContentTraits::Unofficial::encode(*voice), "uvf.unknown.n.user");
}

TEST_F(VoiceCreation, AStoredVoiceFileIdentifiesByItsKeywordText)
{
    VsfFacade::startUp();
    const std::string text = voiceFile(1, 0, "1.10");
    Database::Tag identified;
    std::istringstream in(text);
    ContentTraits::FromFile::identity(in, Database::Tag("Grand", "uvf", "", ""), &identified);
    EXPECT_EQ(identified.title, "Grand");
    EXPECT_EQ(identified.type, "uvf.universal.n.user");
    std::istringstream broken(text.substr(0, text.size() / 2));
    ContentTraits::FromFile::identity(broken, Database::Tag("Grand", "uvf", "", ""), &identified);
    EXPECT_FALSE(identified);
    ContentTraits::setVoiceContentReader(nullptr);
}

}  // namespace
