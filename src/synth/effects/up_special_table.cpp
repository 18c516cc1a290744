// The special curves a program may send to its block table: ramps, a
// sawtooth, gates, an analog-style square law, a compressor and an expander
// curve, each of 8,192 entries (entry 4096 standing for input 0), held in
// steps outside a finer centre zone.
//
// STAND-IN entries: of the compressor curve (up_tb_comp1) only k = 0-4, 8,
// 12, 16, 20, 24-26 and the straight line above 26 are known; of the
// expander curve (up_tb_exp1) only k = 0-73, 80, 88, 96, 104, 112, 120, 127
// and 128. The entries between are filled linearly between their known
// neighbours and are not the instrument's values.

#include "up_helpers.h"

namespace {

const int16_t kGate1[32] = {0,    13,   58,   132,  233,  361,  514,  689,  886,  1104, 1340,
                            1593, 1862, 2145, 2441, 2747, 3063, 3388, 3719, 4054, 4394, 4735,
                            5077, 5418, 5756, 6091, 6420, 6741, 7055, 7358, 7649, 7928};
const int8_t kGate1Fine[17] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 3};
const int16_t kGate2[32] = {0,    0,    0,    18,   72,   160,  279,  429,  606,  809,  1036,
                            1285, 1554, 1842, 2146, 2464, 2794, 3136, 3485, 3841, 4202, 4566,
                            4930, 5293, 5653, 6008, 6356, 6696, 7024, 7340, 7641, 7926};
const int16_t kComp1Fine[17] = {0, 79, 158, 237, 316, 394, 473, 552, 630, 708, 787, 865, 943, 1021, 1099, 1177, 1254};

struct Curves {
    int16_t comp1[129];
    int16_t exp1[129];
    int16_t exp1Fine[17];
    int16_t ana1[222];
    int16_t ana1Fine[33];

    static void fill(int16_t* t, const int (*anchors)[2], int count)
    {
        for (int a = 0; a + 1 < count; ++a) {
            const int k0 = anchors[a][0], v0 = anchors[a][1], k1 = anchors[a + 1][0], v1 = anchors[a + 1][1];
            for (int k = k0; k <= k1; ++k)
                t[k] = static_cast<int16_t>(v0 + (v1 - v0) * (k - k0) / (k1 - k0));
        }
    }

    Curves()
    {
        static const int comp[][2] = {{0, 0},      {1, 2484},   {2, 4871},   {3, 7158},   {4, 9347},
                                      {8, 17113},  {12, 23299}, {16, 27903}, {20, 30927}, {24, 32371},
                                      {25, 32484}, {26, 32506}};
        fill(comp1, comp, 12);
        for (int k = 27; k <= 128; ++k)
            comp1[k] = static_cast<int16_t>(32506 + (k - 26) * 261 / 102);
        for (int k = 0; k <= 72; ++k)
            exp1[k] = static_cast<int16_t>(128 * k);
        static const int expo[][2] = {{72, 9216},   {73, 9346},   {80, 10549},  {88, 12560},  {96, 15247},
                                      {104, 18611}, {112, 22653}, {120, 27372}, {127, 32056}, {128, 32767}};
        fill(exp1, expo, 10);
        for (int j = 0; j < 17; ++j)
            exp1Fine[j] = static_cast<int16_t>(4 * j);
        for (int k = 0; k < 222; ++k)
            ana1[k] = static_cast<int16_t>(-32768 + k * k);
        for (int j = 0; j <= 14; ++j)
            ana1Fine[j] = static_cast<int16_t>(-16511 + 8 * j);
        ana1Fine[15] = -16392;
        ana1Fine[16] = -16384;
        for (int j = 17; j <= 32; ++j)
            ana1Fine[j] = static_cast<int16_t>(-16375 + 8 * (j - 17));
    }
};

const Curves& curves()
{
    static const Curves c;
    return c;
}

int16_t ramp(int i)
{
    return static_cast<int16_t>(static_cast<uint16_t>(-32768 + 8 * i));
}

int16_t saw(int i)
{
    return static_cast<int16_t>(static_cast<uint16_t>(32 * i));
}

template <typename Entry>
int16_t odd(const Entry* t, int i)
{
    return i > 4095 ? static_cast<int16_t>(t[(i - 4096) / 32]) : static_cast<int16_t>(-t[(4096 - i) / 32]);
}

template <typename Entry>
int16_t oddFine(const Entry* f, int i)
{
    return i > 4095 ? static_cast<int16_t>(f[i - 4096]) : static_cast<int16_t>(-f[4096 - i]);
}

int16_t value(int kind, int i, bool centre)
{
    const Curves& c = curves();
    switch (kind) {
    case 0:
    case 1: return ramp(i);
    case 2: return saw(i);
    case 3:
        if (centre)
            return oddFine(kGate1Fine, i);
        return (i < 3073 || i > 5119) ? ramp(i) : odd(kGate1, i);
    case 4:
        if (centre)
            return static_cast<int16_t>(c.ana1Fine[i - 4080] + 16384);
        return i < 7104 ? static_cast<int16_t>(c.ana1[i / 32] + 16384) : int16_t(32767);
    case 5: return centre ? oddFine(kComp1Fine, i) : odd(c.comp1, i);
    case 6: return centre ? oddFine(c.exp1Fine, i) : odd(c.exp1, i);
    case 7:
        if (centre)
            return 0;
        return (i < 3073 || i > 5119) ? ramp(i) : odd(kGate2, i);
    default: return 0;
    }
}

} // namespace

int16_t up_table_buff[8192];

void up_PrepareTables()
{
    up_Tables();
    uint32_t start, count;
    up_FixedTableWords(0, &start, &count);
    curves();
}

void up_SetSpecialTable(UP_CBlock_s* ctx, int32_t kind, int32_t n)
{
    if (kind >= 0 && kind <= 7) {
        const int32_t e = 1 << (n < 0 ? 0 : (n > 15 ? 15 : n));
        const int32_t hold = (kind == 4 || kind == 6) ? 32 * e : (kind == 3 || kind == 5 || kind == 7) ? 32 : e;
        int32_t lo = 4080, hi = 4112;
        if (kind == 0 || kind == 2 || kind == 7)
            lo = 4032, hi = 4160;
        else if (kind == 1)
            lo = 4081, hi = 4111;
        int16_t last = 0;
        for (int32_t i = 0; i < 8192; ++i) {
            const bool centre = i >= lo && i <= hi;
            if (centre || i % hold == 0)
                last = value(kind, i, centre);
            up_table_buff[i] = last;
        }
    }
    if (!ctx)
        return;
    if (ctx->uS_SendHalt)
        ctx->uS_SendHalt(ctx, 1);
    if (ctx->uS_SendBlockTbl)
        ctx->uS_SendBlockTbl(ctx, ctx->tableBase, 8192, reinterpret_cast<const uint16_t*>(up_table_buff));
    if (ctx->uS_SendHalt)
        ctx->uS_SendHalt(ctx, 0);
}
