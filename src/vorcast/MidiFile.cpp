#include "vorcast/MidiFile.h"

#include <array>
#include <functional>

namespace Vorcast {
namespace MidiFile {

namespace {

constexpr int kUnset = -1;

// What one channel has selected so far in the current track.
struct Channel {
    int msb = kUnset;
    int lsb = kUnset;
};

// Called for each channel message: status, the offset of its first data
// byte and the channel state before it. Answers whether it changed a byte.
using Visitor = std::function<bool(QByteArray &bytes, std::uint8_t status, int dataOffset, const Channel &channel)>;

std::uint32_t bigEndian32(const QByteArray &bytes, int at)
{
    return (std::uint32_t(std::uint8_t(bytes[at])) << 24) | (std::uint32_t(std::uint8_t(bytes[at + 1])) << 16) |
           (std::uint32_t(std::uint8_t(bytes[at + 2])) << 8) | std::uint32_t(std::uint8_t(bytes[at + 3]));
}

// A variable-length quantity of at most four bytes; false when it runs past
// `end` or is longer.
bool readVarLen(const QByteArray &bytes, int &at, int end, std::uint32_t &value)
{
    value = 0;
    for (int i = 0; i < 4; ++i) {
        if (at >= end)
            return false;
        const std::uint8_t byte = std::uint8_t(bytes[at++]);
        value = (value << 7) | (byte & 0x7F);
        if (!(byte & 0x80))
            return true;
    }
    return false;
}

int dataLength(std::uint8_t status)
{
    switch (status & 0xF0) {
    case 0xC0:
    case 0xD0:
        return 1;
    default:
        return 2;
    }
}

// Walks the events of one track body [begin, end).
bool walkTrack(QByteArray &bytes, int begin, int end, const Visitor &visit, bool &changed)
{
    std::array<Channel, 16> channels{};
    int running = 0;
    int at = begin;
    while (at < end) {
        std::uint32_t delta = 0;
        if (!readVarLen(bytes, at, end, delta) || at >= end)
            return false;
        std::uint8_t status = std::uint8_t(bytes[at]);
        if (status >= 0x80) {
            ++at;
        } else {
            if (!running)
                return false;
            status = std::uint8_t(running);
        }
        if (status == 0xF0 || status == 0xF7 || status == 0xFF) {
            if (status == 0xFF) {
                if (at >= end)
                    return false;
                ++at; // meta type
            }
            std::uint32_t length = 0;
            if (!readVarLen(bytes, at, end, length) || length > std::uint32_t(end - at))
                return false;
            at += int(length);
            running = 0; // system exclusive and meta events end running status
            continue;
        }
        if (status >= 0xF0)
            return false; // no other system message belongs in a file
        running = status;
        const int count = dataLength(status);
        if (count > end - at)
            return false;
        for (int i = 0; i < count; ++i)
            if (std::uint8_t(bytes[at + i]) & 0x80)
                return false;
        Channel &channel = channels[status & 0x0F];
        if (visit(bytes, status, at, channel))
            changed = true;
        if ((status & 0xF0) == 0xB0) {
            const std::uint8_t control = std::uint8_t(bytes[at]);
            if (control == 0x00)
                channel.msb = std::uint8_t(bytes[at + 1]);
            else if (control == 0x20)
                channel.lsb = std::uint8_t(bytes[at + 1]);
        }
        at += count;
    }
    return at == end;
}

// Walks every track of the file. The file is changed only when every track
// is sound: the visitor works on a copy that replaces the bytes at the end.
Outcome walk(QByteArray &bytes, const Visitor &visit)
{
    if (bytes.size() < 8 || !bytes.startsWith("MThd"))
        return Outcome::NotMidi;
    QByteArray work = bytes;
    bool changed = false;
    int at = 0;
    bool first = true;
    while (work.size() - at >= 8) {
        const QByteArray id = work.mid(at, 4);
        const std::uint32_t length = bigEndian32(work, at + 4);
        at += 8;
        if (length > std::uint32_t(work.size() - at))
            return Outcome::Damaged;
        if (first && length < 6)
            return Outcome::Damaged;
        first = false;
        const int end = at + int(length);
        if (id == "MTrk" && !walkTrack(work, at, end, visit, changed))
            return Outcome::Damaged;
        at = end;
    }
    if (!changed)
        return Outcome::Unchanged;
    bytes = work;
    return Outcome::Changed;
}

} // namespace

Outcome setUserBankLsb(QByteArray &bytes, std::uint8_t lsb)
{
    return walk(bytes, [lsb](QByteArray &work, std::uint8_t status, int at, const Channel &channel) {
        if ((status & 0xF0) != 0xB0 || std::uint8_t(work[at]) != 0x20)
            return false;
        if (channel.msb != 62 && channel.msb != 63)
            return false;
        if (std::uint8_t(work[at + 1]) == lsb)
            return false;
        work[at + 1] = char(lsb);
        return true;
    });
}

Outcome moveProgramChanges(QByteArray &bytes, std::uint8_t lsb, const std::vector<Move> &moves)
{
    return walk(bytes, [lsb, &moves](QByteArray &work, std::uint8_t status, int at, const Channel &channel) {
        if ((status & 0xF0) != 0xC0 || channel.lsb != lsb)
            return false;
        const std::uint8_t program = std::uint8_t(work[at]);
        for (const Move &move : moves) {
            if (channel.msb != move.first.first || program != move.first.second)
                continue;
            if (program == move.second.second)
                return false;
            work[at] = char(move.second.second);
            return true;
        }
        return false;
    });
}

} // namespace MidiFile
} // namespace Vorcast
