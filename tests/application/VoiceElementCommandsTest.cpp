// The element, bank and wave commands of the voice data model, run as the
// program runs them: the facade's own model on a temporary profile, user
// waves imported into the real wave store, a recording engine as the
// preview. Banks are added from files and user waves and taken away again
// when neither gives a wave; elements are deleted, cut, copied and pasted
// through the application clipboard; editable voices get user elements.
#include "application/facade/Facade.h"
#include "application/voice/VoiceKeywords.h"
#include "application/voice/VsfFacade.h"
#include "foundation/core/VoiceContentReader.h"
#include "application/voice-model/DataModelVoice.h"
#include "application/voice-model/ElementClipboard.h"
#include "application/voice-model/Synth.h"
#include "application/waves/DataModelWave.h"
#include "database/Manipulator.h"
#include "RecordingEngine.h"
#include "WavTestCodec.h"
#include "application/support/WaveTargetFixture.h"
#include "vsf/voice-base/vsf_factory.h"
#include "vsf/voice-derived/ekb-legacy/vsf_vcedata_ekb_legacy_editable.h"
#include "vsf/voice-derived/universal/vsf_vcedata_universal.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using namespace Application;
using Command = DataModelVoice::Command;
using Testing::RecordingEngine;

namespace {

// `elements` elements named "E<n>", each on a waveform of its own with one
// key bank.
template <class V>
std::string voiceElementCommandsStoredVoice(int elements)
{
    V voice(VsfFacade::Uneditable::nowaves());
    voice.CreateVoiceCommon();
    for (int e = 0; e < elements; ++e) {
        const std::uint32_t w = voice.CreateWaveform();
        voice.ElementOscBlock(e).waveformNum = w;
        voice.CreateKeybank(w);
        voice.GetpVcCmn()->GetpVcElm(e)->GetData().name = "E" + std::to_string(e);
    }
    std::ostringstream out;
    voice.Output(out);
    return out.str();
}

// A universal voice as the voice library makes a new one.
std::string newVoice()
{
    auto voice = VSF::FACTORY::CreateUniversalVoiceData(VsfFacade::Uneditable::nowaves(), "Fresh");
    std::ostringstream out;
    voice->Output(out);
    return out.str();
}

struct ClipEntry {
    Database::Tag tag;
    std::string bytes;
};

class VoiceElementCommands : public ApplicationTest::WaveTargetFixture {
protected:
    void SetUp() override
    {
        WaveTargetFixture::SetUp();
        // The element index of resetElement, as the signal names its type.
        qRegisterMetaType<DataModelVoice::IndexType>("IndexType");
        arvena(QStringLiteral("AR-1"));
        environment.preInstalledDataPath = dir.filePath(QStringLiteral("data"));
        start();
        packKey = pack("P");
        leadKey = item(packKey, "Lead", "uvf.universal.n.user", voiceElementCommandsStoredVoice<VSF::VOICEDATA_UNIVERSAL>(8));
        legacyKey = item(packKey, "Legacy", "uvf.legacy.n.preset", voiceElementCommandsStoredVoice<VSF::VOICEDATA_EKB_LEGACY_EDITABLE>(8));
    }

    DataModelVoice &model() { return *facade->data.model.voice; }

    Command::Open::ResultType openVoice(const std::string &key, const std::string &instrument = std::string())
    {
        auto &open = model().command<Command::Open>();
        open(Command::Open::ArgumentType{facade->data.source.pack.get(), packKey, key, instrument});
        return open.result();
    }

    // A WAVE file in the test folder; its path.
    QString wavFile(const char *name, std::uint16_t channels = 1, std::uint32_t frames = 2000)
    {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        const std::string bytes = ApplicationTest::makeWav(channels, 44100, 16, frames);
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
        return path;
    }

    // A user wave of the open target made from a WAVE file; its key.
    std::string userWaveOf(const char *name, std::uint16_t channels)
    {
        const QString path = wavFile(name, channels);
        DataModelWave &waves = *facade->data.model.wave;
        waves.command<DataModelWave::Command::Open>()(QStringLiteral("AR-1"));
        auto &import = waves.command<DataModelWave::Command::ImportWave>();
        import(path);
        EXPECT_TRUE(import.result());
        return waves.size() == 0 ? std::string() : waves.query(waves.size() - 1).key;
    }

    Command::AddBank::ResultType addBank(const Command::AddBank::ArgumentType &argument)
    {
        auto &command = model().command<Command::AddBank>();
        command(argument);
        return command.result();
    }

    template <typename Tag>
    void runRows(const std::vector<std::uint64_t> &rows)
    {
        model().command<Tag>()(Selection<DataModelVoice>{&model(), rows});
    }
    void paste(unsigned long element) { model().command<Command::PasteElement>()(element); }

    std::vector<ClipEntry> clipboard() const
    {
        std::vector<ClipEntry> out;
        std::vector<Database::KeyType> keys;
        facade->clipboard.query("")->ownership().childs(&keys);
        for (const Database::KeyType &key : keys) {
            const auto entry = facade->clipboard.query(key);
            if (!entry)
                continue;
            ClipEntry e;
            entry->tag(&e.tag);
            const auto in = entry->reader();
            e.bytes = in ? std::string(std::istreambuf_iterator<char>(*in), std::istreambuf_iterator<char>()) : "";
            out.push_back(e);
        }
        return out;
    }

    // An entry as the pack manager leaves one.
    void putSong()
    {
        const auto song = facade->clipboard.insert("", Database::Tag("Song", "mid", "", ""));
        ASSERT_TRUE(song);
        *song->writer() << "MThd";
        facade->clipboard.commit();
    }

    QString elementName(unsigned long element) { return model().name(element)->text(); }

    // The element's first parameter (its level), which marks what an element
    // holds: a paste brings the source's value along.
    IParameterFacade &level(unsigned long element)
    {
        return *model().parameter(element, static_cast<VsfParameterId::Element::Type>(0));
    }
    static constexpr int kMark = 50;

    // The stored voice file of an item.
    std::string storedText(const std::string &key)
    {
        const auto found = facade->data.source.pack->query(key);
        const auto in = found ? found->reader() : nullptr;
        return in ? std::string(std::istreambuf_iterator<char>(*in), std::istreambuf_iterator<char>()) : "";
    }

    std::vector<unsigned long> resets(const QSignalSpy &spy) const
    {
        std::vector<unsigned long> out;
        for (const QList<QVariant> &call : spy)
            out.push_back(call.at(0).value<unsigned long>());
        return out;
    }

    RecordingEngine::Log log;
    RecordingEngine::Install install{log};
    std::string packKey;
    std::string leadKey;
    std::string legacyKey;
};

using From = Command::AddBank::ArgumentType::From;

} // namespace

TEST_F(VoiceElementCommands, AddBankKeepsABankOnlyWhenAWaveReachedIt)
{
    ASSERT_TRUE(open("AR-1"));
    const std::string mono = userWaveOf("Mono.wav", 1);
    ASSERT_FALSE(mono.empty());
    const QString file = wavFile("Snare.wav");
    struct Case {
        const char *what;
        Command::AddBank::ArgumentType argument;
        bool ok;
    };
    Command::AddBank::ArgumentType both(From::File(), 0, file);
    both.waveKey = "no-such-wave";
    Command::AddBank::ArgumentType bothGood(From::File(), 0, file);
    bothGood.waveKey = mono;
    const Case cases[] = {
        {"no source", Command::AddBank::ArgumentType(From::File(), 0, QString()), false},
        {"missing file", Command::AddBank::ArgumentType(From::File(), 0, dir.filePath("none.wav")), false},
        {"unknown user wave", Command::AddBank::ArgumentType(From::Database(), 0, "no-such-wave"), false},
        {"file", Command::AddBank::ArgumentType(From::File(), 0, file), true},
        {"user wave", Command::AddBank::ArgumentType(From::Database(), 0, mono), true},
        {"file then an unknown user wave", both, false},
        {"file then a user wave", bothGood, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(openVoice(leadKey).contentType, ContentId::VOICE);
        ASSERT_EQ(model().bankNum(0), 1u);
        QSignalSpy spy(&model(), &DataModelVoice::resetElement);
        const auto result = addBank(c.argument);
        EXPECT_EQ(result.first, c.ok);
        EXPECT_EQ(result.second, 1u) << "the new bank's index, or the count after taking it away";
        EXPECT_EQ(model().bankNum(0), c.ok ? 2u : 1u);
        EXPECT_EQ(resets(spy), std::vector<unsigned long>{0});
        EXPECT_EQ(static_cast<bool>(model().command<Command::AddBank>()), c.ok);
        model().command<Command::Close>()();
    }

    ASSERT_EQ(openVoice(leadKey).contentType, ContentId::VOICE);
    QSignalSpy spy(&model(), &DataModelVoice::resetElement);
    EXPECT_EQ(addBank(Command::AddBank::ArgumentType(From::Database(), 8, mono)),
              (Command::AddBank::ResultType{false, 0}));
    EXPECT_TRUE(spy.isEmpty());
    model().command<Command::Close>()();
    EXPECT_EQ(addBank(Command::AddBank::ArgumentType(From::Database(), 0, mono)),
              (Command::AddBank::ResultType{false, 0}))
        << "nothing open";
}

TEST_F(VoiceElementCommands, ImportedWavesAreStoredInThePackAndSavedUserWavesByTheirKeys)
{
    ASSERT_TRUE(open("AR-1"));
    const std::string stereo = userWaveOf("Stereo.wav", 2);
    ASSERT_FALSE(stereo.empty());
    // A new voice: its elements have no waves yet, so the preview takes it.
    const std::string freshKey = item(packKey, "Fresh", "uvf.universal.n.user", newVoice());
    ASSERT_EQ(openVoice(freshKey).contentType, ContentId::VOICE);
    log.calls.clear();
    ASSERT_TRUE(addBank(Command::AddBank::ArgumentType(From::File(), 0, wavFile("Snare.wav"))).first);
    EXPECT_NE(std::find(log.calls.begin(), log.calls.end(), "reflectPlayData"), log.calls.end())
        << "the voice went to the preview again with its waves";
    ASSERT_TRUE(addBank(Command::AddBank::ArgumentType(From::Database(), 1, stereo)).first);
    auto &save = model().command<Command::Save>();
    save();
    ASSERT_TRUE(save.result());
    model().command<Command::Close>()();

    // The import became a wave item of the pack, titled after the file.
    Database::Tag tag;
    bool imported = false;
    for (Database::Manipulator::ListIterator it(*facade->data.source.pack, packKey), end; it != end; ++it) {
        const auto found = facade->data.source.pack->query(*it);
        if (found && found->tag(&tag)->title == "Snare")
            imported = tag.type == "APCp";
    }
    EXPECT_TRUE(imported);
    // A stereo user wave is played by both its channels.
    const std::string text = storedText(freshKey);
    EXPECT_NE(text.find(stereo + "/0"), std::string::npos);
    EXPECT_NE(text.find(stereo + "/1"), std::string::npos);
}

TEST_F(VoiceElementCommands, RemoveAndAssignCheckTheBankFirst)
{
    ASSERT_TRUE(open("AR-1"));
    const std::string mono = userWaveOf("Mono.wav", 1);
    ASSERT_EQ(openVoice(leadKey).contentType, ContentId::VOICE);
    QSignalSpy spy(&model(), &DataModelVoice::resetElement);
    auto &assign = model().command<Command::AssignWave>();
    using AssignFrom = Command::AssignWave::ArgumentType::From;
    struct Case {
        Command::AssignWave::ArgumentType argument;
        bool ok;
        std::vector<unsigned long> resets;
    };
    const Case cases[] = {
        {Command::AssignWave::ArgumentType(AssignFrom::Database(), 0, 1, mono), false, {}},
        {Command::AssignWave::ArgumentType(AssignFrom::Database(), 8, 0, mono), false, {}},
        {Command::AssignWave::ArgumentType(AssignFrom::Database(), 0, 0, "no-such-wave"), false, {0}},
        {Command::AssignWave::ArgumentType(AssignFrom::Database(), 3, 0, mono), true, {3}},
    };
    for (const Case &c : cases) {
        spy.clear();
        assign(c.argument);
        EXPECT_EQ(assign.result(), c.ok) << c.argument.element << "/" << c.argument.bank;
        EXPECT_EQ(resets(spy), c.resets);
    }

    auto &remove = model().command<Command::RemoveBank>();
    spy.clear();
    remove(Command::RemoveBank::ArgumentType{0, 1});
    EXPECT_FALSE(remove.result());
    EXPECT_TRUE(spy.isEmpty());
    remove(Command::RemoveBank::ArgumentType{3, 0});
    EXPECT_TRUE(remove.result());
    EXPECT_EQ(resets(spy), std::vector<unsigned long>{3});
    EXPECT_EQ(model().bankNum(3), 0u);
}

TEST_F(VoiceElementCommands, DeleteEmptiesExistingRowsOnly)
{
    ASSERT_EQ(openVoice(leadKey).contentType, ContentId::VOICE);
    ASSERT_EQ(model().bankNum(5), 1u);
    QSignalSpy spy(&model(), &DataModelVoice::resetElement);
    runRows<Command::DeleteElement>({5, 99});
    EXPECT_EQ(resets(spy), std::vector<unsigned long>{5});
    EXPECT_EQ(model().elementNum(), 8u);
    EXPECT_EQ(model().bankNum(5), 0u);
    EXPECT_EQ(model().bankNum(4), 1u);
}

TEST_F(VoiceElementCommands, CopiedEntriesStayAndPasteAgain)
{
    ASSERT_EQ(openVoice(leadKey).contentType, ContentId::VOICE);
    const QString name = elementName(2);
    ASSERT_FALSE(name.isEmpty());
    level(2).setValue(kMark);
    ASSERT_NE(level(4).value(), kMark);
    runRows<Command::CopyElement>({2});
    std::vector<ClipEntry> entries = clipboard();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].tag.title, name.toStdString());
    EXPECT_EQ(entries[0].tag.type, "uvf.unkonwn.element");
    EXPECT_EQ(entries[0].tag.text4, "");
    EXPECT_FALSE(entries[0].bytes.empty());

    runRows<Command::DeleteElement>({4, 6});
    ASSERT_EQ(model().bankNum(4), 0u);
    QSignalSpy spy(&model(), &DataModelVoice::resetElement);
    paste(4);
    paste(6);
    EXPECT_EQ(resets(spy), (std::vector<unsigned long>{4, 6}));
    EXPECT_EQ(level(4).value(), kMark);
    EXPECT_EQ(level(6).value(), kMark);
    EXPECT_EQ(model().bankNum(4), 1u);
    EXPECT_EQ(clipboard().size(), 1u);
    EXPECT_TRUE(model().command<Command::PasteElement>().isEnable());
}

// Pasting a cut completes a move; a cut pasted onto its own element keeps it.
TEST_F(VoiceElementCommands, CutEntriesPasteOnceAndEmptyTheirSourceUnlessItReceivedAPaste)
{
    struct Case {
        unsigned long at;
        std::vector<unsigned long> resets;
        bool sourceKept;
    };
    const Case cases[] = {{4, {4, 2}, false}, {2, {2}, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.at);
        ASSERT_EQ(openVoice(leadKey).contentType, ContentId::VOICE);
        level(2).setValue(kMark);
        runRows<Command::CutElement>({2});
        const std::vector<ClipEntry> entries = clipboard();
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].tag.text4, "Cut:2");
        QSignalSpy spy(&model(), &DataModelVoice::resetElement);
        paste(c.at);
        EXPECT_EQ(resets(spy), c.resets);
        EXPECT_EQ(level(c.at).value(), kMark);
        EXPECT_EQ(model().bankNum(2), c.sourceKept ? 1u : 0u);
        EXPECT_TRUE(clipboard().empty());
        EXPECT_FALSE(model().command<Command::PasteElement>().isEnable()) << "no element entry is left";
        spy.clear();
        paste(c.at);
        EXPECT_TRUE(spy.isEmpty());
        model().command<Command::Close>()();
    }
}

TEST_F(VoiceElementCommands, PastesStopAtTheLastElement)
{
    ASSERT_EQ(openVoice(leadKey).contentType, ContentId::VOICE);
    level(0).setValue(kMark);
    ASSERT_NE(level(7).value(), kMark);
    runRows<Command::CopyElement>({0, 1, 2});
    ASSERT_EQ(clipboard().size(), 3u);
    QSignalSpy spy(&model(), &DataModelVoice::resetElement);
    paste(8);
    EXPECT_TRUE(spy.isEmpty());
    paste(7);
    EXPECT_EQ(resets(spy), std::vector<unsigned long>{7});
    EXPECT_EQ(level(7).value(), kMark);
    EXPECT_EQ(clipboard().size(), 3u);
}

TEST_F(VoiceElementCommands, TheClipboardKeepsWhatIsNotAnElement)
{
    putSong();
    ASSERT_EQ(openVoice(leadKey).contentType, ContentId::VOICE);
    EXPECT_FALSE(model().command<Command::PasteElement>().isEnable()) << "a song is no element";

    // Copy and cut start from an empty clipboard, also with nothing chosen.
    runRows<Command::CopyElement>({});
    EXPECT_TRUE(clipboard().empty());

    // Closing takes the element entries away and leaves the rest.
    runRows<Command::CopyElement>({1});
    putSong();
    ASSERT_EQ(clipboard().size(), 2u);
    model().command<Command::Close>()();
    const std::vector<ClipEntry> left = clipboard();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].tag.title, "Song");
    EXPECT_EQ(left[0].bytes, "MThd");
}

TEST_F(VoiceElementCommands, UserAndPresetElementsNeedAnEditableVoice)
{
    ASSERT_TRUE(open("AR-1"));
    const std::string mono = userWaveOf("Mono.wav", 1);
    ASSERT_EQ(openVoice(leadKey).contentType, ContentId::VOICE);
    auto &user = model().command<Command::UserElement>();
    auto &preset = model().command<Command::PresetElement>();
    EXPECT_FALSE(user.isEnable());
    EXPECT_FALSE(static_cast<bool>(user));
    EXPECT_FALSE(preset.isEnable());
    QSignalSpy spy(&model(), &DataModelVoice::resetElement);
    user(Command::UserElement::ArgumentType{0, mono});
    EXPECT_TRUE(spy.isEmpty()) << "refused before running";
    model().command<Command::Close>()();

    ASSERT_EQ(openVoice(legacyKey).contentType, ContentId::PRESETVOICE);
    EXPECT_TRUE(user.isEnable());
    EXPECT_TRUE(preset.isEnable());
    struct Case {
        std::string key;
        bool ok;
    };
    for (const Case &c : {Case{"no-such-wave", false}, Case{mono, true}}) {
        SCOPED_TRACE(c.key);
        spy.clear();
        user(Command::UserElement::ArgumentType{2, c.key});
        EXPECT_EQ(user.result(), c.ok);
        EXPECT_EQ(static_cast<bool>(user), c.ok);
        EXPECT_EQ(resets(spy), std::vector<unsigned long>{2});
        EXPECT_EQ(model().bankNum(2), 1u) << "exactly one bank, the user wave's when it worked";
    }
    // Without an install target no preset voice can be named.
    spy.clear();
    preset(Command::PresetElement::ArgumentType{2, {"Piano", "piano.uvf", "Element 1", 0}});
    EXPECT_FALSE(preset.result());
    EXPECT_EQ(resets(spy), std::vector<unsigned long>{2});
}

// A preset element comes from the target model's preset voice folder in the
// program data; only the file and the element index count.
TEST_F(VoiceElementCommands, PresetElementsAreReadFromTheModelsPresetVoices)
{
    const QString folder = dir.filePath(QStringLiteral("data/voices/arvena/Piano"));
    ASSERT_TRUE(QDir().mkpath(folder));
    {
        std::istringstream text(voiceElementCommandsStoredVoice<VSF::VOICEDATA_EKB_LEGACY_EDITABLE>(2));
        auto preset = VsfFacade::Uneditable::open(text);
        ASSERT_TRUE(preset);
        auto &legacy = dynamic_cast<VSF::VOICEDATA_EKB_LEGACY_EDITABLE &>(*preset);
        legacy.GetpVcCmn()->GetpVcElm(1)->GetData().volume = -20.0;
        std::ostringstream out;
        preset->Output(out);
        QFile file(QDir(folder).filePath(QStringLiteral("Grand.uvf")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(out.str().data(), static_cast<qint64>(out.str().size()));
    }
    const auto opened = openVoice(legacyKey, "AR-1");
    ASSERT_EQ(opened.contentType, ContentId::PRESETVOICE);
    ASSERT_EQ(opened.compatibility, 2);
    ASSERT_EQ(model().target(), QStringLiteral("AR-1"));
    auto &preset = model().command<Command::PresetElement>();
    ASSERT_TRUE(preset.isEnable());
    const int before = level(2).value();
    QSignalSpy spy(&model(), &DataModelVoice::resetElement);
    struct Case {
        const char *path;
        unsigned long index;
        bool ok;
    };
    const Case cases[] = {
        {"Piano/None.uvf", 1, false},
        {"Piano/Grand.uvf", 7, false},
        {"Piano/Grand.uvf", 1, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + std::to_string(c.index));
        spy.clear();
        preset(Command::PresetElement::ArgumentType{2, {"Grand", c.path, "Element 2", c.index}});
        EXPECT_EQ(preset.result(), c.ok);
        EXPECT_EQ(resets(spy), std::vector<unsigned long>{2});
        EXPECT_EQ(level(2).value() != before, c.ok);
    }
}
