// The pack model's index of program numbers and names: after every command
// that adds, removes, renumbers or renames an item it answers what a walk
// over the pack's files answers, and a new voice gets the number and title
// that walk would give it.

#include "application/support/PackTestSupport.h"

#include "application/namer/Namer.h"
#include "application/pack/PackIndex.h"
#include "application/pack/PackItems.h"
#include "application/pack/VoiceNumbers.h"
#include "application/support/ConverterScripts.h"
#include "application/voice-model/DataModelVoice.h"
#include "RecordingEngine.h"
#include "vsf/voice-derived/universal/vsf_vcedata_universal.h"

#include <QSignalSpy>

#include <fstream>
#include <functional>
#include <iterator>

namespace {

using namespace PackTest;
namespace ContentId = Application::ContentId;
using Command = DataModelPack::Command;
using Application::VsfFacade::VoiceNumber;
using ContentNamer = Application::Namer::Uniq<Instrument::ModelSpec::ContentFileName>;

constexpr int kIndexLsb = 2;

// A normal voice of the voice library with its numbers, as another writer
// would store it.
std::string indexUniversalFile(int msb, int lsb, int pcn)
{
    VSF::VOICEDATA_UNIVERSAL voice(Application::VsfParts::StreamFactory::Empty::instance());
    VSF::UVF_INFORMATION &info = voice.Information();
    info.voiceMsb = static_cast<std::uint8_t>(msb);
    info.voiceLsb = static_cast<std::uint8_t>(lsb);
    info.voicePcNum = static_cast<std::uint8_t>(pcn);
    voice.CreateVoiceCommon();
    std::ostringstream out;
    voice.Output(out);
    return out.str();
}

// A 10 ms tone: 16-bit mono PCM at 44.1 kHz.
std::string indexWaveFile()
{
    const auto u32 = [](std::uint32_t v) {
        return std::string{static_cast<char>(v & 0xff), static_cast<char>((v >> 8) & 0xff),
                           static_cast<char>((v >> 16) & 0xff), static_cast<char>((v >> 24) & 0xff)};
    };
    const auto u16 = [](std::uint16_t v) {
        return std::string{static_cast<char>(v & 0xff), static_cast<char>((v >> 8) & 0xff)};
    };
    std::string data;
    for (int i = 0; i < 441; ++i)
        data += u16(static_cast<std::uint16_t>((i % 50) * 600));
    return "RIFF" + u32(static_cast<std::uint32_t>(36 + data.size())) + "WAVEfmt " + u32(16) + u16(1) + u16(1) +
           u32(44100) + u32(88200) + u16(2) + u16(16) + "data" + u32(static_cast<std::uint32_t>(data.size())) + data;
}

// Every field of a tag, for a message.
std::string indexTagText(const Database::Tag &tag)
{
    return tag.title + " | " + tag.type + " | " + tag.text3 + " | " + tag.text4 + " | " + tag.created + " | " +
           tag.modified + " | " + tag.icon;
}

// An earlier day than any this test runs on.
const char *const kLongAgo = "2020-01-02T03:04:05";

class PackIndexTest : public PackFixture {
protected:
    static void SetUpTestSuite() { Application::VsfFacade::startUp(); }

    // As every command does, the pack's key list is cached first.
    std::vector<Database::KeyType> keys(const std::string &pack) const
    {
        if (!source->isCached(pack))
            source->cache(pack);
        return std::vector<Database::KeyType>(source->begin(pack), source->end(pack));
    }

    // The lowest free program number of a bank, read from every file.
    std::size_t walkedFreeProgram(const std::string &pack, std::uint8_t msb) const
    {
        std::vector<Database::KeyType> taken(Application::PcnSlotCount);
        const Application::ToVoiceMap map(taken, *source, msb, kIndexLsb);
        for (const Database::KeyType &key : keys(pack))
            map(key);
        std::size_t pcn = 0;
        while (pcn < taken.size() && !taken[pcn].empty())
            ++pcn;
        return pcn;
    }

    // Every answer of the index against the same answer read from the files.
    void expectIndexAnswersAsTheFiles(const std::string &pack)
    {
        const std::vector<Database::KeyType> present = keys(pack);
        Application::PackIndex &index = model->index();
        index.sync(*source, pack);
        EXPECT_EQ(index.size(), present.size());
        for (const Database::KeyType &key : present) {
            SCOPED_TRACE(key);
            const auto read = Application::ToVoiceMap::toVoiceNumber(source->query(key));
            const Application::PackIndex::Entry *entry = index.find(key);
            ASSERT_NE(entry, nullptr);
            Database::Tag stored;
            if (const auto item = source->query(key))
                item->tag(&stored);
            EXPECT_EQ(indexTagText(entry->tag), indexTagText(stored));
            EXPECT_EQ(entry->voice, read.second);
            if (read.second) {
                EXPECT_EQ(entry->number, read.first);
            }
        }
        for (const std::uint8_t msb : {62, 63})
            EXPECT_EQ(index.freeProgram(msb, kIndexLsb), walkedFreeProgram(pack, msb)) << int(msb);

        Application::BankSlotMap walked;
        std::for_each(present.begin(), present.end(), Application::ToBankMap(walked, *source, kIndexLsb));
        EXPECT_EQ(index.bankMap(*source, kIndexLsb), walked);

        // The catalogues give every title the same unique form.
        const ContentNamer fromIndex = index.names(*source);
        const ContentNamer fromFiles(present.begin(), present.end(), Application::ContentTraits::ToFilename(*source));
        std::vector<Database::Tag> probes;
        for (std::size_t row = 0; row < model->size(); ++row)
            probes.push_back(model->query(row).tag);
        for (int pcn = 0; pcn < 16; ++pcn) {
            probes.emplace_back("Normal Voice " + std::to_string(pcn), "uvf.universal.n.user", "", "");
            probes.back().icon = "T010";
        }
        for (const Database::Tag &probe : probes) {
            Database::Tag a = probe;
            Database::Tag b = probe;
            Application::normalizeName(fromIndex, &a);
            Application::normalizeName(fromFiles, &b);
            EXPECT_EQ(a.title, b.title) << probe.title;
        }
    }

    // The rows and stored order equal those a model and data source that
    // never saw the pack read from the store.
    void expectRowsAsAFreshReading(const std::string &pack)
    {
        std::string listed;
        for (std::size_t row = 0; row < model->size(); ++row)
            listed += model->query(row).key + "\n";
        std::ifstream in(dir.path().toStdString() + "/packs/" + pack + "/.catalog", std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), listed);

        Application::DataSource freshSource(store);
        DataModelPack fresh(*target, waves);
        fresh.command<Command::Open>()(std::make_pair(&freshSource, pack));
        ASSERT_EQ(fresh.size(), model->size());
        for (std::size_t row = 0; row < fresh.size(); ++row) {
            SCOPED_TRACE(row);
            const DataModelPack::Item &kept = model->query(row);
            const DataModelPack::Item &read = fresh.query(row);
            EXPECT_EQ(kept.key, read.key);
            EXPECT_EQ(indexTagText(kept.tag), indexTagText(read.tag));
            EXPECT_EQ(kept.name, read.name);
            EXPECT_EQ(kept.iconId, read.iconId);
            EXPECT_EQ(kept.icon, read.icon);
        }
    }

    bool createVoice()
    {
        auto &create = model->command<Command::CreateVoice>();
        create(QString());
        return create.result();
    }

    std::string bytesOfRow(std::size_t row)
    {
        const auto item = source->query(model->query(row).key);
        const auto in = item ? item->reader() : nullptr;
        return in ? VoiceTest::readAll(*in) : std::string();
    }

    QString writeFile(const QString &name, const std::string &bytes)
    {
        const QString path = dir.filePath(name);
        std::ofstream(path.toStdString(), std::ios::binary) << bytes;
        return path;
    }

    DataModelPack::SelectionType selectionOf(std::vector<std::uint64_t> rows) const
    {
        return DataModelPack::SelectionType{model.get(), std::move(rows)};
    }

    std::size_t rowOfTitle(const std::string &title) const
    {
        for (std::size_t row = 0; row < model->size(); ++row)
            if (model->query(row).tag.title == title)
                return row;
        ADD_FAILURE() << "no row " << title;
        return model->size();
    }

    // The voice editor opens a voice of the pack, retitles it and saves it,
    // all outside the pack model.
    void retitleInTheVoiceEditor(const std::string &pack, const std::string &title, const QString &newTitle)
    {
        using VoiceCommand = Application::DataModelVoice::Command;
        Testing::RecordingEngine::Log log;
        const Testing::RecordingEngine::Install install{log};
        Application::DataModelVoice editor(waves, waves);
        auto &open = editor.command<VoiceCommand::Open>();
        open(VoiceCommand::Open::ArgumentType{source.get(), pack, keyOfTitle(pack, title), std::string()});
        ASSERT_TRUE(editor.isOpen());
        editor.command<VoiceCommand::EditTag>()(VoiceCommand::EditTag::ArgumentType{newTitle, QString()});
        auto &save = editor.command<VoiceCommand::Save>();
        save();
        ASSERT_TRUE(save.result());
        editor.command<VoiceCommand::Close>()();
    }

    // The voice was last written on an earlier day, as one kept from a past
    // session was, and the model shows it so: a command that commits it now
    // stamps it with another date, whatever second the voice was made in.
    void lastWrittenLongAgo(const std::string &pack, const std::string &title)
    {
        const auto item = source->query(keyOfTitle(pack, title));
        ASSERT_TRUE(item);
        Database::Tag tag;
        item->tag(&tag);
        tag.created = kLongAgo;
        tag.modified = kLongAgo;
        item->setTag(tag);
        source->commit();
        model->command<Command::ReOpen>()();
        ASSERT_EQ(model->query(rowOfTitle(title)).tag.modified, kLongAgo);
    }

    // Another writer replaces a voice's file with one of another program
    // and leaves its tag as it was (as a save within the same second does).
    void rewriteUnderTheSameTag(const std::string &pack, const std::string &title, int pcn)
    {
        const auto item = source->query(keyOfTitle(pack, title));
        ASSERT_TRUE(item);
        Database::Tag before;
        item->tag(&before);
        {
            const std::shared_ptr<std::ostream> out = item->writer();
            ASSERT_TRUE(out);
            *out << indexUniversalFile(63, kIndexLsb, pcn);
        }
        item->setTag(before);
        Database::Tag after;
        item->tag(&after);
        ASSERT_TRUE(after == before);
        ASSERT_EQ(numbersOf(item->key()).program, pcn);
    }
};

TEST_F(PackIndexTest, AfterEachCommandTheNextVoiceGetsTheNumberAndTitleOfAWalkOverTheFiles)
{
    // The converter program rewrites program numbers and reads pack files.
    const ApplicationTest::ConverterInUse converter(QStringLiteral(VORCAST_EXECUTABLE));
    const std::string pack = newPack("Mine", kIndexLsb);
    open(pack);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(createVoice());
    ASSERT_EQ(titles(), (std::vector<std::string>{"Normal Voice 0", "Normal Voice 1", "Normal Voice 2"}));

    struct Case {
        const char *what;
        std::function<void()> change;
        int pcn;           // of the voice created next
        const char *title; // of the voice created next
        bool byCommand = true; // false: the model's rows wait for its next command
    };
    const Case cases[] = {
        {"delete the voice of program 1",
         [&] { model->command<Command::DeleteItem>()(selectionOf({rowOfTitle("Normal Voice 1")})); }, 1,
         "Normal Voice 1"},
        {"paste a copy of the voice of program 0",
         [&] {
             model->command<Command::Copy>()(selectionOf({rowOfTitle("Normal Voice 0")}));
             model->command<Command::Paste>()();
         },
         4, "Normal Voice 4"},
        {"change the program of the voice of program 4 to 100",
         [&] {
             lastWrittenLongAgo(pack, "Normal Voice 4");
             const std::size_t row = rowOfTitle("Normal Voice 4");
             const QSignalSpy changed(model.get(), &DataModelPack::itemChanged);
             auto &set = model->command<Command::SetItemPCN>();
             set({row, 100});
             ASSERT_TRUE(set.result());
             EXPECT_NE(model->query(row).tag.modified, kLongAgo);
             ASSERT_EQ(changed.size(), 1);
             EXPECT_EQ(changed.front().front().value<std::size_t>(), row);
         },
         4, "Normal Voice 4 001"},
        {"import a voice file of program 0",
         [&] {
             auto &import = model->command<Command::ImportItem>();
             import({0, writeFile("Lead.uvf", bytesOfRow(rowOfTitle("Normal Voice 0"))), false});
             ASSERT_EQ(import.result().result, 0);
         },
         6, "Normal Voice 6"},
        {"import a pack file of the voices of programs 0 and 2",
         [&] {
             const QString path = dir.filePath("Two.ppf");
             auto &exporter = model->command<Command::ExportPack>();
             exporter({selectionOf({rowOfTitle("Normal Voice 0"), rowOfTitle("Normal Voice 2")}), path});
             ASSERT_EQ(exporter.result().code, Command::ExportPack::SUCCESS);
             auto &import = model->command<Command::ImportItem>();
             import({0, path, false});
             ASSERT_EQ(import.result().result, 0) << import.result().errors.join(", ").toStdString();
             // Both programs are taken: the two take the lowest free ones.
             ASSERT_GE(model->size(), 2u);
             const VoiceNumber a = numbersOf(model->query(model->size() - 2).key);
             const VoiceNumber b = numbersOf(model->query(model->size() - 1).key);
             EXPECT_EQ(std::set<int>({a.program, b.program}), std::set<int>({7, 8}));
             EXPECT_EQ(a.lsb, kIndexLsb);
             EXPECT_EQ(b.lsb, kIndexLsb);
         },
         9, "Normal Voice 9"},
        {"rename a voice to the next default title",
         [&] {
             lastWrittenLongAgo(pack, "Lead");
             const std::size_t row = rowOfTitle("Lead");
             const QSignalSpy changed(model.get(), &DataModelPack::itemChanged);
             DataModelPack::Item item = model->query(row);
             model->command<Command::EditItem>()({row, item.setName(QStringLiteral("Normal Voice 10"))});
             ASSERT_EQ(changed.size(), 1);
             EXPECT_EQ(changed.front().front().value<std::size_t>(), row);
         },
         10, "Normal Voice 10 001"},
        {"a voice of program 11 stored by another writer",
         [&] { put(pack, "Elsewhere", indexUniversalFile(63, kIndexLsb, 11), voiceType(ContentId::VOICE)); }, 12, "Normal Voice 12", false},
        {"import a wave file",
         [&] {
             auto &import = model->command<Command::ImportItem>();
             import({0, writeFile("Tone.wav", indexWaveFile()), false});
             ASSERT_EQ(import.result().result, 0);
             EXPECT_EQ(model->query(model->size() - 1).tag.title, "Tone");
         },
         13, "Normal Voice 13"},
        {"the voice of program 13 rewritten as program 14 under its tag",
         [&] { rewriteUnderTheSameTag(pack, "Normal Voice 13", 14); }, 13, "Normal Voice 13 001", false},
        {"the voice editor retitles a voice to the next default title",
         [&] { retitleInTheVoiceEditor(pack, "Normal Voice 13", QStringLiteral("Normal Voice 15")); }, 15,
         "Normal Voice 15 001", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        if (c.byCommand)
            expectRowsAsAFreshReading(pack);
        expectIndexAnswersAsTheFiles(pack);
        EXPECT_EQ(walkedFreeProgram(pack, 63), static_cast<std::size_t>(c.pcn));
        ASSERT_TRUE(createVoice());
        const std::string key = keyOfTitle(pack, c.title);
        ASSERT_FALSE(key.empty());
        EXPECT_EQ(numbersOf(key), (VoiceNumber{63, kIndexLsb, static_cast<std::uint8_t>(c.pcn)}));
        EXPECT_EQ(model->query(model->size() - 1).key, key);
        expectRowsAsAFreshReading(pack);
        expectIndexAnswersAsTheFiles(pack);
    }

    // Normal voices never took a kit's bank.
    auto &drum = model->command<Command::CreateDrum>();
    drum(std::make_pair(QString(), 79));
    ASSERT_TRUE(drum.result());
    EXPECT_EQ(numbersOf(keyOfTitle(pack, "Drum Voice 0")), (VoiceNumber{62, kIndexLsb, 0}));
}

TEST_F(PackIndexTest, OneHundredTwentyEightVoicesTakeEachProgramOnceAndTheNextIsRefused)
{
    const std::string pack = newPack("Full", kIndexLsb);
    open(pack);
    for (int i = 0; i < 128; ++i)
        ASSERT_TRUE(createVoice()) << i;
    std::vector<int> programs;
    for (const Database::KeyType &key : keys(pack)) {
        const VoiceNumber number = numbersOf(key);
        EXPECT_EQ(number.msb, 63);
        EXPECT_EQ(number.lsb, kIndexLsb);
        programs.push_back(number.program);
    }
    std::vector<int> expected(128);
    for (int pcn = 0; pcn < 128; ++pcn)
        expected[static_cast<std::size_t>(pcn)] = pcn;
    EXPECT_EQ(programs, expected);
    EXPECT_EQ(titles().back(), "Normal Voice 127");

    VoiceTest::QtMessages messages;
    EXPECT_FALSE(createVoice());
    EXPECT_TRUE(messages.has(QtWarningMsg, "no pc# 63 2"));
    EXPECT_EQ(model->size(), 128u);
    expectRowsAsAFreshReading(pack);
    expectIndexAnswersAsTheFiles(pack);
}

TEST_F(PackIndexTest, ReopeningAnotherPackStartsTheIndexAfresh)
{
    const std::string first = newPack("First", kIndexLsb);
    const std::string second = newPack("Second", kIndexLsb);
    put(second, "Taken", indexUniversalFile(63, kIndexLsb, 0), voiceType(ContentId::VOICE));
    open(first);
    ASSERT_TRUE(createVoice());
    EXPECT_EQ(model->index().size(), 1u);
    open(second);
    expectIndexAnswersAsTheFiles(second);
    ASSERT_TRUE(createVoice());
    EXPECT_EQ(numbersOf(keyOfTitle(second, "Normal Voice 1")), (VoiceNumber{63, kIndexLsb, 1}));
    model->command<Command::Close>()();
    EXPECT_EQ(model->index().size(), 0u);
}

} // namespace
