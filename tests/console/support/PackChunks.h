#pragma once
// The pieces of a pack file as the tests build them.

#include <cstdint>
#include <string>

namespace ConsoleTest {

// A chunk of a pack file: identifier, big-endian length, body, padded to
// four bytes.
inline std::string packChunk(const std::string &id, const std::string &body)
{
    const std::uint32_t n = std::uint32_t(body.size());
    std::string out = id + std::string{char(n >> 24), char(n >> 16), char(n >> 8), char(n)} + body;
    out.resize((out.size() + 3) / 4 * 4, '\0');
    return out;
}

} // namespace ConsoleTest
