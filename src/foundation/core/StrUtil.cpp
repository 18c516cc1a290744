#include "StrUtil.h"

#include <QByteArray>

#include <cstring>

namespace {

constexpr unsigned kFirst = 0x20; // ' '
constexpr unsigned kRange = 95;   // ' ' … '~'

unsigned shiftAt(unsigned long position)
{
    return static_cast<unsigned>((position * 7u + 3u) % kRange);
}

// Position of a byte inside the printable range; a byte outside it is folded
// in (such bytes still come out printable, but only printable input round-trips).
unsigned offsetOf(unsigned char byte)
{
    return (static_cast<unsigned>(byte) + kRange * 3u - kFirst) % kRange;
}

} // namespace

namespace StrUtil {

void obfuscate(char *buffer, unsigned long length)
{
    if (!buffer)
        return;
    for (unsigned long i = 0; i < length; ++i) {
        const unsigned char byte = static_cast<unsigned char>(buffer[i]);
        if (byte == 0)
            continue;
        buffer[i] = static_cast<char>(kFirst + (offsetOf(byte) + shiftAt(i)) % kRange);
    }
}

void unobfuscate(char *buffer, unsigned long length)
{
    if (!buffer)
        return;
    for (unsigned long i = 0; i < length; ++i) {
        const unsigned char byte = static_cast<unsigned char>(buffer[i]);
        if (byte == 0)
            continue;
        buffer[i] = static_cast<char>(kFirst + (offsetOf(byte) + kRange - shiftAt(i)) % kRange);
    }
}

} // namespace StrUtil

QString arc_debug_obfuscate_filename(const char *path)
{
    if (!path)
        return QString();
    const char *slash = std::strrchr(path, '/');
    QByteArray name(slash ? slash + 1 : path);
    StrUtil::obfuscate(name.data(), static_cast<unsigned long>(name.size()));
    return QString::fromUtf8(name);
}
