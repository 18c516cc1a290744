#pragma once
// The V distortion family's filter and presence tables.

#include <cstdint>

// A filter specification: filter type of the filter designer, frequency,
// gain and width indexes (frequency before gain).
struct UP_VdstFilter_s {
    uint32_t type;
    uint8_t freq, gain, width, pad;
};

extern const UP_VdstFilter_s vdist_pre_filter[5][3];
extern const UP_VdstFilter_s vdist_device_filter[5][3];
extern const UP_VdstFilter_s vdist_speaker_filter[6][5];

// Ready presence coefficient sets by speaker (0-5) and presence (0-20),
// already in the order of their coefficient lists; out-of-range indexes are
// clamped. Only some sets are known; up_VdstPresenceKnown tells which.
const int16_t* up_VdstPresenceLpf(int32_t speaker, int32_t presence);      // 5 values
const int16_t* up_VdstPresenceHighShelf(int32_t speaker, int32_t presence); // 3 values
bool up_VdstPresenceKnown(bool lowPass, int32_t speaker, int32_t presence);
