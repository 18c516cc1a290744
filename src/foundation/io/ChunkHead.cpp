#include "foundation/io/ChunkHead.h"

#include <cstring>

namespace Application {
namespace IO {
namespace ChunkHead {

namespace {

void putWord(char *at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = char(quint8(value >> (24 - 8 * i)));
}

} // namespace

bool append(QByteArray &out, const QByteArray &id, qint64 length)
{
    char head[kSize];
    if (!put(head, id, length))
        return false;
    out.append(head, int(kSize));
    return true;
}

bool put(char *at, const QByteArray &id, qint64 length)
{
    if (id.size() != 4 || !fits(length))
        return false;
    std::memcpy(at, id.constData(), 4);
    putWord(at + 4, quint32(length));
    return true;
}

bool put(char *at, quint32 id, qint64 length)
{
    if (!fits(length))
        return false;
    putWord(at, id);
    putWord(at + 4, quint32(length));
    return true;
}

quint32 length(const char *head)
{
    quint32 value = 0;
    for (int i = 4; i < 8; ++i)
        value = (value << 8) | quint8(head[i]);
    return value;
}

} // namespace ChunkHead
} // namespace IO
} // namespace Application
