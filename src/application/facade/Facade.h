#pragma once
// The application's front door: one object per process that opens the
// settings, the three library stores and their data sources, builds the data
// models and names the MIDI ports. The window and the console reach every
// library operation through its members.

#include "application/clipboard/Clipboard.h"
#include "application/command/CommandFacade.h"
#include "foundation/core/DataModelProperty.h"
#include "foundation/core/Environment.h"
#include "foundation/core/ParameterFacade.h"
#include "foundation/io/FileSystem.h"
#include "foundation/soft-synth/MIDIPorts.h"
#include "database/DataSource.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <map>
#include <memory>

class QClipboard;

namespace Application {

class InstallTarget;
class DataModelTarget;
class DataModelRoot;
class DataModelPack;
class DataModelVoice;
class DataModelWave;

namespace Waves {
class DataSource;
}
namespace Target {
class Proxy;
}

class Facade {
public:
    struct Command {
        struct Initialize {
            using ArgumentType = void;
            using ProgressType = Progress::Type::Standard;
        };
        struct Input {
            using ArgumentType = QString;
        };
        struct Output {
            using ArgumentType = QString;
        };
    };

    struct Data {
        Data();
        ~Data();
        std::unique_ptr<InstallTarget> target;
        struct {
            std::shared_ptr<DataSource> pack;
            std::shared_ptr<Database::IStorage> target;
            std::shared_ptr<Waves::DataSource> wave;
        } source;
        struct {
            std::unique_ptr<DataModelTarget> target;
            std::unique_ptr<DataModelRoot> root;
            std::unique_ptr<DataModelPack> pack;
            std::unique_ptr<DataModelVoice> voice;
            std::unique_ptr<DataModelWave> wave;
        } model;
    };

    // Stores the facade opens in place of the profile's folders; the
    // start-up gives none. A fuzzer running the console's commands gives a
    // packs store in memory, so that each input costs no file-system work
    // of the library's.
    struct Stores {
        std::shared_ptr<Database::IStorage> packs;
        // How every replacement of a file of the stores the facade opens is
        // observed (see IO::FileSystem::overwrite): a test stops or fails
        // one there; the start-up gives none.
        IO::FileSystem::ReplaceObserver replaceObserver;
    };

    // Registers the process's one facade; a second one throws
    // std::logic_error("Facade::instance"). The console passes no clipboard.
    Facade(const Environment &environment, QClipboard *clipboard);
    Facade(const Environment &environment, QClipboard *clipboard, Stores stores);
    ~Facade();
    Facade(const Facade &) = delete;
    Facade &operator=(const Facade &) = delete;

    static Facade &instance();
    static bool exists();

    // The observer of the stores' replacements the facade was given.
    const IO::FileSystem::ReplaceObserver &replaceObserver() const { return m_stores.replaceObserver; }

    // Runs the Initialize command once; a failing step is logged with its key.
    void initialize();
    // Starts the instrument link's renewal of its host list and instrument
    // information and returns at once: the search goes on in the background
    // while events run, and when it ends the install targets list what it
    // found. What needs its result waits for it (awaitInstrumentSearch).
    void requiresTimeInitialize();
    void updateHostListAndRenewInstrumentInformation();
    bool isSearchingInstruments() const { return m_searchingInstruments; }
    // The folders of the packs, install-target and user-wave stores that
    // initialize opened: the library's own, where no export may write.
    const QStringList &storeFolders() const { return m_storeFolders; }
    // Waits, processing events, until a running renewal has ended: at most
    // `ms`, forever for a negative value, and by default for as long as the
    // search may take (instrumentSearchBoundMs); `stop`, asked every 50 ms
    // while it waits, ends the wait early when it answers true. True when no
    // search runs afterwards.
    bool awaitInstrumentSearch(int ms, const std::function<bool()> &stop = nullptr);
    bool awaitInstrumentSearch() { return awaitInstrumentSearch(instrumentSearchBoundMs()); }
    // The discovery window plus one exchange time-out of the link's
    // settings: how long a search and the first instrument's answer may take.
    int instrumentSearchBoundMs() const;

    // A "Custom" override of a built-in default; the default while no
    // settings file is open; 0 or empty for a value that does not convert.
    template <typename T>
    T custom(const QString &key, const T &defaultValue) const;
    // Reads the settings file again, so that a change made to it since (by
    // hand, or by a test that plays the instrument) holds from now on. The
    // link does so before each of its searches and exchanges.
    void reloadCustom() const;

    // The proxy of an install target, brought up to date; one per key for the
    // process.
    Target::Proxy &target(const QString &key) const;

    static void signature(const std::shared_ptr<DataModelProperty::Settings> &settings);
    static void verifyProfile(const std::shared_ptr<DataModelProperty::Settings> &settings, const QString &text);
    void mock() {}

    template <typename Tag>
    ICommandFacade<Tag> &command(Tag = Tag());

    Environment environment;
    Clipboard clipboard;
    DataModelProperty preference;
    DataModelProperty instruments;

private:
    std::shared_ptr<DataModelProperty::Settings> m_custom;
    Stores m_stores;

public:
    Data data;

private:
    CommandSlots m_commands;
    void instrumentSearchEnded();
    bool m_searchingInstruments = false;
    QStringList m_storeFolders;
    QMetaObject::Connection m_searchEnd;

public:
    std::shared_ptr<SoftSynth::IMIDIIn> midiInDevice;
    std::shared_ptr<ParameterFacade> midiIn;
    std::shared_ptr<SoftSynth::IMIDIOut> midiOutDevice;
    std::shared_ptr<ParameterFacade> midiOut;

private:
    void initializeBody();
    void openProfile();
    void closeModels();
    void openStores();
    void makeModels();
    void openModels();
    void openMidiPorts();
    void choosePort(ParameterFacade *parameter, SoftSynth::IMIDIDevice *port, const QString &name);
};

template <>
QString Facade::custom<QString>(const QString &key, const QString &defaultValue) const;
template <>
int Facade::custom<int>(const QString &key, const int &defaultValue) const;
template <>
long long Facade::custom<long long>(const QString &key, const long long &defaultValue) const;
template <>
unsigned int Facade::custom<unsigned int>(const QString &key, const unsigned int &defaultValue) const;
// The value as the settings file holds it (a text, or a list of texts).
template <>
QVariant Facade::custom<QVariant>(const QString &key, const QVariant &defaultValue) const;

template <>
ICommandFacade<Facade::Command::Initialize> &Facade::command(Facade::Command::Initialize);
template <>
ICommandFacade<Facade::Command::Input> &Facade::command(Facade::Command::Input);
template <>
ICommandFacade<Facade::Command::Output> &Facade::command(Facade::Command::Output);

} // namespace Application
