#pragma once
// What every console command handler receives, and the handlers of the
// command table, one group per unit.

#include <iosfwd>
#include <stdexcept>
#include <string>

namespace Application {
class Facade;
}

namespace CLI {

class Dispatcher;
class Parser;

namespace Commands {

// The parsed line, the facade and the output stream of one command line.
struct Argument {
    const Parser *parser;
    Application::Facade *facade;
    std::ostream *out;
};

using Handler = void (*)(const Dispatcher &, const Argument &);

// Thrown by a handler whose command did not do what was asked; the
// dispatcher ends the line with "failed:<command> <reason>".
class Failure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    ~Failure() override;
};

// Thrown by a handler whose command cannot run in this program at all (its
// model never enables it) or has no audio output to play on. The dispatcher
// ends the line with "unavailable:<command>", or, when the reason is given,
// "unavailable: <reason>".
class Unavailable : public std::runtime_error {
public:
    explicit Unavailable(const std::string &reason = std::string()) : std::runtime_error(reason) {}
    ~Unavailable() override;
};

// What a command needs of the instrument search that the start-up runs in
// the background: nothing; the instrument its first argument names in the
// list of known instruments, unless the profile knows one of that id or
// model name already; the list's rows; or what the search brings whole (the
// list it opens, an instrument's address). A closed list (device-close)
// takes nothing from the search: what reads its rows does not wait then.
enum class SearchNeed { None, Named, List, Whole };

// The one wait of every command on the start-up's search, run by the
// dispatcher before the handler: a command that needs the search while it
// runs waits for its end (at most as long as a search may take), saying so
// on standard error; Ctrl-C ends the wait as a failed "cancelled".
void awaitSearch(const char *command, SearchNeed need, const Argument &argument);

// Dispatcher, application and note commands.
void help(const Dispatcher &, const Argument &);
void quit(const Dispatcher &, const Argument &);
void version(const Dispatcher &, const Argument &);
void batch(const Dispatcher &, const Argument &);
void note(const Dispatcher &, const Argument &);
void n(const Dispatcher &, const Argument &);
void appClipboard(const Dispatcher &, const Argument &);
void appEnvironment(const Dispatcher &, const Argument &);
void appVersion(const Dispatcher &, const Argument &);

// The list of known instruments.
void device(const Dispatcher &, const Argument &);
void deviceOpen(const Dispatcher &, const Argument &);
void deviceClose(const Dispatcher &, const Argument &);
void deviceDeleteTarget(const Dispatcher &, const Argument &);
void deviceImportTarget(const Dispatcher &, const Argument &);
void deviceSearchTarget(const Dispatcher &, const Argument &);
void deviceQuery(const Dispatcher &, const Argument &);
void deviceSize(const Dispatcher &, const Argument &);
void deviceView(const Dispatcher &, const Argument &);

// The open pack.
void pack(const Dispatcher &, const Argument &);
void packOpen(const Dispatcher &, const Argument &);
void packClose(const Dispatcher &, const Argument &);
void packReOpen(const Dispatcher &, const Argument &);
void packQuery(const Dispatcher &, const Argument &);
void packSize(const Dispatcher &, const Argument &);
void packView(const Dispatcher &, const Argument &);
void packCreateVoice(const Dispatcher &, const Argument &);
void packCreateDrum(const Dispatcher &, const Argument &);
void packImportItem(const Dispatcher &, const Argument &);
void packEditItemName(const Dispatcher &, const Argument &);
void packMoveItem(const Dispatcher &, const Argument &);
void packDeleteItem(const Dispatcher &, const Argument &);
void packCopy(const Dispatcher &, const Argument &);
void packCut(const Dispatcher &, const Argument &);
void packPaste(const Dispatcher &, const Argument &);
void packTouchItem(const Dispatcher &, const Argument &);
void packExportPack(const Dispatcher &, const Argument &);

// The library of packs.
void root(const Dispatcher &, const Argument &);
void rootQuery(const Dispatcher &, const Argument &);
void rootSize(const Dispatcher &, const Argument &);
void rootView(const Dispatcher &, const Argument &);
void rootReOpen(const Dispatcher &, const Argument &);
void rootNewPack(const Dispatcher &, const Argument &);
void rootImportPack(const Dispatcher &, const Argument &);
void rootExportPack(const Dispatcher &, const Argument &);
void rootDeletePack(const Dispatcher &, const Argument &);
void rootTouchPack(const Dispatcher &, const Argument &);
void rootEditPackName(const Dispatcher &, const Argument &);
void rootEditPackIcon(const Dispatcher &, const Argument &);
void rootMoveItem(const Dispatcher &, const Argument &);

// The selected install target.
void target(const Dispatcher &, const Argument &);
void targetClose(const Dispatcher &, const Argument &);
void targetExportPack(const Dispatcher &, const Argument &);
void targetOpen(const Dispatcher &, const Argument &);
void targetQuery(const Dispatcher &, const Argument &);
void targetSave(const Dispatcher &, const Argument &);
void targetSendPack(const Dispatcher &, const Argument &);
void targetView(const Dispatcher &, const Argument &);

// The voice being edited.
void voice(const Dispatcher &, const Argument &);
void voiceAddBank(const Dispatcher &, const Argument &);
void voiceAssignWave(const Dispatcher &, const Argument &);
void voiceClose(const Dispatcher &, const Argument &);
void voiceCopyElement(const Dispatcher &, const Argument &);
void voiceCutElement(const Dispatcher &, const Argument &);
void voiceDeleteElement(const Dispatcher &, const Argument &);
void voiceInput(const Dispatcher &, const Argument &);
void voiceMidi(const Dispatcher &, const Argument &);
void voiceOpen(const Dispatcher &, const Argument &);
void voiceOutput(const Dispatcher &, const Argument &);
void voiceParameter(const Dispatcher &, const Argument &);
void voicePasteElement(const Dispatcher &, const Argument &);
void voiceRemoveBank(const Dispatcher &, const Argument &);
void voiceSave(const Dispatcher &, const Argument &);
void voiceView(const Dispatcher &, const Argument &);

// When words given where one name goes, joined by blanks, name a pack or an
// item of the open pack: "; "My Pack" is reached by its row #2 or its key";
// else empty.
std::string reachHint(const Parser &parser, Application::Facade &facade);

// The user waves.
void wave(const Dispatcher &, const Argument &);
void waveClose(const Dispatcher &, const Argument &);
void waveImportWave(const Dispatcher &, const Argument &);
void waveOpen(const Dispatcher &, const Argument &);
void waveReOpen(const Dispatcher &, const Argument &);
void waveRenameWave(const Dispatcher &, const Argument &);
void waveView(const Dispatcher &, const Argument &);

} // namespace Commands
} // namespace CLI
