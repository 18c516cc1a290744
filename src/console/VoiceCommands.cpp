// The commands of the voice being edited: open, close and save it, banks and
// waves, elements through the element clipboard, single parameters, the
// engine's devices and raw MIDI bytes; and "note".

#include "application/command/ParameterChanger.h"
#include "console/Bridge.h"
#include "console/Dispatcher.h"
#include "console/ModelRows.h"
#include "console/Models.h"
#include "console/Translator.h"
#include "console/Views.h"
#include "console/VoiceModel.h"
#include "console/VoiceTranslator.h"

#include <algorithm>
#include <thread>

namespace CLI {
namespace Commands {

namespace {

using VoiceCommand = VoiceModel::Command;

QString utf8(const char *text)
{
    return QString::fromUtf8(text != nullptr ? text : "");
}

template <typename Tag>
void runVoice(const Argument &argument, const typename Tag::ArgumentType &value)
{
    Bridge::run(Models::voice(argument).command(Tag()), value, *argument.out);
}

template <typename Tag>
void runVoice(const Argument &argument)
{
    Bridge::run(Models::voice(argument).command(Tag()), *argument.out);
}

std::vector<std::uint64_t> elements(const Argument &argument)
{
    return Translator::Voice(Models::voice(argument)).toSelection(*argument.parser).rows;
}

} // namespace

void voice(const Dispatcher &dispatcher, const Argument &)
{
    dispatcher("voice-view -p");
}

void voiceView(const Dispatcher &, const Argument &argument)
{
    Bridge::run(make(VoiceView(), argument), *argument.out);
}


void voiceOpen(const Dispatcher &, const Argument &argument)
{
    const Parser &parser = *argument.parser;
    Translator::Exception::raiseIf(parser.argc() > 0, "no voice", "pack-view");
    const PackModel &pack = Models::pack(argument);
    const auto source = pack.toSource(Translator::toIndex(pack, parser.argv(0)));
    VoiceModel::Source item;
    item.source = source.first.first;
    item.pack = source.first.second;
    item.item = source.second.key;
    runVoice<VoiceCommand::Open>(argument, {item, QString()});
}

void voiceClose(const Dispatcher &, const Argument &argument)
{
    runVoice<VoiceCommand::Close>(argument);
}

void voiceSave(const Dispatcher &, const Argument &argument)
{
    runVoice<VoiceCommand::Save>(argument);
}

void voiceAddBank(const Dispatcher &, const Argument &argument)
{
    const Translator::Voice translator(Models::voice(argument));
    const Translator::Voice::Indexes at = translator.testOption(*argument.parser);
    translator.raiseIfElement(at);
    runVoice<VoiceCommand::AddBank>(argument, {at.element, utf8(argument.parser->argv(0)), std::string()});
}

void voiceAssignWave(const Dispatcher &, const Argument &argument)
{
    const Translator::Voice translator(Models::voice(argument));
    const Translator::Voice::Indexes at = translator.testOption(*argument.parser);
    translator.raiseIfBank(at);
    Translator::Exception::raiseIf(argument.parser->argc() > 0, "no path", "");
    runVoice<VoiceCommand::AssignWave>(argument,
                                       {at.element, at.bank, utf8(argument.parser->argv(0)), std::string()});
}

void voiceRemoveBank(const Dispatcher &, const Argument &argument)
{
    const Translator::Voice translator(Models::voice(argument));
    Translator::Voice::Indexes at = translator.testOption(*argument.parser);
    translator.raiseIfBank(at);
    if (argument.parser->argc() > 0) {
        at.bank = translator.toBank(at.element, argument.parser->argv(0));
        translator.raiseIfBank(at);
    }
    runVoice<VoiceCommand::RemoveBank>(argument, {at.element, at.bank});
}

void voiceCopyElement(const Dispatcher &, const Argument &argument)
{
    runVoice<VoiceCommand::CopyElement>(argument, elements(argument));
}

void voiceCutElement(const Dispatcher &, const Argument &argument)
{
    runVoice<VoiceCommand::CutElement>(argument, elements(argument));
}

void voiceDeleteElement(const Dispatcher &, const Argument &argument)
{
    runVoice<VoiceCommand::DeleteElement>(argument, elements(argument));
}

void voicePasteElement(const Dispatcher &, const Argument &argument)
{
    const std::vector<std::uint64_t> rows = elements(argument);
    Translator::Exception::raiseIf(!rows.empty(), "no element", "voice-view -s");
    runVoice<VoiceCommand::PasteElement>(argument, rows.front());
}

void voiceParameter(const Dispatcher &, const Argument &argument)
{
    const Parser &parser = *argument.parser;
    if (parser.argc() >= 2) {
        const Translator::Voice translator(Models::voice(argument));
        Application::IParameterFacade &parameter =
            translator.toParameter(translator.testOption(parser), parser.argv(0));
        // Made before the edit, the change records the value to give back
        // when it is dropped without having run.
        const auto change = Application::ParameterChanger::command(parameter);
        if (Translator::Voice::edit(parameter, parser.argv(1)))
            Bridge::run(*change, *argument.out);
    }
    Bridge::run(make(VoiceQuery(), argument), *argument.out);
}

void voiceMidi(const Dispatcher &, const Argument &argument)
{
    const Parser &parser = *argument.parser;
    std::vector<unsigned char> bytes;
    if (parser.isExist("all-sound-off")) {
        bytes = {0xB0, 0x78, 0x00};
    } else {
        if (parser.isExist("note-off"))
            bytes.push_back(0x80);
        if (parser.isExist("note-on"))
            bytes.push_back(0x90);
        for (unsigned long i = 0; i < parser.argc(); ++i)
            bytes.push_back(static_cast<unsigned char>(Translator::toInterger<int>(parser.argv(i)) & 0xFF));
    }
    runVoice<VoiceCommand::Midi>(argument, bytes);
}

void voiceInput(const Dispatcher &, const Argument &argument)
{
    Models::MidiInput device;
    const bool present = Models::midiInput(argument, device);
    if (argument.parser->argc() == 0) {
        Bridge::run(present ? make(VoiceInput(), argument) : View<VoiceInput>(), *argument.out);
        return;
    }
    // Only a port of the list is chosen: another name, or a number past the
    // list, is refused and nothing is saved.
    const std::string given = argument.parser->argv(0);
    const std::string name = Translator::toContain(device.names, given.c_str());
    if (std::find(device.names.begin(), device.names.end(), name) == device.names.end()) {
        *argument.out << "failed:voice-input " << given << ": no such MIDI input" << std::endl;
        return;
    }
    Models::selectMidiInput(argument, QString::fromLocal8Bit(name.c_str()));
}

void voiceOutput(const Dispatcher &, const Argument &argument)
{
    const VoiceModel &voice = Models::voice(argument);
    if (voice.audioOutDeviceNames().empty()) {
        // No engine, or one without a device: nothing can be chosen.
        Formatter{*argument.out}("unavailable: audio output");
        return;
    }
    if (argument.parser->argc() == 0) {
        Bridge::run(make(VoiceOutput(), argument), *argument.out);
        return;
    }
    const std::string name = Translator::toContain(voice.audioOutDeviceNames(), argument.parser->argv(0));
    runVoice<VoiceCommand::Output>(argument, QString::fromLocal8Bit(name.c_str()));
}

template <>
View<VoiceInput> make(VoiceInput, const Argument &argument)
{
    Models::MidiInput device;
    Models::midiInput(argument, device);
    std::ostream &out = *argument.out;
    return makeFacade<VoiceInput>([device, &out] { viewDevices(out, device.names, device.current); });
}

void note(const Dispatcher &, const Argument &argument)
{
    const char *text = argument.parser->argv(0);
    // A key is one MIDI data byte: a larger number would wrap to another key.
    const bool fits = text == nullptr || Translator::toInterger<unsigned long>(text) <= 127;
    Translator::Exception::raiseIf(fits, "requires <key 0-127>", nullptr);
    const unsigned char key = text != nullptr ? Translator::toInterger<unsigned char>(text) : 60;
    auto &midi = Models::voice(argument).command(VoiceCommand::Midi());
    if (!midi.isEnable()) {
        // Nothing can sound: say so once, and hold nothing.
        Bridge::run(midi, std::vector<unsigned char>{0x90, key, 0x64}, *argument.out);
        return;
    }
    const VoiceModel &voice = Models::voice(argument);
    if (voice.audioOutDeviceNames().empty() || voice.currentAudioOutDeviceName().empty()) {
        // Nothing would sound: say so, send nothing and hold nothing.
        Formatter{*argument.out}("unavailable: audio output");
        return;
    }
    Bridge::run(midi, std::vector<unsigned char>{0x90, key, 0x64}, *argument.out);
    std::this_thread::sleep_for(Models::noteLength());
    Bridge::run(midi, std::vector<unsigned char>{0x80, key, 0x64}, *argument.out);
}

void n(const Dispatcher &dispatcher, const Argument &)
{
    dispatcher("note");
}

} // namespace Commands
} // namespace CLI
