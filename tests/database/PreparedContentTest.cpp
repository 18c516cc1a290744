// Content written out ahead of its item (on a worker of the pack-file import)
// and then taken as the new item's content: the item is the one an import of
// the same bytes makes, the file moves under its name without a copy where
// the pack can take it, and no temporary file outlives its owner.

#include "StoreFixture.h"

#include "database/AsideWriter.h"
#include "database/Batch.h"

#include <QFileInfo>

#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <thread>

#include <sys/stat.h>

namespace {

using namespace DatabaseTest;
using Database::KeyType;
using Database::PacksStorage;
using Database::Detail::PreparedFile;

using PreparedPacks = StoreFixture<PacksStorage>;

bool exists(const std::string &path) { return QFileInfo::exists(QString::fromStdString(path)); }

// The temporary files a folder holds.
std::vector<std::string> pendingIn(const std::string &folder)
{
    std::vector<std::string> found;
    for (const std::string &name : listFolder(folder))
        if (Database::Detail::isPendingName(name))
            found.push_back(name);
    return found;
}

std::string sha1Of(const std::string &bytes)
{
    std::istringstream in(bytes);
    return Application::Config::LocalStorage::toHash(in);
}

TEST_F(PreparedPacks, APreparedFileHoldsTheBytesAndTheirHash)
{
    const KeyType pack = newPack("Library")->key();
    const std::string folder = Database::Manipulator::preparedFolder(*store->query(pack));
    ASSERT_EQ(path(pack), folder);
    const std::string bytes = "wave data " + std::string(70000, 'w');
    std::string temporary;
    {
        // Made on another thread, as the import makes it.
        std::unique_ptr<PreparedFile> file;
        std::thread([&] { file = Database::Detail::prepareAside(folder, bytes.data(), bytes.size()); }).join();
        ASSERT_NE(nullptr, file);
        temporary = file->temporary();
        EXPECT_EQ(folder, file->folder());
        EXPECT_TRUE(Database::Detail::isPendingName(temporary.substr(folder.size() + 1))) << temporary;
        EXPECT_EQ(bytes, readFile(temporary));
        EXPECT_EQ(sha1Of(bytes), file->sha1());
        // A sweep of the folder's leftovers keeps a file that is still held.
        EXPECT_EQ(0, Database::Detail::removeUnfinished(folder));
        EXPECT_TRUE(exists(temporary));
    }
    // Never taken: it goes with its object.
    EXPECT_FALSE(exists(temporary));
    EXPECT_TRUE(pendingIn(folder).empty());
    // Made without its digest, it answers the same one from its file when
    // asked.
    const std::unique_ptr<PreparedFile> later = Database::Detail::prepareAside(folder, bytes.data(), bytes.size(), false);
    ASSERT_NE(nullptr, later);
    EXPECT_EQ(bytes, readFile(later->temporary()));
    EXPECT_EQ(sha1Of(bytes), later->sha1());
    EXPECT_EQ(nullptr, Database::Detail::prepareAside(path("no such folder"), bytes.data(), bytes.size()));
    EXPECT_TRUE(pendingIn(root).empty());
}

// Content in pieces is written as the one text they make in order, with
// that text's hash: pieces of every size, empty ones among them, and more
// of them than one system call takes (runs of small pieces longer than what
// is gathered for one write, pieces just under and at a write of their own).
TEST_F(PreparedPacks, APreparedFileOfPiecesHoldsThemInOrder)
{
    const KeyType pack = newPack("Library")->key();
    const std::string folder = Database::Manipulator::preparedFolder(*store->query(pack));
    const std::string big(200000, 'v');
    std::vector<std::string> texts;
    for (int i = 0; i < 3000; ++i)
        texts.push_back(i % 7 == 0 ? std::string() : "<name" + std::to_string(i) + ">");
    texts[1500] = big;
    for (int i = 1; i <= 6; ++i)
        texts[std::size_t(100 * i)] = std::string(16383, char('a' + i));
    texts[2000] = std::string(16384, 'w');
    texts[2001] = std::string(65536, 'x');
    for (const std::size_t count : {std::size_t(0), std::size_t(1), texts.size()}) {
        std::vector<Database::Detail::Piece> pieces;
        std::string whole;
        for (std::size_t i = 0; i < count; ++i) {
            pieces.push_back({texts[i].data(), texts[i].size()});
            whole += texts[i];
        }
        const std::unique_ptr<PreparedFile> file = Database::Detail::prepareAside(folder, pieces);
        ASSERT_NE(nullptr, file) << count;
        EXPECT_EQ(whole, readFile(file->temporary())) << count;
        EXPECT_EQ(sha1Of(whole), file->sha1()) << count;
    }
    EXPECT_TRUE(pendingIn(folder).empty());
}

// Content that is the whole of a file of the caller's own becomes that file
// where the system links it (its bytes and hash, nothing copied); a file
// with another name in use, one of another length, or none, is written
// instead, and the source stays as it was.
TEST_F(PreparedPacks, APreparedFileLinkedFromItsSourceIsThatFile)
{
    const KeyType pack = newPack("Library")->key();
    const std::string folder = Database::Manipulator::preparedFolder(*store->query(pack));
    const std::string bytes = "wave " + std::string(90000, 'l');
    const std::string source = dir.path().toStdString() + "/source.wave";
    writeFile(source, bytes);
    const auto inode = [](const std::string &path) {
        struct stat status {};
        return ::stat(path.c_str(), &status) == 0 ? status.st_ino : ino_t(0);
    };
    {
        const std::unique_ptr<PreparedFile> file =
            Database::Detail::prepareLinked(folder, source, bytes.data(), bytes.size());
        ASSERT_NE(nullptr, file);
        EXPECT_EQ(inode(source), inode(file->temporary()));
        EXPECT_EQ(bytes, readFile(file->temporary()));
        EXPECT_EQ(sha1Of(bytes), file->sha1());
        // A source with another name in use is not linked again.
        const std::unique_ptr<PreparedFile> again =
            Database::Detail::prepareLinked(folder, source, bytes.data(), bytes.size(), false);
        ASSERT_NE(nullptr, again);
        EXPECT_NE(inode(source), inode(again->temporary()));
        EXPECT_EQ(bytes, readFile(again->temporary()));
    }
    // Released untaken, the link goes and the source stays.
    EXPECT_TRUE(pendingIn(folder).empty());
    EXPECT_EQ(bytes, readFile(source));
    const std::string shorter = bytes.substr(0, 100);
    for (const std::string &from : {source, dir.path().toStdString() + "/no such file"}) {
        const std::unique_ptr<PreparedFile> file =
            Database::Detail::prepareLinked(folder, from, shorter.data(), shorter.size());
        ASSERT_NE(nullptr, file) << from;
        EXPECT_NE(inode(source), inode(file->temporary())) << from;
        EXPECT_EQ(shorter, readFile(file->temporary())) << from;
        EXPECT_EQ(sha1Of(shorter), file->sha1()) << from;
    }
    EXPECT_EQ(bytes, readFile(source));
}

// A content's first bytes written out early into the store's own folder,
// before its pack is known, go on in the pack's folder: the file moves there
// and the rest is written after it, the whole the bytes of head and rest in
// order; an item takes it as any prepared file. A head never taken, one of
// another length than its caller says, or one whose pack lies on another file
// system leaves nothing behind, and what a process that ended left in the
// store's folder goes at its next opening.
TEST_F(PreparedPacks, AnEarlyHeadGoesOnInItsPacksFolder)
{
    const std::string storeFolder = Database::Manipulator::preparedFolder(*store);
    ASSERT_EQ(root, storeFolder);
    const KeyType pack = newPack("Library")->key();
    const std::string folder = path(pack);
    const std::string head = "<voice>" + std::string(90000, 'h');
    const std::vector<std::string> rest = {"<name>", std::string(20000, 'r'), "", "</voice>"};
    std::vector<Database::Detail::Piece> pieces;
    std::string whole = head;
    for (const std::string &piece : rest) {
        pieces.push_back({piece.data(), piece.size()});
        whole += piece;
    }
    const std::uint64_t takenBefore = Database::Detail::headsTaken();
    {
        std::unique_ptr<PreparedFile> early = Database::Detail::prepareEarly(storeFolder, head.data(), head.size());
        ASSERT_NE(nullptr, early);
        EXPECT_EQ(storeFolder, QFileInfo(QString::fromStdString(early->temporary())).path().toStdString());
        EXPECT_EQ(head, readFile(early->temporary()));
        std::unique_ptr<PreparedFile> file =
            Database::Detail::prepareAfter(std::move(early), head.size(), folder, pieces);
        ASSERT_NE(nullptr, file);
        EXPECT_EQ(takenBefore + 1, Database::Detail::headsTaken());
        EXPECT_EQ(folder, QFileInfo(QString::fromStdString(file->temporary())).path().toStdString());
        EXPECT_EQ(whole, readFile(file->temporary()));
        EXPECT_TRUE(pendingIn(storeFolder).empty());
        EXPECT_EQ(sha1Of(whole), file->sha1());
        const auto item = Database::Manipulator::import(*store, *file, makeTag("Item", "sty"), pack);
        ASSERT_NE(nullptr, item);
        EXPECT_EQ(whole, readAll(item->reader()));
    }
    EXPECT_TRUE(pendingIn(folder).empty());

    // Released untaken; told the wrong length.
    {
        std::unique_ptr<PreparedFile> early = Database::Detail::prepareEarly(storeFolder, head.data(), head.size());
        ASSERT_NE(nullptr, early);
    }
    EXPECT_TRUE(pendingIn(storeFolder).empty());
    EXPECT_EQ(nullptr, Database::Detail::prepareAfter(
                           Database::Detail::prepareEarly(storeFolder, head.data(), head.size()), head.size() - 1,
                           folder, pieces));
    EXPECT_TRUE(pendingIn(storeFolder).empty());
    EXPECT_TRUE(pendingIn(folder).empty());

    // A head on another file system than the pack's folder.
    struct stat here {}, there {};
    QTemporaryDir elsewhere(QStringLiteral("/dev/shm/early-XXXXXX"));
    if (elsewhere.isValid() && ::stat(folder.c_str(), &here) == 0 &&
        ::stat(elsewhere.path().toLocal8Bit().constData(), &there) == 0 && here.st_dev != there.st_dev) {
        const std::string other = elsewhere.path().toStdString();
        EXPECT_EQ(nullptr, Database::Detail::prepareAfter(Database::Detail::prepareEarly(other, head.data(), head.size()),
                                                          head.size(), folder, pieces));
        EXPECT_TRUE(pendingIn(other).empty());
        EXPECT_TRUE(pendingIn(folder).empty());
    }
    EXPECT_EQ(takenBefore + 1, Database::Detail::headsTaken());

    // A head a process left when it ended.
    const std::string left = storeFolder + "/.pending.Xy12Zq";
    writeFile(left, head);
    open();
    EXPECT_FALSE(exists(left));
}

// Files prepared for more than a few megabytes are sent toward the disk
// beside the work: a thread of its own starts the write-out of those files
// alone, and past several megabytes has
// one of them synced, so that the disk holds what was written before any
// batch syncs it; the files stay as they were prepared (nothing is taken
// or removed by it). A few small files are only written out.
TEST_F(PreparedPacks, PreparedMegabytesAreSentTowardTheDiskBesideTheWork)
{
    const KeyType pack = newPack("Library")->key();
    const std::string folder = Database::Manipulator::preparedFolder(*store->query(pack));
    // Each waited for on its own thread, up to a minute.
    const auto waitFor = [](const std::function<bool()> &done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (!done() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return done();
    };
    const std::string bytes(std::size_t(3) << 20, 'w');
    std::vector<std::unique_ptr<PreparedFile>> files;
    {
        // A few small files: written out, none synced.
        const std::uint64_t before = Database::Detail::writeOutSyncs();
        const std::uint64_t flushes = Database::Detail::flushesBeside();
        for (int i = 0; i < 3; ++i) {
            files.push_back(Database::Detail::prepareAside(folder, "small", 5, false));
            ASSERT_NE(nullptr, files.back());
        }
        EXPECT_TRUE(waitFor([&] { return Database::Detail::writeOutSyncs() > before; }));
        EXPECT_EQ(flushes, Database::Detail::flushesBeside());
    }
    const std::uint64_t before = Database::Detail::writeOutSyncs();
    const std::uint64_t flushes = Database::Detail::flushesBeside();
    for (int i = 0; i < 6; ++i) {
        files.push_back(Database::Detail::prepareAside(folder, bytes.data(), bytes.size(), false));
        ASSERT_NE(nullptr, files.back());
    }
    EXPECT_TRUE(waitFor([&] { return Database::Detail::writeOutSyncs() > before; }));
    EXPECT_TRUE(waitFor([&] { return Database::Detail::flushesBeside() > flushes; }));
    for (std::size_t i = 3; i < files.size(); ++i)
        EXPECT_EQ(bytes.size(), readFile(files[i]->temporary()).size());
    files.clear();
    EXPECT_TRUE(pendingIn(folder).empty());
}

// One name held by two owners at once (a prepared file taken but not yet
// destroyed, and a writer that drew its freed name; an exclusive create that
// found the name taken): the first release leaves the other's hold, so a
// sweep of leftovers does not take the file the other is still writing.
TEST_F(PreparedPacks, AHoldOutlivesAnotherOwnersReleaseOfTheSameName)
{
    const KeyType pack = newPack("Library")->key();
    const std::string folder = Database::Manipulator::preparedFolder(*store->query(pack));
    std::unique_ptr<PreparedFile> first = Database::Detail::prepareAside(folder, "a", 1);
    ASSERT_NE(nullptr, first);
    const std::string name = first->temporary();
    Database::Detail::hold(name);
    first.reset();
    EXPECT_TRUE(Database::Detail::isHeld(name));
    writeFile(name, "still being written");
    EXPECT_EQ(0, Database::Detail::removeUnfinished(folder));
    EXPECT_TRUE(exists(name));
    Database::Detail::release(name);
    EXPECT_FALSE(Database::Detail::isHeld(name));
    EXPECT_EQ(1, Database::Detail::removeUnfinished(folder));
    EXPECT_FALSE(exists(name));
}

// Every way of storing a prepared file gives the item that importing its bytes
// gives: the name (a hash for content without a type of its own, a new
// GUID otherwise), the bytes and the row; only the file's way there differs.
TEST_F(PreparedPacks, APreparedFileMakesTheItemAnImportOfItsBytesMakes)
{
    struct Case {
        const char *what;
        const char *type;
        bool elsewhere; // prepared in another folder than the pack's
        bool hashNamed;
    };
    const Case cases[] = {
        {"typed content, taken", "sty", false, false},
        {"hash-named content, taken", "", false, true},
        {"typed content from another folder, copied", "sty", true, false},
        {"hash-named content from another folder, copied", "", true, true},
    };
    QTemporaryDir otherDir;
    const std::string other = otherDir.path().toStdString();
    int n = 0;
    for (const Case &c : cases) {
        const KeyType pack = newPack(std::string("Pack ") + std::to_string(++n))->key();
        const std::string bytes = std::string(c.what) + std::string(std::size_t(n) * 1000, 'b');
        const Database::Tag tag = makeTag("Item", c.type);
        const std::string folder = c.elsewhere ? other : path(pack);
        std::unique_ptr<PreparedFile> file = Database::Detail::prepareAside(folder, bytes.data(), bytes.size());
        ASSERT_NE(nullptr, file) << c.what;
        const std::string temporary = file->temporary();
        const auto item = Database::Manipulator::import(*store, *file, tag, pack);
        ASSERT_NE(nullptr, item) << c.what;
        EXPECT_EQ(!c.elsewhere, !exists(temporary)) << c.what << ": taken, or left to its owner";
        file.reset();
        EXPECT_FALSE(exists(temporary)) << c.what;

        const auto plain = put(pack, makeTag("Plain", c.type), bytes);
        ASSERT_NE(nullptr, plain) << c.what;
        if (c.hashNamed) {
            EXPECT_EQ(pack + "/" + sha1Of(bytes), item->key()) << c.what;
            EXPECT_EQ(plain->key(), item->key()) << c.what;
        } else {
            EXPECT_NE(plain->key(), item->key()) << c.what;
            EXPECT_EQ(plain->key().size(), item->key().size()) << c.what;
        }
        EXPECT_EQ(bytes, readAll(item->reader())) << c.what;
        EXPECT_TRUE(pendingIn(path(pack)).empty()) << c.what;
        EXPECT_TRUE(pendingIn(other).empty()) << c.what;

        // The row reached the index on disk.
        open();
        const auto stored = store->query(item->key());
        ASSERT_NE(nullptr, stored) << c.what;
        Database::Tag read;
        stored->tag(&read);
        EXPECT_EQ(c.hashNamed ? std::string("Plain") : std::string("Item"), read.title) << c.what;
        EXPECT_EQ(bytes, readAll(stored->reader())) << c.what;
    }
}

// A stored item's content replaced by a prepared file: the item keeps its
// key and reads the new bytes, from a file taken or copied, and no temporary
// file is left.
TEST_F(PreparedPacks, APreparedFileReplacesAStoredItemsContent)
{
    QTemporaryDir otherDir;
    const std::string other = otherDir.path().toStdString();
    for (const bool elsewhere : {false, true}) {
        const KeyType pack = newPack(elsewhere ? "Copied" : "Taken")->key();
        const auto item = put(pack, makeTag("Voice"), "old content");
        ASSERT_NE(nullptr, item);
        const KeyType key = item->key();
        const std::string bytes = "new content " + std::string(5000, 'n');
        std::unique_ptr<PreparedFile> file =
            Database::Detail::prepareAside(elsewhere ? other : path(pack), bytes.data(), bytes.size());
        ASSERT_NE(nullptr, file);
        EXPECT_TRUE(Database::Manipulator::rewrite(*item, *file)) << elsewhere;
        file.reset();
        EXPECT_EQ(key, item->key()) << elsewhere;
        EXPECT_EQ(bytes, readFile(path(key))) << elsewhere;
        EXPECT_TRUE(pendingIn(path(pack)).empty()) << elsewhere;
        EXPECT_TRUE(pendingIn(other).empty()) << elsewhere;
        open();
        EXPECT_EQ(bytes, readAll(store->query(key)->reader())) << elsewhere;
    }
}

// Content replaced by the same bytes, in a commit batch or outside one,
// leaves the stored file where it is (the same file, not one renamed over
// it) and no temporary file; other bytes still replace it.
TEST_F(PreparedPacks, TheSameBytesLeaveTheStoredFileAsItIs)
{
    const auto inode = [](const std::string &file) {
        struct stat status {};
        return ::stat(file.c_str(), &status) == 0 ? status.st_ino : ino_t(0);
    };
    for (const bool batched : {false, true}) {
        SCOPED_TRACE(batched ? "in a batch" : "alone");
        const KeyType pack = newPack(batched ? "Batched" : "Alone")->key();
        const std::string bytes = "stored content " + std::string(9000, 's');
        const auto item = put(pack, makeTag("Voice"), bytes);
        ASSERT_NE(nullptr, item);
        const KeyType key = item->key();
        const ino_t before = inode(path(key));
        ASSERT_NE(ino_t(0), before);
        std::unique_ptr<Database::CommitBatch> batch;
        if (batched)
            batch = std::make_unique<Database::CommitBatch>(store->query(pack));
        std::unique_ptr<PreparedFile> same = Database::Detail::prepareAside(path(pack), bytes.data(), bytes.size());
        ASSERT_NE(nullptr, same);
        EXPECT_TRUE(Database::Manipulator::rewrite(*item, *same));
        same.reset();
        EXPECT_EQ(before, inode(path(key)));
        EXPECT_EQ(bytes, readFile(path(key)));
        EXPECT_TRUE(pendingIn(path(pack)).empty());

        const std::string other = bytes + " and more";
        std::unique_ptr<PreparedFile> changed = Database::Detail::prepareAside(path(pack), other.data(), other.size());
        ASSERT_NE(nullptr, changed);
        EXPECT_TRUE(Database::Manipulator::rewrite(*item, *changed));
        changed.reset();
        if (batch) {
            EXPECT_TRUE(batch->commit());
            batch.reset();
        }
        EXPECT_NE(before, inode(path(key)));
        EXPECT_EQ(other, readFile(path(key)));
        EXPECT_TRUE(pendingIn(path(pack)).empty());
        open();
        EXPECT_EQ(other, readAll(store->query(key)->reader()));
    }
}

// Content named by its bytes is written under its SHA-1 at once only in a
// pack made for the commit batch open on it (whose folder goes whole should
// the process end first): the item takes that file where it lies. Anywhere
// else, and for a name already taken, the bytes go aside first; a file
// written in place and never taken goes with its owner, and an abandoned
// batch leaves nothing of it.
TEST_F(PreparedPacks, ContentNamedByItsBytesIsWrittenUnderItsNameOnlyInAPackMadeForItsBatch)
{
    const auto inode = [](const std::string &file) {
        struct stat status {};
        return ::stat(file.c_str(), &status) == 0 ? status.st_ino : ino_t(0);
    };
    const KeyType existing = newPack("Existing")->key();
    KeyType made;
    KeyType abandoned;
    {
        const Database::NewPacksUnfinished mark(*store);
        made = newPack("Made")->key();
        abandoned = newPack("Abandoned")->key();
    }
    const Database::Tag byBytes = makeTag("Wave", ""), typed = makeTag("Style");
    const std::string bytes = "wave frames " + std::string(70000, 'f');
    const std::string sha1 = sha1Of(bytes);

    // Outside a batch, and in a batch on a pack made before: aside.
    EXPECT_EQ("", Database::Manipulator::inPlaceFolder(*store->query(made)));
    {
        Database::CommitBatch batch(store->query(existing));
        EXPECT_EQ("", Database::Manipulator::inPlaceFolder(*store->query(existing)));
    }

    {
        Database::CommitBatch batch(store->query(made));
        const auto pack = store->query(made);
        ASSERT_EQ(path(made), Database::Manipulator::inPlaceFolder(*pack));
        EXPECT_TRUE(Database::Manipulator::namedByContent(*pack, byBytes));
        EXPECT_FALSE(Database::Manipulator::namedByContent(*pack, typed));

        std::unique_ptr<PreparedFile> file =
            Database::Detail::prepareInPlace(path(made), bytes.data(), bytes.size(), sha1);
        ASSERT_NE(nullptr, file);
        EXPECT_TRUE(file->inPlace());
        EXPECT_EQ(path(made) + "/" + sha1, file->temporary());
        const ino_t written = inode(file->temporary());
        const auto item = Database::Manipulator::import(*store, *file, byBytes, made);
        ASSERT_NE(nullptr, item);
        EXPECT_EQ(made + "/" + sha1, item->key());
        EXPECT_EQ(written, inode(path(item->key()))) << "taken where it lies, not moved or copied";
        file.reset();
        EXPECT_EQ(bytes, readFile(path(item->key())));

        // The same bytes again: the name is taken, so they go aside, and the
        // stored file stays as it is.
        std::unique_ptr<PreparedFile> again =
            Database::Detail::prepareInPlace(path(made), bytes.data(), bytes.size(), sha1);
        ASSERT_NE(nullptr, again);
        EXPECT_FALSE(again->inPlace());
        EXPECT_TRUE(Database::Detail::isPendingName(QFileInfo(QString::fromStdString(again->temporary())).fileName().toStdString()));
        const auto twin = Database::Manipulator::import(*store, *again, makeTag("Twin", ""), made);
        ASSERT_NE(nullptr, twin);
        EXPECT_EQ(item->key(), twin->key());
        again.reset();
        EXPECT_EQ(written, inode(path(item->key())));

        // One never taken goes with its owner.
        const std::string other = bytes + " other";
        const std::string otherPath = path(made) + "/" + sha1Of(other);
        Database::Detail::prepareInPlace(path(made), other.data(), other.size(), sha1Of(other)).reset();
        EXPECT_FALSE(exists(otherPath));

        EXPECT_TRUE(batch.commit());
    }
    EXPECT_TRUE(pendingIn(path(made)).empty());
    open();
    ASSERT_NE(nullptr, store->query(made + "/" + sha1));
    EXPECT_EQ(bytes, readAll(store->query(made + "/" + sha1)->reader()));

    // An abandoned batch takes what it wrote in place with it.
    const std::vector<std::string> before = listFolder(path(abandoned));
    {
        Database::CommitBatch batch(store->query(abandoned));
        std::unique_ptr<PreparedFile> file =
            Database::Detail::prepareInPlace(path(abandoned), bytes.data(), bytes.size(), sha1);
        ASSERT_NE(nullptr, file);
        ASSERT_NE(nullptr, Database::Manipulator::import(*store, *file, byBytes, abandoned));
    }
    EXPECT_EQ(before, listFolder(path(abandoned)));
}

// In a commit batch the taken file is the batch's: an abandoned batch removes
// it, a committed one keeps it, and neither leaves a temporary file.
TEST_F(PreparedPacks, ATakenFileFollowsItsBatch)
{
    for (const bool keep : {false, true}) {
        const KeyType pack = newPack(keep ? "Committed" : "Abandoned")->key();
        const std::vector<std::string> before = listFolder(path(pack));
        KeyType key;
        {
            Database::CommitBatch batch(store->query(pack));
            const std::string bytes = "batch content";
            std::unique_ptr<PreparedFile> file =
                Database::Detail::prepareAside(path(pack), bytes.data(), bytes.size());
            ASSERT_NE(nullptr, file);
            const auto item = Database::Manipulator::import(*store, *file, makeTag("Item"), pack);
            ASSERT_NE(nullptr, item);
            key = item->key();
            EXPECT_TRUE(exists(path(key)));
            if (keep) {
                EXPECT_TRUE(batch.commit());
            }
        }
        EXPECT_EQ(keep, exists(path(key))) << keep;
        EXPECT_TRUE(pendingIn(path(pack)).empty()) << keep;
        open();
        EXPECT_EQ(keep, store->query(key) != nullptr) << keep;
        if (!keep) {
            EXPECT_EQ(before, listFolder(path(pack)));
        }
    }
}

// Two files are the same content exactly when they hold the same bytes:
// files of one block and of several (the last one partial or full), told
// apart in the first byte, in the last, or just past a block's end, by size
// alone, and against a file that is missing or a folder.
TEST_F(PreparedPacks, TwoFilesAreTheSameContentExactlyWhenTheirBytesAre)
{
    constexpr std::size_t kBlock = std::size_t(1) << 16;
    const auto bytes = [](std::size_t size) {
        std::string made(size, '\0');
        for (std::size_t i = 0; i < size; ++i)
            made[i] = static_cast<char>((i * 131 + i / 251) & 0xFF);
        return made;
    };
    const auto changed = [](std::string text, std::size_t at) {
        text[at] = static_cast<char>(text[at] ^ 0x5A);
        return text;
    };
    struct Case {
        std::string a, b;
    };
    const std::string one = bytes(1000), block = bytes(kBlock), several = bytes(3 * kBlock + 77);
    const std::vector<Case> cases = {
        {"", ""},
        {one, one},
        {one, changed(one, 0)},
        {one, changed(one, one.size() - 1)},
        {block, block},
        {block, changed(block, kBlock - 1)},
        {several, several},
        {several, changed(several, kBlock)},
        {several, changed(several, 2 * kBlock - 1)},
        {several, changed(several, several.size() - 1)},
        {several, several.substr(0, several.size() - 1)},
        {bytes(2 * kBlock), bytes(2 * kBlock)},
        {bytes(2 * kBlock), changed(bytes(2 * kBlock), 2 * kBlock - 1)},
    };
    const std::string folder = root + "/compared";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
    const std::string a = folder + "/a", b = folder + "/b";
    int same = 0;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        writeFile(a, cases[i].a);
        writeFile(b, cases[i].b);
        const bool expected = cases[i].a == cases[i].b;
        same += expected ? 1 : 0;
        EXPECT_EQ(expected, Database::Detail::sameContent(a, b)) << "case " << i;
        EXPECT_EQ(expected, Database::Detail::sameContent(b, a)) << "case " << i;
        EXPECT_TRUE(Database::Detail::sameContent(a, a)) << "case " << i;
    }
    EXPECT_GT(same, 0);
    EXPECT_LT(same, int(cases.size()));
    EXPECT_FALSE(Database::Detail::sameContent(a, folder + "/missing"));
    EXPECT_FALSE(Database::Detail::sameContent(folder + "/missing", folder + "/missing"));
    EXPECT_FALSE(Database::Detail::sameContent(a, folder));
}

} // namespace
