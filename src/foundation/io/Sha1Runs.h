#pragma once
// SHA-1 digests of many byte runs at once (the keys of content named by its
// bytes). A run's digest is a chain of 64-byte blocks, each waiting for the
// one before: the processor's SHA instructions spend most of a block
// waiting on that chain, so two runs hashed side by side, a block of each
// in turn, take little longer than one. Where the processor has no SHA
// instructions, each run is hashed alone by the crypto library, as
// FileSystem::Hash hashes it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace Application {
namespace IO {

struct Sha1Run {
    const char *data = nullptr;
    std::size_t size = 0;
    // Filled in by sha1Runs.
    std::array<std::uint8_t, 20> digest{};
};

// Hashes every run of `runs`, whatever their lengths and their number.
void sha1Runs(Sha1Run *runs, std::size_t count);

// A digest as lowercase hexadecimal text (what FileSystem::Hash answers).
std::string toHex(const std::array<std::uint8_t, 20> &digest);

namespace Detail {
// Whether this processor runs the SHA instructions the side-by-side form
// needs.
bool hasShaInstructions();
// The side-by-side form (only where hasShaInstructions()), and the crypto
// library's, one run after another; sha1Runs takes the first where it can.
void sha1RunsPaired(Sha1Run *runs, std::size_t count);
void sha1RunsOneByOne(Sha1Run *runs, std::size_t count);
} // namespace Detail

} // namespace IO
} // namespace Application
