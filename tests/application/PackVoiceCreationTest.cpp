// New and converted voices: their bank, program number, title and file; the
// checks that refuse a voice; and the element layouts of the four kinds.

#include "application/support/PackTestSupport.h"

#include "Application/Pack/VoiceTypeCommon.h"

namespace {

using namespace PackTest;
namespace ContentId = Application::ContentId;
using Command = DataModelPack::Command;
using Application::VsfFacade::VoiceNumber;
using Position = Application::VoiceTraits::Position;

// The test type stands for the editable keyboard-legacy voices.
class PackVoiceCreation : public PackFixture {
protected:
    QString presetFile(const std::string &bytes, const QString &name = QStringLiteral("preset.uvf"))
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
        return path;
    }

    bool createCustom(const QString &name, const QString &path)
    {
        auto &create = model->command<Command::CreateCustomVoice>();
        create(std::make_pair(name, path));
        return create.result();
    }

    VoiceKindAs legacy{VSF::VOICE_TYPE_EKB_LEGACY, ContentId::PRESETVOICE};
};

TEST_F(PackVoiceCreation, ANewVoiceTakesTheFirstFreeProgramNumberOfItsBank)
{
    const std::string pack = newPack("Mine", 2);
    for (int pcn : {0, 1, 3})
        putVoice(pack, "Voice" + std::to_string(pcn), 63, 2, pcn, ContentId::PRESETVOICE);
    putVoice(pack, "Other bank", 63, 5, 2, ContentId::PRESETVOICE);
    putVoice(pack, "Drum", 62, 2, 2, ContentId::PRESETVOICE);
    open(pack);
    QSignalSpy resets(model.get(), &DataModelPack::reset);

    ASSERT_TRUE(createCustom(QString(), presetFile(voiceFile(0, 0, 77))));
    EXPECT_EQ(resets.count(), 1);
    const std::string key = keyOfTitle(pack, "Normal Voice 2");
    ASSERT_FALSE(key.empty());
    EXPECT_EQ(numbersOf(key), (VoiceNumber{63, 2, 2}));
    EXPECT_EQ(model->query(model->size() - 1).key, key);
    EXPECT_EQ(model->query(model->size() - 1).id(), ContentId::PRESETVOICE);

    // The voice name in the file is the item's title.
    const auto voice = Application::VsfFacade::Uneditable::open(*source->query(key)->reader());
    ASSERT_TRUE(voice);
    EXPECT_EQ(static_cast<const VSF::VOICEDATA &>(*voice).Information().voiceName, "Normal Voice 2");
}

TEST_F(PackVoiceCreation, ATakenNameGetsASerialInTitleAndFile)
{
    const std::string pack = newPack("Mine", 2);
    putVoice(pack, "Lead", 63, 2, 0, ContentId::PRESETVOICE);
    open(pack);
    ASSERT_TRUE(createCustom(QStringLiteral("Lead"), presetFile(voiceFile(0, 0, 0))));
    const std::string key = keyOfTitle(pack, "Lead 001");
    ASSERT_FALSE(key.empty());
    const auto voice = Application::VsfFacade::Uneditable::open(*source->query(key)->reader());
    ASSERT_TRUE(voice);
    EXPECT_EQ(static_cast<const VSF::VOICEDATA &>(*voice).Information().voiceName, "Lead 001");
}

TEST_F(PackVoiceCreation, RefusalsLeaveThePackAsItWas)
{
    struct Case {
        const char *what;
        int lsb;
        std::string file; // empty: a path that does not exist
        const char *logged;
    };
    const std::vector<Case> cases = {
        {"pack without lsb", 255, voiceFile(0, 0, 0), "no lsb"},
        {"missing preset file", 2, std::string(), nullptr},
        {"no voice in the file", 2, "plain text", "vsf.create 1"},
    };
    for (const Case &c : cases) {
        const std::string pack = newPack(c.what, c.lsb);
        put(pack, "Style", "s");
        open(pack);
        const QString path = c.file.empty() ? dir.filePath("absent.uvf") : presetFile(c.file);
        VoiceTest::QtMessages messages;
        EXPECT_FALSE(createCustom(QString(), path)) << c.what;
        EXPECT_EQ(packTitles(pack), (std::vector<std::string>{"Style"})) << c.what;
        if (c.logged) {
            EXPECT_TRUE(messages.has(QtWarningMsg, c.logged)) << c.what;
        } else {
            EXPECT_FALSE(messages.has(QtWarningMsg, "no lsb")) << c.what;
            EXPECT_FALSE(messages.has(QtWarningMsg, "vsf.create")) << c.what;
        }
    }
}

TEST_F(PackVoiceCreation, AFullBankTakesNoMoreVoicesOfItsMsb)
{
    const std::string pack = newPack("Mine", 2);
    for (int pcn = 0; pcn < 128; ++pcn)
        putVoice(pack, "v" + std::to_string(pcn), 63, 2, pcn, ContentId::PRESETVOICE);
    open(pack);
    VoiceTest::QtMessages messages;
    EXPECT_FALSE(createCustom(QString(), presetFile(voiceFile(0, 0, 0))));
    EXPECT_TRUE(messages.has(QtWarningMsg, "no pc# 63 2"));
    EXPECT_EQ(model->size(), 128u);
}

TEST_F(PackVoiceCreation, APresetOfAnotherKindIsNotTakenAsThisOne)
{
    const std::string pack = newPack("Mine", 2);
    open(pack);
    Application::VoiceTraits::registerClass(typeid(VsfTest::VOICEDATA_TEST), VSF::VOICE_TYPE_DRUM_KIT,
                                            ContentId::DRUM);
    VoiceTest::QtMessages messages;
    EXPECT_FALSE(createCustom(QString(), presetFile(voiceFile(0, 0, 0))));
    EXPECT_TRUE(messages.has(QtWarningMsg, "toNative 1"));
    EXPECT_EQ(model->size(), 0u);
}

TEST_F(PackVoiceCreation, AKitWithTwoElementsOnOneKeyFailsTheCheck)
{
    const std::string pack = newPack("Mine", 2);
    open(pack);
    Application::VoiceTraits::registerClass(typeid(VsfTest::VOICEDATA_TEST), VSF::VOICE_TYPE_DRUM_KIT,
                                            ContentId::PRESETDRUM);
    auto &create = model->command<Command::CreateCustomDrum>();
    VoiceTest::QtMessages messages;
    create({QString(), presetFile(voiceFile(0, 0, 0, 2, {36, 36})), 79});
    EXPECT_FALSE(create.result());
    EXPECT_TRUE(messages.has(QtWarningMsg, "vsf.check could not passed 3"));

    create({QString(), presetFile(voiceFile(0, 0, 0, 2, {36, 38})), 79});
    EXPECT_TRUE(create.result());
    const std::string key = keyOfTitle(pack, "Drum Voice 0");
    ASSERT_FALSE(key.empty());
    EXPECT_EQ(numbersOf(key), (VoiceNumber{62, 2, 0}));
}

TEST_F(PackVoiceCreation, AConversionAddsANumberedCopyAndKeepsTheSource)
{
    const std::string pack = newPack("Mine", 2);
    const std::string original = putVoice(pack, "Original", 63, 7, 40, ContentId::PRESETVOICE);
    put(pack, "Style", "s");
    putVoice(pack, "Taken", 63, 2, 0, ContentId::PRESETVOICE);
    open(pack);
    const std::string before = contentOfTitle(pack, "Original");
    auto &convert = model->command<Command::ConvertNormalVoice>();

    struct Case {
        std::size_t row;
        bool made;
    };
    for (const Case &c : {Case{9, false}, Case{1, false}, Case{0, true}}) {
        const std::size_t size = model->size();
        VoiceTest::QtMessages messages;
        convert({QStringLiteral("Converted"), c.row, QStringLiteral("Arvena")});
        EXPECT_EQ(convert.result(), c.made) << c.row;
        EXPECT_EQ(model->size(), size + (c.made ? 1 : 0)) << c.row;
        if (!c.made) {
            EXPECT_FALSE(messages.has(QtWarningMsg, "vsf")) << c.row;
        }
    }
    EXPECT_EQ(contentOfTitle(pack, "Original"), before);
    EXPECT_EQ(numbersOf(original), (VoiceNumber{63, 7, 40}));
    EXPECT_EQ(numbersOf(keyOfTitle(pack, "Converted")), (VoiceNumber{63, 2, 1}));
}

TEST_F(PackVoiceCreation, ProgressScansTheItemsOfThePack)
{
    const std::string pack = newPack("Mine", 2);
    for (const char *title : {"A", "B", "C"})
        put(pack, title, title);
    open(pack);
    auto &create = model->command<Command::CreateCustomVoice>();
    const Application::IProgressReceiver &progress = create.progress();
    QSignalSpy messages(&progress, &Application::IProgressReceiver::messageChanged);
    QSignalSpy values(&progress, &Application::IProgressReceiver::valueChanged);
    create(std::make_pair(QString(), presetFile(voiceFile(0, 0, 0))));
    ASSERT_TRUE(create.result());
    bool scanning = false;
    for (const QList<QVariant> &m : messages)
        scanning = scanning || m.at(0).toString() == QStringLiteral("Scanning...");
    EXPECT_TRUE(scanning);
    bool ofThree = false;
    for (const QList<QVariant> &v : values)
        ofThree = ofThree || v.at(1).toInt() == 3;
    EXPECT_TRUE(ofThree);
}

TEST(PackVoiceTypeCommon, DefaultNames)
{
    using Normal = Application::VoiceTraits::NVoiceTypeCommon<ContentId::VOICE, VSF::VOICEDATA>;
    using Drum = Application::VoiceTraits::DrumTypeCommon<ContentId::DRUM, VSF::VOICEDATA>;
    EXPECT_EQ(Normal::voiceName(testVoice(0, 0, 0).get()), "Normal Voice 0");
    EXPECT_EQ(Drum::voiceName(testVoice(0, 0, 127).get()), "Drum Voice 127");
    EXPECT_EQ(Normal::voiceName(nullptr), "");
    EXPECT_EQ(Drum::voiceName(nullptr), "");
}

TEST(PackVoiceTypeCommon, KeyboardElementsFillEightPositions)
{
    using Universal = Application::VoiceTraits::NVoiceTypeCommon<ContentId::VOICE, VSF::VOICEDATA>;
    using Legacy = Application::VoiceTraits::NVoiceTypeCommon<ContentId::PRESETVOICE, VSF::VOICEDATA>;

    auto voice = testVoice(0, 0, 0, 0);
    for (int e : {0, 2, 5})
        voice->GetpVcCmn()->CreateVoiceElement(e);
    Position positions[8];
    ASSERT_TRUE(Universal::bridgeElements(voice.get(), positions));
    const Position expected[8] = {{true, 0}, {true, 2}, {true, 5}, {false, 8}, {false, 8}, {false, 8}, {false, 8},
                                  {false, 8}};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(positions[i], expected[i]) << i;

    voice->GetpVcCmn()->GetpVcElm(2)->CreateElementBank(0);
    EXPECT_FALSE(Universal::bridgeElements(voice.get(), positions));
    EXPECT_TRUE(Legacy::bridgeElements(voice.get(), positions));

    auto nine = testVoice(0, 0, 0, 9);
    EXPECT_FALSE(Legacy::bridgeElements(nine.get(), positions));
    EXPECT_FALSE(Legacy::bridgeElements(nullptr, positions));
}

TEST(PackVoiceTypeCommon, DrumElementsSitOnTheirKeys)
{
    using Kit = Application::VoiceTraits::DrumTypeCommon<ContentId::DRUM, VSF::VOICEDATA>;
    Position positions[128];
    struct Case {
        const char *what;
        std::vector<int> keys;
        bool fits;
    };
    for (const Case &c : {Case{"two on one key", {36, 36}, false}, Case{"two keys", {36, 38}, true},
                          Case{"above the keys", {130}, false}}) {
        const auto kit = testVoice(0, 0, 0, static_cast<int>(c.keys.size()), c.keys);
        EXPECT_EQ(Kit::bridgeElements(kit.get(), positions), c.fits) << c.what;
    }
    const auto kit = testVoice(0, 0, 0, 2, {36, 38});
    ASSERT_TRUE(Kit::bridgeElements(kit.get(), positions));
    for (int key = 0; key < 128; ++key) {
        const Position want = key == 36 ? Position{true, 0} : key == 38 ? Position{true, 1} : Position{false, 128};
        EXPECT_EQ(positions[key], want) << key;
    }

    auto wide = testVoice(0, 0, 0, 1, {36});
    wide->GetpVcCmn()->GetpVcElm(0)->GetData().noteLimitHi = 38;
    EXPECT_FALSE(Kit::bridgeElements(wide.get(), positions));
}

} // namespace
