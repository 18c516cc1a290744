// The library on disk loses nothing: names the store keeps for itself are
// never made from titles, replacements are durable and whole at every step,
// and failures reach the caller instead of being logged away.

#include "StoreFixture.h"

#include "foundation/io/FileSystem.h"
#include "database/DataSource.h"
#include "database/KeyRules.h"
#include "database/PropertyTree.h"
#include "MemoryBlob.h"

#include "foundation/MessageCapture.h"

#include <QDir>
#include <QFileInfo>

#include <functional>
#include <set>

using namespace Database;
using namespace DatabaseTest;
using Application::IO::FileSystem;

namespace {

// Sets a store's replacement observer (the fixture's slot its store tells)
// for the length of a scope.
class ReplaceObserverScope {
public:
    ReplaceObserverScope(FileSystem::ReplaceObserver &slot, FileSystem::ReplaceObserver observer) : slot_(slot)
    {
        slot_ = std::move(observer);
    }
    ~ReplaceObserverScope() { slot_ = nullptr; }

private:
    FileSystem::ReplaceObserver &slot_;
};

bool endsWith(const std::string &text, const std::string &tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Fails every replacement whose target ends in `tail`.
FileSystem::ReplaceObserver failing(const std::string &tail)
{
    return [tail](FileSystem::ReplaceStep step, const FileSystem::Path &target) {
        return step != FileSystem::ReplaceStep::Synced || !endsWith(target, tail);
    };
}

void copyTree(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    const QDir source(from);
    for (const QFileInfo &entry :
         source.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (entry.isDir())
            copyTree(entry.absoluteFilePath(), to + "/" + entry.fileName());
        else
            QFile::copy(entry.absoluteFilePath(), to + "/" + entry.fileName());
    }
}

std::set<std::string> titlesIn(const PacksStorage &store, const KeyType &pack)
{
    std::set<std::string> titles;
    for (Manipulator::ListIterator it(store, pack), end; it != end; ++it)
        titles.insert(Manipulator::ToName(store)(*it));
    return titles;
}

const char *const kReserved[] = {".index", ".relation", ".catalog", ".catalog-refresh",
                                 ".INDEX", ".Relation", ".CATALOG", ".Catalog-Refresh"};

using TargetsStore = StoreFixture<TargetsStorage>;
using WavesStore = StoreFixture<WavesStorage>;
using PacksStore = StoreFixture<PacksStorage>;

TEST(KeyRules, ReservedNamesNeverComeFromTitles)
{
    for (const char *name : kReserved) {
        EXPECT_TRUE(KeyRules::isReservedName(name)) << name;
        EXPECT_EQ("", KeyRules::toFileName(name)) << name;
    }
    for (const char *name : {".indexes", "index", ".catalog-refreshed", ".Ind3x", ".relation.sty"}) {
        EXPECT_FALSE(KeyRules::isReservedName(name)) << name;
        EXPECT_EQ(name, KeyRules::toFileName(name)) << name;
    }
}

TEST_F(TargetsStore, ReservedTitlesAreRefusedForPacksAndItems)
{
    const KeyType target = store->insert("", makeTag("Target", ""))->key();
    const std::string rootIndex = readFile(path(".index"));
    const std::string targetIndex = readFile(path(target + "/.index"));
    for (const char *title : kReserved) {
        EXPECT_EQ(nullptr, store->insert("", makeTag(title, ""))) << title;
        EXPECT_EQ(nullptr, store->insert(target, makeTag(title, ""))) << title;
        EXPECT_EQ(nullptr, put(target, makeTag(title, ""), "bytes")) << title;
    }
    EXPECT_EQ(rootIndex, readFile(path(".index")));
    EXPECT_EQ(targetIndex, readFile(path(target + "/.index")));
    EXPECT_EQ((std::vector<std::string>{".index", "Target"}), listFolder(root));
    EXPECT_EQ(std::vector<std::string>{".index"}, listFolder(path(target)));
}

TEST_F(WavesStore, ReservedTitlesAreRefusedForPacks)
{
    for (const char *title : kReserved)
        EXPECT_EQ(nullptr, store->insert("", makeTag(title, ""))) << title;
    EXPECT_EQ(std::vector<std::string>{}, listFolder(root));
    // A wave is named by its bytes, so its title may be anything.
    const KeyType pack = store->insert("", makeTag("Waves", ""))->key();
    EXPECT_NE(nullptr, put(pack, makeTag(".index", "wav"), "samples"));
}

// Folders of an earlier version that carry the store's own file names are
// never taken for those files: a data source's whole cycle leaves them whole.
TEST_F(TargetsStore, DataSourceCycleLeavesFoldersWithReservedNamesWhole)
{
    const KeyType target = store->insert("", makeTag("Target", ""))->key();
    const std::vector<std::string> folders{path(".catalog-refresh"), path(target + "/.catalog"),
                                           path(target + "/.catalog-refresh")};
    for (const std::string &folder : folders) {
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
        writeFile(folder + "/kept", "kept");
    }
    {
        Application::DataSource source(store);
        source.cache(target);
        const auto item = source.insert(target, makeTag("Item", ""));
        ASSERT_NE(nullptr, item);
        item->writer().reset();
        source.cache(target);
        source.erase(item->key());
        source.erase(target + "/.catalog");
        source.erase(".catalog-refresh");
        source.cache(target);
    }
    for (const std::string &folder : folders)
        EXPECT_EQ("kept", readFile(folder + "/kept")) << folder;
}

// An index row keyed by one of the store's own file names (a damaged or
// hand-made index) names no item, so nothing reads or writes the store's own
// files through it.
TEST_F(PacksStore, IndexRowsUnderReservedNamesAreNoItems)
{
    const KeyType pack = newPack("P")->key();
    ASSERT_NE(nullptr, put(pack, makeTag("Item"), "bytes"));
    store.reset();
    std::string index = readFile(path(pack + "/.index"));
    for (const char *name : {".index", ".Catalog", ".relation"})
        index += std::string(name) + "\tHijack\tsty\t\t\t\t\t\n";
    writeFile(path(pack + "/.index"), index);
    open();
    EXPECT_EQ((std::set<std::string>{"Item"}), titlesIn(*store, pack));
    for (const char *name : {".index", ".Catalog", ".relation"})
        EXPECT_EQ(nullptr, store->query(pack + "/" + name)) << name;
    EXPECT_EQ(index, readFile(path(pack + "/.index")));
}

TEST_F(PacksStore, ErasingAKeyWithoutAnItemTouchesNothing)
{
    const KeyType pack = newPack("P")->key();
    writeFile(path(pack + "/archive"), "an archive's bytes");
    writeFile(path("loose"), "loose");
    store->erase(pack + "/archive");
    store->erase("loose");
    EXPECT_EQ("an archive's bytes", readFile(path(pack + "/archive")));
    EXPECT_EQ("loose", readFile(path("loose")));
    // A registered item still goes with its file.
    const KeyType item = put(pack, makeTag("Item"), "bytes")->key();
    store->erase(item);
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(path(item))));
    EXPECT_EQ(nullptr, store->query(item));
}

// A process stopped at any moment of a replacement of an index leaves every
// row that was committed before: the state on disk at each step is copied
// and opened as a library of its own.
TEST_F(PacksStore, EveryRowSurvivesAStopAtAnyStepOfAnIndexWrite)
{
    const KeyType pack = newPack("Library")->key();
    std::set<std::string> committed;
    for (int n = 0; n < 3; ++n) {
        ASSERT_NE(nullptr, put(pack, makeTag("Item " + std::to_string(n)), "bytes"));
        committed.insert("Item " + std::to_string(n));
    }
    std::vector<std::pair<QString, std::set<std::string>>> stops;
    {
        ReplaceObserverScope observe(replaced, [&](FileSystem::ReplaceStep, const FileSystem::Path &target) {
            if (endsWith(target, "/.index")) {
                const QString copy = dir.path() + "/stop" + QString::number(stops.size());
                copyTree(QString::fromStdString(root), copy);
                stops.emplace_back(copy, committed);
            }
            return true;
        });
        for (int n = 3; n < 6; ++n) {
            ASSERT_NE(nullptr, put(pack, makeTag("Item " + std::to_string(n)), "bytes"));
            committed.insert("Item " + std::to_string(n));
        }
    }
    ASSERT_FALSE(stops.empty());
    for (const auto &stop : stops) {
        const PacksStorage reopened(stop.first.toStdString());
        const std::set<std::string> found = titlesIn(reopened, pack);
        for (const std::string &title : stop.second)
            EXPECT_EQ(1u, found.count(title)) << title << " missing in " << stop.first.toStdString();
    }
}

// The replacement of an earlier version moved the old index aside before it
// moved the new one in; a stop between the two left no index under its name.
TEST_F(PacksStore, IndexLeftAsideByAnEarlierVersionIsRecovered)
{
    const KeyType pack = newPack("Library")->key();
    for (int n = 0; n < 3; ++n)
        ASSERT_NE(nullptr, put(pack, makeTag("Item " + std::to_string(n)), "bytes"));
    const std::string packIndex = readFile(path(pack + "/.index"));
    store.reset();

    // The old index under a spare name, an unrelated temporary file, and the
    // root list likewise moved aside.
    ASSERT_TRUE(QFile::rename(QString::fromStdString(path(pack + "/.index")),
                              QString::fromStdString(path(pack + "/.Ab12Cd"))));
    writeFile(path(pack + "/.Zz90Qq"), "content of an unfinished write");
    ASSERT_TRUE(QFile::rename(QString::fromStdString(path(".index")), QString::fromStdString(path(".Xy34Zw"))));

    open();
    EXPECT_EQ((std::set<std::string>{"Item 0", "Item 1", "Item 2"}), titlesIn(*store, pack));
    EXPECT_EQ(packIndex, readFile(path(pack + "/.index")));
    EXPECT_EQ(pack + "\n", readFile(path(".index")));
    EXPECT_EQ("content of an unfinished write", readFile(path(pack + "/.Zz90Qq")));
}

TEST_F(PacksStore, ImportFailsWhenTheIndexRowDidNotReachTheDisk)
{
    const KeyType pack = newPack("Library")->key();
    ASSERT_NE(nullptr, put(pack, makeTag("Kept"), "kept"));
    const std::string index = readFile(path(pack + "/.index"));
    const std::vector<std::string> files = listFolder(path(pack));
    {
        ReplaceObserverScope observe(replaced, failing(pack + "/.index"));
        EXPECT_EQ(nullptr, put(pack, makeTag("Lost"), "lost"));
        EXPECT_EQ((std::set<std::string>{"Kept"}), titlesIn(*store, pack));
    }
    EXPECT_EQ(index, readFile(path(pack + "/.index")));
    EXPECT_EQ(files, listFolder(path(pack)));
    // The next commit writes no row of the failed one.
    ASSERT_NE(nullptr, put(pack, makeTag("Later"), "later"));
    open();
    EXPECT_EQ((std::set<std::string>{"Kept", "Later"}), titlesIn(*store, pack));
}

TEST_F(PacksStore, DataSourceKeepsItsRefreshFlagWhenTheOrderCannotBeWritten)
{
    const KeyType pack = newPack("Library")->key();
    Application::DataSource source(store);
    const auto item = source.insert(pack, makeTag("Item"));
    ASSERT_NE(nullptr, item);
    item->writer().reset();
    const std::string flag = path(pack + "/.catalog-refresh");
    ASSERT_NE("", readFile(flag));
    {
        ReplaceObserverScope observe(replaced, failing(pack + "/.catalog"));
        source.cache(pack);
    }
    EXPECT_NE("", readFile(flag));
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(path(pack + "/.catalog"))));
    source.cache(pack);
    EXPECT_EQ(item->key() + "\n", readFile(path(pack + "/.catalog")));
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(flag)));
}

// A pack is created whole or not at all: no root entry for a pack without
// its folder or its own row.
TEST_F(TargetsStore, PackCreationFailsWhole)
{
    writeFile(path("Taken"), "a file under the pack's name");
    const std::string longTitle(300, 'x');
    EXPECT_EQ(nullptr, store->insert("", makeTag(longTitle, "")));
    EXPECT_EQ(nullptr, store->insert("", makeTag("Taken", "")));
    {
        ReplaceObserverScope observe(replaced, failing("/NoRow/.index"));
        EXPECT_EQ(nullptr, store->insert("", makeTag("NoRow", "")));
    }
    EXPECT_EQ("a file under the pack's name", readFile(path("Taken")));
    EXPECT_EQ(nullptr, store->query("NoRow"));
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(path("NoRow"))));
    // A later pack writes only itself to the root list.
    ASSERT_NE(nullptr, store->insert("", makeTag("Good", "")));
    EXPECT_EQ("Good\n", readFile(path(".index")));
    open();
    std::vector<KeyType> packs;
    store->query("")->ownership().childs(&packs);
    EXPECT_EQ(std::vector<KeyType>{"Good"}, packs);
}

// Counts the replacements of files whose name ends in `tail`.
class ReplacementCounter {
public:
    ReplacementCounter(FileSystem::ReplaceObserver &slot, const std::string &tail)
        : scope_(slot, [this, tail](FileSystem::ReplaceStep step, const FileSystem::Path &target) {
              if (step == FileSystem::ReplaceStep::Renamed && endsWith(target, tail))
                  ++count;
              return true;
          })
    {
    }
    int count = 0;

private:
    ReplaceObserverScope scope_;
};

// A commit writes its pack's index once: the row, the item's date, the
// pack's date and a move to a new file name go to the disk together.
TEST_F(WavesStore, ACommitWritesThePackIndexOnce)
{
    const KeyType pack = store->insert("", makeTag("Waves", ""))->key();
    const auto first = put(pack, makeTag("First", "wav"), "one");
    ASSERT_NE(nullptr, first);
    struct Step {
        const char *what;
        std::function<void()> run;
    };
    const Step steps[] = {
        {"new item", [&] { ASSERT_NE(nullptr, put(pack, makeTag("Second", "wav"), "two")); }},
        {"new bytes, new name", [&] { rewrite(*store->query(first->key()), "three"); }},
        {"tag", [&] {
             Tag tag;
             store->query(pack)->tag(&tag);
             tag.text3 = "changed";
             store->query(pack)->setTag(tag);
         }},
    };
    for (const Step &step : steps) {
        ReplacementCounter indexWrites(replaced, "/" + pack + "/.index");
        step.run();
        EXPECT_EQ(1, indexWrites.count) << step.what;
    }
    open();
    std::vector<KeyType> items;
    store->query(pack)->ownership().childs(&items);
    EXPECT_EQ(2u, items.size());
}

// Log lines name where they come from in every build type, not only where
// the toolkit records file names.
TEST_F(TargetsStore, MessagesNameTheirSource)
{
    const KeyType first = store->insert("", makeTag("Corvik", ""))->key();
    TestSupport::MessageCapture log;
    open();
    ASSERT_NE(nullptr, store->insert("", makeTag("Corvik", "")));
    store->erase(first + "/nothing");
    {
        DatabaseTest::MemoryBlob blob;
        blob.writable = false;
        PropertyTreeList list(blob);
        list.assign("a");
        PropertyTreeTable table(blob);
        table.assign("k", "v");
    }
    std::vector<std::pair<std::string, std::string>> seen;
    for (const auto &message : log.messages())
        seen.emplace_back(message.file, message.text.toStdString());
    const std::vector<std::pair<std::string, std::string>> expected{
        {"LocalPack::create", "LocalPack::create: " + path(first)},
        {"LocalStorage::erase", "erase: no item " + first + "/nothing"},
        {"PropertyTreeList", "pack/item"},
        {"PropertyTreeTable", "pack/item"},
    };
    EXPECT_EQ(expected, seen);
}

} // namespace
