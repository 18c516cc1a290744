#pragma once
// The envelope-follower section the dynamic effects share: its tables and
// its send groups, parameterised by each effect's addresses and constants.

#include "synth/effects/up_types.h"

#include <cstdint>

// 128-entry detector tables (unsigned 32-bit fractions of 2^31) and the
// shaping tables; indexes are clamped to 0-127.
uint32_t up_EfAtk(int32_t i);
uint32_t up_EfRel(int32_t i);
float up_DynaEfSens(int32_t i);
float up_DynaEfSens2(int32_t i);
float up_DynaEfAdj(int32_t i);
// Response curve k (0-6): 1025 points then seven zero words.
const uint16_t* up_DynaEf(int32_t k);
constexpr uint32_t kDynaEfWords = 1032;
// Whether a table entry is a known value (not filled by its stated rule).
bool up_DynaEfKnown(int32_t curve, int32_t point);
bool up_EfAtkKnown(int32_t i);
bool up_EfRelKnown(int32_t i);

// One effect's view of the shared section.
struct UP_DynaSection_s {
    bool fineSens;             // the sensitivity curve: up_DynaEfSens2 when set
    float k[4];                // K: blockVariant 1 D 0, blockVariant 1 D 1, otherwise D 0, otherwise D 1
    uint16_t sens[4];          // sensitivity addresses
    uint16_t dir[2];           // direction pair
    int16_t dirValues[2][2];   // direction values for D = 0, D = 1
    uint16_t range[3];         // sweep-range addresses
    uint16_t out[2];           // output pair
    int16_t loftScale;         // 129, or 258 for the phaser
    uint32_t tableOffset;      // the curve's offset from the table base
};

void up_DynaSens(UP_CBlock_s* ctx, const UP_DynaSection_s& s, int32_t sensitivity, int32_t direction);
void up_DynaAtt(UP_CBlock_s* ctx, int32_t attack);
void up_DynaRel(UP_CBlock_s* ctx, int32_t release);
void up_DynaDet(UP_CBlock_s* ctx, int32_t value);
void up_DynaThsh(UP_CBlock_s* ctx, int32_t threshold);
void up_DynaLoft(UP_CBlock_s* ctx, const UP_DynaSection_s& s, int32_t offset);
void up_DynaDir(UP_CBlock_s* ctx, const UP_DynaSection_s& s, int32_t direction);
void up_DynaRange(UP_CBlock_s* ctx, const UP_DynaSection_s& s);
void up_DynaWetIn(UP_CBlock_s* ctx);
void up_DynaEqLow(UP_CBlock_s* ctx);
void up_DynaEqHigh(UP_CBlock_s* ctx);
// The dry/wet value (127 on a send block, else the low byte of Uprm[9]).
int32_t up_DynaDryWet(UP_CBlock_s* ctx, int16_t* dry, int16_t* wet);
// The open output pair after a direction change.
void up_DynaOpen(UP_CBlock_s* ctx, const UP_DynaSection_s& s);
void up_DynaMute(UP_CBlock_s* ctx, const UP_DynaSection_s& s);
