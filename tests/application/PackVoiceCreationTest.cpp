// New and converted voices: their bank, program number, title and file; the
// checks that refuse a voice; the bare state of new universal voices and
// drum kits; and the element layouts of the four kinds.

#include "application/support/PackTestSupport.h"

#include "application/compiler/Compiler.h"
#include "application/pack/VoiceTypeCommon.h"
#include "application/pack/VoiceTypes.h"
#include "application/voice/VsfCompatibility.h"
#include "vsf/voice-derived/drum-kit/vsf_vcedata_drum_kit.h"
#include "vsf/voice-derived/drum-kit/vsf_vcedata_drum_kit_editable.h"
#include "vsf/voice-derived/ekb-legacy/vsf_vcedata_ekb_legacy_editable.h"
#include "vsf/voice-derived/universal/vsf_vcedata_universal.h"

namespace {

using namespace PackTest;
namespace ContentId = Application::ContentId;
using Command = DataModelPack::Command;
using Application::VsfFacade::VoiceNumber;
using Position = Application::VoiceTraits::Position;

VSF::IOSTREAM_FACTORY &noWaves()
{
    return Application::VsfParts::StreamFactory::Empty::instance();
}

// A voice of class V with its numbers and `elements` elements, each playing
// a waveform of its own number (a kit's element n on key keys[n] when given).
template <class V>
std::string fileOf(int msb, int lsb, int pcn, int elements = 1, const std::vector<int> &keys = {})
{
    V voice(noWaves());
    VSF::UVF_INFORMATION &info = voice.Information();
    info.voiceMsb = static_cast<std::uint8_t>(msb);
    info.voiceLsb = static_cast<std::uint8_t>(lsb);
    info.voicePcNum = static_cast<std::uint8_t>(pcn);
    voice.CreateVoiceCommon();
    for (int e = 0; e < elements; ++e) {
        voice.ElementOscBlock(e).waveformNum = e;
        if (e < static_cast<int>(keys.size())) {
            auto &record = voice.GetpVcCmn()->GetpVcElm(e)->GetData();
            record.noteLimitLo = record.noteLimitHi = keys[static_cast<std::size_t>(e)];
        }
    }
    std::ostringstream out;
    voice.Output(out);
    return out.str();
}

int elementCount(const VSF::VOICEDATA &voice)
{
    int count = 0;
    for (std::int32_t e = voice.BeginVoiceElementNumber(); e >= 0; e = voice.NextVoiceElementNumber(e))
        ++count;
    return count;
}

std::string legacyFile(int msb, int lsb, int pcn, int elements = 1)
{
    return fileOf<VSF::VOICEDATA_EKB_LEGACY_EDITABLE>(msb, lsb, pcn, elements);
}

std::string packVoiceCreationUniversalFile(int msb, int lsb, int pcn, int elements = 1)
{
    return fileOf<VSF::VOICEDATA_UNIVERSAL>(msb, lsb, pcn, elements);
}

std::string kitFile(int msb, int lsb, int pcn, int elements = 1, const std::vector<int> &keys = {})
{
    return fileOf<VSF::VOICEDATA_DRUM_KIT>(msb, lsb, pcn, elements, keys);
}

std::string editableKitFile(int msb, int lsb, int pcn, int elements = 1, const std::vector<int> &keys = {})
{
    return fileOf<VSF::VOICEDATA_DRUM_KIT_EDITABLE>(msb, lsb, pcn, elements, keys);
}

class PackVoiceCreation : public PackFixture {
protected:
    static void SetUpTestSuite() { Application::VsfFacade::startUp(); }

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

    bool createVoice(const QString &name = QString())
    {
        auto &create = model->command<Command::CreateVoice>();
        create(name);
        return create.result();
    }

    bool createDrum(int elementCount, const QString &name = QString())
    {
        auto &create = model->command<Command::CreateDrum>();
        create(std::make_pair(name, elementCount));
        return create.result();
    }

    std::string putAs(const std::string &pack, const std::string &title, const std::string &file,
                      ContentId::Type kind)
    {
        return put(pack, title, file, voiceType(kind));
    }

    std::unique_ptr<VSF::VOICEDATA> stored(const std::string &key)
    {
        const auto item = source->query(key);
        const auto in = item ? item->reader() : nullptr;
        return in ? Application::VsfFacade::Uneditable::open(*in) : nullptr;
    }
};

TEST_F(PackVoiceCreation, AVoiceFromAPresetFileTakesTheFirstFreeProgramNumberOfItsBank)
{
    const std::string pack = newPack("Mine", 2);
    for (int pcn : {0, 1, 3})
        putAs(pack, "Voice" + std::to_string(pcn), legacyFile(63, 2, pcn), ContentId::PRESETVOICE);
    putAs(pack, "Other bank", legacyFile(63, 5, 2), ContentId::PRESETVOICE);
    putAs(pack, "Drum", kitFile(62, 2, 2), ContentId::DRUM);
    open(pack);
    QSignalSpy resets(model.get(), &DataModelPack::reset);

    ASSERT_TRUE(createCustom(QString(), presetFile(legacyFile(0, 0, 77))));
    EXPECT_EQ(resets.count(), 1);
    const std::string key = keyOfTitle(pack, "Normal Voice 2");
    ASSERT_FALSE(key.empty());
    EXPECT_EQ(numbersOf(key), (VoiceNumber{63, 2, 2}));
    EXPECT_EQ(model->query(model->size() - 1).key, key);
    EXPECT_EQ(model->query(model->size() - 1).id(), ContentId::PRESETVOICE);

    // The voice name in the file is the item's title; the file is still an
    // editable legacy voice.
    const auto voice = stored(key);
    ASSERT_TRUE(voice);
    EXPECT_NE(dynamic_cast<VSF::VOICEDATA_EKB_LEGACY_EDITABLE *>(voice.get()), nullptr);
    EXPECT_EQ(static_cast<const VSF::VOICEDATA &>(*voice).Information().voiceName, "Normal Voice 2");
}

TEST_F(PackVoiceCreation, NewVoicesAndKitsAreNumberedNamedAndStampedInTheirOwnBanks)
{
    // Normal voices at 0, 1 and 3 of LSB 2, one of another LSB, a kit at 0.
    const std::string pack = newPack("Mine", 2);
    for (int pcn : {0, 1, 3})
        putAs(pack, "Voice" + std::to_string(pcn), packVoiceCreationUniversalFile(63, 2, pcn), ContentId::VOICE);
    putAs(pack, "Elsewhere", packVoiceCreationUniversalFile(63, 5, 2), ContentId::VOICE);
    open(pack);

    struct Case {
        const char *what;
        std::function<bool()> create;
        const char *title;
        VoiceNumber numbers;
        ContentId::Type kind;
    };
    const Case cases[] = {
        {"normal voice", [&] { return createVoice(); }, "Normal Voice 2", {63, 2, 2}, ContentId::VOICE},
        {"next normal voice", [&] { return createVoice(); }, "Normal Voice 4", {63, 2, 4}, ContentId::VOICE},
        {"drum kit", [&] { return createDrum(128); }, "Drum Voice 0", {62, 2, 0}, ContentId::DRUM},
        {"named drum kit", [&] { return createDrum(79, QStringLiteral("Kit")); }, "Kit", {62, 2, 1},
         ContentId::DRUM},
        {"name taken", [&] { return createVoice(QStringLiteral("Voice0")); }, "Voice0 001", {63, 2, 5},
         ContentId::VOICE},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t rows = model->size();
        ASSERT_TRUE(c.create());
        EXPECT_EQ(model->size(), rows + 1);
        const std::string key = keyOfTitle(pack, c.title);
        ASSERT_FALSE(key.empty());
        EXPECT_EQ(numbersOf(key), c.numbers);
        EXPECT_EQ(model->query(model->size() - 1).key, key);
        EXPECT_EQ(model->query(model->size() - 1).id(), c.kind);
        const auto voice = stored(key);
        ASSERT_TRUE(voice);
        EXPECT_EQ(Application::VoiceTraits::toContentType(*voice), c.kind);
        EXPECT_EQ(static_cast<const VSF::VOICEDATA &>(*voice).Information().voiceName, c.title);
        EXPECT_EQ(static_cast<const VSF::VOICEDATA &>(*voice).Information().createdOnKt, 1);
    }
}

TEST_F(PackVoiceCreation, ANewVoiceHasEightElementsAndANewKitOneElementPerKey)
{
    const std::string pack = newPack("Mine", 2);
    open(pack);
    VoiceTest::QtMessages messages;
    ASSERT_TRUE(createVoice());
    const int counts[] = {0, 1, 79, 80, 128};
    for (int count : counts)
        ASSERT_TRUE(createDrum(count, QString::fromLatin1("Kit %1").arg(count)));
    EXPECT_FALSE(messages.has(QtWarningMsg, "Unknown Block")) << "every record has its bare values";

    const auto voice = stored(keyOfTitle(pack, "Normal Voice 0"));
    ASSERT_TRUE(voice);
    const VSF::VOICEDATA &normal = *voice;
    EXPECT_EQ(elementCount(normal), 8);
    EXPECT_EQ(normal.Information().icon, "T010");
    EXPECT_EQ(normal.Information().voicePrefixID, 0);
    EXPECT_EQ(normal.VoiceSet().partOctaveLeft, 1);
    EXPECT_EQ(normal.VoiceSet().partOctaveRight, 0);
    EXPECT_EQ(model->query(0).tag.icon, "T010");

    // A kit of up to 79 elements lies on the instruments' drum keys, C#-1
    // to G5, waveform n on key n + 13, and counts as a 79-key kit; a larger
    // one on every key, waveform n on key n. The bare kit completes a
    // smaller one to its keys; only the factory's elements play waves.
    for (int count : counts) {
        SCOPED_TRACE(count);
        const auto read = stored(keyOfTitle(pack, "Kit " + std::to_string(count)));
        ASSERT_TRUE(read);
        const VSF::VOICEDATA &kit = *read;
        const bool drumKeys = count <= 79;
        const std::int32_t first = drumKeys ? 13 : 0;
        const std::int32_t keys = drumKeys ? 79 : 128;
        ASSERT_EQ(elementCount(kit), keys);
        EXPECT_EQ(static_cast<int>(kit.Waveforms().size()), count);
        EXPECT_EQ(Application::VsfFacade::getDrumKitElementCount(kit), keys);
        for (std::int32_t e = 0; e < keys; ++e) {
            const VSF::UVF_VOICE_ELEMENT &element = kit.GetpVcCmn()->GetpVcElm(e)->GetData();
            EXPECT_EQ(element.noteLimitLo, first + e);
            EXPECT_EQ(element.noteLimitHi, first + e);
            EXPECT_EQ(element.velocityLimitLo, 1);
            EXPECT_EQ(element.velocityLimitHi, 127);
            EXPECT_EQ(kit.GetWaveformNumElementOscBlock(e), e < count ? e : -1) << "element " << e;
        }
        // The key the editor opens a kit on, G5, has a waveform of its own
        // in the kits of the console's and the window's sizes.
        Position positions[128];
        ASSERT_TRUE(Application::VoiceTraits::Type<ContentId::DRUM>::bridgeElements(
            dynamic_cast<const VSF::VOICEDATA_DRUM_KIT *>(&kit), positions));
        if (count == 79 || count == 128) {
            ASSERT_TRUE(positions[91].first);
            EXPECT_GE(kit.GetWaveformNumElementOscBlock(std::int32_t(positions[91].second)), 0);
        }
        EXPECT_EQ(kit.Information().icon, "T009");
        EXPECT_EQ(kit.Information().voicePrefixID, 1);
        EXPECT_EQ(kit.VoiceSet().partOctaveLeft, 0);
        EXPECT_EQ(kit.VoiceSet().partOctaveRight, -1);
    }
}

// Compiled for a 79-key model, a new kit of 79 elements keeps every
// waveform and is not shrunk; a 128-key kit is shrunk to the model's keys,
// and the compile says so. A kit stored before new kits lay on the drum keys
// (the factory's 79 waveforms completed to 128 keys, waveform n on key n)
// compiles as it did: shrunk, its waveforms below C#-1 gone. A 128-key
// model shrinks none.
TEST_F(PackVoiceCreation, AModelOf79KeysShrinksOnlyTheKitsBeyondThem)
{
    const std::string pack = newPack("Mine", 2);
    open(pack);
    ASSERT_TRUE(createDrum(79, QStringLiteral("New")));
    ASSERT_TRUE(createDrum(128, QStringLiteral("Full")));
    {
        auto kit = VSF::FACTORY::CreateDrumKitVoiceData(79, noWaves(), "");
        ASSERT_TRUE(Application::VoiceTraits::Type<ContentId::DRUM>::bare(
            dynamic_cast<VSF::VOICEDATA_DRUM_KIT *>(kit.get())));
        kit->Information().createdOnKt = 1;
        std::ostringstream out;
        kit->Output(out);
        putAs(pack, "Old", out.str(), ContentId::DRUM);
    }
    struct Case {
        const char *title;
        const char *model;
        bool shrunk;
        std::size_t waveforms;
    };
    const Case cases[] = {
        {"New", "Arvena", false, 79},    {"Full", "Arvena", true, 79},     {"Old", "Arvena", true, 66},
        {"New", "ZELTA-W50", false, 79}, {"Full", "ZELTA-W50", false, 128}, {"Old", "ZELTA-W50", false, 79},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.title) + " for " + c.model);
        const std::string key = keyOfTitle(pack, c.title);
        const auto item = source->query(key);
        ASSERT_TRUE(item);
        Application::Voice::Compiler compiler(dir.path().toStdString(), *store, waves,
                                              Application::Voice::CompileTarget::of(c.model), false);
        const auto voice = compiler.voice(*item, false);
        ASSERT_TRUE(voice);
        EXPECT_EQ(compiler.shrunk(key), c.shrunk);
        EXPECT_EQ(voice->Waveforms().size(), c.waveforms);
    }
}

TEST_F(PackVoiceCreation, ATakenNameGetsASerialInTitleAndFile)
{
    const std::string pack = newPack("Mine", 2);
    putAs(pack, "Lead", legacyFile(63, 2, 0), ContentId::PRESETVOICE);
    open(pack);
    ASSERT_TRUE(createCustom(QStringLiteral("Lead"), presetFile(legacyFile(0, 0, 0))));
    const std::string key = keyOfTitle(pack, "Lead 001");
    ASSERT_FALSE(key.empty());
    const auto voice = stored(key);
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
        {"pack without lsb", 255, legacyFile(0, 0, 0), "no lsb"},
        {"missing preset file", 2, std::string(), nullptr},
        {"no voice in the file", 2, "plain text", "vsf.create 1"},
        {"a preset drum kit", 2, kitFile(0, 0, 0), "toNative 1"},
        {"a legacy voice not marked editable", 2, fileOf<VSF::VOICEDATA_EKB_LEGACY>(0, 0, 0), "toNative 1"},
        {"nine elements", 2, legacyFile(0, 0, 0, 9), "vsf.check could not passed 1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string pack = newPack(c.what, c.lsb);
        put(pack, "Style", "s");
        open(pack);
        const QString path = c.file.empty() ? dir.filePath("absent.uvf") : presetFile(c.file);
        VoiceTest::QtMessages messages;
        EXPECT_FALSE(createCustom(QString(), path));
        EXPECT_EQ(packTitles(pack), (std::vector<std::string>{"Style"}));
        if (c.logged) {
            EXPECT_TRUE(messages.has(QtWarningMsg, c.logged));
        } else {
            EXPECT_FALSE(messages.has(QtWarningMsg, "no lsb"));
            EXPECT_FALSE(messages.has(QtWarningMsg, "vsf.create"));
        }
    }
}

TEST_F(PackVoiceCreation, BlankVoicesNeedAPackWithABank)
{
    const std::string pack = newPack("No bank");
    put(pack, "Style", "s");
    open(pack);
    VoiceTest::QtMessages messages;
    EXPECT_FALSE(createVoice());
    EXPECT_FALSE(createDrum(79));
    EXPECT_EQ(messages.count("no lsb " + pack), 2u);
    EXPECT_EQ(packTitles(pack), (std::vector<std::string>{"Style"}));
}

TEST_F(PackVoiceCreation, AFullBankTakesNoMoreVoicesOfItsMsb)
{
    const std::string pack = newPack("Mine", 2);
    for (int pcn = 0; pcn < 128; ++pcn)
        putAs(pack, "v" + std::to_string(pcn), packVoiceCreationUniversalFile(63, 2, pcn, 0), ContentId::VOICE);
    open(pack);
    VoiceTest::QtMessages messages;
    EXPECT_FALSE(createVoice());
    EXPECT_TRUE(messages.has(QtWarningMsg, "no pc# 63 2"));
    EXPECT_FALSE(createCustom(QString(), presetFile(legacyFile(0, 0, 0))));
    EXPECT_EQ(model->size(), 128u);
    EXPECT_TRUE(createDrum(79)) << "kits have a bank of their own";
    EXPECT_EQ(numbersOf(keyOfTitle(pack, "Drum Voice 0")), (VoiceNumber{62, 2, 0}));
}

TEST_F(PackVoiceCreation, APresetKitIsAnEditableKitWithOneElementPerKey)
{
    const std::string pack = newPack("Mine", 2);
    open(pack);
    auto &create = model->command<Command::CreateCustomDrum>();
    VoiceTest::QtMessages messages;
    create({QString(), presetFile(editableKitFile(0, 0, 0, 2, {36, 36})), 79});
    EXPECT_FALSE(create.result());
    EXPECT_TRUE(messages.has(QtWarningMsg, "vsf.check could not passed 3"));

    create({QString(), presetFile(editableKitFile(0, 0, 0, 2, {36, 38})), 79});
    EXPECT_TRUE(create.result());
    const std::string key = keyOfTitle(pack, "Drum Voice 0");
    ASSERT_FALSE(key.empty());
    EXPECT_EQ(numbersOf(key), (VoiceNumber{62, 2, 0}));
    EXPECT_EQ(model->query(model->size() - 1).id(), ContentId::PRESETDRUM);
    const auto kit = stored(key);
    ASSERT_TRUE(kit);
    EXPECT_NE(dynamic_cast<VSF::VOICEDATA_DRUM_KIT_EDITABLE *>(kit.get()), nullptr);
    EXPECT_EQ(elementCount(*kit), 2) << "a preset kit is kept as read";

    // A plain kit is not an editable one, nor is an editable legacy voice.
    create({QString(), presetFile(kitFile(0, 0, 0, 2, {36, 38})), 79});
    EXPECT_FALSE(create.result());
    EXPECT_TRUE(messages.has(QtWarningMsg, "toNative 3"));
    const std::size_t warned = messages.count("toNative 3");
    create({QString(), presetFile(legacyFile(0, 0, 0)), 79});
    EXPECT_FALSE(create.result());
    EXPECT_EQ(messages.count("toNative 3"), warned + 1);
    EXPECT_EQ(model->size(), 1u);
}

TEST_F(PackVoiceCreation, AConversionAddsANumberedCopyAndKeepsTheSource)
{
    const std::string pack = newPack("Mine", 2);
    const std::string original = putAs(pack, "Original", legacyFile(63, 7, 40), ContentId::PRESETVOICE);
    put(pack, "Style", "s");
    putAs(pack, "Taken", legacyFile(63, 2, 0), ContentId::PRESETVOICE);
    putAs(pack, "Kit", kitFile(62, 2, 0, 1, {36}), ContentId::DRUM);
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
    const std::string converted = keyOfTitle(pack, "Converted");
    EXPECT_EQ(numbersOf(converted), (VoiceNumber{63, 2, 1}));
    EXPECT_NE(dynamic_cast<VSF::VOICEDATA_EKB_LEGACY_EDITABLE *>(stored(converted).get()), nullptr);

    // A kit is no normal voice, and a plain kit no editable one.
    VoiceTest::QtMessages messages;
    convert({QStringLiteral("Kit as voice"), 3, QStringLiteral("Arvena")});
    EXPECT_FALSE(convert.result());
    EXPECT_TRUE(messages.has(QtWarningMsg, "toNative 1"));
    auto &convertDrum = model->command<Command::ConvertDrumVoice>();
    convertDrum({QStringLiteral("Kit copy"), 3, QStringLiteral("Arvena")});
    EXPECT_FALSE(convertDrum.result());
    EXPECT_TRUE(messages.has(QtWarningMsg, "toNative 3"));
    EXPECT_TRUE(keyOfTitle(pack, "Kit copy").empty());
}

// An editable legacy voice whose one element plays a Corvik5 preset waveform.
std::string legacyPlaying(std::uint32_t corvik5Waveform)
{
    VSF::VOICEDATA_EKB_LEGACY_EDITABLE voice(noWaves());
    voice.Information().voiceMsb = 63;
    voice.Information().voiceLsb = 2;
    VSF::UVF_TEXT_AND_NUMBER &reference = voice.ElementOscBlock(0).presetWaveformProduct;
    reference.text = "Corvik5";
    reference.number = corvik5Waveform;
    reference.present = true;
    std::ostringstream out;
    voice.Output(out);
    return out.str();
}

TEST_F(PackVoiceCreation, AConversionMapsEveryPresetWaveformOntoTheModelOrStoresNothing)
{
    const std::string pack = newPack("Mine", 2);
    putAs(pack, "Mapped", legacyPlaying(1), ContentId::PRESETVOICE);
    putAs(pack, "No counterpart", legacyPlaying(1355), ContentId::PRESETVOICE);
    open(pack);
    auto &convert = model->command<Command::ConvertNormalVoice>();

    convert({QStringLiteral("For Arvena"), 0, QStringLiteral("Arvena")});
    ASSERT_TRUE(convert.result());
    const auto copy = stored(keyOfTitle(pack, "For Arvena"));
    ASSERT_TRUE(copy);
    const auto &legacy = dynamic_cast<VSF::VOICEDATA_EKB_LEGACY_EDITABLE &>(*copy);
    EXPECT_EQ(legacy.ElementOscBlock(0).presetWaveformProduct.text, "Arvena");
    EXPECT_EQ(legacy.ElementOscBlock(0).presetWaveformProduct.number, 4927u);

    VoiceTest::QtMessages messages;
    convert({QStringLiteral("Half converted"), 1, QStringLiteral("Arvena")});
    EXPECT_FALSE(convert.result());
    EXPECT_TRUE(messages.has(QtWarningMsg, "vsf.prepare 1"));
    EXPECT_TRUE(keyOfTitle(pack, "Half converted").empty());
    EXPECT_EQ(model->size(), 3u);
}

TEST_F(PackVoiceCreation, ADrumConversionStampsTheKitsBankAndTheFreeNumber)
{
    const std::string pack = newPack("Mine", 2);
    const std::string original =
        putAs(pack, "Original", editableKitFile(62, 9, 30, 2, {36, 38}), ContentId::PRESETDRUM);
    putAs(pack, "Kit", kitFile(62, 2, 0, 1, {36}), ContentId::DRUM);
    putAs(pack, "Voice", legacyFile(63, 2, 1), ContentId::PRESETVOICE);
    open(pack);
    const std::string before = contentOfTitle(pack, "Original");
    auto &convert = model->command<Command::ConvertDrumVoice>();
    convert({QString(), 0, QStringLiteral("Arvena")});
    ASSERT_TRUE(convert.result());
    const std::string copy = keyOfTitle(pack, "Drum Voice 1");
    ASSERT_FALSE(copy.empty());
    EXPECT_EQ(numbersOf(copy), (VoiceNumber{62, 2, 1}));
    EXPECT_NE(dynamic_cast<VSF::VOICEDATA_DRUM_KIT_EDITABLE *>(stored(copy).get()), nullptr);
    EXPECT_EQ(numbersOf(original), (VoiceNumber{62, 9, 30}));
    EXPECT_EQ(contentOfTitle(pack, "Original"), before);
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
    create(std::make_pair(QString(), presetFile(legacyFile(0, 0, 0))));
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

TEST(PackVoiceTypes, BareVoicesOfBothKinds)
{
    using Universal = Application::VoiceTraits::Type<ContentId::VOICE>;
    using Kit = Application::VoiceTraits::Type<ContentId::DRUM>;
    EXPECT_EQ(Universal::bare(nullptr), nullptr);
    EXPECT_EQ(Kit::bare(nullptr), nullptr);

    // A universal voice with a single element that plays a preset waveform:
    // the rest are made, and only elements playing their own wave get every key.
    VSF::VOICEDATA_UNIVERSAL voice(noWaves());
    voice.CreateVoiceCommon();
    VSF::UVF_TEXT_AND_NUMBER preset;
    preset.text = "Arvena";
    preset.number = 4;
    preset.present = true;
    voice.ElementOscBlock(0).presetWaveformProduct = preset;
    voice.GetpVcCmn()->GetpVcElm(0)->GetData().noteLimitHi = 60;
    voice.CreateWaveform(1);
    voice.ElementOscBlock(1).waveformNum = 1;
    voice.GetpVcCmn()->GetpVcElm(1)->GetData().noteLimitHi = 60;
    voice.GetpVcCmn()->GetpVcElm(1)->GetData().velocityLimitLo = 30;
    ASSERT_EQ(Universal::bare(&voice), &voice);
    Position positions[8];
    ASSERT_TRUE(Universal::bridgeElements(&voice, positions));
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(positions[i], (Position{true, static_cast<unsigned>(i)})) << i;
    EXPECT_EQ(voice.GetpVcCmn()->GetpVcElm(0)->GetData().noteLimitHi, 60) << "a preset waveform is left alone";
    EXPECT_EQ(voice.GetpVcCmn()->GetpVcElm(1)->GetData().noteLimitHi, 127);
    EXPECT_EQ(voice.GetpVcCmn()->GetpVcElm(1)->GetData().velocityLimitLo, 1);
    EXPECT_EQ(voice.ElementOscBlock(5).releaseOnlyAEG, 1) << "made elements have bare blocks";

    // A kit with an element bank is made whole, but stays unfit for a plain kit.
    VSF::VOICEDATA_DRUM_KIT kit(noWaves());
    kit.CreateVoiceCommon();
    ASSERT_TRUE(kit.GetpVcCmn()->CreateVoiceElement(3));
    ASSERT_TRUE(kit.GetpVcCmn()->CreateElementBank(3, 0));
    ASSERT_EQ(Kit::bare(&kit), &kit);
    EXPECT_EQ(elementCount(kit), 128);
    EXPECT_EQ(kit.GetpVcCmn()->GetpVcElm(3)->GetData().drumSetup.reverbSend, 127);
    Position keys[128];
    EXPECT_FALSE(Kit::bridgeElements(&kit, keys));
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
