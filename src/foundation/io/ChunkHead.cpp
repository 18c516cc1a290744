#include "foundation/io/ChunkHead.h"

namespace Application {
namespace IO {
namespace ChunkHead {

bool append(QByteArray &out, const QByteArray &id, qint64 length)
{
    if (id.size() != 4 || length < 0 || length > kMaxLength)
        return false;
    out.append(id);
    for (int shift = 24; shift >= 0; shift -= 8)
        out.append(char(quint8(length >> shift)));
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
