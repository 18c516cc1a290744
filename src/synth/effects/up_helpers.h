#pragma once
// The coefficient helpers of the effect-unit programs: level and mix curves,
// delay-time conversions, LFO register packing, filter design with
// quantisation, distortion and compressor settings, the fixed gain-curve
// tables and math wrappers. Pure functions of their arguments and constant
// tables. Every value they turn into a 16-bit coefficient saturates; NaN
// and infinities never become a coefficient.

#include "up_types.h"

#include <cstdint>

// The constant tables (filled once, on first use).
struct UP_Tables_s {
    float powFil[49];   // 10^((i - 24) / 20)
    float sqrtFil[49];  // 10^((i - 24) / 40)
    float powFilEx[97]; // 10^((i - 48) / 40)
    float sqrtFilEx[97];
    float vol[128];     // (i / 127)^2
    int16_t wet[129];
    int16_t wet2[129];
    float tanFc[7][64]; // by rate bracket: 50000, 48000, 44100, 32000, 25000, 22050, 11025
    uint16_t dly50[128];
    uint16_t dly200[128];
    uint16_t dly400[128];
    float note[20];
    float tempoNoteCount[30];
    uint16_t coth[49];
    uint16_t attack[60];
    uint16_t release[48];
    uint16_t lfo[128];
    uint8_t pha[128];
    float filterFrequency[61];
};
const UP_Tables_s& up_Tables();
// Builds every table the helpers compute by rule (the tables above, the
// fixed curves of the common table and the special curves); the program
// does it once at start, before any render.
void up_PrepareTables();

// Nominal rate of a sampling rate and the index of its bracket (0 for
// 50,000 ... 6 for 11,025).
uint32_t up_GetNominalRate(uint32_t fs);
int up_GetRateBracket(uint32_t fs);

// A value rounded half away from zero to a signed 16-bit coefficient,
// saturating; NaN gives 0.
int16_t up_RoundCoef(double x);
// A value truncated toward zero to a signed 16-bit coefficient, saturating;
// NaN gives 0.
int16_t up_TruncCoef(double x);

int16_t up_GetLvlCoe(int32_t level, int32_t shift);
int16_t up_GetWetCoe(int32_t curve, int32_t index, int32_t level, int32_t shift);
int16_t up_GetOutCoe(int32_t curve, int32_t index, int32_t level, int32_t shift);
int16_t up_CalFb(int32_t scale, int32_t p);

uint32_t up_CalDly10(uint32_t fs, uint32_t t);
uint32_t up_CalDly100(uint32_t fs, uint32_t t);
void up_SetTempoDelay(uint32_t fs, uint16_t tempo, uint32_t memory, uint32_t note, int32_t d, int32_t e,
                      uint32_t* out);

uint16_t up_FreqToTgmRegHz(float hz);
uint16_t up_CnvTempoNoteToTgmRegHz(uint16_t tempo, uint32_t note);
void up_SetLfo(int32_t kind, int32_t v, int32_t e, uint16_t* word);
void up_SetLfoReg(int32_t field, uint32_t value, uint16_t* word);
struct UP_BitManip_s {
    uint8_t word;
    uint8_t first;
    uint16_t mask;
};
void up_GetBitManipInfo(const uint8_t* descriptor, UP_BitManip_s* out);
void up_SetLfoph(int32_t v, int16_t* out);
void up_SetLfopd(int32_t v, int16_t* out);
void up_SetLfopd2(int32_t v, int16_t* out);
void up_SetLfoad(int8_t v, int16_t* out);

void up_SetIIR(uint32_t fs, int32_t order, int32_t numeratorShift, int32_t denominatorShift, int32_t type,
               int32_t frequencyIndex, int32_t gain, int32_t q, int16_t* out);
void up_SetFIR(int32_t shift, int32_t kind, int32_t position, int32_t gain, int16_t* out);

void up_SetDstDrive(int32_t drive, int32_t outputLevel, int32_t kind, int32_t driveRef, int16_t* out);
void up_SetDstSc(int32_t a, int16_t* out);
void up_SetCmpAttack(uint32_t fs, int32_t index, int16_t* out);
void up_SetCmpRelease(uint32_t fs, int32_t index, int16_t* out);
void up_SetCmpThreshold(int32_t threshold, int16_t* out);
void up_SetCmpNsGtThreshold(int32_t threshold, int16_t* out);
uint32_t up_GetTableAddress(uint32_t table, uint32_t* out);
uint32_t up_SetCmpRatio(uint32_t ratio, uint32_t* out);
void up_SetFixedTable(UP_CChipInfo_s* chip);
uint32_t up_GetFixTableSize();

// The nine fixed tables of the common table in loading order (0 the
// compressor gain table with its ten curves, 1-5 the gain-control curves,
// 6 the square-root curve, 7 and 8 the nonlinear curves): first entry,
// entry count and words.
const uint16_t* up_FixedTableWords(int which, uint32_t* start, uint32_t* count);

// Fills the work table with a special curve (kind 0-7, hold exponent 0-15)
// and sends it to the block table at the program's table base.
extern int16_t up_table_buff[8192];
void up_SetSpecialTable(UP_CBlock_s* ctx, int32_t kind, int32_t holdExponent);

void up_ModDsp16bitMcode(UP_CBlock_s* ctx, uint16_t step, int32_t field, uint16_t value);

double up_CalLdExp(int32_t n, double x);
double up_CalFrExp(const double* x, int32_t* exponent);
double up_CalLog(double x);
double up_CalLog10(double x);
double up_CalFabs(double x);
int32_t up_CalAbs(int32_t n);
double up_CalFmod(double a, double b);
double up_CalSin(double x);
double up_CalCos(double x);
double up_CalTan(double x);
double up_CalAtan(double x);
double up_CalExp(double x);
double up_CalPow10(double x);
double up_CalPow(double a, double b);
double up_CalSqrt(double x);
