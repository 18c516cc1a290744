// The ring modulator family. Local type 0 multiplies the input by a sine
// oscillator read from the block table, its frequency set by a coarse and a
// fine parameter and swept by LFO 0; local type 1 moves that frequency with
// the input level through the shared envelope section.

#include "u5m_ring.h"

#include "u5m_common.h"
#include "up_dyna_family.h"
#include "up_send.h"
#include "synth/effects/up_families.h"
#include "synth/effects/up_helpers.h"

#include <cmath>

void u5m_DRingEfDir(UP_CBlock_s* ctx);

namespace {

const uint16_t kMicrocode[kMicrocodeWords] = {};

// ---- Tables ----

struct SineTable {
    uint16_t v[kRingSineEntries];
    SineTable()
    {
        for (uint32_t k = 0; k < kRingSineEntries; ++k) {
            const double x = 32767.0 * std::sin(2.0 * M_PI * static_cast<double>(k + 22) / 256.0);
            v[k] = static_cast<uint16_t>(static_cast<int16_t>(std::trunc(x)));
        }
    }
};
// Built at program start, never on the processing thread.
const SineTable s_sine;

// Entries 0-26 hold i + 1; the known factors are at 27, 40, 60, 80, 100,
// 120, 127 and 143. FILLED: every other entry from 27 on is geometric
// between its known neighbours, rounded (about 5.7 % a step).
const uint16_t tb_cfreq_fact[144] = {
    1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12,
    13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24,
    25, 26, 27, 29, 31, 32, 34, 36, 38, 40, 43, 45,
    47, 50, 53, 56, 59, 62, 66, 70, 74, 78, 82, 87,
    92, 97, 103, 109, 115, 122, 129, 136, 144, 152, 161, 170,
    180, 190, 201, 213, 225, 238, 251, 266, 281, 297, 314, 332,
    351, 371, 392, 414, 438, 463, 489, 517, 547, 578, 611, 646,
    683, 722, 763, 807, 853, 902, 953, 1008, 1065, 1126, 1190, 1258,
    1330, 1406, 1486, 1571, 1661, 1756, 1856, 1962, 2074, 2192, 2317, 2450,
    2589, 2737, 2893, 3058, 3233, 3418, 3613, 3819, 4037, 4267, 4510, 4768,
    5040, 5328, 5632, 5953, 6293, 6653, 7032, 7434, 7858, 8307, 8781, 9282,
    9811, 10371, 10963, 11589, 12250, 12949, 13688, 14469, 15295, 16168, 17091, 18066,
};
const uint8_t kKnownFactors[] = {27, 40, 60, 80, 100, 120, 127, 143};

// ---- Parameters ----

constexpr uint16_t E = 0xA3;
const uint16_t tUsrPrmID[2][16] = {
    {0xD9, 0xDA, 0xDB, 0x28, 0x27, 0x06, 0x07, E, E, 0x08, E, E, 0x15, 0x16, 0x1C, 0x1D},
    {0xD4, 0x06, 0x07, 0xF7, 0xF8, 0xD6, 0xD7, 0xD8, 0xD5, 0x08, E, E, 0x15, 0x16, 0x1C, 0x1D},
};
const uint16_t tUsrPrmLimit[2][16][2] = {
    {{0, 127}, {0, 127}, {0, 1}, {0, 127}, {0, 127}, {0, 52}, {34, 60}, {0, 127},
     {0, 127}, {1, 127}, {0, 127}, {0, 127}, {4, 40}, {52, 76}, {28, 58}, {52, 76}},
    {{0, 127}, {0, 52}, {34, 60}, {0, 127}, {0, 127}, {0, 127}, {0, 1}, {0, 127},
     {0, 127}, {1, 127}, {0, 127}, {0, 127}, {4, 40}, {52, 76}, {28, 58}, {52, 76}},
};
const uint8_t tUsrPrmLimitTblSel[2] = {0, 1};
const uint16_t tUsrHidPrmID[1] = {0xFB};
const uint16_t tTypeID[2] = {0x7100, 0x7000};

const UP_ConstCoef_s tc_ring_coef[23] = {
    {0x25, 0x7FFF}, {0x28, 0x7FFF}, {0x19, 0},      {0x2B, 0x0400}, {0x3F, 0x0080}, {0x00, 0x2000},
    {0x08, 0x2000}, {0x07, 0x2000}, {0x0F, 0x2000}, {0x56, 0},      {0x5B, 0},      {0x57, 0},
    {0x5C, 0},      {0x59, 0x2000}, {0x5E, 0x2000}, {0x26, 0},      {0x22, 0},      {0x3C, 0},
    {0x3D, 0x7FFF}, {0x1D, 0},      {0x1A, 0x07FF}, {0x1B, 0x07FF}, {0x1C, 0x4000},
};

// ---- Register lists ----

const uint16_t taam_ring[7] = {0x51, 0x39, 0x3C, 0x2D, 0x30, 0x42, 0x45};
const uint16_t tacm_ring_eq8[2] = {0x51, 0x50};
const uint16_t tacm_ring_eq9[2] = {0x54, 0x53};
const uint16_t tacm_ring_ladj[3] = {0x3C, 0x3D, 0x1D};
const uint16_t tacm_ring_freq[1] = {0x22};
const uint16_t tacm_ring_pmd[1] = {0x37};
const uint16_t tacm_ring_eq4[5] = {0x31, 0x2D, 0x2E, 0x2F, 0x30};
const uint16_t tacm_ring_eq6[5] = {0x47, 0x43, 0x44, 0x45, 0x46};
const uint16_t tacm_ring_eq5[5] = {0x36, 0x32, 0x33, 0x34, 0x35};
const uint16_t tacm_ring_eq7[5] = {0x4C, 0x48, 0x49, 0x4A, 0x4B};
const uint16_t kDryPair[2] = {0x58, 0x5D};
const uint16_t kWetPair[2] = {0x55, 0x5A};

// The envelope section as the dynamic ring modulator uses it; its response
// curve sits behind the sine table.
const UP_DynaSection_s kSection = {
    false,
    {18.87f, 62.66722f, 94.572f, 115.362f},
    {0x10, 0x11, 0x12, 0x13},
    {0x2A, 0x29},
    {{0x7FFF, 0}, {0, 0x7FFF}},
    {0x3C, 0x3D, 0x1D},
    {0x59, 0x5E},
    129,
    0x102,
};

// ---- Shared sends ----

void sendTable(UP_CBlock_s* ctx)
{
    ctx->uS_SendHalt(ctx, 1);
    ctx->uS_SendBlockTbl(ctx, ctx->tableBase, kRingSineEntries, s_sine.v);
    ctx->uS_SendHalt(ctx, 0);
}

void sendAddresses(UP_CBlock_s* ctx, const uint32_t (&carrier)[3], bool curve)
{
    ctx->uS_SendAdrs(ctx, 3, carrier, taam_ring);
    if (curve) {
        const uint32_t c[2] = {ctx->tableBase + 0x102, ctx->tableBase + 0x102};
        ctx->uS_SendAdrs(ctx, 2, c, taam_ring + 3);
    }
    const uint32_t mid[2] = {ctx->tableBase + 0x80, ctx->tableBase + 0x80};
    ctx->uS_SendAdrs(ctx, 2, mid, taam_ring + 5);
}

void sendFeedbackFir(UP_CBlock_s* ctx)
{
    int16_t fir[8] = {};
    up_SetFIR(0, 0, 10, 64, fir);
    ctx->uS_SendCoef(ctx, 2, fir, tacm_ring_eq8);
    ctx->uS_SendCoef(ctx, 2, fir, tacm_ring_eq9);
}

void sendHpf(UP_CBlock_s* ctx, int32_t cutoff)
{
    u5m_SendIIRPair(ctx, ctx->sampleRate, 2, 2, 1, cutoff, 64, 7, tacm_ring_eq4, tacm_ring_eq6);
}

void sendLpf(UP_CBlock_s* ctx, int32_t cutoff)
{
    u5m_SendIIRPair(ctx, ctx->sampleRate, 2, 2, 4, cutoff, 64, 7, tacm_ring_eq5, tacm_ring_eq7);
}

void sendDryWet(UP_CBlock_s* ctx)
{
    const int32_t w = u5m_SendModeWet(ctx, ctx->Uprm[9] & 0xFF);
    const int16_t d = up_GetWetCoe(0, 128 - w, 64, 2);
    up_SendValues(ctx, kDryPair, {d, d});
    const int16_t e = up_GetWetCoe(0, w, ctx->Hprm[0], 2);
    up_SendValues(ctx, kWetPair, {e, e});
}

// ---- The plain ring modulator ----

void setLfo0(UP_CBlock_s* ctx, int32_t field, int32_t v)
{
    uint16_t half[2] = {static_cast<uint16_t>(ctx->lfoImage[0] & 0xFFFFu),
                        static_cast<uint16_t>(ctx->lfoImage[0] >> 16)};
    up_SetLfo(field, v, 0, half);
    ctx->lfoImage[0] = half[0] | (static_cast<uint32_t>(half[1]) << 16);
}

void sendFreq(UP_CBlock_s* ctx)
{
    const int16_t f = static_cast<int16_t>(u5m_RingFrequency(ctx->Uprm[0], ctx->Uprm[1]));
    up_SendValues(ctx, tacm_ring_freq, {f});
}

void sendWave(UP_CBlock_s* ctx)
{
    setLfo0(ctx, 3, ctx->Uprm[2] != 0 ? 4 : 0);
    const uint8_t lfo[1] = {0};
    ctx->uS_SendLfo(ctx, 2, 1, lfo);
}

void sendPmd(UP_CBlock_s* ctx)
{
    const int16_t d = ctx->Uprm[4] != 0 ? static_cast<int16_t>(ctx->Uprm[3] * 32) : 0;
    up_SendValues(ctx, tacm_ring_pmd, {d});
}

void sendLfoFreq(UP_CBlock_s* ctx)
{
    setLfo0(ctx, 1, ctx->Uprm[4]);
    const uint8_t lfo[1] = {0};
    ctx->uS_SendLfo(ctx, 1, 1, lfo);
}

void sendEqLow(UP_CBlock_s* ctx)
{
    up_DynaEqLow(ctx);
}

void sendEqHigh(UP_CBlock_s* ctx)
{
    up_DynaEqHigh(ctx);
}

void u5m_RingMod(UP_CBlock_s* ctx, uint8_t mode, uint8_t index)
{
    if (mode == 0) {
        ctx->batchFlag = 1;
        sendTable(ctx);
        ctx->uS_SendBlockIpr(ctx, 32);
        sendAddresses(ctx, {1, 0x1001, 0x1001}, false);
        sendFeedbackFir(ctx);
        up_SendValues(ctx, tacm_ring_ladj, {0, 0});
        sendFreq(ctx);
        sendFreq(ctx);
        u5m_RingMod(ctx, 1, 2);
        sendPmd(ctx);
        sendLfoFreq(ctx);
        sendPmd(ctx);
        sendHpf(ctx, ctx->Uprm[5]);
        sendLpf(ctx, ctx->Uprm[6]);
        u5m_RingMod(ctx, 1, 9);
        sendEqLow(ctx);
        sendEqLow(ctx);
        sendEqHigh(ctx);
        sendEqHigh(ctx);
        u5m_RingMod(ctx, 2, 0);
        ctx->batchFlag = 0;
    } else if (mode == 1) {
        switch (index) {
        case 0: case 1: sendFreq(ctx); break;
        case 2: sendWave(ctx); break;
        case 3: sendPmd(ctx); break;
        case 4: sendLfoFreq(ctx); sendPmd(ctx); break;
        case 5: sendHpf(ctx, ctx->Uprm[5]); break;
        case 6: sendLpf(ctx, ctx->Uprm[6]); break;
        case 9: sendDryWet(ctx); break;
        case 12: case 13: sendEqLow(ctx); break;
        case 14: case 15: sendEqHigh(ctx); break;
        default: break;
        }
    } else if (mode == 2 && index == 0) {
        sendDryWet(ctx);
    }
}

// ---- The dynamic ring modulator ----

void routine(void* data)
{
    u5m_DRingEfDir(static_cast<UP_CBlock_s*>(data));
}

void setup(UP_CBlock_s* ctx)
{
    sendTable(ctx);
    sendAddresses(ctx, {0, 1, 1}, true);
    sendFeedbackFir(ctx);
}

void sendOwnHpf(UP_CBlock_s* ctx)
{
    sendHpf(ctx, ctx->Uprm[1]);
}

void sendOwnLpf(UP_CBlock_s* ctx)
{
    sendLpf(ctx, ctx->Uprm[2]);
}

const UP_DynaSweep_s kSweep = {&kSection, routine, setup, {sendOwnHpf, sendOwnLpf}, sendDryWet};

void u5m_DynaRingMod(UP_CBlock_s* ctx, uint8_t mode, uint8_t index)
{
    up_DynaSweepControl(ctx, kSweep, mode, index);
}

// ---- The family's callbacks ----

uint8_t setOf(const UP_CBlock_s* ctx)
{
    return ctx->typeIndex < 2 ? tUsrPrmLimitTblSel[ctx->typeIndex] : 0xFF;
}

void u5m_RingGetConstPrm(UP_CBlock_s* ctx, UP_ConstPrm_s* out)
{
    const uint8_t set = setOf(ctx);
    if (set == 0 || set == 1)
        up_MakeConstPrm(out, sizeof tc_ring_coef, tc_ring_coef, 0, nullptr, 0, nullptr, 0, nullptr);
    else
        up_MakeConstPrm(out, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr);
}

void u5m_RingPrmInfo(UP_CBlock_s* ctx, int32_t kind, UP_PrmInfo_s* out)
{
    const uint8_t set = setOf(ctx);
    if (kind == 0 && set > 1) {
        out->ids = nullptr;
        return;
    }
    if (ctx->typeIndex == 0)
        u5m_ReportPrmIds(kind, tUsrPrmID[0], tUsrHidPrmID, 1, out);
    else
        u5m_ReportPrmIds(kind, tUsrPrmID[set > 1 ? 1 : set], up_DynaHidPrmId, 7, out);
}

uint16_t u5m_RingVarPrmInfo(UP_CBlock_s* ctx, int32_t kind, uint8_t index)
{
    const uint8_t set = setOf(ctx);
    switch (kind) {
    case 0: return (index > 15 || set > 1) ? 0 : tUsrPrmLimit[set][index][1];
    case 1: return (index > 15 || set > 1) ? 0 : tUsrPrmLimit[set][index][0];
    case 2:
        if (ctx->typeIndex == 0)
            return index == 0 ? 76 : 0;
        return index <= 6 ? up_DynaHidLimit[index][1] : 0;
    case 3:
        if (ctx->typeIndex == 0)
            return index == 0 ? 52 : 0;
        return index <= 6 ? up_DynaHidLimit[index][0] : 0;
    default: return 0;
    }
}

uint16_t u5m_RingTypInfo(UP_CBlock_s* ctx, int32_t flag)
{
    return (flag == 0 && ctx->typeIndex < 2) ? tTypeID[ctx->typeIndex] : 0;
}

void u5m_Ring(UP_CBlock_s* ctx, uint8_t mode, uint8_t index)
{
    if (ctx->typeIndex == 0)
        u5m_RingMod(ctx, mode, index);
    else if (ctx->typeIndex == 1)
        u5m_DynaRingMod(ctx, mode, index);
}

const uint16_t input_step[4] = {0, 8, 87, 92};

} // namespace

const uint16_t* u5m_RingSineTable()
{
    return s_sine.v;
}

uint16_t u5m_RingFreqFactor(int32_t index)
{
    return tb_cfreq_fact[index < 0 ? 0 : (index > 143 ? 143 : index)];
}

bool u5m_RingFreqFactorKnown(int32_t index)
{
    if (index >= 0 && index <= 26)
        return true;
    for (uint8_t k : kKnownFactors)
        if (k == index)
            return true;
    return false;
}

int32_t u5m_RingFrequency(int32_t coarse, int32_t fine)
{
    const int32_t c = coarse < 0 ? 0 : (coarse > 127 ? 127 : coarse);
    const int32_t lo = tb_cfreq_fact[c];
    return lo + fine * (static_cast<int32_t>(tb_cfreq_fact[c + 16]) - lo) / 127;
}

// One tick after a direction change: the direction, the sensitivity (through
// the algorithm's own handler) and the open output pair.
void u5m_DRingEfDir(UP_CBlock_s* ctx)
{
    up_DynaDir(ctx, kSection, ctx->Uprm[6]);
    u5m_DynaRingMod(ctx, 1, 0);
    up_DynaOpen(ctx, kSection);
}

const UP_EffectDataList_s u5m_RingList = {2,        kMicrocode,        u5m_RingGetConstPrm,
                                          u5m_RingPrmInfo, u5m_RingVarPrmInfo, u5m_RingTypInfo,
                                          u5m_Ring, input_step,        4};
