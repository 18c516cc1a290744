// A change of the store cut off where a killed process leaves it: a child
// process makes the change and ends on the spot (_exit: no destructor, no
// clean-up, as a kill) at a chosen moment of it; the store opened again
// shows every item as it was before the change or as it is after it, and
// keeps nothing of the change's own beside its files. A library that holds
// no mark of a change opens as it stands.

#include "StoreFixture.h"

#include "database/RestorePoint.h"
#include "foundation/io/FileSystem.h"

#include <QFileInfo>

#include <fstream>
#include <functional>
#include <map>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using Application::IO::FileSystem;
using DatabaseTest::listFolder;
using DatabaseTest::makeTag;
using DatabaseTest::readFile;

bool endsWith(const std::string &text, const std::string &tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

class ChangeJournal : public DatabaseTest::StoreFixture<Database::PacksStorage> {
protected:
    // Every file under the store with its bytes.
    std::map<std::string, std::string> files() const { return DatabaseTest::filesUnder(root); }

    // Runs the change in a child process, which ends at once where the
    // change calls `stop` (or after the change when it never does); false
    // when the child did not end so.
    static bool cutOff(const std::function<void(const std::function<void()> &stop)> &change)
    {
        const pid_t child = ::fork();
        if (child == 0) {
            change([] { ::_exit(7); });
            ::_exit(8);
        }
        int status = 0;
        return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
               (WEXITSTATUS(status) == 7 || WEXITSTATUS(status) == 8);
    }

    // Nothing of a change's own under the store.
    void expectNoJournal(const std::string &when) const
    {
        for (const auto &file : files()) {
            const std::string name = file.first.substr(file.first.rfind('/') + 1);
            EXPECT_FALSE(Database::Detail::isJournalName(name)) << file.first << " " << when;
        }
    }
};

// The moments of an item's content rewritten outside a commit batch, and
// what the store opened again shows.
struct ContentCase {
    const char *what;
    // The replacement of the file whose name ends so...
    const char *target;
    // ...at this step of it; the change is not cut off with no target.
    FileSystem::ReplaceStep step;
    bool saved;
};

const ContentCase kContentCases[] = {
    {"before the content moved", "", FileSystem::ReplaceStep::Synced, false},
    {"the content renamed, the index not", "", FileSystem::ReplaceStep::Renamed, false},
    {"the index renamed, the change not marked made", "/.index", FileSystem::ReplaceStep::Renamed, false},
    {"the change made", nullptr, FileSystem::ReplaceStep::Synced, true},
};

TEST_F(ChangeJournal, ContentRewrittenIsAsItWasOrAsWrittenWhereverTheProcessStopped)
{
    int n = 0;
    for (const ContentCase &c : kContentCases) {
        // Each case on a store of its own.
        root = dir.path().toStdString() + "/store-" + std::to_string(++n);
        open();
        const auto pack = newPack("P");
        ASSERT_NE(nullptr, pack);
        const auto item = put(pack->key(), makeTag("Item"), "old bytes");
        ASSERT_NE(nullptr, item);
        const Database::KeyType key = item->key();
        Database::Tag before;
        item->tag(&before);
        before.modified = "2001-02-03T04:05:06";
        item->setTag(before);
        store->commit();
        const auto was = files();
        // The content's own file, named by the item's key, where no target
        // names another.
        const std::string target = c.target == nullptr ? std::string()
                                   : *c.target != '\0' ? std::string(c.target)
                                                       : "/" + key.substr(key.find('/') + 1);
        const FileSystem::ReplaceStep step = c.step;

        ASSERT_TRUE(cutOff([&](const std::function<void()> &stop) {
            if (!target.empty())
                replaced = [&](FileSystem::ReplaceStep at, const FileSystem::Path &path) {
                    if (at == step && endsWith(path, target))
                        stop();
                    return true;
                };
            rewrite(*store->query(key), "new bytes");
        })) << c.what;

        open();
        const auto reopened = store->query(key);
        ASSERT_NE(nullptr, reopened) << c.what;
        Database::Tag tag;
        reopened->tag(&tag);
        const std::string bytes = DatabaseTest::readAll(reopened->reader());
        if (c.saved) {
            EXPECT_EQ(bytes, "new bytes") << c.what;
            EXPECT_NE(tag.modified, before.modified) << c.what;
        } else {
            EXPECT_EQ(bytes, "old bytes") << c.what;
            EXPECT_EQ(tag.modified, before.modified) << c.what;
            // The pack opened again, nothing of the change is left.
            std::vector<Database::KeyType> items;
            store->query(pack->key())->ownership().childs(&items);
            EXPECT_EQ(items, std::vector<Database::KeyType>{key}) << c.what;
            EXPECT_EQ(files(), was) << c.what;
        }
        expectNoJournal(c.what);
    }
}

// A pack kept whole by a restore point and changed every way a paste
// changes one (an item added, one taken away, its stored order appended to,
// a refresh mark made), the process ended before the point did: the store
// opened again holds the pack's files as they were, byte for byte. Ended
// after the point, the change stays and nothing kept is left.
TEST_F(ChangeJournal, APackKeptWholeGoesBackWholeUnlessThePointEnded)
{
    for (const bool ended : {false, true}) {
        root = dir.path().toStdString() + (ended ? "/ended" : "/cut-off");
        open();
        const auto pack = newPack("P");
        ASSERT_NE(nullptr, pack);
        const auto kept = put(pack->key(), makeTag("Kept"), "kept bytes");
        ASSERT_NE(nullptr, kept);
        const std::string keptKey = kept->key();
        DatabaseTest::writeFile(path(pack->key() + "/.catalog"), keptKey + "\n");
        const auto before = files();
        Database::KeyType added;

        ASSERT_TRUE(cutOff([&](const std::function<void()> &stop) {
            {
                const auto point = store->restorePoint({pack->key(), keptKey});
                if (!point)
                    ::_exit(1);
                put(pack->key(), makeTag("Added"), "added bytes");
                store->erase(keptKey);
                std::ofstream(path(pack->key() + "/.catalog"), std::ios::binary | std::ios::app) << "appended\n";
                DatabaseTest::writeFile(path(pack->key() + "/.catalog-refresh"), "");
                if (!ended)
                    stop();
            }
        }));

        open();
        std::vector<Database::KeyType> items;
        store->query(pack->key())->ownership().childs(&items);
        if (ended) {
            EXPECT_EQ(nullptr, store->query(keptKey));
            EXPECT_EQ(items.size(), 1u);
        } else {
            EXPECT_EQ(items, std::vector<Database::KeyType>{keptKey});
            const auto back = store->query(keptKey);
            ASSERT_NE(nullptr, back) << "the item taken away is back";
            EXPECT_EQ(DatabaseTest::readAll(back->reader()), "kept bytes");
            EXPECT_EQ(files(), before);
        }
        expectNoJournal(ended ? "the point ended" : "the point cut off");
    }
}

// A pack made under a restore point over the list of packs (as a new pack
// is made: its folder, its index, its line in the list, a table of the
// store's beside it), the process ended before the point did: the store
// opened again holds the files it held before, byte for byte, and no folder
// of the new pack; ended after the point, the pack stays with nothing kept.
// The list kept for a first pack may not exist yet, and goes again.
TEST_F(ChangeJournal, APackMadeUnderAPointGoesWholeUnlessThePointEnded)
{
    struct Case {
        const char *what;
        bool packBefore;
        bool ended;
    };
    const Case cases[] = {
        {"the first pack, cut off", false, false},
        {"the first pack, the point ended", false, true},
        {"a second pack, cut off", true, false},
        {"a second pack, the point ended", true, true},
    };
    int n = 0;
    for (const Case &c : cases) {
        root = dir.path().toStdString() + "/store-" + std::to_string(++n);
        open();
        Database::KeyType old;
        if (c.packBefore) {
            const auto pack = newPack("Old");
            ASSERT_NE(nullptr, pack) << c.what;
            old = pack->key();
            ASSERT_NE(nullptr, put(old, makeTag("Item"), "bytes")) << c.what;
        }
        store->commit();
        const auto before = files();
        // Where the child tells the new pack's key, outside the store.
        const std::string made = root + "-made";

        ASSERT_TRUE(cutOff([&](const std::function<void()> &stop) {
            {
                const auto point = store->restorePoint({Database::KeyType()});
                if (!point)
                    ::_exit(1);
                const auto pack = newPack("New");
                if (!pack)
                    ::_exit(2);
                DatabaseTest::writeFile(path(".table"), "a table of the store's\n");
                DatabaseTest::writeFile(made, pack->key());
                if (!c.ended)
                    stop();
            }
        })) << c.what;

        const std::string key = readFile(made);
        ASSERT_FALSE(key.empty()) << c.what;
        FileSystem::remove(made);
        open();
        std::vector<Database::KeyType> packs;
        store->query(Database::KeyType())->ownership().childs(&packs);
        std::vector<Database::KeyType> wanted;
        if (c.packBefore)
            wanted.push_back(old);
        if (c.ended) {
            wanted.push_back(key);
            EXPECT_EQ(packs, wanted) << c.what;
            Database::Tag tag;
            ASSERT_NE(nullptr, store->query(key)) << c.what;
            store->query(key)->tag(&tag);
            EXPECT_EQ(tag.title, "New") << c.what;
        } else {
            EXPECT_EQ(packs, wanted) << c.what;
            EXPECT_FALSE(QFileInfo(QString::fromStdString(path(key))).exists()) << c.what << ": its folder is gone";
            EXPECT_EQ(files(), before) << c.what;
        }
        expectNoJournal(c.what);
    }
}

// A library that holds no mark of a change (as every library written before
// the journal) opens with its files as they stand.
TEST_F(ChangeJournal, ALibraryWithNoMarkOpensAsItStands)
{
    const auto pack = newPack("P");
    ASSERT_NE(nullptr, pack);
    const auto item = put(pack->key(), makeTag("Item"), "bytes");
    ASSERT_NE(nullptr, item);
    store->commit();
    const auto before = files();
    open();
    EXPECT_EQ(files(), before);
    EXPECT_EQ(DatabaseTest::readAll(store->query(item->key())->reader()), "bytes");
}

} // namespace
