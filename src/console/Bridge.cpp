#include "console/Bridge.h"

#include <algorithm>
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

#define OMBREL_NO_OPTIONS nullptr, nullptr
#define OMBREL_OPTIONS(set) std::begin(set), std::end(set)

// Written in ascending byte order of the names: the lookup is a binary
// search and nothing sorts the table.
const Invoker kInvokers[] = {
    {"?", OMBREL_NO_OPTIONS, &Commands::help},
    {"app-clipboard", OMBREL_NO_OPTIONS, &appClipboard},
    {"app-environment", OMBREL_OPTIONS(kEnvironment), &appEnvironment},
    {"app-version", OMBREL_NO_OPTIONS, &appVersion},
    {"batch", OMBREL_NO_OPTIONS, &batch},
    {"device", OMBREL_NO_OPTIONS, &device},
    {"device-close", OMBREL_NO_OPTIONS, &deviceClose},
    {"device-delete-target", OMBREL_NO_OPTIONS, &deviceDeleteTarget},
    {"device-import-target", OMBREL_NO_OPTIONS, &deviceImportTarget},
    {"device-open", OMBREL_NO_OPTIONS, &deviceOpen},
    {"device-query", OMBREL_NO_OPTIONS, &deviceQuery},
    {"device-search-target", OMBREL_NO_OPTIONS, &deviceSearchTarget},
    {"device-size", OMBREL_NO_OPTIONS, &deviceSize},
    {"device-view", OMBREL_NO_OPTIONS, &deviceView},
    {"exit", OMBREL_NO_OPTIONS, &quit},
    {"help", OMBREL_NO_OPTIONS, &Commands::help},
    {"n", OMBREL_NO_OPTIONS, &n},
    {"note", OMBREL_NO_OPTIONS, &note},
    {"pack", OMBREL_NO_OPTIONS, &pack},
    {"pack-close", OMBREL_NO_OPTIONS, &packClose},
    {"pack-copy", OMBREL_NO_OPTIONS, &packCopy},
    {"pack-create-drum", OMBREL_NO_OPTIONS, &packCreateDrum},
    {"pack-create-voice", OMBREL_NO_OPTIONS, &packCreateVoice},
    {"pack-cut", OMBREL_NO_OPTIONS, &packCut},
    {"pack-delete-item", OMBREL_NO_OPTIONS, &packDeleteItem},
    {"pack-edit-item-name", OMBREL_NO_OPTIONS, &packEditItemName},
    {"pack-export-pack", OMBREL_OPTIONS(kOutputFile), &packExportPack},
    {"pack-import-item", OMBREL_NO_OPTIONS, &packImportItem},
    {"pack-move-item", OMBREL_NO_OPTIONS, &packMoveItem},
    {"pack-open", OMBREL_NO_OPTIONS, &packOpen},
    {"pack-paste", OMBREL_NO_OPTIONS, &packPaste},
    {"pack-query", OMBREL_NO_OPTIONS, &packQuery},
    {"pack-re-open", OMBREL_NO_OPTIONS, &packReOpen},
    {"pack-size", OMBREL_NO_OPTIONS, &packSize},
    {"pack-touch-item", OMBREL_NO_OPTIONS, &packTouchItem},
    {"pack-view", OMBREL_NO_OPTIONS, &packView},
    {"q", OMBREL_NO_OPTIONS, &quit},
    {"quit", OMBREL_NO_OPTIONS, &quit},
    {"root", OMBREL_NO_OPTIONS, &root},
    {"root-delete-pack", OMBREL_NO_OPTIONS, &rootDeletePack},
    {"root-edit-pack-icon", OMBREL_NO_OPTIONS, &rootEditPackIcon},
    {"root-edit-pack-name", OMBREL_NO_OPTIONS, &rootEditPackName},
    {"root-export-pack", OMBREL_NO_OPTIONS, &rootExportPack},
    {"root-import-pack", OMBREL_NO_OPTIONS, &rootImportPack},
    {"root-move-item", OMBREL_NO_OPTIONS, &rootMoveItem},
    {"root-new-pack", OMBREL_NO_OPTIONS, &rootNewPack},
    {"root-query", OMBREL_NO_OPTIONS, &rootQuery},
    {"root-re-open", OMBREL_NO_OPTIONS, &rootReOpen},
    {"root-size", OMBREL_NO_OPTIONS, &rootSize},
    {"root-touch-pack", OMBREL_NO_OPTIONS, &rootTouchPack},
    {"root-view", OMBREL_NO_OPTIONS, &rootView},
    {"target", OMBREL_NO_OPTIONS, &target},
    {"target-close", OMBREL_NO_OPTIONS, &targetClose},
    {"target-export-pack", OMBREL_NO_OPTIONS, &targetExportPack},
    {"target-open", OMBREL_NO_OPTIONS, &targetOpen},
    {"target-query", OMBREL_NO_OPTIONS, &targetQuery},
    {"target-save", OMBREL_NO_OPTIONS, &targetSave},
    {"target-send-pack", OMBREL_NO_OPTIONS, &targetSendPack},
    {"target-view", OMBREL_NO_OPTIONS, &targetView},
    {"version", OMBREL_NO_OPTIONS, &version},
    {"voice", OMBREL_OPTIONS(kVoiceView), &voice},
    {"voice-add-bank", OMBREL_OPTIONS(kBasicVoice), &voiceAddBank},
    {"voice-assign-wave", OMBREL_OPTIONS(kBasicVoice), &voiceAssignWave},
    {"voice-close", OMBREL_NO_OPTIONS, &voiceClose},
    {"voice-copy-element", OMBREL_NO_OPTIONS, &voiceCopyElement},
    {"voice-cut-element", OMBREL_NO_OPTIONS, &voiceCutElement},
    {"voice-delete-element", OMBREL_NO_OPTIONS, &voiceDeleteElement},
    {"voice-input", OMBREL_NO_OPTIONS, &voiceInput},
    {"voice-midi", OMBREL_OPTIONS(kMidi), &voiceMidi},
    {"voice-open", OMBREL_NO_OPTIONS, &voiceOpen},
    {"voice-output", OMBREL_NO_OPTIONS, &voiceOutput},
    {"voice-parameter", OMBREL_OPTIONS(kBasicVoice), &voiceParameter},
    {"voice-paste-element", OMBREL_NO_OPTIONS, &voicePasteElement},
    {"voice-remove-bank", OMBREL_OPTIONS(kBasicVoice), &voiceRemoveBank},
    {"voice-save", OMBREL_NO_OPTIONS, &voiceSave},
    {"voice-view", OMBREL_OPTIONS(kVoiceView), &voiceView},
    {"wave", OMBREL_OPTIONS(kVoiceView), &wave},
    {"wave-close", OMBREL_NO_OPTIONS, &waveClose},
    {"wave-import-wave", OMBREL_NO_OPTIONS, &waveImportWave},
    {"wave-open", OMBREL_NO_OPTIONS, &waveOpen},
    {"wave-re-open", OMBREL_NO_OPTIONS, &waveReOpen},
    {"wave-rename-wave", OMBREL_NO_OPTIONS, &waveRenameWave},
    {"wave-view", OMBREL_NO_OPTIONS, &waveView},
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
