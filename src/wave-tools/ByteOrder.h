#pragma once
// Reading and writing fixed-width integers in either byte order.

#include <cstddef>
#include <cstdint>

namespace WaveTools {

enum class ByteOrder { Big, Little };

inline std::uint16_t readU16(const std::uint8_t *p, ByteOrder order)
{
    return order == ByteOrder::Big ? static_cast<std::uint16_t>(p[0] << 8 | p[1])
                                   : static_cast<std::uint16_t>(p[1] << 8 | p[0]);
}

inline std::uint32_t readU32(const std::uint8_t *p, ByteOrder order)
{
    if (order == ByteOrder::Big)
        return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
    return std::uint32_t(p[3]) << 24 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
}

inline void writeU16BE(std::uint8_t *p, std::uint16_t v)
{
    p[0] = static_cast<std::uint8_t>(v >> 8);
    p[1] = static_cast<std::uint8_t>(v);
}

inline void writeU32BE(std::uint8_t *p, std::uint32_t v)
{
    p[0] = static_cast<std::uint8_t>(v >> 24);
    p[1] = static_cast<std::uint8_t>(v >> 16);
    p[2] = static_cast<std::uint8_t>(v >> 8);
    p[3] = static_cast<std::uint8_t>(v);
}

}  // namespace WaveTools
