#pragma once
// Where an instrument-record encoder puts its bytes: an output stream, or
// nothing at all while only the size is wanted. One encode routine per record
// run over a writing sink (MakeBin) and over a counting sink (the size)
// gives the same byte count by construction. Every record writer of the
// library emits through a sink, in the record's byte order.
//
// Messages: while a counting sink lives, the notices reported on its thread
// (clamps and roundings, levels below 3) are dropped, because the writing
// pass over the same values reports them; errors, which refuse the record,
// are reported by whichever pass finds them. Encoders therefore clamp with
// the library's plain clamp-and-log helpers whatever the sink.

#include "vsf/utility/vsf_endian.h"
#include "vsf/utility/vsf_msg.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>

namespace VSF {

class BIN_SINK {
public:
    // Writes to `os`; with a null `os` the sink only counts (and mutes the
    // notices while it lives).
    BIN_SINK(std::ostream *os, const IWORD_ENDIAN &endian) : os_(os), endian_(endian)
    {
        if (!os_)
            mute_.emplace(LIB::MESSAGE_MUTE::NOTICES);
    }
    BIN_SINK(const BIN_SINK &) = delete;
    BIN_SINK &operator=(const BIN_SINK &) = delete;

    bool Writing() const { return os_ != nullptr; }
    std::uint32_t Count() const { return count_; }
    const IWORD_ENDIAN &Endian() const { return endian_; }

    void Put8(std::uint8_t byte)
    {
        if (os_)
            os_->put(static_cast<char>(byte));
        ++count_;
    }
    // A 16- or 32-bit field in the record's byte order.
    void Put16(std::uint16_t word)
    {
        Put8(endian_.Get1st16(word));
        Put8(endian_.Get2nd16(word));
    }
    void Put32(std::uint32_t word)
    {
        Put8(endian_.Get1st32(word));
        Put8(endian_.Get2nd32(word));
        Put8(endian_.Get3rd32(word));
        Put8(endian_.Get4th32(word));
    }
    // Least significant byte first, whatever the record's byte order.
    void PutLittle(std::uint32_t value, int bytes)
    {
        for (int i = 0; i < bytes; ++i)
            Put8(static_cast<std::uint8_t>((value >> (8 * i)) & 0xFFu));
    }
    void PutZeros(std::uint32_t n)
    {
        for (std::uint32_t i = 0; i < n; ++i)
            Put8(0);
    }
    void PutBytes(const unsigned char *bytes, std::size_t n)
    {
        if (os_)
            os_->write(reinterpret_cast<const char *>(bytes), static_cast<std::streamsize>(n));
        count_ += static_cast<std::uint32_t>(n);
    }

private:
    std::ostream *os_;
    const IWORD_ENDIAN &endian_;
    std::uint32_t count_ = 0;
    std::optional<LIB::MESSAGE_MUTE> mute_;
};

}  // namespace VSF
