// A change the store can go back from: the files of the list of packs, of a
// pack and of an item kept before it, put back byte for byte after it, with
// the store's memory following the disk again; a point ended without going
// back leaves the change and nothing beside it.

#include "StoreFixture.h"

#include "database/RestorePoint.h"

#include <map>

namespace {

using DatabaseTest::listFolder;
using DatabaseTest::makeTag;
using DatabaseTest::readFile;

class RestorePoint : public DatabaseTest::StoreFixture<Database::PacksStorage> {
protected:
    // Every file under the store with its bytes.
    std::map<std::string, std::string> files() const { return DatabaseTest::filesUnder(root); }

    std::vector<Database::KeyType> packs() const
    {
        std::vector<Database::KeyType> keys;
        if (const auto rootItem = store->query(""))
            rootItem->ownership().childs(&keys);
        return keys;
    }
};

TEST_F(RestorePoint, ANewPackAndItsListingGoBackWhole)
{
    const auto old = newPack("Old");
    ASSERT_NE(nullptr, old);
    ASSERT_NE(nullptr, put(old->key(), makeTag("A"), "aaa"));
    const auto before = files();
    const auto listed = packs();

    const auto point = store->restorePoint({Database::KeyType()});
    ASSERT_NE(nullptr, point);
    const auto made = newPack("New");
    ASSERT_NE(nullptr, made);
    ASSERT_NE(nullptr, put(made->key(), makeTag("B"), "bbb"));
    ASSERT_EQ(packs().size(), 2u);

    EXPECT_TRUE(point->restore());
    EXPECT_EQ(files(), before);
    EXPECT_EQ(packs(), listed);
    EXPECT_EQ(nullptr, store->query(made->key()));
    // A store opened again reads the same.
    open();
    EXPECT_EQ(packs(), listed);
}

TEST_F(RestorePoint, APacksIndexAndNewItemsGoBackAndRemovedContentComesBack)
{
    const auto pack = newPack("P");
    ASSERT_NE(nullptr, pack);
    const auto kept = put(pack->key(), makeTag("Kept"), "kept bytes");
    ASSERT_NE(nullptr, kept);
    const std::string keptKey = kept->key();
    DatabaseTest::writeFile(path(pack->key() + "/.catalog"), keptKey + "\n");
    const auto before = files();

    const auto point = store->restorePoint({pack->key(), keptKey});
    ASSERT_NE(nullptr, point);
    ASSERT_NE(nullptr, put(pack->key(), makeTag("Added"), "added bytes"));
    store->erase(keptKey);
    ASSERT_EQ(nullptr, store->query(keptKey));
    // A table appended to in place (as a pack's stored order is).
    {
        std::ofstream catalog(path(pack->key() + "/.catalog"), std::ios::binary | std::ios::app);
        catalog << "appended\n";
    }
    ASSERT_NE(files(), before);

    EXPECT_TRUE(point->restore());
    EXPECT_EQ(files(), before);
    const auto back = store->query(keptKey);
    ASSERT_NE(nullptr, back);
    EXPECT_EQ(DatabaseTest::readAll(back->reader()), "kept bytes");
    std::vector<Database::KeyType> items;
    pack->ownership().childs(&items);
    EXPECT_EQ(items, std::vector<Database::KeyType>{keptKey});
}

TEST_F(RestorePoint, APointEndedWithoutGoingBackKeepsTheChangeAndLeavesNothingBeside)
{
    const auto pack = newPack("P");
    ASSERT_NE(nullptr, pack);
    const auto item = put(pack->key(), makeTag("A"), "one");
    ASSERT_NE(nullptr, item);
    {
        const auto point = store->restorePoint({Database::KeyType(), pack->key(), item->key()});
        ASSERT_NE(nullptr, point);
        rewrite(*store->query(item->key()), "two");
    }
    const auto after = files();
    for (const auto &file : after)
        EXPECT_EQ(file.first.find(".pending"), std::string::npos) << file.first;
    EXPECT_EQ(DatabaseTest::readAll(store->query(item->key())->reader()), "two");
}

} // namespace
