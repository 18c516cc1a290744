#include "console/Bridge.h"
#include "console/Output.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>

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

// Whether the text is a decimal number from 0 to `most`.
bool isNumberUpTo(const char *text, unsigned long most)
{
    if (text == nullptr || *text == '\0' || std::strlen(text) > 9)
        return false;
    for (const char *at = text; *at != '\0'; ++at)
        if (*at < '0' || *at > '9')
            return false;
    return std::strtoul(text, nullptr, 10) <= most;
}

// The positional argument at `index`, when given, must be a number from 0
// to `most`; `what` names it.
template <unsigned long Index, unsigned long Most>
std::string numberAt(const Parser &parser, const char *what)
{
    if (parser.argc() <= Index || isNumberUpTo(parser.argv(Index), Most))
        return std::string();
    return "\"" + std::string(parser.argv(Index)) + "\" is not " + what + " (0 to " + std::to_string(Most) + ")";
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

// Every byte of a MIDI message is a whole number; its low eight bits are
// sent (300 sends 2C, -1 sends FF).
std::string bytesCheck(const Parser &parser)
{
    for (unsigned long i = 0; i < parser.argc(); ++i) {
        const char *text = parser.argv(i);
        if (!isNumberUpTo(*text == '-' ? text + 1 : text, 999999999))
            return "\"" + std::string(text) + "\" is not a number";
    }
    return std::string();
}

#define OMBREL_NO_OPTIONS nullptr, nullptr
#define OMBREL_OPTIONS(set) std::begin(set), std::end(set)

// Written in ascending byte order of the names: the lookup is a binary
// search and nothing sorts the table.
const Invoker kInvokers[] = {
    {"?", OMBREL_NO_OPTIONS, &Commands::help, "[<command>]", 0, 1, Answer::View},
    {"app-clipboard", OMBREL_NO_OPTIONS, &appClipboard, "[<#index|key>]", 0, 1, Answer::View},
    {"app-environment", OMBREL_OPTIONS(kEnvironment), &appEnvironment, "[-v <level>]", 0, 0, Answer::View},
    {"app-version", OMBREL_NO_OPTIONS, &appVersion, "", 0, 0, Answer::View},
    {"batch", OMBREL_NO_OPTIONS, &batch, "<file>...", 1, kAnyCount, Answer::Change},
    {"device", OMBREL_NO_OPTIONS, &device, "", 0, 0, Answer::View},
    {"device-close", OMBREL_NO_OPTIONS, &deviceClose, "", 0, 0, Answer::Change},
    {"device-delete-target", OMBREL_NO_OPTIONS, &deviceDeleteTarget, "<#index|id|name>", 1, 1, Answer::Change},
    {"device-import-target", OMBREL_NO_OPTIONS, &deviceImportTarget, "<file>", 1, 1, Answer::Change},
    {"device-open", OMBREL_NO_OPTIONS, &deviceOpen, "", 0, 0, Answer::Change},
    {"device-query", OMBREL_NO_OPTIONS, &deviceQuery, "<#index|id|name>", 1, 1, Answer::View},
    {"device-search-target", OMBREL_NO_OPTIONS, &deviceSearchTarget, "", 0, 0, Answer::Change},
    {"device-size", OMBREL_NO_OPTIONS, &deviceSize, "", 0, 0, Answer::View},
    {"device-view", OMBREL_NO_OPTIONS, &deviceView, "", 0, 0, Answer::View},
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
    {"pack-export-pack", OMBREL_OPTIONS(kOutputFile), &packExportPack, "[-o <file>] [<item>...]", 0, kAnyCount, Answer::Change},
    {"pack-import-item", OMBREL_NO_OPTIONS, &packImportItem, "<file> [<position>]", 1, 2, Answer::Change, &positionCheck},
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
    {"root-edit-pack-icon", OMBREL_NO_OPTIONS, &rootEditPackIcon, "<pack> <image file>", 2, 2, Answer::Change},
    {"root-edit-pack-name", OMBREL_NO_OPTIONS, &rootEditPackName, "<pack> <name>", 2, 2, Answer::Change},
    {"root-export-pack", OMBREL_NO_OPTIONS, &rootExportPack, "<pack> <file>", 2, 2, Answer::Change},
    {"root-import-pack", OMBREL_NO_OPTIONS, &rootImportPack, "<file>", 1, 1, Answer::Change},
    {"root-move-item", OMBREL_NO_OPTIONS, &rootMoveItem, "<item>... [<pack>]", 0, kAnyCount, Answer::Change},
    {"root-new-pack", OMBREL_NO_OPTIONS, &rootNewPack, "[<name>]", 0, 1, Answer::Change},
    {"root-query", OMBREL_NO_OPTIONS, &rootQuery, "<pack>", 1, 1, Answer::View},
    {"root-re-open", OMBREL_NO_OPTIONS, &rootReOpen, "", 0, 0, Answer::Change},
    {"root-size", OMBREL_NO_OPTIONS, &rootSize, "", 0, 0, Answer::View},
    {"root-touch-pack", OMBREL_NO_OPTIONS, &rootTouchPack, "<pack>", 1, 1, Answer::Change},
    {"root-view", OMBREL_NO_OPTIONS, &rootView, "", 0, 0, Answer::View},
    {"target", OMBREL_NO_OPTIONS, &target, "", 0, 0, Answer::View},
    {"target-close", OMBREL_NO_OPTIONS, &targetClose, "", 0, 0, Answer::Change},
    {"target-export-pack", OMBREL_NO_OPTIONS, &targetExportPack, "<file>", 1, 1, Answer::Change},
    {"target-open", OMBREL_NO_OPTIONS, &targetOpen, "<#index|id|name>", 1, 1, Answer::Change},
    {"target-query", OMBREL_NO_OPTIONS, &targetQuery, "<content key>", 1, 1, Answer::View},
    {"target-save", OMBREL_NO_OPTIONS, &targetSave, "", 0, 0, Answer::Change},
    {"target-send-pack", OMBREL_NO_OPTIONS, &targetSendPack, "", 0, 0, Answer::Change},
    {"target-view", OMBREL_NO_OPTIONS, &targetView, "", 0, 0, Answer::View},
    {"version", OMBREL_NO_OPTIONS, &version, "", 0, 0, Answer::View},
    {"voice", OMBREL_OPTIONS(kVoiceView), &voice, "", 0, 0, Answer::View},
    {"voice-add-bank", OMBREL_OPTIONS(kBasicVoice), &voiceAddBank, "-e <element> [-b <bank>] [<wave file>]", 0, 1, Answer::Change},
    {"voice-assign-wave", OMBREL_OPTIONS(kBasicVoice), &voiceAssignWave, "-e <element> -b <bank> <wave file>", 1, 1, Answer::Change},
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
    {"wave-import-wave", OMBREL_NO_OPTIONS, &waveImportWave, "<wave file>", 1, 1, Answer::Change},
    {"wave-open", OMBREL_NO_OPTIONS, &waveOpen, "<#index|id|name>", 1, 1, Answer::Change},
    {"wave-re-open", OMBREL_NO_OPTIONS, &waveReOpen, "", 0, 0, Answer::Change},
    {"wave-rename-wave", OMBREL_NO_OPTIONS, &waveRenameWave, "<#index|id|name> <name>", 2, 2, Answer::Change},
    {"wave-view", OMBREL_NO_OPTIONS, &waveView, "", 0, 0, Answer::View},
};

#undef OMBREL_NO_OPTIONS
#undef OMBREL_OPTIONS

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
