// The dynamic flanger family: a stereo flanger whose delay follows the input
// level through the shared envelope section.

#include "up_dyna_family.h"
#include "up_send.h"
#include "synth/effects/up_families.h"
#include "synth/effects/up_helpers.h"

#include <initializer_list>

void u5m_DFlgEfDir(UP_CBlock_s* ctx);

namespace {

const uint16_t kMicrocode[kMicrocodeWords] = {};

constexpr UP_DynaPrm_s E = {0xA3, 0, 127};
const UP_DynaPrm_s kUser[16] = {{0xD4, 0, 127}, {0x12F, 0, 127}, {0x0D, 1, 127}, {0xF7, 0, 127},
                                {0xF8, 0, 127}, {0xD6, 0, 127},  {0xD7, 0, 1},   {0xD8, 0, 127},
                                {0xD5, 0, 127}, {0x08, 1, 127},  E,              E,
                                {0x15, 4, 40},  {0x16, 52, 76},  {0x1C, 28, 58}, {0x1D, 52, 76}};
const UP_DynaIds_s kIds(kUser);

const UP_ConstCoef_s tc_dflg_coef[16] = {
    {0x25, 0x7FFF}, {0x28, 0x7FFF}, {0x19, 0},      {0x2B, 0x0400}, {0x00, 0x2000}, {0x08, 0x2000},
    {0x07, 0x2000}, {0x0F, 0x2000}, {0x5B, 0x2000}, {0x5F, 0x2000}, {0x3E, 0},      {0x3F, 0x7FFF},
    {0x22, 0},      {0x1A, 0x07FF}, {0x1B, 0x07FF}, {0x1C, 0x4000},
};

const UP_DynaSection_s kSection = {
    true,
    {60.010002f, 100.09742f, 300.756f, 184.266f},
    {0x10, 0x11, 0x12, 0x13},
    {0x2A, 0x29},
    {{0, 0x7FFF}, {0x7FFF, 0}},
    {0x3E, 0x3F, 0x22},
    {0x5B, 0x5F},
    129,
    0,
};

const uint16_t kTableAdrs[2] = {0x2D, 0x30};
const uint16_t kPmd[2] = {0x40, 0x4C};
const uint16_t kFir1[2] = {0x35, 0x34};
const uint16_t kFir2[2] = {0x3B, 0x3A};
const uint16_t kDelay1[3] = {0x36, 0x42, 0x45};
const uint16_t kDelay2[3] = {0x3C, 0x4E, 0x51};
const uint16_t kFdb[2] = {0x36, 0x3C};
const uint16_t kZeroPair[2] = {0x59, 0x5D};
const uint16_t kDryPair[2] = {0x5A, 0x5E};
const uint16_t kWetPair[2] = {0x58, 0x5C};

void sendDelay(UP_CBlock_s* ctx)
{
    const uint16_t t = up_Tables().dly50[ctx->Uprm[1] < 128 ? ctx->Uprm[1] : 127];
    const uint32_t d = static_cast<uint16_t>(up_CalDly10(ctx->sampleRate, t));
    const uint32_t first[3] = {1, d + 2, d + 2};
    ctx->uS_SendAdrs(ctx, 3, first, kDelay1);
    const uint32_t m = (ctx->uS_GetMemSize ? ctx->uS_GetMemSize(ctx) : 0) >> 1;
    const uint32_t second[3] = {m + 1, d + 2 + m, d + 2 + m};
    ctx->uS_SendAdrs(ctx, 3, second, kDelay2);
}

void sendFdb(UP_CBlock_s* ctx)
{
    const int16_t f = up_CalFb(0x204, ctx->Uprm[2]);
    up_SendValues(ctx, kFdb, {f, f});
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
    u5m_DFlgEfDir(static_cast<UP_CBlock_s*>(data));
}

void setup(UP_CBlock_s* ctx)
{
    const uint32_t t[2] = {ctx->tableBase, ctx->tableBase};
    ctx->uS_SendAdrs(ctx, 2, t, kTableAdrs);
    up_SendValues(ctx, kPmd, {0x0070, 0x0070});
    int16_t fir[8] = {};
    up_SetFIR(0, 0, 10, 64, fir);
    ctx->uS_SendCoef(ctx, 2, fir, kFir1);
    ctx->uS_SendCoef(ctx, 2, fir, kFir2);
}

const UP_DynaSweep_s kSweep = {&kSection, routine, setup, {sendDelay, sendFdb}, sendDryWet};

void u5m_DynaFlanger(UP_CBlock_s* ctx, uint8_t mode, uint8_t index)
{
    up_DynaSweepControl(ctx, kSweep, mode, index);
}

void u5m_DFlgGetConstPrm(UP_CBlock_s*, UP_ConstPrm_s* out)
{
    up_MakeConstPrm(out, sizeof tc_dflg_coef, tc_dflg_coef, 0, nullptr, 0, nullptr, 0, nullptr);
}

void u5m_DFlgPrmInfo(UP_CBlock_s*, int32_t kind, UP_PrmInfo_s* out)
{
    up_DynaPrmInfo(kIds, kind, out);
}

uint16_t u5m_DFlgVarPrmInfo(UP_CBlock_s*, int32_t kind, uint8_t index)
{
    return up_DynaVarPrmInfo(kUser, kind, index);
}

uint16_t u5m_DFlgTypInfo(UP_CBlock_s*, int32_t flag)
{
    return flag == 0 ? 0x6E00 : 0;
}

void u5m_DFlg(UP_CBlock_s* ctx, uint8_t mode, uint8_t index)
{
    if (ctx->typeIndex == 0)
        u5m_DynaFlanger(ctx, mode, index);
}

const uint16_t kInputStep[4] = {0, 8, 89, 93};

} // namespace

// One tick after a direction change: the direction, the sensitivity (through
// the algorithm's own handler) and the open output pair.
void u5m_DFlgEfDir(UP_CBlock_s* ctx)
{
    up_DynaDir(ctx, kSection, ctx->Uprm[6]);
    u5m_DynaFlanger(ctx, 1, 0);
    up_DynaOpen(ctx, kSection);
}

const UP_EffectDataList_s u5m_DFlgList = {1,        kMicrocode,          u5m_DFlgGetConstPrm,
                                          u5m_DFlgPrmInfo, u5m_DFlgVarPrmInfo, u5m_DFlgTypInfo,
                                          u5m_DFlg, kInputStep,          4};
