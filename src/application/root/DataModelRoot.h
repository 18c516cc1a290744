#pragma once
// The library root: one row per pack of the packs store that the bank map
// lists, with its title, icon and bank-select LSB, sorted by title. It
// changes the library only through its commands: a rename reads its row
// again in place, a new or deleted pack reads or drops its own row (and the
// view reads all rows again), the others read all rows. Beside the rows it
// keeps the title of every pack, the names a new pack must not take.

#include "application/bank-map/BankMap.h"
#include "application/command/CommandFacade.h"
#include "application/pack-file/PackFile.h"
#include "database/DataSource.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Database {
class IRestorePoint;
}

namespace Application {

class InstallTarget;
class DataModelPack;

class DataModelRoot : public QObject {
    Q_OBJECT
public:
    using IndexType = unsigned long;

    class Item {
    public:
        Item() = default;
        Item(const DataSource *source, const InstallTarget *target, const std::string &key, const QString &name,
             int lsb)
            : source(source), target(target), key(key), name(name), lsb(lsb)
        {
        }

        // Content keys the data source holds for the pack (0 when not cached).
        std::size_t count() const;
        // How many of them the install target selects.
        std::size_t selected() const;

        Item &setName(const QString &value)
        {
            name = value;
            return *this;
        }
        Item &setIcon(const QImage &value)
        {
            icon = value;
            return *this;
        }
        // Loads the image file; an empty path or an unreadable file gives none.
        Item &setIcon(const QString &path);
        Item &setLsb(int value)
        {
            lsb = value;
            return *this;
        }
        // The order of the rows: by title, then by key.
        static bool before(const Item &a, const Item &b);
        // The pack is a pack archive: a pack file kept whole, read-only.
        bool isArchive() const { return archive; }

        // Writes the name into the tag and, for a changed image, stores it as
        // a new PNG item of the pack whose key goes into the tag's icon field.
        // Null when a changed image could not be stored (the tag's icon then
        // stays as it was).
        Database::Tag *edit(Database::Tag *tag) const;
        Item &assign(const DataSource *source, const InstallTarget *target, const Database::IBlob &pack,
                     const Database::Tag &tag, int lsb);

        const DataSource *source = nullptr;
        const InstallTarget *target = nullptr;
        std::string key;
        QString name;
        QImage icon;
        int lsb = 255;
        bool archive = false;
    };

    struct Command {
        struct Open {
            using ArgumentType = DataSource *;
            using ProgressType = Progress::Type::Standard;
        };
        struct ReOpen {
            using ArgumentType = void;
            using ProgressType = Progress::Type::Standard;
        };
        struct NewPack {
            struct ArgumentType {
                QString name;
            };
            using ProgressType = Progress::Type::Standard;
        };
        struct ImportPack {
            using ArgumentType = QString;
            using ProgressType = Progress::Type::Standard;
            struct ResultType {
                std::int32_t code = PackImportResult_Error;
                std::int32_t lsb = -1;
                // The items left out, each with its reason where it is known.
                QStringList messages;
                // The items kept with something wrong in them.
                std::vector<PackFile::KeptItem> kept;
                // What the new pack holds once the import committed: its
                // items, and the voices among them.
                std::int32_t items = 0;
                std::int32_t voices = 0;
                // For a SoundFont bank that was imported: presets skipped
                // for want of a program number, zone placements converted
                // of those met, and one line per preset that lost zones
                // ("<preset>: <converted>/<total> zones").
                bool converted = false;
                std::int32_t skipped = 0;
                std::uint64_t zones = 0;
                std::uint64_t totalZones = 0;
                QStringList losses;
                // What the import stored under another name than the file
                // gave: the pack, whose name the library held or which
                // would read as a row, an LSB or a key, and its items.
                QStringList warnings;
                // Why a failed import failed when the system said so (a
                // write the disk refused: "no space left on the device").
                QString reason;
            };
            static bool succeeded(const ResultType &result) { return static_cast<std::uint32_t>(result.code) <= 2u; }
        };
        struct ExportPack {
            struct ArgumentType {
                IndexType row = 0;
                QString path;
            };
            using ProgressType = Progress::Type::Standard;
            struct ResultType {
                std::int32_t code = 0;
                // Why the file could not be written when the system said
                // so ("no space left on the device").
                QString reason;
            };
            static bool succeeded(const ResultType &result) { return result.code == 0; }
        };
        // Answers false when the pack is still in the library afterwards
        // (the store could not write its removal).
        struct DeletePack {
            using ArgumentType = IndexType;
            using ProgressType = Progress::Type::Standard;
            static bool succeeded(bool result) { return result; }
        };
        // Answers false when the edit was refused or left undone (also when
        // the store could not write it).
        struct EditPack {
            struct ArgumentType {
                IndexType row = 0;
                Item item;
            };
            using ProgressType = Progress::Type::Standard;
            static bool succeeded(bool result) { return result; }
        };
        // Answers false when the target could not store the selection.
        struct TouchPack {
            using ArgumentType = IndexType;
            using ProgressType = Progress::Type::Standard;
            static bool succeeded(bool result) { return result; }
        };
        // Handed out without a body: never usable.
        struct MoveItem {
            struct ArgumentType {
                Selection<DataModelPack> selection;
                IndexType row = 0;
            };
            static bool succeeded(bool result) { return result; }
        };
    };

    // The user-wave store serves the import and export of pack files.
    DataModelRoot(InstallTarget &target, Database::IStorage &waves);
    ~DataModelRoot() override;

    std::size_t size() const { return m_items.size(); }
    const Item &query(IndexType row) const;
    std::pair<DataSource *, std::string> toSource(IndexType row) const;

    void build(IProgressSender &progress);
    // False when the target could not store the pack's selection (it then
    // stays as it was).
    bool touch(IndexType row, IProgressSender &progress);

    // The command of a tag, made on first request and kept.
    template <typename Tag>
    ICommandFacade<Tag> &command(Tag tag = Tag()) const
    {
        return m_commands.get<Tag>([this, tag] { return bodyOf(tag); });
    }

    const Pack::BankMap &bankMap() const { return m_bankMap; }

signals:
    void reset(const Application::DataModelRoot &model);
    void itemChanged(Application::DataModelRoot::IndexType row) const;

public slots:
    void onTargetReset(const Application::InstallTarget &target);
    void onTargetAdd(const Database::KeyType &key);
    void onTargetRemove(const Database::KeyType &key);

private:
    CommandFacade<Command::Open>::Body bodyOf(Command::Open) const;
    CommandFacade<Command::ReOpen>::Body bodyOf(Command::ReOpen) const;
    CommandFacade<Command::NewPack>::Body bodyOf(Command::NewPack) const;
    CommandFacade<Command::ImportPack>::Body bodyOf(Command::ImportPack) const;
    CommandFacade<Command::ExportPack>::Body bodyOf(Command::ExportPack) const;
    CommandFacade<Command::DeletePack>::Body bodyOf(Command::DeletePack) const;
    CommandFacade<Command::EditPack>::Body bodyOf(Command::EditPack) const;
    CommandFacade<Command::TouchPack>::Body bodyOf(Command::TouchPack) const;
    CommandFacade<Command::MoveItem>::Body bodyOf(Command::MoveItem) const;

    void open(DataSource *source, IProgressSender &progress);
    void newPack(const QString &name, IProgressSender &progress);
    Command::ImportPack::ResultType importPack(const QString &path, IProgressSender &progress);
    // The list of packs, the bank map and the store's folders as they stand
    // before a pack is made, in `before`: a new pack whose making or import
    // failed, or whose unique name or bank could not be written, goes back
    // whole, on a full disk too (taking it out again would write the list
    // once more), and so does one whose process was killed half-way (the
    // point's change is journalled). None for a store that keeps no points;
    // false where a point could not be kept, and then no pack is made.
    bool keepPackList(std::unique_ptr<Database::IRestorePoint> *before) const;
    // The steps of an import.
    // The new pack given its bank, which lists it; false when a cancel came
    // first or the bank could not be written.
    bool listImportedPack(const Database::IBlob &pack, int lsb, IProgressSender &progress);
    // The import kept (`pack`) or taken away whole (`made`, with the point
    // `before`), committed, and the rows brought up to date.
    void settleImport(const std::shared_ptr<Database::IBlob> &pack, const std::string &made,
                      Database::IRestorePoint *before, IProgressSender &progress);
    Command::ExportPack::ResultType exportPack(IndexType row, const QString &path, IProgressSender &progress);
    bool deletePack(IndexType row, IProgressSender &progress);
    bool editPack(IndexType row, const Item &item, IProgressSender &progress);
    // The steps of an edit.
    // True when no other pack holds `lsb`.
    bool isLsbFree(int lsb, const std::string &key) const;
    // The pack under `key` and every item's content, kept in `before` as
    // they stand; false where they could not be kept.
    bool keepWholePack(const std::string &key, IProgressSender &progress,
                       std::unique_ptr<Database::IRestorePoint> *before);
    // The item's name, made unique, and icon written to the pack in one
    // change; false when it could not be, and then the row shows what the
    // disk holds.
    bool writePackTag(IndexType row, const std::string &key, const std::shared_ptr<Database::IBlob> &pack,
                      const Item &item);
    // Row `row` showing the pack under `key` as `stored` tags it.
    void showRow(IndexType row, const std::string &key, const Database::IBlob &pack, const Database::Tag &stored);
    // Every item of the pack takes the LSB `to`, then the bank map; false
    // when any of it failed, and then the pack goes back to `before` (with
    // none, the items rewritten are given `from` again).
    bool rewriteLsb(const std::string &key, int from, int to, IProgressSender &progress,
                    Database::IRestorePoint *before);
    void cacheIfNeeded(IProgressSender &progress);
    // The row of a pack as the disk holds it, and its title (empty for
    // none); false for a pack the rows leave out (no bank, no title, gone).
    bool makeRow(const std::string &key, Item *row, std::string *title) const;
    // After one pack of the library was added or removed by this model's
    // command: its row and title go in or out, the others stay as read.
    // Should the library's packs be other than those the rows and titles
    // know with that change, everything is read again.
    // Reads every pack's row and title, in one walk; `build` then resets
    // the view.
    void readAll(IProgressSender &progress);
    void follow(const std::string &added, const std::string &removed, IProgressSender &progress);
    // Whether the titles are those of exactly the packs the source lists.
    bool knowsEveryPack(const std::map<std::string, std::string> &titles) const;
    void emitAllChanged() const;

    InstallTarget &m_installTarget;
    Database::IStorage &m_storage;
    DataSource *m_dataSource = nullptr;
    std::vector<Item> m_items;
    // Every pack's title by key, hidden packs' too.
    std::map<std::string, std::string> m_titles;
    Pack::BankMap m_bankMap;
    CommandSlots m_commands;
};

} // namespace Application
