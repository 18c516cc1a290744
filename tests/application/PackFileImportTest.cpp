// Pack-file import: a pack saved from one library read into another, the
// relinking of the voices it carries, and files made to do harm.
#include "LibraryFixture.h"
#include "PackFileSupport.h"

#include "application/pack-file/FolderPack.h"
#include "foundation/io/ChunkWriter.h"
#include "foundation/io/FileSystem.h"
#include "foundation/io/PackEntry.h"
#include "foundation/io/WriteFailure.h"
#include "foundation/MessageCapture.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QFile>
#include <QRegularExpression>
#include <QTextCodec>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <future>
#include <set>
#include <thread>

using namespace Application;
using PackFileTest::facts;
using PackFileTest::Library;
using PackFileTest::voiceFile;

namespace {

std::string titleOf(const Library &library, const std::string &key)
{
    return library.tag(*library.packs, key).title;
}

class PackFileImport : public ::testing::Test {
protected:
    explicit PackFileImport(PackFile::Importer::Threads threads = PackFile::Importer::Threads::Several)
        : importer{*to.packs, *to.waves, threads}
    {
    }

    std::string exported(const std::string &pack, const std::vector<std::string> &items)
    {
        std::ostringstream out;
        EXPECT_TRUE(PackFile::save(from.source(), pack, items, out, progress));
        return out.str();
    }
    int load(const std::string &file, std::uint8_t lsb = 5)
    {
        std::istringstream in(file);
        return importer.load(in, lsb, progress);
    }
    int append(const std::string &pack, const std::string &file, std::uint8_t lsb = 5)
    {
        std::istringstream in(file);
        return importer.append(pack, in, lsb, progress);
    }
    // The items of a pack of `to` by title.
    std::map<std::string, std::string> byTitle(const std::string &pack) const
    {
        std::map<std::string, std::string> out;
        for (const std::string &key : to.children(*to.packs, pack))
            out[titleOf(to, key)] = key;
        return out;
    }
    QStringList errors() const
    {
        QStringList out;
        return importer.errors(out);
    }
    // Every item left out is named with the reason it was left out.
    void expectEachErrorSaysWhy() const
    {
        static const QRegularExpression named(QStringLiteral("^[^:]+: \\S.*$"));
        for (const QString &error : errors())
            EXPECT_TRUE(named.match(error).hasMatch()) << error.toStdString();
    }

    ApplicationTest::WavTestCodec codec;
    Library from;
    Library to;
    BasicProgress progress;
    PackFile::Importer importer;
};

using RawFile = PackFileTest::RawPackFile;

} // namespace

TEST_F(PackFileImport, APackSavedInOneLibraryLoadsIntoAnother)
{
    const std::string pack = from.pack("Strings", "A001");
    const std::string kick = from.wave("Kick");
    const std::string loop = from.item(pack, "Loop", "APCp", "held-wave-bytes");
    const std::string style = from.item(pack, "Ballad", "sty", "style-bytes");
    const std::string voice = from.item(pack, "Lead", "uvf", voiceFile(63, 0, 3, {kick + "/0", "Loop"}));
    const std::string path = from.dir.filePath(QStringLiteral("Strings.ppf")).toStdString();
    ASSERT_TRUE(PackFile::save(from.source(), pack, {style, voice}, path, progress));

    std::ifstream in(path, std::ios::binary);
    ASSERT_EQ(importer.load(in, 5, progress), 0);
    ASSERT_TRUE(importer.pack());
    EXPECT_TRUE(errors().isEmpty()) << errors().join(", ").toStdString();
    const std::string newPack = importer.pack()->key();
    const Database::Tag packTag = to.tag(*to.packs, newPack);
    EXPECT_EQ(packTag.title, "Strings");
    EXPECT_EQ(packTag.icon, "A001");

    const auto items = byTitle(newPack);
    ASSERT_EQ(items.size(), 3u);
    ASSERT_TRUE(items.count("Ballad") && items.count("Loop") && items.count("Lead"));
    EXPECT_EQ(to.tag(*to.packs, items.at("Ballad")).type, "sty");
    EXPECT_EQ(to.bytes(*to.packs, items.at("Ballad")), "style-bytes");
    EXPECT_EQ(to.tag(*to.packs, items.at("Loop")).type, "APCp");
    EXPECT_EQ(to.bytes(*to.packs, items.at("Loop")), "held-wave-bytes");

    const std::vector<std::string> waves = to.children(*to.waves, "");
    ASSERT_EQ(waves.size(), 1u);
    EXPECT_EQ(to.tag(*to.waves, waves[0]).title, "Kick");
    EXPECT_EQ(to.bytes(*to.waves, waves[0]), from.bytes(*from.waves, kick));

    // The voice plays what was imported with it, under the pack's LSB.
    const auto lead = facts(to.bytes(*to.packs, items.at("Lead")));
    ASSERT_TRUE(lead.read);
    EXPECT_EQ(lead.msb, 63u);
    EXPECT_EQ(lead.lsb, 5u);
    EXPECT_EQ(lead.program, 3u);
    EXPECT_EQ(lead.keys, (std::vector<std::string>{waves[0] + "/0", PackFile::PacksKey::toPublic(items.at("Loop"))}));
}

TEST_F(PackFileImport, ASecondImportMovesVoicesOffTakenNumbers)
{
    const std::string pack = from.pack("P");
    const std::string voice = from.item(pack, "Pad", "uvf", voiceFile(63, 0, 3, {}));
    const std::string style = from.item(pack, "Groove", "sty", "s");
    const std::string file = exported(pack, {voice, style});
    ASSERT_EQ(load(file), 0);
    const std::string target = importer.pack()->key();
    ASSERT_EQ(append(target, file), 0);
    // The style's program changes must follow the move, which takes the
    // converter program; without it the style stays, and is reported as
    // kept with its flaw, not among the items left out.
    EXPECT_TRUE(errors().isEmpty()) << errors().join(", ").toStdString();
    EXPECT_EQ(importer.kept(), (std::vector<PackFile::KeptItem>{
                                   {QStringLiteral("Groove 001.sty"), QStringLiteral("its program changes unmoved")}}));

    std::vector<unsigned> programs;
    std::set<std::string> titles;
    for (const std::string &key : to.children(*to.packs, target)) {
        titles.insert(titleOf(to, key));
        const auto f = facts(to.bytes(*to.packs, key));
        if (f.read)
            programs.push_back(f.program);
    }
    std::sort(programs.begin(), programs.end());
    EXPECT_EQ(programs, (std::vector<unsigned>{0, 3})) << "the second voice takes the first free number";
    EXPECT_EQ(titles.size(), 4u) << "every imported item gets a name of its own";
}

// A voice the import rewrites is told as a debug record to a handler the
// program's log did not install (a test's), with its new program number.
TEST_F(PackFileImport, ARewrittenVoiceIsToldToAnInstalledHandler)
{
    const std::string pack = from.pack("P");
    const std::string voice = from.item(pack, "Pad", "uvf", voiceFile(63, 0, 3, {}));
    const std::string file = exported(pack, {voice});
    ASSERT_EQ(load(file), 0);
    const std::string target = importer.pack()->key();
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=true"));
    std::vector<QString> told;
    {
        TestSupport::MessageCapture capture;
        ASSERT_EQ(append(target, file), 0);
        for (const auto &m : capture.messages())
            if (m.type == QtDebugMsg && m.text.startsWith(QStringLiteral("voice rewritten")))
                told.push_back(m.text);
    }
    QLoggingCategory::setFilterRules(QString());
    ASSERT_EQ(told.size(), 1u);
    EXPECT_TRUE(told[0].startsWith(QStringLiteral("voice rewritten (program number or wave names): 63 "))) << told[0].toStdString();
    EXPECT_TRUE(told[0].contains(QStringLiteral(" 0 Pad"))) << told[0].toStdString();
}

TEST_F(PackFileImport, AVoiceThatCannotBeRelinkedIsDroppedBesideAGoodOne)
{
    // A voice playing a wave that is not in the file is stored, then erased
    // and reported; the number it had stays free for the next import.
    RawFile file;
    file.entry("ETIT", "Mixed")
        .blob("a", "Broken", "uvf", voiceFile(63, 0, 5, {"nowhere/0"}))
        .blob("b", "Good", "uvf", voiceFile(63, 0, 6, {}));
    ASSERT_EQ(load(file.bytes()), 0);
    const std::string pack = importer.pack()->key();
    EXPECT_EQ(errors(), QStringList{QStringLiteral("Broken.vce: it plays a wave that neither the pack file nor the library holds")});
    auto items = byTitle(pack);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(facts(to.bytes(*to.packs, items.at("Good"))).program, 6u);

    RawFile next;
    next.entry("ETIT", "More").blob("c", "Third", "uvf", voiceFile(63, 0, 5, {}));
    ASSERT_EQ(append(pack, next.bytes()), 0);
    items = byTitle(pack);
    ASSERT_TRUE(items.count("Third"));
    EXPECT_EQ(facts(to.bytes(*to.packs, items.at("Third"))).program, 5u);
}

// The storing's thread count (OMBREL_IMPORT_THREADS): 1 keeps one thread
// beside the calling one; unset, the processors the process may use; or
// every import on its calling thread alone, no thread started.
struct ImportThreads {
    const char *variable;
    bool callingThreadOnly;
};

class PackFileImportThreads : public PackFileImport, public ::testing::WithParamInterface<ImportThreads> {
protected:
    PackFileImportThreads()
        : PackFileImport(GetParam().callingThreadOnly ? PackFile::Importer::Threads::CallingOnly
                                                      : PackFile::Importer::Threads::Several)
    {
    }
    void SetUp() override
    {
        if (GetParam().variable)
            qputenv("OMBREL_IMPORT_THREADS", GetParam().variable);
        else
            qunsetenv("OMBREL_IMPORT_THREADS");
    }
    void TearDown() override { qunsetenv("OMBREL_IMPORT_THREADS"); }
    static int threadsOfThisProcess()
    {
        return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
    }
};

INSTANTIATE_TEST_SUITE_P(OneThreadManyAndCallingOnly, PackFileImportThreads,
                         ::testing::Values(ImportThreads{"1", false}, ImportThreads{nullptr, false},
                                           ImportThreads{"4", true}));

TEST_P(PackFileImportThreads, ManyVoicesOnOneNumberTakeTheFreeNumbersInKeyOrder)
{
    // More voices than the storing reads ahead and the relinking plans
    // ahead, all on one number, one of them unplayable: the voices are
    // relinked in the order of their keys, the first keeps the number, each
    // next one takes the lowest number still free, and the dropped one takes
    // none.
    const int count = 50;
    RawFile file;
    file.entry("ETIT", "Crowd");
    for (int i = 0; i < count; ++i) {
        if (i == count / 2)
            file.blob("broken", "Broken", "uvf", voiceFile(63, 0, 3, {"nowhere/0"}));
        file.blob("v" + std::to_string(i), "V" + std::to_string(i), "uvf", voiceFile(63, 0, 3, {}));
    }
    // The threads of the process, looked at whenever the import asks
    // whether it is cancelled (once a chunk stored, and while relinking).
    const int before = threadsOfThisProcess();
    int most = before, looks = 0;
    progress.cancelWhen([&] {
        most = std::max(most, threadsOfThisProcess());
        ++looks;
        return false;
    });
    ASSERT_EQ(load(file.bytes()), 0);
    EXPECT_EQ(errors(), QStringList{QStringLiteral("Broken.vce: it plays a wave that neither the pack file nor the library holds")});
    const std::string pack = importer.pack()->key();
    std::vector<std::string> keys = to.children(*to.packs, pack);
    ASSERT_EQ(keys.size(), std::size_t(count));
    std::sort(keys.begin(), keys.end());
    std::vector<unsigned> expected{3};
    for (unsigned program = 0; expected.size() < keys.size(); ++program)
        if (program != 3)
            expected.push_back(program);
    std::vector<unsigned> programs;
    for (const std::string &key : keys) {
        const auto f = facts(to.bytes(*to.packs, key));
        EXPECT_TRUE(f.read) << titleOf(to, key);
        EXPECT_EQ(f.lsb, 5u) << titleOf(to, key);
        programs.push_back(f.program);
    }
    EXPECT_EQ(programs, expected);
    EXPECT_GE(looks, count);
    if (GetParam().callingThreadOnly)
        EXPECT_EQ(most, before) << "no thread is started";
    else
        EXPECT_GT(most, before) << "the reading and the voices' work have threads of their own";
}

TEST_F(PackFileImport, NoFreeNumberLeftFailsOnlyThatVoice)
{
    const std::string pack = to.pack("Full");
    for (unsigned program = 0; program < 128; ++program)
        to.item(pack, "V" + std::to_string(program), "uvf", voiceFile(63, 5, program, {}));
    RawFile file;
    file.entry("ETIT", "X").blob("a", "Extra", "uvf", voiceFile(63, 0, 7, {})).blob("b", "Song", "mid", "MThd");
    ASSERT_EQ(append(pack, file.bytes()), 0);
    EXPECT_EQ(errors(), QStringList{QStringLiteral("Extra.vce: bank 63 has no free program number")});
    const auto items = byTitle(pack);
    EXPECT_EQ(items.size(), 129u);
    EXPECT_TRUE(items.count("Song"));
    EXPECT_FALSE(items.count("Extra"));
}

TEST_F(PackFileImport, HostileTitlesAndTypesNeverReachTheStoreAsTheyAre)
{
    RawFile file;
    file.entry("ETIT", "../Evil")
        .blob("a", "a/b\\c", "sty", "1")
        .blob("e", "Pointing", "txt", "5", "{some-pack}/{another-item}")
        .blob("f", "Iconed", "txt", "6", "A001")
        .blob("b", "...", "sty", "2")
        .blob("c", "Typed", "st/y", "3")
        .blob("d", "Tab\tbed", "txt", "4");
    ASSERT_EQ(load(file.bytes()), 0);
    const std::string pack = importer.pack()->key();
    EXPECT_EQ(titleOf(to, pack), ".._Evil");
    const auto items = byTitle(pack);
    std::vector<std::string> titles;
    for (const auto &item : items)
        titles.push_back(item.first);
    EXPECT_EQ(titles, (std::vector<std::string>{"Iconed", "Pointing", "Tab_bed", "a_b_c"}));
    EXPECT_EQ(to.tag(*to.packs, items.at("Pointing")).icon, "") << "an icon text never names another item";
    EXPECT_EQ(to.tag(*to.packs, items.at("Iconed")).icon, "A001");
    EXPECT_EQ(errors().size(), 2) << errors().join(", ").toStdString();
    expectEachErrorSaysWhy();
    // Everything stored stays inside the store's folder.
    for (const auto &item : items)
        EXPECT_EQ(item.second.find(".."), std::string::npos) << item.second;
}

TEST_F(PackFileImport, LengthsThatOverrunTheDataStopTheReading)
{
    struct Case {
        const char *name;
        bool goodItemFirst;
        int result;
    };
    for (const Case &c : {Case{"after a good item", true, 0}, Case{"alone", false, 1}}) {
        SCOPED_TRACE(c.name);
        RawFile file;
        file.entry("ETIT", "Cut");
        if (c.goodItemFirst)
            file.blob("a", "Kept", "sty", "bytes");
        std::string bytes = file.bytes();
        bytes += std::string("BLOB\xFF\xFF\xFF\xF0", 8) + "short";
        const std::size_t packsBefore = to.children(*to.packs, "").size();
        EXPECT_EQ(load(bytes), c.result);
        EXPECT_EQ(errors().size(), c.result == 0 ? 1 : 0);
        expectEachErrorSaysWhy();
        if (c.result == 0) {
            EXPECT_EQ(byTitle(importer.pack()->key()).count("Kept"), 1u);
        } else {
            EXPECT_EQ(to.children(*to.packs, "").size(), packsBefore) << "the new pack is removed again";
        }
    }

    // A BLOB whose inner chunk overruns the BLOB is an item error.
    RawFile inner;
    inner.entry("ETIT", "Inner").blob("a", "Kept", "sty", "bytes");
    IO::Chunk cut(IO::Id::BLOB, 16, IO::Chunk::fromSource(std::string("ETIT\0\0\0\x40" "abcdefgh", 16)));
    inner.chunks.push_back(cut);
    EXPECT_EQ(load(inner.bytes()), 0);
    EXPECT_EQ(errors().size(), 1);
    expectEachErrorSaysWhy();
}

// A cancel at any point of the walk over a pack file of more items than are
// read ahead leaves the library as it was (no pack, no file written ahead
// left in its folders), and the importer stores the whole file afterwards.
TEST_F(PackFileImport, ACancelDuringTheWalkLeavesTheLibraryAsItWas)
{
    RawFile file;
    file.entry("ETIT", "Many");
    constexpr int kItems = 80;
    for (int n = 0; n < kItems; ++n)
        file.blob("o" + std::to_string(n), "Item " + std::to_string(n), n % 2 ? "sty" : "",
                  "bytes of item " + std::to_string(n) + std::string(std::size_t(n) * 97, 'x'));
    const std::string bytes = file.bytes();
    const auto leftovers = [this] {
        std::vector<std::string> found;
        QDirIterator it(to.dir.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString name = QFileInfo(it.next()).fileName();
            if (name.startsWith(QLatin1String(".pending")) || name == QLatin1String(".unfinished"))
                found.push_back(name.toStdString());
        }
        return found;
    };
    const std::size_t packsBefore = to.children(*to.packs, "").size();
    for (const int asked : {1, 5, 33, 60, kItems}) {
        SCOPED_TRACE(asked);
        int asks = 0;
        progress.cancelWhen([&asks, asked] { return ++asks >= asked; });
        EXPECT_EQ(load(bytes), 1);
        EXPECT_GE(asks, asked) << "the walk asked for the cancel";
        EXPECT_EQ(to.children(*to.packs, "").size(), packsBefore);
        EXPECT_TRUE(leftovers().empty()) << leftovers().front();
    }
    progress.cancelWhen(nullptr);
    ASSERT_EQ(load(bytes), 0);
    EXPECT_EQ(byTitle(importer.pack()->key()).size(), std::size_t(kItems));
    EXPECT_TRUE(leftovers().empty());
}

TEST_F(PackFileImport, WhatIsNotAPackFileLeavesTheLibraryAlone)
{
    const std::size_t before = to.children(*to.packs, "").size();
    struct Case {
        const char *name;
        std::string bytes;
        int result; // -1: any code but 0, 1 and 10
    };
    const std::vector<Case> cases{
        {"other data", std::string("RIFF\0\0\0\4WAVE", 12), -1},
        {"empty", std::string(), -1},
        {"header only", RawFile().bytes(), 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int result = load(c.bytes);
        if (c.result < 0) {
            EXPECT_TRUE(result != 0 && result != 1 && result != 10) << result;
        } else {
            EXPECT_EQ(result, c.result);
        }
        EXPECT_FALSE(importer.pack());
        EXPECT_EQ(to.children(*to.packs, "").size(), before);
    }

    // Header and entries without items: an empty new pack.
    RawFile empty;
    empty.entry("ETIT", "Empty");
    ASSERT_EQ(load(empty.bytes()), 0);
    EXPECT_TRUE(to.children(*to.packs, importer.pack()->key()).empty());
    EXPECT_TRUE(errors().isEmpty());
}

TEST_F(PackFileImport, SourcesByTheirSuffix)
{
    for (const char *path : {"a.ppf", "b.PPF", "c.uvi", "d.sf2", "e.uvd", "f.uvn", "g.rcy", "h.rex", "i.rx2", "j.qvx"}) {
        EXPECT_TRUE(PackFile::isPackFile(QString::fromLatin1(path))) << path;
        // Each goes through the converter program, which is not here.
        const auto source = PackFile::Importer::buildSource(QString::fromLatin1(path), 5, progress);
        EXPECT_FALSE(std::get<0>(source)) << path;
        EXPECT_EQ(std::get<0>(std::get<1>(source)), PackImportResult_Error) << path;
    }
    for (const char *path : {"a.sty", "ppf", "folder.ppf/file", "a.ppf.txt"})
        EXPECT_FALSE(PackFile::isPackFile(QString::fromLatin1(path))) << path;

    const QString plain = from.dir.filePath(QStringLiteral("x.sty"));
    {
        QFile file(plain);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    const auto opened = PackFile::Importer::buildSource(plain, 5, progress);
    ASSERT_TRUE(std::get<0>(opened));
    EXPECT_EQ(std::get<0>(std::get<1>(opened)), PackImportResult_OK);
    const auto missing = PackFile::Importer::buildSource(from.dir.filePath(QStringLiteral("gone.sty")), 5, progress);
    EXPECT_FALSE(std::get<0>(missing));
    EXPECT_EQ(std::get<0>(std::get<1>(missing)), PackImportResult_Error);
}

TEST_F(PackFileImport, BankSelectLsbFollowsThePackOnlyInUserBankVoices)
{
    const std::string pack = to.pack("P");
    struct Case {
        const char *name;
        unsigned msb, lsb, newLsb;
        unsigned expected;
        bool rewritten;
    };
    const std::vector<Case> cases{
        {"user bank", 63, 2, 5, 5, true},
        {"user bank, same LSB", 63, 2, 2, 2, false},
        {"other user bank", 62, 0, 9, 9, true},
        {"preset bank", 0, 2, 5, 2, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string key = to.item(pack, c.name, "uvf", voiceFile(c.msb, c.lsb, 0, {}));
        const std::string before = to.bytes(*to.packs, key);
        EXPECT_TRUE(Pack::Bank::editLsb(*to.packs->query(key), static_cast<std::uint8_t>(c.newLsb)));
        const std::string after = to.bytes(*to.packs, key);
        EXPECT_EQ(facts(after).lsb, c.expected);
        EXPECT_EQ(after != before, c.rewritten);
    }

    TestSupport::MessageCapture capture;
    const std::string style = to.item(pack, "Groove", "sty", "s");
    EXPECT_FALSE(Pack::Bank::editLsb(*to.packs->query(style), 5)) << "the converter is not here";
    const std::string unreadable = to.item(pack, "Broken", "uvf", "not a voice");
    EXPECT_FALSE(Pack::Bank::editLsb(*to.packs->query(unreadable), 5));
    EXPECT_EQ(to.bytes(*to.packs, unreadable), "not a voice");
    int failures = 0;
    for (const auto &m : capture.messages())
        failures += m.type == QtCriticalMsg && m.text.startsWith(QStringLiteral("failed editLsb :"));
    EXPECT_EQ(failures, 2);
}

namespace {

// A store whose disk is full: every new item it is asked for is refused
// with the system's "no space left" (the write seam of the test); all else
// goes to the store it stands in front of.
class FullStore : public Database::IStorage {
public:
    explicit FullStore(std::shared_ptr<Database::IStorage> store) : m_store(std::move(store)) {}
    std::shared_ptr<Database::IBlob> table(const Database::KeyType &name, const Database::StringType &file) const override
    {
        return m_store->table(name, file);
    }
    std::shared_ptr<Database::IBlob> query(const Database::KeyType &key) const override { return m_store->query(key); }
    std::shared_ptr<Database::IBlob> insert(const Database::KeyType &, const Database::Tag &) const override
    {
        IO::WriteFailure::note(ENOSPC);
        return nullptr;
    }
    void erase(const Database::KeyType &key) const override { m_store->erase(key); }
    IStorage &commit() override
    {
        m_store->commit();
        return *this;
    }
    IStorage &vacuum() override
    {
        m_store->vacuum();
        return *this;
    }

private:
    std::shared_ptr<Database::IStorage> m_store;
};

} // namespace

// Two imports at once on two threads, one into a library whose disk is
// full: that one fails with the disk's reason, the other ends as it ends
// alone, whatever the work of each runs on.
TEST_F(PackFileImport, AWriteFailureIsItsOwnImportsAlone)
{
    RawFile file;
    file.entry("ETIT", "Crowd");
    for (int i = 0; i < 40; ++i)
        file.blob("v" + std::to_string(i), "V" + std::to_string(i), "uvf", voiceFile(63, 0, unsigned(i), {}));
    const std::string bytes = file.bytes();
    for (const PackFile::Importer::Threads threads :
         {PackFile::Importer::Threads::Several, PackFile::Importer::Threads::CallingOnly}) {
        const bool several = threads == PackFile::Importer::Threads::Several;
        Library alone;
        PackFile::Importer first{*alone.packs, *alone.waves, threads};
        std::istringstream aloneIn(bytes);
        ASSERT_EQ(first.load(aloneIn, 5, progress), 0);
        const PackFile::Counts counts = first.counts();
        ASSERT_EQ(counts.items, 40);

        // The other import runs on a thread of its own; the full one fails
        // while that one stores.
        Library other;
        BasicProgress otherProgress;
        std::promise<void> storing, failed;
        std::shared_future<void> failedNow = failed.get_future().share();
        bool told = false;
        otherProgress.cancelWhen([&] {
            if (!told) {
                told = true;
                storing.set_value();
                failedNow.wait();
            }
            return false;
        });
        PackFile::Importer second{*other.packs, *other.waves, threads};
        int secondResult = -1;
        std::thread secondThread([&] {
            std::istringstream in(bytes);
            secondResult = second.load(in, 5, otherProgress);
        });
        storing.get_future().wait();
        QTemporaryDir fullFolder;
        Application::DataSource full(std::make_shared<FullStore>(
            Database::Factory::localStorage<IO::FileSystem, Config::LocalStorage::Packs>(
                fullFolder.filePath(QStringLiteral("Packs")).toStdString())));
        full.open();
        PackFile::Importer refused{full, *to.waves, threads};
        std::istringstream refusedIn(bytes);
        EXPECT_NE(refused.load(refusedIn, 5, progress), 0) << several;
        EXPECT_EQ(refused.writeError(), ENOSPC) << several;
        EXPECT_EQ(IO::WriteFailure::reason(refused.writeError()), "no space left on the device");
        failed.set_value();
        secondThread.join();

        EXPECT_EQ(secondResult, 0) << several;
        EXPECT_EQ(second.writeError(), 0) << several << ": the other import's failure is none of its own";
        EXPECT_EQ(second.counts().items, counts.items) << several;
        EXPECT_EQ(second.counts().voices, counts.voices) << several;
        ASSERT_TRUE(second.pack());
        EXPECT_EQ(other.children(*other.packs, second.pack()->key()).size(), std::size_t(counts.items)) << several;
    }
}

// Items too long to hold whole in memory are stored as their bytes are,
// wherever the content stands among the entries and whatever its length's
// padding; a user wave of that length reaches the wave store, played by the
// voice that played it in the file; a body whose
// content overruns it is that item's error alone; a file that ends inside
// such an item keeps what came before. Whatever thread the work runs on.
TEST_F(PackFileImport, ItemsTooLongToHoldAreStoredAsTheyAre)
{
    constexpr std::size_t kLong = std::size_t(20) << 20;
    std::string pattern(kLong, '\0');
    for (std::size_t i = 0; i < pattern.size(); ++i)
        pattern[i] = char((i * 131 + i / 4093) & 0xFF);
    const std::string odd = pattern.substr(0, kLong - 3) + "end";
    const std::string oddLonger = pattern + "abc";
    const std::string wave = ApplicationTest::makeWav(1, 44100, 16, std::uint32_t(kLong / 2));
    Library direct;
    const std::string storedWave = direct.bytes(*direct.waves, direct.wave("Wave", 1, std::uint32_t(kLong / 2)));

    RawFile file;
    file.entry("ETIT", "Long");
    file.blob("a", "Ahead", "sty", pattern);
    // The content first, the entries behind it.
    {
        IO::ChunkContainer inner;
        inner.push_back(IO::Chunk::make(IO::Id::FBIN, odd));
        IO::toEuid("b", inner);
        inner.push_back(IO::Chunk::make(IO::Id::ETIT, "Behind"));
        inner.push_back(IO::Chunk::make(IO::Id::EEXT, "sty"));
        std::ostringstream body;
        IO::ChunkWriter(body, IO::Aligner{4})(inner);
        file.chunks.push_back(IO::Chunk::make(IO::Id::BLOB, body.str()));
    }
    file.blob("c", "Padded", "sty", oddLonger);
    file.blob("w", "Wave", "s", wave);
    // A voice that plays it: a wave no voice plays is not kept.
    file.blob("v", "Player", "uvf", voiceFile(63, 0, 1, {"w/0"}));
    // A content head that claims more than its body holds.
    {
        std::string body = std::string("ETIT\0\0\0\x07", 8) + "Overrun" + '\0';
        body += std::string("FBIN\x02\0\0\0", 8) + pattern;
        file.chunks.push_back(IO::Chunk::make(IO::Id::BLOB, body));
    }
    file.blob("s", "Short", "sty", "small bytes");
    std::string bytes = file.bytes();
    // The last item declares more than the file holds.
    RawFile last;
    last.blob("z", "Cut", "sty", pattern);
    const std::string lastBytes = last.bytes().substr(8);
    bytes.resize((bytes.size() + 3) / 4 * 4, '\0');
    bytes += lastBytes.substr(0, lastBytes.size() - 1000);

    for (const PackFile::Importer::Threads threads :
         {PackFile::Importer::Threads::Several, PackFile::Importer::Threads::CallingOnly}) {
        SCOPED_TRACE(threads == PackFile::Importer::Threads::Several ? "several threads" : "the calling thread");
        Library into;
        PackFile::Importer each{*into.packs, *into.waves, threads};
        std::istringstream in(bytes);
        ASSERT_EQ(each.load(in, 5, progress), 0);
        ASSERT_TRUE(each.pack());
        QStringList out;
        each.errors(out);
        EXPECT_EQ(out.size(), 2) << out.join(QStringLiteral(", ")).toStdString();
        EXPECT_EQ(out.filter(QStringLiteral("damaged")).size(), 1) << out.join(QStringLiteral(", ")).toStdString();
        EXPECT_EQ(out.filter(QStringLiteral("ends inside its last item")).size(), 1)
            << out.join(QStringLiteral(", ")).toStdString();
        std::map<std::string, std::string> items;
        for (const std::string &key : into.children(*into.packs, each.pack()->key()))
            items[titleOf(into, key)] = key;
        ASSERT_EQ(items.size(), 5u);
        EXPECT_TRUE(into.bytes(*into.packs, items["Ahead"]) == pattern);
        EXPECT_TRUE(into.bytes(*into.packs, items["Behind"]) == odd);
        EXPECT_TRUE(into.bytes(*into.packs, items["Padded"]) == oddLonger);
        EXPECT_EQ(into.bytes(*into.packs, items["Short"]), "small bytes");
        EXPECT_EQ(items.count("Overrun"), 0u);
        // The wave as the wave store keeps it, imported there directly.
        const std::vector<std::string> waves = into.children(*into.waves, "");
        ASSERT_EQ(waves.size(), 1u);
        EXPECT_TRUE(into.bytes(*into.waves, waves[0]) == storedWave) << "the long wave is in the wave store";
        EXPECT_EQ(facts(into.bytes(*into.packs, items["Player"])).keys, std::vector<std::string>{waves[0] + "/0"});
        // Nothing written out for the import is left beside the stored files.
        QDirIterator it(into.dir.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            EXPECT_FALSE(QFileInfo(it.next()).fileName().startsWith(QStringLiteral(".pending"))) << it.filePath().toStdString();
    }
}

namespace {

// A chunk as pack files lay it out: header, body, padding to four bytes.
std::string chunkOf(const char *id, const std::string &body, char pad = '\0')
{
    const std::uint32_t n = std::uint32_t(body.size());
    std::string out(id, 4);
    for (int shift = 24; shift >= 0; shift -= 8)
        out += char((n >> shift) & 0xFF);
    out += body;
    while (out.size() % 4 != 0)
        out += pad;
    return out;
}

// What the chunk reader and the entry reader make of a BLOB body.
struct ReadByTheReader {
    IO::ReadResult result = 0;
    Database::KeyType key;
    Database::Tag tag;
    bool entry = false;
    bool chunks = false;
    bool content = false;
    std::string contentBytes;
};

ReadByTheReader readByTheReader(const std::string &body)
{
    ReadByTheReader out;
    std::istringstream in(body);
    IO::ChunkContainer inner;
    IO::ChunkReader reader(in, IO::Aligner{4});
    reader.setup()(inner);
    out.result = reader.result();
    out.entry = IO::fromEntry(out.key, out.tag, inner);
    out.chunks = !inner.empty();
    for (const IO::Chunk &chunk : inner)
        if (chunk.identifier == IO::Id::FBIN) {
            out.content = true;
            std::ostringstream bytes;
            if (chunk.body)
                chunk.body(bytes);
            out.contentBytes = bytes.str();
            break;
        }
    return out;
}

} // namespace

// A BLOB body held in memory is read where it lies just as the chunk reader
// and the entry reader read it off a stream; one whose walk is not a plain
// one (which the reader refuses, or reads with a warning) is left to them.
// What the relinking says of an item names it as the store holds it once
// every item is in, an item met twice (the same bytes under two titles)
// included.
TEST_F(PackFileImport, TheRelinkingNamesItemsAsTheStoreHoldsThem)
{
    const std::string file = RawFile("P")
                                 .blob("o0", "Pad", "uvf", voiceFile(63, 0, 3, {}))
                                 .blob("o1", "Alpha", "sty", "same-style")
                                 .blob("o2", "Beta", "sty", "same-style")
                                 .blob("o3", "Gamma", "sty", "other-style")
                                 .blob("o4", "Loop", "APCp", "same-wave")
                                 .blob("o5", "Kick", "APCp", "same-wave")
                                 .bytes();
    ASSERT_EQ(load(file), 0);
    const std::string target = importer.pack()->key();
    // The voice moves off its taken number: the styles' program changes
    // cannot follow without the converter program, and they are kept so.
    ASSERT_EQ(append(target, file), 0);
    std::set<std::string> names;
    for (const std::string &key : to.children(*to.packs, target)) {
        const Database::Tag tag = to.tag(*to.packs, key);
        names.insert(tag.title + "." + tag.type);
    }
    EXPECT_FALSE(importer.kept().empty());
    for (const PackFile::KeptItem &kept : importer.kept())
        EXPECT_EQ(names.count(kept.name.toStdString()), 1u) << kept.name.toStdString();
}

TEST(PackFileHeldBody, ReadsWhatTheReadersRead)
{
    const std::string euid = chunkOf("EUID", "{key}");
    const std::string etit = chunkOf("ETIT", "Grand Piano");
    const std::string eext = chunkOf("EEXT", "uvf.universal.y.user");
    const std::string eico = chunkOf("EICO", "T010");
    const std::string fbin = chunkOf("FBIN", "bytes");
    const struct {
        const char *what;
        std::string body;
        bool plain;
    } bodies[] = {
        {"an item", euid + etit + eext + eico + fbin, true},
        {"no key", etit + fbin, true},
        {"no entry", euid + fbin, true},
        {"no content", euid + etit, true},
        {"the first of each entry", chunkOf("ETIT", "") + etit + chunkOf("EEXT", "a") + eext + fbin + chunkOf("FBIN", "x"), true},
        {"entries behind the content", fbin + eico + etit + euid, true},
        {"chunks of identifier 0", chunkOf("ABCD", "") + chunkOf(std::string(4, '\0').c_str(), "zz") + etit + fbin, true},
        {"only chunks of identifier 0", chunkOf(std::string(4, '\0').c_str(), "zz"), true},
        {"a chunk of another kind", chunkOf("XYZW", "abc") + etit + fbin, true},
        {"padding that is not zero", chunkOf("ETIT", "Odd", 'x') + chunkOf("FBIN", "z", 'y'), true},
        {"a text with a zero byte", chunkOf("ETIT", std::string("Grand\0Piano", 11)) + fbin, true},
        {"a text with control and private characters",
         chunkOf("ETIT", "Tab\tBell\x07 \xee\x80\x80 \xef\xbf\xbe end") + chunkOf("EICO", "\x1bT01") + fbin, true},
        {"a text that is no UTF-8", chunkOf("ETIT", "Caf\xe9 \xc3") + chunkOf("EEXT", "\xff\xfe") + fbin, true},
        {"an empty content", etit + chunkOf("FBIN", ""), true},
        {"zero bytes after the last chunk", etit + fbin + std::string(6, '\0'), true},
        {"a last chunk without its padding", etit + chunkOf("FBIN", "bytes").substr(0, 13), true},
        {"bytes after the last chunk", etit + fbin + "junk", false},
        {"a chunk longer than the body", etit + chunkOf("FBIN", "bytes").substr(0, 10), false},
        {"a header cut short", etit + fbin + "FBI", false},
    };
    for (const auto &body : bodies) {
        SCOPED_TRACE(body.what);
        PackFile::Detail::HeldBody held;
        const bool read = PackFile::Detail::readHeldBody(body.body.data(), body.body.size(), body.body.size(), held);
        EXPECT_EQ(read, body.plain);
        const ReadByTheReader expected = readByTheReader(body.body);
        if (!read) {
            EXPECT_NE(expected.result, 0);
            continue;
        }
        EXPECT_EQ(expected.result, 0);
        EXPECT_EQ(held.key, expected.key);
        EXPECT_EQ(held.tag.title, expected.tag.title);
        EXPECT_EQ(held.tag.type, expected.tag.type);
        EXPECT_EQ(held.tag.icon, expected.tag.icon);
        EXPECT_EQ(held.entry, expected.entry);
        EXPECT_EQ(held.chunks, expected.chunks);
        EXPECT_EQ(held.content, expected.content);
        if (held.content && expected.content) {
            EXPECT_EQ(body.body.substr(held.contentAt, held.contentLength), expected.contentBytes);
        }
    }
}

// Bytes of a body that are a tail's are not in memory: the content may end
// in them, but a header or an entry that lies there leaves the body to the
// reader.
TEST(PackFileHeldBody, ReadsNoHeaderOrEntryOutOfTheTail)
{
    const std::string head = chunkOf("ETIT", "Wave") + chunkOf("EUID", "{k}");
    const std::string body = head + chunkOf("FBIN", std::string(40, 'w'));
    PackFile::Detail::HeldBody held;
    // The content's bytes from the tenth on lie in the tail.
    ASSERT_TRUE(PackFile::Detail::readHeldBody(body.data(), body.size(), head.size() + 8 + 10, held));
    EXPECT_EQ(held.tag.title, "Wave");
    EXPECT_EQ(held.key, "{k}");
    EXPECT_EQ(held.contentAt, head.size() + 8);
    EXPECT_EQ(held.contentLength, 40u);
    // The content's header in the tail.
    EXPECT_FALSE(PackFile::Detail::readHeldBody(body.data(), body.size(), head.size() + 4, held));
    // An entry behind the content, in the tail.
    const std::string behind = chunkOf("FBIN", std::string(40, 'w')) + chunkOf("EICO", "T010");
    EXPECT_FALSE(PackFile::Detail::readHeldBody(behind.data(), behind.size(), behind.size() - 2, held));
    // Zero bytes the reader takes for none behind the content, in the tail:
    // not looked at.
    const std::string padded = head + chunkOf("FBIN", std::string(41, 'w')) + std::string(4, '\0');
    EXPECT_FALSE(PackFile::Detail::readHeldBody(padded.data(), padded.size(), head.size() + 8 + 10, held));
    // The same padding in memory is read as the reader reads it.
    EXPECT_TRUE(PackFile::Detail::readHeldBody(padded.data(), padded.size(), padded.size(), held));
}

// An entry's text is what the pack entry reader makes of its chunk.
TEST(PackFileHeldBody, EntryTextsAreThoseOfTheEntryReader)
{
    const std::string texts[] = {"",
                                 "Grand Piano",
                                 std::string("cut\0here", 8),
                                 std::string(1, '\0'),
                                 "Tab\tBell\x07",
                                 "\xee\x80\x80 private",
                                 "\xef\xbf\xbe unassigned",
                                 "\xe2\x80\x8b format",
                                 "Caf\xc3\xa9",
                                 "Caf\xe9",
                                 "\xc3",
                                 "\xf0\x9f\x8e\xb9 keys",
                                 std::string(5000, 'a')};
    for (const std::string &text : texts) {
        const IO::Chunk chunk(IO::Id::ETIT, text.size(), [text](std::ostream &out) -> std::ostream & {
            return out.write(text.data(), std::streamsize(text.size()));
        });
        EXPECT_EQ(PackFile::Detail::entryText(text.data(), text.size()), IO::Detail::toSafeString(chunk)) << text;
    }
}

// Plain ASCII texts too, whatever the local encoding writes them as (some
// encodings keep ASCII, others do not).
TEST(PackFileHeldBody, EntryTextsFollowTheLocalEncoding)
{
    std::string ascii;
    for (char c = 0x20; c < 0x7F; ++c)
        ascii += c;
    const std::string texts[] = {ascii, "Grand Piano", "A", std::string("Pad\0", 4), "Pad\x7f", "~"};
    QTextCodec *const before = QTextCodec::codecForLocale();
    struct Restore {
        QTextCodec *codec;
        ~Restore() { QTextCodec::setCodecForLocale(codec); }
    } restore{before};
    // UTF-16 writes no ASCII character as its own byte; the toolkit has it.
    ASSERT_NE(QTextCodec::codecForName("UTF-16"), nullptr);
    for (const char *name : {"UTF-8", "ISO-8859-1", "UTF-16", "UTF-32BE", "IBM 037", "Shift_JIS", "UTF-8"}) {
        QTextCodec *const codec = QTextCodec::codecForName(name);
        if (!codec)
            continue;
        QTextCodec::setCodecForLocale(codec);
        for (const std::string &text : texts) {
            const IO::Chunk chunk(IO::Id::ETIT, text.size(), [text](std::ostream &out) -> std::ostream & {
                return out.write(text.data(), std::streamsize(text.size()));
            });
            EXPECT_EQ(PackFile::Detail::entryText(text.data(), text.size()), IO::Detail::toSafeString(chunk))
                << name << ": " << text;
        }
    }
}

// A converted file's name gives its item's title, type and icon as the
// entry reader gives them from any file name.
TEST(PackFileFolderNames, TagsAreThoseOfTheFileNames)
{
    const QString names[] = {QStringLiteral("Piano.S001.uvf"), QStringLiteral("Kick.wav"),
                             QStringLiteral("a:b?*.APCp"), QStringLiteral("Dots..x"), QStringLiteral(".hidden"),
                             QStringLiteral("trailing."), QStringLiteral("x.S0011.vce"), QStringLiteral("noext"),
                             QStringLiteral("two words 001.T010.uvf"), QString::fromUtf8("Caf\xc3\xa9.uvf"),
                             QStringLiteral("tab\there.wav"), QStringLiteral("del\x7f.wav"), QStringLiteral("~")};
    const QString folders[] = {QStringLiteral("/tmp/some folder"), QStringLiteral("relative/sub"),
                               QString::fromUtf8("/tmp/\xc3\xa9t\xc3\xa9")};
    for (const QString &folder : folders)
        for (const QString &name : names) {
            const QString path = folder + QLatin1Char('/') + name;
            Database::Tag expected;
            IO::fromFileName(expected, IO::FileSystem::toPath(path));
            std::string title, type, icon;
            PackFile::Detail::tagOfName(path, name, title, type, icon);
            EXPECT_EQ(title, expected.title) << path.toStdString();
            EXPECT_EQ(type, expected.type) << path.toStdString();
            EXPECT_EQ(icon, expected.icon) << path.toStdString();
        }
}

// A file's path in a folder is the one the toolkit makes of the two.
TEST(PackFileFolderNames, PathsInAFolderAreTheToolkits)
{
    const QString folders[] = {QStringLiteral("/tmp/some folder"), QStringLiteral("/tmp/trailing/"), QStringLiteral("/"),
                               QStringLiteral("relative/sub"), QStringLiteral("."), QString(), QStringLiteral("a//b")};
    const QString names[] = {QStringLiteral("Kick.wav"), QString(), QStringLiteral("/absolute.wav"),
                             QStringLiteral(".hidden"), QStringLiteral(":resource"), QStringLiteral(":/resource"),
                             QStringLiteral("qrc:/resource"), QStringLiteral("~user"), QStringLiteral("a/../b"),
                             QStringLiteral("./c"), QStringLiteral("\\server\\share"), QStringLiteral("C:\\x"),
                             QStringLiteral("\u00e4.wav")};
    for (const QString &folder : folders)
        for (const QString &name : names)
            EXPECT_EQ(PackFile::Detail::filePathIn(QDir(folder).filePath(QString()), name).toStdString(),
                      QDir(folder).filePath(name).toStdString())
                << folder.toStdString() << " + " << name.toStdString();
}

// A file's path as the memory files of a conversion hold it is the local
// encoding of its path in the folder, however the name is made.
TEST(PackFileFolderNames, HeldPathsAreTheEncodedPaths)
{
    const QString folders[] = {QStringLiteral("/tmp/some folder"), QStringLiteral("/tmp/trailing/"),
                               QStringLiteral("/"), QStringLiteral("relative/sub"), QString(),
                               QStringLiteral("/tmp/B\u00e4nke"), QStringLiteral("/tmp/\u30d0\u30f3\u30af")};
    const QString names[] = {QStringLiteral("sample0000000001.APCp"), QStringLiteral("voice0000000000.uvf"),
                             QString(), QStringLiteral("/absolute.wav"), QStringLiteral(".hidden"),
                             QStringLiteral(":resource"), QStringLiteral("a:b"), QStringLiteral("sub/name"),
                             QStringLiteral("tab\there"), QStringLiteral("del\x7f"), QStringLiteral(" ~"),
                             QStringLiteral("Gr\u00fcn.APCp"), QStringLiteral("\u97f3.APCp"),
                             QString::fromUcs4(U"\U0001F3B9.uvf")};
    QTextCodec *const local = QTextCodec::codecForLocale();
    for (const char *encoding : {"UTF-8", "ISO-8859-1", "Shift-JIS", "ISO-2022-JP"}) {
        QTextCodec *const codec = QTextCodec::codecForName(encoding);
        if (!codec)
            continue;
        QTextCodec::setCodecForLocale(codec);
        for (const QString &folder : folders) {
            const QString base = QDir(folder).filePath(QString());
            const PackFile::Detail::HeldPaths held(base);
            for (const QString &name : names)
                EXPECT_EQ(held.of(name), QFile::encodeName(PackFile::Detail::filePathIn(base, name)).toStdString())
                    << encoding << ": " << folder.toStdString() << " + " << name.toStdString();
        }
    }
    QTextCodec::setCodecForLocale(local);
}
