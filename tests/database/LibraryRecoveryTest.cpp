// A library folder that meets failures while it is written: nothing that was
// stored before is lost, and nothing half-written becomes visible.

#include "StoreFixture.h"

#include "database/AsideWriter.h"
#include "database/KeyRules.h"
#include "database/UnsavedItems.h"
#include "foundation/io/FileSystem.h"

#include <map>

using namespace Database;
using namespace DatabaseTest;
using Application::IO::FileSystem;

namespace {

// Everything a reader of the library can see: per key, the tag and bytes.
std::map<KeyType, std::string> snapshot(const std::string &root)
{
    PacksStorage store(root);
    std::map<KeyType, std::string> seen;
    for (Manipulator::ListIterator pack(store, ""), end; pack != end; ++pack) {
        std::string record;
        LocalConfig::Serializer()(Manipulator::ToTag(store)(*pack), &record);
        seen[*pack] = record;
        for (Manipulator::ListIterator item(store, *pack); item != end; ++item) {
            std::string itemRecord;
            LocalConfig::Serializer()(Manipulator::ToTag(store)(*item), &itemRecord);
            seen[*item] = itemRecord + "|" + readAll(Manipulator::ToReader(store)(*item));
        }
    }
    return seen;
}

class LibraryRecovery : public StoreFixture<PacksStorage> {
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        pack = newPack("Library")->key();
        for (int n = 0; n < 5; ++n)
            keys.push_back(put(pack, makeTag("Item " + std::to_string(n)), "bytes " + std::to_string(n))->key());
        before = snapshot(root);
        ASSERT_EQ(6u, before.size());
    }

    KeyType pack;
    std::vector<KeyType> keys;
    std::map<KeyType, std::string> before;
};

TEST_F(LibraryRecovery, SurvivesFailuresMidWrite)
{
    // A content write that fails half-way (a full disk, say).
    {
        auto out = store->query(keys[2])->writer();
        *out << "partial";
        out->setstate(std::ios::badbit);
    }
    // An index rewrite that fails half-way.
    {
        auto out = store->table(pack, ".index")->writer();
        *out << "torn\t";
        out->setstate(std::ios::failbit);
    }
    // The root list likewise.
    {
        auto out = store->table("", ".index")->writer();
        *out << "{torn";
        out->setstate(std::ios::failbit);
    }
    // A new item whose import fails before anything was committed.
    EXPECT_EQ(nullptr, Manipulator::import(
                           *store, [](std::ostream &out) -> std::ostream & { out.setstate(std::ios::failbit); return out; },
                           makeTag("Lost"), pack));
    store->commit();
    store.reset();
    EXPECT_EQ(before, snapshot(root));
}

TEST_F(LibraryRecovery, LeftoversOfACrashStayInvisible)
{
    // A process that ended while writing leaves its temporary files behind:
    // a half-written index beside the old one and a content file whose row
    // was never written.
    writeFile(FileSystem::uniquePath(path(pack), ""), "half an index\t");
    writeFile(path(pack + "/{00000000-0000-0000-0000-000000000000}"), "orphan");
    writeFile(FileSystem::uniquePath(root, ""), "{half");
    store.reset();
    EXPECT_EQ(before, snapshot(root));
}

// The temporary files of writes a stopped process never finished go when
// their folder is next opened: the store's and each pack's. Writers still
// open in this process keep theirs, and no other file is touched.
TEST_F(LibraryRecovery, UnfinishedWritesAreRemovedWhenTheirFolderIsOpened)
{
    const std::vector<std::string> leftovers = {FileSystem::uniquePath(path(pack), ".pending"),
                                                FileSystem::uniquePath(root, ".pending")};
    for (const std::string &leftover : leftovers)
        writeFile(leftover, "half");
    // Not the shape of a temporary file: kept.
    const std::vector<std::string> others = {path(pack + "/.pending"), path(pack + "/.pending.toolong1"),
                                             path(".serial")};
    for (const std::string &other : others)
        writeFile(other, "mine");
    store.reset();
    open();
    EXPECT_TRUE(FileSystem::isExist(leftovers[0])) << "the pack is not opened yet";
    EXPECT_FALSE(FileSystem::isExist(leftovers[1]));
    ASSERT_NE(nullptr, store->query(pack));
    EXPECT_FALSE(FileSystem::isExist(leftovers[0]));
    for (const std::string &other : others)
        EXPECT_TRUE(FileSystem::isExist(other)) << other;
    EXPECT_EQ(before, snapshot(root));

    // A writer of this process, still open while a second store opens the
    // same folder, keeps its file and commits.
    auto out = store->query(keys[0])->writer();
    *out << "new bytes";
    {
        PacksStorage again(root);
        ASSERT_NE(nullptr, again.query(pack));
    }
    out.reset();
    EXPECT_EQ("new bytes", readAll(Manipulator::ToReader(*store)(keys[0])));
}

TEST_F(LibraryRecovery, WorkGoesOnAfterAFailure)
{
    {
        auto out = store->query(keys[0])->writer();
        out->setstate(std::ios::badbit);
    }
    const auto later = put(pack, makeTag("Later"), "later bytes");
    ASSERT_NE(nullptr, later);
    auto after = snapshot(root);
    EXPECT_EQ(7u, after.size());
    after.erase(later->key());
    // Only the pack's modified date may have moved on.
    after.erase(pack);
    auto expected = before;
    expected.erase(pack);
    EXPECT_EQ(expected, after);
}

} // namespace

namespace {

template <typename StorageT>
class StoreSweep : public StoreFixture<StorageT> {
};
using SweptStores = ::testing::Types<WavesStorage, TargetsStorage>;
TYPED_TEST_SUITE(StoreSweep, SweptStores);

} // namespace

// The user-wave store and the instruments' store, of a few packs each,
// sweep every pack at the store's opening: what a killed run left in a pack
// (an unfinished write, content no committed index lists) goes before any
// pack is used, and nothing else of the store is touched.
TYPED_TEST(StoreSweep, WhatEndedRunsLeftInItsPacksGoesAtItsOpening)
{
    const auto pack = this->newPack("oo");
    ASSERT_NE(nullptr, pack);
    const auto item = this->put(pack->key(), makeTag("Kept", "s"), "kept bytes");
    ASSERT_NE(nullptr, item);
    const std::string kept = this->path(item->key());
    ASSERT_TRUE(FileSystem::isFile(kept));
    const std::string pending = FileSystem::uniquePath(this->path(pack->key()), ".pending");
    writeFile(pending, "half a wave");
    const std::string unlisted = this->path(pack->key() + "/0123456789abcdef0123456789abcdef01234567");
    writeFile(unlisted, "a wave whose row was never written");
    const std::string own = this->path(pack->key() + "/.pending");
    writeFile(own, "not the shape of a temporary file");
    this->store.reset();
    this->open();
    EXPECT_FALSE(FileSystem::isExist(pending)) << "swept before the pack is used";
    EXPECT_FALSE(FileSystem::isExist(unlisted));
    EXPECT_TRUE(FileSystem::isExist(own));
    EXPECT_TRUE(FileSystem::isFile(kept));
    EXPECT_EQ("kept bytes", readAll(Manipulator::ToReader(*this->store)(item->key())));
}

// Items a change stored and never kept (the waves of an edit a killed
// process never saved): the pack's mark lists each with its keeper; at the
// pack's next opening, those their keeper does not name go (row and file),
// those it names stay, and the mark goes. A mark this process holds is left
// alone.
TEST_F(LibraryRecovery, ItemsAChangeNeverKeptGoAtThePacksNextOpening)
{
    const auto kept = put(pack, makeTag("Kept wave", "APCp"), "kept wave bytes");
    const auto dropped = put(pack, makeTag("Dropped wave", "APCp"), "dropped wave bytes");
    ASSERT_NE(nullptr, kept);
    ASSERT_NE(nullptr, dropped);
    const std::string keptName = KeyRules::nameOf(kept->key()), droppedName = KeyRules::nameOf(dropped->key());
    // The keeper, a voice, names the first wave only.
    const auto voice = put(pack, makeTag("Voice", "uvf"), "<sample waveFile=\"" + keptName + "\"/>");
    ASSERT_NE(nullptr, voice);
    const std::string keeper = KeyRules::nameOf(voice->key());
    const std::string mark = path(pack + "/" + Detail::kUnsavedMark);
    writeFile(mark, Detail::unsavedText({{keptName, keeper}, {droppedName, keeper}}));

    // Held by this process: nothing happens.
    Detail::hold(mark);
    store.reset();
    open();
    ASSERT_NE(nullptr, store->query(pack));
    EXPECT_NE(nullptr, store->query(dropped->key()));
    EXPECT_TRUE(FileSystem::isFile(mark));
    Detail::release(mark);

    // Left by a process that ended.
    store.reset();
    open();
    ASSERT_NE(nullptr, store->query(pack));
    EXPECT_EQ(nullptr, store->query(dropped->key()));
    EXPECT_FALSE(FileSystem::isExist(path(dropped->key())));
    EXPECT_NE(nullptr, store->query(kept->key()));
    EXPECT_EQ("kept wave bytes", readAll(Manipulator::ToReader(*store)(kept->key())));
    EXPECT_NE(nullptr, store->query(voice->key()));
    EXPECT_FALSE(FileSystem::isExist(mark));
}
