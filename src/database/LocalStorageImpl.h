#pragma once
// Definitions of the folder store templates; included where the three store
// configurations are instantiated. The store's root (the list of packs),
// the store itself and its restore points are here; its packs, their items
// and the proxy of a pack's tables in LocalPackImpl.h, LocalBlobImpl.h and
// LocalProxyImpl.h, each included by the one before.

#include "LocalPackImpl.h"

#include "foundation/io/FileSystem.h"
#include "ArchiveOpener.h"
#include "IndexRecovery.h"
#include "KeyRules.h"
#include "RestorePoint.h"

#include <algorithm>
#include <set>
#include <string_view>

namespace Database {

// True for the type text "cpf" in any letter case: a pack archive.
inline bool isArchiveType(const Tag &tag)
{
    const std::string &type = tag.type;
    return type.size() == 3 && (type[0] | 0x20) == 'c' && (type[1] | 0x20) == 'p' && (type[2] | 0x20) == 'f';
}

// ---------------------------------------------------------------- root

template <typename FileSystemT, typename ConfigT>
typename LocalStorage<FileSystemT, ConfigT>::LocalRoot &LocalStorage<FileSystemT, ConfigT>::LocalRoot::open()
{
    // The root list names only pack folders of the store.
    const LocalStorage *store = store_;
    // A change a process was killed in the middle of goes back whole, and
    // what a finished one kept goes, before anything of the store is read.
    Detail::recoverChanges(store->path());
    Detail::recoverIndex(store->path(), ".index", [store](const std::vector<std::string> &lines) {
        for (const std::string &line : lines)
            if (!KeyRules::isValidComponent(line) || !FileSystemT::isDirectory(store->toPath(line)))
                return false;
        return !lines.empty();
    });
    Detail::removeUnfinished(store->path());
    list_ = std::make_shared<PropertyTreeList>(store_->table(KeyType(), ".index"));
    dropUnfinishedPacks();
    sweepPacks();
    return *this;
}

template <typename FileSystemT, typename ConfigT>
void LocalStorage<FileSystemT, ConfigT>::LocalRoot::sweepPacks()
{
    // In a store of a few packs (the user waves, the instruments), what
    // ended runs left in the packs goes at the store's opening, not at a
    // pack's first use: the writes they never finished and the content no
    // committed index lists, as each pack's opening sweeps them
    // (LocalProxy::attach). A library of many packs leaves that to each
    // pack's opening, which reads the index it needs.
    if (!ConfigT::sweepsPacksAtOpen)
        return;
    std::vector<KeyType> listed;
    list_->childs(&listed);
    for (const KeyType &key : listed)
        if (KeyRules::isValidComponent(key))
            LocalProxy<LocalStorage>(store_, key);
}

template <typename FileSystemT, typename ConfigT>
void LocalStorage<FileSystemT, ConfigT>::LocalRoot::dropUnfinishedPacks()
{
    // Packs whose making a process never finished, listed or not: their
    // folder carries the mark. Packs this process is making are kept.
    std::set<KeyType> unfinished;
    std::vector<std::string> unmarked;
    for (const std::string &name : Detail::subfolders(store_->path())) {
        const std::string mark = store_->toPath(name) + "/" + Detail::kUnfinishedMark;
        if (!KeyRules::isValidComponent(name) || Detail::isHeld(mark))
            continue;
        if (FileSystemT::isFile(mark))
            unfinished.insert(name);
        else
            unmarked.push_back(name);
    }
    std::vector<KeyType> listed;
    list_->childs(&listed);
    // A process ended between a pack folder's making and its first file
    // (the mark or the index) leaves the folder empty and unlisted: it goes.
    // An unlisted folder that holds anything stays as it is.
    for (const std::string &name : unmarked)
        if (std::find(listed.begin(), listed.end(), name) == listed.end() &&
            Detail::removeEmptyFolder(store_->toPath(name)))
            LOCALSTORE_LOG("LocalStorage", warning)("removed the empty pack folder %s", store_->toPath(name).c_str());
    if (unfinished.empty())
        return;
    // The list first: a pack it still names keeps its folder.
    std::vector<KeyType> kept;
    for (const KeyType &key : listed)
        if (unfinished.count(key) == 0)
            kept.push_back(key);
    if (kept.size() != listed.size()) {
        list_->replace(kept);
        if (list_->failed()) {
            list_->load();
            return;
        }
    }
    for (const KeyType &name : unfinished) {
        LOCALSTORE_LOG("LocalStorage", warning)("removed the unfinished pack %s", store_->toPath(name).c_str());
        FileSystemT::removeAll(store_->toPath(name));
    }
}

template <typename FileSystemT, typename ConfigT>
std::vector<KeyType> *LocalStorage<FileSystemT, ConfigT>::LocalRoot::childs(std::vector<KeyType> *out) const
{
    if (list_)
        list_->childs(out);
    return out;
}

template <typename FileSystemT, typename ConfigT>
IRelation &LocalStorage<FileSystemT, ConfigT>::LocalRoot::add(const IBlob &item)
{
    if (list_ && KeyRules::isValidComponent(item.key())) {
        list_->assign(item.key());
        // An entry that did not reach the disk is not kept in memory either,
        // so no later write lists a pack whose creation failed.
        if (list_->failed())
            list_->load();
    }
    return *this;
}

template <typename FileSystemT, typename ConfigT>
IRelation &LocalStorage<FileSystemT, ConfigT>::LocalRoot::remove(const IBlob &item)
{
    if (list_ && !item.key().empty()) {
        list_->erase(item.key());
        // As for `add`: memory keeps only what reached the disk.
        if (list_->failed())
            list_->load();
    }
    return *this;
}

// ---------------------------------------------------------------- store

template <typename FileSystemT, typename ConfigT>
const typename LocalStorage<FileSystemT, ConfigT>::Pack *
LocalStorage<FileSystemT, ConfigT>::openPack(const KeyType &key) const
{
    const auto found = packs_.find(key);
    return found == packs_.end() ? nullptr : dynamic_cast<const Pack *>(found->second.get());
}

template <typename FileSystemT, typename ConfigT>
typename LocalStorage<FileSystemT, ConfigT>::Pack *
LocalStorage<FileSystemT, ConfigT>::listedPack(const KeyType &key) const
{
    if (key.empty() || !root_->holds(key))
        return nullptr;
    const auto found = packs_.find(key);
    return found == packs_.end() ? nullptr : dynamic_cast<Pack *>(found->second.get());
}

template <typename FileSystemT, typename ConfigT>
std::uint64_t LocalStorage<FileSystemT, ConfigT>::changeMark(const KeyType &key) const
{
    const Pack *local = openPack(key);
    return local ? local->proxy().changeMark() : 0;
}

template <typename FileSystemT, typename ConfigT>
std::uint64_t LocalStorage<FileSystemT, ConfigT>::contentMark(const KeyType &item) const
{
    const Pack *local = openPack(KeyRules::packOf(item));
    return local ? local->proxy().contentMark(local->proxy().toFileKey(item)) : 0;
}

template <typename FileSystemT, typename ConfigT>
IChangeMarks::Rows LocalStorage<FileSystemT, ConfigT>::rowsMark(const KeyType &key) const
{
    const Pack *local = key.empty() ? nullptr : openPack(key);
    return local ? local->proxy().rowsMark() : Rows{};
}

template <typename FileSystemT, typename ConfigT>
std::vector<KeyType> *LocalStorage<FileSystemT, ConfigT>::childsAfter(const KeyType &key, std::size_t rows,
                                                                     std::vector<KeyType> *out) const
{
    if (const Pack *local = key.empty() ? nullptr : openPack(key))
        local->proxy().childsAfter(rows, out);
    return out;
}

template <typename FileSystemT, typename ConfigT>
bool LocalStorage<FileSystemT, ConfigT>::typeOf(const KeyType &key, std::string *type) const
{
    // `query` hands out an item of an open local pack exactly while its
    // row's tag is true (LocalBlob::exists).
    const auto slash = key.find('/');
    if (slash != KeyType::npos && KeyRules::isValidKey(key)) {
        const auto open = packs_.find(std::string_view(key.data(), slash));
        if (open != packs_.end())
            if (const auto *local = dynamic_cast<const Pack *>(open->second.get()))
                return local->proxy().typeOf(key, type);
    }
    const std::shared_ptr<IBlob> item = query(key);
    Tag tag;
    if (!item || !*item->tag(&tag))
        return false;
    if (type)
        *type = std::move(tag.type);
    return true;
}

template <typename FileSystemT, typename ConfigT>
LocalStorage<FileSystemT, ConfigT>::LocalStorage(const std::string &path,
                                                 Application::IO::FileSystem::ReplaceObserver observer)
    : path_(path), observer_(std::move(observer)), root_(std::make_shared<LocalRoot>(this))
{
    if (!FileSystem::isDirectory(path_))
        FileSystem::makeDirectory(path_);
    root_->open();
}

template <typename FileSystemT, typename ConfigT>
LocalStorage<FileSystemT, ConfigT>::~LocalStorage()
{
    packs_.clear();
    try {
        root_->commit();
    } catch (const std::exception &) {
    }
}

template <typename FileSystemT, typename ConfigT>
std::string LocalStorage<FileSystemT, ConfigT>::toPath(const KeyType &key) const
{
    std::string path;
    path.reserve(path_.size() + 1 + key.size());
    path = path_;
    return FileSystem::Path::append(path, key);
}

template <typename FileSystemT, typename ConfigT>
std::shared_ptr<IBlob> LocalStorage<FileSystemT, ConfigT>::table(const KeyType &name,
                                                                const StringType &fileName) const
{
    if ((!name.empty() && !KeyRules::isValidKey(name)) || !KeyRules::isValidComponent(fileName)) {
        LOCALSTORE_LOG("LocalStorage::table", warning)("invalid table %s %s", name.c_str(), fileName.c_str());
        return nullptr;
    }
    const std::string folder = name.empty() ? path_ + "/" : toPath(name);
    return std::make_shared<LocalFile>(folder, fileName, observer_);
}

template <typename FileSystemT, typename ConfigT>
std::shared_ptr<IBlob> LocalStorage<FileSystemT, ConfigT>::query(const KeyType &key) const
{
    if (key.empty())
        return _query(key);
    if (!KeyRules::isValidKey(key)) {
        LOCALSTORE_LOG("LocalStorage::query", warning)("invalid key %s", key.c_str());
        return nullptr;
    }
    const std::shared_ptr<IBlob> item = queryValid(key);
    return item && item->exists() ? item : nullptr;
}

template <typename FileSystemT, typename ConfigT>
std::shared_ptr<IBlob> LocalStorage<FileSystemT, ConfigT>::insert(const KeyType &packKey, const Tag &tag) const
{
    if (packKey.empty()) {
        std::shared_ptr<IPack> created;
        try {
            created = pack(tag);
        } catch (const std::exception &) {
            // Logged by the pack's creation; the store answers none.
            return nullptr;
        }
        Tag own;
        if (created)
            created->tag(&own);
        return own ? created : nullptr;
    }
    if (!KeyRules::isValidComponent(packKey)) {
        LOCALSTORE_LOG("LocalStorage::insert", warning)("invalid pack key %s", packKey.c_str());
        return nullptr;
    }
    const std::shared_ptr<IPack> found = pack(packKey);
    if (!found)
        return nullptr;
    const std::shared_ptr<IBlob> item = found->insert(tag);
    return item && tag ? item : nullptr;
}

template <typename FileSystemT, typename ConfigT>
void LocalStorage<FileSystemT, ConfigT>::erase(const KeyType &key) const
{
    const std::string last = FileSystem::Path::tail(key, "/", key);
    const bool isTable = last == ".catalog" || last == ".catalog-refresh";
    if (!KeyRules::isValidKey(key) || (KeyRules::isReservedName(last) && !isTable)) {
        LOCALSTORE_LOG("LocalStorage::erase", warning)("erase refused for the key %s", key.c_str());
        return;
    }
    const std::string path = toPath(key);
    // The store's own tables have no row: their file goes, never a folder
    // that happens to carry the name.
    if (isTable) {
        if (FileSystem::isFile(path))
            FileSystem::remove(path);
        return;
    }
    if (KeyRules::isValidComponent(key)) {
        const std::shared_ptr<IBlob> found = _query(key);
        const auto *pack = dynamic_cast<const IPack *>(found.get());
        if (!pack || pack->key().empty()) {
            LOCALSTORE_LOG("LocalStorage::erase", warning)("erase: no pack %s", key.c_str());
            return;
        }
        // The pack leaves the list first; a list that could not be written
        // keeps it, and then its folder stays too.
        const bool listed = root_->holds(key);
        root_->remove(*found);
        if (listed && root_->holds(key)) {
            LOCALSTORE_LOG("LocalStorage::erase", critical)("erase: the list of packs was not written, %s stays",
                                                            key.c_str());
            return;
        }
        packs_.erase(key);
        if (FileSystem::isDirectory(path))
            FileSystem::removeAll(path);
        return;
    }
    // An item: its row goes, then its content file. Where no item answers,
    // nothing on disk is touched.
    const std::shared_ptr<IBlob> item = query(key);
    if (!item) {
        LOCALSTORE_LOG("LocalStorage::erase", warning)("erase: no item %s", key.c_str());
        return;
    }
    if (const std::shared_ptr<IBlob> parent = _query(item->ownership().parent()))
        parent->ownership().remove(*item);
    // A row that could not be taken out of the index keeps its content.
    if (query(key)) {
        LOCALSTORE_LOG("LocalStorage::erase", critical)("erase: %s stays in its pack", key.c_str());
        return;
    }
    if (const auto *owner = dynamic_cast<const Pack *>(pack(KeyRules::packOf(key)).get()))
        owner->proxy().removeContent(path);
    else if (FileSystem::isFile(path))
        FileSystem::remove(path);
}

template <typename FileSystemT, typename ConfigT>
LocalStorage<FileSystemT, ConfigT> &LocalStorage<FileSystemT, ConfigT>::commit()
{
    if (!FileSystem::isDirectory(path_))
        FileSystem::makeDirectory(path_);
    for (auto &entry : packs_)
        entry.second->commit();
    root_->commit();
    return *this;
}

template <typename FileSystemT, typename ConfigT>
std::shared_ptr<IBlob> LocalStorage<FileSystemT, ConfigT>::_query(const KeyType &key) const
{
    if (key.empty())
        return root_;
    if (!KeyRules::isValidKey(key))
        return nullptr;
    return queryValid(key);
}

template <typename FileSystemT, typename ConfigT>
std::shared_ptr<IBlob> LocalStorage<FileSystemT, ConfigT>::queryValid(const KeyType &key) const
{
    // A valid key without "/" is a pack's.
    const auto slash = key.find('/');
    if (slash == KeyType::npos) {
        if (root_->holds(key) || FileSystem::isDirectory(toPath(key)))
            return pack(key);
        return nullptr;
    }
    // The pack of an item is most often open: found without a copy of its key.
    const auto open = packs_.find(std::string_view(key.data(), slash));
    const std::shared_ptr<IPack> owner = open != packs_.end() ? open->second : pack(key.substr(0, slash));
    return owner ? owner->query(key) : nullptr;
}

template <typename FileSystemT, typename ConfigT>
std::shared_ptr<IPack> LocalStorage<FileSystemT, ConfigT>::pack(const KeyType &key) const
{
    const auto found = packs_.find(key);
    if (found != packs_.end())
        return found->second;
    std::shared_ptr<IPack> opened = std::make_shared<Pack>(this, key);
    if (Config::opensArchives) {
        Tag tag;
        opened->tag(&tag);
        if (tag && isArchiveType(tag))
            opened = Detail::openArchive(opened);
    }
    packs_[key] = opened;
    return opened;
}

template <typename FileSystemT, typename ConfigT>
std::shared_ptr<IPack> LocalStorage<FileSystemT, ConfigT>::pack(const Tag &tag) const
{
    std::shared_ptr<IPack> created = std::make_shared<Pack>(this, tag);
    if (Config::opensArchives && isArchiveType(tag))
        created = Detail::createArchive(created, tag);
    if (!created->key().empty())
        packs_[created->key()] = created;
    return created;
}

namespace Detail {

// A restore point of a folder store (see LocalStorage::restorePoint): the
// list of packs, packs' own files and items' content kept for a change
// that may go back. It is kept under the store's change journal, so that a
// process killed before the point ended finds what it kept put back at the
// next opening (a cut pasted into another pack is then in its own pack
// alone; a pack whose making stopped half-way, listed without its bank,
// goes whole).
template <typename Store>
class StoreRestorePoint : public IRestorePoint {
public:
    // `newPacks`: where the store holds the journal of the change over its
    // list of packs that packs made meanwhile belong to.
    StoreRestorePoint(const Store *store, ChangeJournal **newPacks) : store_(store), newPacks_(newPacks) {}
    // Ended without a restore, the change is made: the journal says so
    // before the kept files go.
    ~StoreRestorePoint() override
    {
        forgetNewPacks();
        journal_.finish();
        files_.clear();
        folders_.clear();
    }
    bool restore() override
    {
        forgetNewPacks();
        bool restored = true;
        for (const std::unique_ptr<KeptFolder> &folder : folders_)
            restored = folder->restore() && restored;
        for (const std::unique_ptr<KeptFile> &file : files_)
            restored = file->restore() && restored;
        if (restored)
            journal_.abandon();
        store_->reread(root_, packs_);
        return restored;
    }

    // The change under the store's journal; false when none could be begun.
    bool begin()
    {
        if (journal_.begin(store_->path()))
            return true;
        LOCALSTORE_LOG("LocalStorage::restorePoint", warning)("%s: no change could be begun",
                                                              store_->path().c_str());
        return false;
    }

    // Keeps what `key` names: the empty key the list of packs and the
    // store's own tables beside it, a pack's key its own files, an item's
    // its content. False for a key that names nothing, and when what it
    // names could not be kept (the change then let go).
    bool keep(const KeyType &key)
    {
        if (key.empty()) {
            folders_.push_back(std::make_unique<KeptFolder>(store_->path(), true, &journal_));
            root_ = true;
        } else if (KeyRules::isValidComponent(key)) {
            folders_.push_back(std::make_unique<KeptFolder>(store_->toPath(key), false, &journal_));
            packs_.insert(key);
        } else if (KeyRules::isValidKey(key)) {
            auto file = std::make_unique<KeptFile>();
            file->keep(store_->toPath(key), &journal_);
            files_.push_back(std::move(file));
            packs_.insert(KeyRules::packOf(key));
        } else {
            return false;
        }
        if ((!folders_.empty() && !folders_.back()->isKept()) || (!files_.empty() && !files_.back()->isKept())) {
            LOCALSTORE_LOG("LocalStorage::restorePoint", warning)("%s could not be kept", key.c_str());
            letGo();
            return false;
        }
        return true;
    }

    // What was kept made lasting before the change goes on; false, the
    // change let go, when it could not be synced. A point over the list of
    // packs follows the packs made from here on.
    bool seal()
    {
        if (!journal_.seal()) {
            LOCALSTORE_LOG("LocalStorage::restorePoint", warning)("%s: the kept files could not be synced",
                                                                  store_->path().c_str());
            letGo();
            return false;
        }
        if (root_)
            followNewPacks();
        return true;
    }

private:
    void letGo()
    {
        files_.clear();
        folders_.clear();
        journal_.abandon();
    }

    // Packs made from here on are this point's change's own.
    void followNewPacks()
    {
        if (!*newPacks_) {
            *newPacks_ = &journal_;
            followsNewPacks_ = true;
        }
    }
    void forgetNewPacks()
    {
        if (followsNewPacks_ && *newPacks_ == &journal_)
            *newPacks_ = nullptr;
        followsNewPacks_ = false;
    }

    const Store *store_;
    ChangeJournal **newPacks_;
    ChangeJournal journal_;
    std::vector<std::unique_ptr<KeptFolder>> folders_;
    std::vector<std::unique_ptr<KeptFile>> files_;
    bool root_ = false;
    std::set<KeyType> packs_;
    bool followsNewPacks_ = false;
};

} // namespace Detail

template <typename FileSystemT, typename ConfigT>
std::unique_ptr<IRestorePoint>
LocalStorage<FileSystemT, ConfigT>::restorePoint(const std::vector<KeyType> &keys) const
{
    auto point = std::make_unique<Detail::StoreRestorePoint<LocalStorage>>(this, &newPacksJournal_);
    if (!point->begin())
        return nullptr;
    for (const KeyType &key : keys)
        if (!point->keep(key))
            return nullptr;
    if (!point->seal())
        return nullptr;
    return point;
}

template <typename FileSystemT, typename ConfigT>
void LocalStorage<FileSystemT, ConfigT>::reread(bool root, const std::set<KeyType> &packs) const
{
    if (root)
        root_->reload();
    for (auto entry = packs_.begin(); entry != packs_.end();) {
        const KeyType &key = entry->first;
        // A pack whose folder went with the restore is no longer open; the
        // others read their index again.
        if ((root || packs.count(key) != 0) && !FileSystem::isDirectory(toPath(key)) && !root_->holds(key)) {
            entry = packs_.erase(entry);
            continue;
        }
        if (packs.count(key) != 0)
            if (const auto *local = dynamic_cast<const Pack *>(entry->second.get()))
                local->proxy().revert();
        ++entry;
    }
}

} // namespace Database
