// The commands of the voice being edited: open, close and save it, banks and
// waves, elements through the element clipboard, single parameters, the
// engine's devices and raw MIDI bytes; and "note".

#include "application/command/ParameterChanger.h"
#include "console/Bridge.h"
#include "console/Formatter.h"
#include "console/LongRun.h"
#include "console/Dispatcher.h"
#include "console/ModelRows.h"
#include "console/Models.h"
#include "console/Translator.h"
#include "console/Views.h"
#include "console/VoiceModel.h"
#include "foundation/io/WriteFailure.h"
#include "console/VoiceTranslator.h"

#include "vsf/voice-base/vsf_wvfm.h"

#include <QFileInfo>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>
#include <thread>

namespace CLI {
namespace Commands {

namespace {

using VoiceCommand = VoiceModel::Command;

// Holds a key for `length` of sound as the engine's output plays it: until
// the output has taken that many frames since the key went down, whatever
// the pace of the thread that renders them (a loaded machine, the "WAV file"
// output catching up after a delay). An output that takes nothing for a
// whole `length` of wall time ends the hold, so a stalled device never holds
// the console; without an engine that renders here the key is held for
// `length` of wall time.
void holdKey(const VoiceModel &voice, std::chrono::milliseconds length)
{
    const double rate = voice.renderRate();
    if (rate <= 0.0) {
        std::this_thread::sleep_for(length);
        return;
    }
    const auto frames = static_cast<std::uint64_t>(std::llround(rate * double(length.count()) / 1000.0));
    const std::uint64_t start = voice.renderedFrames();
    std::uint64_t seen = start;
    auto moved = std::chrono::steady_clock::now();
    while (seen - start < frames) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        const std::uint64_t now = voice.renderedFrames();
        const auto clock = std::chrono::steady_clock::now();
        if (now != seen) {
            seen = now;
            moved = clock;
        } else if (clock - moved >= length) {
            return;
        }
    }
}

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

// As runVoice; a run the model refused fails with the reason.
template <typename Tag>
void runVoiceReporting(const Argument &argument, const typename Tag::ArgumentType &value, const std::string &reason)
{
    Bridge::runReporting(Models::voice(argument).command(Tag()), value, *argument.out, reason.c_str());
}

// The commands that change the voice need one open (a voice has elements).
void requireVoice(const Argument &argument)
{
    if (Models::voice(argument).elementNum() == 0)
        throw Failure("no voice is open");
}

// A wave file named on the line must be there before the voice is touched;
// a loop of it that cannot be used is told.
void requireFile(const Argument &argument, const char *path)
{
    if (path == nullptr || *path == '\0')
        return;
    const std::string notAFile = Report::notAFile(path);
    if (!notAFile.empty())
        throw Failure(std::string(path) + ": " + notAFile);
    const std::string wrong = Report::wrongContent(path, {"wav", "aif"}, "a WAV file");
    if (!wrong.empty())
        throw Failure(std::string(path) + ": " + wrong);
    Report::loopWarning(*argument.out, argument.parser->subject(), path);
}

// Why a wave file could not be given to a bank: what the file itself is
// refused for, else `otherwise`.
std::string unplaced(const std::string &path, const char *otherwise)
{
    const std::string refusal = Report::waveRefusal(path);
    return refusal.empty() ? std::string(otherwise) : refusal;
}

// "#1 #3" for the elements of a selection.
std::string indexesOf(const std::vector<std::uint64_t> &rows)
{
    std::string text;
    for (std::uint64_t row : rows)
        text += (text.empty() ? "#" : " #") + std::to_string(row);
    return text;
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
    if (!pack.isOpen())
        throw Failure("no pack is open");
    const auto source = pack.toSource(Translator::toIndex(pack, parser.argv(0)));
    VoiceModel::Source item;
    item.source = source.first.first;
    item.pack = source.first.second;
    item.item = source.second.key;
    const std::string name = Formatter::printable(source.second.name);
    auto &command = Models::voice(argument).command(VoiceCommand::Open());
    Bridge::run(command, {item, QString()}, *argument.out);
    // A voice the open target's model cannot play is loaded to be looked
    // at, not edited; anything else that opens nothing is no voice.
    if (!command)
        throw Failure(name + (Models::voice(argument).elementNum() > 0
                                  ? ": the open target's model cannot play this voice; it is shown, not edited"
                                  : ": not a voice this editor opens"));
    Bridge::changed(*argument.out, name);
}

void voiceClose(const Dispatcher &, const Argument &argument)
{
    requireVoice(argument);
    runVoice<VoiceCommand::Close>(argument);
}

void voiceSave(const Dispatcher &, const Argument &argument)
{
    requireVoice(argument);
    if (Models::voice(argument).isItemGone())
        throw Failure("the voice's item is no longer in its pack: it was deleted or moved");
    auto &command = Models::voice(argument).command(VoiceCommand::Save());
    // The save runs here: a write the disk refused is this watch's.
    const Application::IO::WriteFailure::Watch watch;
    Bridge::run(command, *argument.out);
    if (!command)
        throw Failure(Bridge::withReason("the voice could not be written to its pack", watch));
}

void voiceAddBank(const Dispatcher &, const Argument &argument)
{
    requireVoice(argument);
    const Translator::Voice translator(Models::voice(argument));
    const Translator::Voice::Indexes at = translator.testOption(*argument.parser);
    translator.raiseIfElement(at);
    const char *path = argument.parser->argv(0);
    requireFile(argument, path);
    const VoiceModel &voice = Models::voice(argument);
    const std::uint64_t banks = voice.bankNum(at.element);
    if (banks >= VSF::WAVEFORM::KEYBANK_LIMIT)
        throw Failure("element #" + std::to_string(at.element) + " holds the most banks an element can (" +
                      std::to_string(VSF::WAVEFORM::KEYBANK_LIMIT) + ")");
    // The wave is stored here, a long command: a write the disk refused is
    // this watch's.
    const Application::IO::WriteFailure::Watch watch;
    bool cancelled = false;
    static const char *const kName = "voice-add-bank";
    runLong(voice.command(VoiceCommand::AddBank()), {at.element, utf8(path), std::string()}, kName, *argument.out,
            &cancelled);
    // The model takes the bank back when no wave could be placed in it.
    if (voice.bankNum(at.element) <= banks && cancelled)
        throw Failure("cancelled");
    if (voice.bankNum(at.element) <= banks)
        throw Failure(path != nullptr
                          ? Bridge::withReason(std::string(path) + ": " +
                                                   unplaced(path, "the wave could not be placed in a new bank"),
                                               watch)
                          : std::string("a bank needs a wave file"));
    Bridge::changed(*argument.out, "element #" + std::to_string(at.element) + " bank #" + std::to_string(banks));
}

void voiceAssignWave(const Dispatcher &, const Argument &argument)
{
    requireVoice(argument);
    const Translator::Voice translator(Models::voice(argument));
    const Translator::Voice::Indexes at = translator.testOption(*argument.parser);
    translator.raiseIfBank(at);
    Translator::Exception::raiseIf(argument.parser->argc() > 0, "no path", "");
    const std::string path = argument.parser->argv(0);
    requireFile(argument, path.c_str());
    // A long command: the wave is stored here, and a write the disk refused
    // is this watch's.
    const Application::IO::WriteFailure::Watch watch;
    auto &command = Models::voice(argument).command(VoiceCommand::AssignWave());
    bool cancelled = false;
    runLong(command, {at.element, at.bank, utf8(path.c_str()), std::string()}, "voice-assign-wave", *argument.out,
            &cancelled);
    if (!command && cancelled)
        throw Failure("cancelled");
    if (!command)
        throw Failure(Bridge::withReason(path + ": " + unplaced(path, "the wave could not be assigned"), watch));
    Bridge::changed(*argument.out,
                    "element #" + std::to_string(at.element) + " bank #" + std::to_string(at.bank) + " " + path);
}

void voiceRemoveBank(const Dispatcher &, const Argument &argument)
{
    requireVoice(argument);
    const Translator::Voice translator(Models::voice(argument));
    Translator::Voice::Indexes at = translator.testOption(*argument.parser);
    translator.raiseIfBank(at);
    if (argument.parser->argc() > 0) {
        at.bank = translator.toBank(at.element, argument.parser->argv(0));
        translator.raiseIfBank(at);
    }
    runVoiceReporting<VoiceCommand::RemoveBank>(argument, {at.element, at.bank}, "the bank could not be removed");
    Bridge::changed(*argument.out, "element #" + std::to_string(at.element) + " bank #" + std::to_string(at.bank));
}

// The elements named, each one the voice holds: an empty slot (a drum
// kit's key without an element) is refused before anything runs, as there
// is nothing in it to `verb` (a delete would make a bare element there).
std::vector<std::uint64_t> filledElements(const Argument &argument, const char *verb)
{
    requireVoice(argument);
    const std::vector<std::uint64_t> rows = elements(argument);
    const VoiceModel &voice = Models::voice(argument);
    for (std::uint64_t row : rows)
        if (voice.name(row).text().isEmpty())
            throw Failure("element #" + std::to_string(row) + " is an empty slot: there is nothing to " + verb);
    return rows;
}

// Cut and copy put every element named on the element clipboard, or none;
// an element the voice library could not write fails the command, which
// names the ones it did put there.
template <typename Tag>
void toClipboard(const Argument &argument, const char *verb)
{
    const std::vector<std::uint64_t> rows = filledElements(argument, verb);
    const VoiceModel &voice = Models::voice(argument);
    auto &command = voice.command(Tag());
    Bridge::run(command, rows, *argument.out);
    const std::vector<std::uint64_t> &made = command.result();
    if (made.size() < rows.size())
        throw Failure(made.empty() ? std::string("no element could be put on the element clipboard")
                                   : "only " + indexesOf(made) + " could be put on the element clipboard");
    Bridge::changed(*argument.out, indexesOf(rows));
}

void voiceCopyElement(const Dispatcher &, const Argument &argument)
{
    toClipboard<VoiceCommand::CopyElement>(argument, "copy");
}

void voiceCutElement(const Dispatcher &, const Argument &argument)
{
    toClipboard<VoiceCommand::CutElement>(argument, "cut");
}

void voiceDeleteElement(const Dispatcher &, const Argument &argument)
{
    const std::vector<std::uint64_t> rows = filledElements(argument, "delete");
    runVoiceReporting<VoiceCommand::DeleteElement>(argument, rows, "the elements could not be deleted");
    Bridge::changed(*argument.out, indexesOf(rows));
}

void voicePasteElement(const Dispatcher &, const Argument &argument)
{
    requireVoice(argument);
    const std::vector<std::uint64_t> rows = elements(argument);
    Translator::Exception::raiseIf(!rows.empty(), "no element", "voice-view -s");
    const VoiceModel &voice = Models::voice(argument);
    auto &command = voice.command(VoiceCommand::PasteElement());
    // The model takes a paste only while the clipboard holds elements.
    if (!command.isEnable())
        throw Failure("nothing was pasted (the element clipboard is empty)");
    // Each entry goes to an element of its own, from the one named on: a
    // paste that would pass entries over for want of elements is refused
    // before any is pasted.
    const std::uint64_t first = rows.front();
    const std::uint64_t entries = voice.clipboardElements();
    const std::uint64_t room = voice.elementNum() - first;
    if (entries > room)
        throw Failure("the element clipboard holds " + std::to_string(entries) + " elements; from #" +
                      std::to_string(first) + " the voice has room for " + std::to_string(room));
    Bridge::run(command, first, *argument.out);
    const VoiceModel::Command::PasteElement::ResultType &done = command.result();
    if (done.pasted.empty())
        throw Failure("nothing was pasted: the element clipboard's entries could not be read into this voice");
    const std::string moved = done.emptied.empty() ? std::string() : " (moved from " + indexesOf(done.emptied) + ")";
    if (done.pasted.size() < entries)
        throw Failure("only " + indexesOf(done.pasted) + moved + " of the " + std::to_string(entries) +
                      " elements could be pasted; the others could not be read into this voice");
    Bridge::changed(*argument.out, indexesOf(done.pasted) + moved);
}

void voiceParameter(const Dispatcher &, const Argument &argument)
{
    // With no voice there is no parameter to read or set: said so, rather
    // than that the name is not one.
    requireVoice(argument);
    const Parser &parser = *argument.parser;
    const Translator::Voice translator(Models::voice(argument));
    Application::IParameterFacade &parameter = translator.toParameter(translator.testOption(parser), parser.argv(0));
    // A number this voice's type makes no parameter for names none: its
    // line would show nothing, and a value given for it would go nowhere.
    if (parameter.isEmpty())
        throw Failure(std::string("no parameter \"") + parser.argv(0) + "\"");
    if (parser.argc() >= 2) {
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
    // With no voice there is no engine to hear the bytes: the model would
    // drop them, so the line does not say they went.
    requireVoice(argument);
    runVoice<VoiceCommand::Midi>(argument, bytes);
    std::string sent;
    static const char digits[] = "0123456789ABCDEF";
    for (unsigned char byte : bytes) {
        if (!sent.empty())
            sent += ' ';
        sent += digits[byte >> 4];
        sent += digits[byte & 0xF];
    }
    Bridge::changed(*argument.out, sent);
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
    if (std::find(device.names.begin(), device.names.end(), name) == device.names.end())
        throw Failure(given + ": no such MIDI input");
    Models::selectMidiInput(argument, QString::fromLocal8Bit(name.c_str()));
    Bridge::changed(*argument.out, name);
}

void voiceOutput(const Dispatcher &, const Argument &argument)
{
    const VoiceModel &voice = Models::voice(argument);
    const std::vector<std::string> names = voice.audioOutDeviceNames();
    // No engine, or one without a device: nothing can be chosen.
    if (names.empty())
        throw Unavailable("audio output");
    if (argument.parser->argc() == 0) {
        Bridge::run(make(VoiceOutput(), argument), *argument.out);
        return;
    }
    // Only an output of the list is chosen, as for the MIDI input.
    const std::string given = argument.parser->argv(0);
    const std::string name = Translator::toContain(names, given.c_str());
    if (std::find(names.begin(), names.end(), name) == names.end())
        throw Failure(given + ": no such audio output");
    runVoice<VoiceCommand::Output>(argument, QString::fromLocal8Bit(name.c_str()));
    Bridge::changed(*argument.out, name);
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
    // Nothing would sound: say so, send nothing and hold nothing.
    if (voice.audioOutDeviceNames().empty() || voice.currentAudioOutDeviceName().empty())
        throw Unavailable("audio output");
    Bridge::run(midi, std::vector<unsigned char>{0x90, key, 0x64}, *argument.out);
    holdKey(voice, Models::noteLength());
    Bridge::run(midi, std::vector<unsigned char>{0x80, key, 0x64}, *argument.out);
    Bridge::changed(*argument.out, "key " + std::to_string(key));
}

void n(const Dispatcher &dispatcher, const Argument &)
{
    dispatcher("note");
}

} // namespace Commands
} // namespace CLI
