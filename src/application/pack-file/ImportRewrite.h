#pragma once
// The voices an import writes anew as it relinks them (ImportRewrite.cpp):
// a voice read whole is rendered by the voice library; a voice in the
// library's own layout is its bytes with the new names put in, written out
// after the head the conversion wrote out early where it did.

#include "FolderPack.h"

#include "database/AsideWriter.h"
#include "importers/sf2_files.h"

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace VSF {
class VOICEDATA;
}

namespace Application {
namespace PackFile {
namespace Detail {

// A voice written out as its file is; false with the text when the voice
// library failed the stream. A good text is written aside into the pack's
// folder where it can be (the file then holds it and the text is dropped).
struct Rendered {
    bool good = false;
    std::string text;
    std::unique_ptr<Database::Detail::PreparedFile> file;
};

// The voice's text as the voice library writes it.
Rendered render(const std::shared_ptr<VSF::VOICEDATA> &voice);

// A good text written aside into the pack's folder where it can be: the
// file then holds it and the text is dropped.
Rendered setAside(Rendered rendered, const std::string &folder);

// What closes a converted file held in memory: a voice of many bytes gets
// its head written out early into `folder`.
Importers::sf2_MemoryFiles::Closed earlyHeads(const std::string &folder);

// A voice's bytes with the new names, written aside straight from where
// they lie (no renamed copy is made) where the pack's folder takes them;
// else the renamed text, for a writer. With an early head that holds the
// bytes before every new name, only the rest is written, after it.
Rendered renamedAside(const char *bytes, std::size_t size,
                      const std::vector<std::pair<KnownVoice::Span, std::string>> &renamed, const std::string &folder,
                      const std::shared_ptr<Importers::sf2_Attachment> &early = nullptr);

} // namespace Detail
} // namespace PackFile
} // namespace Application
