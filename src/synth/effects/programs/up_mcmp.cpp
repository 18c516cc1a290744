// The multiband compressor family: three bands split by two crossovers,
// each compressed with its own attack, release, threshold and ratio and
// given its own gain, from preset rows or from parameters.

#include "up_mcmp.h"

#include "up_mcmp_tables.h"
#include "up_prm_info.h"
#include "up_send.h"
#include "synth/effects/up_families.h"
#include "synth/effects/up_helpers.h"

#include <initializer_list>

namespace {

const uint16_t kMicrocode[kMicrocodeWords] = {};

const uint16_t kTypeId[4] = {0x6900, 0x6A00, 0xAA01, 0xAE00};
const uint8_t kUserSet[4] = {0, 1, 2, 3};

struct Prm {
    uint16_t id, lo, hi;
};
constexpr Prm E = {0xA3, 0, 0};

const Prm kSet0[16] = {{0xBE, 0, 12}, {0xBF, 32, 96}, {0xC0, 1, 127}, {0xC1, 1, 127}, {0xC2, 1, 127}, E, E, E, E,
                       {0xA4, 0, 0},  E,              E,              E,              E,              E, E};
const Prm kSet3[16] = {{0xBE, 0, 22},   {0xBF, 32, 96},  {0xC0, 1, 127},  {0xC1, 1, 127}, {0xC2, 1, 127}, {0x2C8, 57, 71},
                       {0x2C9, 44, 84}, {0x2CA, 44, 84}, E,               {0xA4, 0, 0},   E,              E,
                       E,               E,               E,               E};

struct Sets {
    Prm set[4][16];
    uint16_t ids[4][16];
    Sets()
    {
        for (int k = 0; k < 16; ++k) {
            set[0][k] = kSet0[k];
            set[3][k] = kSet3[k];
        }
        // Set 1: per band b, index 5b + k: attack, release, threshold,
        // ratio, gain; index 15 the crossover pair.
        const Prm roles1[5] = {{0xE1, 0, 29}, {0xE2, 0, 23}, {0xE3, 73, 121}, {0xE4, 0, 7}, {0xE5, 0, 55}};
        for (int b = 0; b < 3; ++b)
            for (int k = 0; k < 5; ++k)
                set[1][5 * b + k] = {static_cast<uint16_t>(roles1[k].id + 5 * b), roles1[k].lo, roles1[k].hi};
        set[1][15] = {0xF0, 0, 89};
        // Set 2: per band b, index 4b + k: attack, threshold, ratio, gain.
        const Prm roles2[4] = {{0xE1, 0, 29}, {0xE3, 73, 121}, {0xE4, 0, 7}, {0xE5, 0, 55}};
        for (int b = 0; b < 3; ++b)
            for (int k = 0; k < 4; ++k)
                set[2][4 * b + k] = {static_cast<uint16_t>(roles2[k].id + 5 * b), roles2[k].lo, roles2[k].hi};
        set[2][12] = {0x243, 0, 124};
        set[2][13] = {0x244, 0, 124};
        set[2][14] = {0x42, 0, 23};
        set[2][15] = E;
        for (int s = 0; s < 4; ++s)
            for (int k = 0; k < 16; ++k)
                ids[s][k] = set[s][k].id;
    }
};
const Sets kSets;

const uint16_t kHidPrmId[6] = {0xFB, 0x10C, 0x133, 0xA3, 0xA3, 0xA3};
const uint16_t kHidLimit[6][2] = {{52, 76}, {46, 82}, {0, 1}, {0, 0}, {0, 0}, {0, 0}};

const UP_ConstCoef_s tc_mcmp_coef[37] = {
    {0x13, 0x0800}, {0x14, 0x0800}, {0x20, 0x0800}, {0x21, 0x0800}, {0x28, 0x0800}, {0x29, 0x0800},
    {0x17, 0x4000}, {0x24, 0x4000}, {0x2C, 0x4000}, {0x11, 0x0020}, {0x15, 0},      {0x1A, 0x4000},
    {0x26, 0x4000}, {0x30, 0x4000}, {0x37, 0x4000}, {0x3B, 0x4000}, {0x42, 0x4000}, {0x45, 0x4000},
    {0x16, -32768}, {0x23, -32768}, {0x2B, -32768}, {0x5A, -32768}, {0x5D, -32768}, {0x00, 0x2000},
    {0x04, 0x2000}, {0x53, 0x2000}, {0x57, 0x2000}, {0x38, 0x4000}, {0x43, 0x4000}, {0x3C, 0x4000},
    {0x46, 0x4000}, {0x1F, 0x01FF}, {0x2F, 0x01FF}, {0x35, 0x01FF}, {0x5E, 0x2EF0}, {0x5F, 0x2EF0},
    {0x41, 0x0006},
};
const UP_ConstAdrs_s tc_mcmp_adrs[6] = {{0x21, 0}, {0x24, 0}, {0x33, 0}, {0x36, 0}, {0x39, 0}, {0x3C, 0}};

const uint16_t tacm_mcmp_mix[10] = {0x52, 0x56, 0x51, 0x55, 0x4A, 0x4D, 0x4B, 0x4E, 0x4C, 0x4F};
const uint16_t tacm_mcmp_eq0[3] = {0x03, 0x01, 0x02};
const uint16_t tacm_mcmp_eq1[3] = {0x07, 0x05, 0x06};
const uint16_t tacm_mcmp_eflvl[3] = {0x5E, 0x5F, 0x41};
const uint16_t tacm_mcmp_efvin[6] = {0x0E, 0x09, 0x0F, 0x0B, 0x10, 0x12};
const uint16_t tacm_mcmp_coat[3] = {0x1B, 0x27, 0x31};
const uint16_t tacm_mcmp_corl[3] = {0x18, 0x25, 0x2D};
const uint16_t tacm_mcmp_coth[3] = {0x1C, 0x2A, 0x32};
const uint16_t tacm_mcmp_eq5[1] = {0x38};
const uint16_t tacm_mcmp_eq7[1] = {0x3C};
const uint16_t tacm_mcmp_eq6[1] = {0x43};
const uint16_t tacm_mcmp_eq8[1] = {0x46};
const uint16_t tadm_mcmp_tbl[6] = {0x21, 0x24, 0x33, 0x36, 0x39, 0x3C};

uint8_t localType(const UP_CBlock_s* ctx)
{
    return ctx->typeIndex <= 3 ? ctx->typeIndex : 0;
}

int32_t clampTo(int32_t v, int32_t lo, int32_t hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

void sendOpen(UP_CBlock_s* ctx)
{
    up_SendValues(ctx, tacm_mcmp_mix, {0, 0});
    int16_t c[8] = {};
    up_SetIIR(ctx->sampleRate, 1, 1, 1, 1, 0, 64, 7, c);
    ctx->uS_SendCoef(ctx, 3, c, tacm_mcmp_eq0);
    ctx->uS_SendCoef(ctx, 3, c, tacm_mcmp_eq1);
    up_SendValues(ctx, tacm_mcmp_eflvl, {0x0594, 0x0594, 0x0008});
}

void sendAttack(UP_CBlock_s* ctx, int b, int32_t x)
{
    int16_t rec[8] = {};
    up_SetCmpAttack(ctx->sampleRate, x, rec);
    ctx->uS_SendCoef(ctx, 1, rec, tacm_mcmp_coat + b);
}

void sendRelease(UP_CBlock_s* ctx, int b, int32_t x)
{
    int16_t rec[8] = {};
    up_SetCmpRelease(ctx->sampleRate, x, rec);
    ctx->uS_SendCoef(ctx, 1, rec + 1, tacm_mcmp_corl + b);
}

void sendThreshold(UP_CBlock_s* ctx, int b, int32_t x)
{
    int16_t rec[8] = {};
    up_SetCmpThreshold(x, rec);
    ctx->uS_SendCoef(ctx, 1, rec + 2, tacm_mcmp_coth + b);
}

void sendRatio(UP_CBlock_s* ctx, int b, int32_t x)
{
    const uint32_t a = up_SetCmpRatio(static_cast<uint32_t>(x), nullptr);
    ctx->uS_SendAdrs(ctx, 1, &a, tadm_mcmp_tbl + 2 * b);
    ctx->uS_SendAdrs(ctx, 1, &a, tadm_mcmp_tbl + 2 * b + 1);
}

int16_t gain(int32_t i)
{
    return up_TruncCoef(static_cast<double>(up_McmpPowComp(i) * 2048.0f));
}

void sendBandGain(UP_CBlock_s* ctx, int b, int32_t i)
{
    const int16_t g = gain(i);
    up_SendValues(ctx, tacm_mcmp_mix + 4 + 2 * b, {g, g});
}

void sendGains(UP_CBlock_s* ctx, int32_t i0, int32_t i1, int32_t i2)
{
    const int16_t g0 = gain(i0), g1 = gain(i1), g2 = gain(i2);
    up_SendValues(ctx, tacm_mcmp_mix + 4, {g0, g0, g1, g1, g2, g2});
}

void sendXover(UP_CBlock_s* ctx, int16_t cl, int16_t ch)
{
    ctx->uS_SendCoef(ctx, 1, &cl, tacm_mcmp_eq5);
    ctx->uS_SendCoef(ctx, 1, &cl, tacm_mcmp_eq7);
    ctx->uS_SendCoef(ctx, 1, &ch, tacm_mcmp_eq6);
    ctx->uS_SendCoef(ctx, 1, &ch, tacm_mcmp_eq8);
}

void sendXoverPair(UP_CBlock_s* ctx, int32_t k)
{
    const UP_DivideFrq_s p = up_McmpDivideFrq(k);
    sendXover(ctx, up_TruncCoef(up_McmpDcf(p.low) * 16384.0), up_TruncCoef(up_McmpDcf(p.high) * 16384.0));
}

void sendMixIn(UP_CBlock_s* ctx)
{
    if (ctx->Hprm[2] != 0) {
        const int16_t v = up_GetLvlCoe(64, 2);
        up_SendValues(ctx, tacm_mcmp_mix, {v, v, 0, 0});
    } else {
        const int16_t w = up_TruncCoef(static_cast<double>(up_GetLvlCoe(ctx->Hprm[0], 2)) * up_Tables().vol[96]);
        up_SendValues(ctx, tacm_mcmp_mix, {0, 0, w, w});
    }
}

void sendEfvin(UP_CBlock_s* ctx)
{
    int32_t i = static_cast<int32_t>(ctx->driveRef) + ctx->Hprm[1] - 104;
    if (ctx->blockKind == 1)
        i += 3;
    i = clampTo(static_cast<int8_t>(static_cast<uint8_t>(i)), 0, 48);
    const int16_t e =
        up_TruncCoef(static_cast<double>(up_Tables().powFil[i]) * (ctx->blockVariant == 1 ? 1024.0 : 2048.0));
    up_SendValues(ctx, tacm_mcmp_efvin, {e, e, e, e, e, e});
}

void finish(UP_CBlock_s* ctx)
{
    sendMixIn(ctx);
    sendEfvin(ctx);
    ctx->batchFlag = 0;
    ctx->dataQueryHook = u5m_MCmpGetGainReductionData;
}

void hiddenChanged(UP_CBlock_s* ctx, uint8_t index)
{
    if (index == 0 || index == 2)
        sendMixIn(ctx);
    else if (index == 1)
        sendEfvin(ctx);
}

// ---- Preset rows (types 0 and 3) ----

const uint16_t* presetRow(const UP_CBlock_s* ctx)
{
    const int32_t last = localType(ctx) == 3 ? 22 : 12;
    return up_tMcmpType[clampTo(ctx->Uprm[0], 0, last)];
}

void rowThresholds(UP_CBlock_s* ctx)
{
    const uint16_t* R = presetRow(ctx);
    for (int b = 0; b < 3; ++b)
        sendThreshold(ctx, b, clampTo(R[5 * b + 2] + ctx->Uprm[1] - 64, 73, 121));
}

void rowGain(UP_CBlock_s* ctx, int b)
{
    const uint16_t* R = presetRow(ctx);
    sendBandGain(ctx, b, clampTo(R[5 * b + 4] + ctx->Uprm[2 + b] - 64, 0, 55));
}

void presetTimer(void* data)
{
    u5m_SetMCmp1Type(static_cast<UP_CBlock_s*>(data));
}

void mcmp1(UP_CBlock_s* ctx, uint8_t mode, uint8_t index)
{
    switch (mode) {
    case 0:
        ctx->batchFlag = 1;
        sendOpen(ctx);
        u5m_SetMCmp1Type(ctx);
        finish(ctx);
        break;
    case 1:
        switch (index) {
        case 0: case 5: case 6: case 7:
            if (ctx->batchFlag == 1) {
                u5m_SetMCmp1Type(ctx);
            } else {
                up_SendValues(ctx, tacm_mcmp_mix + 4, {0, 0, 0, 0, 0, 0});
                up_TimerAttach(&ctx->timers[1], presetTimer, ctx, 4, 0);
            }
            break;
        case 1: rowThresholds(ctx); break;
        case 2: case 3: case 4: rowGain(ctx, index - 2); break;
        default: break;
        }
        break;
    case 2: hiddenChanged(ctx, index); break;
    default: break;
    }
}

// ---- All band values as parameters (type 1) ----

void mcmp2Band(UP_CBlock_s* ctx, int b)
{
    const uint16_t* u = ctx->Uprm + 5 * b;
    sendAttack(ctx, b, u[0]);
    sendRelease(ctx, b, u[1]);
    sendThreshold(ctx, b, u[2]);
    sendRatio(ctx, b, u[3]);
}

void mcmp2(UP_CBlock_s* ctx, uint8_t mode, uint8_t index)
{
    uint16_t* u = ctx->Uprm;
    switch (mode) {
    case 0:
        ctx->batchFlag = 1;
        sendOpen(ctx);
        mcmp2Band(ctx, 0);
        sendGains(ctx, u[4], u[9], u[14]);
        mcmp2Band(ctx, 1);
        mcmp2Band(ctx, 2);
        sendXoverPair(ctx, u[15]);
        finish(ctx);
        break;
    case 1: {
        if (index > 15)
            break;
        if (index == 15) {
            sendXoverPair(ctx, u[15]);
            break;
        }
        const int b = index / 5;
        switch (index % 5) {
        case 0: sendAttack(ctx, b, u[index]); break;
        case 1: sendRelease(ctx, b, u[index]); break;
        case 2: sendThreshold(ctx, b, u[index]); break;
        case 3: sendRatio(ctx, b, u[index]); break;
        default: sendGains(ctx, u[4], u[9], u[14]); break;
        }
        break;
    }
    case 2: hiddenChanged(ctx, index); break;
    default: break;
    }
}

// ---- Shared release, free crossovers (type 2) ----

void mcmp3Xover(UP_CBlock_s* ctx)
{
    const int16_t cl = up_TruncCoef(up_McmpDcf2(ctx->Uprm[12]) * 16384.0);
    const int16_t ch = ctx->Uprm[13] > ctx->Uprm[12] ? up_TruncCoef(up_McmpDcf2(ctx->Uprm[13]) * 16384.0) : cl;
    sendXover(ctx, cl, ch);
}

void mcmp3Release(UP_CBlock_s* ctx)
{
    int16_t rec[8] = {};
    up_SetCmpRelease(ctx->sampleRate, ctx->Uprm[14], rec);
    for (int b = 0; b < 3; ++b)
        ctx->uS_SendCoef(ctx, 1, rec + 1, tacm_mcmp_corl + b);
}

void mcmp3Band(UP_CBlock_s* ctx, int b)
{
    const uint16_t* u = ctx->Uprm + 4 * b;
    sendAttack(ctx, b, u[0]);
    sendThreshold(ctx, b, u[1]);
    sendRatio(ctx, b, u[2]);
}

void mcmp3(UP_CBlock_s* ctx, uint8_t mode, uint8_t index)
{
    uint16_t* u = ctx->Uprm;
    switch (mode) {
    case 0:
        ctx->batchFlag = 1;
        sendOpen(ctx);
        mcmp3Band(ctx, 0);
        sendGains(ctx, u[3], u[7], u[11]);
        mcmp3Band(ctx, 1);
        mcmp3Band(ctx, 2);
        mcmp3Xover(ctx);
        mcmp3Release(ctx);
        finish(ctx);
        break;
    case 1: {
        if (index == 12 || index == 13) {
            mcmp3Xover(ctx);
            break;
        }
        if (index == 14) {
            mcmp3Release(ctx);
            break;
        }
        if (index > 11)
            break;
        const int b = index / 4;
        switch (index % 4) {
        case 0: sendAttack(ctx, b, u[index]); break;
        case 1: sendThreshold(ctx, b, u[index]); break;
        case 2: sendRatio(ctx, b, u[index]); break;
        default: sendGains(ctx, u[3], u[7], u[11]); break;
        }
        break;
    }
    case 2: hiddenChanged(ctx, index); break;
    default: break;
    }
}

void u5m_MCmpGetConstPrm(UP_CBlock_s*, UP_ConstPrm_s* out)
{
    up_MakeConstPrm(out, sizeof tc_mcmp_coef, tc_mcmp_coef, sizeof tc_mcmp_adrs, tc_mcmp_adrs, 0, nullptr, 0, nullptr);
}

void u5m_MCmpPrmInfo(UP_CBlock_s* ctx, int32_t kind, UP_PrmInfo_s* out)
{
    up_ListPrmInfo(kind, out, kSets.ids[kUserSet[localType(ctx)]], 6, kHidPrmId);
}

uint16_t u5m_MCmpVarPrmInfo(UP_CBlock_s* ctx, int32_t kind, uint8_t index)
{
    const Prm* set = kSets.set[kUserSet[localType(ctx)]];
    switch (kind) {
    case 0: return index <= 15 ? set[index].hi : 0;
    case 1: return index <= 15 ? set[index].lo : 0;
    case 2: return index <= 5 ? kHidLimit[index][1] : 0;
    case 3: return index <= 5 ? kHidLimit[index][0] : 0;
    default: return 0;
    }
}

uint16_t u5m_MCmpTypInfo(UP_CBlock_s* ctx, int32_t flag)
{
    return flag == 0 ? kTypeId[localType(ctx)] : 0;
}

void u5m_MCmp(UP_CBlock_s* ctx, uint8_t mode, uint8_t index)
{
    switch (ctx->typeIndex) {
    case 0: case 3: mcmp1(ctx, mode, index); break;
    case 1: mcmp2(ctx, mode, index); break;
    case 2: mcmp3(ctx, mode, index); break;
    default: break;
    }
}

const uint16_t kInputStep[4] = {0, 4, 82, 86};

} // namespace

void u5m_SetMCmp1Type(UP_CBlock_s* ctx)
{
    const uint16_t* R = presetRow(ctx);
    const bool offsets = localType(ctx) == 3;
    for (int b = 0; b < 3; ++b) {
        int32_t attack = R[5 * b], release = R[5 * b + 1], ratio = R[5 * b + 3];
        if (offsets) {
            attack = clampTo(attack + ctx->Uprm[6] - 64, 0, 29);
            release = clampTo(release + ctx->Uprm[7] - 64, 0, 23);
            ratio = clampTo(ratio + ctx->Uprm[5] - 64, 0, 7);
        }
        sendAttack(ctx, b, attack);
        sendRelease(ctx, b, release);
        sendRatio(ctx, b, ratio);
    }
    sendXoverPair(ctx, R[15]);
    rowThresholds(ctx);
    for (int b = 0; b < 3; ++b)
        rowGain(ctx, b);
}

void u5m_MCmpGetGainReductionData(UP_CBlock_s* ctx, void* out)
{
    uint16_t* o = static_cast<uint16_t*>(out);
    if (!o)
        return;
    static const uint16_t kRegs[5] = {0x33, 0x3A, 0x40, 0x5E, 0x5F};
    for (int k = 0; k < 5; ++k)
        o[k] = ctx->readRegister ? static_cast<uint16_t>(ctx->readRegister(ctx, kRegs[k]) >> 16) : 0;
}

const UP_EffectDataList_s u5m_MCmpList = {4,        kMicrocode,          u5m_MCmpGetConstPrm,
                                          u5m_MCmpPrmInfo, u5m_MCmpVarPrmInfo, u5m_MCmpTypInfo,
                                          u5m_MCmp, kInputStep,          4};
