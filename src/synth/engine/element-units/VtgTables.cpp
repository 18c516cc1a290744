#include "VtgTables.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <cstdlib>

namespace ksyn {
namespace SoftGLS2 {
void ksyn_sgls2_EnsureItp8Tables();
} // namespace SoftGLS2

namespace unit2 {
namespace {

float s_egNrm[128];
float s_egFlt[128];
float s_egXfd[16];
float s_egPsd[16];
uint8_t s_cegExp[2048];
int32_t s_cycle[128];
int32_t s_cycleExp[2048];
int32_t s_dcy[128];
int32_t s_rls[128];
int32_t s_atk[128];
uint8_t s_volAmd[128];
float s_logLinThr[4100];
float s_logLinPsd[4100];
float s_wav[5 * 65536];
float s_sineQuarter[16385];
float s_sineHalf;
uint8_t s_lfoPhaseIdx[360];
float s_lfoPhase[18];
int32_t s_porta[128];
float s_fltIn[8];
float s_fltOut[256];
float s_fltLo[4];
float s_fltHi[19];
uint8_t s_lpfW[256], s_hpfW[256], s_bpfW[256], s_lpfN[256], s_hpfN[256], s_bpfN[256];

// Plain rates 72-127 in units of 2^-10.
const float kNrmHigh[56] = {1,  1.25, 1.5, 1.75, 2,  2.25, 2.5, 2.75, 3,  3.5, 4,   4.5, 5,   5.5, 6,   6.5,  7,   8,   9,
                            10, 11,   12,  13,   14, 15,   17,  19,   21, 23,  25,  27,  29,  31,  35,  39,  43,   47,  51,  55,
                            59, 63,   71,  79,   87, 95,   103, 111,  119, 127, 127, 127, 127, 127, 127, 127, 127};

// First exp rate of each plain rate 73-120 (rate r <= 72 first occurs at 16r - 8).
const int16_t kCegExpFirst[48] = {1167, 1199, 1231, 1263, 1288, 1304, 1320, 1336, 1359, 1391, 1416, 1432,
                                  1448, 1464, 1480, 1496, 1519, 1544, 1560, 1576, 1592, 1608, 1624, 1640,
                                  1664, 1680, 1696, 1712, 1728, 1744, 1760, 1776, 1796, 1812, 1828, 1844,
                                  1860, 1876, 1892, 1908, 1926, 1942, 1958, 1974, 1990, 2006, 2022, 2038};

const int32_t kRlsHigh[32] = {536, 480, 435, 399, 369, 337, 311, 289, 271, 248, 230, 215, 202, 188, 177, 168,
                              159, 150, 142, 135, 129, 124, 119, 115, 111, 107, 104, 101, 99,  96,  95,  93};

// Rates 0-119 as listed; rates 120-127 take the last count, 129.
const int32_t kAtk[128] = {
    873373, 788211, 718562, 660470, 611233, 555198, 508851, 469824, 436474, 393883, 359059, 330017,
    305406, 277378, 254205, 234696, 218029, 196723, 179311, 164795, 152497, 138472, 126886, 117137,
    108810, 98147, 89441, 82188, 76046, 69024, 63231, 58361, 54205, 48863, 44510, 40889,
    37825, 34303, 31407, 28977, 26906, 24225, 22049, 20243, 18718, 16947, 15499, 14289,
    13261, 11910, 10822, 9924, 9169, 8273, 7549, 6949, 6443, 5756, 5213, 4769,
    4399, 3940, 3578, 3284, 3037, 2684, 2412, 2195, 2017, 1777, 1597, 1455,
    1339, 1151, 1016, 913, 831, 746, 679, 624, 579, 522, 478, 442,
    412, 380, 354, 332, 314, 291, 272, 257, 245, 231, 220, 210,
    202, 192, 184, 178, 172, 166, 161, 157, 154, 150, 146, 144,
    141, 139, 137, 136, 134, 133, 132, 131, 130, 130, 130, 129,
    129, 129, 129, 129, 129, 129, 129, 129,};

const int32_t kPorta4[128] = {
    31,     78,     107,    133,    160,    188,    217,    246,    277,    309,    342,    377,    414,
    452,    491,    532,    575,    619,    666,    714,    763,    815,    869,    924,    982,    1042,
    1103,   1167,   1233,   1301,   1371,   1443,   1518,   1595,   1674,   1755,   1839,   1924,   2013,
    2103,   2196,   2292,   2389,   2489,   2592,   2697,   2804,   2913,   3025,   3140,   3256,   3375,
    3496,   3620,   3746,   3874,   4004,   4136,   4271,   4407,   4549,   4686,   4829,   4974,   5120,
    5429,   5594,   5767,   5948,   6139,   6338,   6548,   6768,   7000,   7243,   7499,   7769,   8054,
    8354,   8671,   9005,   9359,   9734,   10131,  10551,  10998,  11472,  11977,  12514,  13087,  13698,
    14351,  15051,  15800,  16604,  17468,  18399,  19403,  20488,  21663,  22937,  24323,  25834,  27486,
    29295,  31284,  33476,  35902,  38596,  41600,  44964,  48751,  53037,  57918,  63515,  69984,  77529,
    86420,  97029,  109876, 125716, 145697, 171655, 206764, 257122, 336603, 488758, 1536000};

// Character-hold steps: each table falls in steps of 2 between these
// (entry, value) points. The low-pass points are the known rows of that
// table; the first step below 14 (entry 37, band-pass 43) is where the
// normal-range twins start holding 14. Between those points the steps are
// spread evenly: the exact positions of the other rows are not known.
struct HoldPoint {
    int entry;
    int value;
};
const HoldPoint kLpfHold[] = {{0, 30}, {32, 14}, {37, 12}, {64, 8}, {132, 2}};
const HoldPoint kBpfHold[] = {{0, 30}, {32, 14}, {43, 12}, {64, 8}, {132, 2}};

void fillHold(uint8_t* table, const HoldPoint* points, int count)
{
    for (int e = 0; e < 256; ++e)
        table[e] = 2;
    for (int p = 0; p + 1 < count; ++p) {
        const HoldPoint a = points[p], b = points[p + 1];
        const int steps = (a.value - b.value) / 2;
        for (int e = a.entry; e < b.entry; ++e) {
            // The step j (1 ... steps) starts at a.entry + round(j * span / steps),
            // the last one exactly at b.entry.
            int v = a.value;
            for (int j = 1; j <= steps; ++j) {
                const int at = a.entry + static_cast<int>(std::lround(double(j) * (b.entry - a.entry) / steps));
                if (e >= at)
                    v = a.value - 2 * j;
            }
            table[e] = static_cast<uint8_t>(v);
        }
    }
}

struct Builder {
    Builder()
    {
        for (int r = 0; r < 72; ++r)
            s_egNrm[r] = static_cast<float>(std::ldexp(1.0 + (r % 8) / 8.0, -19 + r / 8));
        for (int r = 72; r < 128; ++r)
            s_egNrm[r] = static_cast<float>(std::ldexp(kNrmHigh[r - 72], -10));
        for (int m = 0; m < 128; ++m)
            s_egFlt[m] = static_cast<float>(std::ldexp(1.0 + m / 128.0, -12));
        const double xfd[16] = {1.0 / 32640, 1.0 / 16320, 1.0 / 8160, 1.0 / 4080, 1.0 / 2040, 1.0 / 1020,
                                1.0 / 510,   1.0 / 255,   1.0 / 128,  1.0 / 63,   1.0 / 21,   1.0 / 9,
                                1.0 / 4,     1.0 / 2,     1.0,        1.0};
        for (int i = 0; i < 16; ++i) {
            s_egXfd[i] = static_cast<float>(xfd[i]);
            s_egPsd[i] = i < 15 ? static_cast<float>(std::ldexp(1.0, -20 + i)) : 1.0f;
        }

        for (int e = 0; e < 2048; ++e) {
            int rate = 0;
            for (int r = 1; r <= 72; ++r)
                if (e >= 16 * r - 8)
                    rate = r;
            for (int r = 73; r <= 120; ++r)
                if (e >= kCegExpFirst[r - 73])
                    rate = r;
            if (e == 2047)
                rate = 127;
            s_cegExp[e] = static_cast<uint8_t>(rate);
        }

        const double span = 16.0 - 1.0 / 1024.0;
        for (int r = 0; r < 128; ++r)
            s_cycle[r] = static_cast<int32_t>(std::floor(span / double(s_egNrm[r]) + 0.5));
        for (int e = 0; e < 2048; ++e) {
            const double step = std::ldexp(1.0 + (e % 128) / 128.0, -19 + e / 128);
            s_cycleExp[e] = static_cast<int32_t>(std::floor(span / step + 0.5));
        }
        for (int r = 0; r < 128; ++r) {
            s_dcy[r] = r == 0 ? INT32_MAX : s_cycle[r];
            s_rls[r] = r < 96 ? s_cycle[r] : kRlsHigh[r - 96];
            s_atk[r] = kAtk[r];
            s_volAmd[r] = static_cast<uint8_t>(std::min((r + 5) >> 3, 15));
            s_porta[r] = kPorta4[r];
        }

        for (int i = 0; i < 4096; ++i) {
            s_logLinThr[i] = static_cast<float>(std::exp2(-i / 4096.0));
            s_logLinPsd[i] = static_cast<float>(1.0 - i / 8192.0);
        }
        s_logLinThr[4096] = s_logLinPsd[4096] = 0.5f;
        for (int i = 4097; i < 4100; ++i)
            s_logLinThr[i] = s_logLinPsd[i] = 0.0f;

        const double pi = 3.14159265358979323846;
        for (int p = 0; p < 65536; ++p) {
            s_wav[p] = static_cast<float>(std::sin(2.0 * pi * p / 65536.0));
            s_wav[65536 + p] = p < 32768 ? p / 32768.0f : (p - 65536) / 32768.0f;
            s_wav[2 * 65536 + p] = p < 32768 ? 1.0f : -1.0f;
            float tri;
            if (p < 16384)
                tri = p / 16384.0f;
            else if (p < 49152)
                tri = (32768 - p) / 16384.0f;
            else
                tri = (p - 65536) / 16384.0f;
            s_wav[3 * 65536 + p] = tri;
            s_wav[4 * 65536 + p] = 0.0f;
        }
        for (int p = 0; p <= 16384; ++p)
            s_sineQuarter[p] = s_wav[p];
        s_sineHalf = s_wav[32768];

        const double phases[18] = {0,       1.0 / 12, 1.0 / 8,  1.0 / 6, 1.0 / 4,  1.0 / 3,
                                   3.0 / 8, 5.0 / 12, 1.0 / 2,  7.0 / 12, 5.0 / 8, 2.0 / 3,
                                   3.0 / 4, 5.0 / 6,  7.0 / 8,  11.0 / 12, std::ldexp(1.0, -21),
                                   -std::ldexp(1.0, -21)};
        for (int i = 0; i < 18; ++i)
            s_lfoPhase[i] = static_cast<float>(phases[i]);
        const int rangeEnd[17] = {15, 37, 52, 75, 105, 127, 142, 165, 195, 217, 232, 255, 285, 307, 322, 345, 359};
        int idx = 0;
        for (int d = 0; d < 360; ++d) {
            while (d > rangeEnd[idx])
                ++idx;
            s_lfoPhaseIdx[d] = static_cast<uint8_t>(idx == 16 ? 0 : idx);
        }

        const float inGain[8] = {1, 2, 4, 8, 1.0f / 16, 1.0f / 8, 1.0f / 4, 1.0f / 2};
        std::copy(inGain, inGain + 8, s_fltIn);
        for (int i = 0; i < 255; ++i)
            s_fltOut[i] = static_cast<float>(std::ldexp(1.0 - (i % 16) / 64.0, 3 - i / 16));
        s_fltOut[255] = 0.0f;
        const float lo[4] = {0, 1200, 9600, 0};
        std::copy(lo, lo + 4, s_fltLo);
        const float hi[19] = {20395, 20100, 19950, 19800, 19650, 19500, 19350, 19200, 19050, 18900,
                              18750, 18600, 18450, 18300, 18150, 18000, 6600,  7800,  9000};
        std::copy(hi, hi + 19, s_fltHi);
        fillHold(s_lpfW, kLpfHold, 5);
        fillHold(s_hpfW, kLpfHold, 5);
        fillHold(s_bpfW, kBpfHold, 5);
        for (int e = 0; e < 256; ++e) {
            s_lpfN[e] = s_lpfW[e] >= 14 ? s_lpfW[e] : 14;
            s_hpfN[e] = s_hpfW[e] >= 14 ? s_hpfW[e] : 14;
            s_bpfN[e] = s_bpfW[e] >= 14 ? s_bpfW[e] : 14;
        }
    }
};


int32_t clampIndex(int32_t v, int32_t hi)
{
    return v < 0 ? 0 : (v > hi ? hi : v);
}

struct InverseRow {
    const int32_t* table;
    int32_t last;
    int32_t aboveCount; // count above this gives 0 (or, with exactZero, count equal to it)
    bool exactZero;
    int32_t belowCount;
    int32_t mid;
    int32_t midCount;
    int32_t firstProbe;
    int32_t probeSwitch; // first probe is high when count < probeSwitch
    int32_t firstStep;
};

int16_t inverse(const InverseRow& row, uint32_t rawCount)
{
    const int32_t count = static_cast<int32_t>(rawCount);
    if (row.exactZero ? count == row.aboveCount : count > row.aboveCount)
        return 0;
    if (count < row.belowCount)
        return static_cast<int16_t>(row.last);
    if (count == row.midCount)
        return static_cast<int16_t>(row.mid);
    int32_t idx = count < row.probeSwitch ? row.mid + row.firstProbe : row.mid - row.firstProbe;
    for (int32_t step = row.firstStep; step >= 1; step /= 2) {
        const int32_t v = row.table[idx];
        if (v == count)
            return static_cast<int16_t>(idx);
        idx += v > count ? step : -step;
    }
    const int32_t v = row.table[idx];
    if (v == count)
        return static_cast<int16_t>(idx);
    const int32_t nb = v > count ? idx + 1 : idx - 1;
    if (nb < 0 || nb > row.last)
        return static_cast<int16_t>(idx);
    const int64_t dc = std::llabs(int64_t(v) - count);
    const int64_t dn = std::llabs(int64_t(row.table[nb]) - count);
    return static_cast<int16_t>(dn < dc ? nb : idx);
}

} // namespace

const float (&g_tblTgm3_EgRate_Nrm)[128] = s_egNrm;
const float (&g_tblTgm3_EgRate_Flt)[128] = s_egFlt;
const float (&g_tblTgm3_EgRate_Xfd)[16] = s_egXfd;
const float (&g_tblTgm3_EgRate_Psd)[16] = s_egPsd;
const uint8_t (&tCnvCegExpRateToRegVal)[2048] = s_cegExp;
const int32_t (&CNV_TGM_CEG_PEG_RATE_TO_CYCLE_COUNT)[128] = s_cycle;
const int32_t (&CNV_TGM_CEG_PEG_EXP_RATE_TO_CYCLE_COUNT)[2048] = s_cycleExp;
const int32_t (&tCnvAegDcyRateToCycleCount)[128] = s_dcy;
const int32_t (&tCnvAegRlsRateToCycleCount)[128] = s_rls;
const int32_t (&tCnvAegAtkRateToCycleCount)[128] = s_atk;
const uint8_t (&vtg_tgm3_tVolumeAmdRateRegVal)[128] = s_volAmd;
const float (&g_tblLogLin_Thr)[4100] = s_logLinThr;
const float (&g_tblLogLin_Psd)[4100] = s_logLinPsd;
const float (&g_tblWav)[5 * 65536] = s_wav;
const float (&g_tblWavSineQuarter)[16385] = s_sineQuarter;
const float& g_tblWavSineHalf = s_sineHalf;
const uint8_t (&vtg_tgm3_tCnvLfoInitialPhaseToRegVal)[360] = s_lfoPhaseIdx;
const float (&g_tblTgm3_LfoInitPhase)[18] = s_lfoPhase;
const int32_t (&CNV_PRTA_SOFT_RATE_ROW4)[128] = s_porta;
const float (&g_tblTgm3_FltInGain)[8] = s_fltIn;
const float (&g_tblTgm3_FltOutGain)[256] = s_fltOut;
const float (&g_tblTgm3_FltLimit_Lo)[4] = s_fltLo;
const float (&g_tblTgm3_FltLimit_Hi)[19] = s_fltHi;
const uint8_t (&tLpfCharaHoldCutoffHiLimitRegImg_20400)[256] = s_lpfW;
const uint8_t (&tHpfCharaHoldCutoffHiLimitRegImg_20400)[256] = s_hpfW;
const uint8_t (&tBpfCharaHoldCutoffHiLimitRegImg_20400)[256] = s_bpfW;
const uint8_t (&tLpfCharaHoldCutoffHiLimitRegImg_19200)[256] = s_lpfN;
const uint8_t (&tHpfCharaHoldCutoffHiLimitRegImg_19200)[256] = s_hpfN;
const uint8_t (&tBpfCharaHoldCutoffHiLimitRegImg_19200)[256] = s_bpfN;

void ksyn_unit2_EnsureTables()
{
    // Built on the first call (thread-safe); every later call only checks.
    static const Builder tables;
    (void)tables;
    SoftGLS2::ksyn_sgls2_EnsureItp8Tables();
}

int32_t ksyn_unit2_vtg_PegExpRateToRegImg(int32_t e)
{
    e = clampIndex(e, 2047);
    if (e < 1024)
        return 0x400 | ((7 - e / 128) << 7) | (e % 128);
    return s_cegExp[e];
}

float ksyn_unit2_vtg_GetEgRateVol(int32_t r)
{
    return s_egNrm[8 * s_volAmd[clampIndex(r, 127)]];
}

float ksyn_unit2_vtg_GetEgRateAtk(int32_t r)
{
    return 15.9375f / static_cast<float>(s_atk[clampIndex(r, 127)]);
}

float ksyn_unit2_vtg_GetEgRateRls(int32_t r)
{
    return 15.9375f / static_cast<float>(s_rls[clampIndex(r, 127)]);
}

int32_t ksyn_unit2_vtg_GetCycleCountOfAegAttackRate(int16_t rate)
{
    return s_atk[clampIndex(rate, 127)];
}
int32_t ksyn_unit2_vtg_GetCycleCountOfAegDecayRate(int16_t rate)
{
    return s_dcy[clampIndex(rate, 127)];
}
int32_t ksyn_unit2_vtg_GetCycleCountOfAegReleaseRate(int16_t rate)
{
    return s_rls[clampIndex(rate, 127)];
}
int32_t ksyn_unit2_vtg_GetCycleCountOfCegRate(int16_t rate)
{
    return s_cycle[clampIndex(rate, 127)];
}
int32_t ksyn_unit2_vtg_GetCycleCountOfPegRate(int16_t rate)
{
    return s_cycle[clampIndex(rate, 127)];
}
int32_t ksyn_unit2_vtg_GetCycleCountOfCegExpRate(int16_t rate)
{
    return s_cycleExp[clampIndex(rate, 2047)];
}
int32_t ksyn_unit2_vtg_GetCycleCountOfPegExpRate(int16_t rate)
{
    return s_cycleExp[clampIndex(rate, 2047)];
}

int16_t ksyn_unit2_vtg_GetAegAttackRateOfCycleCount(uint32_t count)
{
    return inverse({s_atk, 127, 873372, false, 130, 64, 3037, 32, 3038, 16}, count);
}
int16_t ksyn_unit2_vtg_GetAegDecayRateOfCycleCount(uint32_t count)
{
    return inverse({s_dcy, 127, INT32_MAX, true, 130, 64, 32766, 32, 32767, 16}, count);
}
int16_t ksyn_unit2_vtg_GetAegReleaseRateOfCycleCount(uint32_t count)
{
    return inverse({s_rls, 127, 8388095, false, 94, 64, 32766, 32, 32767, 16}, count);
}
int16_t ksyn_unit2_vtg_GetCegRateOfCycleCount(uint32_t count)
{
    return inverse({s_cycle, 127, 8388095, false, 130, 64, 32766, 32, 32767, 16}, count);
}
int16_t ksyn_unit2_vtg_GetPegRateOfCycleCount(uint32_t count)
{
    return ksyn_unit2_vtg_GetCegRateOfCycleCount(count);
}
int16_t ksyn_unit2_vtg_GetCegExpRateOfCycleCount(uint32_t count)
{
    return inverse({s_cycleExp, 2047, 8388095, false, 129, 1024, 32766, 512, 32767, 256}, count);
}
int16_t ksyn_unit2_vtg_GetPegExpRateOfCycleCount(uint32_t count)
{
    return ksyn_unit2_vtg_GetCegExpRateOfCycleCount(count);
}

int32_t ksyn_unit2_vtg_ConvertLfoInitPhase(int32_t degrees)
{
    int32_t d = degrees % 360;
    if (d < 0)
        d += 360;
    return static_cast<int32_t>(s_lfoPhase[s_lfoPhaseIdx[d]] * 65536.0f);
}

float ksyn_unit2_vtg_XegTimeStep(int32_t t)
{
    t = clampIndex(t, 2047);
    // The drivers' time rates run to 2047: above the first eight octaves the
    // steps keep doubling every 128, and 2047 moves the whole way at once.
    if (t == 2047)
        return 15.9375f;
    const int octave = t / 128;
    const float step = s_egFlt[t % 128];
    return octave < 7 ? step / static_cast<float>(1u << (7 - octave)) : step * static_cast<float>(1u << (octave - 7));
}

} // namespace unit2

namespace SoftGLS2 {
namespace {

float s_sincData[2048][8];
float s_sincDiff[2048][8];
alignas(64) float s_wndRows[1024][16];
alignas(64) float s_sincRows[2048][16];
alignas(64) int16_t s_sincRun[kItp8SincRunSize];
alignas(32) int32_t s_wndPairs[1024][8];
alignas(32) int32_t s_sincPairs[2048][8];
alignas(32) int32_t s_octavePairs[257][8];
float s_wndData[1024][8];
float s_wndDiff[1024][8];
float s_gain[32772];
double s_worstDc = 0.0;

constexpr double kPi = 3.14159265358979323846;
constexpr double kBeta = 8.77;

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
        if (term < 1e-17 * sum)
            break;
    }
    return sum;
}

double kaiser(double t)
{
    if (std::fabs(t) >= 4.0)
        return std::fabs(t) == 4.0 ? 1.0 / besselI0(kBeta) : 0.0;
    return besselI0(kBeta * std::sqrt(1.0 - (t / 4.0) * (t / 4.0))) / besselI0(kBeta);
}

// Rows given as they stand; every other row follows the rule.
const float kSincRow1024[8] = {-0.090820f, 0.127441f, -0.212402f, 0.636719f,
                               0.636719f,  -0.212402f, 0.127441f, -0.090820f};
const float kWndRow0[8] = {0.063721f, 0.332275f, 0.769775f, 1.0f, 0.769775f, 0.332275f, 0.063721f, 0.001465f};
const float kWndRow512[8] = {0.016357f, 0.165527f, 0.548096f, 0.9375f, 0.9375f, 0.548096f, 0.165527f, 0.016357f};
const float kWndRow1023[8] = {0.001465f, 0.063721f, 0.332520f, 0.770020f, 1.0f, 0.769287f, 0.331787f, 0.063477f};

// DC gain of the narrowed kernel at bandwidth factor e, averaged over phases.
double meanDcGain(double e)
{
    double total = 0.0;
    const int phases = 16;
    for (int p = 0; p < phases; ++p) {
        const double phi = (p + 0.5) / phases;
        const int row = static_cast<int>(phi * 1024.0);
        double dc = 0.0;
        for (int k = 0; k < 8; ++k)
            dc += double(s_wndData[row][k]) * sinc(e * (phi + 3.0 - k));
        total += dc;
    }
    return total / phases;
}

double bandwidthFactor(double u)
{
    return (u - 1.0) * (u - 1.0) * 0.875 + 0.125;
}

struct Builder {
    Builder()
    {
        for (int r = 0; r < 2048; ++r)
            for (int k = 0; k < 8; ++k)
                // (+ 0.0 keeps the zeros positive, as every sum of the
                // kernel's terms that comes to zero is.)
                s_sincData[r][k] =
                    static_cast<float>(std::round(sinc(k - 3 - r / 2048.0) * 8192.0) / 8192.0 + 0.0);
        // The given rows are printed to six places; their grid values hold.
        for (int k = 0; k < 8; ++k)
            s_sincData[1024][k] = static_cast<float>(std::round(kSincRow1024[k] * 8192.0) / 8192.0);
        for (int r = 0; r < 2048; ++r)
            for (int k = 0; k < 8; ++k) {
                const double next = r + 1 < 2048 ? double(s_sincData[r + 1][k])
                                                 : std::round(sinc(k - 4.0) * 8192.0) / 8192.0;
                s_sincDiff[r][k] = static_cast<float>((next - s_sincData[r][k]) / 32.0);
            }

        for (int n = 0; n < 8; ++n)
            for (int r = 0; r < 2048; ++r)
                s_sincRun[2048 * n + r] = static_cast<int16_t>(s_sincData[r][7 - n] * 8192.0f);
        s_sincRun[8 * 2048] = static_cast<int16_t>(std::round(sinc(-4.0) * 8192.0));
        for (int r = 0; r <= 256; ++r)
            for (int k = 0; k < 8; ++k) {
                const int n = kItp8OctaveFirst + r - 256 * k;
                uint32_t pair;
                std::memcpy(&pair, s_sincRun + n, sizeof pair);
                s_octavePairs[r][k] = static_cast<int32_t>(pair);
            }
        for (int r = 0; r < 1024; ++r)
            for (int k = 0; k < 8; ++k)
                s_wndData[r][k] = static_cast<float>(std::round(kaiser(k - 3 - r / 1024.0) * 4096.0) / 4096.0);
        for (int k = 0; k < 8; ++k) {
            s_wndData[0][k] = static_cast<float>(std::round(kWndRow0[k] * 4096.0) / 4096.0);
            s_wndData[512][k] = static_cast<float>(std::round(kWndRow512[k] * 4096.0) / 4096.0);
            s_wndData[1023][k] = static_cast<float>(std::round(kWndRow1023[k] * 4096.0) / 4096.0);
        }
        for (int r = 0; r < 1024; ++r)
            for (int k = 0; k < 8; ++k) {
                const double next =
                    r + 1 < 1024 ? double(s_wndData[r + 1][k]) : std::round(kaiser(k - 4.0) * 4096.0) / 4096.0;
                s_wndDiff[r][k] = static_cast<float>((next - s_wndData[r][k]) / 64.0);
            }

        for (int r = 0; r < 1024; ++r)
            for (int k = 0; k < 8; ++k) {
                s_wndRows[r][k] = s_wndData[r][k];
                s_wndRows[r][8 + k] = s_wndDiff[r][k];
            }
        for (int r = 0; r < 2048; ++r)
            for (int k = 0; k < 8; ++k) {
                s_sincRows[r][k] = s_sincData[r][k];
                s_sincRows[r][8 + k] = s_sincDiff[r][k];
            }
        // The same rows as whole steps: a row's value and the value its
        // difference leads to, as 16-bit halves (steps of 2^-12 for the
        // window, 2^-13 for the sinc).
        for (int r = 0; r < 1024; ++r)
            for (int k = 0; k < 8; ++k) {
                const auto a = static_cast<int32_t>(std::lround(double(s_wndData[r][k]) * 4096.0));
                const auto b = static_cast<int32_t>(std::lround(double(s_wndData[r][k]) * 4096.0 +
                                                                double(s_wndDiff[r][k]) * 262144.0));
                s_wndPairs[r][k] = static_cast<int32_t>(static_cast<uint32_t>(a) & 0xFFFFu) |
                                   static_cast<int32_t>(static_cast<uint32_t>(b) << 16);
            }
        for (int r = 0; r < 2048; ++r)
            for (int k = 0; k < 8; ++k) {
                const auto a = static_cast<int32_t>(std::lround(double(s_sincData[r][k]) * 8192.0));
                const auto b = static_cast<int32_t>(std::lround(double(s_sincData[r][k]) * 8192.0 +
                                                                double(s_sincDiff[r][k]) * 262144.0));
                s_sincPairs[r][k] = static_cast<int32_t>(static_cast<uint32_t>(a) & 0xFFFFu) |
                                    static_cast<int32_t>(static_cast<uint32_t>(b) << 16);
            }

        // Gain: the inverse of the kernel's DC gain, bent through the given
        // entries (1 at u = 0, 0.39844 at u = 0.5, 0.3125 at u = 1) by a
        // correction that is linear in u between them.
        const int points = 256;
        double inv[points + 1];
        for (int p = 0; p <= points; ++p)
            inv[p] = 1.0 / meanDcGain(bandwidthFactor(double(p) / points));
        const double c0 = 1.0 / inv[0];
        const double cMid = 0.39844 / inv[points / 2];
        const double c1 = 0.3125 / inv[points];
        const double scale = std::ldexp(1.0, -15);
        for (int i = 0; i <= 32768; ++i) {
            const double u = i / 32768.0;
            const double pos = u * points;
            const int p = std::min(static_cast<int>(pos), points - 1);
            const double g = inv[p] + (inv[p + 1] - inv[p]) * (pos - p);
            const double c = u < 0.5 ? c0 + (cMid - c0) * (u / 0.5) : cMid + (c1 - cMid) * ((u - 0.5) / 0.5);
            s_gain[i] = static_cast<float>(g * c * scale);
        }
        s_gain[0] = static_cast<float>(scale);
        s_gain[16384] = static_cast<float>(0.39844 * scale);
        s_gain[32767] = s_gain[32768] = static_cast<float>(0.3125 * scale);
        s_gain[32769] = s_gain[32770] = s_gain[32771] = 0.0f;

        for (int p = 0; p <= points; ++p) {
            const double u = double(p) / points;
            const int idx = std::min(static_cast<int>(u * 32768.0), 32768);
            const double err = std::fabs(meanDcGain(bandwidthFactor(u)) * s_gain[idx] / scale - 1.0);
            s_worstDc = std::max(s_worstDc, err);
        }
    }
};

} // namespace

void ksyn_sgls2_EnsureItp8Tables()
{
    static const Builder tables;
    (void)tables;
}

const float (&g_tblItp8_Sinc_Data)[2048][8] = s_sincData;
const float (&g_tblItp8_Sinc_Diff)[2048][8] = s_sincDiff;
const float (&g_tblItp8_Wnd_Data)[1024][8] = s_wndData;
const float (&g_tblItp8_Wnd_Diff)[1024][8] = s_wndDiff;
const float (&g_tblItp8_Gain)[32772] = s_gain;
const float (&g_tblItp8_Wnd_Rows)[1024][16] = s_wndRows;
const float (&g_tblItp8_Sinc_Rows)[2048][16] = s_sincRows;
const int32_t (&g_tblItp8_Wnd_Pairs)[1024][8] = s_wndPairs;
const int32_t (&g_tblItp8_Sinc_Pairs)[2048][8] = s_sincPairs;
const int16_t (&g_tblItp8_Sinc_Run)[kItp8SincRunSize] = s_sincRun;
const int32_t (&g_tblItp8_Octave_Pairs)[257][8] = s_octavePairs;

double ksyn_sgls2_Itp8WorstDcGainError()
{
    ksyn_sgls2_EnsureItp8Tables();
    return s_worstDc;
}

} // namespace SoftGLS2
} // namespace ksyn
