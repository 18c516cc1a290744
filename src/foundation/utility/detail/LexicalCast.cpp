#include "LexicalCast.h"

#include <cstring>

namespace Application {
namespace Utility {
namespace Detail {
namespace LexicalCast {

std::string Caster<std::string, QString>::cast(const QString &value)
{
    const QByteArray bytes = value.toLocal8Bit();
    // QByteArray::constData is zero-terminated; strlen stops at the first zero.
    return std::string(bytes.constData(), std::strlen(bytes.constData()));
}

QString Caster<QString, std::string>::cast(const std::string &value)
{
    return QString::fromLocal8Bit(value.c_str(), static_cast<int>(std::strlen(value.c_str())));
}

std::uint64_t Caster<std::uint64_t, std::string>::cast(const std::string &value)
{
    // libstdc++'s unsigned extraction stores the largest value on overflow
    // and negates a leading minus modulo 2^64, as the rule asks.
    return detail::throughStreams<std::uint64_t>(value);
}

} // namespace LexicalCast
} // namespace Detail
} // namespace Utility
} // namespace Application
