#include "console/Bridge.h"
#include "console/Output.h"
#include "console/Translator.h"

#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <utility>

namespace CLI {
namespace Bridge {

namespace {

using namespace Commands;

const Parser::Descriptor kEnvironment[] = {
    {"verbose", "v", nullptr, nullptr, ""},
};
const Parser::Descriptor kOutputFile[] = {
    {"output", "o", nullptr, nullptr, ""},
};
const Parser::Descriptor kVoiceView[] = {
    {"all", "a", nullptr, nullptr, nullptr},     {"structure", "s", nullptr, nullptr, nullptr},
    {"parameter", "p", nullptr, nullptr, nullptr}, {"element", "e", nullptr, nullptr, ""},
    {"bank", "b", nullptr, nullptr, ""},
};
const Parser::Descriptor kBasicVoice[] = {
    {"element", "e", nullptr, nullptr, ""},
    {"bank", "b", nullptr, nullptr, ""},
};
const Parser::Descriptor kMidi[] = {
    {"all-sound-off", "a", nullptr, nullptr, nullptr},
    {"note-off", "n", nullptr, nullptr, nullptr},
    {"note-on", "N", nullptr, nullptr, nullptr},
};

// Whether the text is a whole decimal number from `least` to `most` (a
// "-" only where the range holds negative numbers; leading zeros count for
// nothing; one past 64 bits is out of range, never wrapped or cut).
bool isNumberIn(const char *text, long long least, long long most)
{
    long long value = 0;
    return Translator::toWholeNumber(text, value) && value >= least && value <= most;
}

// "\"<text>\" is not <what> (<least> to <most>)": the one refusal of a
// number argument, whether the text is no number or one outside the range.
std::string notIn(const char *text, const char *what, long long least, long long most, const char *more = "")
{
    return "\"" + std::string(text) + "\" is not " + what + " (" + std::to_string(least) + " to " +
           std::to_string(most) + more + ")";
}

// The positional argument at `index`, when given, must be a number from 0
// to `most`; `what` names it.
template <unsigned long Index, long long Most>
std::string numberAt(const Parser &parser, const char *what)
{
    if (parser.argc() <= Index || isNumberIn(parser.argv(Index), 0, Most))
        return std::string();
    return notIn(parser.argv(Index), what, 0, Most);
}

std::string keyCheck(const Parser &parser)
{
    return numberAt<0, 127>(parser, "a key");
}

// A drum kit has one element per key.
std::string elementCountCheck(const Parser &parser)
{
    return numberAt<1, 128>(parser, "an element count");
}

std::string positionCheck(const Parser &parser)
{
    return numberAt<1, 999999999>(parser, "a position");
}

// A byte of a MIDI message is read as a whole number of 32 bits, of which
// the low eight are sent (300 sends 2C, -1 sends FF); a number past that
// reading would send its nearest limit's bits, so it is refused.
std::string bytesCheck(const Parser &parser)
{
    // All sound off is sent alone: what stands beside it would be dropped.
    if (parser.isExist("all-sound-off")) {
        const std::pair<const char *, const char *> switches[] = {{"note-off", "-n"}, {"note-on", "-N"}};
        for (const auto &other : switches)
            if (parser.isExist(other.first))
                return std::string("option \"") + other.second +
                       "\" does not go with -a (it sends all sound off alone)";
        if (parser.argc() > 0)
            return "unexpected argument \"" + std::string(parser.argv(0)) + "\" (-a sends all sound off alone)";
    }
    constexpr long long least = std::numeric_limits<std::int32_t>::min();
    constexpr long long most = std::numeric_limits<std::int32_t>::max();
    for (unsigned long i = 0; i < parser.argc(); ++i) {
        if (!isNumberIn(parser.argv(i), least, most))
            return notIn(parser.argv(i), "a byte", least, most, "; its low eight bits are sent");
    }
    return std::string();
}

// A new bank goes after the element's last: a bank named for it would be
// dropped, so none is taken.
std::string addBankCheck(const Parser &parser)
{
    if (parser.isExist("bank"))
        return "option \"-b\" does not go with voice-add-bank (a new bank goes after the element's last)";
    return std::string();
}

using Need = Commands::SearchNeed;

#define OMBREL_NO_OPTIONS nullptr, nullptr
#define OMBREL_OPTIONS(set) std::begin(set), std::end(set)

// Written in ascending byte order of the names: the lookup is a binary
// search and nothing sorts the table.
const Invoker kInvokers[] = {
    {"?", OMBREL_NO_OPTIONS, &Commands::help, "[<command>]", 0, 1, Answer::View},
    {"app-clipboard", OMBREL_NO_OPTIONS, &appClipboard, "[<#index|key>]", 0, 1, Answer::View},
    {"app-environment", OMBREL_OPTIONS(kEnvironment), &appEnvironment, "[-v <level>]", 0, 0, Answer::View},
    {"app-version", OMBREL_NO_OPTIONS, &appVersion, "", 0, 0, Answer::View},
    {"batch", OMBREL_NO_OPTIONS, &batch, "<file>...", 1, kAnyCount, Answer::Change, nullptr, File::Read},
    {"device", OMBREL_NO_OPTIONS, &device, "", 0, 0, Answer::View, nullptr, File::None, Need::List},
    {"device-close", OMBREL_NO_OPTIONS, &deviceClose, "", 0, 0, Answer::Change},
    {"device-delete-target", OMBREL_NO_OPTIONS, &deviceDeleteTarget, "<#index|id|name>", 1, 1, Answer::Change, nullptr, File::None, Need::Named},
    {"device-import-target", OMBREL_NO_OPTIONS, &deviceImportTarget, "<file>", 1, 1, Answer::Change},
    {"device-open", OMBREL_NO_OPTIONS, &deviceOpen, "", 0, 0, Answer::Change, nullptr, File::None, Need::Whole},
    {"device-query", OMBREL_NO_OPTIONS, &deviceQuery, "<#index|id|name>", 1, 1, Answer::View, nullptr, File::None, Need::Named},
    {"device-search-target", OMBREL_NO_OPTIONS, &deviceSearchTarget, "", 0, 0, Answer::Change},
    {"device-size", OMBREL_NO_OPTIONS, &deviceSize, "", 0, 0, Answer::View, nullptr, File::None, Need::List},
    {"device-view", OMBREL_NO_OPTIONS, &deviceView, "", 0, 0, Answer::View, nullptr, File::None, Need::List},
    {"exit", OMBREL_NO_OPTIONS, &quit, "", 0, 0, Answer::Quiet},
    {"help", OMBREL_NO_OPTIONS, &Commands::help, "[<command>]", 0, 1, Answer::View},
    {"n", OMBREL_NO_OPTIONS, &n, "", 0, 0, Answer::Change},
    {"note", OMBREL_NO_OPTIONS, &note, "[<key 0-127>]", 0, 1, Answer::Change, &keyCheck},
    {"pack", OMBREL_NO_OPTIONS, &pack, "", 0, 0, Answer::View},
    {"pack-close", OMBREL_NO_OPTIONS, &packClose, "", 0, 0, Answer::Change},
    {"pack-copy", OMBREL_NO_OPTIONS, &packCopy, "<item>...", 1, kAnyCount, Answer::Change},
    {"pack-create-drum", OMBREL_NO_OPTIONS, &packCreateDrum, "[<name> [<elements 0-128>]]", 0, 2, Answer::Change,
     &elementCountCheck},
    {"pack-create-voice", OMBREL_NO_OPTIONS, &packCreateVoice, "[<name>]", 0, 1, Answer::Change},
    {"pack-cut", OMBREL_NO_OPTIONS, &packCut, "<item>...", 1, kAnyCount, Answer::Change},
    {"pack-delete-item", OMBREL_NO_OPTIONS, &packDeleteItem, "<item>...", 1, kAnyCount, Answer::Change},
    {"pack-edit-item-name", OMBREL_NO_OPTIONS, &packEditItemName, "<item> <name>", 2, 2, Answer::Change},
    {"pack-export-pack", OMBREL_OPTIONS(kOutputFile), &packExportPack, "[-o <file>] [<item>...]", 0, kAnyCount, Answer::Change,
     nullptr, File::Write},
    {"pack-import-item", OMBREL_NO_OPTIONS, &packImportItem, "<file> [<position>]", 1, 2, Answer::Change, &positionCheck,
     File::Import},
    {"pack-move-item", OMBREL_NO_OPTIONS, &packMoveItem, "<item>... [<destination item>]", 1, kAnyCount, Answer::Change},
    {"pack-open", OMBREL_NO_OPTIONS, &packOpen, "<#index|@lsb|key|name>", 1, 1, Answer::Change},
    {"pack-paste", OMBREL_NO_OPTIONS, &packPaste, "", 0, 0, Answer::Change},
    {"pack-query", OMBREL_NO_OPTIONS, &packQuery, "<#index|key|name>", 1, 1, Answer::View},
    {"pack-re-open", OMBREL_NO_OPTIONS, &packReOpen, "", 0, 0, Answer::Change},
    {"pack-size", OMBREL_NO_OPTIONS, &packSize, "", 0, 0, Answer::View},
    {"pack-touch-item", OMBREL_NO_OPTIONS, &packTouchItem, "<item>...", 1, kAnyCount, Answer::Change},
    {"pack-view", OMBREL_NO_OPTIONS, &packView, "", 0, 0, Answer::View},
    {"q", OMBREL_NO_OPTIONS, &quit, "", 0, 0, Answer::Quiet},
    {"quit", OMBREL_NO_OPTIONS, &quit, "", 0, 0, Answer::Quiet},
    {"root", OMBREL_NO_OPTIONS, &root, "", 0, 0, Answer::View},
    {"root-delete-pack", OMBREL_NO_OPTIONS, &rootDeletePack, "<pack>", 1, 1, Answer::Change},
    {"root-edit-pack-icon", OMBREL_NO_OPTIONS, &rootEditPackIcon, "<pack> <image file>", 2, 2, Answer::Change, nullptr,
     File::Read},
    {"root-edit-pack-name", OMBREL_NO_OPTIONS, &rootEditPackName, "<pack> <name>", 2, 2, Answer::Change},
    {"root-export-pack", OMBREL_NO_OPTIONS, &rootExportPack, "<pack> <file>", 2, 2, Answer::Change, nullptr, File::Write},
    {"root-import-pack", OMBREL_NO_OPTIONS, &rootImportPack, "<file>", 1, 1, Answer::Change, nullptr, File::Import},
    {"root-move-item", OMBREL_NO_OPTIONS, &rootMoveItem, "<item>... [<pack>]", 0, kAnyCount, Answer::Change},
    {"root-new-pack", OMBREL_NO_OPTIONS, &rootNewPack, "[<name>]", 0, 1, Answer::Change},
    {"root-query", OMBREL_NO_OPTIONS, &rootQuery, "<pack>", 1, 1, Answer::View},
    {"root-re-open", OMBREL_NO_OPTIONS, &rootReOpen, "", 0, 0, Answer::Change},
    {"root-size", OMBREL_NO_OPTIONS, &rootSize, "", 0, 0, Answer::View},
    {"root-touch-pack", OMBREL_NO_OPTIONS, &rootTouchPack, "<pack>", 1, 1, Answer::Change},
    {"root-view", OMBREL_NO_OPTIONS, &rootView, "", 0, 0, Answer::View},
    {"target", OMBREL_NO_OPTIONS, &target, "", 0, 0, Answer::View},
    {"target-close", OMBREL_NO_OPTIONS, &targetClose, "", 0, 0, Answer::Change},
    {"target-export-pack", OMBREL_NO_OPTIONS, &targetExportPack, "<file>", 1, 1, Answer::Change, nullptr, File::Write},
    {"target-open", OMBREL_NO_OPTIONS, &targetOpen, "<#index|id|name>", 1, 1, Answer::Change, nullptr, File::None, Need::Named},
    {"target-query", OMBREL_NO_OPTIONS, &targetQuery, "<content key>", 1, 1, Answer::View},
    {"target-save", OMBREL_NO_OPTIONS, &targetSave, "", 0, 0, Answer::Change},
    {"target-send-pack", OMBREL_NO_OPTIONS, &targetSendPack, "", 0, 0, Answer::Change, nullptr, File::None, Need::Whole},
    {"target-view", OMBREL_NO_OPTIONS, &targetView, "", 0, 0, Answer::View},
    {"version", OMBREL_NO_OPTIONS, &version, "", 0, 0, Answer::View},
    {"voice", OMBREL_OPTIONS(kVoiceView), &voice, "", 0, 0, Answer::View},
    {"voice-add-bank", OMBREL_OPTIONS(kBasicVoice), &voiceAddBank, "-e <element> [<wave file>]", 0, 1, Answer::Change,
     &addBankCheck, File::Read},
    {"voice-assign-wave", OMBREL_OPTIONS(kBasicVoice), &voiceAssignWave, "-e <element> -b <bank> <wave file>", 1, 1,
     Answer::Change, nullptr, File::Read},
    {"voice-close", OMBREL_NO_OPTIONS, &voiceClose, "", 0, 0, Answer::Change},
    {"voice-copy-element", OMBREL_NO_OPTIONS, &voiceCopyElement, "<element>...", 1, kAnyCount, Answer::Change},
    {"voice-cut-element", OMBREL_NO_OPTIONS, &voiceCutElement, "<element>...", 1, kAnyCount, Answer::Change},
    {"voice-delete-element", OMBREL_NO_OPTIONS, &voiceDeleteElement, "<element>...", 1, kAnyCount, Answer::Change},
    {"voice-input", OMBREL_NO_OPTIONS, &voiceInput, "[<#index|device>]", 0, 1, Answer::View},
    {"voice-midi", OMBREL_OPTIONS(kMidi), &voiceMidi, "[-a] [-n] [-N] [<byte>...]", 0, kAnyCount, Answer::Change,
     &bytesCheck},
    {"voice-open", OMBREL_NO_OPTIONS, &voiceOpen, "<#index|key|name>", 1, 1, Answer::Change},
    {"voice-output", OMBREL_NO_OPTIONS, &voiceOutput, "[<#index|device>]", 0, 1, Answer::View},
    {"voice-parameter", OMBREL_OPTIONS(kBasicVoice), &voiceParameter, "[-e <element> [-b <bank>]] <parameter> [<value>]", 1, 2, Answer::View},
    {"voice-paste-element", OMBREL_NO_OPTIONS, &voicePasteElement, "<element>", 1, 1, Answer::Change},
    {"voice-remove-bank", OMBREL_OPTIONS(kBasicVoice), &voiceRemoveBank, "-e <element> -b <bank> [<bank>]", 0, 1, Answer::Change},
    {"voice-save", OMBREL_NO_OPTIONS, &voiceSave, "", 0, 0, Answer::Change},
    {"voice-view", OMBREL_OPTIONS(kVoiceView), &voiceView, "[-a] [-s] [-p] [-e <element> [-b <bank>]]", 0, 0, Answer::View},
    {"wave", OMBREL_OPTIONS(kVoiceView), &wave, "", 0, 0, Answer::View},
    {"wave-close", OMBREL_NO_OPTIONS, &waveClose, "", 0, 0, Answer::Change},
    {"wave-import-wave", OMBREL_NO_OPTIONS, &waveImportWave, "<wave file>", 1, 1, Answer::Change, nullptr,
     File::Import},
    {"wave-open", OMBREL_NO_OPTIONS, &waveOpen, "<#index|id|name>", 1, 1, Answer::Change, nullptr, File::None, Need::Named},
    {"wave-re-open", OMBREL_NO_OPTIONS, &waveReOpen, "", 0, 0, Answer::Change},
    {"wave-rename-wave", OMBREL_NO_OPTIONS, &waveRenameWave, "<#index|id|name> <name>", 2, 2, Answer::Change},
    {"wave-view", OMBREL_NO_OPTIONS, &waveView, "", 0, 0, Answer::View},
};

#undef OMBREL_NO_OPTIONS
#undef OMBREL_OPTIONS

struct Purpose {
    const char *name;
    const char *text;
    // Why the command never runs in this build, for its "unavailable:"
    // line; null for one that runs.
    const char *unavailable = nullptr;
};

// What each command does, in the table's order.
const Purpose kPurposes[] = {
    {"?", "Lists every command, or shows how one is used and what it does."},
    {"app-clipboard", "Lists the items on the clipboard, or shows the stored bytes of one."},
    {"app-environment", "Shows the folders and names the program runs with (profile, settings, temporaries, user)."},
    {"app-version", "Shows the program's version information."},
    {"batch", "Runs each file's lines as commands, in order; a file must be UTF-8 text."},
    {"device", "Lists the known instruments (as device-view)."},
    {"device-close", "Empties the list of known instruments."},
    {"device-delete-target", "Removes an instrument from the list of known instruments.",
     "this build takes no instrument off the list (device-close empties it)"},
    {"device-import-target", "Adds the instruments an instrument file describes to the known ones.",
     "this build reads no instrument files"},
    {"device-open", "Reads the list of known instruments from the profile's instrument store."},
    {"device-query", "Shows the key, name and id of one known instrument."},
    {"device-search-target", "Searches the network for instruments.",
     "the instruments are searched for once, at start-up (device-open lists what was found); this build starts "
     "no search on demand"},
    {"device-size", "Shows how many instruments are known."},
    {"device-view", "Lists the known instruments: row, name, id and key."},
    {"exit", "Ends the console with status 0."},
    {"help", "Lists every command, or shows how one is used and what it does."},
    {"n", "Plays the default key on the voice being edited (as note)."},
    {"note", "Plays one key (60 unless given) for a second on the voice being edited."},
    {"pack", "Lists the items of the open pack (as pack-view)."},
    {"pack-close", "Closes the open pack."},
    {"pack-copy", "Copies the named items of the open pack to the clipboard."},
    {"pack-create-drum", "Makes a new drum kit in the open pack (79 elements unless given)."},
    {"pack-create-voice", "Makes a new normal voice in the open pack."},
    {"pack-cut", "Moves the named items of the open pack to the clipboard; they leave at the next paste."},
    {"pack-delete-item", "Deletes the named items (whole name, key or row) from the open pack."},
    {"pack-edit-item-name", "Renames an item of the open pack."},
    {"pack-export-pack", "Writes the open pack, or the named items of it, to a pack file."},
    {"pack-import-item", "Imports a file (a voice, a wave, a pack file's items) into the open pack."},
    {"pack-move-item", "Moves the named items of the open pack before the destination item, or to the end."},
    {"pack-open", "Opens a pack of the library for the pack commands."},
    {"pack-paste", "Adds the clipboard's items at the end of the open pack."},
    {"pack-query", "Shows the key, name, icon and states of one item of the open pack."},
    {"pack-re-open", "Reads the open pack's item list again from the library."},
    {"pack-size", "Shows how many items the open pack holds."},
    {"pack-touch-item", "Chooses the named items for installation on the open target, or unchooses them."},
    {"pack-view", "Lists the items of the open pack: row, name, key and states."},
    {"q", "Ends the console with status 0."},
    {"quit", "Ends the console with status 0."},
    {"root", "Lists the packs of the library (as root-view)."},
    {"root-delete-pack", "Deletes a pack (whole name, key, row or LSB) and its items from the library."},
    {"root-edit-pack-icon", "Sets a pack's icon from a picture file."},
    {"root-edit-pack-name", "Renames a pack of the library."},
    {"root-export-pack", "Writes a pack of the library to a pack file."},
    {"root-import-pack", "Imports a pack file or a SoundFont 2 bank into the library as a new pack."},
    {"root-move-item", "Moves the named items of the open pack into another pack.",
     "items move to another pack by pack-cut and pack-paste"},
    {"root-new-pack", "Makes a new, empty pack in the library (\"My Pack\" unless named)."},
    {"root-query", "Shows the key, name, icon, LSB and counts of one pack."},
    {"root-re-open", "Reads the list of packs again from the library."},
    {"root-size", "Shows how many packs the library holds."},
    {"root-touch-pack", "Chooses all items of a pack for installation on the open target, or unchooses them."},
    {"root-view", "Lists the packs of the library: row, LSB, name, key and chosen items."},
    {"target", "Shows the open install target (as target-view)."},
    {"target-close", "Closes the install target."},
    {"target-export-pack", "Writes the installation file of the chosen items for the open target."},
    {"target-open", "Opens a known instrument as the install target."},
    {"target-query", "Tells whether the item of a content key is chosen for the open target."},
    {"target-save", "Saves the install target (this build offers no such save).",
     "the open target stores its choices as they are made: there is nothing to save"},
    {"target-send-pack", "Sends the chosen items to the open target's instrument over the network."},
    {"target-view", "Shows the open install target: its instrument, name and wave memory."},
    {"version", "Shows the program's name, version and build time."},
    {"voice", "Shows the parameters of the voice being edited (as voice-view -p)."},
    {"voice-add-bank", "Adds a bank to an element of the voice being edited, with a wave file in it."},
    {"voice-assign-wave", "Puts a wave file into a bank of the voice being edited."},
    {"voice-close", "Closes the voice being edited without saving it."},
    {"voice-copy-element", "Copies elements of the voice being edited to the element clipboard."},
    {"voice-cut-element", "Moves elements of the voice being edited to the element clipboard."},
    {"voice-delete-element", "Deletes elements of the voice being edited."},
    {"voice-input", "Lists the MIDI inputs, or plays the voice from the one named."},
    {"voice-midi", "Sends MIDI bytes to the voice being edited (all sound off, note off, note on)."},
    {"voice-open", "Opens an item of the open pack in the voice editor."},
    {"voice-output", "Lists the audio outputs, or plays the voice on the one named."},
    {"voice-parameter", "Shows a parameter of the voice being edited, or sets it to the value."},
    {"voice-paste-element", "Pastes the element clipboard into the voice being edited from the element named."},
    {"voice-remove-bank", "Removes a bank from an element of the voice being edited."},
    {"voice-save", "Writes the voice being edited back into its pack."},
    {"voice-view", "Shows the voice being edited: its elements, banks and parameters."},
    {"wave", "Lists the user waves of the open instrument (as wave-view)."},
    {"wave-close", "Closes the user waves."},
    {"wave-import-wave", "Imports a WAV or AIFF file as a user wave of the open instrument."},
    {"wave-open", "Opens the user waves of a known instrument."},
    {"wave-re-open", "Reads the user wave list again for the same instrument."},
    {"wave-rename-wave", "Renames a user wave."},
    {"wave-view", "Lists the user waves: row, name, key, frames, channels, bits, rate and state."},
};
static_assert(std::size(kPurposes) == std::size(kInvokers), "every command says what it does");

bool nameLess(const char *a, const char *b)
{
    const std::size_t la = std::strlen(a);
    const std::size_t lb = std::strlen(b);
    const int order = std::memcmp(a, b, std::min(la, lb));
    return order != 0 ? order < 0 : la < lb;
}

} // namespace

bool Invoker::operator<(const Invoker &other) const
{
    return nameLess(name, other.name);
}

std::string Invoker::usage() const
{
    std::string line(name);
    if (arguments != nullptr && *arguments != '\0')
        line += std::string(" ") + arguments;
    return line;
}

std::string Invoker::misfit(const Parser &parser) const
{
    if (!parser.isGood())
        return parser.error();
    if (parser.argc() < fewest)
        return parser.argc() == 0 ? "missing argument" : "missing argument after \"" +
                                                             std::string(parser.argv(parser.argc() - 1)) + "\"";
    if (most != kAnyCount && parser.argc() > most)
        return "unexpected argument \"" + std::string(parser.argv(most)) + "\"";
    return check != nullptr ? check(parser) : std::string();
}

void changed(std::ostream &out, const std::string &change)
{
    if (Output *output = Output::of(out))
        output->setChange(change);
}

const Invoker *begin()
{
    return std::begin(kInvokers);
}

const Invoker *end()
{
    return std::end(kInvokers);
}

const Invoker *find(const char *name)
{
    if (name == nullptr)
        return nullptr;
    const Invoker *found = std::lower_bound(begin(), end(), name,
                                            [](const Invoker &entry, const char *key) { return nameLess(entry.name, key); });
    return found != end() && std::strcmp(found->name, name) == 0 ? found : nullptr;
}

namespace {

const Purpose *purposeOf(const char *name)
{
    if (name == nullptr)
        return nullptr;
    for (const Purpose &entry : kPurposes)
        if (std::strcmp(entry.name, name) == 0)
            return &entry;
    return nullptr;
}

} // namespace

const char *purpose(const char *name)
{
    const Purpose *entry = purposeOf(name);
    return entry != nullptr ? entry->text : nullptr;
}

const char *unavailability(const char *name)
{
    const Purpose *entry = purposeOf(name);
    return entry != nullptr ? entry->unavailable : nullptr;
}

void help(std::ostream &out, const Invoker *first, const Invoker *last)
{
    for (const Invoker *entry = first; entry != last; ++entry)
        out << entry->name << '\n';
    out.flush();
}

Parser makeParser(const Invoker &invoker, const QStringList &words)
{
    if (invoker.first != nullptr && invoker.first != invoker.last)
        return Parser(invoker.first, invoker.last, words);
    return Parser(words);
}

} // namespace Bridge
} // namespace CLI
