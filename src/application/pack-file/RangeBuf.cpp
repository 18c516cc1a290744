#include "RangeBuf.h"

namespace Application {
namespace PackFile {

RangeBuf::RangeBuf(const std::vector<FolderPack::Range> &ranges)
{
    m_ranges.reserve(ranges.size());
    m_starts.reserve(ranges.size());
    for (const FolderPack::Range &range : ranges)
        if (range.size > 0) {
            m_ranges.push_back(range);
            addSpan(range.size);
        }
    if (!m_ranges.empty())
        enter(0, 0);
}

const char *RangeBuf::within(std::size_t at, std::size_t length) const
{
    if (at >= m_total || length > m_total - at)
        return nullptr;
    const std::size_t i = indexOf(at);
    const std::size_t offset = at - m_starts[i];
    return m_ranges[i].data && length <= m_ranges[i].size - offset ? m_ranges[i].data + offset : nullptr;
}

const char *RangeBuf::withTail(std::size_t at, std::size_t length, Importers::sf2_Tail &tail) const
{
    if (at >= m_total || length > m_total - at)
        return nullptr;
    const std::size_t i = indexOf(at);
    const std::size_t offset = at - m_starts[i];
    if (!m_ranges[i].data || i + 1 >= m_ranges.size() || !m_ranges[i + 1].tail.source ||
        m_ranges[i + 1].from != 0 || m_ranges[i + 1].size != m_ranges[i + 1].tail.size ||
        length != m_ranges[i].size - offset + m_ranges[i + 1].size)
        return nullptr;
    tail = m_ranges[i + 1].tail;
    return m_ranges[i].data + offset;
}

RangeBuf::int_type RangeBuf::underflow()
{
    while (gptr() == egptr()) {
        if (m_ranges.empty() || m_failed)
            return traits_type::eof();
        const FolderPack::Range &range = m_ranges[m_index];
        const std::size_t next = m_offset + std::size_t(egptr() - eback());
        if (range.tail.source && next < range.size) {
            char *at = nullptr;
            char *end = nullptr;
            if (!m_tail.bytesAt(next, &at, &end)) {
                m_failed = true;
                return traits_type::eof();
            }
            m_offset = next;
            setg(at, at, end);
        } else if (m_index + 1 < m_ranges.size()) {
            enter(m_index + 1, 0);
        } else {
            return traits_type::eof();
        }
    }
    return traits_type::to_int_type(*gptr());
}

std::size_t RangeBuf::position() const
{
    return m_ranges.empty() ? 0 : m_starts[m_index] + m_offset + std::size_t(gptr() - eback());
}

void RangeBuf::enter(std::size_t index, std::size_t offset)
{
    m_index = index;
    m_failed = false;
    const FolderPack::Range &range = m_ranges[index];
    if (!range.tail.source) {
        m_offset = 0;
        char *begin = const_cast<char *>(range.data);
        setg(begin, begin + offset, begin + range.size);
        return;
    }
    // Nothing of a tail is read before the stream asks for its bytes.
    if (m_tailIndex != index) {
        m_tail.assign(range.tail, range.from, range.size);
        m_tailIndex = index;
    }
    m_offset = offset;
    setg(nullptr, nullptr, nullptr);
}

} // namespace PackFile
} // namespace Application
