#pragma once
// The voice editor's data model: at most one voice of a pack, open for
// editing. Its parameters form a tree of observable values (built by the
// voice type's manipulator); a preview engine is kept in step with every
// change; the engine's MIDI-input and level reports are relayed as signals.
// It is the open-voice route of the parameters while it lives.

#include "Application/Command/CommandFacade.h"
#include "Application/Parameters/OpenVoice.h"
#include "Application/Parameters/VoiceTree.h"
#include "foundation/SoftSynth/ISoftSynth.h"
#include "foundation/Core/ParameterFacade.h"
#include "foundation/Store/Interfaces.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <string>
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
        return m_commands.get<Tag>([this, tag] { return bodyOf(tag); });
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

public slots:
    void notifyVsfParameterChangedForUpdatingSoftSynth();
    void notifyVsfQxParameterChangedForUpdatingSoftSynthWithMidi(const std::vector<std::uint8_t> &message);

private:
    CommandFacade<Command::Open>::Body bodyOf(Command::Open) const;
    CommandFacade<Command::Close>::Body bodyOf(Command::Close) const;
    CommandFacade<Command::Save>::Body bodyOf(Command::Save) const;
    CommandFacade<Command::EditTag>::Body bodyOf(Command::EditTag) const;
    CommandFacade<Command::Output>::Body bodyOf(Command::Output) const;
    CommandFacade<Command::Midi>::Body bodyOf(Command::Midi) const;
    DataModelVoice &self() const { return const_cast<DataModelVoice &>(*this); }

    std::shared_ptr<PImpl> m_impl;
    CommandSlots m_commands;
    Voice::IOpenVoice *m_previousRoute = nullptr;
};

} // namespace Application
