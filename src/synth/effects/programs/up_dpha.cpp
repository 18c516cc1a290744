// The dynamic phaser family: an all-pass chain per channel whose
// coefficient follows the input level through the shared envelope section.

#include "up_dyna_family.h"
#include "up_send.h"
#include "synth/effects/up_families.h"
#include "synth/effects/up_helpers.h"

#include <initializer_list>

void u5m_DPhaEfDir(UP_CBlock_s* ctx);

namespace {

const uint16_t kMicrocode[kMicrocodeWords] = {};

constexpr UP_DynaPrm_s E = {0xA3, 0, 127};
const UP_DynaPrm_s kUser[16] = {{0xD4, 0, 127}, {0xD5, 0, 127},  {0x0D, 1, 127},  {0xF7, 0, 127},
                                {0xF8, 0, 127}, {0xD6, 0, 127},  {0xD7, 0, 1},    {0xD8, 0, 127},
                                E,              {0x08, 1, 127},  {0x3F, 4, 6},    E,
                                {0x15, 4, 40},  {0x16, 52, 76},  {0x1C, 28, 58},  {0x1D, 52, 76}};
const UP_DynaIds_s kIds(kUser);

const UP_ConstCoef_s tc_dpha_coef[16] = {
    {0x25, 0x7FFF}, {0x27, -32768}, {0x19, 0},      {0x2A, 0x0400}, {0x00, 0x2000}, {0x08, 0x2000},
    {0x07, 0x2000}, {0x0F, 0x2000}, {0x43, 0x2000}, {0x47, 0x2000}, {0x35, 0},      {0x36, 0x7FFF},
    {0x22, 0},      {0x1A, 0x07FF}, {0x1B, 0x07FF}, {0x1C, 0x4000},
};

const UP_DynaSection_s kSection = {
    false,
    {33.83f, 73.15902f, 169.548f, 134.67601f},
    {0x10, 0x11, 0x12, 0x13},
    {0x29, 0x28},
    {{0, -32768}, {0x7F9F, 0}},
    {0x35, 0x36, 0x22},
    {0x43, 0x47},
    258,
    0,
};

const uint16_t kTableAdrs[2] = {0x2D, 0x30};
const uint16_t kFdb[2] = {0x48, 0x54};
const uint16_t tacm_dpha_tap[18] = {0x33, 0x32, 0x31, 0x30, 0x2F, 0x2E, 0x2D, 0x2C, 0x2B,
                                    0x3F, 0x3E, 0x3D, 0x3C, 0x3B, 0x3A, 0x39, 0x38, 0x37};
const uint16_t kZeroPair[2] = {0x41, 0x45};
const uint16_t kDryPair[2] = {0x42, 0x46};
const uint16_t kWetPair[2] = {0x40, 0x44};

void sendFdb(UP_CBlock_s* ctx)
{
    const int16_t f = up_CalFb(0x204, ctx->Uprm[2]);
    up_SendValues(ctx, kFdb, {f, f});
}

// One tap open in each chain: entry 10 - s of the first and 19 - s of the
// eighteen (10 stages and more open the first ten entries).
void sendStages(UP_CBlock_s* ctx)
{
    int s = ctx->Uprm[10];
    s = s < 4 ? 4 : s;
    int16_t v[18] = {};
    if (s >= 10) {
        for (int k = 0; k < 10; ++k)
            v[k] = 0x4000;
    } else {
        v[10 - s] = 0x4000;
        v[19 - s] = 0x4000;
    }
    ctx->uS_SendCoef(ctx, 18, v, tacm_dpha_tap);
}

void sendDryWet(UP_CBlock_s* ctx)
{
    int16_t dry, wet;
    up_DynaDryWet(ctx, &dry, &wet);
    up_SendValues(ctx, kZeroPair, {0, 0});
    up_SendValues(ctx, kDryPair, {dry, dry});
    up_SendValues(ctx, kWetPair, {wet, wet});
}

void routine(void* data)
{
    u5m_DPhaEfDir(static_cast<UP_CBlock_s*>(data));
}

void u5m_DynaPhaser(UP_CBlock_s* ctx, uint8_t mode, uint8_t index)
{
    uint16_t* u = ctx->Uprm;
    if (mode == 0) {
        ctx->batchFlag = 1;
        const uint32_t t[2] = {ctx->tableBase, ctx->tableBase};
        ctx->uS_SendAdrs(ctx, 2, t, kTableAdrs);
        up_DynaSens(ctx, kSection, u[0], u[6]);
        up_DynaLoft(ctx, kSection, u[1]);
        sendFdb(ctx);
        up_DynaAtt(ctx, u[3]);
        up_DynaRel(ctx, u[4]);
        up_DynaDet(ctx, u[5]);
        up_DynaDirectionChange(ctx, kSection, routine, u[0], u[6]);
        up_DynaThsh(ctx, u[7]);
        sendDryWet(ctx);
        sendStages(ctx);
        up_DynaEqLow(ctx);
        up_DynaEqHigh(ctx);
        up_DynaWetIn(ctx);
        up_DynaRange(ctx, kSection);
        ctx->batchFlag = 0;
    } else if (mode == 1) {
        switch (index) {
        case 0: up_DynaSens(ctx, kSection, u[0], u[6]); break;
        case 1: up_DynaLoft(ctx, kSection, u[1]); break;
        case 2: sendFdb(ctx); break;
        case 3: up_DynaAtt(ctx, u[3]); break;
        case 4: up_DynaRel(ctx, u[4]); break;
        case 5: up_DynaDet(ctx, u[5]); break;
        case 6: up_DynaDirectionChange(ctx, kSection, routine, u[0], u[6]); break;
        case 7: up_DynaThsh(ctx, u[7]); break;
        case 9: sendDryWet(ctx); break;
        case 10: sendStages(ctx); break;
        case 12: case 13: up_DynaEqLow(ctx); break;
        case 14: case 15: up_DynaEqHigh(ctx); break;
        default: break;
        }
    } else if (mode == 2) {
        up_DynaHiddenChanged(ctx, kSection, index, sendDryWet, u[0], u[6]);
    }
}

void u5m_DPhaGetConstPrm(UP_CBlock_s*, UP_ConstPrm_s* out)
{
    up_MakeConstPrm(out, sizeof tc_dpha_coef, tc_dpha_coef, 0, nullptr, 0, nullptr, 0, nullptr);
}

void u5m_DPhaPrmInfo(UP_CBlock_s*, int32_t kind, UP_PrmInfo_s* out)
{
    up_DynaPrmInfo(kIds, kind, out);
}

uint16_t u5m_DPhaVarPrmInfo(UP_CBlock_s*, int32_t kind, uint8_t index)
{
    return up_DynaVarPrmInfo(kUser, kind, index);
}

uint16_t u5m_DPhaTypInfo(UP_CBlock_s*, int32_t flag)
{
    return flag == 0 ? 0x6F00 : 0;
}

void u5m_DPha(UP_CBlock_s* ctx, uint8_t mode, uint8_t index)
{
    if (ctx->typeIndex == 0)
        u5m_DynaPhaser(ctx, mode, index);
}

const uint16_t kInputStep[4] = {0, 8, 65, 69};

} // namespace

void u5m_DPhaEfDir(UP_CBlock_s* ctx)
{
    up_DynaDir(ctx, kSection, ctx->Uprm[6]);
    up_DynaSens(ctx, kSection, ctx->Uprm[0], ctx->Uprm[6]);
    up_DynaOpen(ctx, kSection);
}

const UP_EffectDataList_s u5m_DPhaList = {1,        kMicrocode,          u5m_DPhaGetConstPrm,
                                          u5m_DPhaPrmInfo, u5m_DPhaVarPrmInfo, u5m_DPhaTypInfo,
                                          u5m_DPha, kInputStep,          4};
