// The envelope, amplitude and filter drivers' tables: rows given as data
// are pinned, rows given by a rule follow it, and filled rows stay between
// their kept neighbours.

#include "synth/tone-generator/drivers/AsgnTables.h"
#include "synth/tone-generator/drivers/DrvAegTables.h"
#include "synth/tone-generator/drivers/DrvAmpTables.h"
#include "synth/tone-generator/drivers/DrvCegTables.h"
#include "synth/tone-generator/drivers/DrvDcfTables.h"

#include <gtest/gtest.h>

#include <utility>

using namespace UTG;

namespace {

TEST(DriverTables, RuleTablesFollowTheirRules)
{
    for (int v = 0; v < 128; ++v) {
        const int atk = v <= 79 ? 128 - 2 * v : v <= 111 ? 127 - 2 * v : 126 - 2 * v;
        EXPECT_EQ(tCnvPartEgAtkTimeToRateOfst[v], atk) << v;
        EXPECT_EQ(tCnvPartEgTimeToRateOfst[v], v <= 95 ? 64 - v : 63 - v) << v;
        EXPECT_EQ(tCnv0_127ToPm64(static_cast<uint8_t>(v)), v == 127 ? 64 : v - 64) << v;
    }
    EXPECT_EQ(tCnvPartEgTimeToRateOfst[96], -33);
    const int16_t* square = tCnvSquareDB();
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(tCnvSquareDB8bit()[i], square[i] > 255 ? 255 : square[i]) << i;
    EXPECT_EQ(tCnvSquareDB8bit()[0], 255);
    for (int j = 1; j < 128; ++j)
        EXPECT_EQ(tLvlPrmToDbWithLnr[j], 254 - 2 * j) << j;
    EXPECT_EQ(tLvlPrmToDbWithLnr[0], 255);
}

TEST(DriverTables, GivenRowsOfTheEnvelopeTables)
{
    const std::pair<int, int> atk[] = {{1, 88}, {2, 81}, {32, 23}, {63, 3}};
    for (auto r : atk)
        EXPECT_EQ(tCnvPartAEGAtkRate[r.first], r.second) << r.first;
    const std::pair<int, int> rls[] = {{1, 90}, {15, 72}, {36, 48}, {63, 26}};
    for (auto r : rls)
        EXPECT_EQ(tCnvPartAEGRlsRate[r.first], r.second) << r.first;
    const uint32_t seg[8] = {1, 2, 3, 4, 5, 6, 7, 0};
    const uint32_t sy[7] = {1, 2, 3, 5, 5, 6, 7};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(tCnvDrvAEGSegment[i], seg[i]);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(tCnvDrvAEGSegmentForSy[i], sy[i]);
        EXPECT_EQ(tCnvDrvCegSegment[i], uint32_t(i + 1));
    }
    EXPECT_EQ(tGSAttackTimeToRate[1], 84);
    EXPECT_EQ(tGSAttackTimeToRate[63], 2);
    EXPECT_EQ(tGSReleaseTimeToRate[0], 92);
    EXPECT_EQ(tGSReleaseTimeToRate[85], 4);
    for (int i = 86; i <= 110; ++i)
        EXPECT_EQ(tGSReleaseTimeToRate[i], 2) << i;
    EXPECT_EQ(tGSReleaseTimeToRate[111], 0);
    EXPECT_EQ(tGSPCReleaseTimeOffset[9], 47);
    EXPECT_EQ(tGSPCReleaseTimeOffset[127], 0);
    for (int p = 0; p < 128; ++p)
        EXPECT_LE(63 + tGSPCReleaseTimeOffset[p], 110) << p; // the index never passes 110
    for (int p = 0; p < 38; ++p)
        EXPECT_EQ(tSusToSusRow5[p], 0) << p;
    EXPECT_EQ(tSusToSusRow5[38], 1);
    EXPECT_EQ(tSusToSusRow5[127], 127);
    for (int p = 1; p < 128; ++p)
        EXPECT_GE(tSusToSusRow5[p], tSusToSusRow5[p - 1]) << p;

    EXPECT_EQ(tCnvPartRate[0], 119);
    EXPECT_EQ(tCnvPartRate[24], 119);
    EXPECT_EQ(tCnvPartRate[25], 96);
    EXPECT_EQ(tCnvPartRate[63], 44);
    EXPECT_EQ(tCnvPartRate[65], 110);
    EXPECT_EQ(tCnvPartRate[127], 9);
    EXPECT_EQ(tGSPartTimeToCegRate[24], 127);
    EXPECT_EQ(tGSPartTimeToCegRate[25], 91);
    EXPECT_EQ(tGSPartTimeToCegRate[63], 40);
    EXPECT_EQ(tGSPartTimeToCegRate[127], 6);
}

TEST(DriverTables, AmplitudeTables)
{
    EXPECT_EQ(tExpSensTable[0], 0);
    EXPECT_EQ(tExpSensTable[32], 128);
    EXPECT_EQ(tExpSensTable[64], 16256);
    for (int i = 1; i < 65; ++i)
        EXPECT_GT(tExpSensTable[i], tExpSensTable[i - 1]) << i;
    const uint8_t* curves[] = {tLvlPrmtoDbWithPsConvBp, tLvlPrmtoDbWithPsLnr, tLvlPrmtoDbWithPsConcBp};
    for (const uint8_t* c : curves) {
        EXPECT_EQ(c[0], 255);
        EXPECT_EQ(c[127], 0);
        for (int j = 1; j < 128; ++j)
            EXPECT_LE(c[j], c[j - 1]) << j;
    }
    EXPECT_EQ(tLvlPrmtoDbWithPsConvBp[1], 224);
    EXPECT_EQ(tLvlPrmtoDbWithPsConcBp[64], 79);
    EXPECT_EQ(tLvlPrmtoDbWithPsLnr[64], 78);
    const std::pair<int, int> runs[] = {{0, 6},   {1, 6},   {2, 7},    {4, 8},    {5, 9},   {8, 9},
                                        {9, 10},  {26, 10}, {27, 11},  {61, 11},  {62, 12}, {131, 12},
                                        {132, 13}, {255, 13}};
    for (auto r : runs)
        EXPECT_EQ(tLvlDiffToRate[r.first], r.second) << r.first;
}

TEST(DriverTables, FilterTablesKeepTheirRowsAndFillBetween)
{
    const int16_t top[17] = {-4, -3, -2, -1, 0, 1, 3, 4, 5, 7, 8, 9, 11, 12, 13, 15, 16};
    for (int i = 0; i < 17; ++i)
        EXPECT_EQ(tExpCnvTbl[112 + i], top[i]) << 112 + i;
    for (int i = 0; i <= 2; ++i)
        EXPECT_EQ(tExpCnvTbl[i], -128);
    for (int i = 1; i < 129; ++i)
        EXPECT_GE(tExpCnvTbl[i], tExpCnvTbl[i - 1]) << i;
    EXPECT_GT(tExpCnvTbl[3], -128);
    EXPECT_LT(tExpCnvTbl[111], -4);

    const uint8_t first[16] = {47, 47, 55, 59, 63, 66, 67, 69, 71, 73, 73, 74, 74, 74, 75, 75};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(tCutoffDiffToRate[i], first[i]) << i;
    for (int i = 50; i <= 61; ++i)
        EXPECT_EQ(tCutoffDiffToRate[i], 88) << i;
    for (int i = 185; i <= 202; ++i)
        EXPECT_EQ(tCutoffDiffToRate[i], 100) << i;
    for (int i = 238; i <= 255; ++i)
        EXPECT_EQ(tCutoffDiffToRate[i], 103) << i;
    for (int i = 1; i < 256; ++i)
        EXPECT_GE(tCutoffDiffToRate[i], tCutoffDiffToRate[i - 1]) << i;
    EXPECT_LT(tCutoffDiffToRate[62], 100);
    EXPECT_GT(tCutoffDiffToRate[184], 88);

    const int32_t given[19] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 2, 13, 14, 15, 17, 18, 12, 10, 11};
    for (int i = 0; i < 19; ++i)
        EXPECT_EQ(tCnvDcfFilterType[i], given[i]) << i;
}

} // namespace
