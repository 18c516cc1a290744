#include "console/Models.h"

#include "application/facade/Facade.h"
#include "application/root/DataModelRoot.h"
#include "application/target/DataModelTarget.h"
#include "application/target/InstallTarget.h"
#include "application/waves/DataModelWave.h"
#include "console/Bridge.h"
#include "console/FacadeVoice.h"
#include "console/standins/NoVoice.h"
#include "application/voice-model/DataModelVoice.h"

#include <memory>
#include <stdexcept>

namespace CLI {
namespace Models {

namespace {

const VoiceModel *g_voice = nullptr;

template <typename T>
T &member(const std::unique_ptr<T> &pointer, const char *what)
{
    if (!pointer)
        throw Commands::Unavailable(what);
    return *pointer;
}

} // namespace

Application::DataModelRoot &root(const Commands::Argument &argument)
{
    return member(argument.facade->data.model.root, "library");
}

Application::DataModelWave &wave(const Commands::Argument &argument)
{
    return member(argument.facade->data.model.wave, "user waves");
}

Application::DataModelTarget &targets(const Commands::Argument &argument)
{
    return member(argument.facade->data.model.target, "instruments");
}

PackModel &pack(const Commands::Argument &argument)
{
    return member(argument.facade->data.model.pack, "pack");
}

Application::InstallTarget &installTarget(const Commands::Argument &argument)
{
    return member(argument.facade->data.target, "install target");
}

const VoiceModel &voice(const Commands::Argument &argument)
{
    if (g_voice != nullptr)
        return *g_voice;
    Application::DataModelVoice *model =
        argument.facade != nullptr ? argument.facade->data.model.voice.get() : nullptr;
    if (model == nullptr)
        return NoVoice::instance();
    // One adapter over the facade's voice data model.
    static std::unique_ptr<FacadeVoice> adapter;
    static const Application::DataModelVoice *adapted = nullptr;
    if (!adapter || adapted != model) {
        adapter = std::make_unique<FacadeVoice>(*model);
        adapted = model;
    }
    return *adapter;
}

void useVoice(const VoiceModel *model)
{
    g_voice = model;
}

} // namespace Models
} // namespace CLI

namespace CLI {
namespace Models {

namespace {

std::chrono::milliseconds g_noteLength{1000};

} // namespace

bool midiInput(const Commands::Argument &argument, MidiInput &device)
{
    const std::shared_ptr<SoftSynth::IMIDIIn> &port = argument.facade->midiInDevice;
    if (!port)
        return false;
    device.names = port->getDeviceNameList();
    device.current = port->getDeviceName();
    return true;
}

void selectMidiInput(const Commands::Argument &argument, const QString &name)
{
    Bridge::run(argument.facade->command<Application::Facade::Command::Input>(), name, *argument.out);
}

std::chrono::milliseconds noteLength()
{
    return g_noteLength;
}

void setNoteLength(std::chrono::milliseconds length)
{
    g_noteLength = length;
}

} // namespace Models
} // namespace CLI
