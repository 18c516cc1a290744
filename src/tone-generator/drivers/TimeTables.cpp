#include "tone-generator/drivers/TimeTables.h"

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

const TIME_TABLE_ANCHOR kTimeToTableIndexAnchors[] = {
    {0, 0},     {2, 1},      {17, 10},    {33, 16},    {94, 32},    {100, 33},   {191, 48},   {338, 64},
    {500, 76},  {556, 80},   {876, 96},   {1000, 100}, {1345, 112}, {1974, 127}, {1999, 127},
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
