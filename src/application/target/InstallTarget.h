#pragma once
// The selected install target: one instrument of the instrument store opened
// with its stored selection of pack contents and user waves, its pack
// compiler compiling that selection in the background, the capacity figures
// that follow the compiler, and the commands that inspect the selection and
// write the pack installation file. Without an instrument it is the empty
// target ("My Packs"), which selects nothing.

#include "application/command/CommandFacade.h"
#include "foundation/core/IParameterFacade.h"
#include "application/pack-compiler/PackCompiler.h"
#include "Proxy.h"
#include "database/DataSource.h"
#include "foundation/store/Interfaces.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <istream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Application {

class ParameterFacade;

class InstallTarget : public QObject {
    Q_OBJECT
public:
    // The display figures: KiB, but 8 in bytes and 7 in MiB.
    struct DisplayItem {
        enum Type {
            TargetName = 0,
            WaveSize = 1,
            UnusableWaveCapacity = 2,
            DownloadWaveSize = 3,
            WaveCapacity = 4,
            InstalledWaveSize = 5,
            AudioStyleWaveSize = 6,
            AudioStyleWaveCapacity = 7,
            VoiceParameterSize = 8,
            ContentSize = 9,
            PackInstallFileSize = 10,
        };
        static constexpr int Count = 11;
    };

    struct Command {
        // A target key; the empty key or one that names no instrument gives
        // the empty target.
        struct Open {
            using ArgumentType = std::string;
            using ProgressType = Progress::Type::Standard;
        };
        // The selection against the model's naming and drum-kit rules.
        struct InspectSelection {
            using ArgumentType = void;
            struct ResultType {
                // Pack name -> its encoded text, for names the model refuses.
                std::map<QString, QString> packs;
                // {pack name, content file name} the model refuses.
                std::vector<std::pair<QString, QString>> contents;
                // Selected 128-key drum kits a 79-key model shrinks.
                std::vector<std::string> drumKits;
            };
        };
        // Whether the instrument's present state allows a quick installation;
        // the argument says whether the model offers it at all.
        struct QueryOptimumInstallationEnabled {
            using ArgumentType = bool;
            using ResultType = bool;
            static bool succeeded(bool result) { return result; }
        };
        struct ExportPack {
            struct ArgumentType {
                QString path;
                bool quick = false;    // a quick installation is asked for
                bool keep = false;     // keep the installed waves for UpdateWaveROMCache
                bool reserved = false; // always clear
                bool optimum = false;  // handed on to the optimum-installation query
            };
            enum Code {
                SUCCESS = 0,
                SUCCESS_AS_FULL_WAVE_INSTALLATION = 1,
                NO_SOURCE = 2,
                NO_FILE = 3,
                NO_MEMORY = 4,
                TOO_MANY_WAVEFORMS = 6,
                TOO_LARGE = 7,
                NG = 8,
            };
            struct ResultType {
                int code = NG;
                // What the compiler left out and the capacity findings it
                // logged, beside a code that still says the file was written.
                QStringList leftOut;
                QStringList findings;
                // Why a file that was not written was not, where the
                // compile knows more than its code says: a wave form the
                // chip's is not known for, or data over the instrument's
                // capacity (the findings say which), or a cancel asked
                // through the command's progress.
                enum class Cause { None, UnknownLinearForm, OverCapacity, Cancelled };
                Cause cause = Cause::None;
                // Why the file could not be written when the system said so
                // ("no space left on the device").
                QString reason;
                // The titles of the 128-key drum kits the file holds shrunk
                // to the model's 79 keys, in selection order (see
                // shrinkNotice()).
                QStringList shrunkKits;
            };
            // What the user is told of a shrunk kit, the window's sentence.
            static QString shrinkNotice();
            // The findings that say the data do not fit the instrument
            // ("WAVE over 394080/0", "VPRM over 11/5", "AUDIO STYLE WAVE over
            // 2097152/1048576"); empty when they fit.
            static QStringList overCapacity(const QStringList &findings);
            using ProgressType = Progress::Type::Standard;
            static bool succeeded(const ResultType &result) { return result.code == SUCCESS || result.code == SUCCESS_AS_FULL_WAVE_INSTALLATION; }
        };
        // Stores the installed waves kept by the last export (argument != 0).
        struct UpdateWaveROMCache {
            using ArgumentType = int;
        };
        // Never available.
        struct Save {
            using ArgumentType = void;
        };
        // Available unless compiling; does nothing.
        struct SendPack {
            using ArgumentType = void;
            struct ResultType {
            };
        };
    };

    InstallTarget(Database::IStorage &targets, const DataSource &packs, const Database::IStorage &waves);
    ~InstallTarget() override;
    // Stops every compiler's worker, each after the job it runs: what the
    // compiles read (the stores, the models around them) may then go.
    void haltCompiles();

    template <typename Tag>
    ICommandFacade<Tag> &command(Tag = Tag()) const;

    // The instrument ID of the open target; empty for none ("My Packs").
    const std::string &instrument() const { return m_key; }
    const std::string &key() const { return m_key; }
    bool isMyPacks() const { return m_key.empty(); }
    bool isOpen() const { return !m_key.empty(); }
    // The open target's proxy; null for none.
    const Target::Proxy *proxy() const { return m_current ? m_current->proxy.get() : nullptr; }
    // The open target's compiler; null for none.
    const PackCompiler *compiler() const { return m_current ? m_current->compiler.get() : nullptr; }
    // Whether the compiler still has jobs after a change.
    bool isPending() const { return m_pending; }

    // The figure's parameter; the shared empty parameter for an unknown one.
    IParameterFacade &parameter(DisplayItem::Type item) const;

    // Whether the selected voice waves fit the instrument (false without one).
    bool isVoiceWaveInstallableOnSize() const;

    // Selection of content keys (of the packs) and user-wave keys.
    virtual bool query(const Database::KeyType &key) const;
    virtual bool selectable(const Database::KeyType &key) const;
    // A change the store could not write is not made: the selection stays
    // as it is stored.
    virtual void select(const Database::KeyType &key);
    virtual void unselect(const Database::KeyType &key);
    // The changes of the pack contents' selection made between a hold and
    // its release are stored in one write when the last hold is released:
    // all of them, or, when the store could not write them, none (the
    // selection goes back to the one stored, and says so with its signals).
    // False then.
    void holdSelection();
    bool releaseSelection();

    // The installed-wave record of the current installation when the quick
    // installation may be used (`enabled`), else none.
    std::shared_ptr<std::istream> loadWaveROMCache(bool enabled) const;
    // Hands a record to the compiler; none, or one it refuses, clears it.
    void applyWaveROMCache(const std::shared_ptr<std::istream> &record);
    bool queryOptimumInstallationEnabled(bool flag) const;

    // The figures from compiler sizes: P, W, U are the partial-area, wave
    // capacity and unusable capacity in KiB; A the alignment.
    struct Sizes {
        PackCompiler::VoiceWaveSizes download;
        PackCompiler::VoiceWaveSizes stream;
        std::uint64_t audioStyleKiB = 0;
        std::uint64_t voiceParameterBytes = 0;
        std::uint64_t contentBytes = 0;
    };
    static std::array<std::uint64_t, DisplayItem::Count> figures(const Sizes &sizes, std::uint64_t partialKiB,
                                                                 std::uint64_t waveKiB, std::uint64_t unusableKiB);

signals:
    void reset(const Application::InstallTarget &target);
    void add(const Database::KeyType &key);
    void remove(const Database::KeyType &key);

private:
    struct Opened {
        std::unique_ptr<Target::Proxy> proxy;
        std::unique_ptr<PackCompiler> compiler;
    };
    struct Kept {
        std::uint32_t xpid = 0;
        std::string record;
    };

    bool open(const std::string &key, IProgressSender &progress);
    // The steps of opening a target.
    // The model of the target under `key`, activated; empty when it cannot
    // be opened (each reason logged).
    std::string modelToOpen(const std::string &key);
    // The target's proxy and compiler, made the first time; the other
    // targets' compilers give their compiled voices back.
    Opened &openCompiled(const std::string &key);
    void showFigures(const std::string &key, const std::string &model);
    // The stored selection, kept as the current one; what the store no
    // longer holds is left out.
    std::vector<std::shared_ptr<Database::IBlob>> readSelectedItems(const std::string &key);
    std::vector<std::shared_ptr<Database::IBlob>> readSelectedWaves(const Opened &opened);
    // The selection handed to the current target's compiler.
    void queueSelection(const std::vector<std::shared_ptr<Database::IBlob>> &items,
                        const std::vector<std::shared_ptr<Database::IBlob>> &waves, IProgressSender &progress);
    void close();
    bool isWave(const Database::KeyType &key) const;
    bool takes(const Database::Tag &tag) const;
    // False when the store could not write it (nothing is written while a
    // hold is open).
    bool writeSelection();
    void setPending(bool pending);
    void onCompiled(unsigned int remaining);
    void onSizesChanged();
    // The compiler's report of new sizes: after a burst of jobs, or after
    // installed waves were handed to it.
    void onSettled();
    void setFigure(int item, std::uint64_t value);
    Command::ExportPack::ResultType exportPack(const Command::ExportPack::ArgumentType &argument, IProgressSender &progress);
    // The steps of an export.
    // Compiles again the selected items changed in the library since their
    // compile.
    void recompileChanged(IProgressSender &progress);
    // True, with the headers of an installation that adds to the waves the
    // instrument holds, when its record of them is kept and both wave areas
    // have room behind them; false for a full installation.
    bool startAfterInstalledWaves(bool optimum, PackCompiler::Headers &headers) const;
    // Writes the installation file at the path, and advances the header
    // numbers past its waves; false, with the result saying why, when no
    // file took the path's place.
    bool writeInstallation(PackCompiler::Headers &headers, const QString &path, IProgressSender &progress,
                           Command::ExportPack::ResultType &result);
    // Writes the installation into the file as it is made, `proceed` asked
    // once the sections are in; false, with the result saying why, when it
    // could not be compiled or `proceed` stopped it.
    bool compileInto(const PackCompiler::Headers &headers, IProgressSender &progress, PPI::StreamedFile &file,
                     const std::function<bool()> &proceed, Command::ExportPack::ResultType &result);
    // The findings of waves beyond the instrument's memory as its figures
    // reckon them.
    void addCapacityFindings(QStringList &findings) const;
    // The titles of the selected kits whose compile shrank them to the
    // model's keys, in selection order, each logged.
    QStringList shrunkKits() const;
    // Keeps, when asked, the record of the waves the written file installs
    // for the target's next update.
    void keepInstalledWaves(bool keep, std::uint32_t xpid);
    bool updateWaveROMCache(int argument);
    Command::InspectSelection::ResultType inspect() const;

    Database::IStorage &m_targets;
    const DataSource &m_packs;
    const Database::IStorage &m_waves;
    std::string m_key;
    std::map<std::string, Opened> m_opened;
    Opened *m_current = nullptr;
    std::shared_ptr<Database::PropertyTreeList> m_selectionList;
    std::vector<std::string> m_selection;
    std::set<std::string> m_selected;
    std::set<std::string> m_waveSelection;
    // Open holds, the selection as stored when the first began, and whether
    // it changed since.
    int m_holds = 0;
    std::vector<std::string> m_heldFrom;
    bool m_heldChanged = false;
    bool m_pending = false;
    std::unique_ptr<Kept> m_kept;
    std::array<std::shared_ptr<ParameterFacade>, DisplayItem::Count> m_figures;
    CommandSlots m_commands;
};

template <>
ICommandFacade<InstallTarget::Command::Open> &InstallTarget::command(InstallTarget::Command::Open) const;
template <>
ICommandFacade<InstallTarget::Command::InspectSelection> &InstallTarget::command(InstallTarget::Command::InspectSelection) const;
template <>
ICommandFacade<InstallTarget::Command::QueryOptimumInstallationEnabled> &
InstallTarget::command(InstallTarget::Command::QueryOptimumInstallationEnabled) const;
template <>
ICommandFacade<InstallTarget::Command::ExportPack> &InstallTarget::command(InstallTarget::Command::ExportPack) const;
template <>
ICommandFacade<InstallTarget::Command::UpdateWaveROMCache> &InstallTarget::command(InstallTarget::Command::UpdateWaveROMCache) const;
template <>
ICommandFacade<InstallTarget::Command::Save> &InstallTarget::command(InstallTarget::Command::Save) const;
template <>
ICommandFacade<InstallTarget::Command::SendPack> &InstallTarget::command(InstallTarget::Command::SendPack) const;

} // namespace Application
