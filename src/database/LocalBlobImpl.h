#pragma once
// Definitions of a folder store's item: its states (registered in its
// pack's index, or new and held until its content is committed), its
// reader and writer, and the commit of its content under its name with its
// row and dates. Included by LocalPackImpl.h.

#include "LocalProxyImpl.h"

#include "Manipulator.h"
#include "UnsavedItems.h"

#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace Database {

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

} // namespace Database
