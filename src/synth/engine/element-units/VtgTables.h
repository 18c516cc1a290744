#pragma once
// The engine's shared tables: envelope step and cycle-count tables, the
// log-to-linear tables, the LFO waves, portamento speeds, filter gains and
// limits, and the 8-point interpolation kernel. They are built by the first
// call of ksyn_unit2_EnsureTables() (the engine's constructor makes it) and
// only read afterwards.

#include <cstdint>
#include <cstring>

namespace ksyn {
namespace unit2 {

// Envelope steps, level units per 44.1 kHz sample.
extern const float (&g_tblTgm3_EgRate_Nrm)[128];
extern const float (&g_tblTgm3_EgRate_Flt)[128];
extern const float (&g_tblTgm3_EgRate_Xfd)[16];
extern const float (&g_tblTgm3_EgRate_Psd)[16];

// Exp rate (0-2047) to plain rate (0-127).
extern const uint8_t (&tCnvCegExpRateToRegVal)[2048];
// Exp rate to pitch-envelope rate image (or plain rate above 1023).
int32_t ksyn_unit2_vtg_PegExpRateToRegImg(int32_t expRate);

extern const int32_t (&CNV_TGM_CEG_PEG_RATE_TO_CYCLE_COUNT)[128];
extern const int32_t (&CNV_TGM_CEG_PEG_EXP_RATE_TO_CYCLE_COUNT)[2048];
extern const int32_t (&tCnvAegDcyRateToCycleCount)[128];
extern const int32_t (&tCnvAegRlsRateToCycleCount)[128];
extern const int32_t (&tCnvAegAtkRateToCycleCount)[128];
extern const uint8_t (&vtg_tgm3_tVolumeAmdRateRegVal)[128];

// 2^(-i/4096), and its straight-line (pseudo-logarithmic) twin; 4100 entries.
extern const float (&g_tblLogLin_Thr)[4100];
extern const float (&g_tblLogLin_Psd)[4100];

// Five LFO waves of 65536 points: sine, saw, square, triangle, silence.
extern const float (&g_tblWav)[5 * 65536];
extern const uint8_t (&vtg_tgm3_tCnvLfoInitialPhaseToRegVal)[360];
// The sine's first quarter (phases 0-16384) and its value at half a cycle.
extern const float (&g_tblWavSineQuarter)[16385];
extern const float& g_tblWavSineHalf;

// g_tblWav[wave * 65536 + phase] (wave 0-4, phase 0-65535) without touching
// the 1.3 MB table: the sine from its first quarter, the other waves by the
// arithmetic that builds them (exact: integers over powers of two).
inline float ksyn_unit2_LfoWave(int32_t wave, int32_t p)
{
    switch (wave) {
    case 0: {
        const int32_t m = p & 32767;
        if (m == 0)
            return p == 0 ? g_tblWavSineQuarter[0] : g_tblWavSineHalf;
        const float q = m <= 16384 ? g_tblWavSineQuarter[m] : g_tblWavSineQuarter[32768 - m];
        return p < 32768 ? q : -q;
    }
    case 1: return p < 32768 ? static_cast<float>(p) / 32768.0f : static_cast<float>(p - 65536) / 32768.0f;
    case 2: return p < 32768 ? 1.0f : -1.0f;
    case 3:
        if (p < 16384)
            return static_cast<float>(p) / 16384.0f;
        if (p < 49152)
            return static_cast<float>(32768 - p) / 16384.0f;
        return static_cast<float>(p - 65536) / 16384.0f;
    default: return 0.0f;
    }
}
extern const float (&g_tblTgm3_LfoInitPhase)[18];

// Portamento speeds (1/256 cent per 10 ms) of the curve the glide uses.
extern const int32_t (&CNV_PRTA_SOFT_RATE_ROW4)[128];

extern const float (&g_tblTgm3_FltInGain)[8];
extern const float (&g_tblTgm3_FltOutGain)[256];
extern const float (&g_tblTgm3_FltLimit_Lo)[4];
extern const float (&g_tblTgm3_FltLimit_Hi)[19];
extern const uint8_t (&tLpfCharaHoldCutoffHiLimitRegImg_20400)[256];
extern const uint8_t (&tHpfCharaHoldCutoffHiLimitRegImg_20400)[256];
extern const uint8_t (&tBpfCharaHoldCutoffHiLimitRegImg_20400)[256];
extern const uint8_t (&tLpfCharaHoldCutoffHiLimitRegImg_19200)[256];
extern const uint8_t (&tHpfCharaHoldCutoffHiLimitRegImg_19200)[256];
extern const uint8_t (&tBpfCharaHoldCutoffHiLimitRegImg_19200)[256];


// 2^-n, exactly, for 0 <= n <= 126: x / 2^n is the same number as
// x * ksyn_unit2_Pow2Neg(n) (both are exact scalings), without a call.
inline float ksyn_unit2_Pow2Neg(int32_t n)
{
    const uint32_t bits = static_cast<uint32_t>(127 - n) << 23;
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// Level (octaves of attenuation) to gain: 1 below 0, 0 from 15.9375 on.
// Inline: the parameter steps of every channel call it several times a page.
inline float LogLin(float level)
{
    if (level < 0.0f)
        return 1.0f;
    if (!(level < 15.9375f))
        return 0.0f;
    const int whole = static_cast<int>(level);
    const int idx = static_cast<int>((level - static_cast<float>(whole)) * 4096.0f);
    return g_tblLogLin_Thr[idx] * ksyn_unit2_Pow2Neg(whole);
}

// Envelope rate helpers.
float ksyn_unit2_vtg_GetEgRateVol(int32_t r);
float ksyn_unit2_vtg_GetEgRateAtk(int32_t r);
float ksyn_unit2_vtg_GetEgRateRls(int32_t r);

int32_t ksyn_unit2_vtg_GetCycleCountOfAegAttackRate(int16_t rate);
int32_t ksyn_unit2_vtg_GetCycleCountOfAegDecayRate(int16_t rate);
int32_t ksyn_unit2_vtg_GetCycleCountOfAegReleaseRate(int16_t rate);
int32_t ksyn_unit2_vtg_GetCycleCountOfCegRate(int16_t rate);
int32_t ksyn_unit2_vtg_GetCycleCountOfPegRate(int16_t rate);
int32_t ksyn_unit2_vtg_GetCycleCountOfCegExpRate(int16_t rate);
int32_t ksyn_unit2_vtg_GetCycleCountOfPegExpRate(int16_t rate);
int16_t ksyn_unit2_vtg_GetAegAttackRateOfCycleCount(uint32_t count);
int16_t ksyn_unit2_vtg_GetAegDecayRateOfCycleCount(uint32_t count);
int16_t ksyn_unit2_vtg_GetAegReleaseRateOfCycleCount(uint32_t count);
int16_t ksyn_unit2_vtg_GetCegRateOfCycleCount(uint32_t count);
int16_t ksyn_unit2_vtg_GetPegRateOfCycleCount(uint32_t count);
int16_t ksyn_unit2_vtg_GetCegExpRateOfCycleCount(uint32_t count);
int16_t ksyn_unit2_vtg_GetPegExpRateOfCycleCount(uint32_t count);

// Quantises an angle in degrees to one of 16 phases, as a 16-bit phase.
int32_t ksyn_unit2_vtg_ConvertLfoInitPhase(int32_t degrees);

// Step of the crossfade-envelope time rate t (0-2047) per 44.1 kHz sample:
// sixteen octaves of 128 steps, the slowest first, 128 less for each
// doubling of the time (1813 takes 10 ms); 2047 is immediate.
float ksyn_unit2_vtg_XegTimeStep(int32_t t);

// Builds every table on the first call; later calls return at once. Call it
// before reading a table outside an engine (the engine's constructor does).
void ksyn_unit2_EnsureTables();

} // namespace unit2

namespace SoftGLS2 {
// The 8-point interpolation kernel.
extern const float (&g_tblItp8_Sinc_Data)[2048][8];
extern const float (&g_tblItp8_Sinc_Diff)[2048][8];
extern const float (&g_tblItp8_Wnd_Data)[1024][8];
extern const float (&g_tblItp8_Wnd_Diff)[1024][8];
extern const float (&g_tblItp8_Gain)[32772];
// Each row's eight values followed by its eight differences, 64-byte
// aligned: one cache line per row of the window, one per row of the sinc.
extern const float (&g_tblItp8_Wnd_Rows)[1024][16];
extern const float (&g_tblItp8_Sinc_Rows)[2048][16];
// The same rows in whole steps (2^-12 for the window, 2^-13 for the sinc)
// as 16-bit pairs: entry k of row r holds the row's value in its low half
// and the value its difference leads to (the next row's) in its high half,
// so that value + difference x w is (64 a + (b - a) w) x 2^-18 for the
// window and (32 a + (b - a) w) x 2^-18 for the sinc, exactly.
extern const int32_t (&g_tblItp8_Wnd_Pairs)[1024][8];
extern const int32_t (&g_tblItp8_Sinc_Pairs)[2048][8];
// The sinc table once more, in whole steps of 2^-13 as 16-bit integers and
// laid out by the narrowed kernel's scaled position: entry 2048 n + r holds
// row r of column 7 - n. The entry after each one is the value its
// difference leads to (x 32), so one 32-bit read gives a tap both; the whole
// run is 32 KB and stays in the first-level cache. Entry 16384 is the value
// after the last row of column 0; the rest is padding.
constexpr int kItp8SincRunSize = 8 * 2048 + 8;
extern const int16_t (&g_tblItp8_Sinc_Run)[kItp8SincRunSize];
// The narrowest kernel's pairs side by side. At the narrowest bandwidth
// (e = 1/8, every step of an octave up or more) a sample's eight taps lie
// 256 entries apart in the run, all with one weight: the run's 32-bit reads
// at n - 256 k (k = 0 ... 7) for n = kItp8OctaveFirst + r are row r here
// (n from 4.375 x 2048 to 4.5 x 2048, both ends included).
constexpr int kItp8OctaveFirst = 8960; // 4.375 x 2048
extern const int32_t (&g_tblItp8_Octave_Pairs)[257][8];
// Largest |DC gain - 1| of the gain-corrected kernel over the bandwidths.
double ksyn_sgls2_Itp8WorstDcGainError();
} // namespace SoftGLS2
} // namespace ksyn
