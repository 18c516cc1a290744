#pragma once
// Definitions of a folder store's pack: its making, its batches, its items
// queried and inserted, and where content named by its bytes is written.
// Included by LocalStorageImpl.h.

#include "LocalBlobImpl.h"

#include "foundation/io/FileSystem.h"
#include "foundation/store/ruleset/Date.h"

#include <algorithm>
#include <fstream>

namespace Database {

template <typename StorageT>
LocalPack<StorageT>::LocalPack(const StorageT *store, const KeyType &key) : proxy_(store, key), key_(key)
{
    if (proxy_.folder().empty() || !StorageT::FileSystem::isDirectory(proxy_.folder())) {
        key_.clear();
        proxy_.detach();
    }
}

template <typename StorageT>
LocalPack<StorageT>::LocalPack(const StorageT *store, const Tag &tag) : proxy_(store)
{
    if (const std::shared_ptr<IBlob> root = store->query(KeyType()))
        create(*root, tag);
}

template <typename StorageT>
LocalPack<StorageT> &LocalPack<StorageT>::create(IBlob &parent, const Tag &tag)
{
    using FileSystem = typename StorageT::FileSystem;
    std::string made;
    std::string mark;
    std::string held;
    try {
        const KeyType key = StorageT::Config::packKey(tag);
        const std::string folder = proxy_.attach(key);
        if (folder.empty())
            throw std::runtime_error(folder);
        key_ = key;
        if (FileSystem::isExist(folder))
            LOCALSTORE_LOG("LocalPack::create", warning)("LocalPack::create: %s", folder.c_str());
        Tag copy = tag;
        Ruleset::Date::now(&copy.created);
        copy.modified = copy.created;
        // The pack exists only once its folder and its own row are on disk;
        // only then does its parent list it.
        const bool existed = FileSystem::isExist(folder);
        // The mark's path is held from before the folder exists: a process
        // ended between the folder's making and its first file leaves an
        // empty folder, which the next opening of the store removes, and
        // this hold keeps another opening in this process from taking the
        // folder being made for such a one.
        const std::string markPath = folder + "/" + Detail::kUnfinishedMark;
        Detail::hold(markPath);
        held = markPath;
        if (!FileSystem::makeDirectory(folder) || !FileSystem::isDirectory(folder))
            throw std::runtime_error(folder);
        if (!existed)
            made = folder;
        // Made under a restore point over the list of packs, the folder is
        // that change's own: a process killed before the change was made
        // leaves it to the next opening to remove whole.
        if (!existed)
            if (Detail::ChangeJournal *journal = proxy_.store()->newPacksJournal())
                if (!journal->markNewFolder(folder))
                    throw std::runtime_error(folder + ": its making could not be marked");
        // A pack made for a commit batch is marked unfinished before its
        // index and its listing reach the disk (the index's write syncs the
        // folder with the mark); the batch's commit takes the mark away.
        if (!existed && proxy_.store()->newPacksUnfinished()) {
            mark = markPath;
            Detail::hold(mark);
            if (!std::ofstream(mark, std::ios::binary | std::ios::trunc))
                throw std::runtime_error(mark);
        }
        proxy_.openBatch();
        proxy_.add(key, copy);
        if (!proxy_.closeBatch())
            throw std::runtime_error(folder + "/.index");
        parent.ownership().add(*this);
        std::vector<KeyType> listed;
        parent.ownership().childs(&listed);
        if (std::find(listed.begin(), listed.end(), key) == listed.end())
            throw std::runtime_error("not listed");
        Detail::release(held);
    } catch (const std::exception &error) {
        LOCALSTORE_LOG("LocalPack::create", warning)("LocalPack::create %s %s", tag.title.c_str(), error.what());
        key_.clear();
        proxy_.detach();
        // A folder this creation made goes again; one taken over stays.
        if (!made.empty())
            FileSystem::removeAll(made);
        if (!mark.empty())
            Detail::release(mark);
        if (!held.empty())
            Detail::release(held);
        throw;
    }
    return *this;
}

template <typename StorageT>
bool LocalPack<StorageT>::endCommitBatch(bool keep)
{
    return endBatch(keep, nullptr, false);
}

template <typename StorageT>
bool LocalPack<StorageT>::endCommitBatchUnless(const std::function<bool()> &stop, bool callingThreadOnly)
{
    return endBatch(true, stop, callingThreadOnly);
}

template <typename StorageT>
bool LocalPack<StorageT>::endBatch(bool keep, const std::function<bool()> &stop, bool callingThreadOnly)
{
    using FileSystem = typename StorageT::FileSystem;
    const bool kept = proxy_.endStaging(keep, stop, callingThreadOnly);
    // An undone batch's files are gone; the write-out lets go of them, so
    // that they free their room at once (on a full disk the undo's own
    // writes need it).
    if (!kept)
        Detail::dropWriteOuts();
    if (proxy_.isStaging() || !kept || proxy_.folder().empty())
        return kept;
    const std::string mark = proxy_.folder() + "/" + Detail::kUnfinishedMark;
    if (FileSystem::isFile(mark)) {
        if (!FileSystem::remove(mark) || !FileSystem::syncFolder(proxy_.folder()))
            return false;
        Detail::release(mark);
    }
    return true;
}

template <typename StorageT>
LocalPack<StorageT> &LocalPack<StorageT>::setTag(const Tag &tag)
{
    proxy_.setTag(key_, tag);
    return *this;
}

template <typename StorageT>
std::shared_ptr<IBlob> LocalPack<StorageT>::query(const KeyType &key) const
{
    return std::make_shared<LocalBlob<StorageT>>(&proxy_, key);
}

template <typename StorageT>
std::shared_ptr<IBlob> LocalPack<StorageT>::insert(const Tag &tag) const
{
    if (key_.empty() || !proxy_.isAttached())
        return nullptr;
    // A tag that can give its content no file name (a title such as ".index")
    // is refused now, not when its content is committed.
    // Only whether a name can be made counts: the content's hash, which no
    // name is refused for, is not worked out.
    try {
        StorageT::Config::fileName(tag, KeyType(), [] { return std::string(); });
    } catch (const std::exception &error) {
        LOCALSTORE_LOG("LocalPack::insert", warning)("LocalPack::insert %s %s", tag.title.c_str(), error.what());
        return nullptr;
    }
    return std::make_shared<LocalBlob<StorageT>>(&proxy_, tag);
}

template <typename StorageT>
LocalPack<StorageT> &LocalPack<StorageT>::commit()
{
    proxy_.commit();
    return *this;
}

template <typename StorageT>
IRelation &LocalPack<StorageT>::add(const IBlob &item)
{
    proxy_.add(item);
    return *this;
}

template <typename StorageT>
IRelation &LocalPack<StorageT>::remove(const IBlob &item)
{
    proxy_.remove(item);
    return *this;
}

template <typename StorageT>
std::string LocalPack<StorageT>::inPlaceFolder() const
{
    using FileSystem = typename StorageT::FileSystem;
    const std::string &folder = proxy_.folder();
    if (folder.empty() || !proxy_.isStaging() || !FileSystem::isExist(folder + "/" + Detail::kUnfinishedMark))
        return std::string();
    return folder;
}

template <typename StorageT>
bool LocalPack<StorageT>::namedByContent(const Tag &tag) const
{
    bool byContent = false;
    try {
        StorageT::Config::fileName(tag, std::string(), [&byContent] {
            byContent = true;
            return std::string();
        });
    } catch (const std::exception &) {
        return false;
    }
    return byContent;
}

} // namespace Database
