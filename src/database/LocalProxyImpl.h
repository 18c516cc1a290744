#pragma once
// Definitions of the proxy of a pack's tables: the pack's index and its
// rows as the store's memory holds them, the staging of a commit batch,
// the placing and removing of content files. Included by LocalBlobImpl.h.

#include "LocalStorage.h"

#include "foundation/io/FileSystem.h"
#include "AsideWriter.h"
#include "IndexRecovery.h"
#include "KeyRules.h"
#include "UnsavedItems.h"

#include <QMessageLogger>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <set>
#include <stdexcept>

#include <fcntl.h>
#include <unistd.h>

namespace Database {

// Messages of the folder store name where they come from, in every build type.
#define LOCALSTORE_LOG(source, level) QMessageLogger(source, __LINE__, Q_FUNC_INFO).level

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

} // namespace Database
