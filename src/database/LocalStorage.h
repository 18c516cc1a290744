#pragma once
// The folder store: one folder R holding a list of its packs (".index"), one
// folder per pack with the pack's index table (".index": key, TAB, the seven
// tag fields) and one content file per item. Keys are checked before they
// reach the disk; index files and content are written aside and swapped in.
//
// LocalStorage is the store, LocalPack a pack folder, LocalProxy the part of
// a pack that knows its folder and tables, LocalBlob one item. An item keeps
// a plain pointer to its pack, so a store must outlive its packs and a pack
// its items.

#include "AsideWriter.h"
#include "ChangeMarks.h"
#include "ItemTypes.h"
#include "LocalConfig.h"
#include "LocalFile.h"
#include "PropertyTree.h"
#include "Batch.h"
#include "RestorePoint.h"
#include "foundation/store/Interfaces.h"

#include <functional>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace Application {
namespace IO {
class FileSystem;
}
} // namespace Application

namespace Database {

template <typename StorageT>
class LocalProxy {
public:
    // Detached until `attach`.
    explicit LocalProxy(const StorageT *store) : store_(store) {}
    LocalProxy(const StorageT *store, const KeyType &pack) : store_(store) { attach(pack); }
    ~LocalProxy() { detach(); }
    LocalProxy(const LocalProxy &) = delete;
    LocalProxy &operator=(const LocalProxy &) = delete;

    // Opens the pack's tables; answers the pack folder, empty (and detached)
    // for an empty or invalid pack key.
    std::string attach(const KeyType &pack);
    std::string detach();

    // The name of a key's row in this pack's index: F for the key P/F, P for
    // the pack key itself, empty for anything else.
    KeyType toFileKey(const KeyType &key) const;
    // The same into `row`, whose room is kept; false (and `row` empty) for
    // no row.
    bool fileKeyInto(const KeyType &key, KeyType *row) const;
    const KeyType &pack() const { return pack_; }
    KeyType blob(const std::string &name) const;

    Tag *tag(const KeyType &key, Tag *out) const;
    // Whether `key` has a row whose tag is true, told from the row where the
    // index holds it.
    bool hasTag(const KeyType &key) const { return typeOf(key, nullptr); }
    // The same, with the type the tag reads as in `type` when it is true
    // (see IItemTypes); `type` may be null.
    bool typeOf(const KeyType &key, std::string *type) const;
    LocalProxy &setTag(const KeyType &key, const Tag &tag);
    std::vector<KeyType> *childs(std::vector<KeyType> *out) const { return childsAfter(0, out); }
    // The item keys of the index's rows past its first `rows` (see
    // IChangeMarks::rowsMark).
    std::vector<KeyType> *childsAfter(std::size_t rows, std::vector<KeyType> *out) const;
    IChangeMarks::Rows rowsMark() const
    {
        return index_ ? IChangeMarks::Rows{index_->layout(), index_->size()} : IChangeMarks::Rows{};
    }
    LocalProxy &add(const IBlob &item);
    LocalProxy &add(KeyType fileKey, const Tag &tag);
    LocalProxy &remove(const IBlob &item);
    LocalProxy &exchange(const IBlob &item, const KeyType &newKey);
    void commit();
    void openBatch()
    {
        if (index_)
            index_->openBatch();
    }
    // False when the batch's write (or an earlier one) did not reach the disk.
    bool closeBatch() { return !index_ || index_->closeBatch(); }
    // How many times the index was written.
    std::uint64_t indexWrites() const { return index_ ? index_->writes() : 0; }
    // After a change written at once (the index was written since
    // `writesBefore`): when that write failed, memory follows the disk again
    // and the answer is false.
    bool settle(std::uint64_t writesBefore);
    // Memory follows the index on disk again, dropping rows that did not
    // reach it.
    void revert()
    {
        if (index_)
            index_->load();
    }

    // A commit batch (see CommitBatch): begun and ended in pairs; the
    // outermost end commits or undoes it.
    void beginStaging();
    // `stop`, when given, is asked while the outermost batch is made
    // durable: answering true undoes it (see ICommitBatchable).
    bool endStaging(bool keep, const std::function<bool()> &stop = nullptr, bool callingThreadOnly = false);
    bool isStaging() const { return static_cast<bool>(staging_); }
    // Puts a complete temporary file under a content file's name. In a commit
    // batch a new name (or one the batch made) is taken without a sync;
    // otherwise, and for content the committed index names, the file is
    // synced and replaces the old one whole. `isNew` tells whether no file
    // was under the name. False when it did not move.
    // With `kept`, a file the name held before is kept (see KeptFile) when
    // it is replaced outside a commit batch, so that it can be put back
    // should the index write that follows fail.
    bool place(const std::string &temporary, const std::string &destination, bool *isNew,
               Detail::KeptFile *kept = nullptr);
    // Removes a content file whose row is gone: at once, or in a commit batch
    // for a file the committed index names, once the batch committed; while
    // removals are held back (see holdRemovals), once they are let go.
    void removeContent(const std::string &path);
    // Content files whose row goes in the index write under way are listed
    // in `held` instead of being removed, until `holdRemovals(nullptr)`: the
    // caller removes them once that write reached the disk.
    void holdRemovals(std::vector<std::string> *held) { heldRemovals_ = held; }

    const StorageT *store() const { return store_; }
    const std::string &folder() const { return folder_; }
    bool isAttached() const { return static_cast<bool>(index_); }

    // Marks of change (see ChangeMarks.h): of the last change of a row of
    // the index or of any content, 0 while detached; of the last content
    // committed under a row's name since the pack was attached, 0 for none.
    std::uint64_t changeMark() const;
    std::uint64_t contentMark(const KeyType &fileKey) const;
    // Content was committed under the row's name.
    void markContent(const KeyType &fileKey);

private:
    struct Staging {
        int depth = 0;
        bool undo = false;
        // New content files of the batch, and committed ones it made obsolete.
        std::unordered_set<std::string> placed;
        std::vector<std::string> obsolete;
    };
    bool commitStaged(Staging &staging, const std::function<bool()> &stop, bool callingThreadOnly);
    void undoStaged(Staging &staging);
    void dropUnlisted();
    void dropUnsaved();

    // The pack's own row as last decoded or written, with the record it is:
    // the library's walks read every pack's tag several times a command (its
    // name, its row in the list, the names already taken), and decoding the
    // record is most of that; an import stamps the pack's date with every
    // item, most often with the same text, and making the row is most of
    // that. A row written keeps the tag it was made from too (`made`): the
    // same tag, or the tag the row reads back as, makes the same row again.
    // Replaced whole, so that queries on several threads at once never see
    // half of one.
    struct DecodedRow {
        KeyType row;
        std::string record;
        Tag tag;
        Tag made;
        bool written = false;
        // Whether the row is one that toFileKey gives (the pack's own, or a
        // valid name that is none of the store's own files).
        bool named = false;
        // Whether the row was written from `tag` itself (`made` is then
        // left empty).
        bool madeIsTag = false;
    };
    // Whether `key` names the row `decoded` keeps, as toFileKey would tell.
    bool names(const KeyType &key, const DecodedRow &decoded) const;
    // The row kept for the key's kind (the pack's own or an item's) when it
    // is the key's row; null otherwise.
    std::shared_ptr<const DecodedRow> keptFor(const KeyType &key) const;

public:
    // The key's row as kept, while the index still holds its record: its
    // `tag` is what `tag` answers for the key. Null when none is kept.
    std::shared_ptr<const DecodedRow> currentRow(const KeyType &key) const;

private:

    const StorageT *store_;
    std::string folder_;
    // The pack's key: the folder's name.
    KeyType pack_;
    mutable std::shared_ptr<const DecodedRow> ownRow_;
    // The item row decoded or written last, kept as the pack's own is: the
    // steps of storing an item, and a query followed by its caller's own
    // look, read one item's tag several times in a row.
    mutable std::shared_ptr<const DecodedRow> lastRow_;
    std::shared_ptr<PropertyTreeTable> index_;
    std::shared_ptr<PropertyTreeTable> relation_;
    std::unique_ptr<Staging> staging_;
    // Whether the folder's file system takes a move that refuses to replace
    // a file (see place); false once it refused the kind of move.
    bool movesUnlessTaken_ = true;
    std::vector<std::string> *heldRemovals_ = nullptr;
    std::uint64_t contentMark_ = 0;
    std::unordered_map<KeyType, std::uint64_t> contentMarks_;
};

template <typename StorageT>
class LocalBlob;

template <typename StorageT>
class LocalPack : public IPack,
                  public IRelation,
                  public IBatchable,
                  public ICommitBatchable,
                  public Detail::IPreparedFolder {
public:
    // Opens an existing pack folder; invalid (empty key) when it is missing.
    LocalPack(const StorageT *store, const KeyType &key);
    // Creates a new pack with the tag under the store's root; throws what
    // the creation threw.
    LocalPack(const StorageT *store, const Tag &tag);

    LocalPack &create(IBlob &parent, const Tag &tag);

    KeyType key() const override { return key_; }
    IRelation &ownership() const override { return const_cast<LocalPack &>(*this); }
    Tag *tag(Tag *out) const override { return proxy_.tag(key_, out); }
    // Told from the pack's own row where the index holds it, as an item's is.
    bool exists() const override { return proxy_.hasTag(key_); }
    LocalPack &setTag(const Tag &tag) override;
    std::shared_ptr<IBlob> query(const KeyType &key) const override;
    // A new, unwritten item; null for an invalid pack.
    std::shared_ptr<IBlob> insert(const Tag &tag) const override;
    LocalPack &commit() override;
    LocalPack &vacuum() override { return *this; }

    KeyType parent() const override { return KeyType(); }
    std::vector<KeyType> *childs(std::vector<KeyType> *out) const override { return proxy_.childs(out); }
    IRelation &add(const IBlob &item) override;
    IRelation &remove(const IBlob &item) override;

    // Index rows changed while a batch is open are written once at its end.
    void openBatch() override { proxy_.openBatch(); }
    void closeBatch() override { proxy_.closeBatch(); }
    // New items committed together (see CommitBatch); a commit also takes
    // the pack's unfinished mark away.
    void beginCommitBatch() override { proxy_.beginStaging(); }
    bool endCommitBatch(bool keep) override;
    bool endCommitBatchUnless(const std::function<bool()> &stop, bool callingThreadOnly) override;

    LocalProxy<StorageT> &proxy() const { return proxy_; }

    // Its items' content can be prepared in its folder.
    std::string preparedFolder() const override { return proxy_.folder(); }
    // Its folder while the pack is made for the commit batch open on it
    // (it carries the unfinished mark until the batch commits).
    std::string inPlaceFolder() const override;
    bool namedByContent(const Tag &tag) const override;

private:
    bool endBatch(bool keep, const std::function<bool()> &stop, bool callingThreadOnly);

    mutable LocalProxy<StorageT> proxy_;
    KeyType key_;
};

template <typename StorageT>
class LocalBlob : public IBlob,
                  public IRelation,
                  public Detail::IPreparedContent,
                  public std::enable_shared_from_this<LocalBlob<StorageT>> {
public:
    class IState {
    public:
        virtual ~IState() = default;
        virtual void bye(const KeyType &newKey) = 0;
        virtual KeyType key() const = 0;
        virtual void add(const IBlob &item) = 0;
        virtual void remove(const IBlob &item) = 0;
        virtual std::vector<KeyType> *childs(std::vector<KeyType> *out) const = 0;
        virtual void setTag(const Tag &tag) = 0;
        virtual Tag *tag(Tag *out) const = 0;
        virtual bool exists() const = 0;
        // The tag where the state holds it as it is (a new item's), for a
        // look that needs no copy; null where it is read from a row.
        virtual const Tag *heldTag() const { return nullptr; }
    };

    // A registered item (it has a key and an index row).
    LocalBlob(LocalProxy<StorageT> *proxy, const KeyType &key);
    // A new item that exists only in memory until its first writer is released.
    LocalBlob(LocalProxy<StorageT> *proxy, const Tag &tag);

    KeyType key() const override { return state_->key(); }
    IRelation &ownership() const override { return const_cast<LocalBlob &>(*this); }
    Tag *tag(Tag *out) const override { return state_->tag(out); }
    bool exists() const override { return state_->exists(); }
    LocalBlob &setTag(const Tag &tag) override;
    std::shared_ptr<std::istream> reader() const override;
    std::shared_ptr<std::ostream> writer() override;

    KeyType parent() const override { return proxy_->pack(); }
    std::vector<KeyType> *childs(std::vector<KeyType> *out) const override { return state_->childs(out); }
    IRelation &add(const IBlob &item) override;
    IRelation &remove(const IBlob &item) override;

    // Registers the item under `newKey` and stamps its modified dates.
    void changeState(const KeyType &newKey);

    // Content prepared in the pack's folder, committed as a writer's is.
    std::string preparedFolder() const override { return proxy_->folder(); }
    bool preparesIn(const std::string &folder) const override { return proxy_->folder() == folder; }
    void adopt(Detail::PreparedFile &file) override;
    bool reserve() override;

private:
    // Moves a complete temporary file under the content name that `name`
    // gives (from the tag and the item's file key) and registers the item,
    // its row and dates in one index write; throws on failure, leaving the
    // temporary file where it was when it did not move. With no temporary
    // file the item is registered alone.
    // With `inPlace`, the file lies under its content name already, and the
    // name must come out as that file's.
    template <typename Name>
    void commitContent(const std::string &temporary, Name name, bool inPlace = false);
    // Stamps the modified dates of the item, registered under `key`, and of
    // its ancestors, as Manipulator::updateModifiedTime does.
    void stampModified(const KeyType &key);

    class RegisteredState;
    class TemporaryState;

    LocalProxy<StorageT> *proxy_;
    std::shared_ptr<IState> state_;
};

template <typename FileSystemT, typename ConfigT>
class LocalStorage : public IStorage,
                     public IUnfinishedPacks,
                     public IChangeMarks,
                     public IItemTypes,
                     public IRestorable,
                     public Detail::IPreparedFolder {
public:
    using FileSystem = FileSystemT;
    using Config = ConfigT;
    using Pack = LocalPack<LocalStorage>;

    class LocalRoot : public IBlob, public IRelation {
    public:
        explicit LocalRoot(const LocalStorage *store) : store_(store) {}
        LocalRoot &open();
        KeyType key() const override { return KeyType(); }
        IRelation &ownership() const override { return const_cast<LocalRoot &>(*this); }
        KeyType parent() const override { return KeyType(); }
        std::vector<KeyType> *childs(std::vector<KeyType> *out) const override;
        IRelation &add(const IBlob &item) override;
        IRelation &remove(const IBlob &item) override;
        bool holds(const KeyType &key) const { return list_ && list_->query(key); }
        // Memory follows the list on disk again.
        void reload()
        {
            if (list_)
                list_->load();
        }
        void commit()
        {
            if (list_)
                list_->commit();
        }

    private:
        void dropUnfinishedPacks();
        void sweepPacks();

        const LocalStorage *store_;
        std::shared_ptr<PropertyTreeList> list_;
    };

    // Every replacement of a file of the store is told to `observer` (see
    // FileSystem::overwrite): tests stop or fail one there; the program
    // gives none.
    explicit LocalStorage(const std::string &path, Application::IO::FileSystem::ReplaceObserver observer = {});
    ~LocalStorage() override;

    const Application::IO::FileSystem::ReplaceObserver &replaceObserver() const { return observer_; }

    std::shared_ptr<IBlob> table(const KeyType &name, const StringType &fileName) const override;
    std::shared_ptr<IBlob> query(const KeyType &key) const override;
    std::shared_ptr<IBlob> insert(const KeyType &pack, const Tag &tag) const override;
    void erase(const KeyType &key) const override;
    LocalStorage &commit() override;
    LocalStorage &vacuum() override { return *this; }

    void setNewPacksUnfinished(bool on) const override { newPacksUnfinished_ = on; }

    // The marks of a pack open in this store; 0 for a pack not open (or an
    // archive, which keeps none).
    std::uint64_t changeMark(const KeyType &pack) const override;
    std::uint64_t contentMark(const KeyType &item) const override;
    Rows rowsMark(const KeyType &pack) const override;
    std::vector<KeyType> *childsAfter(const KeyType &pack, std::size_t rows,
                                      std::vector<KeyType> *out) const override;
    // An item of a pack open here is told from its row; any other key as
    // `query` and its tag answer.
    bool typeOf(const KeyType &key, std::string *type) const override;
    bool newPacksUnfinished() const { return newPacksUnfinished_; }
    // The change journal of a restore point over the list of packs while it
    // lives: a pack folder made meanwhile is that change's own (see
    // ChangeJournal::markNewFolder). Null when there is none.
    Detail::ChangeJournal *newPacksJournal() const { return newPacksJournal_; }

    // The list of packs, packs' own files and items' content kept for a
    // change that may go back (see IRestorable).
    std::unique_ptr<IRestorePoint> restorePoint(const std::vector<KeyType> &keys) const override;
    // After the files of the list (with `root`) and of the packs went back:
    // memory follows the disk again, and packs whose folder went are closed.
    void reread(bool root, const std::set<KeyType> &packs) const;

    const std::string &path() const { return path_; }
    // The store's own folder, on the file system of its packs' folders:
    // content may be written out there before its pack is known (see
    // Detail::prepareEarly); its next opening removes what was left.
    std::string preparedFolder() const override { return path_; }
    // R joined with the key.
    std::string toPath(const KeyType &key) const;

    std::shared_ptr<IBlob> _query(const KeyType &key) const;
    std::shared_ptr<IPack> pack(const KeyType &key) const;
    std::shared_ptr<IPack> pack(const Tag &tag) const;
    // The folder pack open under the key while the root lists it; null for
    // none (or an archive).
    Pack *listedPack(const KeyType &key) const;

private:
    // The pack of this store open under the key; null for none (or an archive).
    const Pack *openPack(const KeyType &key) const;
    // `_query` for a key known to be valid and not empty.
    std::shared_ptr<IBlob> queryValid(const KeyType &key) const;

    std::string path_;
    Application::IO::FileSystem::ReplaceObserver observer_;
    std::shared_ptr<LocalRoot> root_;
    // Ordered by std::less<> so that an item's pack is found from the part of
    // its key that names it.
    mutable std::map<KeyType, std::shared_ptr<IPack>, std::less<>> packs_;
    mutable bool newPacksUnfinished_ = false;
    mutable Detail::ChangeJournal *newPacksJournal_ = nullptr;
};

namespace Factory {

// Opens the folder store of a configuration over `path`, creating the folder
// when it is missing. Never null.
template <typename FileSystemT, typename ConfigT>
std::shared_ptr<IStorage> localStorage(const std::string &path,
                                       Application::IO::FileSystem::ReplaceObserver observer = {})
{
    return std::make_shared<LocalStorage<FileSystemT, ConfigT>>(path, std::move(observer));
}

} // namespace Factory

using PacksStorage = LocalStorage<Application::IO::FileSystem, Application::Config::LocalStorage::Packs>;
using TargetsStorage = LocalStorage<Application::IO::FileSystem, Application::Config::LocalStorage::Targets>;
using WavesStorage = LocalStorage<Application::IO::FileSystem, Application::Config::LocalStorage::Waves>;

extern template class LocalStorage<Application::IO::FileSystem, Application::Config::LocalStorage::Packs>;
extern template class LocalStorage<Application::IO::FileSystem, Application::Config::LocalStorage::Targets>;
extern template class LocalStorage<Application::IO::FileSystem, Application::Config::LocalStorage::Waves>;
extern template class LocalPack<PacksStorage>;
extern template class LocalPack<TargetsStorage>;
extern template class LocalPack<WavesStorage>;
extern template class LocalBlob<PacksStorage>;
extern template class LocalBlob<TargetsStorage>;
extern template class LocalBlob<WavesStorage>;

} // namespace Database
