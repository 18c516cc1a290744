#pragma once
// What the console asks of the voice being edited: its element and bank
// counts, the names and parameters of each level, the device lists of its
// audition engine, and its commands. The voice data model answers through
// this; until it exists, NoVoice (standins/) stands in for it.

#include "application/command/ICommandFacade.h"
#include "foundation/core/Progress.h"
#include "foundation/core/IParameterFacade.h"
#include "application/parameters/VsfParameterId.h"

#include <QString>

#include <cstdint>
#include <string>
#include <vector>

namespace Application {
class DataSource;
}

namespace CLI {

class VoiceModel {
public:
    // The data source of a content item and the item it names.
    struct Source {
        Application::DataSource *source = nullptr;
        std::string pack;
        std::string item;
    };

    // A command whose body answers a truth value has failed when it answers
    // false: its succeeded() tells the console so.
    struct Command {
        struct Open {
            using ArgumentType = std::pair<Source, QString>;
            static bool succeeded(bool result) { return result; }
        };
        struct Close {
            using ArgumentType = void;
        };
        struct Save {
            using ArgumentType = void;
            static bool succeeded(bool result) { return result; }
        };
        // The two that read a wave file are long commands: their progress
        // tells the file's share read, and its cancel stops them until the
        // bank takes the stored wave.
        struct AddBank {
            struct ArgumentType {
                std::uint64_t element;
                QString path;
                std::string key;
            };
            using ProgressType = Application::Progress::Type::Standard;
            static bool succeeded(bool result) { return result; }
        };
        struct AssignWave {
            struct ArgumentType {
                std::uint64_t element;
                std::uint64_t bank;
                QString path;
                std::string key;
            };
            using ProgressType = Application::Progress::Type::Standard;
            static bool succeeded(bool result) { return result; }
        };
        struct RemoveBank {
            using ArgumentType = std::pair<std::uint64_t, std::uint64_t>;
            static bool succeeded(bool result) { return result; }
        };
        struct DeleteElement {
            using ArgumentType = std::vector<std::uint64_t>;
            static bool succeeded(bool result) { return result; }
        };
        // The elements whose entries a cut or copy made, in order.
        struct CutElement {
            using ArgumentType = std::vector<std::uint64_t>;
            using ResultType = std::vector<std::uint64_t>;
        };
        struct CopyElement {
            using ArgumentType = std::vector<std::uint64_t>;
            using ResultType = std::vector<std::uint64_t>;
        };
        // What a paste did: the elements that received an entry, in order,
        // and the cut elements it emptied; nothing pasted is a failure.
        struct PasteElement {
            using ArgumentType = std::uint64_t;
            struct ResultType {
                std::vector<std::uint64_t> pasted;
                std::vector<std::uint64_t> emptied;
            };
            static bool succeeded(const ResultType &result) { return !result.pasted.empty(); }
        };
        struct Output {
            using ArgumentType = QString;
        };
        struct Midi {
            using ArgumentType = std::vector<unsigned char>;
        };
    };

    virtual ~VoiceModel() = default;

    virtual std::uint64_t elementNum() const = 0;
    virtual std::uint64_t bankNum(const std::uint64_t &element) const = 0;
    // The name parameter of an element or a bank; the empty parameter when
    // there is none.
    virtual Application::IParameterFacade &name(const std::uint64_t &element) const = 0;
    virtual Application::IParameterFacade &name(const std::uint64_t &element, const std::uint64_t &bank) const = 0;
    // One parameter of a level; the empty parameter when the voice, element
    // or bank does not exist.
    virtual Application::IParameterFacade &parameter(const Application::VsfParameterId::VoiceCommon::Type &id) const = 0;
    virtual Application::IParameterFacade &parameter(const std::uint64_t &element,
                                                     const Application::VsfParameterId::Element::Type &id) const = 0;
    virtual Application::IParameterFacade &parameter(const std::uint64_t &element, const std::uint64_t &bank,
                                                     const Application::VsfParameterId::Bank::Type &id) const = 0;

    // The audio outputs of the audition engine; empty without one.
    virtual std::vector<std::string> audioOutDeviceNames() const = 0;
    virtual std::string currentAudioOutDeviceName() const = 0;
    // The sound the audition engine has rendered so far, in frames at its
    // output's rate; 0 for both without an engine that renders here.
    virtual std::uint64_t renderedFrames() const { return 0; }
    // Whether the item the open voice was read from has left its pack since
    // (deleted, moved to another pack, or its pack deleted): a save would
    // store it nowhere.
    virtual bool isItemGone() const { return false; }
    virtual double renderRate() const { return 0.0; }
    // How many element entries the element clipboard holds; a paste gives
    // each an element of its own.
    virtual std::uint64_t clipboardElements() const { return 0; }

    virtual Application::ICommandFacade<Command::Open> &command(Command::Open) const = 0;
    virtual Application::ICommandFacade<Command::Close> &command(Command::Close) const = 0;
    virtual Application::ICommandFacade<Command::Save> &command(Command::Save) const = 0;
    virtual Application::ICommandFacade<Command::AddBank> &command(Command::AddBank) const = 0;
    virtual Application::ICommandFacade<Command::AssignWave> &command(Command::AssignWave) const = 0;
    virtual Application::ICommandFacade<Command::RemoveBank> &command(Command::RemoveBank) const = 0;
    virtual Application::ICommandFacade<Command::DeleteElement> &command(Command::DeleteElement) const = 0;
    virtual Application::ICommandFacade<Command::CutElement> &command(Command::CutElement) const = 0;
    virtual Application::ICommandFacade<Command::CopyElement> &command(Command::CopyElement) const = 0;
    virtual Application::ICommandFacade<Command::PasteElement> &command(Command::PasteElement) const = 0;
    virtual Application::ICommandFacade<Command::Output> &command(Command::Output) const = 0;
    virtual Application::ICommandFacade<Command::Midi> &command(Command::Midi) const = 0;
};

} // namespace CLI
