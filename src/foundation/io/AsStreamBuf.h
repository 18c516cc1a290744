#pragma once
// Stream-buffer adapters: a seekable view of a memory block, buffered
// seekable input over a pair of input iterators, and the position arithmetic
// they share; plus the stream that owns such a buffer together with whatever
// the buffer reads from.

#include <algorithm>
#include <cstdint>
#include <ios>
#include <istream>
#include <limits>
#include <memory>
#include <streambuf>
#include <utility>

namespace Application {
namespace IO {
namespace Detail {

// Current position, high-water mark and size of a seekable byte sequence.
// Every operation keeps 0 <= current <= size and highWater >= current.
struct Position {
    static constexpr std::int64_t kOpenSize = std::numeric_limits<std::int64_t>::max();

    std::int64_t current = 0;
    std::int64_t highWater = 0;
    std::int64_t size = kOpenSize;

    bool isOpen() const { return size == kOpenSize; }

    // Moves the current position; a target before the start lands on 0, one
    // past the end on the end (the high-water mark for the output side).
    // Answers the displacement, new position minus old.
    std::int64_t seekoff(std::int64_t offset, std::ios_base::seekdir direction,
                         std::ios_base::openmode which);

    static std::int64_t add(std::int64_t a, std::int64_t b);
    static std::int64_t clamp(std::int64_t value, std::int64_t low, std::int64_t high)
    {
        return std::min(std::max(value, low), high);
    }
};

// Logs that a byte was to be put back beyond the buffered bytes.
void logPutBackFailure();

// A plain stream buffer.
template <typename Char>
class WithoutBuffer : public std::basic_streambuf<Char>
{
};

// A stream buffer over a memory block that someone else owns, read and
// written in place. Reading past the block gives end-of-file, writing past
// it fails; requests for a buffer area are ignored.
template <typename Char>
class AsDirectBuf : public WithoutBuffer<Char>
{
public:
    using Base = std::basic_streambuf<Char>;
    using int_type = typename Base::int_type;
    using pos_type = typename Base::pos_type;
    using off_type = typename Base::off_type;

    AsDirectBuf(Char *block, std::size_t length,
                std::ios_base::openmode mode = std::ios_base::in)
    {
        m_position.size = static_cast<std::int64_t>(length);
        if (!block || length == 0)
            return;
        if (mode & std::ios_base::in)
            this->setg(block, block, block + length);
        if (mode & std::ios_base::out)
            this->setp(block, block + length);
    }

    const Position &position() const { return m_position; }

protected:
    pos_type seekoff(off_type offset, std::ios_base::seekdir direction,
                     std::ios_base::openmode which) override
    {
        pos_type answer = pos_type(off_type(-1));
        if ((which & std::ios_base::in) && this->eback()) {
            m_position.current = Position::clamp(this->gptr() - this->eback(), 0, m_position.size);
            m_position.highWater = std::max(m_position.highWater, m_position.current);
            m_position.seekoff(offset, direction, which);
            this->setg(this->eback(), this->eback() + m_position.current, this->egptr());
            answer = pos_type(off_type(m_position.current));
        }
        if ((which & std::ios_base::out) && this->pbase()) {
            m_position.current = Position::clamp(this->pptr() - this->pbase(), 0, m_position.size);
            m_position.highWater = std::max(m_position.highWater, m_position.current);
            m_position.seekoff(offset, direction, which);
            setWritePosition(m_position.current);
            answer = pos_type(off_type(m_position.current));
        }
        return answer;
    }

    pos_type seekpos(pos_type position, std::ios_base::openmode which) override
    {
        return seekoff(off_type(position), std::ios_base::beg, which);
    }

    int sync() override
    {
        if (this->pbase()) {
            m_position.current = Position::clamp(this->pptr() - this->pbase(), 0, m_position.size);
            m_position.highWater = std::max(m_position.highWater, m_position.current);
        }
        return 0;
    }

    Base *setbuf(Char *, std::streamsize) override { return this; }

private:
    void setWritePosition(std::int64_t at)
    {
        // pbump takes an int: move in steps for blocks beyond its range.
        this->setp(this->pbase(), this->epptr());
        while (at > 0) {
            const int step = static_cast<int>(std::min<std::int64_t>(at, std::numeric_limits<int>::max()));
            this->pbump(step);
            at -= step;
        }
    }

    Position m_position;
};

// The base of the buffered adapters: the open mode and an owned buffer.
template <typename Char>
class WithBuffer : public std::basic_streambuf<Char>
{
public:
    using Base = std::basic_streambuf<Char>;

    explicit WithBuffer(std::ios_base::openmode mode) : m_mode(mode) {}

    std::ios_base::openmode mode() const { return m_mode; }
    std::streamsize bufferSize() const { return m_bufferSize; }

protected:
    // Syncs, drops the present areas and the owned buffer, then (n > 0) uses
    // the given storage or a new owned one of n zero bytes: an empty get area
    // for input, a put area of n bytes for output.
    Base *setbuf(Char *storage, std::streamsize n) override
    {
        this->sync();
        if (m_mode & std::ios_base::in)
            this->setg(nullptr, nullptr, nullptr);
        if (m_mode & std::ios_base::out)
            this->setp(nullptr, nullptr);
        m_owned.reset();
        m_bufferSize = 0;
        if (n > 0) {
            if (!storage) {
                m_owned.reset(new Char[static_cast<std::size_t>(n)]());
                storage = m_owned.get();
            }
            if (m_mode & std::ios_base::in)
                this->setg(storage, storage + n, storage + n);
            if (m_mode & std::ios_base::out)
                this->setp(storage, storage + n);
            m_bufferSize = n;
        }
        return this;
    }

    std::ios_base::openmode m_mode;
    std::unique_ptr<Char[]> m_owned;
    std::streamsize m_bufferSize = 0;
};

// Buffered, seekable input over a pair of input iterators. The source is
// read forward only: a seek inside the buffered bytes moves the read
// position, a seek ahead drops bytes from the source, and a seek before the
// buffered bytes fails (they cannot be delivered again).
template <typename InIt, typename Char = char>
class AsInputBuf : public WithBuffer<Char>
{
public:
    using Base = std::basic_streambuf<Char>;
    using traits_type = typename Base::traits_type;
    using int_type = typename Base::int_type;
    using pos_type = typename Base::pos_type;
    using off_type = typename Base::off_type;

    // size: the number of bytes the source may deliver, or open.
    AsInputBuf(InIt first, InIt last, std::int64_t size = Position::kOpenSize)
        : WithBuffer<Char>(std::ios_base::in), m_source(std::move(first)), m_end(std::move(last))
    {
        m_position.size = std::max<std::int64_t>(size, 0);
    }

    const Position &position() const { return m_position; }

protected:
    int_type underflow() override
    {
        if (this->gptr() && this->gptr() < this->egptr())
            return traits_type::to_int_type(*this->gptr());
        if (exhausted())
            return traits_type::eof();
        if (!hasBuffer())
            return traits_type::to_int_type(*m_source);
        if (doUnderflow() == 0)
            return traits_type::eof();
        return traits_type::to_int_type(*this->gptr());
    }

    int_type uflow() override
    {
        const int_type c = underflow();
        if (traits_type::eq_int_type(c, traits_type::eof()))
            return c;
        if (this->gptr() && this->gptr() < this->egptr()) {
            this->gbump(1);
            return c;
        }
        ++m_source;
        advance(1);
        return c;
    }

    std::streamsize showmanyc() override
    {
        if (!m_position.isOpen())
            return std::max<std::int64_t>(m_position.size - m_position.current, 0);
        return m_source == m_end ? 0 : 1;
    }

    int sync() override
    {
        if ((this->m_mode & std::ios_base::in) && this->eback())
            this->setg(this->eback(), this->eback() + this->m_bufferSize, this->eback() + this->m_bufferSize);
        if ((this->m_mode & std::ios_base::out) && this->pbase())
            this->setp(this->pbase(), this->pbase() + this->m_bufferSize);
        return 0;
    }

    int_type pbackfail(int_type) override
    {
        logPutBackFailure();
        return traits_type::eof();
    }

    pos_type seekoff(off_type offset, std::ios_base::seekdir direction,
                     std::ios_base::openmode which) override
    {
        if (!(which & std::ios_base::in))
            return pos_type(off_type(-1));
        Position work = working();
        work.seekoff(offset, direction, which);
        return doSeek(work.current);
    }

    pos_type seekpos(pos_type position, std::ios_base::openmode which) override
    {
        if (!(which & std::ios_base::in))
            return pos_type(off_type(-1));
        const Position work = working();
        const std::int64_t limit = (which & std::ios_base::out) ? work.highWater : work.size;
        const std::int64_t target =
            Position::clamp(std::min<std::int64_t>(off_type(position), limit), 0, work.size);
        return doSeek(target);
    }

private:
    bool hasBuffer() const { return (this->m_mode & std::ios_base::in) && this->eback(); }
    bool pending() const { return hasBuffer() && this->gptr() < this->egptr(); }
    bool exhausted() const
    {
        return m_source == m_end || (!m_position.isOpen() && m_position.current >= m_position.size);
    }

    void advance(std::int64_t n)
    {
        m_position.current = std::min(Position::add(m_position.current, n), m_position.size);
        m_position.highWater = std::max(m_position.highWater, m_position.current);
    }

    // Refills the buffer from the source; answers the bytes taken.
    std::int64_t doUnderflow()
    {
        m_bufferStart = m_position.current;
        std::int64_t count = this->m_bufferSize;
        if (!m_position.isOpen())
            count = std::min(count, m_position.size - m_position.current);
        Char *buffer = this->eback();
        std::int64_t taken = 0;
        while (taken < count && !(m_source == m_end)) {
            buffer[taken++] = *m_source;
            ++m_source;
        }
        advance(taken);
        this->setg(buffer, buffer, buffer + taken);
        return taken;
    }

    std::int64_t logicalPosition() const
    {
        return pending() ? m_bufferStart + (this->gptr() - this->eback()) : m_position.current;
    }

    Position working() const
    {
        Position work;
        work.size = m_position.size;
        work.current = Position::clamp(logicalPosition(), 0, m_position.size);
        work.highWater = std::max(m_position.highWater, work.current);
        return work;
    }

    pos_type doSeek(std::int64_t target)
    {
        if (pending()) {
            const std::int64_t buffered = this->egptr() - this->eback();
            if (target >= m_bufferStart && target <= m_bufferStart + buffered) {
                this->setg(this->eback(), this->eback() + (target - m_bufferStart), this->egptr());
                return pos_type(off_type(target));
            }
            if (target < m_bufferStart)
                return pos_type(off_type(-1));
        } else if (target < m_position.current) {
            return pos_type(off_type(-1));
        }
        sync();
        while (m_position.current < target && !(m_source == m_end)) {
            ++m_source;
            ++m_position.current;
        }
        m_position.current = Position::clamp(target, 0, m_position.size);
        m_position.highWater = std::max(m_position.highWater, m_position.current);
        return pos_type(off_type(target));
    }

    InIt m_source;
    InIt m_end;
    std::int64_t m_bufferStart = 0;
    Position m_position;
};

// A standard stream that owns its buffer together with a holder that keeps
// alive whatever the buffer reads from. On destruction the buffer is synced
// first, then the holder and the buffer are released.
template <typename Stream, typename Buffer, typename Holder>
class CustomStream : public Stream
{
public:
    CustomStream(std::shared_ptr<Buffer> buffer, Holder holder)
        : Stream(buffer.get()), m_buffer(std::move(buffer)), m_holder(std::move(holder))
    {
    }
    ~CustomStream() override
    {
        if (m_buffer)
            m_buffer->pubsync();
    }
    CustomStream(const CustomStream &) = delete;
    CustomStream &operator=(const CustomStream &) = delete;

    const Holder &holder() const { return m_holder; }

private:
    // Declared before the holder, so the holder is released first.
    std::shared_ptr<Buffer> m_buffer;
    Holder m_holder;
};

} // namespace Detail
} // namespace IO
} // namespace Application
