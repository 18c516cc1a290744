#pragma once
// The head of one chunk of the chunked container, as bytes: four identifier
// bytes, then the body's length in 32 bits, most significant byte first.
// The container keeps every head on a 4-byte boundary; the padding is never
// counted in a length. Every head this program writes is laid out here:
// by ChunkWriter, and by the writers and readers that lay out a pack file
// by hand (over a file or in memory).

#include <QByteArray>
#include <QtGlobal>

namespace Application {
namespace IO {
namespace ChunkHead {

constexpr qint64 kSize = 8;
constexpr qint64 kMaxLength = 0xFFFFFFFFll;
constexpr qint64 kAlignment = 4;

// `at` moved up to the next 4-byte boundary.
constexpr qint64 aligned(qint64 at)
{
    return (at + kAlignment - 1) & ~(kAlignment - 1);
}

// Whether a body of `length` bytes can be said in a head: 0 … 2^32 - 1.
constexpr bool fits(qint64 length)
{
    return length >= 0 && length <= kMaxLength;
}

// Appends the head of chunk `id` whose body holds `length` bytes; false,
// appending nothing, when `id` is not four bytes or the length does not fit.
[[nodiscard]] bool append(QByteArray &out, const QByteArray &id, qint64 length);

// Writes the head of chunk `id` whose body holds `length` bytes over the
// kSize bytes at `at`, in a block the caller laid out; false, writing
// nothing, when `id` is not four bytes or the length does not fit. The
// identifier is given as its bytes or as the number ChunkReader reads from
// them (the first byte most significant).
[[nodiscard]] bool put(char *at, const QByteArray &id, qint64 length);
[[nodiscard]] bool put(char *at, quint32 id, qint64 length);

// The body length the head at `head` gives (its bytes 4 to 7).
quint32 length(const char *head);

} // namespace ChunkHead
} // namespace IO
} // namespace Application
