#pragma once
// Stand-in for the voice data model (see README.md here): it exists so that
// the facade can build and own it; no voice opens yet. The pack data model
// is real (Application/Pack/DataModelPack.h).

#include "Application/Command/CommandFacade.h"
#include "foundation/Store/Interfaces.h"

#include <QObject>

#include <string>
#include <vector>

namespace SoftSynth {

// The audition engine as the device-setting popup reads it.
class ISoftSynth {
public:
    virtual ~ISoftSynth() = default;
    virtual std::vector<std::string> getAudioOutDeviceNameList() const = 0;
    virtual std::string getCurrentAudioOutDeviceName() const = 0;
};

// The engine while no voice is open: no audio output devices.
class EmptySoftSynth : public ISoftSynth {
public:
    std::vector<std::string> getAudioOutDeviceNameList() const override { return {}; }
    std::string getCurrentAudioOutDeviceName() const override { return std::string(); }
};

} // namespace SoftSynth

namespace Application {

class DataModelVoice : public QObject {
    Q_OBJECT
public:
    // The wave store (the user-wave data source) and the install-target store.
    DataModelVoice(Database::IStorage &waves, Database::IStorage &targets) : m_waves(waves), m_targets(targets) {}

    bool isOpen() const { return false; }

    struct Command {
        // An audio output device name for the preview. No voice back end
        // exists yet: handed out without a body, it does nothing.
        struct Output {
            using ArgumentType = QString;
        };
    };

    template <typename Tag>
    ICommandFacade<Tag> &command(Tag = Tag()) const
    {
        return m_commands.get<Tag>([] { return typename CommandFacade<Tag>::Body(); });
    }

    // The engine of the voice under edit; the empty engine while none is.
    const SoftSynth::ISoftSynth &softSynth() const
    {
        static const SoftSynth::EmptySoftSynth empty;
        return empty;
    }

signals:
    // MIDI input reported by the audition engine (on the MIDI thread).
    void inputSignal();
    // The output level in dB of each rendered block (on the audio thread).
    void outputSignal(float level);

private:
    CommandSlots m_commands;
    Database::IStorage &m_waves;
    Database::IStorage &m_targets;
};

} // namespace Application
