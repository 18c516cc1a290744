#pragma once
// Stream buffers over a row of spans of bytes, for the pack files made in
// this process (MadePack) and the bytes of their items that the import
// holds (a wave's content, which may end with a tail of the bank's file).

#include "FolderPack.h"
#include "importers/sf2_files.h"

#include <algorithm>
#include <cstddef>
#include <ios>
#include <streambuf>
#include <vector>

namespace Application {
namespace PackFile {
namespace Detail {

// What the stream buffers over a row of spans share: where each span
// starts in the stream, and the seeks, which stand the buffer in a span at
// an offset (`enter`) and ask where the next byte comes from (`position`).
class SpanBuf : public std::streambuf {
protected:
    void addSpan(std::size_t size)
    {
        m_starts.push_back(m_total);
        m_total += size;
    }
    std::size_t indexOf(std::size_t at) const
    {
        return std::size_t(std::upper_bound(m_starts.begin(), m_starts.end(), at) - m_starts.begin()) - 1;
    }
    virtual std::size_t position() const = 0;
    virtual void enter(std::size_t index, std::size_t offset) = 0;

    std::streamsize showmanyc() override
    {
        const std::size_t left = m_total - position();
        return left > 0 ? std::streamsize(left) : -1;
    }

    pos_type seekoff(off_type offset, std::ios_base::seekdir direction, std::ios_base::openmode which) override
    {
        const off_type base = direction == std::ios_base::beg   ? 0
                              : direction == std::ios_base::cur ? off_type(position())
                                                                : off_type(m_total);
        return seekpos(pos_type(base + offset), which);
    }

    pos_type seekpos(pos_type position, std::ios_base::openmode which) override
    {
        const off_type at = off_type(position);
        if (!(which & std::ios_base::in) || at < 0 || std::size_t(at) > m_total)
            return pos_type(off_type(-1));
        if (m_starts.empty())
            return position;
        // The end stands at the end of the last span.
        const std::size_t index = std::size_t(at) == m_total ? m_starts.size() - 1 : indexOf(std::size_t(at));
        enter(index, std::size_t(at) - m_starts[index]);
        return position;
    }

    std::vector<std::size_t> m_starts;
    std::size_t m_total = 0;
    std::size_t m_index = 0;
};

} // namespace Detail

// A stream buffer over ranges of bytes (FolderPack::Range): those in memory
// read in place, a tail's range a block at a time as the stream comes to
// it (Importers::sf2_TailReader: a seek reads nothing). A tail that cannot
// be read ends the stream there.
class RangeBuf : public Detail::SpanBuf {
public:
    explicit RangeBuf(const std::vector<FolderPack::Range> &ranges);

    // The `length` bytes at `at` where they lie; null when they do not lie
    // in one range in memory.
    const char *within(std::size_t at, std::size_t length) const;

    // The same for bytes that run from a range in memory to the end of the
    // whole tail's range after it: the bytes in memory, and the tail.
    const char *withTail(std::size_t at, std::size_t length, Importers::sf2_Tail &tail) const;

protected:
    int_type underflow() override;

private:
    std::size_t position() const override;
    void enter(std::size_t index, std::size_t offset) override;

    std::vector<FolderPack::Range> m_ranges;
    // Where the get area starts in the current range.
    std::size_t m_offset = 0;
    // The tail's range that m_tail reads.
    std::size_t m_tailIndex = std::size_t(-1);
    Importers::sf2_TailReader m_tail;
    bool m_failed = false;
};

} // namespace PackFile
} // namespace Application
