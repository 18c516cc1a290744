#pragma once
// The network builders of the reverb, room-simulator, early-reflection and
// karaoke programs: comb gains and delays, all-pass chains, reflection taps.
// Each fills a caller-provided result area with 16-bit coefficients and
// 32-bit delay-memory addresses for one sampling rate; none keeps state.

#include <cstdint>

// One tap of an early-reflection pattern: time in 0.01 ms and gain code.
struct UP_ErTap_s {
    uint16_t time;
    int16_t code;
};

// One row of the loop-gain table: the comb loop gain and the input gain
// that compensates it.
struct UP_RevGain_s {
    uint16_t loop;
    int16_t comp;
};

// The reverb tables the programs and builders read.
struct UP_RevTables_s {
    UP_RevGain_s gain[256]; // loop gains by row (rule, telling rows exact)
    uint16_t gain2[256];    // all-pass gains by row (rule, telling rows exact)
    uint8_t room[128];      // room size factor in tenths
    // STAND-IN data (the values are not known; each is filled by the plain
    // rule written beside it in up_rev_tables.cpp):
    UP_ErTap_s er[10][18];  // early-reflection tap patterns
    uint8_t rsimCode[200];  // room-simulator comb loop-gain offsets
    uint16_t rsimDly[200];  // room-simulator comb lengths, 0.01 ms
};
const UP_RevTables_s& up_RevTables();

// The zero of the comb loop-gain offsets: the builders take the loop-gain
// row (time code - 56) + offset, so an offset of 56 leaves the row at the
// reverb time's own code (every stand-in room-simulator offset).
constexpr uint8_t kRsimOffsetZero = 56;

extern const uint16_t up_tRevFixPrm[12][6];
extern const uint8_t up_tRecTC[112];
extern const uint8_t up_tRecTC_Corvik[100];
extern const uint8_t up_tRevCombG[8 * 5];
extern const uint8_t up_tRevCombG30[4 * 6];
extern const uint8_t up_tHd3[11];
extern const uint8_t up_tHd3_Corvik[11];
extern const uint8_t up_tHd4[11];
extern const uint8_t up_tRevRatio[25];
extern const uint16_t up_tRevDif[11];
extern const uint8_t up_tLiv[11];
extern const uint16_t up_tErFixPrm[4][7];
extern const uint16_t up_tRevT[84];
extern const uint16_t up_tRevEr[8][18];


// All-pass chain result: four coefficients per stage, then the write and the
// read address of each stage (stages 6 and 7 only with eight stages).
struct UP_ApfOut_s {
    int16_t coef[8][4];
    uint32_t write[8];
    uint32_t read[8];
};

// Reverb early-reflection result.
struct UP_RevErOut_s {
    int16_t gainL[6];
    int16_t gainR[6];
    uint32_t leftBase;
    uint32_t leftTap[6];
    uint32_t rightBase;
    uint32_t rightTap[6];
    uint32_t revStart[2];
};

// Early-reflection taps result.
struct UP_ErOut_s {
    int16_t gain[18];
    uint32_t base;
    uint32_t tap[18];
    uint32_t last;
};

// Comb gains: area of 70 coefficients (set w1 at 0/15/30, set w2 at 35/50/65).
void up_SetCombg(int32_t t, int32_t h, int32_t l, int32_t n, int32_t fix, uint32_t fs, int16_t* out);
void up_SetCombg_Corvik(int32_t t, int32_t h, int32_t l, int32_t n, int32_t fix, uint32_t fs, int16_t* out);
// Three-comb gains: area of 24 coefficients.
void up_SetCombg3(int32_t t, int32_t h, int32_t n, int32_t fix, uint32_t fs, int16_t* out);
// Comb delays: area of 40 addresses.
void up_SetCombd(int32_t d, int32_t n, int32_t fix, uint32_t base, uint32_t fs, uint32_t* out);
void up_SetCombd3(int32_t d, int32_t n, int32_t fix, uint32_t base, uint32_t fs, uint32_t* out);
void up_SetApf(int32_t p, int32_t q, int32_t t, int32_t r, int32_t k, uint32_t base, uint32_t fs, UP_ApfOut_s* out);
void up_SetApf3(int32_t p, int32_t q, int32_t fix, int32_t k, uint32_t base, uint32_t fs, UP_ApfOut_s* out);
uint32_t up_SetRevEr(int32_t p, int32_t r, int32_t d, int32_t fix, int32_t n, uint32_t S, uint32_t E, uint32_t fs,
                     UP_RevErOut_s* out);
uint32_t up_SetRevEr3(int32_t p, int32_t r, int32_t d, int32_t fix, int32_t n, uint32_t S, uint32_t E, uint32_t fs,
                      UP_RevErOut_s* out);
uint32_t up_SetEr(int32_t p, int32_t fix, int32_t m, int32_t v, int32_t z, uint32_t S, uint32_t M, uint32_t fs,
                  UP_ErOut_s* out);
// The reverb time's code of a room-simulator comb tuned by u (tenths) at the
// reverb time parameter t: the code of the time nearest to u / 10 times the
// parameter's time, the nearer of the two it falls between.
int32_t up_RsimTimeCode(int32_t t, int32_t u);
// Room-simulator comb gains: area of 16 coefficients (high-damping section
// [3j..], low-damping section [6 + 3j..], input gain [12 + j]; j < 2).
void up_SetRsimCombg(int32_t t, int32_t D, int32_t o, int32_t h, int32_t l, int32_t n, int32_t u, uint32_t fs,
                     int16_t* out);
// Room-simulator comb delays: area of 16 addresses.
void up_SetRsimCombd(int32_t d, int32_t k, int32_t D, int32_t D2, int32_t mode, uint32_t base, uint32_t fs,
                     uint32_t* out);
