#pragma once
// Tables of the part controllers (CtrlrTables.cpp).

#include <cstdint>

namespace UTG {

// 7-bit value to the controllers' scale: 127 reads as 128.
inline uint16_t tCnv127To128(uint8_t v)
{
    return v >= 127 ? 128 : v;
}
// 2v, 127 -> 255.
inline uint16_t tCnv127To255(uint8_t v)
{
    return v >= 127 ? 255 : static_cast<uint16_t>(2 * v);
}

// The full-controller level of the amplitude-control rows 0-64.
extern const int16_t kAmpToDbFullColumn[65];
// The two rows of the amplitude-control table that are kept as they stand.
extern const int16_t kAmpToDbRow0[128];
extern const int16_t kAmpToDbRow32[128];

// The amplitude-control table: [depth 0-127][controller value 0-127], an
// attenuation in 0.375 dB steps (negative: a gain). Rows 0 and 32 and the
// full-controller column are the data above; every other entry of rows 1-63
// follows the straight fade of its row on the square-root scale
// (AmpToDbCurve), kept between the neighbouring kept rows; row 64 is 0 and
// rows 65-127 mirror rows 63-1 negated. Built on first use.
const int16_t (*tCnvtAmpToDb())[128];
// The fade of a row whose full level is full, at controller value v.
int AmpToDbCurve(int full, uint8_t v);

} // namespace UTG
