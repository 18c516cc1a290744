#pragma once
// Identification numbers of installation data (the header chunk "XPID" of a
// pack installation file): drawn from one process-wide MINSTD generator
// (Park and Miller, multiplier 48271, modulus 2^31 - 1) seeded from the
// system's random device when the program starts.

#include <atomic>
#include <cstdint>
#include <vector>

namespace Application {
namespace IO {

class XPIDProvider {
public:
    static constexpr std::uint32_t kModulus = 2147483647u;  // 2^31 - 1
    static constexpr std::uint32_t kMultiplier = 48271u;

    // The next identification number, in 1 … 2147483646. Safe to call from
    // several threads: each call takes its own step of the sequence.
    static std::uint32_t generate();

    // The number as four bytes, most significant first.
    static std::vector<std::uint8_t> serialize(std::uint32_t number);

    // Seeds the generator: the value reduced modulo 2^31 - 1, with 1 in place
    // of 0, so the state stays in 1 … 2147483646.
    static void seed(std::uint32_t value);

    // One 32-bit value from the random device at `path` ("/dev/urandom" at
    // start-up); when it cannot be read, from std::random_device, and when
    // that fails too, from the clocks.
    static std::uint32_t seedValue(const char *path);

    // One step of the generator (Schrage's method in 32-bit arithmetic).
    static std::uint32_t next(std::uint32_t state);

private:
    static std::atomic<std::uint32_t> _generator;
};

} // namespace IO
} // namespace Application
