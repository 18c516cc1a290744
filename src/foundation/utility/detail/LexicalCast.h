#pragma once
// The one place where the application layer turns values into text and text
// into values. Every conversion runs in the C locale, whatever the process
// locale is, and none of them reports failure: malformed text yields what the
// standard formatted extraction leaves (callers that need validation check
// the text themselves).

#include <QString>

#include <cstdint>
#include <locale>
#include <sstream>
#include <string>

namespace Application {
namespace Utility {
namespace Detail {
namespace LexicalCast {

// Passed as the last argument of every call; selects no checking.
struct TagThrow {};

namespace detail {
template <typename Target, typename Source>
Target throughStreams(const Source &value)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << value;
    std::istringstream in(out.str());
    in.imbue(std::locale::classic());
    Target target{};
    in >> target;
    return target;
}
} // namespace detail

// The general rule: write the source with formatted output, read the target
// back with formatted input, whatever the stream state afterwards.
template <typename Target, typename Source>
struct Caster {
    static Target cast(const Source &value) { return detail::throughStreams<Target>(value); }
};

// Text to the local 8-bit bytes, cut at the first zero byte.
template <>
struct Caster<std::string, QString> {
    static std::string cast(const QString &value);
};

// Bytes up to the first zero byte, decoded with the local 8-bit codec.
template <>
struct Caster<QString, std::string> {
    static QString cast(const std::string &value);
};

// Unsigned decimal read the way the standard unsigned extraction does it:
// leading space skipped, trailing rest ignored, no number gives 0, overflow
// gives the largest value, a leading minus negates modulo 2^64.
template <>
struct Caster<std::uint64_t, std::string> {
    static std::uint64_t cast(const std::string &value);
};

template <typename Target, typename Source>
Target lexical_cast(const Source &value, TagThrow)
{
    return Caster<Target, Source>::cast(value);
}

} // namespace LexicalCast
} // namespace Detail
} // namespace Utility
} // namespace Application
