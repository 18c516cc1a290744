#pragma once
// An output stream buffer over an output iterator (a back inserter of a byte
// vector, for one): bytes collect in the put area and are appended through
// the iterator when it fills, on sync and at destruction. Seeking moves the
// write point inside the pending bytes; a seek beyond them only moves the
// logical position, and later bytes are still appended at the end.

#include "foundation/io/AsStreamBuf.h"

#include <algorithm>
#include <cstdint>
#include <ios>
#include <streambuf>

namespace Application {
namespace IO {
namespace Detail {

template <typename OutIt, typename Char = char>
class AsOutputBuf : public WithBuffer<Char>
{
public:
    using Base = std::basic_streambuf<Char>;
    using traits_type = typename Base::traits_type;
    using int_type = typename Base::int_type;
    using pos_type = typename Base::pos_type;
    using off_type = typename Base::off_type;

    // limit: how many bytes may be appended at most, or open.
    AsOutputBuf(OutIt out, std::ios_base::openmode mode = std::ios_base::out,
                std::int64_t limit = Position::kOpenSize)
        : WithBuffer<Char>(mode), m_out(std::move(out))
    {
        m_position.size = std::max<std::int64_t>(limit, 0);
    }

    ~AsOutputBuf() override
    {
        try {
            flush();
        } catch (...) {
            // A destructor drops what cannot be appended.
        }
    }

    const Position &position() const { return m_position; }

protected:
    int_type overflow(int_type c) override
    {
        if (!m_position.isOpen() && m_position.current >= m_position.size)
            return traits_type::eof();
        flush();
        if (traits_type::eq_int_type(c, traits_type::eof()))
            return traits_type::eof();
        if (this->pbase() && this->pptr() < this->epptr()) {
            *this->pptr() = traits_type::to_char_type(c);
            this->pbump(1);
            return c;
        }
        *m_out++ = traits_type::to_char_type(c);
        advance(1);
        return c;
    }

    int sync() override
    {
        flush();
        return 0;
    }

    pos_type seekoff(off_type offset, std::ios_base::seekdir direction, std::ios_base::openmode which) override
    {
        if (!(which & std::ios_base::out))
            return Base::seekoff(offset, direction, which);
        Position work = m_position;
        const std::int64_t pending = this->pbase() ? this->pptr() - this->pbase() : 0;
        m_pendingHigh = std::max(m_pendingHigh, pending);
        work.current = Position::clamp(Position::add(m_position.current, pending), 0, m_position.size);
        work.highWater = std::max(m_position.highWater, Position::add(m_position.current, m_pendingHigh));
        const std::int64_t moved = work.seekoff(offset, direction, std::ios_base::out);
        if (this->pbase()) {
            const std::int64_t target = pending + moved;
            if (target >= 0 && target <= this->epptr() - this->pbase()) {
                this->setp(this->pbase(), this->epptr());
                this->pbump(static_cast<int>(target));
                return pos_type(off_type(work.current));
            }
        }
        flush();
        m_position.current = work.current;
        m_position.highWater = std::max(m_position.highWater, work.current);
        return pos_type(off_type(work.current));
    }

    pos_type seekpos(pos_type position, std::ios_base::openmode which) override
    {
        return seekoff(off_type(position), std::ios_base::beg, which);
    }

private:
    // Appends the pending bytes (as many as the limit leaves) and empties
    // the put area.
    void flush()
    {
        if (!(this->m_mode & std::ios_base::out) || !this->pbase())
            return;
        // Bytes written before a seek back inside the put area count too.
        std::int64_t count = std::max<std::int64_t>(this->pptr() - this->pbase(), m_pendingHigh);
        m_pendingHigh = 0;
        if (!m_position.isOpen())
            count = std::min<std::int64_t>(count, std::max<std::int64_t>(m_position.size - m_position.current, 0));
        m_out = std::copy(this->pbase(), this->pbase() + count, m_out);
        advance(count);
        this->setp(this->pbase(), this->epptr());
    }

    void advance(std::int64_t n)
    {
        m_position.current = std::min(Position::add(m_position.current, n), m_position.size);
        m_position.highWater = std::max(m_position.highWater, m_position.current);
    }

    OutIt m_out;
    Position m_position;
    std::int64_t m_pendingHigh = 0;  // the furthest write point in the put area
};

} // namespace Detail
} // namespace IO
} // namespace Application
