#pragma once
// The reverb and room-simulator program shared by the Rev and Rev3
// families: the two run the same micro-program with the same register
// numbering and differ in their builders, tables and a few steps.

#include "synth/effects/up_types.h"

struct UP_RevFamily_s {
    bool three;                      // Rev3: the three-comb builders, doubled wet
    const uint16_t (*adrsOfs)[6];    // address-offset table, eight rows
    const uint16_t* typeIds;         // twelve effect type numbers
    const uint16_t (*hidLimit)[2];   // seven {min, max} pairs
    const uint16_t* hidIds;          // seven identifiers
    const UP_ConstCoef_s* constCoef; // eleven constant coefficients
};

void u5m_RevFamilyConstPrm(const UP_RevFamily_s& f, UP_CBlock_s* ctx, UP_ConstPrm_s* out);
void u5m_RevFamilyPrmInfo(const UP_RevFamily_s& f, UP_CBlock_s* ctx, int32_t kind, UP_PrmInfo_s* out);
uint16_t u5m_RevFamilyVarPrmInfo(const UP_RevFamily_s& f, UP_CBlock_s* ctx, int32_t kind, uint8_t index);
uint16_t u5m_RevFamilyTypInfo(const UP_RevFamily_s& f, UP_CBlock_s* ctx, int32_t kind);
void u5m_RevFamilyEntry(const UP_RevFamily_s& f, UP_CBlock_s* ctx, uint8_t mode, uint8_t index);

// The callbacks a reverb family's data list points at, bound to family F.
template <const UP_RevFamily_s& F>
struct U5M_RevCallbacks {
    static void constPrm(UP_CBlock_s* ctx, UP_ConstPrm_s* out) { u5m_RevFamilyConstPrm(F, ctx, out); }
    static void prmInfo(UP_CBlock_s* ctx, int32_t kind, UP_PrmInfo_s* out)
    {
        u5m_RevFamilyPrmInfo(F, ctx, kind, out);
    }
    static uint16_t varPrmInfo(UP_CBlock_s* ctx, int32_t kind, uint8_t index)
    {
        return u5m_RevFamilyVarPrmInfo(F, ctx, kind, index);
    }
    static uint16_t typInfo(UP_CBlock_s* ctx, int32_t kind) { return u5m_RevFamilyTypInfo(F, ctx, kind); }
    static void entry(UP_CBlock_s* ctx, uint8_t mode, uint8_t index) { u5m_RevFamilyEntry(F, ctx, mode, index); }
};

// An opaque microcode image of 96 steps of six words.
struct UP_Microcode_s {
    uint16_t words[96 * 6];
};
// The image both reverb families carry.
extern const UP_Microcode_s u5m_RevImage;
