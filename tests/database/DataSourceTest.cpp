// The data source over the pack store: the catalogue of packs, the order it
// caches and its mark, items inserted and erased.
#include "StoreFixture.h"

#include "foundation/core/Progress.h"
#include "foundation/io/FileSystem.h"
#include "database/DataSource.h"

#include <QSignalSpy>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <map>
#include <sstream>
#include <stdexcept>

using namespace Database;
using namespace DatabaseTest;
using Application::DataSource;
using Application::IO::FileSystem;

namespace {

class DataSourceTest : public StoreFixture<PacksStorage> {
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        pack = newPack("P")->key();
        for (const char *title : {"a", "b", "c"})
            keys.push_back(put(pack, makeTag(title), title)->key());
        source = std::make_shared<DataSource>(store);
    }

    std::vector<KeyType> listed(const KeyType &key) const
    {
        return std::vector<KeyType>(source->begin(key), source->end(key));
    }

    KeyType pack;
    std::vector<KeyType> keys;
    std::shared_ptr<DataSource> source;
};

TEST_F(DataSourceTest, OpeningReadsTheCatalogueOfPacks)
{
    EXPECT_TRUE(source->isCached());
    EXPECT_EQ(std::vector<KeyType>{pack}, source->catalogue());
    EXPECT_FALSE(source->isCached(pack));
    EXPECT_EQ(0u, source->size(pack));
}

TEST_F(DataSourceTest, FirstCacheStoresTheStoreOrderAndLeavesTheFlagClear)
{
    source->cache(pack);
    EXPECT_EQ(keys, listed(pack));
    EXPECT_TRUE(source->isCached(pack));
    EXPECT_FALSE(FileSystem::isExist(path(pack + "/.catalog-refresh")));
    std::string expected;
    for (const KeyType &key : keys)
        expected += key + "\n";
    EXPECT_EQ(expected, readFile(path(pack + "/.catalog")));
}

// The list of packs is read whole at every caching: adding or removing a
// pack flags nothing for it, and the list read next is the store's. A flag
// an earlier version left for it goes at the next opening.
TEST_F(DataSourceTest, PacksAddedOrRemovedFlagNothingForTheList)
{
    const std::string flag = path(".catalog-refresh");
    const auto added = source->insert("", makeTag("Q", ""));
    ASSERT_NE(nullptr, added);
    EXPECT_FALSE(FileSystem::isExist(flag));
    EXPECT_FALSE(source->isCached());
    source->cache();
    EXPECT_EQ((std::vector<KeyType>{pack, added->key()}), source->catalogue());
    EXPECT_EQ(source->catalogue(), DataSource(store).catalogue());
    source->erase(added->key());
    EXPECT_FALSE(FileSystem::isExist(flag));
    source->cache();
    EXPECT_EQ(std::vector<KeyType>{pack}, source->catalogue());
    EXPECT_EQ(source->catalogue(), DataSource(store).catalogue());

    writeFile(flag, "\n");
    const DataSource reopened(store);
    EXPECT_EQ(std::vector<KeyType>{pack}, reopened.catalogue());
    EXPECT_FALSE(FileSystem::isExist(flag));
}

TEST_F(DataSourceTest, InsertedItemComesLast)
{
    source->cache(pack);
    source->order(pack, {keys[2], keys[0], keys[1]});
    source->cache(pack);
    const auto added = Manipulator::import(*source, *std::make_shared<std::istringstream>("d"), makeTag("d"), pack);
    ASSERT_NE(nullptr, added);
    EXPECT_FALSE(source->isCached(pack));
    // The pack is marked before the store takes the item (see the test
    // below), and the mark goes once the order lists it.
    EXPECT_TRUE(FileSystem::isExist(path(pack + "/.catalog-refresh")));
    source->cache(pack);
    EXPECT_EQ((std::vector<KeyType>{keys[2], keys[0], keys[1], added->key()}), listed(pack));
    EXPECT_FALSE(FileSystem::isExist(path(pack + "/.catalog-refresh")));
}

// A run that ends after adding items to a pack whose order it kept, before
// the stored order lists them, leaves the pack's mark, set before the store
// took the first: the next run finds the shown items the order leaves out
// and lists them last, in the store's order.
TEST_F(DataSourceTest, ItemsAddedToAKeptOrderAreFoundByTheNextRunThroughTheMark)
{
    source->cache(pack);
    source->order(pack, {keys[1], keys[2], keys[0]});
    source->cache(pack);
    std::vector<KeyType> added;
    for (const char *title : {"d", "e"})
        added.push_back(
            Manipulator::import(*source, *std::make_shared<std::istringstream>(title), makeTag(title), pack)->key());
    ASSERT_TRUE(FileSystem::isExist(path(pack + "/.catalog-refresh")));
    // The run ends here.
    source.reset();
    open();
    source = std::make_shared<DataSource>(store);
    source->cache(pack);
    EXPECT_EQ((std::vector<KeyType>{keys[1], keys[2], keys[0], added[0], added[1]}), listed(pack));
    std::string expected;
    for (const KeyType &key : listed(pack))
        expected += key + "\n";
    EXPECT_EQ(expected, readFile(path(pack + "/.catalog")));
}

TEST_F(DataSourceTest, ErasedItemDropsOut)
{
    source->cache(pack);
    source->erase(keys[1]);
    EXPECT_FALSE(source->isCached(pack));
    source->cache(pack);
    EXPECT_EQ((std::vector<KeyType>{keys[0], keys[2]}), listed(pack));
}

TEST_F(DataSourceTest, OrderWithAMissingKeyAppendsTheMissingItem)
{
    source->order(pack, {keys[2], keys[0], keys[2]});
    EXPECT_FALSE(source->isCached(pack));
    source->cache(pack);
    EXPECT_EQ((std::vector<KeyType>{keys[2], keys[0], keys[1]}), listed(pack));
}

TEST_F(DataSourceTest, StoredOrderIsUsedWithoutRescanningAcrossRuns)
{
    source->order(pack, {keys[1], keys[2], keys[0]});
    source->cache(pack);
    source.reset();
    open();
    source = std::make_shared<DataSource>(store);
    source->cache(pack);
    EXPECT_EQ((std::vector<KeyType>{keys[1], keys[2], keys[0]}), listed(pack));
}

TEST_F(DataSourceTest, PendingRefreshHappensInALaterRun)
{
    source->cache(pack);
    // An item added behind the data source's back, with the flag set as a
    // data source would have left it before the program ended.
    const auto late = put(pack, makeTag("late"), "late");
    writeFile(path(pack + "/.catalog-refresh"), pack + "\n");
    open();
    source = std::make_shared<DataSource>(store);
    source->cache(pack);
    EXPECT_EQ((std::vector<KeyType>{keys[0], keys[1], keys[2], late->key()}), listed(pack));
}

TEST_F(DataSourceTest, HiddenItemsAreNeverListedButAreCounted)
{
    put(pack, makeTag("archive", "ppf"), "pack file");
    const auto untitled = put(pack, makeTag("x"), "x");
    untitled->setTag(makeTag(""));
    Application::BasicProgress progress;
    QSignalSpy values(&progress, &Application::IProgressReceiver::valueChanged);
    source->cache(pack, progress);
    EXPECT_EQ(keys, listed(pack));
    EXPECT_EQ(5, progress.denominator());
    EXPECT_EQ(5, progress.numerator());
}

TEST_F(DataSourceTest, PackWithoutVisibleItemsStaysUncached)
{
    const KeyType empty = newPack("E")->key();
    source->cache();
    source->cache(empty);
    EXPECT_FALSE(source->isCached(empty));
    EXPECT_EQ(0u, source->size(empty));
}

TEST_F(DataSourceTest, UnknownKeysGiveEmptyRanges)
{
    EXPECT_EQ(0u, source->size("{nothing}"));
    EXPECT_TRUE(source->begin("{nothing}") == source->end("{nothing}"));
    EXPECT_FALSE(source->isCached("{nothing}"));
    source->cache("{nothing}");
    EXPECT_FALSE(source->isCached("{nothing}"));
    source->order("", {keys[0]});
    EXPECT_FALSE(FileSystem::isExist(path(".catalog")));
}

TEST_F(DataSourceTest, OpenKeepsCachedPacks)
{
    source->cache(pack);
    source->open();
    EXPECT_EQ(keys, listed(pack));
}

TEST_F(DataSourceTest, TopLevelWritesUncacheTheCatalogue)
{
    const auto created = source->insert("", makeTag("Q", ""));
    ASSERT_NE(nullptr, created);
    EXPECT_FALSE(source->isCached());
    Application::BasicProgress progress;
    QSignalSpy messages(&progress, &Application::IProgressReceiver::messageChanged);
    source->cache(progress);
    EXPECT_EQ((std::vector<KeyType>{pack, created->key()}), source->catalogue());
    EXPECT_EQ(2, progress.numerator());
    QStringList shown;
    for (const QList<QVariant> &signal : messages)
        shown << signal.at(0).toString();
    EXPECT_TRUE(shown.contains("P"));
    EXPECT_TRUE(shown.contains("Q"));
    EXPECT_FALSE(FileSystem::isExist(path(".catalog-refresh")));
    source->erase(created->key());
    EXPECT_FALSE(source->isCached());
    source->cache();
    EXPECT_EQ(std::vector<KeyType>{pack}, source->catalogue());
}

TEST(DataSourceWithoutStore, FailsAsDocumented)
{
    EXPECT_THROW(DataSource(nullptr), std::runtime_error);
}

} // namespace

namespace {

// The names of the files the store puts in place, in the order it does.
class ReplacedFiles {
public:
    // Over the store's replacement observer (the fixture's slot).
    explicit ReplacedFiles(FileSystem::ReplaceObserver &slot) : slot_(slot)
    {
        slot_ = [this](FileSystem::ReplaceStep step, const FileSystem::Path &target) {
            if (step == FileSystem::ReplaceStep::Renamed)
                names.push_back(FileSystem::Path::tail(target, "/", target));
            return true;
        };
    }
    ~ReplacedFiles() { slot_ = nullptr; }
    std::vector<std::string> names;

private:
    FileSystem::ReplaceObserver &slot_;
};

std::size_t firstOf(const std::vector<std::string> &names, const std::string &name)
{
    return static_cast<std::size_t>(std::find(names.begin(), names.end(), name) - names.begin());
}

} // namespace

// A change of a pack's items marks the pack for a refresh before the store
// changes, so a process that ends between the two leaves the mark behind.
TEST_F(DataSourceTest, TheRefreshMarkIsWrittenBeforeTheItemsChange)
{
    source->cache(pack);
    {
        ReplacedFiles replacedFiles(replaced);
        source->erase(keys[1]);
        ASSERT_LT(firstOf(replacedFiles.names, ".index"), replacedFiles.names.size());
        EXPECT_LT(firstOf(replacedFiles.names, ".catalog-refresh"), firstOf(replacedFiles.names, ".index"));
    }
    source->cache(pack);
    {
        ReplacedFiles replacedFiles(replaced);
        source->order(pack, {keys[2], keys[0]});
        ASSERT_LT(firstOf(replacedFiles.names, ".catalog"), replacedFiles.names.size());
        EXPECT_LT(firstOf(replacedFiles.names, ".catalog-refresh"), firstOf(replacedFiles.names, ".catalog"));
    }
    source->cache(pack);
    EXPECT_EQ((std::vector<KeyType>{keys[2], keys[0]}), listed(pack));
}

// A stored order that a run left behind without its mark (the items changed
// behind its back) is checked against the items when a later run caches the
// pack: a vanished item drops out, a new one comes last.
TEST_F(DataSourceTest, AStaleOrderWithoutItsMarkIsBroughtIntoLine)
{
    source->order(pack, {keys[2], keys[1], keys[0]});
    source->cache(pack);
    source.reset();
    ASSERT_FALSE(FileSystem::isExist(path(pack + "/.catalog-refresh")));
    const auto late = put(pack, makeTag("late"), "late");
    store->erase(keys[1]);
    open();
    source = std::make_shared<DataSource>(store);
    source->cache(pack);
    EXPECT_EQ((std::vector<KeyType>{keys[2], keys[0], late->key()}), listed(pack));
    EXPECT_FALSE(FileSystem::isExist(path(pack + "/.catalog-refresh")));
    std::string expected;
    for (const KeyType &key : listed(pack))
        expected += key + "\n";
    EXPECT_EQ(expected, readFile(path(pack + "/.catalog")));
}

namespace {

// What a data source that never saw the pack reads from the store: its
// order and the stored order it leaves behind.
std::vector<KeyType> freshReading(const std::shared_ptr<PacksStorage> &store, const KeyType &pack)
{
    DataSource fresh(store);
    fresh.cache(pack);
    return std::vector<KeyType>(fresh.begin(pack), fresh.end(pack));
}

} // namespace

// A pack whose order the data source keeps between changes gives, after
// each kind of change, the order a full reading of its items gives, and
// stores the same bytes.
TEST_F(DataSourceTest, AKeptOrderFollowsEveryChangeAsAFullReadingDoes)
{
    source->cache(pack);
    source->order(pack, {keys[2], keys[0], keys[1]});
    source->cache(pack);
    std::map<std::string, KeyType> made;
    const auto import = [&](const char *title, const char *type = "sty") {
        made[title] = Manipulator::import(*source, *std::make_shared<std::istringstream>(title),
                                          makeTag(title, type), pack)->key();
    };
    // `marked`: the change sets the refresh mark (every change of what the
    // pack shows does, before the store takes it, so that a reading of the
    // stored order after a crash knows it may lag; a hidden item changes no
    // order).
    struct Change {
        const char *name;
        std::function<void()> change;
        bool marked;
    };
    const Change changes[] = {
        {"import", [&] { import("d"); }, true},
        {"hidden item", [&] { import("archive", "ppf"); }, false},
        {"two imports", [&] {
             import("e");
             import("f");
         }, true},
        {"erase", [&] { source->erase(keys[0]); }, true},
        {"erase of the newest", [&] { source->erase(made["d"]); }, true},
        // Behind the data source's back, with a change of its own after it.
        {"store's own item", [&] {
             made["g"] = put(pack, makeTag("g"), "g")->key();
             import("h");
         }, true},
        {"store's own erase", [&] {
             store->erase(keys[2]);
             source->erase(keys[1]);
         }, true},
    };
    for (const auto &[name, change, marked] : changes) {
        SCOPED_TRACE(name);
        change();
        EXPECT_FALSE(source->isCached(pack));
        EXPECT_EQ(FileSystem::isExist(path(pack + "/.catalog-refresh")), marked);
        source->cache(pack);
        const std::vector<KeyType> kept = listed(pack);
        const std::string stored = readFile(path(pack + "/.catalog"));
        EXPECT_FALSE(FileSystem::isExist(path(pack + "/.catalog-refresh")));
        std::string expected;
        for (const KeyType &key : kept)
            expected += key + "\n";
        EXPECT_EQ(expected, stored);
        // A reading from scratch, with the refresh mark set as a change
        // leaves it, lists the same items in the same order.
        writeFile(path(pack + "/.catalog-refresh"), pack + "\n");
        EXPECT_EQ(kept, freshReading(store, pack));
        EXPECT_EQ(stored, readFile(path(pack + "/.catalog")));
    }
    EXPECT_EQ((std::vector<KeyType>{made["e"], made["f"], made["g"], made["h"]}), listed(pack));
}

namespace {

// The folder store, counting how often a pack is listed whole (a query of
// the pack itself, as every listing of its items starts) and how many items
// are looked up, with the store's marks of change.
class ListingCounter : public IStorage, public IChangeMarks {
public:
    explicit ListingCounter(std::shared_ptr<PacksStorage> store) : store_(std::move(store)) {}

    std::shared_ptr<IBlob> table(const KeyType &name, const StringType &fileName) const override
    {
        return store_->table(name, fileName);
    }
    std::shared_ptr<IBlob> query(const KeyType &key) const override
    {
        ++(key.find('/') == std::string::npos ? packQueries : itemQueries);
        return store_->query(key);
    }
    std::shared_ptr<IBlob> insert(const KeyType &pack, const Tag &tag) const override
    {
        return store_->insert(pack, tag);
    }
    void erase(const KeyType &key) const override { store_->erase(key); }
    ListingCounter &commit() override
    {
        store_->commit();
        return *this;
    }
    ListingCounter &vacuum() override { return *this; }
    std::uint64_t changeMark(const KeyType &pack) const override { return store_->changeMark(pack); }
    std::uint64_t contentMark(const KeyType &item) const override { return store_->contentMark(item); }
    Rows rowsMark(const KeyType &pack) const override { return store_->rowsMark(pack); }
    std::vector<KeyType> *childsAfter(const KeyType &pack, std::size_t rows,
                                      std::vector<KeyType> *out) const override
    {
        return store_->childsAfter(pack, rows, out);
    }

    mutable int packQueries = 0;
    mutable int itemQueries = 0;

private:
    std::shared_ptr<PacksStorage> store_;
};

} // namespace

// After items were only added (through the data source or behind its back),
// bringing the kept order into line looks at the new items alone, never at
// the whole pack, whatever its size; an item taken out makes it list the
// pack again. Each time the order is that of a full reading.
TEST_F(DataSourceTest, ARefreshAfterItemsWereOnlyAddedLooksAtTheNewItemsAlone)
{
    for (int i = 0; i < 40; ++i)
        put(pack, makeTag("many " + std::to_string(i)), "x");
    const auto counter = std::make_shared<ListingCounter>(store);
    DataSource counted(counter);
    counted.cache(pack);
    const auto import = [&](const std::string &title, const char *type = "sty") {
        return Manipulator::import(counted, *std::make_shared<std::istringstream>(title), makeTag(title, type), pack)
            ->key();
    };
    struct Step {
        const char *what;
        std::function<void()> change;
        int newItems;     // looked up by the refresh
        bool listedWhole; // the refresh lists the whole pack
    };
    const Step steps[] = {
        {"an item added", [&] { import("d"); }, 1, false},
        {"a hidden item and two more added", [&] {
             import("archive", "ppf");
             import("e");
             import("f");
         }, 3, false},
        {"an item of the store's own, then one through the data source", [&] {
             put(pack, makeTag("g"), "g");
             import("h");
         }, 2, false},
        {"an item erased", [&] { counted.erase(keys[0]); }, 0, true},
        {"an item added after the erase", [&] { import("i"); }, 1, false},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        ASSERT_FALSE(counted.isCached(pack));
        counter->packQueries = 0;
        counter->itemQueries = 0;
        counted.cache(pack);
        EXPECT_EQ(counter->packQueries != 0, step.listedWhole);
        EXPECT_EQ(counter->itemQueries, step.newItems);
        const std::vector<KeyType> order(counted.begin(pack), counted.end(pack));
        EXPECT_EQ(order, freshReading(store, pack));
        std::string stored;
        for (const KeyType &key : order)
            stored += key + "\n";
        EXPECT_EQ(readFile(path(pack + "/.catalog")), stored);
    }
}

// An order that only grows is appended to the file the data source wrote
// last (no new file takes its place), with the bytes a rewrite gives; a file
// another writer put in its place is rewritten whole.
TEST_F(DataSourceTest, AnOrderThatOnlyGrowsIsAppendedToTheFileItWrote)
{
    source->cache(pack);
    const auto inodeOf = [this] {
        struct stat status {};
        return ::stat(path(pack + "/.catalog").c_str(), &status) == 0 ? status.st_ino : 0;
    };
    const auto storedAsListed = [this] {
        std::string expected;
        for (const KeyType &key : listed(pack))
            expected += key + "\n";
        return expected;
    };
    const auto import = [this](const char *title) {
        return Manipulator::import(*source, *std::make_shared<std::istringstream>(title), makeTag(title), pack)->key();
    };
    const ino_t first = inodeOf();
    ASSERT_NE(first, 0u);
    struct Step {
        const char *what;
        std::function<void()> change;
        bool replaced; // the stored order is a new file
    };
    const Step steps[] = {
        {"an item added", [&] { import("d"); }, false},
        {"two items added", [&] {
             import("e");
             import("f");
         }, false},
        {"a hidden item added", [&] {
             Manipulator::import(*source, *std::make_shared<std::istringstream>("x"), makeTag("x", "ppf"), pack);
         }, false},
        {"the file replaced by another writer, then an item added", [&] {
             const std::string stored = path(pack + "/.catalog");
             writeFile(stored + ".new", readFile(stored));
             ASSERT_EQ(std::rename((stored + ".new").c_str(), stored.c_str()), 0);
             import("g");
         }, true},
        {"an item erased", [&] { source->erase(keys[0]); }, true},
        {"an item added after the erase", [&] { import("h"); }, false},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        const ino_t before = inodeOf();
        // Held open, the file the step starts from keeps its inode: a file
        // written after it is replaced cannot be given the same number.
        const int held = ::open(path(pack + "/.catalog").c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(held, 0);
        ReplacedFiles replacedFiles(replaced);
        step.change();
        source->cache(pack);
        EXPECT_EQ(firstOf(replacedFiles.names, ".catalog") < replacedFiles.names.size(), step.replaced);
        EXPECT_EQ(inodeOf() != before, step.replaced);
        ::close(held);
        EXPECT_FALSE(FileSystem::isExist(path(pack + "/.catalog-refresh")));
        EXPECT_EQ(readFile(path(pack + "/.catalog")), storedAsListed());
        EXPECT_EQ(freshReading(store, pack), listed(pack));
    }
    EXPECT_EQ(listed(pack).size(), 7u);
}

namespace {

// The pack's mark of change moves with every write of a tag, of content, an
// item added or removed, through any path, and stays while the pack is only
// read; an item's content mark moves with its own content alone.
TEST_F(DataSourceTest, TheMarkOfChangeMovesWithEveryWriteAndOnlyThen)
{
    source->cache(pack);
    const auto markNow = [this] { return source->changeMark(pack); };
    const std::uint64_t first = markNow();
    ASSERT_NE(first, 0u);
    // Reading, caching again and asking for tags change nothing.
    source->discard(pack);
    source->cache(pack);
    Tag tag;
    source->query(keys[0])->tag(&tag);
    EXPECT_EQ(source->changeMark(pack), first);

    const std::uint64_t before = source->contentMark(keys[1]);
    struct Write {
        const char *what;
        std::function<void()> write;
        bool content; // keys[1]'s content mark moves too
    };
    const Write writes[] = {
        {"a retitle through the store", [&] {
             Tag retitled = tag;
             retitled.title = "renamed";
             store->query(keys[0])->setTag(retitled);
         }, false},
        {"new content under the same tag", [&] {
             const auto item = store->query(keys[1]);
             Tag same;
             item->tag(&same);
             *item->writer() << "other";
             item->setTag(same);
         }, true},
        {"an item added", [&] { put(pack, makeTag("d"), "d"); }, false},
        {"an item erased", [&] { source->erase(keys[2]); }, false},
    };
    std::uint64_t last = markNow();
    std::uint64_t content = before;
    for (const Write &write : writes) {
        SCOPED_TRACE(write.what);
        write.write();
        EXPECT_GT(markNow(), last);
        last = markNow();
        EXPECT_EQ(source->contentMark(keys[1]) != content, write.content);
        content = source->contentMark(keys[1]);
    }
    // The root is no pack: no mark.
    EXPECT_EQ(source->changeMark(KeyType()), 0u);
}

} // namespace
