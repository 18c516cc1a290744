#pragma once
// Stand-in for the voice data model (see README.md here): it exists so that
// the facade can build and own it; no voice opens yet. The pack data model
// is real (Application/Pack/DataModelPack.h). It is already the route by
// which parameters reach the open voice: with no voice open it sends
// nothing and answers the empty parameter.

#include "Application/Command/CommandFacade.h"
#include "Application/Parameters/OpenVoice.h"
#include "foundation/Core/ParameterFacade.h"
#include "foundation/Store/Interfaces.h"

#include <QObject>

#include <stdexcept>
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

class DataModelVoice : public QObject, public Voice::IOpenVoice {
    Q_OBJECT
public:
    // The wave store (the user-wave data source) and the install-target store.
    DataModelVoice(Database::IStorage &waves, Database::IStorage &targets) : m_waves(waves), m_targets(targets)
    {
        m_previousRoute = Voice::setOpenVoice(this);
    }
    ~DataModelVoice() override
    {
        if (Voice::openVoice() == this)
            Voice::setOpenVoice(m_previousRoute);
    }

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

    void send(const std::vector<unsigned char> &) override {}
    void resend() override {}
    IParameterFacade &commonParameter(VsfParameterId::VoiceCommon::Type id) override
    {
        if (id < VsfParameterId::VoiceCommon::First || id > VsfParameterId::VoiceCommon::Last)
            throw std::out_of_range("VoiceCommon");
        return ParameterFacade::empty();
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
    Voice::IOpenVoice *m_previousRoute = nullptr;
};

} // namespace Application
