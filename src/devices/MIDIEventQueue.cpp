#include "devices/MIDIEventQueue.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

constexpr std::size_t kHeader = 4; // the message length, little-endian

std::size_t roundUpToPowerOfTwo(std::size_t value)
{
    std::size_t size = 64;
    while (size < value && size < (std::size_t(1) << 30))
        size <<= 1;
    return size;
}

} // namespace

// Positions are byte counts since construction (never wrapped): `m_tail` is
// written by producers only, `m_head` and `m_clearMark`-skipping by the
// consumer only. The bytes between head and tail belong to the consumer.
class MIDIEventQueue::Impl {
public:
    explicit Impl(std::size_t capacity)
        : m_ring(roundUpToPowerOfTwo(capacity)), m_mask(m_ring.size() - 1)
    {
    }
    virtual ~Impl() = default;

    bool push(const unsigned char *bytes, std::size_t size)
    {
        const std::lock_guard<std::mutex> lock(m_producers);
        const std::uint64_t tail = m_tail.load(std::memory_order_relaxed);
        const std::uint64_t head = m_head.load(std::memory_order_acquire);
        const std::uint64_t needed = kHeader + size;
        if (size > maxMessageSize() || tail - head + needed > m_ring.size()) {
            m_dropped.fetch_add(1, std::memory_order_relaxed);
            return false;
        }
        const unsigned char header[kHeader] = {static_cast<unsigned char>(size), static_cast<unsigned char>(size >> 8),
                                               static_cast<unsigned char>(size >> 16),
                                               static_cast<unsigned char>(size >> 24)};
        write(tail, header, kHeader);
        write(tail + kHeader, bytes, size);
        m_tail.store(tail + needed, std::memory_order_release);
        return true;
    }

    bool pop(SoftSynth::MidiMsgType &out)
    {
        std::uint64_t head = m_head.load(std::memory_order_relaxed);
        const std::uint64_t mark = m_clearMark.load(std::memory_order_acquire);
        if (mark > head) {
            head = mark;
            m_head.store(head, std::memory_order_release);
        }
        const std::uint64_t tail = m_tail.load(std::memory_order_acquire);
        if (head == tail)
            return false;
        unsigned char header[kHeader];
        read(head, header, kHeader);
        const std::size_t size = std::size_t(header[0]) | std::size_t(header[1]) << 8 |
                                 std::size_t(header[2]) << 16 | std::size_t(header[3]) << 24;
        out.resize(size);
        if (size)
            read(head + kHeader, out.data(), size);
        m_head.store(head + kHeader + size, std::memory_order_release);
        return true;
    }

    void clear()
    {
        const std::lock_guard<std::mutex> lock(m_producers);
        m_clearMark.store(m_tail.load(std::memory_order_relaxed), std::memory_order_release);
    }

    std::size_t maxMessageSize() const { return m_ring.size() / 4; }
    std::uint64_t dropped() const { return m_dropped.load(std::memory_order_relaxed); }

private:
    // An empty message has no bytes (its pointer may be null): nothing is
    // copied. A copy that wraps round the ring goes in two parts.
    void write(std::uint64_t at, const unsigned char *bytes, std::size_t size)
    {
        if (size == 0)
            return;
        const std::size_t start = static_cast<std::size_t>(at & m_mask);
        const std::size_t first = std::min(size, m_ring.size() - start);
        std::memcpy(m_ring.data() + start, bytes, first);
        if (size > first)
            std::memcpy(m_ring.data(), bytes + first, size - first);
    }
    void read(std::uint64_t at, unsigned char *bytes, std::size_t size) const
    {
        if (size == 0)
            return;
        const std::size_t start = static_cast<std::size_t>(at & m_mask);
        const std::size_t first = std::min(size, m_ring.size() - start);
        std::memcpy(bytes, m_ring.data() + start, first);
        if (size > first)
            std::memcpy(bytes + first, m_ring.data(), size - first);
    }

    std::vector<unsigned char> m_ring;
    const std::uint64_t m_mask;
    std::mutex m_producers;
    std::atomic<std::uint64_t> m_tail{0};
    std::atomic<std::uint64_t> m_head{0};
    std::atomic<std::uint64_t> m_clearMark{0};
    std::atomic<std::uint64_t> m_dropped{0};
};

MIDIEventQueue::MIDIEventQueue(std::size_t capacity) : m_impl(std::make_unique<Impl>(capacity)) {}

MIDIEventQueue::~MIDIEventQueue() = default;

bool MIDIEventQueue::push(const SoftSynth::MidiMsgType &message)
{
    return m_impl && m_impl->push(message.data(), message.size());
}

bool MIDIEventQueue::push(const unsigned char *bytes, std::size_t size)
{
    if (!m_impl || (!bytes && size))
        return false;
    return m_impl->push(bytes, size);
}

bool MIDIEventQueue::pop(SoftSynth::MidiMsgType &out)
{
    return m_impl && m_impl->pop(out);
}

void MIDIEventQueue::clear()
{
    if (m_impl)
        m_impl->clear();
}

std::size_t MIDIEventQueue::maxMessageSize() const
{
    return m_impl ? m_impl->maxMessageSize() : 0;
}

std::uint64_t MIDIEventQueue::dropped() const
{
    return m_impl ? m_impl->dropped() : 0;
}
