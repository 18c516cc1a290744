// Many new items committed as one batch: durable together with a number of
// syncs that does not grow with the batch, undone whole when the batch is
// abandoned, and what a stopped process left outside the committed index
// removed when the folder is next opened.

#include "StoreFixture.h"

#include "database/AsideWriter.h"
#include "database/Batch.h"
#include "database/DataSource.h"
#include "common/FsyncCounter.h"
#include "foundation/io/WriteFailure.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <set>

#include <sys/stat.h>


namespace {

using namespace DatabaseTest;
using Database::KeyType;
using Database::PacksStorage;
using Database::WavesStorage;

using PacksStore = StoreFixture<PacksStorage>;

std::set<std::string> titlesIn(const Database::IStorage &store, const KeyType &pack)
{
    std::set<std::string> titles;
    for (const KeyType &item : Database::Manipulator::ToChilds(store)(pack))
        titles.insert(Database::Manipulator::ToTag(store)(item).title);
    return titles;
}

// The rows of a pack's index file as it is on disk.
std::set<std::string> indexRows(const std::string &folder)
{
    std::set<std::string> rows;
    std::istringstream in(readFile(folder + "/.index"));
    std::string line;
    while (std::getline(in, line))
        rows.insert(line.substr(0, line.find('\t')));
    return rows;
}

// The files of a pack folder that are neither hidden nor listed in its index.
std::vector<std::string> unlistedFiles(const std::string &folder)
{
    const std::set<std::string> rows = indexRows(folder);
    std::vector<std::string> found;
    for (const std::string &name : listFolder(folder))
        if (name[0] != '.' && rows.count(name) == 0)
            found.push_back(name);
    return found;
}

std::string sha1Of(const std::string &bytes)
{
    return QCryptographicHash::hash(QByteArray::fromStdString(bytes), QCryptographicHash::Sha1).toHex().toStdString();
}

std::string bytesOf(int n) { return "content of item " + std::to_string(n) + std::string(std::size_t(n % 7) * 100, 'x'); }

TEST_F(PacksStore, ABatchSyncsAsOftenWhateverItsSize)
{
    std::vector<long> counted;
    for (const int size : {10, 300}) {
        const KeyType pack = newPack("Bank " + std::to_string(size))->key();
        Application::DataSource source(store);
        const long fsyncsBefore = TestSupport::fsyncCalls().load();
        const std::uint64_t syncsBefore = Database::Detail::batchSyncs();
        {
            Database::CommitBatch batch(source.query(pack));
            for (int n = 0; n < size; ++n) {
                const auto item = Database::Manipulator::import(source, [n](std::ostream &out) -> std::ostream & {
                    return out << bytesOf(n);
                }, makeTag("Item " + std::to_string(n)), pack);
                ASSERT_NE(nullptr, item) << n;
                // A voice rewritten within the batch reads back its new content.
                if (n % 50 == 0) {
                    rewrite(*item, "rewritten " + std::to_string(n));
                    EXPECT_EQ("rewritten " + std::to_string(n), readAll(item->reader()));
                }
            }
            ASSERT_TRUE(batch.commit());
        }
        source.cache(pack);
        const long fsyncs = TestSupport::fsyncCalls().load() - fsyncsBefore;
        counted.push_back(fsyncs);
        EXPECT_GT(fsyncs, 0) << "the count reaches the system's calls";
        EXPECT_LT(fsyncs, 20) << size << " items";
        EXPECT_EQ(1u, Database::Detail::batchSyncs() - syncsBefore) << size << " items";
        EXPECT_EQ(std::size_t(size), source.size(pack));

        open();
        EXPECT_EQ(std::size_t(size), titlesIn(*store, pack).size());
        EXPECT_TRUE(unlistedFiles(path(pack)).empty());
    }
    EXPECT_EQ(counted.front(), counted.back()) << "10 items against 300";
}

// Every new file of a batch reaches the disk before the index names it:
// its data is synced, once, however many files the batch holds (more than
// are synced at a time among them), and the batch commits.
TEST_F(PacksStore, ABatchSyncsEachOfItsNewFilesOnce)
{
    for (const int size : {1, 10, 300}) {
        const KeyType pack = newPack("Synced " + std::to_string(size))->key();
        Application::DataSource source(store);
        long synced = 0;
        {
            Database::CommitBatch batch(source.query(pack));
            for (int n = 0; n < size; ++n)
                ASSERT_NE(nullptr, Database::Manipulator::import(source, [n](std::ostream &out) -> std::ostream & {
                    return out << bytesOf(n);
                }, makeTag("Item " + std::to_string(n)), pack)) << n;
            const long before = TestSupport::fdatasyncCalls().load();
            ASSERT_TRUE(batch.commit()) << size << " items";
            synced = TestSupport::fdatasyncCalls().load() - before;
        }
        EXPECT_EQ(long(size), synced) << size << " items";
        open();
        EXPECT_EQ(std::size_t(size), titlesIn(*store, pack).size());
        EXPECT_TRUE(unlistedFiles(path(pack)).empty());
    }
}

// What the committed index names was synced as it stands: each file the
// pack's index lists, items rewritten within the batch among them.
TEST_F(PacksStore, EveryFileTheCommittedIndexNamesWasSyncedAsItStands)
{
    const KeyType pack = newPack("Synced as they stand")->key();
    Application::DataSource source(store);
    {
        Database::CommitBatch batch(source.query(pack));
        for (int n = 0; n < 200; ++n) {
            const auto item = Database::Manipulator::import(source, [n](std::ostream &out) -> std::ostream & {
                return out << bytesOf(n);
            }, makeTag("Item " + std::to_string(n)), pack);
            ASSERT_NE(nullptr, item) << n;
            for (int again = 0; again < n % 3; ++again)
                rewrite(*item, "rewritten " + std::to_string(n) + "/" + std::to_string(again));
        }
        ASSERT_TRUE(batch.commit());
    }
    const std::string folder = path(pack);
    std::set<std::string> rows = indexRows(folder);
    int checked = 0;
    for (const std::string &name : listFolder(folder)) {
        if (name[0] == '.' || rows.count(name) == 0)
            continue;
        struct stat status {};
        ASSERT_EQ(0, ::stat((folder + "/" + name).c_str(), &status)) << name;
        TestSupport::SyncedFiles &synced = TestSupport::syncedFiles();
        const std::lock_guard<std::mutex> lock(synced.mutex);
        EXPECT_EQ(1u, synced.files.count({status.st_dev, status.st_ino})) << name << " is named unsynced";
        ++checked;
    }
    EXPECT_EQ(200, checked);
}

// Content prepared aside is synced as it stands under its name at the
// commit, whatever way it went there: a prepared file moved under its name
// after it was written, one that replaced another the batch had put under
// the same name, one a writer put over a prepared one and the reverse, and
// content named by its bytes moved under its name or taken where it was
// written (in a pack made for the batch). Each file is synced
// once, and none that a later file replaced stands for its name.
TEST_F(PacksStore, PreparedFilesAreSyncedAsTheyStandUnderTheirNames)
{
    enum class Then { Nothing, Prepared, Written, WrittenThenPrepared, InPlace };
    struct Case {
        const char *what;
        const char *type; // "" for content named by its bytes
        Then then;
    };
    const Case cases[] = {
        {"prepared, moved under its name", "sty", Then::Nothing},
        {"prepared over prepared", "sty", Then::Prepared},
        {"written over prepared", "sty", Then::Written},
        {"prepared over written over prepared", "sty", Then::WrittenThenPrepared},
        {"named by its bytes", "", Then::Nothing},
        {"named by its bytes, written under its name", "", Then::InPlace},
    };
    KeyType pack;
    {
        const Database::NewPacksUnfinished mark(*store);
        pack = newPack("Prepared and synced")->key();
    }
    const std::string folder = path(pack);
    std::vector<KeyType> items;
    long synced = 0;
    {
        Database::CommitBatch batch(store->query(pack));
        int n = 0;
        for (const Case &c : cases)
            for (int copy = 0; copy < 20; ++copy, ++n) {
                const std::string bytes = std::string(c.what) + bytesOf(n);
                std::unique_ptr<Database::Detail::PreparedFile> file =
                    c.then == Then::InPlace ? Database::Detail::prepareInPlace(folder, bytes.data(), bytes.size(), sha1Of(bytes))
                                            : Database::Detail::prepareAside(folder, bytes.data(), bytes.size());
                ASSERT_NE(nullptr, file) << c.what;
                EXPECT_EQ(c.then == Then::InPlace, file->inPlace()) << c.what;
                const auto item = Database::Manipulator::import(*store, *file, makeTag("Item " + std::to_string(n), c.type), pack);
                ASSERT_NE(nullptr, item) << c.what;
                const auto prepareAgain = [&](const std::string &again) {
                    std::unique_ptr<Database::Detail::PreparedFile> next =
                        Database::Detail::prepareAside(folder, again.data(), again.size());
                    ASSERT_NE(nullptr, next) << c.what;
                    ASSERT_TRUE(Database::Manipulator::rewrite(*item, *next)) << c.what;
                };
                if (c.then == Then::Prepared)
                    prepareAgain("prepared again " + bytes);
                if (c.then == Then::Written || c.then == Then::WrittenThenPrepared)
                    rewrite(*item, "written again " + bytes);
                if (c.then == Then::WrittenThenPrepared)
                    prepareAgain("prepared at last " + bytes);
                items.push_back(item->key());
            }
        const long before = TestSupport::fdatasyncCalls().load();
        ASSERT_TRUE(batch.commit());
        synced = TestSupport::fdatasyncCalls().load() - before;
    }
    EXPECT_EQ(long(items.size()), synced) << "one sync for each file the batch leaves";
    const std::set<std::string> rows = indexRows(folder);
    for (std::size_t at = 0; at < items.size(); ++at) {
        const std::string name = items[at].substr(items[at].rfind('/') + 1);
        EXPECT_EQ(1u, rows.count(name)) << cases[at / 20].what;
        struct stat status {};
        ASSERT_EQ(0, ::stat(path(items[at]).c_str(), &status)) << cases[at / 20].what;
        TestSupport::SyncedFiles &files = TestSupport::syncedFiles();
        const std::lock_guard<std::mutex> lock(files.mutex);
        EXPECT_EQ(1u, files.files.count({status.st_dev, status.st_ino})) << cases[at / 20].what << ": named unsynced";
    }
    EXPECT_TRUE(unlistedFiles(folder).empty());
}

// A refused sync of prepared content is the batch's failure as a refused
// sync of any of its files is: each file's refusal noted for the operation
// and logged under the name it went to, the pack left with none of the
// batch's items and none of their files, and none held open by the program.
TEST_F(PacksStore, ARefusedSyncOfPreparedContentFailsTheBatch)
{
    const KeyType pack = newPack("Prepared, unsynced")->key();
    const std::string folder = path(pack);
    static std::vector<std::string> *logged = nullptr;
    std::vector<std::string> messages;
    std::set<std::string> names;
    int noted = 0;
    bool committed = true;
    {
        Database::CommitBatch batch(store->query(pack));
        for (int n = 0; n < 30; ++n) {
            const std::string bytes = bytesOf(n);
            std::unique_ptr<Database::Detail::PreparedFile> file =
                Database::Detail::prepareAside(folder, bytes.data(), bytes.size());
            ASSERT_NE(nullptr, file) << n;
            const auto item = Database::Manipulator::import(*store, *file, makeTag("Item " + std::to_string(n)), pack);
            ASSERT_NE(nullptr, item) << n;
            names.insert(path(item->key()));
        }
        logged = &messages;
        // The batch's syncs log from threads of their own.
        static std::mutex loggedMutex;
        const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &text) {
            const std::lock_guard<std::mutex> lock(loggedMutex);
            logged->push_back(text.toStdString());
        });
        {
            const Application::IO::WriteFailure::Watch watch;
            TestSupport::fdatasyncFailure() = EIO;
            committed = batch.commit();
            TestSupport::fdatasyncFailure() = 0;
            noted = watch.error();
        }
        qInstallMessageHandler(previous);
        logged = nullptr;
    }
    EXPECT_FALSE(committed);
    EXPECT_EQ(EIO, noted);
    std::set<std::string> refused;
    for (const std::string &message : messages) {
        const std::string lead = "could not sync ";
        if (message.compare(0, lead.size(), lead) != 0)
            continue;
        const std::string::size_type colon = message.rfind(": ");
        ASSERT_NE(std::string::npos, colon) << message;
        EXPECT_EQ(std::strerror(EIO), message.substr(colon + 2)) << message;
        EXPECT_TRUE(refused.insert(message.substr(lead.size(), colon - lead.size())).second) << message;
    }
    EXPECT_EQ(names, refused);
    open();
    EXPECT_TRUE(titlesIn(*store, pack).empty());
    EXPECT_TRUE(unlistedFiles(folder).empty());
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString &fd : fds.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
        const std::string target = QFile::symLinkTarget(fds.filePath(fd)).toStdString();
        EXPECT_NE(0u, target.rfind(folder, 0)) << target << " is held open";
    }
}

// A sync of the batch's files that fails fails the batch: the pack keeps
// none of its items, and no file of theirs stays behind.
TEST_F(PacksStore, AFailedSyncFailsTheBatch)
{
    const KeyType pack = newPack("Unsynced")->key();
    Application::DataSource source(store);
    bool committed = true;
    {
        Database::CommitBatch batch(source.query(pack));
        for (int n = 0; n < 50; ++n)
            ASSERT_NE(nullptr, Database::Manipulator::import(source, [n](std::ostream &out) -> std::ostream & {
                return out << bytesOf(n);
            }, makeTag("Item " + std::to_string(n)), pack)) << n;
        TestSupport::fdatasyncFailure() = EIO;
        committed = batch.commit();
        TestSupport::fdatasyncFailure() = 0;
    }
    EXPECT_FALSE(committed);
    open();
    EXPECT_TRUE(titlesIn(*store, pack).empty());
    EXPECT_TRUE(unlistedFiles(path(pack)).empty());
}

// An undone batch leaves none of its files held open by the program: a
// file removed is then given back to the disk at once (on a full disk the
// undo's own writes need that room).
TEST_F(PacksStore, AnUndoneBatchHoldsNoneOfItsFilesOpen)
{
    const KeyType pack = newPack("Undone")->key();
    Application::DataSource source(store);
    const auto removedHeldOpen = [this] {
        std::vector<std::string> held;
        const QDir fds(QStringLiteral("/proc/self/fd"));
        for (const QString &fd : fds.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
            const std::string target = QFile::symLinkTarget(fds.filePath(fd)).toStdString();
            const std::string::size_type deleted = target.rfind(" (deleted)");
            if (target.rfind(root, 0) == 0 && deleted != std::string::npos && deleted + 10 == target.size())
                held.push_back(target);
        }
        return held;
    };
    {
        Database::CommitBatch batch(source.query(pack));
        for (int n = 0; n < 50; ++n)
            ASSERT_NE(nullptr, Database::Manipulator::import(source, [n](std::ostream &out) -> std::ostream & {
                return out << bytesOf(n);
            }, makeTag("Item " + std::to_string(n)), pack)) << n;
        batch.abort();
        EXPECT_EQ(std::vector<std::string>(), removedHeldOpen());
    }
    EXPECT_TRUE(titlesIn(*store, pack).empty());
}

// The batch's new files are not named by the index until it commits: a copy
// of the folder taken just before the commit, opened as a library, shows the
// pack as it was and keeps none of the batch's files.
TEST_F(PacksStore, AStopBeforeTheCommitLeavesThePackAsItWas)
{
    const KeyType pack = newPack("Library")->key();
    ASSERT_NE(nullptr, put(pack, makeTag("Kept"), "kept"));
    const std::string indexBefore = readFile(path(pack + "/.index"));
    const std::vector<std::string> filesBefore = listFolder(path(pack));
    QTemporaryDir copyDir;
    const std::string copy = copyDir.path().toStdString() + "/store";
    {
        Database::CommitBatch batch(store->query(pack));
        for (int n = 0; n < 20; ++n)
            ASSERT_NE(nullptr, put(pack, makeTag("New " + std::to_string(n)), bytesOf(n)));
        EXPECT_EQ(indexBefore, readFile(path(pack + "/.index")));
        ASSERT_EQ(0, std::system(("cp -a '" + root + "' '" + copy + "'").c_str()));
        ASSERT_TRUE(batch.commit());
    }
    EXPECT_EQ(21u, titlesIn(*store, pack).size());

    {
        const PacksStorage stopped(copy);
        EXPECT_EQ((std::set<std::string>{"Kept"}), titlesIn(stopped, pack));
    }
    EXPECT_EQ(filesBefore, listFolder(copy + "/" + pack));
}

TEST_F(PacksStore, AnAbandonedBatchLeavesThePackAsItWas)
{
    const KeyType pack = newPack("Library")->key();
    const auto kept = put(pack, makeTag("Kept"), "kept");
    ASSERT_NE(nullptr, kept);
    const std::string indexBefore = readFile(path(pack + "/.index"));
    const std::vector<std::string> filesBefore = listFolder(path(pack));
    struct Ending {
        const char *what;
        std::function<void(Database::CommitBatch &)> end;
    };
    const Ending endings[] = {
        {"abort", [](Database::CommitBatch &batch) { batch.abort(); }},
        {"end of scope", [](Database::CommitBatch &) {}},
        {"an inner batch aborted", [&](Database::CommitBatch &batch) {
             {
                 Database::CommitBatch inner(store->query(pack));
             }
             EXPECT_FALSE(batch.commit());
         }},
    };
    for (const Ending &ending : endings) {
        {
            Database::CommitBatch batch(store->query(pack));
            for (int n = 0; n < 5; ++n)
                ASSERT_NE(nullptr, put(pack, makeTag("New " + std::to_string(n)), bytesOf(n)));
            // The pack's own row changed in the batch too (a new icon).
            Database::Tag packTag;
            store->query(pack)->tag(&packTag);
            packTag.text3 = "changed";
            store->query(pack)->setTag(packTag);
            // An item of the pack erased in the batch keeps its file until
            // the batch commits.
            store->erase(kept->key());
            EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(path(kept->key()))));
            ending.end(batch);
        }
        EXPECT_EQ((std::set<std::string>{"Kept"}), titlesIn(*store, pack)) << ending.what;
        Database::Tag packTag;
        store->query(pack)->tag(&packTag);
        EXPECT_EQ("", packTag.text3) << ending.what;
        EXPECT_EQ(indexBefore, readFile(path(pack + "/.index"))) << ending.what;
        EXPECT_EQ(filesBefore, listFolder(path(pack))) << ending.what;
    }
}

TEST_F(PacksStore, AnItemErasedInABatchLosesItsFileOnlyWithTheCommit)
{
    const KeyType pack = newPack("Library")->key();
    const auto old = put(pack, makeTag("Old"), "old");
    ASSERT_NE(nullptr, old);
    const std::string oldFile = path(old->key());
    {
        Database::CommitBatch batch(store->query(pack));
        ASSERT_NE(nullptr, put(pack, makeTag("New"), "new"));
        store->erase(old->key());
        EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(oldFile)));
        ASSERT_TRUE(batch.commit());
    }
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(oldFile)));
    open();
    EXPECT_EQ((std::set<std::string>{"New"}), titlesIn(*store, pack));
}

// Content a write never got into the committed index goes when its folder is
// next opened; the store's own files, hidden names (spare indexes of older
// versions among them) and links stay, and a folder whose index is missing or
// unreadable loses nothing.
TEST_F(PacksStore, FilesNoCommittedIndexNamesAreRemovedOnTheNextOpening)
{
    const KeyType pack = newPack("Library")->key();
    ASSERT_NE(nullptr, put(pack, makeTag("Kept"), "kept"));
    const std::string folder = path(pack);
    writeFile(folder + "/{5C7D0E6B-0000-4000-8000-000000000001}", "a whole copy no index lists");
    writeFile(folder + "/.Ab12Cd", "a spare index of an older version");
    const std::string target = dir.path().toStdString() + "/elsewhere";
    writeFile(target, "a link's target");
    ASSERT_TRUE(QFile::link(QString::fromStdString(target), QString::fromStdString(folder + "/link")));
    open();
    store->query(pack);
    EXPECT_EQ((std::set<std::string>{"Kept"}), titlesIn(*store, pack));
    EXPECT_EQ(std::vector<std::string>{"link"}, unlistedFiles(folder));
    EXPECT_EQ("a spare index of an older version", readFile(folder + "/.Ab12Cd"));

    // An index that does not read whole, or none at all: nothing is taken.
    struct Damage {
        const char *what;
        std::function<void()> make;
    };
    const std::string index = readFile(folder + "/.index");
    const Damage damages[] = {
        {"no index", [&] { QFile::remove(QString::fromStdString(folder + "/.index")); }},
        {"an index without the pack's row", [&] { writeFile(folder + "/.index", "other\tx\n"); }},
    };
    for (const Damage &damage : damages) {
        store.reset();
        writeFile(folder + "/orphan", "unlisted");
        damage.make();
        open();
        store->query(pack);
        EXPECT_EQ("unlisted", readFile(folder + "/orphan")) << damage.what;
        store.reset();
        writeFile(folder + "/.index", index);
    }
}

// A pack made for a batch that never committed is gone at the next opening
// of the store, listed or not; one whose batch committed stays.
TEST_F(PacksStore, APackMadeForABatchExistsOnlyOnceTheBatchCommitted)
{
    const KeyType kept = newPack("Kept")->key();
    KeyType committed;
    KeyType unfinished;
    {
        const Database::NewPacksUnfinished mark(*store);
        committed = newPack("Committed")->key();
        unfinished = newPack("Unfinished")->key();
    }
    {
        Database::CommitBatch batch(store->query(committed));
        ASSERT_NE(nullptr, put(committed, makeTag("Item"), "bytes"));
        ASSERT_TRUE(batch.commit());
    }
    ASSERT_NE(nullptr, put(unfinished, makeTag("Item"), "bytes"));
    // While this process still makes it, another opening keeps it.
    {
        const PacksStorage other(root);
        EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(path(unfinished))));
    }
    store.reset();
    // What a process ended at that moment leaves: the marks are its no more.
    Database::Detail::release(path(unfinished) + "/" + Database::Detail::kUnfinishedMark);
    open();
    const std::vector<KeyType> packs = Database::Manipulator::ToChilds(*store)("");
    EXPECT_EQ((std::set<KeyType>{kept, committed}), std::set<KeyType>(packs.begin(), packs.end()));
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(path(unfinished))));
    EXPECT_EQ((std::set<std::string>{"Item"}), titlesIn(*store, committed));
}

// A process ended between a pack folder's making and its first file leaves
// the folder empty and unlisted: the next opening of the store removes it.
// An unlisted folder holding anything stays, and so does the empty folder
// of a pack this process is still making.
TEST_F(PacksStore, AnEmptyUnlistedPackFolderIsGoneAtTheNextOpening)
{
    const KeyType kept = newPack("Kept")->key();
    const std::string empty = path("{5C7D0E6B-0000-4000-8000-0000000000E1}");
    const std::string holding = path("{5C7D0E6B-0000-4000-8000-0000000000E2}");
    const std::string making = path("{5C7D0E6B-0000-4000-8000-0000000000E3}");
    for (const std::string &folder : {empty, holding, making})
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
    writeFile(holding + "/something", "not ours to take");
    const std::string makingMark = making + "/" + Database::Detail::kUnfinishedMark;
    Database::Detail::hold(makingMark);
    store.reset();
    open();
    const std::vector<KeyType> packs = Database::Manipulator::ToChilds(*store)("");
    EXPECT_EQ(std::vector<KeyType>{kept}, packs);
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(empty)));
    EXPECT_EQ("not ours to take", readFile(holding + "/something"));
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(making)));

    // Once this process no longer makes it, the empty folder goes too.
    Database::Detail::release(makingMark);
    store.reset();
    open();
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(making)));
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(path(kept))));
}

} // namespace
