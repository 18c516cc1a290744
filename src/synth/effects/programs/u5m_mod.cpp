// The modulation family: 40 types on one modulated-delay program layout
// (choruses, celestes, flangers, symphonics, fixed and tempo-synchronised
// delays and echoes, rotary speakers, tremolo, auto pan, ambience, vibe).
// Every type drives the same coefficient and address registers.

#include "u5m_rev_program.h"
#include "synth/effects/up_families.h"
#include "synth/effects/up_helpers.h"
#include "synth/effects/up_timer.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

namespace {

// A parameter used as an index into a 128-entry table.
inline int idx127(uint16_t v)
{
    return v > 127 ? 127 : v;
}

// ---- Parameter sets: {id, min, max} per user index ----

struct Prm {
    uint16_t id, min, max;
};
using PrmSet = Prm[16];

constexpr Prm E = {0xA3, 0, 0};
constexpr Prm DW = {0x08, 1, 127};
constexpr Prm EQLF = {0x15, 4, 40}, EQLG = {0x16, 52, 76}, EQHF = {0x1C, 28, 58}, EQHG = {0x1D, 52, 76};
constexpr Prm EQMF = {0x18, 14, 54}, EQMG = {0x19, 52, 76}, EQMW = {0x1B, 1, 120};
constexpr Prm NOFX = {0xA4, 1, 127};

// Indexed by the limit set of a type.
const PrmSet kSets[21] = {
    /* 0 none */ {E, E, E, E, E, E, E, E, E, NOFX, E, E, E, E, E, E},
    /* 1 chorus */
    {{0x27, 0, 127}, {0x28, 0, 127}, {0x0D, 1, 127}, {0x26, 0, 127}, E, EQLF, EQLG, EQHF, EQHG, DW, EQMF, EQMG, EQMW,
     E, {0x2E, 0, 1}, E},
    /* 2 flanger */
    {{0x27, 0, 127}, {0x28, 0, 127}, {0x0D, 1, 127}, {0x26, 0, 127}, E, EQLF, EQLG, EQHF, EQHG, DW, EQMF, EQMG, EQMW,
     {0x29, 4, 124}, E, E},
    /* 3 symphonic */
    {{0x27, 0, 127}, {0x28, 0, 127}, {0x26, 0, 127}, E, E, EQLF, EQLG, EQHF, EQHG, DW, EQMF, EQMG, EQMW, E, E, E},
    /* 4 delay LCR */
    {{0x51, 1, 0xFFFF}, {0x52, 1, 0xFFFF}, {0x53, 1, 0xFFFF}, {0x54, 1, 0xFFFF}, {0x0D, 1, 127}, {0x14, 0, 127},
     {0x0C, 1, 10}, E, E, DW, E, E, EQLF, EQLG, EQHF, EQHG},
    /* 5 delay LR */
    {{0x51, 1, 0xFFFF}, {0x52, 1, 0xFFFF}, {0x55, 1, 0xFFFF}, {0x56, 1, 0xFFFF}, {0x0D, 1, 127}, {0x0C, 1, 10}, E, E,
     E, DW, E, E, EQLF, EQLG, EQHF, EQHG},
    /* 6 echo */
    {{0x57, 1, 0xFFFE}, {0x0E, 1, 127}, {0x58, 1, 0xFFFE}, {0x0F, 1, 127}, {0x0C, 1, 10}, {0x59, 1, 0xFFFE},
     {0x5A, 1, 0xFFFE}, {0x1E, 0, 127}, E, DW, E, E, EQLF, EQLG, EQHF, EQHG},
    /* 7 cross delay */
    {{0x5B, 1, 0xFFFE}, {0x5C, 1, 0xFFFE}, {0x0D, 1, 127}, {0x1F, 0, 2}, {0x0C, 1, 10}, E, E, E, E, DW, E, E, EQLF,
     EQLG, EQHF, EQHG},
    /* 8 tempo delay, echo */
    {{0x82, 0, 19}, {0x0D, 1, 127}, {0x0C, 1, 10}, {0x7F, 1, 127}, {0x80, 1, 127}, E, E, E, E, DW, E, E, EQLF, EQLG,
     EQHF, EQHG},
    /* 9 tempo cross */
    {{0x83, 0, 19}, {0x84, 0, 19}, {0x0D, 1, 127}, {0x1F, 0, 2}, {0x0C, 1, 10}, {0x80, 1, 127}, E, E, E, DW, E, E,
     EQLF, EQLG, EQHF, EQHG},
    /* 10 rotary 1 */
    {{0x27, 0, 127}, {0x28, 0, 127}, E, E, E, EQLF, EQLG, EQHF, EQHG, DW, EQMF, EQMG, EQMW, E, E, E},
    /* 11 rotary 2 */
    {{0x32, 0, 127}, {0x34, 0, 127}, {0x35, 0, 127}, {0x36, 1, 127}, E, EQLF, EQLG, EQHF, EQHG, NOFX, {0x37, 14, 54},
     {0x38, 0, 60}, E, E, E, E},
    /* 12 tremolo */
    {{0x27, 0, 127}, {0x39, 0, 127}, {0x3A, 0, 127}, E, E, EQLF, EQLG, EQHF, EQHG, NOFX, EQMF, EQMG, EQMW,
     {0x29, 4, 124}, {0x2E, 0, 1}, E},
    /* 13 auto pan */
    {{0x27, 0, 127}, {0x3B, 0, 127}, {0x3C, 0, 127}, {0x3D, 0, 5}, E, EQLF, EQLG, EQHF, EQHG, NOFX, EQMF, EQMG, EQMW,
     E, E, E},
    /* 14 ambience */
    {{0x25, 0, 127}, {0x2A, 0, 1}, E, E, E, EQLF, EQLG, EQHF, EQHG, DW, E, E, E, E, E, E},
    /* 15 T flanger */
    {{0x130, 5, 29}, {0x28, 0, 127}, {0x0D, 1, 127}, {0x26, 0, 127}, {0x131, 0, 0xFFFD}, EQLF, EQLG, EQHF, EQHG, DW,
     EQMF, EQMG, EQMW, {0x29, 4, 124}, E, E},
    /* 16 delay LR on two regions */
    {{0x51, 1, 0xFFFE}, {0x52, 1, 0xFFFE}, {0x55, 1, 0xFFFE}, {0x56, 1, 0xFFFE}, {0x0D, 1, 127}, {0x0C, 1, 10}, E, E,
     E, DW, E, E, EQLF, EQLG, EQHF, EQHG},
    /* 17 vibe */
    {{0xF3, 0, 127}, {0xF4, 0, 127}, {0xF5, 0, 127}, E, E, EQLF, EQLG, EQHF, EQHG, DW, EQMF, EQMG, EQMW,
     {0x29, 4, 124}, {0x2E, 0, 1}, {0xF6, 0, 1}},
    /* 18 detuned choruses */
    {{0x27, 0, 127}, {0x39, 0, 127}, {0x3A, 0, 127}, {0x0D, 1, 127}, {0x26, 0, 127}, EQLF, EQLG, EQHF, EQHG, DW, EQMF,
     EQMG, EQMW, E, {0x2E, 0, 1}, E},
    /* 19 T tremolo */
    {{0x130, 5, 29}, {0x39, 0, 127}, {0x3A, 0, 127}, E, E, EQLF, EQLG, EQHF, EQHG, NOFX, EQMF, EQMG, EQMW,
     {0x29, 4, 124}, {0x2E, 0, 1}, {0x131, 0, 0xFFFD}},
    /* 20 T auto pan */
    {{0x130, 5, 29}, {0x3B, 0, 127}, {0x3C, 0, 127}, {0x3D, 0, 5}, E, EQLF, EQLG, EQHF, EQHG, NOFX, EQMF, EQMG, EQMW, E,
     E, {0x131, 0, 0xFFFD}},
};

// The identifier lists of the sets (filled from kSets once).
struct IdLists {
    uint16_t ids[21][16];
    IdLists()
    {
        for (int s = 0; s < 21; ++s)
            for (int i = 0; i < 16; ++i)
                ids[s][i] = kSets[s][i].id;
    }
};
const IdLists& idLists()
{
    static const IdLists lists;
    return lists;
}
const uint16_t tUsrHidPrmID[1] = {0xFB};

// ---- Types ----

enum Algo : uint8_t {
    None, Chorus, ChorusC3, Flanger, Sympho, DlyLcr, DlyLr, Echo, Cdly, Tdly, Techo, Tcrs, Rot1, Rot2, Trem, Auto,
    Ambience, DlyLrSt, Vibe, Dechorus, DechorusC3
};

struct Type {
    uint16_t number; // MSB * 256 + LSB
    Algo algo;
    uint8_t limitSet;
    uint8_t constSet;
};

const Type kTypes[40] = {
    {0x0000, None, 0, 0},       {0x4000, None, 0, 1},        {0x4100, Chorus, 1, 2},      {0x4101, Chorus, 1, 2},
    {0x4102, ChorusC3, 1, 13},  {0x4108, Chorus, 1, 2},      {0x4200, Chorus, 1, 3},      {0x4201, Chorus, 1, 3},
    {0x4202, Chorus, 1, 3},     {0x4208, Chorus, 1, 3},      {0x4103, Chorus, 1, 2},      {0x4104, Chorus, 1, 2},
    {0x4105, Chorus, 1, 2},     {0x4106, Chorus, 1, 2},      {0x4107, Chorus, 1, 2},      {0x4300, Flanger, 2, 2},
    {0x4301, Flanger, 2, 2},    {0x4308, Flanger, 2, 2},     {0x4307, Flanger, 2, 2},     {0x4400, Sympho, 3, 4},
    {0x0500, DlyLcr, 4, 5},     {0x0600, DlyLr, 5, 6},       {0x0700, Echo, 6, 7},        {0x0800, Cdly, 7, 7},
    {0x1500, Tdly, 8, 6},       {0x1508, Techo, 8, 6},       {0x1600, Tcrs, 9, 7},        {0x4500, Rot1, 10, 8},
    {0x5600, Rot2, 11, 9},      {0x4600, Trem, 12, 10},      {0x4700, Auto, 13, 11},      {0x5800, Ambience, 14, 12},
    {0x6B00, Flanger, 15, 14},  {0x8D00, DlyLrSt, 16, 6},    {0x7700, Vibe, 17, 10},      {0x9400, Dechorus, 18, 2},
    {0x9401, DechorusC3, 18, 15}, {0x7800, Trem, 19, 10},    {0x7900, Auto, 20, 11},      {0x9600, Sympho, 3, 4},
};

// ---- Constant sets ----

const UP_ConstCoef_s tc_cchorus[26] = {{0x07, 0x2000}, {0x1E, 0x2000}, {0x51, 0x2000}, {0x58, 0x2000}, {0x43, 0x7FFF}, {0x44, 0x0000}, {0x4A, 0x7FFF}, {0x50, 0x0000}, {0x4F, 0x0000}, {0x4E, 0x0000}, {0x4B, 0x7FFF}, {0x4C, 0x0000}, {0x4D, 0x0000}, {0x57, 0x0000}, {0x56, 0x0000}, {0x55, 0x0000}, {0x52, 0x7FFF}, {0x53, 0x0000}, {0x54, 0x0000}, {0x01, 0x0000}, {0x18, 0x0000}, {0x00, 0x0800}, {0x17, 0x0800}, {0x02, 0x0000}, {0x19, 0x0000}, {0x2E, 0x0000}};
const UP_ConstCoef_s tc_cceleste[26] = {{0x07, 0x2000}, {0x1E, 0x2000}, {0x51, 0x2000}, {0x58, 0x2000}, {0x43, 0x0000}, {0x44, 0x0000}, {0x4A, 0x7FFF}, {0x50, 0x0000}, {0x4F, 0x0000}, {0x4E, 0x0000}, {0x4B, 0x7FFF}, {0x4C, 0x7FFF}, {0x4D, 0x0000}, {0x57, 0x0000}, {0x56, 0x0000}, {0x55, 0x0000}, {0x52, 0x7FFF}, {0x53, 0x7FFF}, {0x54, 0x0000}, {0x01, 0x0000}, {0x18, 0x0000}, {0x00, 0x0800}, {0x17, 0x0800}, {0x02, 0x0000}, {0x19, 0x0000}, {0x2E, 0x0000}};
const UP_ConstCoef_s tc_csympho[26] = {{0x07, 0x2000}, {0x1E, 0x2000}, {0x51, 0x2000}, {0x58, 0x2000}, {0x43, 0x4000}, {0x44, 0x4000}, {0x4A, 0x0000}, {0x50, 0x0000}, {0x4F, 0x0000}, {0x4E, 0x0000}, {0x4B, 0x7FFF}, {0x4C, 0x7FFF}, {0x4D, 0x0000}, {0x57, 0x0000}, {0x56, 0x0000}, {0x55, 0x0000}, {0x52, 0x7FFF}, {0x53, 0x0000}, {0x54, 0x7FFF}, {0x01, 0x0000}, {0x18, 0x0000}, {0x00, 0x0800}, {0x17, 0x0800}, {0x02, 0x0000}, {0x19, 0x5555}, {0x2E, static_cast<int16_t>(0xAAAA)}};
const UP_ConstCoef_s tc_crotsp1[26] = {{0x07, 0x2000}, {0x1E, 0x2000}, {0x51, 0x2000}, {0x58, 0x2000}, {0x43, 0x4000}, {0x44, 0x4000}, {0x4A, 0x0000}, {0x50, 0x0000}, {0x4F, 0x0000}, {0x4E, 0x0000}, {0x4B, 0x7FFF}, {0x4C, 0x7FFF}, {0x4D, 0x7FFF}, {0x57, 0x0000}, {0x56, 0x0000}, {0x55, 0x0000}, {0x52, 0x7FFF}, {0x53, 0x7FFF}, {0x54, 0x7FFF}, {0x01, 0x0000}, {0x18, 0x0000}, {0x00, 0x0800}, {0x17, 0x0800}, {0x02, 0x0000}, {0x19, 0x0000}, {0x2E, 0x0000}};
const UP_ConstCoef_s tc_ctremolo[26] = {{0x07, 0x2000}, {0x1E, 0x2000}, {0x51, 0x2000}, {0x58, 0x2000}, {0x43, 0x0000}, {0x44, 0x0000}, {0x4A, 0x7FFF}, {0x50, 0x0000}, {0x4F, 0x0000}, {0x4E, 0x0000}, {0x4B, 0x7FFF}, {0x4C, 0x0000}, {0x4D, 0x0000}, {0x57, 0x0000}, {0x56, 0x0000}, {0x55, 0x0000}, {0x52, 0x7FFF}, {0x53, 0x0000}, {0x54, 0x0000}, {0x01, 0x0000}, {0x18, 0x0000}, {0x00, 0x0800}, {0x17, 0x0800}, {0x02, 0x0000}, {0x19, 0x0000}, {0x2E, 0x0000}};
const UP_ConstCoef_s tc_cautopan[26] = {{0x07, 0x2000}, {0x1E, 0x2000}, {0x51, 0x2000}, {0x58, 0x2000}, {0x43, 0x4000}, {0x44, 0x4000}, {0x4A, 0x0000}, {0x50, 0x0000}, {0x4F, 0x0000}, {0x4E, 0x0000}, {0x4B, 0x7FFF}, {0x4C, 0x0000}, {0x4D, 0x0000}, {0x57, 0x0000}, {0x56, 0x0000}, {0x55, 0x0000}, {0x52, 0x7FFF}, {0x53, 0x0000}, {0x54, 0x0000}, {0x01, 0x4000}, {0x18, 0x4000}, {0x00, 0x3C00}, {0x17, 0x3C00}, {0x02, 0x0000}, {0x19, 0x0000}, {0x2E, 0x0000}};
const UP_ConstCoef_s tc_cambience[26] = {{0x07, 0x2000}, {0x1E, 0x2000}, {0x51, 0x2000}, {0x58, 0x2000}, {0x43, 0x4000}, {0x44, 0x4000}, {0x4A, 0x0000}, {0x50, 0x0000}, {0x4F, 0x0000}, {0x4E, 0x0000}, {0x4B, 0x0000}, {0x4C, 0x0000}, {0x4D, 0x0000}, {0x57, 0x0000}, {0x56, 0x0000}, {0x55, 0x0000}, {0x52, 0x0000}, {0x53, 0x0000}, {0x54, 0x0000}, {0x01, 0x0000}, {0x18, 0x0000}, {0x00, 0x0800}, {0x17, 0x0800}, {0x02, 0x0000}, {0x19, 0x0000}, {0x2E, 0x0000}};
const UP_ConstCoef_s tc_cchorus3s[26] = {{0x07, 0x2000}, {0x1E, 0x2000}, {0x51, 0x2000}, {0x58, 0x2000}, {0x43, 0x7FFF}, {0x44, 0x0000}, {0x4A, 0x7FFF}, {0x50, 0x0000}, {0x4F, 0x0000}, {0x4E, 0x0000}, {0x4B, 0x7FFF}, {0x4C, 0x7FFF}, {0x4D, 0x0000}, {0x57, 0x0000}, {0x56, 0x0000}, {0x55, 0x0000}, {0x52, 0x7FFF}, {0x53, 0x7FFF}, {0x54, 0x0000}, {0x01, 0x0000}, {0x18, 0x0000}, {0x00, 0x0800}, {0x17, 0x0800}, {0x02, 0x0000}, {0x19, 0x0000}, {0x2E, 0x0000}};
const UP_ConstCoef_s tc_cecho[22] = {{0x07, 0x2000}, {0x1E, 0x2000}, {0x51, 0x2000}, {0x58, 0x2000}, {0x43, 0x7FFF}, {0x44, 0x0000}, {0x4A, 0x7FFF}, {0x50, 0x0000}, {0x4F, 0x0000}, {0x4E, 0x0000}, {0x4B, 0x7FFF}, {0x4C, 0x0000}, {0x4D, 0x0000}, {0x57, 0x0000}, {0x56, 0x0000}, {0x55, 0x0000}, {0x52, 0x7FFF}, {0x53, 0x0000}, {0x54, 0x0000}, {0x02, 0x0000}, {0x19, 0x0000}, {0x2E, 0x0000}};
const UP_ConstCoef_s tc_cdlylcr[22] = {{0x07, 0x2000}, {0x1E, 0x2000}, {0x51, 0x2000}, {0x58, 0x2000}, {0x43, 0x4000}, {0x44, 0x4000}, {0x4A, 0x0000}, {0x50, 0x0000}, {0x4F, 0x0000}, {0x4E, 0x0000}, {0x4B, 0x0000}, {0x4C, 0x7FFF}, {0x4D, 0x7FFF}, {0x57, 0x0000}, {0x56, 0x0000}, {0x55, 0x0000}, {0x52, 0x7FFF}, {0x53, 0x7FFF}, {0x54, 0x0000}, {0x02, 0x0000}, {0x19, 0x0000}, {0x2E, 0x0000}};
const UP_ConstCoef_s tc_cdlylr[22] = {{0x07, 0x2000}, {0x1E, 0x2000}, {0x51, 0x2000}, {0x58, 0x2000}, {0x43, 0x4000}, {0x44, 0x4000}, {0x4A, 0x0000}, {0x50, 0x0000}, {0x4F, 0x0000}, {0x4E, 0x0000}, {0x4B, 0x0000}, {0x4C, 0x7FFF}, {0x4D, 0x0000}, {0x57, 0x0000}, {0x56, 0x0000}, {0x55, 0x0000}, {0x52, 0x0000}, {0x53, 0x7FFF}, {0x54, 0x0000}, {0x02, 0x0000}, {0x19, 0x0000}, {0x2E, 0x0000}};
const UP_ConstCoef_s tc_crotsp2[28] = {{0x07, 0x1000}, {0x1E, 0x1000}, {0x51, 0x2000}, {0x58, 0x2000}, {0x1D, 0x1000}, {0x06, 0x1000}, {0x43, 0x7FFF}, {0x44, 0x0000}, {0x4A, 0x7FFF}, {0x50, 0x0000}, {0x4F, 0x0000}, {0x4E, 0x0000}, {0x4B, 0x0000}, {0x4C, 0x0000}, {0x4D, 0x0000}, {0x57, 0x0000}, {0x56, 0x0000}, {0x55, 0x0000}, {0x52, 0x0000}, {0x53, 0x0000}, {0x54, 0x0000}, {0x01, 0x0000}, {0x18, 0x0000}, {0x00, 0x0800}, {0x17, 0x0800}, {0x02, 0x0000}, {0x19, 0x0000}, {0x2E, 0x0000}};
const UP_ConstCoef_s tc_cthrough[12] = {{0x07, 0x2000}, {0x1E, 0x2000}, {0x51, 0x2000}, {0x58, 0x2000}, {0x50, 0x2000}, {0x57, 0x2000}, {0x0C, 0x4000}, {0x11, 0x2000}, {0x16, 0x0800}, {0x23, 0x4000}, {0x28, 0x2000}, {0x2D, 0x0800}};
const UP_ConstAdrs_s tc_amod1[10] = {{0x45, 0x1}, {0x06, 0x0}, {0x09, 0x0}, {0x33, 0x0}, {0x36, 0x0}, {0x4B, 0x0}, {0x1E, 0x0}, {0x21, 0x0}, {0x39, 0x0}, {0x3C, 0x0}};
const UP_ConstAdrs_s tc_arotsp1[10] = {{0x45, 0x1}, {0x06, 0x2}, {0x09, 0x2}, {0x33, 0x2}, {0x36, 0x2}, {0x4B, 0x0}, {0x1E, 0x2}, {0x21, 0x2}, {0x39, 0x2}, {0x3C, 0x2}};
const UP_ConstAdrs_s tc_arotsp2[10] = {{0x45, 0x1}, {0x06, 0x2}, {0x09, 0x2}, {0x33, 0x2}, {0x36, 0x2}, {0x4B, 0x801}, {0x1E, 0x802}, {0x21, 0x802}, {0x39, 0x802}, {0x3C, 0x802}};
const UP_ConstAdrs_s tc_atremolo[10] = {{0x45, 0x1}, {0x06, 0x2}, {0x09, 0x2}, {0x33, 0x0}, {0x36, 0x0}, {0x4B, 0x0}, {0x1E, 0x0}, {0x21, 0x0}, {0x39, 0x0}, {0x3C, 0x0}};
const UP_ConstAdrs_s tc_aautopan[10] = {{0x45, 0x1}, {0x06, 0x2}, {0x09, 0x2}, {0x33, 0x0}, {0x36, 0x0}, {0x4B, 0x0}, {0x1E, 0x2}, {0x21, 0x2}, {0x39, 0x0}, {0x3C, 0x0}};
const UP_ConstLfo_s tc_lchorus[2] = {{0, 0x00000000u}, {1, 0x08000000u}};
const UP_ConstLfo_s tc_lautopan[2] = {{0, 0x00000000u}, {1, 0x08000000u}};
const UP_ConstLfo_s tc_lceleste[4] = {{0, 0x40000000u}, {1, 0x45000000u}, {2, 0x4B000000u}, {3, 0x4B000000u}};
const UP_ConstLfo_s tc_lsympho[5] = {{0, 0x40000000u}, {1, 0x45000000u}, {2, 0x4B000000u}, {3, 0x00000000u}, {4, 0xAC000000u}};
const UP_ConstLfo_s tc_lrotsp1[4] = {{0, 0x40000000u}, {1, 0x45000000u}, {2, 0x4B000000u}, {3, 0x44000000u}};
const UP_ConstLfo_s tc_lrotsp2[4] = {{0, 0x40000000u}, {1, 0x4E000000u}, {2, 0x46000000u}, {3, 0x48000000u}};
const UP_ConstLfo_s tc_ltremolo[2] = {{0, 0x40000000u}, {1, 0x40000000u}};
const UP_ConstLfo_s tc_lchorus3s[4] = {{0, 0x05000000u}, {1, 0x0B000000u}, {2, 0x4D000000u}, {3, 0x43000000u}};

// The sets whose taps all read copies of one line (the chorus programs put
// a side's second tap 64 samples after its first, the symphonic 64 and 128,
// the three-phase chorus a depth's difference; the single rotor reads all
// its taps at one address) put n taps a side at unit level, and a steady
// sound sums them in phase where their LFOs meet, n times its level. Such a
// set's n unit taps of one side are summed at 1 / n: each is sent 0x7FFF / n.
// The delay sets' taps read at the delay times a user sets, not copies of
// one line, and keep their levels.
struct SharedTaps {
    UP_ConstCoef_s coef[26];
};

SharedTaps sharedTaps(const UP_ConstCoef_s (&set)[26])
{
    SharedTaps out{};
    int taps[2] = {};
    auto sideOf = [](uint16_t reg) { return reg >= 0x4B && reg <= 0x4D ? 0 : reg >= 0x52 && reg <= 0x54 ? 1 : -1; };
    for (const UP_ConstCoef_s& c : set)
        if (sideOf(c.reg) >= 0 && c.value == 0x7FFF)
            ++taps[sideOf(c.reg)];
    for (int i = 0; i < 26; ++i) {
        out.coef[i] = set[i];
        const int side = sideOf(set[i].reg);
        if (side >= 0 && set[i].value == 0x7FFF)
            out.coef[i].value = static_cast<int16_t>(0x7FFF / taps[side]);
    }
    return out;
}

const SharedTaps tc_ccelesteShared = sharedTaps(tc_cceleste);
const SharedTaps tc_csymphoShared = sharedTaps(tc_csympho);
const SharedTaps tc_crotsp1Shared = sharedTaps(tc_crotsp1);
const SharedTaps tc_cchorus3sShared = sharedTaps(tc_cchorus3s);

struct ConstSet {
    const UP_ConstCoef_s* coef;
    uint16_t coefCount;
    const UP_ConstAdrs_s* adrs;
    const UP_ConstLfo_s* lfo;
    uint16_t lfoCount;
};

// By selector 0-15 (14 and 15 select the sets of 2 and 13).
const ConstSet kConst[16] = {
    {nullptr, 0, nullptr, nullptr, 0},
    {tc_cthrough, 12, nullptr, nullptr, 0},
    {tc_cchorus, 26, tc_amod1, tc_lchorus, 2},
    {tc_ccelesteShared.coef, 26, tc_amod1, tc_lceleste, 4},
    {tc_csymphoShared.coef, 26, tc_amod1, tc_lsympho, 5},
    {tc_cdlylcr, 22, tc_amod1, nullptr, 0},
    {tc_cdlylr, 22, tc_amod1, nullptr, 0},
    {tc_cecho, 22, tc_amod1, nullptr, 0},
    {tc_crotsp1Shared.coef, 26, tc_arotsp1, tc_lrotsp1, 4},
    {tc_crotsp2, 28, tc_arotsp2, tc_lrotsp2, 4},
    {tc_ctremolo, 26, tc_atremolo, tc_ltremolo, 2},
    {tc_cautopan, 26, tc_aautopan, tc_lautopan, 2},
    {tc_cambience, 26, tc_amod1, nullptr, 0},
    {tc_cchorus3sShared.coef, 26, tc_amod1, tc_lchorus3s, 4},
    {tc_cchorus, 26, tc_amod1, tc_lchorus, 2},
    {tc_cchorus3sShared.coef, 26, tc_amod1, tc_lchorus3s, 4},
};

// ---- Register lists ----

const uint16_t tacm_mod_f6[3] = {0x36, 0x34, 0x35};
const uint16_t tacm_mod_f7[3] = {0x3D, 0x3B, 0x3C};
const uint16_t tacm_mod_f0[5] = {0x0C, 0x08, 0x09, 0x0A, 0x0B};
const uint16_t tacm_mod_f3[5] = {0x23, 0x1F, 0x20, 0x21, 0x22};
const uint16_t tacm_mod_f2[5] = {0x16, 0x12, 0x13, 0x14, 0x15};
const uint16_t tacm_mod_f5[5] = {0x2D, 0x29, 0x2A, 0x2B, 0x2C};
const uint16_t tacm_mod_f1[5] = {0x11, 0x0D, 0x0E, 0x0F, 0x10};
const uint16_t tacm_mod_f4[5] = {0x28, 0x24, 0x25, 0x26, 0x27};
const uint16_t tacm_mod_lpd[7] = {0x04, 0x03, 0x1B, 0x1A, 0x30, 0x2F, 0x37};
const uint16_t tacm_mod_lad[4] = {0x05, 0x1C, 0x31, 0x38};
const uint16_t tacm_mod_fbm[6] = {0x40, 0x41, 0x42, 0x47, 0x48, 0x49};
const uint16_t tacm_mod_rwm[3] = {0x43, 0x44, 0x4A};
const uint16_t tacm_mod_dywt[12] = {0x50, 0x4F, 0x4E, 0x4B, 0x4C, 0x4D, 0x57, 0x56, 0x55, 0x52, 0x53, 0x54};
const uint16_t tacm_mod_lof[4] = {0x01, 0x18, 0x00, 0x17};
const uint16_t tadm_mod_cho[10] = {0x45, 0x06, 0x09, 0x33, 0x36, 0x4B, 0x1E, 0x21, 0x39, 0x3C};

// Tap depths of the three-phase choruses by depth parameter.
const uint16_t up_tTriDepthCh3[128] = {
    0,   8,   16,  23,  32,  39,  49,  56,  65,  72,  79,  88,  96,  105, 112, 121, 128, 137, 145, 152, 161, 168,
    177, 185, 194, 201, 210, 217, 224, 234, 241, 250, 257, 266, 273, 283, 290, 297, 306, 315, 322, 330, 339, 346,
    355, 362, 370, 379, 386, 395, 402, 411, 419, 428, 435, 442, 451, 458, 468, 475, 484, 491, 498, 508, 517, 524,
    531, 540, 547, 557, 564, 573, 580, 587, 596, 604, 613, 620, 629, 636, 645, 653, 662, 669, 676, 685, 693, 702,
    709, 718, 725, 732, 742, 749, 758, 765, 774, 781, 791, 798, 807, 814, 821, 830, 838, 847, 854, 863, 870, 878,
    887, 894, 903, 910, 919, 927, 936, 943, 952, 959, 966, 976, 983, 992, 999, 1008, 1016, 1025,
};
const uint16_t up_tSineDepthCh3[128] = {
    0,   5,   10,  15,  20,  25,  31,  36,  41,  46,  51,  56,  62,  67,  72,  77,  82,  87,  93,  98,  103, 108,
    113, 119, 124, 129, 134, 139, 144, 150, 155, 160, 165, 170, 175, 181, 186, 191, 196, 201, 206, 212, 217, 222,
    227, 232, 238, 243, 248, 253, 258, 263, 269, 274, 279, 284, 289, 294, 300, 305, 310, 315, 320, 326, 331, 336,
    341, 346, 351, 357, 362, 367, 372, 377, 382, 388, 393, 398, 403, 408, 413, 419, 424, 429, 434, 439, 445, 450,
    455, 460, 465, 470, 476, 481, 486, 491, 496, 501, 507, 512, 517, 522, 527, 532, 538, 543, 548, 553, 558, 564,
    569, 574, 579, 584, 589, 595, 600, 605, 610, 615, 620, 626, 631, 636, 641, 646, 652, 657,
};

const uint16_t input_step[4] = {6, 7, 29, 30};

// ---- The program ----

void tdlyTimer(void* ctx);
void technoTimer(void* ctx);
void tcrsTimer(void* ctx);

class Program {
public:
    explicit Program(UP_CBlock_s* c)
        : ctx_(c), U(c->Uprm), sr(c->sampleRate), type_(c->typeIndex), algo_(kTypes[type_].algo),
          m_(c->uS_GetMemSize(c)), k_(c->blockVariant == 1 ? 516 : 500)
    {
    }

    void run(uint8_t mode, uint8_t index)
    {
        if (mode == 0) {
            ctx_->batchFlag = 1;
            initialise();
            ctx_->batchFlag = 0;
        } else if (mode == 1) {
            user(index);
        } else if (mode == 2) {
            if (index == 0)
                hidden0();
            else if (index == 1 && (algo_ == Tdly || algo_ == Techo || algo_ == Tcrs))
                dchange();
        } else if (mode == 20) {
            event(index);
        }
    }

    void tdlySetting();
    void technoSetting();
    void tcrsSetting();

private:
    // ---- sends ----
    void C(const uint16_t* list, int first, std::initializer_list<int16_t> v)
    {
        int16_t values[12];
        uint16_t n = 0;
        for (int16_t x : v)
            values[n++] = x;
        ctx_->uS_SendCoef(ctx_, n, values, list + first);
    }
    void C1(uint16_t reg, int16_t v) { ctx_->uS_SendCoef(ctx_, 1, &v, &reg); }
    void Cq(const uint16_t* list, const int16_t* q, uint16_t n) { ctx_->uS_SendCoef(ctx_, n, q, list); }
    void A(const uint16_t* list, int first, std::initializer_list<uint32_t> v)
    {
        uint32_t values[10];
        uint16_t n = 0;
        for (uint32_t x : v)
            values[n++] = x;
        ctx_->uS_SendAdrs(ctx_, n, values, list + first);
    }
    void A1(uint16_t reg, uint32_t v) { ctx_->uS_SendAdrs(ctx_, 1, &v, &reg); }
    void L(uint8_t flags, std::initializer_list<uint8_t> lfos)
    {
        uint8_t list[8];
        uint16_t n = 0;
        for (uint8_t x : lfos)
            list[n++] = x;
        ctx_->uS_SendLfo(ctx_, flags, n, list);
    }
    void setLfo(int32_t kind, int32_t v, int32_t e, int lfo)
    {
        uint16_t half[2] = {static_cast<uint16_t>(ctx_->lfoImage[lfo] & 0xFFFFu),
                            static_cast<uint16_t>(ctx_->lfoImage[lfo] >> 16)};
        up_SetLfo(kind, v, e, half);
        ctx_->lfoImage[lfo] = half[0] | (uint32_t(half[1]) << 16);
    }
    uint32_t B1() const { return ctx_->adrsImage[0x45 / 3]; }
    uint32_t B2() const { return ctx_->adrsImage[0x4B / 3]; }
    int16_t fb(int32_t k, int i) const { return up_CalFb(k, static_cast<int16_t>(U[i])); }
    bool tempoType() const { return type_ == 32 || type_ == 37 || type_ == 38; }

    // ---- shared steps ----
    void inf()
    {
        int16_t q[5];
        up_SetIIR(sr, 1, 1, 1, 11, 0, 64, 0, q);
        Cq(tacm_mod_f6, q, 3);
        Cq(tacm_mod_f7, q, 3);
    }
    void midn()
    {
        int16_t q[5];
        up_SetIIR(sr, 2, 2, 2, 11, 0, 64, 0, q);
        Cq(tacm_mod_f1, q, 5);
        Cq(tacm_mod_f4, q, 5);
    }
    void eql(int a = 5, int b = 6)
    {
        int16_t q[5];
        up_SetIIR(sr, 2, 1, 1, 2, U[a], U[b], 0, q);
        Cq(tacm_mod_f0, q, 5);
        Cq(tacm_mod_f3, q, 5);
    }
    void eqh(int a = 7, int b = 8)
    {
        int16_t q[5];
        up_SetIIR(sr, 2, 4, 4, 3, U[a], U[b], 0, q);
        Cq(tacm_mod_f2, q, 5);
        Cq(tacm_mod_f5, q, 5);
    }
    void eqm()
    {
        int16_t q[5];
        up_SetIIR(sr, 2, 2, 2, 10, U[10], U[11], U[12], q);
        Cq(tacm_mod_f1, q, 5);
        Cq(tacm_mod_f4, q, 5);
    }
    void dw(int32_t curve)
    {
        const int32_t w = ctx_->blockKind == 1 ? 127 : U[9];
        ctx_->sendModeFlag = ctx_->blockKind == 1 ? 1 : 0;
        const int16_t dry = up_GetWetCoe(curve, 128 - w, 64, 2);
        const int16_t wet = up_GetWetCoe(curve, w, ctx_->Hprm[0], 2);
        C(tacm_mod_dywt, 0, {dry});
        C(tacm_mod_dywt, 6, {dry});
        C(tacm_mod_dywt, 2, {wet});
        C(tacm_mod_dywt, 8, {wet});
    }
    void level()
    {
        const int16_t v = up_GetLvlCoe(static_cast<int16_t>(ctx_->Hprm[0]), 2);
        C(tacm_mod_dywt, 2, {v});
        C(tacm_mod_dywt, 8, {v});
    }
    void lfo(int n, std::initializer_list<int> shifts = {})
    {
        int s[6] = {};
        int k = 0;
        for (int x : shifts)
            s[k++] = x;
        for (int i = 0; i < n; ++i)
            setLfo(1, U[0], s[i], i);
        uint8_t list[6];
        for (int i = 0; i < n; ++i)
            list[i] = static_cast<uint8_t>(i);
        ctx_->uS_SendLfo(ctx_, 1, static_cast<uint16_t>(n), list);
    }
    // The tempo rate on LFOs 0 and 1 (bit 10 keeps its value).
    void tempoRate()
    {
        const uint16_t f = up_CnvTempoNoteToTgmRegHz(ctx_->tempo, U[0]) & 0x3FF;
        for (int k = 0; k < 2; ++k) {
            const uint32_t low = (ctx_->lfoImage[k] & 0x400u) | f;
            ctx_->lfoImage[k] = (ctx_->lfoImage[k] & 0xFFFF0000u) | low;
        }
    }
    int16_t lfopd(int32_t v) const
    {
        int16_t d;
        up_SetLfopd(v, &d);
        return d;
    }
    int16_t lfoad(int8_t v) const
    {
        int16_t a;
        up_SetLfoad(v, &a);
        return a;
    }

    // ---- chorus, flanger, symphonic ----
    void depth()
    {
        const int16_t d = lfopd(2 * U[1]);
        for (int i : {0, 2, 4, 6})
            C(tacm_mod_lpd, i, {d});
    }
    void feedback(int i = 2)
    {
        const int16_t f = fb(376, i);
        C(tacm_mod_fbm, 0, {f});
        C(tacm_mod_fbm, 3, {f});
        lineMix();
    }
    // A modulated line's feedback f lifts what a steady sound leaves in the
    // line toward 1 / (1 - n |f|) where the sweep meets it (n the feedback
    // paths into each line: the filtered tap, and in the three-phase types
    // the third or fourth tap as well) until the line's write clamps at full
    // scale. The line's input words (line 1 into line 1, line 2 into line 1,
    // line 2 into line 2) are sent at (1 - n |f|) of the routing's value, so
    // the loop's peak gain is unity; with no feedback they are the routing's
    // own. The delays' feedback keeps their input words: their first repeat
    // is the level a user sets.
    void lineMix()
    {
        int16_t r0 = 0x7FFF, r1 = 0; // the flangers' routing, the constant set's
        if (algo_ != Flanger && U[14] == 0)
            r0 = 0x4000, r1 = 0x4000;
        const int paths = algo_ == ChorusC3 || algo_ == DechorusC3 ? 2 : 1;
        const double f = paths * std::fabs(static_cast<double>(ctx_->coefImage[0x40])) / 32768.0;
        const double share = f < 1.0 ? 1.0 - f : 0.0;
        C(tacm_mod_rwm, 0, {static_cast<int16_t>(r0 * share)});
        C(tacm_mod_rwm, 1, {static_cast<int16_t>(r1 * share)});
        C(tacm_mod_rwm, 2, {static_cast<int16_t>(0x7FFF * share)});
    }
    void delay(int i)
    {
        const uint32_t e = up_CalDly10(sr, up_Tables().dly50[idx127(U[i])]);
        const uint32_t x1 = B1() + e + 1, x2 = B1() + e + 65;
        A(tadm_mod_cho, 1, {x1, x1, x2, x2});
        if (U[14] != 0) {
            const uint32_t h = m_ / 2 + 1, u = h + e;
            A(tadm_mod_cho, 5, {h, u + 1, u + 1, u + 65, u + 65});
        } else {
            A(tadm_mod_cho, 5, {0, x1, x1, x2, x2});
        }
        lineMix();
    }
    void depth3(int i)
    {
        const int idx = idx127(U[i]);
        const int16_t t = static_cast<int16_t>(up_tTriDepthCh3[idx] * 16);
        const int16_t s = static_cast<int16_t>(up_tSineDepthCh3[idx] * 16);
        C(tacm_mod_lpd, 0, {t});
        C(tacm_mod_lpd, 2, {t});
        C(tacm_mod_lpd, 4, {s});
        C(tacm_mod_lpd, 6, {s});
    }
    void feedback3(int i)
    {
        const int16_t f = fb(250, i);
        for (int k : {0, 2, 3, 5})
            C(tacm_mod_fbm, k, {f});
        lineMix();
    }
    void delay3(int i)
    {
        const int32_t diff = (int32_t(ctx_->coefImage[0x04]) - int32_t(ctx_->coefImage[0x30])) >> 1;
        const uint32_t o = static_cast<uint32_t>(diff) >> 4;
        const uint32_t e = up_CalDly10(sr, up_Tables().dly50[idx127(U[i])]);
        const uint32_t x = B1() + 1 + e;
        const uint32_t z = (ctx_->blockVariant == 1 ? x : B1() + e) + o;
        A(tadm_mod_cho, 1, {x, x, z, z});
        uint32_t first, base;
        if (U[14] == 0) {
            first = 0, base = B1();
        } else {
            first = m_ / 2 + 1, base = first;
        }
        const uint32_t p = e + 1 + base, q = o + 1 + e + base;
        A(tadm_mod_cho, 5, {first, p, p, q, q});
        lineMix();
    }
    void frate()
    {
        if (type_ == 32) {
            tempoRate();
        } else {
            setLfo(1, U[0], 0, 0);
            setLfo(1, U[0], 0, 1);
        }
        L(1, {0, 1});
    }
    void fdepth()
    {
        const int16_t d = lfopd(U[1]);
        C(tacm_mod_lpd, 0, {d});
        C(tacm_mod_lpd, 2, {d});
    }
    void ffeedback()
    {
        const int16_t f = fb(k_, 2);
        C(tacm_mod_fbm, 0, {f});
        C(tacm_mod_fbm, 3, {f});
        lineMix();
    }
    void fdelay()
    {
        const uint32_t e = up_CalDly10(sr, up_Tables().dly50[idx127(U[3])]) + 1;
        A(tadm_mod_cho, 1, {B1() + e, B1() + e});
        A(tadm_mod_cho, 6, {B2() + e, B2() + e});
    }
    void fphase()
    {
        int32_t p = U[13];
        if (type_ == 32)
            p = U[13] <= 93 ? U[13] + 30 : U[13] - 90;
        setLfo(4, p, 0, 1);
        L(2, {1});
    }
    void srate()
    {
        for (int k = 0; k < 3; ++k)
            setLfo(1, U[0], 0, k);
        setLfo(1, 0, 0, 3);
        setLfo(1, U[0], 3, 4);
        L(1, {0, 1, 2, 3, 4});
    }
    void sdepth()
    {
        const int16_t d1 = lfopd((U[1] * 160) >> 8);
        for (int i : {0, 2, 4})
            C(tacm_mod_lpd, i, {d1});
        const int16_t d2 = lfopd((U[1] * 96) >> 8);
        for (int i : {1, 3, 5})
            C(tacm_mod_lpd, i, {d2});
    }
    void sdelay()
    {
        const uint32_t e = up_CalDly10(sr, up_Tables().dly50[idx127(U[2])]);
        A(tadm_mod_cho, 1, {B1() + 2 + e, B1() + 2 + e});
        A(tadm_mod_cho, 3, {B1() + 66 + e, B1() + 66 + e});
        A(tadm_mod_cho, 6, {B1() + 130 + e, B1() + 130 + e});
    }
    void amdepth(int8_t v)
    {
        const int16_t a = lfoad(v);
        for (int i = 0; i < 4; ++i)
            C(tacm_mod_lad, i, {a});
    }
    void pmdepth()
    {
        const int16_t d = lfopd(2 * U[2]);
        for (int i : {0, 2, 4, 6})
            C(tacm_mod_lpd, i, {d});
    }

    // ---- delays ----
    void tap(int i, uint32_t base, uint16_t reg) { A1(reg, base + up_CalDly10(sr, U[i])); }
    void damp(int i, bool both)
    {
        int16_t q[5];
        up_SetFIR(1, 0, U[i], 64, q);
        Cq(tacm_mod_f6, q, 2);
        if (both)
            Cq(tacm_mod_f7, q, 2);
    }
    void tapLevel(int i, uint16_t r1, uint16_t r2)
    {
        const int16_t v = static_cast<int16_t>(static_cast<double>(up_Tables().vol[idx127(U[i])]) * 32767.0);
        C1(r1, v);
        C1(r2, v);
    }
    void select()
    {
        const uint32_t half = m_ / 2 + 1;
        if (U[3] == 2)
            C(tacm_mod_rwm, 0, {0x7FFF, 0, 0x7FFF});
        else
            C(tacm_mod_rwm, 0, {0x4000, 0x4000, 0});
        A1(0x45, U[3] == 1 ? half : 1);
        A1(0x4B, U[3] == 1 ? 1 : half);
        cfeedback();
    }
    void cfeedback()
    {
        const int16_t f = fb(k_, 2);
        const bool one = U[3] == 1;
        C1(0x40, one ? 0 : f);
        C1(0x47, one ? 0 : f);
        C1(0x41, one ? f : 0);
        C1(0x48, one ? f : 0);
    }
    void xtap(int which)
    {
        const bool one = U[3] == 1;
        if (which != 1)
            tap(0, one ? B2() : B1(), 0x1E);
        if (which != 0)
            tap(1, one ? B1() : B2(), 0x06);
    }
    int32_t ct() const { return ctx_->blockVariant == 1 ? 0 : 1; }
    void halvedFeedback()
    {
        const int16_t f = static_cast<int16_t>(fb(k_, 4) >> 1);
        C(tacm_mod_fbm, 0, {f, f});
    }

    // ---- tempo delays ----
    uint32_t note(int i) const
    {
        const float t = static_cast<float>(ctx_->tempo);
        const double v = (static_cast<double>(up_Tables().note[U[i] < 20 ? U[i] : 19]) / 24.0) * (6000000.0 / t);
        return v >= 0.0 && v < 4294967295.0 ? static_cast<uint32_t>(v) : 0;
    }
    int32_t offset(int i) const { return static_cast<int16_t>(U[i] * 10 - 640); }
    // A delay of x in 0.1 ms; 1 sample when x is not positive.
    uint32_t T(int64_t x) const { return x > 0 ? up_CalDly10(sr, static_cast<uint32_t>(x)) : 1; }
    void mute()
    {
        C(tacm_mod_fbm, 0, {0, 0});
        C(tacm_mod_fbm, 3, {0, 0});
        C1(0x4E, 0);
        C1(0x55, 0);
    }
    void dchange()
    {
        void (*routine)(void*) = algo_ == Tdly ? tdlyTimer : (algo_ == Techo ? technoTimer : tcrsTimer);
        if (ctx_->batchFlag == 1) {
            routine(ctx_);
            return;
        }
        mute();
        up_TimerAttach(&ctx_->timers[1], routine, ctx_, 4, 0);
    }
    void tcrsFeedback()
    {
        const int16_t f = fb(k_, 2);
        if (U[3] == 1) {
            C(tacm_mod_fbm, 0, {0, f});
            C(tacm_mod_fbm, 3, {0, f});
        } else {
            C(tacm_mod_fbm, 0, {f, 0});
            C(tacm_mod_fbm, 3, {f, 0});
        }
    }

    // ---- tremolo, auto pan, rotary, vibe, ambience ----
    void rate2()
    {
        if (type_ == 37 || type_ == 38) {
            tempoRate();
        } else {
            setLfo(1, U[0], 0, 0);
            setLfo(1, U[0], 0, 1);
        }
        L(1, {0, 1});
    }
    void amd2()
    {
        const int16_t a = lfoad(static_cast<int8_t>(U[1]));
        C(tacm_mod_lad, 0, {a});
        C(tacm_mod_lad, 1, {a});
    }
    void pmd2(int32_t x)
    {
        const int16_t d = lfopd(x);
        C(tacm_mod_lpd, 0, {d});
        C(tacm_mod_lpd, 2, {d});
    }
    void phase1()
    {
        setLfo(4, U[13], 0, 1);
        L(3, {1});
    }
    void input3()
    {
        if (U[14] != 0) {
            A(tadm_mod_cho, 5, {1024, 1025, 1025});
            C(tacm_mod_rwm, 0, {0x7FFF, 0});
        } else {
            const uint32_t v = B1() + 1;
            A(tadm_mod_cho, 5, {0, v, v});
            C(tacm_mod_rwm, 0, {0x4000, 0x4000});
        }
    }
    void reset(int j)
    {
        if (U[15] == j)
            ctx_->uS_SendLfoReset(ctx_);
    }
    void apmd() { pmd2(U[3] == 3 || U[3] == 4 ? (U[2] >> 2) & 0xFF : 0); }
    void direction()
    {
        if (U[3] == 5) {
            setLfo(2, 1, 0, 0);
            setLfo(2, 1, 0, 1);
            setLfo(4, 64, 0, 0);
            setLfo(4, 124, 0, 1);
            setLfo(3, 0, 0, 0);
            setLfo(3, 0, 0, 1);
            L(3, {0, 1});
            C(tacm_mod_lof, 0, {0x4000, 0x4000, 0x3C00, 0x3C00});
        } else {
            static const uint8_t phases[5][2] = {{64, 124}, {84, 64}, {64, 84}, {94, 64}, {64, 94}};
            const int d = U[3] < 5 ? U[3] : 0;
            setLfo(2, 0, 0, 0);
            setLfo(2, 0, 0, 1);
            setLfo(4, phases[d][0], 0, 0);
            setLfo(4, phases[d][1], 0, 1);
            setLfo(3, 4, 0, 0);
            setLfo(3, 4, 0, 1);
            L(3, {0, 1});
            C(tacm_mod_lof, 0, {0, 0, 0x0800, 0x0800});
        }
        amd2();
        apmd();
    }
    void rate4()
    {
        lfo(4, {0, 0, 0, 1});
    }
    void rdepth()
    {
        const int16_t a = lfoad(static_cast<int8_t>(U[1] < 32 ? 2 * U[1] : 64));
        for (int i = 0; i < 3; ++i)
            C(tacm_mod_lad, i, {a});
        const int16_t d = lfopd(U[1] >> 2);
        for (int i : {0, 2, 4, 6})
            C(tacm_mod_lpd, i, {d});
    }
    void speed() { lfo(4, {0, 1, 0, 1}); }
    void rotorA()
    {
        const int16_t a = lfoad(static_cast<int8_t>(U[1]));
        C(tacm_mod_lad, 0, {a});
        C(tacm_mod_lad, 2, {a});
        const int16_t d = lfopd(U[1] >> 2);
        C(tacm_mod_lpd, 0, {d});
        C(tacm_mod_lpd, 4, {d});
    }
    void rotorB()
    {
        const int16_t a = lfoad(static_cast<int8_t>(U[2]));
        C(tacm_mod_lad, 1, {a});
        C(tacm_mod_lad, 3, {a});
        const int16_t d = lfopd(U[2] >> 3);
        C(tacm_mod_lpd, 2, {d});
        C(tacm_mod_lpd, 6, {d});
    }
    void balance()
    {
        const int16_t ba = up_GetWetCoe(0, 128 - U[3], 64, 0);
        const int16_t bb = up_GetWetCoe(0, U[3], 64, 0);
        C1(0x4B, ba);
        C1(0x54, ba);
        C1(0x52, bb);
        C1(0x4D, bb);
    }
    void roteqLow()
    {
        int16_t q[5];
        up_SetIIR(sr, 2, 4, 4, 2, U[5], U[6], 0, q);
        Cq(tacm_mod_f2, q, 5);
    }
    void roteqHigh()
    {
        int16_t q[5];
        up_SetIIR(sr, 2, 4, 4, 3, U[7], U[8], 0, q);
        Cq(tacm_mod_f5, q, 5);
    }
    void xover()
    {
        int16_t q[5];
        up_SetIIR(sr, 2, 1, 1, 0, U[10], 64, 7, q);
        Cq(tacm_mod_f0, q, 5);
        up_SetIIR(sr, 2, 1, 1, 1, U[10], 64, 7, q);
        Cq(tacm_mod_f3, q, 5);
    }
    void rphase()
    {
        setLfo(4, U[11] + 4, 0, 1);
        setLfo(4, U[11] + 64, 0, 2);
        L(3, {1, 2});
    }
    void input5()
    {
        if (U[14] != 0) {
            A(tadm_mod_cho, 5, {0x400, 0x401, 0x401, 0x401, 0x401});
            C(tacm_mod_rwm, 0, {0x7FFF, 0});
        } else {
            const uint32_t v = B1() + 1;
            A(tadm_mod_cho, 5, {0, v, v, v, v});
            C(tacm_mod_rwm, 0, {0x4000, 0x4000});
        }
    }
    void outmode()
    {
        const int16_t a = U[15] == 0 ? 0 : 0x7FFF, b = U[15] == 0 ? 0x7FFF : 0;
        C(tacm_mod_dywt, 3, {a, b});
        C(tacm_mod_dywt, 9, {a, b});
    }
    void adelay()
    {
        const uint32_t v = B1() + 1 + up_CalDly10(sr, up_Tables().dly50[idx127(U[0])]);
        A(tadm_mod_cho, 1, {v, v});
        A(tadm_mod_cho, 6, {v, v});
    }
    void aphase()
    {
        C1(0x4B, U[1] == 1 ? -32768 : 32767);
        C1(0x52, U[1] == 1 ? 32767 : -32768);
    }

    void initialise();
    void user(uint8_t i);
    void hidden0();
    void event(uint8_t i);

    UP_CBlock_s* ctx_;
    const uint16_t* U;
    uint32_t sr;
    uint8_t type_;
    Algo algo_;
    uint32_t m_;
    int32_t k_;
};

void Program::initialise()
{
    switch (algo_) {
    case Chorus:
        inf(), lfo(4), depth(), feedback(), delay(3), eql(), eqh(), dw(0), eqm();
        break;
    case ChorusC3:
        inf(), lfo(4), depth3(1), feedback3(2), delay3(3), eql(), eqh(), dw(0), eqm();
        break;
    case Flanger:
        A(tadm_mod_cho, 5, {m_ / 2 + 1});
        inf();
        if (type_ == 32)
            setLfo(4, 94, 0, 0);
        frate(), fdepth(), ffeedback(), fdelay(), eql(), eqh(), dw(0), eqm(), fphase();
        break;
    case Sympho: srate(), sdepth(), sdelay(), eql(), eqh(), dw(0), eqm(); break;
    case Dechorus:
        inf(), lfo(4), amdepth(static_cast<int8_t>(U[1])), pmdepth(), feedback(3), delay(4), eql(), eqh(), dw(0), eqm();
        break;
    case DechorusC3:
        inf(), lfo(4), amdepth(0), depth3(2), feedback3(3), delay3(4), eql(), eqh(), dw(0), eqm();
        break;
    case DlyLcr:
        midn();
        tap(0, B1(), 0x33), tap(1, B1(), 0x1E), tap(2, B1(), 0x39), tap(3, B1(), 0x06);
        C1(0x40, fb(k_, 4));
        tapLevel(5, 0x4D, 0x53), damp(6, false), dw(1), eql(12, 13), eqh(14, 15);
        break;
    case DlyLr:
        midn();
        tap(0, B1(), 0x33), tap(1, B1(), 0x39), tap(2, B1(), 0x06), tap(3, B1(), 0x1E);
        halvedFeedback(), damp(5, true), dw(1), eql(12, 13), eqh(14, 15);
        break;
    case DlyLrSt: {
        A1(0x45, 1);
        A1(0x4B, m_ / 2 + 1);
        C(tacm_mod_rwm, 0, {0x7FFF, 0, 0x7FFF});
        C(tacm_mod_fbm, 1, {0, 0});
        C(tacm_mod_fbm, 4, {0, 0});
        midn();
        tap(0, B1(), 0x33), tap(1, B2(), 0x39), tap(2, B1(), 0x06), tap(3, B2(), 0x1E);
        const int16_t f = fb(k_, 4);
        C1(0x40, f);
        C1(0x47, f);
        damp(5, true), dw(1), eql(12, 13), eqh(14, 15);
        break;
    }
    case Echo:
        A1(0x4B, m_ / 2 + 1);
        midn();
        tap(0, B1(), 0x06);
        C1(0x40, fb(k_, 1));
        tap(2, B2(), 0x1E);
        C1(0x47, fb(k_, 3));
        damp(4, true), tap(5, B1(), 0x33), tap(6, B2(), 0x39), tapLevel(7, 0x4C, 0x53), dw(1), eql(12, 13),
            eqh(14, 15);
        break;
    case Cdly: midn(), select(), xtap(2), damp(4, true), dw(1), eql(12, 13), eqh(14, 15); break;
    case Tdly: {
        C(tacm_mod_rwm, 0, {0x4000, 0x4000, 0});
        midn();
        dchange();
        C(tacm_mod_fbm, 0, {fb(k_, 1), 0});
        C(tacm_mod_fbm, 3, {0, 0});
        damp(2, true), dw(ct()), eql(12, 13), eqh(14, 15);
        break;
    }
    case Techo: {
        A1(0x4B, m_ / 2 + 1);
        C(tacm_mod_rwm, 0, {0x7FFF, 0, 0x7FFF});
        midn();
        dchange();
        const int16_t f = fb(k_, 1);
        C(tacm_mod_fbm, 0, {f, 0});
        C(tacm_mod_fbm, 3, {f, 0});
        damp(2, true), dw(ct()), eql(12, 13), eqh(14, 15);
        break;
    }
    case Tcrs: midn(), select(), dchange(), tcrsFeedback(), damp(4, true), dw(ct()), eql(12, 13), eqh(14, 15); break;
    case Trem: rate2(), amd2(), pmd2((U[2] >> 2) & 0xFF), eql(), eqh(), eqm(), phase1(), input3(), level(); break;
    case Auto: rate2(), direction(), eql(), eqh(), eqm(), level(); break;
    case Rot1: rate4(), rdepth(), eql(), eqh(), dw(0), eqm(); break;
    case Rot2: {
        int16_t q[5];
        up_SetIIR(sr, 2, 2, 2, 5, 8, 64, 7, q);
        Cq(tacm_mod_f1, q, 5);
        up_SetIIR(sr, 2, 2, 2, 10, 45, 70, 10, q);
        Cq(tacm_mod_f4, q, 5);
        speed(), rotorA(), rotorB(), balance(), roteqLow(), roteqHigh(), xover(), rphase(), level();
        break;
    }
    case Vibe:
        A(tadm_mod_cho, 3, {2, 2});
        lfo(2), amd2(), pmd2((U[2] >> 2) & 0xFF), eql(), eqh(), eqm(), phase1(), input5(), outmode(), dw(0);
        break;
    case Ambience: midn(), adelay(), aphase(), eql(), eqh(), dw(0); break;
    case None: break;
    }
}

void Program::user(uint8_t i)
{
    const bool eqLowHigh = i == 5 || i == 6 || i == 7 || i == 8;
    const bool eqMid = i >= 10 && i <= 12;
    auto commonEq = [&]() {
        if (i == 5 || i == 6)
            eql();
        else if (i == 7 || i == 8)
            eqh();
        else if (eqMid)
            eqm();
    };
    auto delayEq = [&]() {
        if (i == 12 || i == 13)
            eql(12, 13);
        else if (i == 14 || i == 15)
            eqh(14, 15);
    };
    switch (algo_) {
    case Chorus:
        if (i == 0) lfo(4);
        else if (i == 1) depth();
        else if (i == 2) feedback();
        else if (i == 3 || i == 14) delay(3);
        else if (i == 9) dw(0);
        else commonEq();
        break;
    case ChorusC3:
        if (i == 0) lfo(4);
        else if (i == 1) depth3(1);
        else if (i == 2) feedback3(2);
        else if (i == 3 || i == 14) delay3(3);
        else if (i == 9) dw(0);
        else commonEq();
        break;
    case Flanger:
        if (i == 0) frate();
        else if (i == 1) fdepth();
        else if (i == 2) ffeedback();
        else if (i == 3) fdelay();
        else if (i == 9) dw(0);
        else if (i == 13) fphase();
        else commonEq();
        break;
    case Sympho:
        if (i == 0) srate();
        else if (i == 1) sdepth();
        else if (i == 2) sdelay();
        else if (i == 9) dw(0);
        else commonEq();
        break;
    case Dechorus:
        if (i == 0) lfo(4);
        else if (i == 1) amdepth(static_cast<int8_t>(U[1]));
        else if (i == 2) pmdepth();
        else if (i == 3) feedback(3);
        else if (i == 4 || i == 14) delay(4);
        else if (i == 9) dw(0);
        else commonEq();
        break;
    case DechorusC3:
        if (i == 0) lfo(4);
        else if (i == 1) amdepth(0);
        else if (i == 2) depth3(2);
        else if (i == 3) feedback3(3);
        else if (i == 4 || i == 14) delay3(4);
        else if (i == 9) dw(0);
        else commonEq();
        break;
    case DlyLcr: {
        static const uint16_t regs[4] = {0x33, 0x1E, 0x39, 0x06};
        if (i <= 3) tap(i, B1(), regs[i]);
        else if (i == 4) C1(0x40, fb(k_, 4));
        else if (i == 5) tapLevel(5, 0x4D, 0x53);
        else if (i == 6) damp(6, false);
        else if (i == 9) dw(1);
        else delayEq();
        break;
    }
    case DlyLr: {
        static const uint16_t regs[4] = {0x33, 0x39, 0x06, 0x1E};
        if (i <= 3) tap(i, B1(), regs[i]);
        else if (i == 4) halvedFeedback();
        else if (i == 5) damp(5, true);
        else if (i == 9) dw(1);
        else delayEq();
        break;
    }
    case DlyLrSt: {
        static const uint16_t regs[4] = {0x33, 0x39, 0x06, 0x1E};
        if (i <= 3) {
            tap(i, i % 2 ? B2() : B1(), regs[i]);
        } else if (i == 4) {
            const int16_t f = fb(k_, 4);
            C1(0x40, f);
            C1(0x47, f);
        } else if (i == 5) damp(5, true);
        else if (i == 9) dw(1);
        else delayEq();
        break;
    }
    case Echo:
        if (i == 0) tap(0, B1(), 0x06);
        else if (i == 1) C1(0x40, fb(k_, 1));
        else if (i == 2) tap(2, B2(), 0x1E);
        else if (i == 3) C1(0x47, fb(k_, 3));
        else if (i == 4) damp(4, true);
        else if (i == 5) tap(5, B1(), 0x33);
        else if (i == 6) tap(6, B2(), 0x39);
        else if (i == 7) tapLevel(7, 0x4C, 0x53);
        else if (i == 9) dw(1);
        else delayEq();
        break;
    case Cdly:
        if (i == 0 || i == 1) xtap(i);
        else if (i == 2) cfeedback();
        else if (i == 3) select();
        else if (i == 4) damp(4, true);
        else if (i == 9) dw(1);
        else delayEq();
        break;
    case Tdly:
    case Techo:
        if (i == 0 || i == 3 || i == 4) {
            dchange();
        } else if (i == 1) {
            const int16_t f = fb(k_, 1);
            C(tacm_mod_fbm, 0, {f, 0});
            C(tacm_mod_fbm, 3, {static_cast<int16_t>(algo_ == Techo ? f : 0), 0});
        } else if (i == 2) damp(2, true);
        else if (i == 9) dw(ct());
        else delayEq();
        break;
    case Tcrs:
        if (i == 0 || i == 1 || i == 5) dchange();
        else if (i == 2) tcrsFeedback();
        else if (i == 3) select();
        else if (i == 4) damp(4, true);
        else if (i == 9) dw(ct());
        else delayEq();
        break;
    case Trem:
        if (i == 0) rate2();
        else if (i == 1) amd2();
        else if (i == 2) pmd2((U[2] >> 2) & 0xFF);
        else if (i == 13) phase1();
        else if (i == 14) input3();
        else commonEq();
        break;
    case Auto:
        if (i == 0) rate2();
        else if (i == 1) amd2();
        else if (i == 2) apmd();
        else if (i == 3) direction();
        else commonEq();
        break;
    case Rot1:
        if (i == 0) rate4();
        else if (i == 1) rdepth();
        else if (i == 9) dw(0);
        else commonEq();
        break;
    case Rot2:
        if (i == 0) speed();
        else if (i == 1) rotorA();
        else if (i == 2) rotorB();
        else if (i == 3) balance();
        else if (i == 5 || i == 6) roteqLow();
        else if (i == 7 || i == 8) roteqHigh();
        else if (i == 10) xover();
        else if (i == 11) rphase();
        break;
    case Vibe:
        if (i == 0) lfo(2);
        else if (i == 1) amd2();
        else if (i == 2) pmd2((U[2] >> 2) & 0xFF);
        else if (i == 9) dw(0);
        else if (i == 13) phase1();
        else if (i == 14) input5();
        else if (i == 15) outmode();
        else commonEq();
        break;
    case Ambience:
        if (i == 0) adelay();
        else if (i == 1) aphase();
        else if (i == 9) dw(0);
        else if (eqLowHigh) commonEq();
        break;
    case None: break;
    }
}

void Program::hidden0()
{
    switch (algo_) {
    case Chorus: case ChorusC3: case Flanger: case Sympho: case Dechorus: case DechorusC3: case Rot1: case Vibe:
    case Ambience: dw(0); break;
    case DlyLcr: case DlyLr: case DlyLrSt: case Echo: case Cdly: dw(1); break;
    case Tdly: case Techo: case Tcrs: dw(ct()); break;
    case Trem: case Auto: case Rot2: level(); break;
    case None: break;
    }
}

void Program::event(uint8_t i)
{
    if (algo_ == Tdly || algo_ == Techo || algo_ == Tcrs) {
        if (i == 11)
            dchange();
    } else if (type_ == 32) {
        if (i == 11)
            frate();
        else if ((i == 12 && U[4] == 1) || (i == 13 && U[4] == 2))
            ctx_->uS_SendLfoReset(ctx_);
    } else if (type_ == 37 || type_ == 38) {
        if (i == 11)
            rate2();
        else if (i == 12)
            reset(1);
        else if (i == 13)
            reset(2);
    }
}

// Every halving loop below ends: a non-positive sum is taken as the
// shortest delay, so halving the note time always brings the taps down.
const int kMaxHalvings = 32;

void Program::tdlySetting()
{
    int64_t a = note(0);
    const int64_t b = offset(3), c = offset(4);
    uint32_t g1 = T(a + c) + B1(), d1 = T(a + b + c) + B1(), f1 = T(a - b + c) + B1();
    for (int k = 0; k < kMaxHalvings && !(f1 < m_ && d1 < m_ && g1 < m_); ++k) {
        a /= 2;
        g1 = T(a + c) + B1();
        d1 = T(a + b + c) + B1();
        f1 = T(a + c - b) + B1();
    }
    A1(0x06, g1);
    A1(0x33, d1);
    A1(0x1E, g1);
    A1(0x39, f1);
    C(tacm_mod_fbm, 0, {fb(k_, 1), 0});
    C(tacm_mod_fbm, 3, {0, 0});
    dw(ct());
}

void Program::technoSetting()
{
    int64_t a = note(0);
    const int64_t b = offset(3), c = offset(4);
    const uint32_t Lb = B1(), Rb = B2();
    uint32_t g = T(a + c), d = T(a + b + c), f = T(a - b + c);
    for (int k = 0; k < kMaxHalvings && !(f + Rb < m_ && d + Lb < m_ / 2 && g + Rb < m_); ++k) {
        a /= 2;
        g = T(a + c);
        d = T(a + b + c);
        f = T(a + c - b);
    }
    A1(0x06, Lb + g);
    A1(0x33, Lb + d);
    A1(0x1E, Rb + g);
    A1(0x39, Rb + f);
    const int16_t fbv = fb(k_, 1);
    C(tacm_mod_fbm, 0, {fbv, 0});
    C(tacm_mod_fbm, 3, {fbv, 0});
    dw(ct());
}

void Program::tcrsSetting()
{
    int64_t na = note(0), nb = note(1);
    const int64_t o = offset(5);
    const uint32_t P = U[3] == 1 ? B2() : B1(), Q = U[3] == 1 ? B1() : B2();
    uint32_t t1 = T(na + o) + P;
    for (int k = 0; k < kMaxHalvings && t1 >= m_ / 2; ++k) {
        na /= 2;
        t1 = T(na + o) + P;
    }
    uint32_t t2 = T(nb + o) + Q;
    for (int k = 0; k < kMaxHalvings && t2 >= m_; ++k) {
        nb /= 2;
        t2 = T(nb + o) + Q;
    }
    A1(0x06, t2);
    A1(0x1E, t1);
    tcrsFeedback();
    dw(ct());
}

void tdlyTimer(void* ctx)
{
    Program(static_cast<UP_CBlock_s*>(ctx)).tdlySetting();
}

void technoTimer(void* ctx)
{
    Program(static_cast<UP_CBlock_s*>(ctx)).technoSetting();
}

void tcrsTimer(void* ctx)
{
    Program(static_cast<UP_CBlock_s*>(ctx)).tcrsSetting();
}

// ---- The family functions ----

const Type& typeOf(const UP_CBlock_s* ctx)
{
    return kTypes[ctx->typeIndex < 40 ? ctx->typeIndex : 0];
}

void u5m_ModGetConstPrm(UP_CBlock_s* ctx, UP_ConstPrm_s* out)
{
    const ConstSet& s = kConst[ctx->typeIndex < 40 ? typeOf(ctx).constSet : 0];
    up_MakeConstPrm(out, static_cast<uint16_t>(s.coefCount * 4), s.coef, s.adrs ? 80 : 0, s.adrs,
                    static_cast<uint16_t>(s.lfoCount * 6), s.lfo, 0, nullptr);
}

void u5m_ModPrmInfo(UP_CBlock_s* ctx, int32_t kind, UP_PrmInfo_s* out)
{
    if (kind == 0) {
        out->count = 16;
        out->ids = idLists().ids[typeOf(ctx).limitSet];
    } else if (kind == 1) {
        out->count = 1;
        out->ids = tUsrHidPrmID;
    } else {
        out->count = 16;
        out->ids = nullptr;
    }
}

uint16_t u5m_ModVarPrmInfo(UP_CBlock_s* ctx, int32_t kind, uint8_t index)
{
    switch (kind) {
    case 0: {
        if (index > 15)
            return 0;
        const uint16_t max = kSets[typeOf(ctx).limitSet][index].max;
        const uint32_t m = ctx->uS_GetMemSize ? ctx->uS_GetMemSize(ctx) : 131072;
        const uint32_t fs = ctx->sampleRate ? ctx->sampleRate : 44100;
        if (max == 0xFFFF) {
            const float v = static_cast<float>(m) * 10000.0f / static_cast<float>(fs);
            return v < 65535.0f ? static_cast<uint16_t>(v) : 0xFFFF;
        }
        if (max == 0xFFFE) {
            const uint32_t v = static_cast<uint32_t>(uint64_t(m) * 5000u / fs);
            return v < 0xFFFF ? static_cast<uint16_t>(v) : 0xFFFF;
        }
        if (max == 0xFFFD)
            return ctx->blockVariant == 1 ? 2 : 0;
        return max;
    }
    case 1: return index > 15 ? 0 : kSets[typeOf(ctx).limitSet][index].min;
    case 2: return index == 0 ? 76 : 0;
    case 3: return index == 0 ? 52 : 0;
    default: return 0;
    }
}

uint16_t u5m_ModTypInfo(UP_CBlock_s* ctx, int32_t kind)
{
    return kind == 0 ? typeOf(ctx).number : 0;
}

void u5m_Mod(UP_CBlock_s* ctx, uint8_t mode, uint8_t index)
{
    if (ctx->typeIndex >= 40 || kTypes[ctx->typeIndex].algo == None)
        return;
    Program(ctx).run(mode, index);
}

// Opaque microcode, not used by this system: zero words.
constexpr UP_Microcode_s tmm_mod{};

} // namespace

const UP_EffectDataList_s u5m_ModList = {40, tmm_mod.words, u5m_ModGetConstPrm, u5m_ModPrmInfo, u5m_ModVarPrmInfo,
                                         u5m_ModTypInfo, u5m_Mod, input_step, 4};
