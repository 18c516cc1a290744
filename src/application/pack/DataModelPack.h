#pragma once
// The data model of the one open pack: one row per content item, in the
// order the pack keeps, with kind, name, icon and the item's selection on
// the install target. Views read rows; every change runs as a command, whose
// body ends by rebuilding the rows (`build`), which emits `reset`, or, when
// it rewrote one item in place (a name, an icon, a program number), by
// reading that row again (`itemChanged`).

#include "application/command/CommandFacade.h"
#include "foundation/core/ContentId.h"
#include "application/target/InstallTarget.h"
#include "application/pack-file/PackFile.h"
#include "database/DataSource.h"
#include "foundation/store/Interfaces.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Application {

class PackIndex;

class DataModelPack : public QObject {
    Q_OBJECT
public:
    using IndexType = std::size_t;
    using TargetType = InstallTarget;

    class Item {
    public:
        Item() = default;
        Item(const TargetType *target, const Database::KeyType &key, const Database::Tag &tag);

        // 15 (unknown) for an empty title, else the kind of the tag.
        ContentId::Type id() const;
        // The type text up to its first ".".
        QString extension() const;
        bool isEditable() const;
        // On the install target; false without one.
        bool isSelected() const;
        bool isSelectable() const;

        // Change this value only; the store keeps its tag.
        Item &setName(const QString &value)
        {
            name = value;
            return *this;
        }
        Item &setIconId(const QString &value)
        {
            iconId = value;
            return *this;
        }

        const TargetType *target = nullptr;
        Database::KeyType key;
        Database::Tag tag;
        QString name;
        QString iconId;
        QImage icon;
    };

    using SelectionType = Selection<DataModelPack>;

    struct Command {
        struct Open {
            using ArgumentType = std::pair<DataSource *, std::string>;
            using ProgressType = Progress::Type::Standard;
        };
        struct ReOpen {
            using ArgumentType = void;
            using ProgressType = Progress::Type::Standard;
        };
        struct Close {
            using ArgumentType = void;
        };
        struct ExportPack {
            enum Code : std::int32_t { SUCCESS = 0, NO_SOURCE = 1, NO_FILE = 2, NG = 4 };
            struct ArgumentType {
                SelectionType selection;
                QString path;
            };
            // A run that ends in an exception keeps NG.
            struct ResultType {
                std::int32_t code = NG;
                // Why the file could not be written when the system said
                // so ("no space left on the device").
                QString reason;
            };
            using ProgressType = Progress::Type::Standard;
            static bool succeeded(const ResultType &result) { return result.code == SUCCESS; }
        };
        struct ImportItem {
            struct ArgumentType {
                IndexType row = 0;
                QString path;
                bool convertLsb = false;
            };
            struct ResultType {
                // The items left out, each with its reason where it is
                // known, and those kept with something wrong in them.
                QStringList errors;
                std::vector<PackFile::KeptItem> kept;
                // What a conversion left out or changed, each named with
                // why (a SoundFont bank's presets, samples and zones).
                QStringList warnings;
                std::int32_t result = PackImportResult_Error;
                // Why a failed import failed when the system said so (a
                // write the disk refused: "no space left on the device").
                QString reason;
            };
            using ProgressType = Progress::Type::Standard;
            static bool succeeded(const ResultType &result)
            {
                return result.result == PackImportResult_OK || result.result == PackImportResult_Success;
            }
        };
        // Answers false when an item is still in the pack afterwards (the
        // store could not write its removal).
        struct DeleteItem {
            using ArgumentType = SelectionType;
            using ProgressType = Progress::Type::Standard;
            static bool succeeded(bool result) { return result; }
        };
        // Answers false when the store could not write the new name or icon.
        struct EditItem {
            struct ArgumentType {
                IndexType row = 0;
                Item item;
            };
            using ProgressType = Progress::Type::Standard;
            static bool succeeded(bool result) { return result; }
        };
        // Answers false when the target could not store the selection.
        struct TouchItem {
            using ArgumentType = SelectionType;
            static bool succeeded(bool result) { return result; }
        };
        struct Cut {
            using ArgumentType = SelectionType;
        };
        struct Copy {
            using ArgumentType = SelectionType;
        };
        // What became of each clipboard entry of a pack item, in clipboard
        // order; no entries when the clipboard holds none.
        struct Paste {
            using ArgumentType = void;
            using ProgressType = Progress::Type::Standard;
            enum class Outcome {
                Moved,      // a cut of this pack: moved to the end
                Pasted,     // a new item of this pack (a cut one left its pack)
                Copied,     // a cut item that could not leave its pack: a new item here, and still there
                Gone,       // no such item in the library any more
                NoLsb,      // a voice, and the pack has no bank-select LSB
                NoProgram,  // a voice, and no program number of its bank is free
                Unreadable, // a voice that cannot be read or written back
                NotWritten, // the copy could not be written
                NoName,     // no free name left for it
                NotKept,    // its pack and this one could not be kept to go back whole: nothing was pasted
            };
            struct Entry {
                Database::KeyType key;
                // The entry's title, which the item had when it was cut or copied.
                QString title;
                Outcome outcome = Outcome::Gone;
                // The new item, for a pasted one, and the free name it was given.
                Database::KeyType made;
                QString named;
            };
            using ResultType = std::vector<Entry>;
        };
        struct MoveItem {
            struct ArgumentType {
                SelectionType selection;
                IndexType destination = 0;
            };
            using ProgressType = Progress::Type::Standard;
        };
        struct GetItemPCN {
            using ArgumentType = std::uint64_t;
            struct ResultType {
                bool found = false;
                std::uint8_t msb = 0;
                std::uint8_t lsb = 0;
                std::uint8_t pcn = 0;
            };
            using ProgressType = Progress::Type::Standard;
            static bool succeeded(const ResultType &result) { return result.found; }
        };
        struct SetItemPCN {
            struct ArgumentType {
                IndexType row = 0;
                std::int8_t pcn = 0;
            };
            using ProgressType = Progress::Type::Standard;
            static bool succeeded(bool ok) { return ok; }
        };
        // The program numbers of several items of the open pack, each item
        // by its key with its new number: every item takes its number, or
        // (a rewrite refused, the disk full) none does.
        struct ChangePCN {
            using ArgumentType = std::vector<std::pair<Item, std::uint8_t>>;
            using ProgressType = Progress::Type::Standard;
            static bool succeeded(bool ok) { return ok; }
        };
        struct CreateVoice {
            using ArgumentType = QString;
            using ProgressType = Progress::Type::Standard;
            static bool succeeded(bool ok) { return ok; }
        };
        struct CreateDrum {
            using ArgumentType = std::pair<QString, int>;
            using ProgressType = Progress::Type::Standard;
            static bool succeeded(bool ok) { return ok; }
        };
        struct CreateCustomVoice {
            using ArgumentType = std::pair<QString, QString>;
            using ProgressType = Progress::Type::Standard;
            static bool succeeded(bool ok) { return ok; }
        };
        struct CreateCustomDrum {
            struct ArgumentType {
                QString name;
                QString path;
                int elementCount = 79;
            };
            using ProgressType = Progress::Type::Standard;
            static bool succeeded(bool ok) { return ok; }
        };
        struct ConvertNormalVoice {
            struct ArgumentType {
                QString name;
                IndexType row = 0;
                QString model;
            };
            using ProgressType = Progress::Type::Standard;
            static bool succeeded(bool ok) { return ok; }
        };
        struct ConvertDrumVoice {
            using ArgumentType = ConvertNormalVoice::ArgumentType;
            using ProgressType = Progress::Type::Standard;
            static bool succeeded(bool ok) { return ok; }
        };
    };

    DataModelPack(TargetType &target, Database::IStorage &waves);
    ~DataModelPack() override;

    std::size_t size() const { return m_rows.size(); }
    // The row; one shared empty row for an index past the last.
    const Item &query(IndexType row) const;
    // The first row of the key; size() when none.
    IndexType toIndex(const Database::KeyType &key) const;
    // The data source and open pack's key (null and empty when closed), and
    // a copy of the row.
    std::pair<std::pair<DataSource *, Database::KeyType>, Item> toSource(IndexType row) const;
    // The open pack's bank-select LSB; 255 when closed or the pack has none.
    std::uint8_t lsb() const;
    bool isOpen() const { return m_source != nullptr && m_pack != nullptr; }
    DataSource *source() const { return m_source; }
    const std::shared_ptr<Database::IBlob> &pack() const { return m_pack; }
    Database::IStorage &waves() const { return m_waves; }
    TargetType &target() const { return m_target; }
    // The numbers and names of the open pack's items, filled when the rows
    // are built and kept in step by the commands.
    PackIndex &index() const { return *m_index; }

    // The rows afresh from the pack's items. `indexInStep`: the running
    // command synced the index at its start and then only added or removed
    // items through the data source, so that only the items new to the
    // index are read; when the pack's key list only grew since the rows were
    // built, the rows stay and only the new keys' rows are added.
    DataModelPack &build(IProgressSender &progress, bool indexInStep = false);
    Database::KeyType validateDb(IProgressSender &progress);
    DataModelPack &clear();
    DataModelPack &touch(IndexType row);

    // Paste and import (each commits what it stored; none rebuilds rows).
    // `report`, when given, takes what became of each entry.
    DataModelPack &paste(Database::IStorage &clipboard, IndexType at, IProgressSender &progress,
                         Command::Paste::ResultType *report = nullptr);
    DataModelPack &moveItem(const SelectionType &selection, IndexType at);
    // The order of the open pack's item keys once the rows of `selection`
    // move before row `at` (to the end for a row past the last): in the
    // selection's order, before that row's item, or at the end when that
    // item moves with them. What moveItem stores.
    std::vector<Database::KeyType> orderAfterMove(const SelectionType &selection, IndexType at) const;
    // `warnings` takes the name the item is stored under when the pack holds
    // its own.
    DataModelPack &importItem(const QString &path, bool convertLsb, QStringList *errors, std::int32_t *result,
                              IProgressSender &progress, QStringList *warnings = nullptr);
    // `warnings` takes what a conversion left out or changed; `reason` why
    // a conversion failed, where it names a culprit.
    DataModelPack &importPack(const QString &path, QStringList *errors, std::vector<PackFile::KeptItem> *kept,
                              std::int32_t *result, IProgressSender &progress, QStringList *warnings = nullptr,
                              QString *reason = nullptr);

    // Voice numbers of one item.
    Command::GetItemPCN::ResultType referPCN(const Database::KeyType &key) const;
    DataModelPack &getPCN(IndexType row, Command::GetItemPCN::ResultType &out);
    DataModelPack &setPCN(IndexType row, std::int8_t pcn, bool &ok);
    // Every item its number, or none: the pack's files and the items'
    // content are kept before the first rewrite and go back should any
    // fail. True when every item was rewritten and committed.
    bool changePCN(const Command::ChangePCN::ArgumentType &numbers, IProgressSender &progress);

    // The command of a tag, made on first request and kept.
    template <typename Tag>
    ICommandFacade<Tag> &command(Tag tag = Tag()) const
    {
        return m_commands.get<Tag>([this, tag] { return bodyOf(tag); });
    }

signals:
    void reset(const Application::DataModelPack &model);
    void itemChanged(std::size_t index) const;

public slots:
    void onTargetReset(const ::Application::InstallTarget &target);
    void onTargetAdd(const ::Database::KeyType &key);
    void onTargetRemove(const ::Database::KeyType &key);

private:
    friend class DataModelPackAccess;

    void emitRowOf(const Database::KeyType &key);
    // The row of an item with its icon (looked up when `item` is null).
    Item rowOf(const Database::KeyType &key, const std::shared_ptr<Database::IBlob> &item, const Database::Tag &tag,
               std::map<std::string, QImage> &kindIcons) const;
    // Appends the row of an item (looked up when `item` is null), taking
    // the previous row of its key whole when its tag is the same.
    void addRow(const Database::KeyType &key, const std::shared_ptr<Database::IBlob> &item,
                const Database::Tag &tag, Item *previous, std::map<std::string, QImage> &kindIcons);
    // After a command committed the row's item in place (a new name, icon or
    // program number; each commit stamps its modified date): the row as a
    // fresh reading gives it, and its change emitted. Answers the stored tag;
    // an item gone from its key (a content-named one) has every row read
    // again and answers an empty tag.
    Database::Tag refreshRow(IndexType row, IProgressSender &progress);
    // Caches the open pack's item list when it is not cached.
    void cacheOpenPack(IProgressSender &progress) const;
    // The same without naming the pack's items on a progress: an import's
    // progress names what it brings in, never what the pack held.
    void cacheOpenPack() const;
    Database::KeyType packKey() const;

    CommandFacade<Command::Open>::Body bodyOf(Command::Open) const;
    CommandFacade<Command::ReOpen>::Body bodyOf(Command::ReOpen) const;
    CommandFacade<Command::Close>::Body bodyOf(Command::Close) const;
    CommandFacade<Command::ExportPack>::Body bodyOf(Command::ExportPack) const;
    CommandFacade<Command::ImportItem>::Body bodyOf(Command::ImportItem) const;
    CommandFacade<Command::DeleteItem>::Body bodyOf(Command::DeleteItem) const;
    CommandFacade<Command::EditItem>::Body bodyOf(Command::EditItem) const;
    CommandFacade<Command::TouchItem>::Body bodyOf(Command::TouchItem) const;
    CommandFacade<Command::Cut>::Body bodyOf(Command::Cut) const;
    CommandFacade<Command::Copy>::Body bodyOf(Command::Copy) const;
    CommandFacade<Command::Paste>::Body bodyOf(Command::Paste) const;
    CommandFacade<Command::MoveItem>::Body bodyOf(Command::MoveItem) const;
    CommandFacade<Command::GetItemPCN>::Body bodyOf(Command::GetItemPCN) const;
    CommandFacade<Command::SetItemPCN>::Body bodyOf(Command::SetItemPCN) const;
    CommandFacade<Command::ChangePCN>::Body bodyOf(Command::ChangePCN) const;
    CommandFacade<Command::CreateVoice>::Body bodyOf(Command::CreateVoice) const;
    CommandFacade<Command::CreateDrum>::Body bodyOf(Command::CreateDrum) const;
    CommandFacade<Command::CreateCustomVoice>::Body bodyOf(Command::CreateCustomVoice) const;
    CommandFacade<Command::CreateCustomDrum>::Body bodyOf(Command::CreateCustomDrum) const;
    CommandFacade<Command::ConvertNormalVoice>::Body bodyOf(Command::ConvertNormalVoice) const;
    CommandFacade<Command::ConvertDrumVoice>::Body bodyOf(Command::ConvertDrumVoice) const;

    DataModelPack &self() const { return const_cast<DataModelPack &>(*this); }

    TargetType &m_target;
    Database::IStorage &m_waves;
    DataSource *m_source = nullptr;
    std::shared_ptr<Database::IBlob> m_pack;
    std::vector<Item> m_rows;
    // The key list the rows were built from: its pack, the data source's
    // order mark (0: none) and how many keys it held.
    Database::KeyType m_rowsPack;
    std::uint64_t m_rowsOrder = 0;
    std::size_t m_rowsListed = 0;
    std::unique_ptr<PackIndex> m_index;
    CommandSlots m_commands;
};

// The lines that tell what an import stored under numbered names: one for
// the items whose own name is of a form that reads as a row, an LSB or a
// key, one for those whose name the pack held already; the first three of
// each named ("voices" when all are voices). None when nothing was renamed.
QStringList renamedLines(const std::vector<PackFile::RenamedItem> &renamed);

} // namespace Application
