#pragma once
// Definitions of the folder store templates; included where the three store
// configurations are instantiated.

#include "LocalStorage.h"

#include "foundation/io/FileSystem.h"
#include "ArchiveOpener.h"
#include "AsideWriter.h"
#include "IndexRecovery.h"
#include "KeyRules.h"
#include "Manipulator.h"
#include "UnsavedItems.h"
#include "foundation/store/ruleset/Date.h"

#include <QMessageLogger>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string_view>

#include <fcntl.h>
#include <unistd.h>

namespace Database {

// Messages of the folder store name where they come from, in every build type.
#define LOCALSTORE_LOG(source, level) QMessageLogger(source, __LINE__, Q_FUNC_INFO).level

// True for the type text "cpf" in any letter case: a pack archive.
inline bool isArchiveType(const Tag &tag)
{
    const std::string &type = tag.type;
    return type.size() == 3 && (type[0] | 0x20) == 'c' && (type[1] | 0x20) == 'p' && (type[2] | 0x20) == 'f';
}

// ---------------------------------------------------------------- proxy

template <typename StorageT>
std::string LocalProxy<StorageT>::attach(const KeyType &pack)
{
    detach();
    if (!KeyRules::isValidComponent(pack))
        return std::string();
    folder_ = store_->toPath(pack);
    pack_ = Application::IO::FileSystem::Path::tail(folder_, "/", folder_);
    if (StorageT::FileSystem::isDirectory(folder_)) {
        // A pack's index holds the pack's own row: "P", TAB, its tag.
        Detail::recoverIndex(folder_, ".index", [&pack](const std::vector<std::string> &lines) {
            for (const std::string &line : lines)
                if (line.size() > pack.size() && line.compare(0, pack.size(), pack) == 0 &&
                    line[pack.size()] == '\t')
                    return true;
            return false;
        });
        // What a process stopped in the middle of a write left behind.
        Detail::removeUnfinished(folder_);
    }
    index_ = std::make_shared<PropertyTreeTable>(store_->table(pack, ".index"));
    relation_ = std::make_shared<PropertyTreeTable>(store_->table(pack, ".relation"));
    dropUnsaved();
    dropUnlisted();
    return folder_;
}

template <typename StorageT>
void LocalProxy<StorageT>::dropUnsaved()
{
    // Items a change of a process that ended stored and never kept (see
    // UnsavedItems.h): those their keeper does not name go from the index;
    // their files then go as content no index lists.
    const std::string mark = folder_ + "/" + Detail::kUnsavedMark;
    if (!index_ || !index_->isComplete() || Detail::isHeld(mark) || !StorageT::FileSystem::isFile(mark))
        return;
    index_->openBatch();
    for (const Detail::UnsavedItem &item : Detail::readUnsaved(mark))
        if (KeyRules::isValidComponent(item.first) && item.first != pack_ && index_->value(item.first) &&
            !Detail::fileNames(Detail::keeperPath(folder_, item.second), item.first)) {
            LOCALSTORE_LOG("LocalProxy", warning)("removed %s/%s, stored for a change never kept", folder_.c_str(),
                                                  item.first.c_str());
            index_->erase(item.first);
        }
    if (index_->closeBatch())
        StorageT::FileSystem::remove(mark);
}

template <typename StorageT>
void LocalProxy<StorageT>::dropUnlisted()
{
    // Only an index read whole that holds the pack's own row says which
    // files are the pack's: a missing or damaged one takes nothing away.
    const KeyType own = pack();
    if (!index_ || !index_->isComplete() || own.empty() || index_->query(own).empty() ||
        !StorageT::FileSystem::isFile(folder_ + "/.index"))
        return;
    std::vector<std::string> rows;
    index_->childs(&rows);
    const std::set<std::string> listed(rows.begin(), rows.end());
    Detail::removeUnlisted(folder_, [&listed](const std::string &name) { return listed.count(name) != 0; });
}

template <typename StorageT>
void LocalProxy<StorageT>::beginStaging()
{
    if (!index_)
        return;
    if (!staging_) {
        staging_ = std::make_unique<Staging>();
        index_->openBatch();
    }
    ++staging_->depth;
}

template <typename StorageT>
bool LocalProxy<StorageT>::endStaging(bool keep, const std::function<bool()> &stop, bool callingThreadOnly)
{
    if (!staging_)
        return keep && index_ && !index_->failed() && !(stop && stop());
    if (!keep)
        staging_->undo = true;
    if (--staging_->depth > 0)
        return keep;
    const std::unique_ptr<Staging> staging = std::move(staging_);
    if (staging->undo) {
        undoStaged(*staging);
        return false;
    }
    return commitStaged(*staging, stop, callingThreadOnly);
}

template <typename StorageT>
bool LocalProxy<StorageT>::commitStaged(Staging &staging, const std::function<bool()> &stop,
                                        bool callingThreadOnly)
{
    using FileSystem = typename StorageT::FileSystem;
    // Every new file on disk before the index names it; then the index in
    // one write, which syncs the folder again for its own name. A stop
    // asked until that write undoes the batch, as a failed sync does.
    if (!staging.placed.empty() && !Detail::syncBatch(folder_, staging.placed, stop, callingThreadOnly)) {
        undoStaged(staging);
        return false;
    }
    if (stop && stop()) {
        undoStaged(staging);
        return false;
    }
    if (!index_ || !index_->closeBatch()) {
        LOCALSTORE_LOG("LocalProxy", critical)("%s/.index was not written: the batch is undone", folder_.c_str());
        std::unordered_set<std::string> none;
        staging.placed.swap(none);
        revert();
        for (const std::string &path : none) {
            if (FileSystem::isFile(path))
                FileSystem::remove(path);
            Detail::release(path);
        }
        return false;
    }
    for (const std::string &path : staging.placed)
        Detail::release(path);
    for (const std::string &path : staging.obsolete)
        if (FileSystem::isFile(path))
            FileSystem::remove(path);
    return true;
}

template <typename StorageT>
void LocalProxy<StorageT>::undoStaged(Staging &staging)
{
    using FileSystem = typename StorageT::FileSystem;
    if (index_)
        index_->discardBatch();
    for (const std::string &path : staging.placed) {
        if (FileSystem::isFile(path))
            FileSystem::remove(path);
        Detail::release(path);
    }
}

template <typename StorageT>
bool LocalProxy<StorageT>::place(const std::string &temporary, const std::string &destination, bool *isNew,
                                 Detail::KeptFile *kept)
{
    using FileSystem = typename StorageT::FileSystem;
    // A file prepared under its content name (see prepareInPlace) is taken
    // where it lies, in the commit batch of the pack made for it alone.
    if (temporary == destination) {
        if (!staging_)
            return false;
        Detail::hold(destination);
        staging_->placed.insert(destination);
        *isNew = true;
        return true;
    }
    // In a commit batch the name is most often free: one move that refuses
    // to replace anything takes it and answers whether it was, with no
    // question asked of the file system first. A name taken (or a move
    // that failed) goes the way below, which asks.
    if (staging_ && movesUnlessTaken_) {
        Detail::hold(destination);
        if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, destination.c_str(), RENAME_NOREPLACE) == 0) {
            staging_->placed.insert(destination);
            *isNew = true;
            return true;
        }
        const int error = errno;
        Detail::release(destination);
        if (error == EINVAL || error == ENOSYS || error == ENOTSUP)
            movesUnlessTaken_ = false;
    }
    const bool fresh = !FileSystem::isExist(destination);
    *isNew = fresh;
    // The same bytes already under the name (a wave stored again): the disk
    // keeps what it holds, so nothing is written, renamed or synced for it.
    if (!fresh && Detail::sameContent(temporary, destination)) {
        // The temporary file is this process's own plain file.
        if (::unlink(temporary.c_str()) != 0)
            FileSystem::remove(temporary);
        return true;
    }
    if (staging_) {
        if (fresh || staging_->placed.count(destination) != 0) {
            if (fresh)
                Detail::hold(destination);
            if (!Detail::placeUnsynced(temporary, destination)) {
                if (fresh)
                    Detail::release(destination);
                return false;
            }
            if (fresh)
                staging_->placed.insert(destination);
            return true;
        }
    }
    // The bytes the name held stay under a second name until the index
    // written next took the change: a refused write puts them back.
    if (kept && !fresh && !staging_)
        kept->keep(destination);
    // The index written next lies in the same folder: its replacement syncs
    // the folder for both names.
    if (FileSystem::overwrite(temporary, destination, FileSystem::FolderSync::Deferred, store_->replaceObserver()))
        return true;
    if (kept)
        kept->drop();
    return false;
}

template <typename StorageT>
void LocalProxy<StorageT>::removeContent(const std::string &path)
{
    using FileSystem = typename StorageT::FileSystem;
    if (heldRemovals_) {
        heldRemovals_->push_back(path);
        return;
    }
    if (staging_) {
        if (staging_->placed.erase(path) == 0) {
            staging_->obsolete.push_back(path);
            return;
        }
        Detail::release(path);
    }
    if (FileSystem::isFile(path))
        FileSystem::remove(path);
}

template <typename StorageT>
std::string LocalProxy<StorageT>::detach()
{
    // A commit batch still open when the pack goes is undone.
    if (staging_) {
        const std::unique_ptr<Staging> staging = std::move(staging_);
        undoStaged(*staging);
    }
    commit();
    folder_.clear();
    pack_.clear();
    std::atomic_store(&ownRow_, std::shared_ptr<const DecodedRow>());
    std::atomic_store(&lastRow_, std::shared_ptr<const DecodedRow>());
    index_.reset();
    relation_.reset();
    contentMarks_.clear();
    return std::string();
}

template <typename StorageT>
std::uint64_t LocalProxy<StorageT>::changeMark() const
{
    if (!index_)
        return 0;
    // Both come from one rising sequence: the larger is the latest change.
    return std::max(index_->mark(), contentMark_);
}

template <typename StorageT>
std::uint64_t LocalProxy<StorageT>::contentMark(const KeyType &fileKey) const
{
    const auto found = contentMarks_.find(fileKey);
    return found == contentMarks_.end() ? 0 : found->second;
}

template <typename StorageT>
void LocalProxy<StorageT>::markContent(const KeyType &fileKey)
{
    contentMark_ = nextChangeMark();
    if (!fileKey.empty())
        contentMarks_[fileKey] = contentMark_;
}

template <typename StorageT>
KeyType LocalProxy<StorageT>::toFileKey(const KeyType &key) const
{
    KeyType row;
    fileKeyInto(key, &row);
    return row;
}

template <typename StorageT>
bool LocalProxy<StorageT>::fileKeyInto(const KeyType &key, KeyType *row) const
{
    row->clear();
    const KeyType &own = pack_;
    if (key.empty() || own.empty())
        return false;
    if (key == own) {
        row->assign(own);
        return true;
    }
    // Only "P/F" for this pack P names a row (read where it lies in the key).
    if (key.size() <= own.size() + 1 || key[own.size()] != '/' || key.compare(0, own.size(), own) != 0)
        return false;
    // A row under one of the store's own file names (a damaged or hand-made
    // index) names no item: its content would be the store's own file.
    row->assign(key, own.size() + 1, KeyType::npos);
    if (KeyRules::isValidComponent(*row) && !KeyRules::isReservedName(*row))
        return true;
    row->clear();
    return false;
}

template <typename StorageT>
KeyType LocalProxy<StorageT>::blob(const std::string &name) const
{
    KeyType key;
    key.reserve(pack().size() + 1 + name.size());
    key += pack();
    key += '/';
    key += name;
    return key;
}

template <typename StorageT>
bool LocalProxy<StorageT>::names(const KeyType &key, const DecodedRow &decoded) const
{
    const KeyType &own = pack_;
    if (!decoded.named || own.empty())
        return false;
    if (decoded.row == own)
        return key == own;
    // "P/F" for this pack P and the row F, read where it lies in the key.
    return key.size() == own.size() + 1 + decoded.row.size() && key[own.size()] == '/' &&
           key.compare(0, own.size(), own) == 0 &&
           key.compare(own.size() + 1, KeyType::npos, decoded.row) == 0;
}

template <typename StorageT>
std::shared_ptr<const typename LocalProxy<StorageT>::DecodedRow>
LocalProxy<StorageT>::keptFor(const KeyType &key) const
{
    std::shared_ptr<const DecodedRow> decoded = std::atomic_load(key == pack_ ? &ownRow_ : &lastRow_);
    return decoded && names(key, *decoded) ? decoded : nullptr;
}

template <typename StorageT>
std::shared_ptr<const typename LocalProxy<StorageT>::DecodedRow>
LocalProxy<StorageT>::currentRow(const KeyType &key) const
{
    if (!index_)
        return nullptr;
    std::shared_ptr<const DecodedRow> known = keptFor(key);
    if (!known)
        return nullptr;
    static const std::string none;
    const std::string *const found = index_->value(known->row);
    return (found ? *found : none) == known->record ? known : nullptr;
}

template <typename StorageT>
Tag *LocalProxy<StorageT>::tag(const KeyType &key, Tag *out) const
{
    if (!index_)
        return out;
    static const std::string none;
    // The row kept names the key most often: its name is taken from there,
    // with no copy of it made out of the key.
    const std::shared_ptr<const DecodedRow> known = keptFor(key);
    KeyType made;
    if (!known)
        made = toFileKey(key);
    const KeyType &row = known ? known->row : made;
    const std::string *const found = row.empty() ? nullptr : index_->value(row);
    const std::string &record = found ? *found : none;
    // The tag is the record's alone: the same record decodes the same.
    std::shared_ptr<const DecodedRow> *const kept = row.empty() ? nullptr : row == key ? &ownRow_ : &lastRow_;
    if (known && known->record == record) {
        *out = known->tag;
        return out;
    }
    LocalConfig::Serializer()(record, out);
    if (out->icon.empty())
        Application::Config::LocalStorage::TagSerializer::fixIcon(out);
    if (kept)
        std::atomic_store(kept, std::shared_ptr<const DecodedRow>(std::make_shared<DecodedRow>(
                                    DecodedRow{known ? known->row : std::move(made), record, *out, Tag(), false, true,
                                               false})));
    return out;
}

template <typename StorageT>
bool LocalProxy<StorageT>::typeOf(const KeyType &key, std::string *type) const
{
    if (!index_)
        return false;
    // The row is named in a buffer of this thread's, which keeps its room
    // from one look to the next (a row kept for the key bears that name).
    thread_local KeyType row;
    fileKeyInto(key, &row);
    const std::string *const record = row.empty() ? nullptr : index_->value(row);
    if (!record)
        return false;
    // The title, type and icon fields as the serializer reads them (see
    // LocalConfig::Serializer): the tag is true while its title is not empty.
    const auto field = [record](std::string::size_type &at) {
        if (at == std::string::npos || at >= record->size()) {
            at = std::string::npos;
            return std::string::size_type(0);
        }
        const std::string::size_type from = at, stop = record->find(LocalConfig::Csv::delimiter, at);
        at = stop == std::string::npos ? std::string::npos : stop + 1;
        return (stop == std::string::npos ? record->size() : stop) - from;
    };
    std::string::size_type at = 0;
    const std::string::size_type titleAt = at, title = field(at);
    const std::string::size_type typeAt = at, typeSize = field(at);
    for (int skipped = 0; skipped < 4; ++skipped)  // text3, text4, created, modified
        field(at);
    const std::string::size_type icon = field(at);
    // A row without an icon whose title or type holds a dot may have its
    // icon id taken out of its title, which may fill an empty title
    // (TagSerializer::fixIcon): decoded whole. The type is never rewritten.
    const auto hasDot = [record](std::string::size_type from, std::string::size_type length) {
        return length > 0 && record->find('.', from) < from + length;
    };
    if (icon == 0 && (hasDot(titleAt, title) || hasDot(typeAt, typeSize))) {
        Tag tag;
        if (!*this->tag(key, &tag))
            return false;
        if (type)
            *type = std::move(tag.type);
        return true;
    }
    if (title == 0)
        return false;
    if (type)
        type->assign(*record, typeSize == 0 ? 0 : typeAt, typeSize);
    return true;
}

template <typename StorageT>
LocalProxy<StorageT> &LocalProxy<StorageT>::setTag(const KeyType &key, const Tag &tag)
{
    const std::uint64_t before = indexWrites();
    // The row kept is held here: `add` may replace it.
    if (const std::shared_ptr<const DecodedRow> known = keptFor(key))
        add(known->row, tag);
    else
        add(toFileKey(key), tag);
    settle(before);
    return *this;
}

template <typename StorageT>
bool LocalProxy<StorageT>::settle(std::uint64_t writesBefore)
{
    if (!index_ || index_->writes() == writesBefore || !index_->failed())
        return true;
    LOCALSTORE_LOG("LocalProxy", critical)("%s/.index was not written: the pack is read again from disk",
                                            folder_.c_str());
    revert();
    return false;
}

template <typename StorageT>
std::vector<KeyType> *LocalProxy<StorageT>::childsAfter(std::size_t from, std::vector<KeyType> *out) const
{
    if (!index_)
        return out;
    // Each key is made once, in place, from the row it names.
    const KeyType &own = pack();
    const std::size_t rows = index_->size();
    out->reserve(out->size() + (rows > from ? rows - from : 0));
    for (std::size_t i = from; i < rows; ++i) {
        const std::string &row = index_->keyAt(i);
        if (row == own || KeyRules::isReservedName(row))
            continue;
        KeyType key;
        key.reserve(own.size() + 1 + row.size());
        key.append(own).append(1, '/').append(row);
        out->push_back(std::move(key));
    }
    return out;
}

template <typename StorageT>
LocalProxy<StorageT> &LocalProxy<StorageT>::add(const IBlob &item)
{
    Tag tag;
    item.tag(&tag);
    return add(toFileKey(item.key()), tag);
}

template <typename StorageT>
LocalProxy<StorageT> &LocalProxy<StorageT>::add(KeyType fileKey, const Tag &tag)
{
    if (!index_ || fileKey.empty())
        return *this;
    // The row is the tag's alone: the same tag makes the same row, and so
    // does the tag the row reads back as (that tag's row is the row again).
    std::shared_ptr<const DecodedRow> *const kept = fileKey == pack_ ? &ownRow_ : &lastRow_;
    const std::shared_ptr<const DecodedRow> last = std::atomic_load(kept);
    if (last && last->written && last->row == fileKey && (last->tag == tag || (!last->madeIsTag && last->made == tag))) {
        index_->assign(fileKey, last->record);
        return *this;
    }
    // What the index row is made of is what it reads back as, unchanged by
    // the decoding (see TagSerializer::stored).
    Tag stored = Application::Config::LocalStorage::TagSerializer::stored(tag);
    std::string record;
    LocalConfig::Serializer()(stored, &record);
    index_->assign(fileKey, record);
    const bool named = fileKey == pack_ || (KeyRules::isValidComponent(fileKey) && !KeyRules::isReservedName(fileKey));
    // Most tags are stored as they are: the tag made from is then the
    // stored one, and no second copy of it is kept.
    const bool madeIsTag = stored == tag;
    std::atomic_store(kept, std::shared_ptr<const DecodedRow>(std::make_shared<DecodedRow>(
                                DecodedRow{std::move(fileKey), std::move(record), std::move(stored),
                                           madeIsTag ? Tag() : tag, true, named, madeIsTag})));
    return *this;
}

template <typename StorageT>
LocalProxy<StorageT> &LocalProxy<StorageT>::remove(const IBlob &item)
{
    const KeyType row = toFileKey(item.key());
    if (index_ && !row.empty()) {
        const std::uint64_t before = indexWrites();
        index_->erase(row);
        settle(before);
    }
    return *this;
}

template <typename StorageT>
LocalProxy<StorageT> &LocalProxy<StorageT>::exchange(const IBlob &item, const KeyType &newKey)
{
    Tag tag;
    item.tag(&tag);
    if (!index_)
        return *this;
    const KeyType row = toFileKey(item.key());
    if (!row.empty())
        index_->erase(row);
    return add(toFileKey(newKey), tag);
}

template <typename StorageT>
void LocalProxy<StorageT>::commit()
{
    if (index_)
        index_->commit();
    if (relation_)
        relation_->commit();
}

// ---------------------------------------------------------------- pack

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

// ---------------------------------------------------------------- item states

template <typename StorageT>
class LocalBlob<StorageT>::RegisteredState : public LocalBlob<StorageT>::IState {
public:
    RegisteredState(LocalBlob *item, LocalProxy<StorageT> *proxy, const KeyType &key)
        : item_(item), proxy_(proxy), key_(key)
    {
    }

    void bye(const KeyType &newKey) override
    {
        if (newKey == key_)
            return;
        proxy_->exchange(*item_, newKey);
        // The old content file lost its row with the exchange: it goes too.
        proxy_->removeContent(proxy_->store()->toPath(key_));
    }
    KeyType key() const override { return key_; }
    void add(const IBlob &) override {}
    void remove(const IBlob &) override {}
    std::vector<KeyType> *childs(std::vector<KeyType> *out) const override { return proxy_->childs(out); }
    void setTag(const Tag &tag) override { proxy_->setTag(key_, tag); }
    Tag *tag(Tag *out) const override { return proxy_->tag(key_, out); }
    bool exists() const override { return proxy_->hasTag(key_); }

private:
    LocalBlob *item_;
    LocalProxy<StorageT> *proxy_;
    KeyType key_;
};

template <typename StorageT>
class LocalBlob<StorageT>::TemporaryState : public LocalBlob<StorageT>::IState {
public:
    TemporaryState(LocalBlob *item, LocalProxy<StorageT> *proxy, const Tag &tag)
        : item_(item), proxy_(proxy), tag_(tag)
    {
    }

    void bye(const KeyType &newKey) override
    {
        if (tag_.created.empty())
            Manipulator::now(&tag_.created);
        if (tag_.modified.empty())
            tag_.modified = tag_.created;
        key_ = newKey;
        // The item's row is this state's tag under the new key (what the
        // item's own tag and key answer now).
        proxy_->add(proxy_->toFileKey(newKey), tag_);
    }
    KeyType key() const override { return key_; }
    void add(const IBlob &item) override { childs_.push_back(item.key()); }
    void remove(const IBlob &item) override
    {
        childs_.erase(std::remove(childs_.begin(), childs_.end(), item.key()), childs_.end());
    }
    std::vector<KeyType> *childs(std::vector<KeyType> *out) const override
    {
        out->insert(out->end(), childs_.begin(), childs_.end());
        return out;
    }
    void setTag(const Tag &tag) override { tag_ = tag; }
    Tag *tag(Tag *out) const override
    {
        *out = tag_;
        return out;
    }
    bool exists() const override { return bool(tag_); }
    const Tag *heldTag() const override { return &tag_; }

private:
    LocalBlob *item_;
    LocalProxy<StorageT> *proxy_;
    std::vector<KeyType> childs_;
    Tag tag_;
    KeyType key_;
};

// ---------------------------------------------------------------- item

template <typename StorageT>
LocalBlob<StorageT>::LocalBlob(LocalProxy<StorageT> *proxy, const KeyType &key)
    : proxy_(proxy), state_(std::make_shared<RegisteredState>(this, proxy, key))
{
}

template <typename StorageT>
LocalBlob<StorageT>::LocalBlob(LocalProxy<StorageT> *proxy, const Tag &tag)
    : proxy_(proxy), state_(std::make_shared<TemporaryState>(this, proxy, tag))
{
}

template <typename StorageT>
LocalBlob<StorageT> &LocalBlob<StorageT>::setTag(const Tag &tag)
{
    state_->setTag(tag);
    return *this;
}

template <typename StorageT>
IRelation &LocalBlob<StorageT>::add(const IBlob &item)
{
    state_->add(item);
    return *this;
}

template <typename StorageT>
IRelation &LocalBlob<StorageT>::remove(const IBlob &item)
{
    state_->remove(item);
    return *this;
}

template <typename StorageT>
std::shared_ptr<std::istream> LocalBlob<StorageT>::reader() const
{
    const KeyType key = state_->key();
    if (key.empty() || !KeyRules::isValidKey(key))
        return nullptr;
    const std::string path = proxy_->store()->toPath(key);
    if (!StorageT::FileSystem::isFile(path))
        return nullptr;
    auto in = std::make_shared<std::ifstream>(path, std::ios::in | std::ios::binary);
    if (!in->good())
        return nullptr;
    return in;
}

template <typename StorageT>
std::shared_ptr<std::ostream> LocalBlob<StorageT>::writer()
{
    const std::shared_ptr<LocalBlob> self = this->shared_from_this();
    return Detail::writeAside(proxy_->folder(), [self](std::fstream &stream, const std::string &temporary) {
        self->commitContent(temporary, [&stream](const Tag &tag, const KeyType &fileKey) {
            std::string name = StorageT::Config::fileName(tag, fileKey, stream);
            stream.close();
            return name;
        });
    });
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

template <typename StorageT>
void LocalBlob<StorageT>::adopt(Detail::PreparedFile &file)
{
    if (file.folder() != proxy_->folder())
        throw std::runtime_error(file.temporary() + ": prepared for another folder");
    // The blob may be released by its holder while it commits.
    const std::shared_ptr<LocalBlob> self = this->shared_from_this();
    self->commitContent(
        file.temporary(),
        [&file](const Tag &tag, const KeyType &fileKey) {
            return StorageT::Config::fileName(tag, fileKey, [&file] { return file.sha1(); });
        },
        file.inPlace());
    file.taken();
}

template <typename StorageT>
bool LocalBlob<StorageT>::reserve()
{
    if (!proxy_->isStaging())
        return false;
    Tag tag;
    this->tag(&tag);
    bool byContent = false;
    StorageT::Config::fileName(tag, proxy_->toFileKey(key()), [&byContent] {
        byContent = true;
        return std::string();
    });
    if (byContent)
        return false;
    const std::shared_ptr<LocalBlob> self = this->shared_from_this();
    self->commitContent(std::string(), [](const Tag &tag, const KeyType &fileKey) {
        return StorageT::Config::fileName(tag, fileKey, [] { return std::string(); });
    });
    return true;
}

namespace Detail {

// Where a commit puts an item's content.
struct ContentPlace {
    // The content written aside; empty for a reservation.
    const std::string &temporary;
    // The file under the item's name.
    std::string destination;
    // Outside a commit batch: the content the item had stays until its
    // index took the new one, and an old content file whose row moves goes
    // only then, so that a refused index write leaves the item as it was.
    bool alone;
    // Whether no file was under the name: the move tells; with nothing to
    // move it is asked only should the commit fail.
    bool isNew = true;
};

// Content replaced under its name outside a commit batch keeps the old
// bytes and the index under the store's change journal until the index
// took the change, so that a process killed in between is undone at the
// next opening instead of leaving the new bytes under the old row. The
// journal ends before the kept files go (it is declared first, and finished
// by hand). `file` also holds what the move over the name kept.
struct KeptContent {
    ChangeJournal journal;
    KeptFile file;
    KeptFile index;

    // Keeps `destination` and the pack's index file `indexFile` under a
    // change of the store at `store`; false, nothing kept, when it could not.
    bool keep(const std::string &store, const std::string &destination, const std::string &indexFile)
    {
        if (journal.begin(store) && file.keep(destination, &journal) && index.keep(indexFile, &journal) &&
            journal.seal())
            return true;
        file.drop();
        index.drop();
        journal.abandon();
        return false;
    }
    // The change did not happen: what was kept goes back.
    void restore()
    {
        if (file.isKept())
            file.restore();
        if (index.isKept())
            index.restore();
        journal.abandon();
    }
    // The index took the change: it is made, and what was kept goes.
    void made()
    {
        journal.finish();
        file.drop();
        index.drop();
    }
};

// Moves the content written aside under the item's name (nothing for a
// reservation); throws, what was kept put back, when it could not be moved.
template <typename Proxy>
void placeContent(Proxy *proxy, ContentPlace &place, KeptContent &kept)
{
    if (place.temporary.empty())
        return;
    if (!proxy->place(place.temporary, place.destination, &place.isNew,
                      place.alone && !kept.file.isKept() ? &kept.file : nullptr)) {
        kept.restore();
        throw std::runtime_error(place.destination);
    }
}

// The row, the item's date and the pack's date reach the index in one
// write, made by `change` (the item taking its new state); the commit
// succeeds only when that write did. Throws when it did not: what was kept
// goes back, the pack reads its index again, and content that came under a
// name no file had goes.
template <typename FileSystem, typename Proxy, typename Change>
void writeContentRow(Proxy *proxy, const ContentPlace &place, KeptContent &kept, const Change &change)
{
    const std::uint64_t writesBefore = proxy->indexWrites();
    std::vector<std::string> obsolete;
    proxy->openBatch();
    if (place.alone)
        proxy->holdRemovals(&obsolete);
    try {
        change();
    } catch (...) {
        proxy->holdRemovals(nullptr);
        const bool written = proxy->closeBatch();
        if (kept.journal.isBegun()) {
            if (written)
                kept.journal.finish();
            else {
                kept.restore();
                proxy->revert();
            }
        }
        throw;
    }
    proxy->holdRemovals(nullptr);
    if (!proxy->closeBatch()) {
        const bool wasKept = kept.file.isKept();
        kept.restore();
        proxy->revert();
        if (!wasKept && (place.temporary.empty() ? !FileSystem::isExist(place.destination) : place.isNew))
            proxy->removeContent(place.destination);
        throw std::runtime_error(place.destination + ": the index was not written");
    }
    kept.made();
    for (const std::string &path : obsolete)
        proxy->removeContent(path);
    // A commit batch syncs the folder once, when it commits.
    if (proxy->indexWrites() == writesBefore && !proxy->isStaging())
        FileSystem::syncFolder(proxy->folder());
}

} // namespace Detail

template <typename StorageT>
template <typename Name>
void LocalBlob<StorageT>::commitContent(const std::string &temporary, Name name, bool inPlace)
{
    using FileSystem = typename StorageT::FileSystem;
    LocalProxy<StorageT> *proxy = proxy_;
    if (proxy->folder().empty())
        throw std::runtime_error(temporary);
    // A new item's tag is named from where its state holds it; the state
    // stays until the item changes state below.
    Tag decoded;
    const Tag *tag = state_->heldTag();
    if (!tag)
        tag = this->tag(&decoded);
    const KeyType newKey = proxy->blob(name(*tag, proxy->toFileKey(key())));
    Detail::ContentPlace place{temporary, proxy->store()->toPath(newKey), !proxy->isStaging(), true};
    // A file prepared under another name than the item's would be taken
    // for one a move should replace.
    if (inPlace && place.destination != temporary)
        throw std::runtime_error(temporary + ": prepared under another name than " + place.destination);
    // A new item of a change under way is the change's before its row can
    // be written (see UnsavedItems.h); one the pack held already is not.
    if (state_->heldTag() && !proxy->hasTag(newKey) &&
        !Detail::noteStored(proxy->folder(), proxy->toFileKey(newKey)))
        throw std::runtime_error(place.destination + ": the mark of the change under way could not be written");
    Detail::KeptContent kept;
    if (place.alone && !temporary.empty() && !inPlace && FileSystem::isFile(place.destination) &&
        !kept.keep(proxy->store()->path(), place.destination, proxy->folder() + "/.index"))
        throw std::runtime_error(place.destination + ": the content it replaces could not be kept");
    Detail::placeContent(proxy, place, kept);
    // The content under the name changed, whatever becomes of its row.
    proxy->markContent(proxy->toFileKey(newKey));
    Detail::writeContentRow<FileSystem>(proxy, place, kept, [this, &newKey] { changeState(newKey); });
}

template <typename StorageT>
void LocalBlob<StorageT>::changeState(const KeyType &newKey)
{
    if (state_->key() != newKey)
        state_->bye(newKey);
    state_ = std::make_shared<RegisteredState>(this, proxy_, newKey);
    stampModified(newKey);
}

template <typename StorageT>
void LocalBlob<StorageT>::stampModified(const KeyType &key)
{
    // What Manipulator::updateModifiedTime does with the item and its
    // ancestors, told from the rows it would read where this store is sure
    // of them: the item's pack is the one open under the item's proxy and
    // listed in the root (so that the store hands it out exactly while its
    // own tag is true), and the root has no tag of its own to stamp.
    auto *const owner = proxy_->store()->listedPack(proxy_->pack());
    if (!owner || &owner->proxy() != proxy_) {
        Manipulator::updateModifiedTime(*this, *proxy_->store());
        return;
    }
    // The item's own date: a row kept as written with the date already
    // stamped would be written again as it stands, which changes nothing.
    std::string stamp;
    const auto row = proxy_->currentRow(key);
    if (row && row->written && row->tag) {
        Manipulator::now(&stamp);
        if (row->tag.modified != stamp)
            stamp = Manipulator::updateModifiedTime(*this);
    } else {
        stamp = Manipulator::updateModifiedTime(*this);
    }
    // The pack's date, where its tag is true and says another time.
    const KeyType &pack = owner->key();
    if (const auto own = proxy_->currentRow(pack))
        if (!own->tag || own->tag.modified == stamp)
            return;
    Tag tag;
    owner->tag(&tag);
    if (!tag || tag.modified == stamp)
        return;
    tag.modified = stamp;
    owner->setTag(tag);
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
