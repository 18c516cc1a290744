#pragma once
// The chunks of the compressed wave container, which may sit inside an IFF
// form or right after it: "APCp" (the compression header), "CMP1" (the
// compressed payload, kept as stored) and "DecS" (the decoder's start state).
// Only recognising and reading them is built here; the bytes of the payload
// are never interpreted. The meaning of the header bytes below is this
// program's own reading; it lives in this one unit so that another layout
// can replace it.

#include "wave-tools/ChunkWalker.h"

#include <array>
#include <cstdint>
#include <optional>

namespace WaveTools {

struct CompressedInfo {
    bool hasHeader = false;  // "APCp"
    bool hasPayload = false; // "CMP1"
    bool hasDecoder = false; // "DecS"
    // "APCp": LPC coefficient, compression variant, begin-loop byte, target
    // form (0 APC, 1 APC with 16-bit frames, 2 APC with 8-bit frames, 3 LPC).
    std::uint8_t lpcCoef = 0;
    std::uint8_t variant = 0;
    std::uint8_t beginLoop = 0;
    std::uint8_t targetForm = 0;
    // "DecS": z1, z2, z3, coef1, coef2, coef3.
    std::array<std::uint16_t, 6> decoder{};
    // "CMP1": where the payload lies in the file's bytes.
    std::size_t payloadOffset = 0;
    std::size_t payloadSize = 0;

    bool any() const { return hasHeader || hasPayload || hasDecoder; }
};

// The container chunks of `c`; none when one is repeated, a header or
// decoder chunk is too short, or the target form is unknown.
std::optional<CompressedInfo> readCompressed(const Container &c, const std::uint8_t *data);

// The kind of wave the container holds, numbered as the voice library's wave
// kinds: "APCp" decides by its target form (1, 8, 9, 3); "DecS" alone gives
// 7; -1 without container chunks.
int compressedKind(const CompressedInfo &info);

}  // namespace WaveTools
