#pragma once
// Byte order of the instrument records. A writer writes a 16-bit field as
// Get1st16, Get2nd16 and a 32-bit field as Get1st32 .. Get4th32, in that
// order; "1st" is the byte written first. Signed words are taken in two's
// complement.

#include "vsf/utility/vsf_version.h"

#include <cstdint>

namespace VSF {

class IWORD_ENDIAN {
public:
    virtual ~IWORD_ENDIAN() = default;
    virtual std::uint8_t Get1st16(unsigned short word) const = 0;
    virtual std::uint8_t Get1st16(short word) const = 0;
    virtual std::uint8_t Get2nd16(unsigned short word) const = 0;
    virtual std::uint8_t Get2nd16(short word) const = 0;
    virtual std::uint8_t Get1st32(unsigned int word) const = 0;
    virtual std::uint8_t Get1st32(int word) const = 0;
    virtual std::uint8_t Get2nd32(unsigned int word) const = 0;
    virtual std::uint8_t Get2nd32(int word) const = 0;
    virtual std::uint8_t Get3rd32(unsigned int word) const = 0;
    virtual std::uint8_t Get3rd32(int word) const = 0;
    virtual std::uint8_t Get4th32(unsigned int word) const = 0;
    virtual std::uint8_t Get4th32(int word) const = 0;
};

namespace detail {
constexpr std::uint8_t ByteOf(std::uint32_t word, int shift)
{
    return static_cast<std::uint8_t>((word >> shift) & 0xFFu);
}
}  // namespace detail

// Most significant byte first.
class BE_WORD_ENDIAN final : public IWORD_ENDIAN {
public:
    std::uint8_t Get1st16(unsigned short w) const override { return detail::ByteOf(w, 8); }
    std::uint8_t Get1st16(short w) const override { return detail::ByteOf(static_cast<unsigned short>(w), 8); }
    std::uint8_t Get2nd16(unsigned short w) const override { return detail::ByteOf(w, 0); }
    std::uint8_t Get2nd16(short w) const override { return detail::ByteOf(static_cast<unsigned short>(w), 0); }
    std::uint8_t Get1st32(unsigned int w) const override { return detail::ByteOf(w, 24); }
    std::uint8_t Get1st32(int w) const override { return detail::ByteOf(static_cast<unsigned int>(w), 24); }
    std::uint8_t Get2nd32(unsigned int w) const override { return detail::ByteOf(w, 16); }
    std::uint8_t Get2nd32(int w) const override { return detail::ByteOf(static_cast<unsigned int>(w), 16); }
    std::uint8_t Get3rd32(unsigned int w) const override { return detail::ByteOf(w, 8); }
    std::uint8_t Get3rd32(int w) const override { return detail::ByteOf(static_cast<unsigned int>(w), 8); }
    std::uint8_t Get4th32(unsigned int w) const override { return detail::ByteOf(w, 0); }
    std::uint8_t Get4th32(int w) const override { return detail::ByteOf(static_cast<unsigned int>(w), 0); }
};

// Least significant byte first.
class LE_WORD_ENDIAN final : public IWORD_ENDIAN {
public:
    std::uint8_t Get1st16(unsigned short w) const override { return detail::ByteOf(w, 0); }
    std::uint8_t Get1st16(short w) const override { return detail::ByteOf(static_cast<unsigned short>(w), 0); }
    std::uint8_t Get2nd16(unsigned short w) const override { return detail::ByteOf(w, 8); }
    std::uint8_t Get2nd16(short w) const override { return detail::ByteOf(static_cast<unsigned short>(w), 8); }
    std::uint8_t Get1st32(unsigned int w) const override { return detail::ByteOf(w, 0); }
    std::uint8_t Get1st32(int w) const override { return detail::ByteOf(static_cast<unsigned int>(w), 0); }
    std::uint8_t Get2nd32(unsigned int w) const override { return detail::ByteOf(w, 8); }
    std::uint8_t Get2nd32(int w) const override { return detail::ByteOf(static_cast<unsigned int>(w), 8); }
    std::uint8_t Get3rd32(unsigned int w) const override { return detail::ByteOf(w, 16); }
    std::uint8_t Get3rd32(int w) const override { return detail::ByteOf(static_cast<unsigned int>(w), 16); }
    std::uint8_t Get4th32(unsigned int w) const override { return detail::ByteOf(w, 24); }
    std::uint8_t Get4th32(int w) const override { return detail::ByteOf(static_cast<unsigned int>(w), 24); }
};

// The little-endian object when `endian` is non-zero, else the big-endian
// one; both live until the process ends.
const IWORD_ENDIAN &GetWordEndian(ENDIAN_TYPE endian);

}  // namespace VSF
