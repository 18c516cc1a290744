#pragma once
// The planning of an import's relinking (ImportPlan.cpp): what relinking
// one stored item will do, decided without writing anything, for the
// relinking (ImportRelink.cpp) to carry out in key order.

#include "PackFile.h"
#include "FolderPack.h"
#include "ImportRewrite.h"

#include "importers/sf2_files.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <future>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Application {
namespace PackFile {
namespace Detail {

class Workers;

struct Importer::Relink {
    Database::KeyType key;
    std::shared_ptr<Database::IBlob> item;
    Database::Tag tag;
    // The item has a title (the progress shows it); it is a voice to relink.
    bool titled = false;
    bool isVoice = false;
    // What planning threw, thrown again where the relinking would have.
    std::exception_ptr failure;
    // The voice keeps its place: every wave it plays is found and a program
    // slot is free (it is written when changed). Otherwise it is dropped, and
    // logged when it could not be written.
    bool kept = false;
    bool unwritable = false;
    bool changed = false;
    bool rebuilt = false;
    // Why a voice that is not kept is left out, as its warning says it.
    std::string reason;
    std::uint8_t msb = 0;
    std::uint8_t lsb = 0;
    std::uint8_t program = 0;
    std::uint8_t oldProgram = 0;
    std::vector<Database::KeyType> played;
    std::shared_ptr<VSF::VOICEDATA> voice;
    // A voice in the library's own layout: its bytes, and the wave names in
    // them with the names that take their place (KnownVoice::Span).
    std::shared_ptr<const void> owner;
    const char *bytes = nullptr;
    std::size_t size = 0;
    std::vector<std::pair<KnownVoice::Span, std::string>> renamed;
    // Its first bytes as the conversion wrote them out (KnownVoice::early).
    std::shared_ptr<Importers::sf2_Attachment> early;
    // The changed voice's file, written out on a worker.
    Workers *workers = nullptr;
    std::future<Rendered> text;

    // The voice keeps its place with these numbers.
    void keep(std::uint8_t bankMsb, std::uint8_t bankLsb, std::uint8_t newProgram, std::uint8_t formerProgram,
              bool isChanged, bool isRebuilt, std::vector<Database::KeyType> waves)
    {
        kept = true;
        changed = isChanged;
        rebuilt = isRebuilt;
        msb = bankMsb;
        lsb = bankLsb;
        program = newProgram;
        oldProgram = formerProgram;
        played = std::move(waves);
    }
};

} // namespace Detail
} // namespace PackFile
} // namespace Application
