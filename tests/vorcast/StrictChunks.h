#pragma once
// A reader of pack files that takes nothing on trust, written apart from the
// converter's own code: it accepts exactly the layout a writer at four-byte
// alignment produces. Every chunk starts at a multiple of four and is
// followed by zero bytes up to the next one - the last chunk of the file
// too - and nothing follows that padding. The body of a BLOB is a list of
// chunks laid out the same way, except that the padding behind its last
// chunk lies outside the BLOB's length (it is the BLOB's own padding).

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

namespace VorcastTest {

struct StrictChunk {
    QByteArray id;
    QByteArray body;
    std::vector<StrictChunk> children; // the chunks of a BLOB's body
};

namespace StrictDetail {

inline std::uint32_t lengthAt(const QByteArray &bytes, int at)
{
    return (std::uint32_t(std::uint8_t(bytes[at + 4])) << 24) | (std::uint32_t(std::uint8_t(bytes[at + 5])) << 16) |
           (std::uint32_t(std::uint8_t(bytes[at + 6])) << 8) | std::uint32_t(std::uint8_t(bytes[at + 7]));
}

inline bool zeros(const QByteArray &bytes, int from, int to)
{
    for (int i = from; i < to; ++i)
        if (bytes[i] != '\0')
            return false;
    return true;
}

// The chunks of bytes[begin, end); `padLast` asks for the padding behind the
// last chunk inside the range. Empty `why` on success.
inline std::vector<StrictChunk> list(const QByteArray &bytes, int begin, int end, bool padLast, QString &why)
{
    std::vector<StrictChunk> out;
    int at = begin;
    while (why.isEmpty() && at < end) {
        if ((at - begin) % 4 != 0) {
            why = QStringLiteral("a chunk starts at %1, off the alignment").arg(at);
            break;
        }
        if (end - at < 8) {
            why = QStringLiteral("%1 stray bytes at %2").arg(end - at).arg(at);
            break;
        }
        const std::uint32_t length = lengthAt(bytes, at);
        const qint64 bodyEnd = qint64(at) + 8 + length;
        if (bodyEnd > end) {
            why = QStringLiteral("the chunk at %1 runs past its container").arg(at);
            break;
        }
        StrictChunk chunk{bytes.mid(at, 4), bytes.mid(at + 8, int(length)), {}};
        if (chunk.id == "BLOB")
            chunk.children = list(bytes, at + 8, int(bodyEnd), false, why);
        out.push_back(chunk);
        const int padded = int(begin + ((bodyEnd - begin + 3) & ~qint64(3)));
        const bool last = bodyEnd == end || padded >= end;
        if (last && !padLast) {
            if (bodyEnd != end)
                why = QStringLiteral("%1 bytes after the last chunk of a list").arg(end - int(bodyEnd));
            break;
        }
        if (padded > end) {
            why = QStringLiteral("the padding behind the chunk at %1 is missing").arg(at);
            break;
        }
        if (!zeros(bytes, int(bodyEnd), padded)) {
            why = QStringLiteral("the padding behind the chunk at %1 is not zero").arg(at);
            break;
        }
        at = padded;
    }
    return out;
}

} // namespace StrictDetail

// The chunks of a whole file; `why` tells what was refused (empty when
// nothing was).
inline std::vector<StrictChunk> readStrictly(const QByteArray &file, QString &why)
{
    why.clear();
    if (file.isEmpty()) {
        why = QStringLiteral("no chunk");
        return {};
    }
    return StrictDetail::list(file, 0, file.size(), true, why);
}

} // namespace VorcastTest
