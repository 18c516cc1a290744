// Envelope times and rates, LFO speeds and cents as the chips take them.

#include "vsf/utility/vsf_convert.h"
#include "vsf/utility/vsf_unit_tables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace VSF;

namespace {

struct TimeRow {
    int row;
    int normal, attack, hold;
    double normal13, attack13, hold13;
};

// The telling rows every chip's tuning is known by (159 and 167: the rows
// where a 1.3 column first becomes non-zero; their other values follow the
// stated rules).
const TimeRow kKnownRows[] = {
    {0, 0, 0, 0, 0, 0, 0},
    {1, 0, 0, 9, 0, 0, 0},
    {30, 1, 1, 9, 0, 0, 0},
    {100, 3, 3, 9, 0, 0, 0},
    {159, 5, 5, 9, 0.03, 0, 0},
    {167, 5, 5, 9, 0.0, 0, 0.384},
    {200, 6, 6, 9, 0.244, 0, 0.384},
    {240, 7, 7, 9, 0.272, 0, 0.413},
    {247, 8, 15, 9, 0.279, 0, 0.413},
    {300, 16, 37, 9, 0.338, 0, 0.45},
    {400, 31, 54, 16, 0.444, 0.283, 0.507},
    {500, 46, 67, 37, 0.579, 0.365, 0.566},
    {600, 56, 82, 62, 0.687, 0.485, 0.628},
    {700, 72, 98, 89, 0.75, 0.565, 0.666},
    {800, 88, 114, 116, 0.846, 0.648, 0.722},
    {900, 104, 127, 127, 0.938, 0.743, 0.779},
    {1000, 119, 127, 127, 0.996, 0.875, 0.839},
};

TEST(EnvelopeTime, KnownRows)
{
    for (const TimeRow &r : kKnownRows) {
        const UVF_EGTIME t(r.row / 1000.0);
        EXPECT_EQ(r.normal, CONVERT_TO_BIN::ConvertNormalTime(t)) << r.row;
        EXPECT_EQ(r.attack, CONVERT_TO_BIN::ConvertAttackTime(t)) << r.row;
        EXPECT_EQ(r.hold, CONVERT_TO_BIN::ConvertHoldTime(t)) << r.row;
        EXPECT_EQ(r.normal, CONVERT_UVF_TO_TGM2::ConvertNormalTime(t)) << r.row;
        EXPECT_EQ(r.attack, CONVERT_UVF_TO_TGM2::ConvertAttackTime(t)) << r.row;
        EXPECT_EQ(r.hold, CONVERT_UVF_TO_TGM2::ConvertHoldTime(t)) << r.row;
        if (r.row == 167)
            continue;  // only the column that first becomes non-zero there is listed
        EXPECT_DOUBLE_EQ(r.normal13, CONVERT_TO_UVF_VERSION1_3::ConvertNormalTime(t)) << r.row;
        EXPECT_DOUBLE_EQ(r.attack13, CONVERT_TO_UVF_VERSION1_3::ConvertAttackTime(t)) << r.row;
        EXPECT_DOUBLE_EQ(r.hold13, CONVERT_TO_UVF_VERSION1_3::ConvertHoldTime(t)) << r.row;
    }
    EXPECT_DOUBLE_EQ(0.384, CONVERT_TO_UVF_VERSION1_3::ConvertHoldTime(UVF_EGTIME(0.167)));
    EXPECT_DOUBLE_EQ(0.0, CONVERT_TO_UVF_VERSION1_3::ConvertHoldTime(UVF_EGTIME(0.166)));
    EXPECT_DOUBLE_EQ(0.03, CONVERT_TO_UVF_VERSION1_3::ConvertAttackTime(UVF_EGTIME(0.322)));
    EXPECT_DOUBLE_EQ(0.0, CONVERT_TO_UVF_VERSION1_3::ConvertAttackTime(UVF_EGTIME(0.321)));
    EXPECT_DOUBLE_EQ(0.0, CONVERT_TO_UVF_VERSION1_3::ConvertNormalTime(UVF_EGTIME(0.158)));
}

TEST(EnvelopeTime, InterpolatedRowsAreMarkedAndTellingRowsAreNot)
{
    using UNIT_TABLES::EG_TIME_TABLE;
    // Telling rows, and rows given whole by the rules (codes i / 30 and
    // hold 9 below 240, 1.3 times zero below 159).
    for (int row : {0, 1, 2, 29, 30, 100, 150, 158, 159, 200, 240, 247, 300, 400, 500, 600, 700, 800, 900, 1000})
        EXPECT_FALSE(EG_TIME_TABLE[row].interpolated) << row;
    // Drawn between telling rows: the normal time 1.3 at 167 (only its hold
    // time is given), the codes at 322 (between rows 300 and 400, though its
    // attack time 1.3 is given).
    for (int row : {160, 167, 241, 322, 399, 999})
        EXPECT_TRUE(EG_TIME_TABLE[row].interpolated) << row;
}

TEST(EnvelopeTime, EveryColumnRisesAndStaysInRange)
{
    using UNIT_TABLES::EG_TIME_TABLE;
    for (std::size_t i = 0; i < UNIT_TABLES::EG_TIME_ROWS; ++i) {
        const auto &row = EG_TIME_TABLE[i];
        EXPECT_DOUBLE_EQ(i / 1000.0, row.time);
        EXPECT_LE(row.normalCode, 119);
        EXPECT_LE(row.attackCode, 127);
        EXPECT_LE(row.holdCode, 127);
        if (i < 240) {
            EXPECT_EQ(i / 30, row.normalCode) << i;
            EXPECT_EQ(i / 30, row.attackCode) << i;
        }
        if (i >= 1 && i < 400) {
            EXPECT_EQ(9, row.holdCode) << i;
        }
        // Thousandths only.
        EXPECT_NEAR(std::round(row.normalTime13 * 1000) / 1000, row.normalTime13, 1e-12);
        if (i == 0)
            continue;
        const auto &before = EG_TIME_TABLE[i - 1];
        EXPECT_LE(before.normalCode, row.normalCode) << i;
        EXPECT_LE(before.attackCode, row.attackCode) << i;
        EXPECT_LE(before.holdCode, row.holdCode) << i;
        EXPECT_LE(before.normalTime13, row.normalTime13) << i;
        EXPECT_LE(before.attackTime13, row.attackTime13) << i;
        EXPECT_LE(before.holdTime13, row.holdTime13) << i;
    }
}

TEST(EnvelopeTime, RowsAreFoundByRoundingAndHeldToTheTable)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(0, CONVERT_TO_BIN::ConvertHoldTime(UVF_EGTIME(0.0004)));
    EXPECT_EQ(9, CONVERT_TO_BIN::ConvertHoldTime(UVF_EGTIME(0.0005)));
    EXPECT_EQ(9, CONVERT_TO_BIN::ConvertHoldTime(UVF_EGTIME(0.001)));
    EXPECT_EQ(0, CONVERT_TO_BIN::ConvertNormalTime(UVF_EGTIME(-3)));
    EXPECT_EQ(119, CONVERT_TO_BIN::ConvertNormalTime(UVF_EGTIME(7)));
    EXPECT_EQ(119, CONVERT_TO_BIN::ConvertNormalTime(UVF_EGTIME(inf)));
    EXPECT_EQ(119, CONVERT_TO_BIN::ConvertNormalTime(UVF_EGTIME(1e300)));
    EXPECT_EQ(0, CONVERT_TO_BIN::ConvertNormalTime(UVF_EGTIME(-inf)));
    EXPECT_EQ(0, CONVERT_TO_BIN::ConvertNormalTime(UVF_EGTIME(nan)));
    EXPECT_DOUBLE_EQ(0.839, CONVERT_TO_UVF_VERSION1_3::ConvertHoldTime(UVF_EGTIME(1.0)));
}

TEST(EnvelopeRate, NormalAndAttackTables)
{
    struct Case { double rate; int normal; int attack; } cases[] = {
        {0.0, 0, 0}, {0.158, 0, 0}, {0.159, 1, 0}, {0.321, 26, 0}, {0.322, 26, 1}, {0.5, 55, 29}, {0.9, 111, 90},
        {0.955, 120, 113}, {0.963, 127, 121}, {0.969, 127, 127}, {0.999, 127, 127}, {1.0, 128, 127}, {5.0, 128, 127},
        {-1.0, 0, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.normal, CONVERT_UVF_TO_TGM2::ConvertNormalRate(UVF_RATE_DB(c.rate))) << c.rate;
        EXPECT_EQ(c.normal, CONVERT_UVF_TO_TGM2::ConvertNormalRate(UVF_RATE_CENT(c.rate))) << c.rate;
        EXPECT_EQ(c.attack, CONVERT_UVF_TO_TGM2::ConvertAttackRate(UVF_RATE_DB(c.rate))) << c.rate;
        EXPECT_EQ(c.attack, CONVERT_UVF_TO_TGM2::ConvertAttackRate(UVF_RATE_CENT(c.rate))) << c.rate;
    }
    for (std::size_t i = 1; i < UNIT_TABLES::RATE_ROWS; ++i) {
        EXPECT_LE(UNIT_TABLES::tableOfRateCentDBToNormalRate[i - 1], UNIT_TABLES::tableOfRateCentDBToNormalRate[i]);
        EXPECT_LE(UNIT_TABLES::tableOfRateCentDBToNormalRate[i] - UNIT_TABLES::tableOfRateCentDBToNormalRate[i - 1], 1);
        EXPECT_LE(UNIT_TABLES::tableOfRateCentDBToAttackRate[i - 1], UNIT_TABLES::tableOfRateCentDBToAttackRate[i]);
    }
}

TEST(LfoSpeed, RegisterMode)
{
    struct Case { double hz; int code; } cases[] = {
        {0.0, 0}, {-1.0, 0}, {0.02, 1}, {0.015, 1}, {0.03, 1}, {1.0, 32}, {2.0, 64}, {2.42, 66}, {2.28, 65},
        {10.16, 93}, {10.17, 93}, {20.0, 93}, {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.code, CONVERT_UVF_TO_TGM2::ConvertVoiceLfoHz(UVF_HZ(c.hz), true)) << c.hz;
    // Every register's own speed gives that register.
    for (int k = 0; k < 94; ++k)
        EXPECT_EQ(k, CONVERT_UVF_TO_TGM2::ConvertVoiceLfoHz(UVF_HZ(UNIT_TABLES::tableOfQXRegTO10mHz[k] / 100.0), true));
}

TEST(LfoSpeed, CentMode)
{
    EXPECT_EQ(0, CONVERT_UVF_TO_TGM2::ConvertVoiceLfoHz(UVF_HZ(0.1), false));
    EXPECT_EQ(0, CONVERT_UVF_TO_TGM2::ConvertVoiceLfoHz(UVF_HZ(0.1071), false));
    EXPECT_EQ(825, CONVERT_UVF_TO_TGM2::ConvertVoiceLfoHz(UVF_HZ(1.0), false));
    EXPECT_EQ(3632, CONVERT_UVF_TO_TGM2::ConvertVoiceLfoHz(UVF_HZ(2000.0), false));
    EXPECT_EQ(3632, CONVERT_UVF_TO_TGM2::ConvertVoiceLfoHz(UVF_HZ(5000.0), false));
}

TEST(Cents, HertzAndCentsConvertBothWays)
{
    EXPECT_NEAR(0.0, CONVERT_UVF_TO_TGM2::GetCent(UVF_HZ(0.1071)), 1e-9);
    EXPECT_NEAR(24000.0, CONVERT_UVF_TO_TGM2::GetCent(UVF_HZ(0.1071 * 1048576.0)), 1e-6);
    EXPECT_LT(CONVERT_UVF_TO_TGM2::GetCent(UVF_HZ(0.05)), 0.0);
    EXPECT_TRUE(std::isinf(CONVERT_UVF_TO_TGM2::GetCent(UVF_HZ(0.0))));
    EXPECT_NEAR(0.2142, CONVERT_UVF_TO_TGM2::GetTGMHz(UVF_CENT(1200)), 1e-12);
    EXPECT_NEAR(440.0, CONVERT_UVF_TO_TGM2::GetTGMHz(CONVERT_UVF_TO_TGM2::GetCent(UVF_HZ(440.0))), 1e-9);
}

}  // namespace
