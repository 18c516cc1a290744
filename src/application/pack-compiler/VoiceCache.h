#pragma once
// The compiled form of one voice item for an install target. While it lives
// its voice is registered with the target's ROM generator (fitted to the
// model's preset waveforms and trigger banks, and given the pack's LSB when
// it sits in a user bank), so its parameters and waves go into the images of
// the installation file. Its item chunk carries, in place of the voice file,
// the voice setup MIDI file, the voice's information texts ("IIFT") and its
// audition-demo data ("IADM").

#include "ContentCache.h"
#include "PackCompiler.h"
#include "application/target/Spec.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace VSF {
class VOICEDATA;
class UVF_INFORMATION;
struct UVF_MULTI_LANG;
}

namespace Application {

class VoiceCache : public PackCompiler::ICache {
public:
    // Builds the item chunk once to learn its size, fits the voice to the
    // model and registers it. Throws std::runtime_error with the item's key
    // when no chunk can be built or the generator refuses the voice. Without
    // a voice the cache is empty: size 0, nothing registered. `lsb` 254
    // keeps the voice's own.
    VoiceCache(ContentId::Type kind, PackCompiler::RomGenerator &generator, std::shared_ptr<VSF::VOICEDATA> voice,
               const std::shared_ptr<Database::IBlob> &item, const Target::Spec &spec, std::uint8_t lsb);
    // Withdraws the voice from the generator.
    ~VoiceCache() override;
    VoiceCache(const VoiceCache &) = delete;
    VoiceCache &operator=(const VoiceCache &) = delete;

    // Writes for the spec the cache was made with; the target is not read.
    bool toBlob(const std::shared_ptr<Database::IBlob> &item, const Target::Proxy &target,
                IO::Chunk &chunk) const override;
    std::uint64_t size() const override { return m_size; }
    ContentId::Type contentType() const override { return m_kind; }
    const std::shared_ptr<VSF::VOICEDATA> &voice() const { return m_voice; }

    // The item chunk of a voice: entries from the tag's title and icon and
    // the voice's content extension, then "FBIN" holding the setup MIDI
    // file, "IIFT" and "IADM" when they have content. False without a voice
    // or a titled tag.
    static bool toBlobStatic(const VSF::VOICEDATA *voice, const Target::Spec &spec,
                             const std::shared_ptr<Database::IBlob> &item, std::optional<std::uint8_t> lsb,
                             IO::Chunk &chunk);

private:
    ContentId::Type m_kind;
    PackCompiler::RomGenerator &m_generator;
    std::shared_ptr<VSF::VOICEDATA> m_voice;
    const Target::Spec &m_spec;
    std::uint64_t m_size = 0;
    std::optional<std::uint8_t> m_lsb;
    bool m_registered = false;
};

namespace IO {

// Appends "IIFT" holding one "ITXT" per non-empty information text (English,
// German, French, Spanish, Italian, Japanese), each in its language's code
// page; nothing when every text is empty or encodes to nothing.
ChunkContainer &toIift(const VSF::UVF_MULTI_LANG &texts, ChunkContainer &container);
// Appends "IADM" with the Base64-decoded voice demo; nothing when it is empty.
ChunkContainer &toAuditionDemo(const VSF::UVF_INFORMATION &information, ChunkContainer &container);

} // namespace IO
} // namespace Application
