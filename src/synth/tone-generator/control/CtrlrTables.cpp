#include "CtrlrTables.h"

#include <algorithm>
#include <cmath>

namespace UTG {

const int16_t kAmpToDbFullColumn[65] = {
    257, 257, 257, 257, 257,                // 0-4
    225, 225, 225, 225, 225, 225,           // 5-10
    206, 206, 206, 206,                     // 11-14
    193, 193, 193,                          // 15-17
    182, 182, 174, 174, 167, 167,           // 18-23
    161, 155, 150, 150, 146, 142, 135, 131, // 24-31
    128, 123, 120, 116, 112, 108, 104, 99,  // 32-39
    96,  92,  88,  84,  80,  76,  72,  68,  // 40-47
    64,  60,  56,  52,  48,  44,  40,  36,  // 48-55
    32,  28,  24,  20,  16,  12,  8,   4,   // 56-63
    0,                                      // 64
};

const int16_t kAmpToDbRow0[128] = {
    0,  0,  1,  1,  1,  2,  2,  3,  3,  3,  4,  4,  5,  5,  5,  6,  6,  7,  7,  7,  8,   8,   9,   9,   10,  10,
    11, 11, 11, 12, 12, 13, 13, 14, 14, 15, 15, 16, 16, 17, 17, 18, 18, 19, 20, 20, 21,  21,  22,  22,  23,  24,
    24, 25, 25, 26, 27, 27, 28, 29, 29, 30, 31, 31, 32, 33, 34, 34, 35, 36, 37, 37, 38,  39,  40,  41,  42,  43,
    44, 44, 45, 46, 47, 48, 49, 51, 52, 53, 54, 55, 56, 57, 59, 60, 61, 63, 64, 66, 67,  69,  70,  72,  74,  76,
    78, 80, 82, 84, 86, 88, 91, 94, 96, 99, 103, 106, 110, 114, 118, 123, 128, 135, 142, 150, 161, 174, 193, 257,
};

const int16_t kAmpToDbRow32[128] = {
    0,  0,  1,  1,  1,  2,  2,  2,  3,  3,  4,  4,  4,  5,  5,  5,  6,  6,  7,  7,  7,  8,  8,  9,   9,   9,
    10, 10, 11, 11, 12, 12, 12, 13, 13, 14, 14, 15, 15, 16, 16, 17, 17, 18, 18, 19, 19, 20, 20, 21,  21,  22,
    22, 23, 23, 24, 25, 25, 26, 26, 27, 28, 28, 29, 29, 30, 31, 31, 32, 33, 33, 34, 35, 36, 36, 37,  38,  39,
    39, 40, 41, 42, 43, 44, 45, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 56, 57, 58, 59, 60, 62, 63,  64,  66,
    67, 68, 70, 72, 73, 75, 77, 78, 80, 82, 84, 87, 89, 91, 94, 96, 99, 102, 105, 109, 112, 116, 121, 128,
};

int AmpToDbCurve(int full, uint8_t v)
{
    const double lf = full >= 257 ? 0.0 : std::pow(10.0, -full * 0.375 / 40.0);
    const double t = tCnv127To128(v > 127 ? 127 : v);
    const double x = 1.0 - (t / 128.0) * (1.0 - lf);
    if (x <= 0.0)
        return 257;
    const long r = std::lround(-40.0 * std::log10(x) / 0.375);
    return static_cast<int>(std::min(r, 257L));
}

namespace {

struct AmpToDb {
    int16_t v[128][128];
    AmpToDb()
    {
        for (int r = 0; r <= 64; ++r)
            for (int c = 0; c < 128; ++c)
                v[r][c] = static_cast<int16_t>(r <= 4 ? kAmpToDbRow0[c]
                                                      : r == 32 ? kAmpToDbRow32[c]
                                                                : AmpToDbCurve(kAmpToDbFullColumn[r], uint8_t(c)));
        // The rows beside the kept row 32 never cross it down a column.
        for (int r = 31; r >= 5; --r)
            for (int c = 0; c < 128; ++c)
                v[r][c] = std::max(v[r][c], v[r + 1][c]);
        for (int r = 33; r < 64; ++r)
            for (int c = 0; c < 128; ++c)
                v[r][c] = std::min(v[r][c], v[r - 1][c]);
        for (int r = 65; r < 128; ++r)
            for (int c = 0; c < 128; ++c)
                v[r][c] = static_cast<int16_t>(-v[128 - r][c]);
    }
};

} // namespace

const int16_t (*tCnvtAmpToDb())[128]
{
    static const AmpToDb table;
    return table.v;
}

} // namespace UTG
