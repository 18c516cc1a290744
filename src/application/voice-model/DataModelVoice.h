#pragma once
// The voice editor's data model: at most one voice of a pack, open for
// editing. Its parameters form a tree of observable values (built by the
// voice type's manipulator); a preview engine is kept in step with every
// change; the engine's MIDI-input and level reports are relayed as signals.
// It is the open-voice route of the parameters while it lives.

#include "application/command/CommandFacade.h"
#include "application/parameters/OpenVoice.h"
#include "application/parameters/VoiceTree.h"
#include "foundation/soft-synth/ISoftSynth.h"
#include "foundation/core/ParameterFacade.h"
#include "foundation/store/Interfaces.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Application {

class DataModelVoice : public QObject,
                       public Voice::IOpenVoice,
                       public SoftSynth::IMidiInObserver,
                       public SoftSynth::IAudioOutObserver {
    Q_OBJECT
public:
    using IndexType = unsigned long;

    struct Command {
        struct Open {
            struct ArgumentType {
                Database::IStorage *storage = nullptr;
                Database::KeyType packKey;
                Database::KeyType itemKey;
                std::string instrumentId;
            };
            struct ResultType {
                std::int32_t contentType = 19;
                std::int32_t compatibility = 0;
                std::int32_t drumKitElementCount = 79;
            };
        };
        struct Close {
            using ArgumentType = void;
        };
        // Fails (false, logged) when the voice could not be written; the
        // item then keeps its stored bytes.
        struct Save {
            using ArgumentType = void;
        };
        struct EditTag {
            struct ArgumentType {
                QString title;
                QString detail;
            };
        };
        // Adds a key bank to an element and gives it a wave: an audio file
        // imported into the pack, a user wave, or both (the user wave's
        // outcome counts). Answers whether it worked and the new bank's index,
        // or the element's bank count when the bank was taken away again.
        struct AddBank {
            struct ArgumentType {
                struct From {
                    struct File {
                    };
                    struct Database {
                    };
                };
                ArgumentType() = default;
                ArgumentType(From::File, unsigned long element, const QString &file) : element(element), file(file) {}
                ArgumentType(From::Database, unsigned long element, const std::string &waveKey)
                    : element(element), waveKey(waveKey)
                {
                }
                unsigned long element = 0;
                QString file;
                std::string waveKey;
            };
            using ResultType = std::pair<bool, unsigned long>;
            using ProgressType = Progress::Type::Standard;
            static bool succeeded(const ResultType &result) { return result.first; }
        };
        struct RemoveBank {
            struct ArgumentType {
                unsigned long element = 0;
                unsigned long bank = 0;
            };
            static bool succeeded(bool result) { return result; }
        };
        // Gives an existing bank another wave (file, user wave or both).
        struct AssignWave {
            struct ArgumentType {
                struct From {
                    struct File {
                    };
                    struct Database {
                    };
                };
                ArgumentType() = default;
                ArgumentType(From::File, unsigned long element, unsigned long bank, const QString &file)
                    : element(element), bank(bank), file(file)
                {
                }
                ArgumentType(From::Database, unsigned long element, unsigned long bank, const std::string &waveKey)
                    : element(element), bank(bank), waveKey(waveKey)
                {
                }
                unsigned long element = 0;
                unsigned long bank = 0;
                QString file;
                std::string waveKey;
            };
            using ProgressType = Progress::Type::Standard;
            static bool succeeded(bool result) { return result; }
        };
        // The selection's rows are element indexes, taken in their order.
        struct DeleteElement {
            using ArgumentType = Selection<DataModelVoice>;
        };
        // Cut and copy answer the elements whose entries they made, in
        // order; an element that gives no entry (an empty slot) is left out.
        struct CutElement {
            using ArgumentType = Selection<DataModelVoice>;
            using ResultType = std::vector<unsigned long>;
        };
        struct CopyElement {
            using ArgumentType = Selection<DataModelVoice>;
            using ResultType = std::vector<unsigned long>;
        };
        // The first element that receives the clipboard's element entries.
        // The result tells what the run did: the elements that received an
        // entry, in order, and the cut elements it emptied; a run that
        // pasted nothing has failed.
        struct PasteElement {
            using ArgumentType = unsigned long;
            struct ResultType {
                std::vector<unsigned long> pasted;
                std::vector<unsigned long> emptied;
            };
            using ProgressType = Progress::Type::Standard;
            static bool succeeded(const ResultType &result) { return !result.pasted.empty(); }
        };
        // Replaces an element by an element of one of the target model's
        // preset voices; only the path and the element index take part.
        struct PresetElement {
            struct SourceType {
                std::string voiceName;
                std::string voicePath;
                std::string elementLabel;
                unsigned long elementIndex = 0;
            };
            struct ArgumentType {
                unsigned long element = 0;
                SourceType source;
            };
            using ProgressType = Progress::Type::Standard;
            static bool succeeded(bool result) { return result; }
        };
        // Turns an element into a new element playing one user wave.
        struct UserElement {
            struct ArgumentType {
                unsigned long element = 0;
                std::string waveKey;
            };
            using ProgressType = Progress::Type::Standard;
            static bool succeeded(bool result) { return result; }
        };
        // An audio output device name for the preview.
        struct Output {
            using ArgumentType = QString;
        };
        struct Midi {
            struct ArgumentType {
                std::vector<unsigned char> bytes;
            };
        };
    };

    class PImpl;

    DataModelVoice();
    // The user-wave store and the install-target store.
    DataModelVoice(Database::IStorage &waves, Database::IStorage &targets);
    ~DataModelVoice() override;

    template <typename Tag>
    ICommandFacade<Tag> &command(Tag tag = Tag()) const
    {
        return m_commands.get<Tag>([this, tag] { return bodyOf(tag); }, availabilityOf(tag));
    }

    // Accessors; none changes the voice. Absent nodes answer the empty
    // parameter; an identifier beyond its row throws std::out_of_range.
    IParameterFacade *parameter(const VsfParameterId::VoiceCommon::Type &type) const;
    IParameterFacade *parameter(const IndexType &element, const VsfParameterId::Element::Type &type) const;
    IParameterFacade *parameter(const IndexType &element, const IndexType &bank,
                                const VsfParameterId::Bank::Type &type) const;
    IParameterFacade *name(const IndexType &element) const;
    IParameterFacade *name(const IndexType &element, const IndexType &bank) const;
    // The element's mute switch; switching it sends the voice image again
    // with the element silenced there, never in the voice data.
    IParameterFacade *mute(const IndexType &element) const;
    IndexType elementNum() const;
    IndexType bankNum(const IndexType &element) const;
    bool isElementActive(const IndexType &element) const;
    bool isElementPreset(const IndexType &element) const;
    bool isOpen() const;
    // Whether a voice is open whose item has left its pack since it was
    // opened: deleted, moved to another pack, or gone with its pack. A
    // rename keeps the item where it is.
    bool isItemGone() const;
    QString target() const;
    std::string softSynthName() const;
    SoftSynth::TARGET softSynthTarget() const;
    const SoftSynth::ISoftSynth &softSynth() const;

    // The open-voice route.
    void send(const std::vector<unsigned char> &message) override;
    void resend() override;
    IParameterFacade &commonParameter(VsfParameterId::VoiceCommon::Type id) override;

    // Engine reports, from the engine's threads.
    void signal() override;
    void signal(float level) override;

    PImpl &impl() const { return *m_impl; }

signals:
    void reset(const Application::DataModelVoice &model);
    void resetElement(IndexType element);
    void resetSoftSynth(const SoftSynth::ISoftSynth &engine);
    void inputSignal();
    void outputSignal(float level);
    void inputChanged(const QString &name);
    void outputChanged(const QString &name);
    // The open voice was closed because its item left its pack.
    void itemGone();

public slots:
    // Closes the open voice, as Close does, when its item has left its
    // pack, and then tells itemGone(); otherwise does nothing. The facade
    // calls it whenever the library's or the open pack's rows change.
    void followItem();
    void notifyVsfParameterChangedForUpdatingSoftSynth();
    void notifyVsfQxParameterChangedForUpdatingSoftSynthWithMidi(const std::vector<std::uint8_t> &message);

private:
    CommandFacade<Command::Open>::Body bodyOf(Command::Open) const;
    CommandFacade<Command::Close>::Body bodyOf(Command::Close) const;
    CommandFacade<Command::Save>::Body bodyOf(Command::Save) const;
    CommandFacade<Command::EditTag>::Body bodyOf(Command::EditTag) const;
    CommandFacade<Command::AddBank>::Body bodyOf(Command::AddBank) const;
    CommandFacade<Command::RemoveBank>::Body bodyOf(Command::RemoveBank) const;
    CommandFacade<Command::AssignWave>::Body bodyOf(Command::AssignWave) const;
    CommandFacade<Command::DeleteElement>::Body bodyOf(Command::DeleteElement) const;
    CommandFacade<Command::CutElement>::Body bodyOf(Command::CutElement) const;
    CommandFacade<Command::CopyElement>::Body bodyOf(Command::CopyElement) const;
    CommandFacade<Command::PasteElement>::Body bodyOf(Command::PasteElement) const;
    CommandFacade<Command::PresetElement>::Body bodyOf(Command::PresetElement) const;
    CommandFacade<Command::UserElement>::Body bodyOf(Command::UserElement) const;
    CommandFacade<Command::Output>::Body bodyOf(Command::Output) const;
    // The availability of a tag: always, or the tag's own predicate.
    template <typename Tag>
    StatusableAssigned::Predicate availabilityOf(Tag) const
    {
        return StatusableAssigned::AlwaysEnabled();
    }
    StatusableAssigned::Predicate availabilityOf(Command::AddBank) const;
    StatusableAssigned::Predicate availabilityOf(Command::RemoveBank) const;
    StatusableAssigned::Predicate availabilityOf(Command::AssignWave) const;
    StatusableAssigned::Predicate availabilityOf(Command::PasteElement) const;
    StatusableAssigned::Predicate availabilityOf(Command::PresetElement) const;
    StatusableAssigned::Predicate availabilityOf(Command::UserElement) const;
    CommandFacade<Command::Midi>::Body bodyOf(Command::Midi) const;
    DataModelVoice &self() const { return const_cast<DataModelVoice &>(*this); }
    // Closes the open voice (if any) and tells reset and resetSoftSynth.
    void closeVoice();

    std::shared_ptr<PImpl> m_impl;
    CommandSlots m_commands;
    Voice::IOpenVoice *m_previousRoute = nullptr;
};

} // namespace Application
