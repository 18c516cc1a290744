#pragma once
// The cached, ordered view through which every data model reads a store. It
// caches the keys of the store's top-level items (the packs) and, per pack,
// the keys of its visible items in the order the user arranged. That order
// lives in the store as the list table ".catalog" of each pack; the table
// ".catalog-refresh" flags a pack whose stored order must be brought into
// line with its items before it is used again. Writing operations pass
// through to the store, drop the affected cache and set that flag before the
// store changes (once until the order is brought into line), so that every
// reading of a stored order, a pack's count without caching it among them,
// knows from the flag whether the order may leave out an item the pack
// shows, also at the first start after a crash.
//
// Once a pack's order was brought into line, the data source keeps it (and
// the items it found hidden) while changes wait: the next cache then reads
// the tags only of the items the store holds beyond that order, instead of
// every item's, and writes the stored order as a full reading would. Where
// the store tells which items it added since (see ChangeMarks.h: no row
// taken out in between), only those are looked at. When that order only
// adds items at the end of the one it wrote last, and the file is still the
// one it wrote, the new lines are appended to it (synced before the refresh
// mark goes) instead of the whole order being rewritten: the same bytes, in
// a time that does not grow with the pack.

#include "ChangeMarks.h"
#include "foundation/store/Interfaces.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <unordered_set>
#include <vector>

namespace Application {

class IProgressSender;

class DataSource : public Database::IStorage {
public:
    using KeyType = Database::KeyType;
    using KeyList = std::vector<KeyType>;
    using const_iterator = KeyList::const_iterator;

    // Which file a pack's stored order is and how long, as this data source
    // last wrote it.
    struct WrittenFile {
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        std::uint64_t size = 0;
        std::int64_t seconds = 0;
        std::int64_t nanoseconds = 0;
        bool known = false;
    };

    struct Pack {
        KeyList keys; // empty: not cached
        // The order last brought into line, and the items then hidden; kept
        // only while `known`.
        KeyList kept;
        std::unordered_set<KeyType> hidden;
        bool known = false;
        // The stored order as written with `kept`: while the file is still
        // that one, an order that only grows is appended to it.
        WrittenFile written;
        // The store's rows when the order was brought into line.
        Database::IChangeMarks::Rows rows;
        // Changes whenever `keys` is filled otherwise than by adding keys
        // at the end of those it held last.
        std::uint64_t order = 0;
    };

    // Keeps the store and reads its catalogue.
    explicit DataSource(std::shared_ptr<Database::IStorage> source);

    // The store; throws std::logic_error "DataSource" when there is none.
    Database::IStorage &source();
    const Database::IStorage &source() const;

    // Reads the catalogue of top-level items; throws std::runtime_error
    // "DataSource" when there is no store.
    void open();
    void open(IProgressSender &progress);
    DataSource &cache();
    DataSource &cache(IProgressSender &progress);
    DataSource &cache(const KeyType &key);
    DataSource &cache(const KeyType &key, IProgressSender &progress);

    bool isCached() const { return !catalogue_.empty(); }
    bool isCached(const KeyType &key) const;
    const KeyList &catalogue() const { return catalogue_; }
    std::size_t size(const KeyType &key) const { return keys(key).size(); }
    const_iterator begin(const KeyType &key) const { return keys(key).begin(); }
    const_iterator end(const KeyType &key) const { return keys(key).end(); }
    // A pack's items in order: its cached keys, or, for a pack not cached,
    // its stored order as the store holds it, read without caching the pack
    // (brought into line with the items when the pack's flag is set).
    KeyList itemsOf(const KeyType &key) const;
    void discard(const KeyType &key);
    // Stores a new order for a pack's items and flags the pack; an order
    // that did not reach the disk leaves the flag as it was.
    DataSource &order(const KeyType &key, const KeyList &keys);
    // An item inserted into the pack never reached the store (its content
    // could not be written): the refresh flag its insert set goes again
    // while the stored order still agrees with the pack's items, so that a
    // pack left unchanged is left as it stood. A flag read as set, or set
    // for a new order, stays. An erase the store refused does the same.
    void withdraw(const KeyType &pack) const;
    // The pack's files went back to what they were (see RestorePoint.h):
    // nothing this data source knew of it, its refresh flag among them,
    // holds any longer; the next use reads it from the store.
    void reread(const KeyType &pack);

    // The store's marks of change (see database/ChangeMarks.h); 0 when the
    // store keeps none.
    std::uint64_t changeMark(const KeyType &pack) const;
    std::uint64_t contentMark(const KeyType &item) const;
    // The mark of a pack's key list: while it stays the same, the list
    // begins with the keys it held when the mark was read, and any keys
    // beyond those were added since. 0 for a pack not known.
    std::uint64_t orderMark(const KeyType &pack) const;

    std::shared_ptr<Database::IBlob> table(const KeyType &name,
                                           const Database::StringType &fileName) const override;
    std::shared_ptr<Database::IBlob> query(const KeyType &key) const override;
    std::shared_ptr<Database::IBlob> insert(const KeyType &pack, const Database::Tag &tag) const override;
    void erase(const KeyType &key) const override;
    DataSource &commit() override;
    DataSource &vacuum() override;

private:
    void doOpen(IProgressSender *progress);
    void doCache(const KeyType &key, IProgressSender *progress);
    // Brings a known order into line with the pack's items; false when the
    // new order did not reach the disk.
    bool refreshKnown(const KeyType &key, Pack &pack, IProgressSender *progress);
    // The refresh's end: the pack's keys become `list` and its stored order
    // follows (see `store`); false when the order did not reach the disk.
    bool finishRefresh(const KeyType &key, Pack &pack, KeyList list, std::size_t grownFrom,
                       const Database::IChangeMarks::Rows &rows);
    // Makes the pack's stored order hold `pack.keys`. When they begin with
    // the whole order written last and add the keys from `grownFrom` on, the
    // new lines are appended to that file while it is still the one written;
    // else (`grownFrom` past the keys) the order is rewritten whole. False
    // when the order did not reach the disk.
    bool store(const KeyType &key, Pack &pack, std::size_t grownFrom) const;
    // The store's marks of change; null when it keeps none.
    const Database::IChangeMarks *marks() const;
    // The store's marks of its rows; none when it keeps none.
    Database::IChangeMarks::Rows rowsMark(const KeyType &key) const;
    // Makes a known pack wait for its next cache with its order kept.
    void stale(const KeyType &key) const;
    KeyList *shallowCache(const KeyType &key);
    const KeyList &keys(const KeyType &key) const;
    // Answers whether it set the flag (false when it was set already).
    bool dropAndFlag(const KeyType &key) const;
    // Clears the pack's flag (see withdraw too).
    void clearFlag(const KeyType &key) const;

    std::shared_ptr<Database::IStorage> source_;
    mutable KeyList catalogue_;
    mutable std::map<KeyType, std::shared_ptr<Pack>> packs_;
    // The packs whose refresh flag this data source set, or read as set,
    // since it last cleared it.
    mutable std::set<KeyType> flagged_;
    // Of those, the packs whose flag was set for an insert or an erase
    // alone, which a change that did not happen withdraws (see withdraw).
    mutable std::set<KeyType> withdrawable_;
};

} // namespace Application
