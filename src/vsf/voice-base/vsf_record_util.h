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
    sink.PutBytes(bytes, count);
}

}  // namespace VSF
