#include "TimeTables.h"

#include <cmath>

namespace UTG {

const TIME_TABLE_ANCHOR kEgHoldCntAnchors[] = {
    {0, 0},     {1, 2},     {2, 2},     {3, 2},     {4, 2},     {5, 2},     {6, 2},     {7, 2},     {8, 2},
    {9, 2},     {10, 3},    {11, 3},    {12, 3},    {13, 3},    {14, 3},    {15, 3},    {16, 3},    {32, 8},    {48, 19},   {60, 35},
    {64, 43},   {80, 99},   {96, 227},  {112, 524}, {113, 552}, {114, 581}, {115, 612}, {116, 645}, {117, 680},
    {118, 716}, {119, 754}, {120, 795}, {121, 837}, {122, 882}, {123, 929}, {124, 979}, {125, 1032}, {126, 1087},
    {127, 1145},
};
const int kEgHoldCntAnchorCount = sizeof(kEgHoldCntAnchors) / sizeof(kEgHoldCntAnchors[0]);

// The first time of every index 0-127, then the last row.
const TIME_TABLE_ANCHOR kTimeToTableIndexAnchors[] = {
    {0, 0}, {2, 1}, {3, 2}, {4, 3}, {6, 4}, {7, 5}, {9, 6}, {11, 7}, {13, 8}, {15, 9},
    {17, 10}, {20, 11}, {22, 12}, {25, 13}, {27, 14}, {30, 15}, {33, 16}, {36, 17}, {39, 18}, {42, 19},
    {45, 20}, {49, 21}, {52, 22}, {56, 23}, {60, 24}, {63, 25}, {67, 26}, {72, 27}, {76, 28}, {80, 29},
    {85, 30}, {89, 31}, {94, 32}, {99, 33}, {104, 34}, {109, 35}, {114, 36}, {120, 37}, {125, 38}, {131, 39},
    {137, 40}, {143, 41}, {150, 42}, {156, 43}, {163, 44}, {169, 45}, {176, 46}, {183, 47}, {191, 48}, {198, 49},
    {206, 50}, {214, 51}, {222, 52}, {230, 53}, {239, 54}, {248, 55}, {257, 56}, {266, 57}, {275, 58}, {285, 59},
    {295, 60}, {305, 61}, {316, 62}, {327, 63}, {338, 64}, {349, 65}, {360, 66}, {372, 67}, {384, 68}, {397, 69},
    {410, 70}, {423, 71}, {436, 72}, {450, 73}, {464, 74}, {478, 75}, {493, 76}, {508, 77}, {524, 78}, {540, 79},
    {556, 80}, {572, 81}, {589, 82}, {607, 83}, {625, 84}, {643, 85}, {662, 86}, {681, 87}, {701, 88}, {721, 89},
    {742, 90}, {763, 91}, {785, 92}, {807, 93}, {829, 94}, {853, 95}, {876, 96}, {901, 97}, {926, 98}, {951, 99},
    {978, 100}, {1004, 101}, {1032, 102}, {1060, 103}, {1089, 104}, {1118, 105}, {1148, 106}, {1179, 107}, {1211, 108}, {1243, 109},
    {1276, 110}, {1310, 111}, {1345, 112}, {1380, 113}, {1416, 114}, {1454, 115}, {1492, 116}, {1531, 117}, {1571, 118}, {1611, 119},
    {1653, 120}, {1696, 121}, {1740, 122}, {1785, 123}, {1830, 124}, {1877, 125}, {1925, 126}, {1974, 127}, {1999, 127},
};
const int kTimeToTableIndexAnchorCount = sizeof(kTimeToTableIndexAnchors) / sizeof(kTimeToTableIndexAnchors[0]);

namespace {

struct HoldCnt {
    uint16_t v[128];
    HoldCnt()
    {
        for (int a = 0; a + 1 < kEgHoldCntAnchorCount; ++a) {
            const TIME_TABLE_ANCHOR lo = kEgHoldCntAnchors[a], hi = kEgHoldCntAnchors[a + 1];
            for (int i = lo.index; i < hi.index; ++i) {
                const double f = double(i - lo.index) / (hi.index - lo.index);
                const double x = lo.value == 0 ? lo.value : lo.value * std::pow(double(hi.value) / lo.value, f);
                long r = std::lround(x);
                if (i > 0 && r < v[i - 1])
                    r = v[i - 1];
                v[i] = static_cast<uint16_t>(i == lo.index ? lo.value : r);
            }
        }
        const TIME_TABLE_ANCHOR last = kEgHoldCntAnchors[kEgHoldCntAnchorCount - 1];
        v[last.index] = last.value;
    }
};

struct TimeIndex {
    uint8_t v[2000];
    TimeIndex()
    {
        for (int a = 0; a + 1 < kTimeToTableIndexAnchorCount; ++a) {
            const TIME_TABLE_ANCHOR lo = kTimeToTableIndexAnchors[a], hi = kTimeToTableIndexAnchors[a + 1];
            // Rounded down, so each kept row is the first time of its index.
            for (int i = lo.index; i < hi.index; ++i)
                v[i] = static_cast<uint8_t>(lo.value + (hi.value - lo.value) * (i - lo.index) / (hi.index - lo.index));
        }
        const TIME_TABLE_ANCHOR last = kTimeToTableIndexAnchors[kTimeToTableIndexAnchorCount - 1];
        v[last.index] = static_cast<uint8_t>(last.value);
    }
};

} // namespace

const uint16_t* tEG_HOLD_CNT_TBL()
{
    static const HoldCnt table;
    return table.v;
}

const uint8_t* tCnvTimeToTableIndex()
{
    static const TimeIndex table;
    return table.v;
}

} // namespace UTG
