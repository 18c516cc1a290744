#pragma once
// Tables the distortion programs share.

#include <cstdint>

// One filter specification of an amp model: a filter type of the filter
// designer, its gain, frequency and width indexes.
struct UP_AsimFilter_s {
    uint32_t type;
    uint8_t gain, freq, width, pad;
};

// The amp models (amp type 0-3), four filter specifications each.
extern const UP_AsimFilter_s up_tb_asim[4][4];

// Amp model row for an amp type, clamped to the last model.
inline const UP_AsimFilter_s* up_AsimRow(uint32_t ampType)
{
    return up_tb_asim[ampType < 4 ? ampType : 3];
}

// The two distortion characters (0 distortion, 1 overdrive): pre-filter,
// equaliser and clip-curve indexes b0-b5.
extern const uint8_t up_tb_dst[2][6];
