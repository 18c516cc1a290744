// The constant tables of the coefficient helpers. Tables given by a rule are
// computed once, on first use (the common table's loader makes that happen
// at program start); tables given as values are data.

#include "up_helpers.h"

#include <cmath>

namespace {

const uint16_t kAttack[60] = {
    12053, 5992, 3987, 2988, 2388, 1989, 1704, 1491, 1325, 1191, 993, 851, 744, 661, 595, 517, 458, 397, 340, 298,
    238,   198,  170,  149,  119,  99,   85,   74,   66,   59,  // up to 44,100 Hz
    11179, 5510, 3668, 2745, 2194, 1826, 1565, 1369, 1216, 1094, 912, 781, 684, 607, 546, 475, 420, 364, 312, 273,
    219,   182,  156,  137,  109,  91,   78,   68,   61,   55};
const uint16_t kRelease[48] = {1190, 792, 475, 340, 264, 216, 183, 158, 140, 119, 103, 85, 70, 52, 35, 17,
                               14,   12,  10,  8,   7,   6,   5,   4, // up to 44,100 Hz
                               1092, 728, 437, 312, 243, 199, 168, 146, 128, 109, 95, 78, 64, 47, 32, 16,
                               13,   11,  7,   7,   6,   5,   4,   3};
const uint16_t kLfo[128] = {
    0,   16,  32,  48,  64,  80,  96,  112, 128, 136, 144, 152, 160, 168, 176, 184, 192, 196, 200, 204, 208, 212,
    216, 220, 224, 228, 232, 236, 240, 244, 248, 252, 256, 258, 260, 262, 264, 266, 268, 270, 272, 274, 276, 278,
    280, 282, 284, 286, 288, 290, 292, 294, 296, 298, 300, 302, 304, 306, 308, 310, 312, 314, 316, 318, 320, 322,
    324, 326, 328, 330, 332, 334, 336, 338, 340, 342, 344, 348, 352, 356, 360, 364, 368, 372, 376, 380, 384, 386,
    388, 392, 396, 400, 404, 408, 412, 416, 420, 424, 428, 432, 436, 440, 448, 452, 456, 460, 464, 468, 472, 476,
    480, 484, 488, 492, 500, 508, 514, 518, 522, 526, 530, 534, 538, 542, 546, 550, 558, 566};
// LFO phase codes by parameter value: (last value of the run, code).
const uint8_t kPhaRuns[][2] = {{3, 0},   {8, 8},   {16, 9},  {21, 10},  {28, 11},  {38, 12}, {45, 13},
                               {50, 14}, {57, 15}, {69, 0},  {76, 1},   {81, 2},   {89, 3},  {99, 4},
                               {106, 5}, {111, 6}, {119, 7}, {124, 8},  {127, 0}};
const float kNote[20] = {2, 2.25f, 3, 4, 4.5f, 6, 8, 9, 12, 16, 18, 24, 32, 36, 48, 64, 72, 96, 120, 144};
const float kTempoNoteCount[30] = {40,   45,   60,   80,   90,   120,  160,  180,  240,  320,
                                   360,  480,  640,  720,  960,  1280, 1440, 1920, 2400, 2880,
                                   3360, 3840, 4320, 4800, 5280, 5760, 6240, 6720, 7200, 7680};
const float kFrequency[61] = {20,   22,   25,   28,   32,   36,   40,    45,    50,    56,    63,    70,    80,
                              90,   100,  110,  125,  140,  160,  180,   200,   225,   250,   280,   315,   355,
                              400,  450,  500,  560,  630,  700,  800,   900,   1000,  1100,  1200,  1400,  1600,
                              1800, 2000, 2200, 2500, 2800, 3200, 3600,  4000,  4500,  5000,  5600,  6300,  7000,
                              8000, 9000, 10000, 11000, 12000, 14000, 16000, 18000, 20000};
const uint32_t kNominal[7] = {50000, 48000, 44100, 32000, 25000, 22050, 11025};

double clamp01(double x)
{
    return x < 0.0 ? 0.0 : (x > 1.0 ? 1.0 : x);
}

struct Built : UP_Tables_s {
    Built()
    {
        const double pi = 3.14159265358979323846;
        for (int i = 0; i < 49; ++i) {
            powFil[i] = static_cast<float>(std::pow(10.0, (i - 24) / 20.0));
            sqrtFil[i] = static_cast<float>(std::pow(10.0, (i - 24) / 40.0));
            coth[i] = i == 0 ? 32767 : static_cast<uint16_t>(32768.0 * std::pow(10.0, -i / 20.0));
        }
        for (int i = 0; i < 97; ++i) {
            powFilEx[i] = static_cast<float>(std::pow(10.0, (i - 48) / 40.0));
            sqrtFilEx[i] = static_cast<float>(std::pow(10.0, (i - 48) / 80.0));
        }
        for (int i = 0; i < 128; ++i) {
            vol[i] = static_cast<float>((i / 127.0) * (i / 127.0));
            dly50[i] = static_cast<uint16_t>(i <= 100   ? i
                                             : i <= 105 ? 100 + 11 * (i - 100)
                                                        : std::lround(155.0 + (i - 105) * 345.0 / 22.0));
            dly200[i] = static_cast<uint16_t>(std::lround(1.0 + i * 1999.0 / 127.0));
            dly400[i] = static_cast<uint16_t>(std::lround(1.0 + i * 3999.0 / 127.0));
            lfo[i] = kLfo[i];
        }
        for (int i = 0; i < 129; ++i) {
            wet[i] = static_cast<int16_t>(std::lround(32767.0 * std::sin(pi / 2.0 * clamp01((i - 1) / 126.0))));
            const double w = clamp01((i - 1) / 63.0);
            wet2[i] = static_cast<int16_t>(std::lround(32767.0 * w * w));
        }
        for (int b = 0; b < 7; ++b) {
            const double R = kNominal[b];
            for (int i = 0; i < 64; ++i) {
                if (i >= 61) {
                    tanFc[b][i] = 0.0f;
                    continue;
                }
                const double F = kFrequency[i];
                const double t = F >= R / 2.0 ? 8.0 : std::tan(pi * F / R);
                tanFc[b][i] = static_cast<float>(t < 8.0 ? t : 8.0);
            }
        }
        for (int i = 0; i < 20; ++i)
            note[i] = kNote[i];
        for (int i = 0; i < 30; ++i)
            tempoNoteCount[i] = kTempoNoteCount[i];
        for (int i = 0; i < 60; ++i)
            attack[i] = kAttack[i];
        for (int i = 0; i < 48; ++i)
            release[i] = kRelease[i];
        int v = 0;
        for (const auto& run : kPhaRuns)
            for (; v <= run[0]; ++v)
                pha[v] = run[1];
        for (int i = 0; i < 61; ++i)
            filterFrequency[i] = kFrequency[i];
    }
};

} // namespace

const UP_Tables_s& up_Tables()
{
    static const Built tables;
    return tables;
}
