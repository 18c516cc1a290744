#pragma once
// The user waves of one install target (the waves on its user-wave list),
// each with its format facts and whether the instrument already holds it.

#include "application/command/CommandFacade.h"
#include "foundation/io/FileSystem.h"
#include "application/target/InstallTarget.h"
#include "WavesDataSource.h"
#include "database/UnsavedItems.h"

#include <QImage>
#include <QObject>
#include <QString>

#include <memory>
#include <string>
#include <vector>

namespace Application {

class DataModelWave : public QObject {
    Q_OBJECT
public:
    class Item {
    public:
        Item() = default;
        Item(const std::string &key, const Database::Tag &tag, const Waves::DataSource::Summary &summary,
             bool installed);

        static const QImage &icon();
        // Bytes of the wave's samples: frames × channels × whole bytes per sample.
        std::uint64_t byte() const;
        std::uint16_t resolution() const { return summary.resolution; }
        std::uint16_t channel() const { return summary.channels; }
        std::uint32_t length() const { return summary.frames; }
        std::uint32_t rate() const { return summary.rate; }
        bool isInstalled() const { return installed; }
        bool isSelected() const { return true; }
        Item &setName(const QString &value)
        {
            name = value;
            return *this;
        }

        std::string key;
        Waves::DataSource::Summary summary;
        bool installed = false;
        QString name;
    };

    struct Command {
        struct Open {
            using ArgumentType = QString;
            using ProgressType = Progress::Type::Standard;
        };
        struct ReOpen {
            using ArgumentType = void;
            using ProgressType = Progress::Type::Standard;
        };
        struct Close {
            using ArgumentType = void;
        };
        struct ImportWave {
            using ArgumentType = QString;
            using ProgressType = Progress::Type::Standard;
            struct ResultType {
                // The wave was stored and put on the target's list.
                bool stored = false;
                // The name it is listed under, and the file's own when the
                // wave is listed under another: a numbered one for a name
                // of the form #N, @N or a key's, the stored wave's for bytes
                // the store already held (`same`).
                QString name;
                QString renamed;
                bool same = false;
                // Why nothing was stored ("the same wave is already stored
                // as "HiHat"", "sampled at 48000 Hz: ...").
                QString reason;
                // The import was asked to stop before its wave was stored.
                bool cancelled = false;
                operator bool() const { return stored; }
            };
            static bool succeeded(const ResultType &result) { return result.stored; }
        };
        struct RemoveWave {
            using ArgumentType = Selection<DataModelWave>;
            using ProgressType = Progress::Type::Standard;
        };
        // Answers false when the store could not write the new name.
        struct RenameWave {
            struct ArgumentType {
                std::uint64_t row = 0;
                QString name;
            };
            using ProgressType = Progress::Type::Standard;
            static bool succeeded(bool result) { return result; }
        };
    };

    DataModelWave(Database::IStorage &waves, Database::IStorage &targets, InstallTarget &target);
    ~DataModelWave() override;

    // Why the audio file is no wave the instruments can play, as ImportWave
    // would refuse it ("not sampled at 44100 Hz", "no such file"); empty
    // when its content would be taken.
    static std::string refusal(const QString &path);

    QString target() const;
    std::uint64_t size() const { return m_items.size(); }
    const Item &query(std::uint64_t row) const;
    void emitReset() { emit reset(*this); }
    void emitItemChanged(unsigned long row);

    template <typename Tag>
    ICommandFacade<Tag> &command(Tag tag = Tag()) const
    {
        return m_commands.get<Tag>([this, tag] { return bodyOf(tag); });
    }

signals:
    void reset(const Application::DataModelWave &model);
    void itemChanged(unsigned long row);

private:
    CommandFacade<Command::Open>::Body bodyOf(Command::Open) const;
    CommandFacade<Command::ReOpen>::Body bodyOf(Command::ReOpen) const;
    CommandFacade<Command::Close>::Body bodyOf(Command::Close) const;
    CommandFacade<Command::ImportWave>::Body bodyOf(Command::ImportWave) const;
    CommandFacade<Command::RemoveWave>::Body bodyOf(Command::RemoveWave) const;
    CommandFacade<Command::RenameWave>::Body bodyOf(Command::RenameWave) const;

    void open(const QString &key, IProgressSender &progress);
    void reopen(IProgressSender &progress);
    void close();
    Command::ImportWave::ResultType importWave(const QString &path, IProgressSender &progress);
    // The wave pack's mark of a wave stored before the open target's list
    // names it (see database/UnsavedItems.h): the change under way, whose
    // new wave the store adds to the mark before its row, while it lives;
    // the mark is taken away with it, once the import has ended.
    class UnsavedMark {
    public:
        UnsavedMark() = default;
        UnsavedMark(UnsavedMark &&other) noexcept
            : m_path(std::move(other.m_path)), m_change(std::move(other.m_change))
        {
            other.m_path.clear();
        }
        UnsavedMark &operator=(UnsavedMark &&) = delete;
        ~UnsavedMark();

    private:
        friend class DataModelWave;
        std::string m_path;
        std::unique_ptr<Database::Detail::UnsavedChange> m_change;
    };
    UnsavedMark markUnsaved() const;
    void removeWave(const Selection<DataModelWave> &selection, IProgressSender &progress);
    bool renameWave(std::uint64_t row, const QString &name);

    Database::IStorage &m_waves;
    Database::IStorage &m_targets;
    std::unique_ptr<Target::Proxy> m_target;
    InstallTarget &m_installTarget;
    std::vector<Item> m_items;
    CommandSlots m_commands;
};

// Appends the rows of the target's user-wave list.
void build(Database::IStorage &waves, const Target::Proxy &target, std::vector<DataModelWave::Item> &rows,
           IProgressSender &progress);
// An audio file stored as a user wave: its wave key, the title it is stored
// under (the file's, numbered when it would read as a row, an LSB or a key),
// and why nothing was stored. Bytes the store holds already are not stored
// again: `same` answers the wave that holds them, whose name stays. The
// file's bytes are read twice (their digest, their copy), the share told to
// `progress` as they go; its cancel, looked at with every block and until
// the store's index names the wave, stores nothing (`cancelled`).
struct ImportedWave {
    std::string key;
    std::string title;
    std::string reason;
    bool same = false;
    bool cancelled = false;
};
ImportedWave import(Database::IStorage &waves, const IO::FileSystem::Path &path, IProgressSender &progress);

} // namespace Application
