// Bank selects and program changes inside stored items: voices are rewritten
// here, every other item by the converter program at its stored file, and an
// import's program-number moves reach the pack's other items through it.
#include "PackFileSupport.h"
#include "TargetFixture.h"
#include "application/support/ConverterScripts.h"
#include "application/support/FakeConverter.h"
#include "foundation/MessageCapture.h"
#include "vorcast/MidiBytes.h"

#include "application/pack-file/PackFile.h"
#include "database/Unofficial.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace Application;
using namespace ConverterPathsTest;
using PackFileTest::facts;
using PackFileTest::voiceFile;

namespace {

class ConverterPathsBankSelect : public ::testing::Test {
protected:
    ConverterPathsBankSelect() { Database::Unofficial::setBaseDirectory(library.dir.filePath(QStringLiteral("Packs"))); }
    ~ConverterPathsBankSelect() override { Database::Unofficial::setBaseDirectory(QString()); }

    std::shared_ptr<Database::IBlob> blob(const std::string &key) const { return library.packs->query(key); }
    Database::Tag tagOf(const std::string &key) const { return library.tag(*library.packs, key); }
    std::string bytes(const std::string &key) const { return library.bytes(*library.packs, key); }
    QString fileOf(const std::string &key) const
    {
        return library.dir.filePath(QStringLiteral("Packs/") + QString::fromStdString(key));
    }

    // Critical "failed editLsb :" lines so far.
    static QStringList failures(const TestSupport::MessageCapture &capture)
    {
        QStringList out;
        for (const auto &m : capture.messages())
            if (m.type == QtCriticalMsg && m.text.startsWith(QStringLiteral("failed editLsb :")))
                out << m.text;
        return out;
    }

    PackFileTest::Library library;
    std::string pack = library.pack("P");
};

// A voice file that reads only as the generic voice: an information section
// and, where a registered type would keep its voice common, an element no
// reader here knows (skipped when read, lost if the voice were written back).
std::string genericVoice(unsigned msb, unsigned lsb, unsigned program)
{
    std::string text = voiceFile(msb, lsb, program, {});
    const std::size_t from = text.find(" <voiceCommon");
    const std::string close = "</voiceCommon>";
    const std::size_t to = text.find(close);
    EXPECT_TRUE(from != std::string::npos && to != std::string::npos);
    if (from != std::string::npos && to != std::string::npos)
        text.replace(from, to + close.size() - from, " <laterElement><value>kept</value></laterElement>");
    return text;
}

// Rewrites the file the way the real program does: a new file renamed over it.
const char *const kRewrite = ApplicationTest::kRewriteLsbByRename;

} // namespace

TEST_F(ConverterPathsBankSelect, OtherContentIsRewrittenByTheConverterAtItsStoredFile)
{
    const struct {
        const char *what;
        const char *converter;
        bool edited;
        bool rewritten;
    } cases[] = {
        {"rewritten", kRewrite, true, true},
        {"nothing to change", "echo result=1", true, false},
        {"failed", "echo result=-2", false, false},
        {"ended without a result", "kill -9 $$", false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        FakeConverter converter(c.converter);
        TestSupport::MessageCapture capture;
        const std::string title = std::string("Groove ") + c.what;
        const std::string key = library.item(pack, title, "sty", "MThd-style");
        EXPECT_EQ(Pack::Bank::editLsb(*blob(key), 5), c.edited);
        EXPECT_EQ(bytes(key), c.rewritten ? "LSB 005|MThd-style" : "MThd-style");
        const QList<QStringList> runs = converter.runs();
        ASSERT_EQ(runs.size(), 1);
        ASSERT_EQ(runs[0].size(), 6);
        EXPECT_EQ(runs[0].mid(0, 5), (QStringList{"/modify", "CVLSB", "005", "/e", "sty"}));
        EXPECT_EQ(QDir::cleanPath(runs[0][5]).toStdString(), QDir::cleanPath(fileOf(key)).toStdString());
        const QStringList failed = failures(capture);
        if (c.edited) {
            EXPECT_TRUE(failed.isEmpty());
        } else {
            ASSERT_EQ(failed.size(), 1);
            EXPECT_TRUE(failed[0].contains(QString::fromStdString(title + ".sty"))) << failed[0].toStdString();
            EXPECT_TRUE(failed[0].contains(QString::fromStdString(key))) << failed[0].toStdString();
        }
    }
}

TEST_F(ConverterPathsBankSelect, VoicesAreRewrittenHereAndNeverWhenTheirTypeIsUnknown)
{
    FakeConverter converter("echo result=-2");
    TestSupport::MessageCapture capture;

    // A drum voice is a voice kind too: its own information is set.
    const std::string drum = library.item(pack, "Kit", "uvf.drum.n.user", voiceFile(62, 1, 4, {}));
    EXPECT_TRUE(Pack::Bank::editLsb(*blob(drum), 8));
    EXPECT_EQ(facts(bytes(drum)).lsb, 8u);
    EXPECT_EQ(facts(bytes(drum)).program, 4u);

    // Without an information section there is nothing to set.
    auto bare = std::make_unique<VsfTest::VOICEDATA_TEST>(Application::VsfParts::StreamFactory::Empty::instance());
    bare->VoiceCommon();
    bare->GetpVcCmn()->CreateVoiceElement(0);
    bare->DeleteInformation();
    std::ostringstream out;
    bare->Output(out);
    const std::string plain = library.item(pack, "Plain", "uvf", out.str());
    EXPECT_TRUE(Pack::Bank::editLsb(*blob(plain), 8));
    EXPECT_EQ(bytes(plain), out.str());

    // A voice read only as the generic voice would lose what it does not
    // know if it were written back: refused where it would change, and
    // never rewritten where nothing changes.
    const std::string unknown = library.item(pack, "Alien", "uvf", genericVoice(63, 2, 0));
    const std::string before = bytes(unknown);
    ASSERT_TRUE(facts(before).read) << before;
    EXPECT_FALSE(Pack::Bank::editLsb(*blob(unknown), 8));
    EXPECT_EQ(bytes(unknown), before);
    EXPECT_EQ(failures(capture).size(), 1);
    EXPECT_TRUE(Pack::Bank::editLsb(*blob(unknown), 2)) << "its LSB already is the pack's";
    EXPECT_EQ(bytes(unknown), before);
    const std::string preset = library.item(pack, "Alien preset", "uvf", genericVoice(0, 2, 0));
    const std::string presetBytes = bytes(preset);
    EXPECT_TRUE(Pack::Bank::editLsb(*blob(preset), 8));
    EXPECT_EQ(bytes(preset), presetBytes);

    EXPECT_TRUE(converter.runs().isEmpty()) << "voices never go to the converter";
}

TEST_F(ConverterPathsBankSelect, ProgramMovesGoToTheConverterAsAMappingFile)
{
    FakeConverter converter(R"(cp "$6" "$here/mapping"; echo result=0)");
    const std::string key = library.item(pack, "Groove", "sty", "MThd-style");
    const Database::Tag tag = tagOf(key);

    EXPECT_TRUE(Pack::Bank::Detail::editContentPc(*blob(key), tag, 5, {}));
    EXPECT_TRUE(converter.runs().isEmpty()) << "no moves, no run";

    const UVxConverter::MsbPcnPairVec moves{{{63, 3}, {63, 0}}, {{62, 127}, {62, 9}}};
    EXPECT_TRUE(Pack::Bank::Detail::editContentPc(*blob(key), tag, 5, moves));
    const QList<QStringList> runs = converter.runs();
    ASSERT_EQ(runs.size(), 1);
    ASSERT_EQ(runs[0].size(), 9);
    EXPECT_EQ(runs[0].mid(0, 5), (QStringList{"/modify", "Mapping", "/lsb", "005", "/msbPcnTable"}));
    EXPECT_EQ(runs[0].mid(6, 2), (QStringList{"/e", "sty"}));
    EXPECT_EQ(QDir::cleanPath(runs[0][8]).toStdString(), QDir::cleanPath(fileOf(key)).toStdString());
    EXPECT_EQ(readFile(QFileInfo(converter.program()).dir().filePath(QStringLiteral("mapping"))),
              QByteArray("63,3->63,0\n62,127->62,9\n"));
    EXPECT_FALSE(QFileInfo::exists(runs[0][5])) << "the mapping file goes after the run";

    FakeConverter failing("echo result=-2");
    EXPECT_FALSE(Pack::Bank::Detail::editContentPc(*blob(key), tag, 5, moves));
    EXPECT_EQ(bytes(key), "MThd-style");
}

// A pack's LSB and an import's program moves go to the converter only for
// the kinds whose files it rewrites (songs, styles, multi pads); the files of
// the others (waves, audio, text, kinds it does not know) it would leave as
// they are, and no run is made for them.
TEST_F(ConverterPathsBankSelect, TheRewritesSkipTheKindsTheConverterLeavesAsTheyAre)
{
    FakeConverter converter("echo result=0");
    const UVxConverter::MsbPcnPairVec moves{{{63, 3}, {63, 0}}};
    struct Case {
        const char *type;
        bool run;
    };
    const Case cases[] = {{"sty", true},  {"mid", true},  {"pad", true},  {"APCp", false}, {"wav", false},
                          {"txt", false}, {"rgt", false}, {"env", false}, {"xyz", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        const std::string key = library.item(pack, std::string("Item ") + c.type, c.type, "bytes");
        const int before = converter.runs().size();
        EXPECT_TRUE(Pack::Bank::Detail::editContentPc(*blob(key), tagOf(key), 5, moves));
        EXPECT_EQ(converter.runs().size() - before, c.run ? 1 : 0);
        EXPECT_TRUE(Pack::Bank::editLsb(*blob(key), 5));
        EXPECT_EQ(converter.runs().size() - before, c.run ? 2 : 0);
        EXPECT_EQ(UVxConverter::rewritesNumbersIn(QString::fromLatin1(c.type)), c.run);
        EXPECT_EQ(bytes(key), "bytes");
    }
}

// The converter program itself: a pack imported twice into one pack moves the
// second voice off its taken number, and the second style's program change
// follows it while the first style keeps its own.
TEST_F(ConverterPathsBankSelect, AnImportsProgramMovesReachItsStylesThroughTheRealConverter)
{
    const ApplicationTest::ConverterInUse converter(QStringLiteral(VORCAST_EXECUTABLE));
    ASSERT_TRUE(UVxConverter::isAvailable());
    using VorcastTest::bytes;
    using VorcastTest::endOfTrack;
    using VorcastTest::midiFile;
    auto style = [](int program) {
        return midiFile({bytes({0, 0xB0, 0, 63, 0, 0xB0, 0x20, 5, 0, 0xC0, program, 0, 0xC1, 3}) + endOfTrack()})
            .toStdString();
    };

    PackFileTest::Library from;
    BasicProgress progress;
    const std::string source = from.pack("Source");
    const std::vector<std::string> items{from.item(source, "Pad", "uvf", voiceFile(63, 5, 3, {})),
                                         from.item(source, "Groove", "sty", style(3))};
    std::ostringstream file;
    ASSERT_TRUE(PackFile::save(from.source(), source, items, file, progress));

    PackFile::Importer importer(*library.packs, *library.waves);
    std::istringstream first(file.str());
    ASSERT_EQ(importer.append(pack, first, 5, progress), 0);
    std::istringstream second(file.str());
    ASSERT_EQ(importer.append(pack, second, 5, progress), 0);
    EXPECT_TRUE(importer.errorTags().empty());
    EXPECT_TRUE(importer.kept().empty()) << "the style followed the move";

    std::vector<unsigned> programs;
    std::vector<std::string> styles;
    for (const std::string &key : library.children(*library.packs, pack)) {
        const auto f = facts(library.bytes(*library.packs, key));
        if (f.read)
            programs.push_back(f.program);
        else
            styles.push_back(library.bytes(*library.packs, key));
    }
    std::sort(programs.begin(), programs.end());
    std::sort(styles.begin(), styles.end());
    EXPECT_EQ(programs, (std::vector<unsigned>{0, 3}));
    // Only channel 1's change under bank 63/5 is moved; channel 2 has no
    // bank select and keeps its number.
    std::vector<std::string> expected{style(0), style(3)};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(styles, expected);
}

// An import gives its user-bank voices the pack's LSB; a voice read only as
// the generic voice cannot take it without losing what it does not know, so
// it is dropped and reported rather than rewritten.
TEST_F(ConverterPathsBankSelect, AnImportNeverRewritesAVoiceItCannotWriteWhole)
{
    PackFileTest::Library from;
    BasicProgress progress;
    const std::string source = from.pack("Source");
    const std::vector<std::string> items{from.item(source, "Alien", "uvf", genericVoice(63, 2, 0)),
                                         from.item(source, "Same bank", "uvf", genericVoice(63, 5, 1)),
                                         from.item(source, "Lead", "uvf", voiceFile(63, 2, 2, {}))};
    std::ostringstream file;
    ASSERT_TRUE(PackFile::save(from.source(), source, items, file, progress));

    PackFile::Importer importer(*library.packs, *library.waves);
    std::istringstream in(file.str());
    ASSERT_EQ(importer.append(pack, in, 5, progress), 0);
    QStringList errors;
    importer.errors(errors);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("Alien"))) << errors[0].toStdString();
    EXPECT_TRUE(errors[0].endsWith(QStringLiteral(": a voice of a type this program does not know cannot be rewritten")))
        << errors[0].toStdString();

    std::map<std::string, std::string> byTitle;
    for (const std::string &key : library.children(*library.packs, pack))
        byTitle[tagOf(key).title] = bytes(key);
    ASSERT_EQ(byTitle.size(), 2u);
    EXPECT_EQ(byTitle["Same bank"], from.bytes(*from.packs, items[1])) << "nothing to change: kept whole";
    EXPECT_EQ(facts(byTitle["Lead"]).lsb, 5u);
}

// The library as the application opens it: the facade tells where the stored
// files lie, and the real program rewrites a style there when the pack's LSB
// changes.
class ConverterPathsBankSelectInTheLibrary : public ApplicationTest::TargetFixture {
};

TEST_F(ConverterPathsBankSelectInTheLibrary, TheRealConverterRewritesTheStoredStyle)
{
    start();
    const ApplicationTest::ConverterInUse converter(QStringLiteral(VORCAST_EXECUTABLE));
    ASSERT_TRUE(UVxConverter::isAvailable());
    using VorcastTest::bytes;
    using VorcastTest::endOfTrack;
    using VorcastTest::midiFile;
    auto style = [](int lsb) {
        return midiFile({bytes({0, 0xB2, 0, 62, 0, 0xB2, 0x20, lsb, 0, 0xC2, 7}) + endOfTrack()}).toStdString();
    };
    const std::string key = item(pack("P"), "Groove", "sty", style(1));
    DataSource &packs = *facade->data.source.pack;
    EXPECT_TRUE(Pack::Bank::editLsb(*packs.query(key), 12));
    const auto in = packs.query(key)->reader();
    ASSERT_TRUE(in);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(*in), std::istreambuf_iterator<char>()), style(12));
}
