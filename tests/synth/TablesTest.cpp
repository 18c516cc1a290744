// The shared engine tables against their rules and telling rows.

#include "synth/engine/element-units/VtgTables.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ksyn::unit2;
using namespace ksyn::SoftGLS2;

namespace {

// Taken while the program's static objects are made, before main: nothing
// says whether the tables' own file has been initialised by then, so these
// values are right only when ksyn_unit2_EnsureTables() itself builds them.
// (Every test below reads the tables after this.)
struct EarlyRead {
    float logLinHalf, logLinPsd, nrmRate0, sincCentre, wndCentre, gain0, sine;
    EarlyRead()
    {
        ksyn_unit2_EnsureTables();
        logLinHalf = g_tblLogLin_Thr[4096];
        logLinPsd = g_tblLogLin_Psd[4095];
        nrmRate0 = g_tblTgm3_EgRate_Nrm[0];
        sincCentre = g_tblItp8_Sinc_Data[0][3];
        wndCentre = g_tblItp8_Wnd_Data[0][3];
        gain0 = g_tblItp8_Gain[0];
        sine = g_tblWav[16384];
    }
};
const EarlyRead s_early;

constexpr double kPi = 3.14159265358979323846;

double sinc(double x)
{
    return x == 0.0 ? 1.0 : std::sin(kPi * x) / (kPi * x);
}

double besselI0(double x)
{
    double sum = 1.0, term = 1.0;
    for (int k = 1; k < 60; ++k) {
        term *= (x / (2.0 * k)) * (x / (2.0 * k));
        sum += term;
    }
    return sum;
}

TEST(Tables, EnsureTablesBuildsThemOnItsFirstCall)
{
    EXPECT_EQ(s_early.logLinHalf, 0.5f);
    EXPECT_EQ(s_early.logLinPsd, static_cast<float>(1.0 - 4095.0 / 8192.0));
    EXPECT_EQ(s_early.nrmRate0, std::ldexp(1.0f, -19));
    EXPECT_EQ(s_early.sincCentre, 1.0f);
    EXPECT_EQ(s_early.wndCentre, 1.0f);
    EXPECT_EQ(s_early.gain0, std::ldexp(1.0f, -15));
    EXPECT_EQ(s_early.sine, 1.0f);
}

TEST(Itp8Tables, SincFollowsItsRuleAndRows)
{
    for (int r = 0; r < 2048; ++r) {
        for (int k = 0; k < 8; ++k) {
            const double v = g_tblItp8_Sinc_Data[r][k];
            ASSERT_NEAR(v, sinc(k - 3 - r / 2048.0), std::ldexp(1.0, -12)) << r << "/" << k;
            ASSERT_EQ(v * 8192.0, std::round(v * 8192.0)) << "off the 2^-13 grid at " << r << "/" << k;
        }
    }
    const float row0[8] = {0, 0, 0, 1, 0, 0, 0, 0};
    const float row1024[8] = {-0.090820f, 0.127441f, -0.212402f, 0.636719f,
                              0.636719f,  -0.212402f, 0.127441f, -0.090820f};
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(g_tblItp8_Sinc_Data[0][k], row0[k]);
        EXPECT_NEAR(g_tblItp8_Sinc_Data[1024][k], row1024[k], 5e-7);
        EXPECT_FLOAT_EQ(g_tblItp8_Sinc_Diff[100][k], (g_tblItp8_Sinc_Data[101][k] - g_tblItp8_Sinc_Data[100][k]) / 32);
    }
}

TEST(Itp8Tables, SixteenBitRunGivesEveryValueAndDifferenceExactly)
{
    // Entry 2048 n + r is row r of column 7 - n and the entry after it is
    // what the difference leads to, so that value + difference x w equals
    // (32 a + (b - a) x w) x 2^-18 for every weight.
    for (int n = 0; n < 8; ++n)
        for (int r = 0; r < 2048; ++r) {
            const int k = 7 - n;
            const float a = g_tblItp8_Sinc_Run[2048 * n + r];
            const float b = g_tblItp8_Sinc_Run[2048 * n + r + 1];
            ASSERT_EQ(std::ldexp(a, -13), g_tblItp8_Sinc_Data[r][k]) << r << "/" << k;
            ASSERT_EQ(std::ldexp(b - a, -18), g_tblItp8_Sinc_Diff[r][k]) << r << "/" << k;
            for (int w : {0, 1, 17, 31}) {
                const float plain = g_tblItp8_Sinc_Data[r][k] + g_tblItp8_Sinc_Diff[r][k] * float(w);
                const float compact = (a * 32.0f + (b - a) * float(w)) * (1.0f / 262144.0f);
                ASSERT_EQ(plain, compact) << r << "/" << k << " weight " << w;
                ASSERT_EQ(std::signbit(plain), std::signbit(compact)) << r << "/" << k << " weight " << w;
            }
        }
}

TEST(Itp8Tables, WindowFollowsKaiserAndRows)
{
    const double i0b = besselI0(8.77);
    for (int r = 0; r < 1024; ++r) {
        for (int k = 0; k < 8; ++k) {
            const double t = k - 3 - r / 1024.0;
            const double w = std::fabs(t) <= 4.0 ? besselI0(8.77 * std::sqrt(1.0 - (t / 4) * (t / 4))) / i0b : 0.0;
            const double v = g_tblItp8_Wnd_Data[r][k];
            ASSERT_NEAR(v, w, 0.0007) << r << "/" << k;
            ASSERT_EQ(v * 4096.0, std::round(v * 4096.0)) << "off the 2^-12 grid at " << r << "/" << k;
        }
    }
    const float rows[3][8] = {
        {0.063721f, 0.332275f, 0.769775f, 1.0f, 0.769775f, 0.332275f, 0.063721f, 0.001465f},
        {0.016357f, 0.165527f, 0.548096f, 0.9375f, 0.9375f, 0.548096f, 0.165527f, 0.016357f},
        {0.001465f, 0.063721f, 0.332520f, 0.770020f, 1.0f, 0.769287f, 0.331787f, 0.063477f}};
    const int index[3] = {0, 512, 1023};
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 8; ++k)
            EXPECT_NEAR(g_tblItp8_Wnd_Data[index[i]][k], rows[i][k], 5e-7) << index[i] << "/" << k;
}

TEST(Itp8Tables, GainFallsSmoothlyThroughItsEntries)
{
    const double unit = std::ldexp(1.0, -15);
    EXPECT_FLOAT_EQ(g_tblItp8_Gain[0], static_cast<float>(unit));
    EXPECT_FLOAT_EQ(g_tblItp8_Gain[16384], static_cast<float>(0.39844 * unit));
    EXPECT_FLOAT_EQ(g_tblItp8_Gain[32767], static_cast<float>(0.3125 * unit));
    EXPECT_FLOAT_EQ(g_tblItp8_Gain[32768], static_cast<float>(0.3125 * unit));
    for (int i = 32769; i < 32772; ++i)
        EXPECT_EQ(g_tblItp8_Gain[i], 0.0f);
    for (int i = 1; i <= 32768; ++i)
        ASSERT_LE(g_tblItp8_Gain[i], g_tblItp8_Gain[i - 1]) << i;
    // The corrected kernel keeps its DC gain near 1 at every bandwidth.
    EXPECT_LT(ksyn_sgls2_Itp8WorstDcGainError(), 0.25);
}

TEST(EgTables, StepTablesFollowTheirRules)
{
    EXPECT_EQ(g_tblTgm3_EgRate_Nrm[0], std::ldexp(1.0f, -19));
    EXPECT_EQ(g_tblTgm3_EgRate_Nrm[13], std::ldexp(1.0f + 5.0f / 8, -18));
    EXPECT_EQ(g_tblTgm3_EgRate_Nrm[72], std::ldexp(1.0f, -10));
    EXPECT_EQ(g_tblTgm3_EgRate_Nrm[96], 0.0146484375f);
    EXPECT_EQ(g_tblTgm3_EgRate_Nrm[119], 119.0f / 1024);
    for (int r = 120; r < 128; ++r)
        EXPECT_EQ(g_tblTgm3_EgRate_Nrm[r], 127.0f / 1024);
    for (int r = 1; r < 128; ++r)
        ASSERT_GE(g_tblTgm3_EgRate_Nrm[r], g_tblTgm3_EgRate_Nrm[r - 1]);
    EXPECT_EQ(g_tblTgm3_EgRate_Flt[5], std::ldexp(1.0f + 5.0f / 128, -12));
    EXPECT_EQ(g_tblTgm3_EgRate_Psd[9], std::ldexp(1.0f, -11));
    EXPECT_EQ(g_tblTgm3_EgRate_Psd[15], 1.0f);
    EXPECT_FLOAT_EQ(g_tblTgm3_EgRate_Xfd[7], 1.0f / 255);
    EXPECT_EQ(ksyn_unit2_vtg_GetEgRateVol(96), 0.0146484375f);
    EXPECT_EQ(ksyn_unit2_vtg_GetEgRateVol(0), std::ldexp(1.0f, -19));
    EXPECT_FLOAT_EQ(ksyn_unit2_vtg_GetEgRateAtk(64), 15.9375f / 3037);
}

TEST(EgTables, CrossfadeTimeSteps)
{
    // Octaves of 128 steps, the slowest first, the step doubling every 128
    // up to 2046; 2047 covers the whole time at once.
    EXPECT_EQ(ksyn_unit2_vtg_XegTimeStep(0), g_tblTgm3_EgRate_Flt[0] / 128);
    EXPECT_EQ(ksyn_unit2_vtg_XegTimeStep(130), g_tblTgm3_EgRate_Flt[2] / 64);
    EXPECT_EQ(ksyn_unit2_vtg_XegTimeStep(1023), g_tblTgm3_EgRate_Flt[127]);
    EXPECT_EQ(ksyn_unit2_vtg_XegTimeStep(1024), g_tblTgm3_EgRate_Flt[0] * 2);
    EXPECT_EQ(ksyn_unit2_vtg_XegTimeStep(1813), g_tblTgm3_EgRate_Flt[21] * 128);
    EXPECT_EQ(ksyn_unit2_vtg_XegTimeStep(2046), g_tblTgm3_EgRate_Flt[126] * 256);
    EXPECT_EQ(ksyn_unit2_vtg_XegTimeStep(2047), 15.9375f);
    EXPECT_EQ(ksyn_unit2_vtg_XegTimeStep(5000), 15.9375f);
    EXPECT_EQ(ksyn_unit2_vtg_XegTimeStep(-3), ksyn_unit2_vtg_XegTimeStep(0));
    // 128 less doubles the time: 1813 takes 10 ms (441 samples), 1685 20 ms.
    EXPECT_NEAR(15.9375 / ksyn_unit2_vtg_XegTimeStep(1813), 441.0, 441.0 * 0.01);
    EXPECT_NEAR(15.9375 / ksyn_unit2_vtg_XegTimeStep(1685), 882.0, 882.0 * 0.01);
}

TEST(EgTables, CycleCountsAreExact)
{
    struct Case {
        int32_t got, expected;
    };
    const Case cases[] = {
        {CNV_TGM_CEG_PEG_RATE_TO_CYCLE_COUNT[0], 8388096},
        {CNV_TGM_CEG_PEG_RATE_TO_CYCLE_COUNT[64], 32766},
        {CNV_TGM_CEG_PEG_RATE_TO_CYCLE_COUNT[127], 129},
        {CNV_TGM_CEG_PEG_EXP_RATE_TO_CYCLE_COUNT[0], 8388096},
        {CNV_TGM_CEG_PEG_EXP_RATE_TO_CYCLE_COUNT[1024], 32766},
        {CNV_TGM_CEG_PEG_EXP_RATE_TO_CYCLE_COUNT[2047], 128},
        {tCnvAegDcyRateToCycleCount[0], 2147483647},
        {tCnvAegDcyRateToCycleCount[64], 32766},
        {tCnvAegRlsRateToCycleCount[95], CNV_TGM_CEG_PEG_RATE_TO_CYCLE_COUNT[95]},
        {tCnvAegRlsRateToCycleCount[96], 536},
        {tCnvAegRlsRateToCycleCount[127], 93},
        {tCnvAegAtkRateToCycleCount[0], 873373},
        {tCnvAegAtkRateToCycleCount[64], 3037},
        {tCnvAegAtkRateToCycleCount[119], 129},
        {tCnvAegAtkRateToCycleCount[127], 129},
        {ksyn_unit2_vtg_GetCycleCountOfCegRate(-5), 8388096},
        {ksyn_unit2_vtg_GetCycleCountOfPegExpRate(3000), 128},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.expected);
}

TEST(EgTables, ExpRateConversion)
{
    EXPECT_EQ(tCnvCegExpRateToRegVal[0], 0);
    EXPECT_EQ(tCnvCegExpRateToRegVal[7], 0);
    EXPECT_EQ(tCnvCegExpRateToRegVal[8], 1);
    EXPECT_EQ(tCnvCegExpRateToRegVal[16 * 72 - 8], 72);
    EXPECT_EQ(tCnvCegExpRateToRegVal[1199], 74);
    EXPECT_EQ(tCnvCegExpRateToRegVal[1230], 74);
    EXPECT_EQ(tCnvCegExpRateToRegVal[1200], 74);
    EXPECT_EQ(tCnvCegExpRateToRegVal[2038], 120);
    EXPECT_EQ(tCnvCegExpRateToRegVal[2046], 120);
    EXPECT_EQ(tCnvCegExpRateToRegVal[2047], 127);
    for (int e = 1; e < 2048; ++e) {
        ASSERT_GE(tCnvCegExpRateToRegVal[e], tCnvCegExpRateToRegVal[e - 1]);
        ASSERT_TRUE(tCnvCegExpRateToRegVal[e] <= 120 || tCnvCegExpRateToRegVal[e] == 127);
    }
    EXPECT_EQ(ksyn_unit2_vtg_PegExpRateToRegImg(100), 0x400 | 7 << 7 | 100);
    EXPECT_EQ(ksyn_unit2_vtg_PegExpRateToRegImg(1500), 88);
}

TEST(EgTables, InverseConversions)
{
    EXPECT_EQ(ksyn_unit2_vtg_GetAegAttackRateOfCycleCount(3037), 64);
    EXPECT_EQ(ksyn_unit2_vtg_GetAegAttackRateOfCycleCount(130), 116);
    EXPECT_EQ(ksyn_unit2_vtg_GetAegAttackRateOfCycleCount(129), 127);
    EXPECT_EQ(ksyn_unit2_vtg_GetAegAttackRateOfCycleCount(900000), 0);
    EXPECT_EQ(ksyn_unit2_vtg_GetAegDecayRateOfCycleCount(2147483647u), 0);
    EXPECT_EQ(ksyn_unit2_vtg_GetCegRateOfCycleCount(8388096), 0);
    EXPECT_EQ(ksyn_unit2_vtg_GetCegRateOfCycleCount(8388095), 0);
    EXPECT_EQ(ksyn_unit2_vtg_GetCegRateOfCycleCount(130), 120);
    EXPECT_EQ(ksyn_unit2_vtg_GetCegRateOfCycleCount(129), 127);
    EXPECT_EQ(ksyn_unit2_vtg_GetAegReleaseRateOfCycleCount(93), 127);
    EXPECT_EQ(ksyn_unit2_vtg_GetCegExpRateOfCycleCount(32766), 1024);
    EXPECT_EQ(ksyn_unit2_vtg_GetCegExpRateOfCycleCount(128), 2047);

    // Round trips: every release rate comes back; the plateaus go to their ends.
    for (int16_t r = 0; r < 128; ++r)
        EXPECT_EQ(ksyn_unit2_vtg_GetAegReleaseRateOfCycleCount(tCnvAegRlsRateToCycleCount[r]), r);
    for (int16_t r = 0; r <= 119; ++r) {
        const int16_t back = ksyn_unit2_vtg_GetCegRateOfCycleCount(CNV_TGM_CEG_PEG_RATE_TO_CYCLE_COUNT[r]);
        EXPECT_EQ(back, r);
    }
    for (int16_t r = 120; r <= 126; ++r) {
        EXPECT_EQ(ksyn_unit2_vtg_GetCegRateOfCycleCount(CNV_TGM_CEG_PEG_RATE_TO_CYCLE_COUNT[r]), 127);
        EXPECT_EQ(ksyn_unit2_vtg_GetAegDecayRateOfCycleCount(tCnvAegDcyRateToCycleCount[r]), 127);
    }
    for (int16_t r = 0; r <= 115; ++r)
        EXPECT_EQ(ksyn_unit2_vtg_GetAegAttackRateOfCycleCount(tCnvAegAtkRateToCycleCount[r]), r);
    EXPECT_EQ(ksyn_unit2_vtg_GetAegAttackRateOfCycleCount(tCnvAegAtkRateToCycleCount[117]), 116);
    EXPECT_EQ(ksyn_unit2_vtg_GetAegAttackRateOfCycleCount(tCnvAegAtkRateToCycleCount[118]), 116);
    for (int16_t r = 119; r <= 126; ++r)
        EXPECT_EQ(ksyn_unit2_vtg_GetAegAttackRateOfCycleCount(tCnvAegAtkRateToCycleCount[r]), 127);
    EXPECT_EQ(ksyn_unit2_vtg_GetCegExpRateOfCycleCount(CNV_TGM_CEG_PEG_EXP_RATE_TO_CYCLE_COUNT[1983]), 1982);
    EXPECT_EQ(ksyn_unit2_vtg_GetCegExpRateOfCycleCount(CNV_TGM_CEG_PEG_EXP_RATE_TO_CYCLE_COUNT[1995]), 1996);
}

TEST(LogLinTables, FollowTheirRules)
{
    EXPECT_EQ(g_tblLogLin_Thr[0], 1.0f);
    EXPECT_FLOAT_EQ(g_tblLogLin_Thr[2048], std::sqrt(0.5f));
    EXPECT_EQ(g_tblLogLin_Thr[4096], 0.5f);
    EXPECT_EQ(g_tblLogLin_Psd[2048], 0.75f);
    EXPECT_EQ(g_tblLogLin_Psd[4099], 0.0f);
    EXPECT_EQ(LogLin(-1.0f), 1.0f);
    EXPECT_EQ(LogLin(1.0f), 0.5f);
    EXPECT_EQ(LogLin(15.9375f), 0.0f);
    EXPECT_NEAR(LogLin(15.9f), std::exp2(-15.9), 1e-7);
}

TEST(LfoTables, WavesAndInitialPhases)
{
    EXPECT_EQ(g_tblWav[16384], 1.0f);
    EXPECT_EQ(g_tblWav[65536 + 16384], 0.5f);
    EXPECT_EQ(g_tblWav[65536 + 32768], -1.0f);
    EXPECT_EQ(g_tblWav[2 * 65536 + 40000], -1.0f);
    EXPECT_EQ(g_tblWav[3 * 65536 + 16384], 1.0f);
    EXPECT_EQ(g_tblWav[3 * 65536 + 49152], -1.0f);
    EXPECT_EQ(g_tblWav[4 * 65536 + 123], 0.0f);
    EXPECT_EQ(ksyn_unit2_vtg_ConvertLfoInitPhase(90), 16384);
    EXPECT_EQ(ksyn_unit2_vtg_ConvertLfoInitPhase(100), 16384);
    EXPECT_EQ(ksyn_unit2_vtg_ConvertLfoInitPhase(350), 0);
    EXPECT_EQ(ksyn_unit2_vtg_ConvertLfoInitPhase(370), ksyn_unit2_vtg_ConvertLfoInitPhase(10));
    EXPECT_EQ(ksyn_unit2_vtg_ConvertLfoInitPhase(30), 5461);
    EXPECT_EQ(ksyn_unit2_vtg_ConvertLfoInitPhase(-90), ksyn_unit2_vtg_ConvertLfoInitPhase(270));
}

TEST(FilterTables, GainsLimitsAndCharacterHold)
{
    EXPECT_EQ(g_tblTgm3_FltOutGain[0], 8.0f);
    EXPECT_EQ(g_tblTgm3_FltOutGain[48], 1.0f);
    EXPECT_EQ(g_tblTgm3_FltOutGain[255], 0.0f);
    EXPECT_GT(g_tblTgm3_FltOutGain[254], 0.0f);
    EXPECT_LT(g_tblTgm3_FltOutGain[254], std::ldexp(1.0f, -12));
    EXPECT_EQ(g_tblTgm3_FltInGain[4], 1.0f / 16);
    // Known rows of the wide low-pass table (entry = 32 - resonance).
    EXPECT_EQ(tLpfCharaHoldCutoffHiLimitRegImg_20400[0], 30);
    EXPECT_EQ(tLpfCharaHoldCutoffHiLimitRegImg_20400[32], 14);
    EXPECT_EQ(tLpfCharaHoldCutoffHiLimitRegImg_20400[64], 8);
    EXPECT_EQ(tLpfCharaHoldCutoffHiLimitRegImg_20400[132], 2);
    EXPECT_EQ(tLpfCharaHoldCutoffHiLimitRegImg_20400[255], 2);
    const uint8_t* tables[3][2] = {{tLpfCharaHoldCutoffHiLimitRegImg_20400, tLpfCharaHoldCutoffHiLimitRegImg_19200},
                                   {tHpfCharaHoldCutoffHiLimitRegImg_20400, tHpfCharaHoldCutoffHiLimitRegImg_19200},
                                   {tBpfCharaHoldCutoffHiLimitRegImg_20400, tBpfCharaHoldCutoffHiLimitRegImg_19200}};
    const int firstHeld[3] = {37, 37, 43};
    for (int t = 0; t < 3; ++t) {
        for (int e = 0; e < 256; ++e) {
            const int wide = tables[t][0][e], normal = tables[t][1][e];
            ASSERT_EQ(wide % 2, 0);
            ASSERT_TRUE(wide >= 2 && wide <= 30);
            if (e > 0) {
                ASSERT_LE(tables[t][0][e], tables[t][0][e - 1]);
            }
            ASSERT_EQ(normal, wide >= 14 ? wide : 14);
        }
        EXPECT_EQ(tables[t][0][firstHeld[t] - 1], 14);
        EXPECT_LT(tables[t][0][firstHeld[t]], 14);
    }
}

TEST(PortaTable, RowFourEnds)
{
    EXPECT_EQ(CNV_PRTA_SOFT_RATE_ROW4[0], 31);
    EXPECT_EQ(CNV_PRTA_SOFT_RATE_ROW4[64], 5120);
    EXPECT_EQ(CNV_PRTA_SOFT_RATE_ROW4[127], 1536000);
    for (int r = 1; r < 128; ++r)
        ASSERT_GT(CNV_PRTA_SOFT_RATE_ROW4[r], CNV_PRTA_SOFT_RATE_ROW4[r - 1]);
}

} // namespace
