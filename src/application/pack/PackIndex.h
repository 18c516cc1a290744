#pragma once
// What the open pack's items answer to the numbering and naming rules,
// held in memory: per item key its tag and, for a readable voice, its three
// numbers. Each voice file is read once, when its item is first seen or its
// tag or content has changed.
//
// `sync` first asks the store for the pack's mark of change (see
// database/ChangeMarks.h): the same mark as at the last sync means that no
// row and no content of the pack changed by any path since, and nothing is
// looked at. Otherwise it compares every tag of the pack's key list, and the
// mark of each item's last content, with those recorded (look-ups in the
// store's index, no file read), so that an item added, removed, retitled or
// rewritten by any path (the voice editor, an import, an undo) is read again.
// A store that keeps no marks is compared item by item at every sync.
//
// The answers are those of a walk over the pack's files in the data
// source's order: the slot map of one LSB (as ToBankMap fills it), the
// lowest free program number of an MSB and LSB (as ToVoiceMap finds it) and
// the catalogue of file names (as ToFilename gives them). The catalogue of
// the whole pack is kept between syncs while items are only added.
//
// A command that synced at its start and then only added or removed items
// through the data source (no tag of an item already there changed) brings
// the index in line with `extend`, which reads only the items it does not
// hold and takes the pack's mark as it then stands. While the data source's
// key list only grew since the index last saw it (DataSource::orderMark),
// `extend` looks only at the keys beyond those it saw.

#include "VoiceNumbers.h"
#include "application/namer/Namer.h"
#include "database/DataSource.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Application {

class PackIndex {
public:
    struct Entry {
        Database::Tag tag;
        bool present = false; // the store answers the key
        bool voice = false;    // a voice whose file could be read
        bool informed = false; // with an information section
        VsfFacade::VoiceNumber number{};
        std::uint64_t content = 0; // the store's mark of its content when read
        std::uint64_t seen = 0;
    };

    // Brings the index in line with the pack's cached key list: items not
    // seen before or with another tag are read, items gone are dropped. A
    // pack other than the last synced one starts the index afresh; a pack
    // whose key list is not cached leaves it as it is.
    PackIndex &sync(const DataSource &source, const Database::KeyType &pack);
    // The same from the pack's items as a caller has just looked them up,
    // in the pack's order (a key with no item has a null item), with the
    // pack's mark of change taken before the look-ups (0: none).
    struct Looked {
        Database::KeyType key;
        std::shared_ptr<Database::IBlob> item;
        Database::Tag tag;
        std::uint64_t content = 0; // DataSource::contentMark
    };
    // `order`: the data source's order mark of the key list the items were
    // looked up from (0: not known).
    PackIndex &sync(const Database::KeyType &pack, const std::vector<Looked> &items, std::uint64_t mark = 0,
                    std::uint64_t order = 0);
    // Looks the pack's items up as `sync` does.
    static std::vector<Looked> lookUp(const DataSource &source, const Database::KeyType &pack);
    // Brings the index in line with the pack's cached key list reading only
    // the keys it does not hold; the others keep the tags of the last sync.
    // Another pack, or one not cached, is synced as by `sync`.
    PackIndex &extend(const DataSource &source, const Database::KeyType &pack);
    // How many times `sync` ran: a command that sees it grow synced the
    // index itself.
    std::uint64_t syncs() const { return m_syncs; }
    // The item is read again at the next sync.
    PackIndex &forget(const Database::KeyType &key);
    PackIndex &clear();

    // The key's entry; null when the last sync did not see it.
    const Entry *find(const Database::KeyType &key) const;
    std::size_t size() const { return m_entries.size(); }

    // The lowest program number no voice of (msb, lsb) takes; PcnSlotCount
    // when all are taken.
    std::size_t freeProgram(std::uint8_t msb, std::uint8_t lsb) const;
    // The slot map of the voices of `lsb`, entered in the pack's order.
    BankSlotMap bankMap(const DataSource &source, std::uint8_t lsb) const;
    // The program slots the pack-file importer takes from the pack's
    // voices of `lsb` that have a title and an information section: per
    // MSB 128 slots, a program past 127 taken modulo 128.
    std::map<std::uint8_t, std::vector<std::string>> importerBank(const DataSource &source, std::uint8_t lsb) const;
    using Names = Namer::Uniq<Instrument::ModelSpec::ContentFileName>;
    // The file names of the pack's items, asked for right after a sync; the
    // progress advances by one step per key, all at once. Valid until the
    // next change of the index.
    const Names &names(const DataSource &source, IProgressSender *progress = nullptr) const;
    // The same less the item `except`.
    Names namesExcept(const DataSource &source, const Database::KeyType &except,
                      IProgressSender *progress = nullptr) const;

private:
    // Records a looked-up item under its key.
    void enter(const Looked &looked, std::uint64_t generation);
    // Drops the entries the last pass did not see.
    void dropUnseen(std::uint64_t generation);
    // Ends the kept catalogue of names.
    void dropNames() { m_names.reset(); }
    // Looks the key up and records it.
    void enterKey(const DataSource &source, const Database::KeyType &key, std::uint64_t generation);

    Database::KeyType m_pack;
    // The pack's mark of change the entries are in step with; 0: none.
    std::uint64_t m_mark = 0;
    std::unordered_map<Database::KeyType, Entry> m_entries;
    std::uint64_t m_generation = 0;
    std::uint64_t m_syncs = 0;
    // The data source's key list as last seen whole: its order mark (0: not
    // known) and how many keys it held.
    std::uint64_t m_order = 0;
    std::size_t m_listed = 0;
    // The catalogue of every entry's file name, while kept.
    mutable std::unique_ptr<Names> m_names;
    // The names of a key list that changed since the last sync.
    mutable Names m_loose;
};

} // namespace Application
