#pragma once
// Helpers of the instrument-record encoders of the voice tree.
//
// Every record is one encode routine over a BIN_SINK (vsf_bin_sink.h): a
// writing sink for MakeBin, a counting sink for the size. RecordSink makes
// the sink for a setting.

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

#include "vsf/utility/vsf_bin_sink.h"
#include "vsf/utility/vsf_endian.h"
#include "vsf/utility/vsf_lib.h"
#include "vsf/utility/vsf_version.h"

namespace VSF {

// A sink in the setting's byte order: writing into `out`, or only counting
// when `out` is null.
inline BIN_SINK RecordSink(std::ostream *out, const UVF_BINARY_SETTING &setting)
{
    return BIN_SINK(out, GetWordEndian(setting.endian));
}

inline void PutBytes(BIN_SINK &sink, const unsigned char *bytes, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        sink.Put8(bytes[i]);
}

// Clamps a value on its way into a record. Over a writing sink it is the
// library's clamp-and-log (the rounding message at level 2); over a counting
// sink it clamps silently, so that sizing a record before writing it reports
// nothing twice.
template <class R, class V>
R ClampForSink(const BIN_SINK &sink, std::uint32_t code, const std::string &name, const char *file,
               std::uint32_t line, V value, R lo, R hi)
{
    if (sink.Writing())
        return LIB::detail::LimitLog<R>(code, name, file, line, value, lo, hi);
    const auto v = static_cast<LIB::detail::Promoted<typename UVF_UNDERLYING<V>::type>>(UVF_UNDERLYING<V>::get(value));
    if constexpr (std::is_floating_point_v<decltype(v)>) {
        if (std::isnan(v))
            return lo;
    }
    if (LIB::detail::Less(v, lo))
        return lo;
    if (LIB::detail::Less(hi, v))
        return hi;
    return static_cast<R>(v);
}

}  // namespace VSF
