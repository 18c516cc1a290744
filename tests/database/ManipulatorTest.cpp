// The store's helpers: walks down and up the tree, imports, byte counts,
// modified times stamped up the tree, key adapters, clearing.
#include "StoreFixture.h"

#include "database/PropertyTree.h"

#include "MemoryBlob.h"

#include <stdexcept>

using namespace Database;
using namespace DatabaseTest;

namespace {

using Helpers = StoreFixture<PacksStorage>;

TEST_F(Helpers, ListIteratorWalksChildrenInRelationOrder)
{
    const KeyType pack = newPack("P")->key();
    EXPECT_EQ(Manipulator::ListIterator(), Manipulator::ListIterator(*store, pack));
    std::vector<KeyType> expected;
    for (const char *title : {"a", "b", "c"})
        expected.push_back(put(pack, makeTag(title), title)->key());
    std::vector<KeyType> walked(Manipulator::ListIterator(*store, pack), Manipulator::ListIterator());
    EXPECT_EQ(expected, walked);
    const KeyType second = newPack("Q")->key();
    std::vector<KeyType> packs(Manipulator::ListIterator(*store, ""), Manipulator::ListIterator());
    EXPECT_EQ((std::vector<KeyType>{pack, second}), packs);
    EXPECT_EQ(Manipulator::ListIterator(), Manipulator::ListIterator(*store, "{none}"));
}

TEST_F(Helpers, UpperIteratorClimbsToTheRoot)
{
    const KeyType pack = newPack("P")->key();
    const auto item = put(pack, makeTag("a"), "x");
    Manipulator::UpperIterator it(*store, *item);
    ASSERT_NE(Manipulator::UpperIterator(), it);
    EXPECT_EQ(pack, (*it)->key());
    ++it;
    ASSERT_NE(Manipulator::UpperIterator(), it);
    EXPECT_EQ("", (*it)->key());
    ++it;
    EXPECT_EQ(Manipulator::UpperIterator(), it);
    Manipulator::UpperIterator fromPack(*store, pack);
    EXPECT_EQ("", (*fromPack)->key());
    EXPECT_EQ(Manipulator::UpperIterator(), Manipulator::UpperIterator(*store, ""));
}

TEST_F(Helpers, ImportOfAnEmptyStreamInsertsNothing)
{
    const KeyType pack = newPack("P")->key();
    std::istringstream empty;
    EXPECT_EQ(nullptr, Manipulator::import(*store, empty, makeTag("a"), pack));
    EXPECT_TRUE(Manipulator::ToChilds(*store)(pack).empty());
}

TEST_F(Helpers, BytesMeasuresTheContent)
{
    const KeyType pack = newPack("P")->key();
    EXPECT_EQ(1000, Manipulator::bytes(*put(pack, makeTag("a"), std::string(1000, 'x'))));
    EXPECT_EQ(0, Manipulator::bytes(*store->insert(pack, makeTag("b"))));
}

TEST_F(Helpers, ModifiedTimeIsStampedUpTheTree)
{
    const KeyType pack = newPack("P")->key();
    const auto item = put(pack, makeTag("a"), "x");
    Tag stale = Manipulator::ToTag(*store)(pack);
    stale.modified = "2000-01-01T00:00:00";
    store->query(pack)->setTag(stale);
    const std::string stamp = Manipulator::updateModifiedTime(*item, *store);
    EXPECT_EQ(19u, stamp.size());
    EXPECT_EQ(stamp, Manipulator::ToTag(*store)(item->key()).modified);
    EXPECT_EQ(stamp, Manipulator::ToTag(*store)(pack).modified);
}

TEST_F(Helpers, KeyAdapters)
{
    const KeyType pack = newPack("P")->key();
    const KeyType key = put(pack, makeTag("Intro"), "bytes")->key();
    EXPECT_EQ("Intro", Manipulator::ToName(*store)(key));
    EXPECT_EQ("", Manipulator::ToName(*store)(pack + "/none"));
    EXPECT_FALSE(static_cast<bool>(Manipulator::ToTag(*store)("{none}")));
    EXPECT_EQ("bytes", readAll(Manipulator::ToReader(*store)(key)));
    EXPECT_EQ(nullptr, Manipulator::ToReader(*store)(pack + "/none"));
    { auto out = Manipulator::ToWriter(*store)(key); *out << "new"; }
    EXPECT_EQ("new", readAll(Manipulator::ToReader(*store)(key)));
}

TEST(ManipulatorClear, EmptiesAListBlob)
{
    MemoryBlob blob;
    blob.content = "a\nb\nc\n";
    PropertyTreeList list(blob);
    Manipulator::clear(list);
    std::vector<std::string> entries;
    list.childs(&entries);
    EXPECT_TRUE(entries.empty());
    EXPECT_EQ("", blob.content);
}

TEST_F(Helpers, ClearErasesEveryPack)
{
    newPack("P");
    newPack("Q");
    Manipulator::clear(*store);
    EXPECT_EQ(Manipulator::ListIterator(), Manipulator::ListIterator(*store, ""));
    EXPECT_EQ(std::vector<std::string>{".index"}, listFolder(root));
}

TEST_F(Helpers, PurgeClearsThenManipulates)
{
    newPack("Old");
    Manipulator::purge(*store, [this](IStorage &) { newPack("New"); });
    std::vector<KeyType> packs(Manipulator::ListIterator(*store, ""), Manipulator::ListIterator());
    ASSERT_EQ(1u, packs.size());
    EXPECT_EQ("New", Manipulator::ToName(*store)(packs[0]));
    EXPECT_THROW(Manipulator::purge(*store, [](IStorage &) { throw std::runtime_error("x"); }),
                 std::runtime_error);
    EXPECT_EQ(Manipulator::ListIterator(), Manipulator::ListIterator(*store, ""));
}

} // namespace
