#pragma once
// An image in memory with the size its owner handed over. Every offset read
// from outside bytes is tried here before anything is read at it; with an
// unknown size the image is read as its writer laid it out.

#include <cstdint>

namespace UTG {

struct IMAGE_SPAN {
    const uint8_t* base = nullptr;
    uint64_t size = 0;

    bool Holds(uint64_t offset, uint64_t length) const
    {
        return base && offset <= size && length <= size - offset;
    }
    // Whether [p, p + length) lies in the image.
    bool Holds(const uint8_t* p, uint64_t length) const
    {
        return base && p >= base && Holds(static_cast<uint64_t>(p - base), length);
    }
    const uint8_t* At(uint64_t offset) const { return base + offset; }
};

inline uint16_t Rd16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}
inline uint32_t Rd32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

} // namespace UTG
