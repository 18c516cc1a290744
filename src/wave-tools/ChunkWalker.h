#pragma once
// One walker for the chunked containers of audio files: IFF ("FORM", lengths
// big-endian) and RIFF ("RIFF", lengths little-endian). A chunk is a 4-byte
// id, a 4-byte length and the payload, followed by a pad byte when the
// length is odd. Every length is checked against the bytes that remain
// before anything is read or allocated: a chunk that claims more than is
// there makes the whole walk fail.

#include "wave-tools/ByteOrder.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace WaveTools {

struct Chunk {
    std::string id;          // four characters
    std::size_t offset = 0;  // of the payload, from the start of the bytes
    std::size_t size = 0;    // of the payload
};

// The chunks in [begin, end) of `data`, in order; none when a chunk header
// is cut or a length passes `end`. A missing last pad byte is tolerated.
std::optional<std::vector<Chunk>> walkChunks(const std::uint8_t *data, std::size_t begin, std::size_t end,
                                             ByteOrder order);

// A whole container: its outer id ("FORM" or "RIFF"), form type, the chunks
// inside it and any chunks that follow it in the same bytes.
struct Container {
    std::string outer;
    std::string formType;
    std::vector<Chunk> chunks;
    std::vector<Chunk> trailing;

    // The first chunk `id` (inside, then after the container); null if none.
    const Chunk *find(const std::string &id) const;
    // How many chunks `id` there are, inside and after.
    std::size_t count(const std::string &id) const;
};

// Parses `size` bytes as a container of `outer` ("FORM" or "RIFF", which
// decides the byte order). A container size that passes the bytes present is
// taken as the bytes present (the chunks inside must still fit); chunks after
// the container are walked too, a run shorter than a chunk header ignored.
std::optional<Container> readContainer(const std::uint8_t *data, std::size_t size, const std::string &outer);

}  // namespace WaveTools
