#pragma once
// The head of one chunk of the chunked container, as bytes: four identifier
// bytes, then the body's length in 32 bits, most significant byte first.
// The container keeps every head on a 4-byte boundary; the padding is never
// counted in a length. For the writers and readers that lay out a pack file
// by hand (over a file or in memory) rather than through ChunkWriter.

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

// Appends the head of chunk `id` whose body holds `length` bytes; false,
// appending nothing, when `id` is not four bytes or `length` lies outside
// 0 … 2^32 - 1.
bool append(QByteArray &out, const QByteArray &id, qint64 length);

// The body length the head at `head` gives (its bytes 4 to 7).
quint32 length(const char *head);

} // namespace ChunkHead
} // namespace IO
} // namespace Application
