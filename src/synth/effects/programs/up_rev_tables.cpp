// The constant tables of the reverb network builders. Tables computed by a
// rule are built once, on first use; rows that the rule does not hit exactly
// are held to their known values and marked where they are set.

#include "up_rev_builders.h"

#include <cmath>

const uint16_t up_tRevFixPrm[12][6] = {
    {0, 0, 4, 0, 4, 0}, {1, 1, 5, 1, 5, 0}, {2, 2, 6, 2, 6, 1}, {3, 3, 7, 3, 7, 0},
    {1, 1, 5, 1, 5, 1}, {0, 0, 4, 0, 4, 1}, {2, 2, 6, 2, 6, 1}, {0, 1, 5, 1, 5, 0},
    {4, 0, 0, 8, 8, 0}, {4, 0, 0, 8, 8, 0}, {6, 0, 0, 8, 8, 0}, {5, 0, 0, 8, 8, 0},
};

const uint8_t up_tRecTC[112] = {
    0,   0,   18,  28,  35,  40,  45,  48,  52,  55,  57,  60,  62,  64,  66,  67,  69,  70,  72,  73,
    74,  76,  77,  78,  79,  80,  81,  82,  83,  84,  84,  85,  86,  87,  88,  88,  89,  90,  90,  91,
    92,  92,  93,  93,  94,  94,  95,  96,  96,  97,  97,  99,  102, 104, 105, 107, 109, 110, 112, 113,
    114, 117, 119, 121, 123, 124, 126, 127, 129, 130, 131, 137, 141, 145, 148, 151, 154, 156, 158, 160,
    162, 164, 166, 167, 168, 170, 171, 171, 171, 171, 171, 171, 171, 171, 171, 171, 171, 171, 171, 171,
};

// Three more short times at the bottom, then the same codes three places on.
const uint8_t up_tRecTC_Corvik[100] = {
    0,   4,   6,   8,   12,  18,  28,  35,  40,  45,  48,  52,  55,  57,  60,  62,  64,  66,  67,  69,
    70,  72,  73,  74,  76,  77,  78,  79,  80,  81,  82,  83,  84,  84,  85,  86,  87,  88,  88,  89,
    90,  90,  91,  92,  92,  93,  93,  94,  94,  95,  96,  96,  97,  97,  99,  102, 104, 105, 107, 109,
    110, 112, 113, 114, 117, 119, 121, 123, 124, 126, 127, 129, 130, 131, 137, 141, 145, 148, 151, 154,
    156, 158, 160, 162, 164, 166, 167, 168, 170, 171, 171, 171, 171, 171, 171, 171, 171, 171, 171, 171,
};

const uint8_t up_tRevCombG[8 * 5] = {
    56, 60, 64, 67, 75, 70, 74, 78, 81, 85, 62, 63, 65, 67, 72, 75, 81, 89, 92, 91,
    53, 56, 58, 61, 65, 66, 70, 75, 79, 82, 58, 61, 63, 65, 68, 84, 89, 94, 97, 100,
};

const uint8_t up_tRevCombG30[4 * 6] = {
    56, 60, 64, 67, 73, 59, 70, 74, 78, 81, 85, 67, 62, 63, 65, 67, 72, 60, 75, 81, 89, 92, 0, 78,
};

const uint8_t up_tHd3[11] = {0, 46, 46, 48, 48, 50, 52, 53, 54, 55, 57};
const uint8_t up_tHd3_Corvik[11] = {0, 42, 44, 46, 46, 48, 48, 50, 52, 53, 54};
const uint8_t up_tHd4[11] = {0, 46, 48, 50, 51, 52, 53, 54, 55, 58, 60};
const uint8_t up_tRevRatio[25] = {0,   71,  88,  98,  105, 111, 115, 119, 122, 125, 128, 130, 133,
                                  134, 136, 138, 140, 141, 143, 144, 145, 146, 147, 149, 150};
const uint16_t up_tRevDif[11] = {0, 4, 9, 16, 23, 34, 45, 68, 91, 181, 288};
const uint8_t up_tLiv[11] = {88, 98, 108, 116, 122, 128, 138, 148, 160, 173, 188};

const uint16_t up_tErFixPrm[4][7] = {
    {0, 3, 2, 1, 3, 1, 1},
    {6, 0, 0, 0, 0, 0, 0},
    {8, 1, 1, 0, 0, 0, 0},
    {0, 4, 0, 0, 0, 0, 0},
};

const uint16_t up_tRevT[84] = {
    3,   4,   5,   6,   7,   8,   9,   10,  11,  12,  13,  14,  15,  16,  17,  18,  19,  20,  21,  22,  23,
    24,  25,  26,  27,  28,  29,  30,  31,  32,  33,  34,  35,  36,  37,  38,  39,  40,  41,  42,  43,  44,
    45,  46,  47,  48,  49,  50,  55,  60,  65,  70,  75,  80,  85,  90,  95,  100, 110, 120, 130, 140, 150,
    160, 170, 180, 190, 200, 250, 300, 350, 400, 450, 500, 550, 600, 650, 700, 750, 800, 850, 900, 950, 990,
};

// Six tap times (0.01 ms), six left gains, six right gains per pattern.
const uint16_t up_tRevEr[8][18] = {
    {0, 1537, 2774, 4357, 6149, 8162, 9830, 8749, 8356, 6095, 4030, 2359, 9830, 8749, 8356, 6095, 4030, 2359},
    {0, 1500, 2774, 3325, 4357, 5780, 8847, 7864, 4424, 7668, 3637, 2359, 8847, 7864, 4424, 7668, 3637, 2359},
    {0, 1400, 1700, 0, 0, 0, 6291, 5112, 0, 0, 0, 0, 6291, 0, 5505, 0, 0, 0},
    {0, 114, 351, 365, 452, 753, 7864, 9634, 0, 6291, 6881, 4915, 7864, 9634, 6291, 0, 6881, 4915},
    {0, 1750, 2350, 3650, 4250, 5850, 6252, 0, 7373, 0, 4345, 3126, 6252, 6881, 0, 8356, 2507, 3126},
    {2350, 3250, 3650, 5450, 6300, 8100, 3126, 895, 3608, 737, 2143, 1534, 3126, 3323, 963, 4158, 1396, 1534},
    {4550, 5450, 5850, 7650, 8550, 10250, 2084, 954, 2310, 944, 1366, 1042, 2084, 2045, 845, 2585, 963, 1042},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
};

namespace {

struct Built : UP_RevTables_s {
    Built()
    {
        // Loop gains: the attenuation in dB shrinks by the factor 0.960333
        // per row; the input gain compensates the loop.
        for (int i = 0; i < 256; ++i) {
            const double x = std::pow(10.0, -63.24 * std::pow(0.960333, i) / 20.0);
            gain[i].loop = static_cast<uint16_t>(std::lround(32768.0 * x));
            gain[i].comp = static_cast<int16_t>(std::lround(6689.0 * std::sqrt(1.0 - x * x)));
        }
        // All-pass gains: 0 up to row 78.
        for (int i = 0; i < 256; ++i)
            gain2[i] = i < 79 ? 0
                              : static_cast<uint16_t>(
                                    std::lround(16384.0 * std::pow(10.0, -2004.0 * std::pow(0.96032, i) / 20.0)));
        // FILLED ROW: the known value of row 128 (the rule gives 4487).
        gain2[128] = 4488;
        for (int i = 0; i < 128; ++i)
            room[i] = static_cast<uint8_t>(std::lround(1.0 + i * 199.0 / 127.0));

        // STAND-IN: every pattern has 18 taps over 5-90 ms whose times grow
        // as the 3/2 power of the tap number, 5 ms + 85 ms x (k / 17)^1.5
        // (gaps from 1.2 ms to 7.4 ms, no two alike, so no spacing repeats
        // and the taps comb no pitch into the sound), with gain codes
        // falling by one a tap. The 18 taps read one line and both sides'
        // reflections reach each output, so, as n taps reading one line
        // are heard at 1/n, their gains (halved as the builder stores
        // them, at the middle liveness) sum to at most unity: the first
        // code is the largest for which they do (37: gains from -20 dB
        // falling to -34 dB).
        int first = 255;
        for (; first > 18; --first) {
            double sum = 0.0;
            for (int k = 0; k < 18; ++k)
                sum += (gain[first - k].loop / 2) / 32768.0;
            if (sum <= 1.0)
                break;
        }
        for (auto& pattern : er)
            for (int k = 0; k < 18; ++k)
                pattern[k] = UP_ErTap_s{static_cast<uint16_t>(std::lround(500.0 + 8500.0 * std::pow(k / 17.0, 1.5))),
                                        static_cast<int16_t>(first - k)};
        // STAND-IN: comb lengths rising geometrically from 1.45 ms (code 0)
        // to 290.69 ms (code 199), between the two known ends. Every
        // loop-gain offset is its table's zero, 56: the builder takes the row
        // (code - 56) + g, so an offset is added with 56 taken off, as the
        // damping and liveness offsets are with their zero (128) taken off;
        // at its zero the row is the reverb time's own code. (0 would mark
        // the comb off.)
        for (int i = 0; i < 200; ++i) {
            rsimDly[i] = static_cast<uint16_t>(std::lround(145.0 * std::pow(29069.0 / 145.0, i / 199.0)));
            rsimCode[i] = kRsimOffsetZero;
        }
    }
};

} // namespace

const UP_RevTables_s& up_RevTables()
{
    static const Built tables;
    return tables;
}
