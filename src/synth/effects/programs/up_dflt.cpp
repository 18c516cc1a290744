// The dynamic filter family: a resonant filter per channel whose cutoff
// follows the input level through the shared envelope section, with six
// filter types.

#include "up_dyna_family.h"
#include "up_send.h"
#include "synth/effects/up_families.h"
#include "synth/effects/up_helpers.h"

#include <cmath>
#include <initializer_list>

void u5m_DFltEfDir(UP_CBlock_s* ctx);

namespace {

const uint16_t kMicrocode[kMicrocodeWords] = {};

constexpr UP_DynaPrm_s E = {0xA3, 0, 127};
const UP_DynaPrm_s kUser[16] = {{0xD3, 0, 5},    {0xD4, 0, 127},  {0xD5, 0, 127},  {0x156, 0, 127},
                                {0xF7, 0, 127},  {0xF8, 0, 127},  {0xD6, 0, 127},  {0xD7, 0, 1},
                                {0xD8, 0, 127},  {0x08, 1, 127},  E,               E,
                                {0x15, 4, 40},   {0x16, 52, 76},  {0x1C, 28, 58},  {0x1D, 52, 76}};
const UP_DynaIds_s kIds(kUser);

const UP_ConstCoef_s tc_dflt_coef[25] = {
    {0x25, 0x7FFF}, {0x28, 0x7FFF}, {0x22, -32768}, {0x4D, -32768}, {0x4F, -32768},
    {0x19, 0},      {0x43, 0},      {0x2B, 0x0400}, {0x45, static_cast<int16_t>(0xC000)},
    {0x50, 0x2000}, {0x54, static_cast<int16_t>(0x9DF9)},
    {0x00, 0x2000}, {0x08, 0x2000}, {0x07, 0x2000}, {0x0F, 0x2000}, {0x44, 0x2000}, {0x47, 0x2000},
    {0x38, 0},      {0x39, 0x7FFF}, {0x1D, 0},      {0x1A, 0x07FF}, {0x1B, 0x07FF}, {0x1C, 0x4000},
    {0x42, 0x4000}, {0x3A, static_cast<int16_t>(0xF333)},
};

const UP_DynaSection_s kSection = {
    false,
    {14.96f, 73.15902f, 74.976f, 134.67601f},
    {0x10, 0x11, 0x12, 0x13},
    {0x2A, 0x29},
    {{0x7FFF, 0}, {0, 0x7FFF}},
    {0x38, 0x39, 0x1D},
    {0x44, 0x47},
    129,
    0,
};

const uint16_t kTableAdrs[2] = {0x2D, 0x30};
const uint16_t kZeroPair[2] = {0x4B, 0x55};
const uint16_t tacm_dflt_mix2[2] = {0x34, 0x41};
const uint16_t tacm_dflt_mix1[12] = {0x33, 0x40, 0x32, 0x3F, 0x31, 0x3E, 0x30, 0x3D, 0x2F, 0x3C, 0x2E, 0x3B};
const uint16_t tacm_dflt_qlim[1] = {0x3A};
const uint16_t tacm_dflt_flt[1] = {0x42};
const uint16_t kNotch[1] = {0x27};

// The pair of the wet value by filter type.
const int kTypePair[6] = {2, 1, 0, 4, 3, 5};

struct Reso {
    uint16_t reso[128], notch[128];
    Reso()
    {
        for (int i = 0; i < 128; ++i) {
            reso[i] = static_cast<uint16_t>(32767.0 * (1.0 - std::pow(2.0, -i / 16.0)));
            if (i <= 16) {
                notch[i] = 0;
            } else {
                const double v = 16383.5 * (1.0 - std::pow(2.0, -(i - 16) / 8.0));
                notch[i] = static_cast<uint16_t>(v < 16380.0 ? v : 16380.0);
            }
        }
    }
};
const Reso& reso()
{
    static const Reso r;
    return r;
}
[[maybe_unused]] const Reso& s_built = reso();

int filterType(const UP_CBlock_s* ctx)
{
    return ctx->Uprm[0] <= 5 ? ctx->Uprm[0] : 5;
}

void sendReso(UP_CBlock_s* ctx)
{
    const int r = ctx->Uprm[3] < 128 ? ctx->Uprm[3] : 127;
    up_SendValues(ctx, tacm_dflt_flt, {static_cast<int16_t>(reso().reso[r])});
    const int t = filterType(ctx);
    up_SendValues(ctx, kNotch, {static_cast<int16_t>(t <= 1 ? 0 : reso().notch[r])});
}

void sendMix(UP_CBlock_s* ctx)
{
    int16_t dry, wet;
    up_DynaDryWet(ctx, &dry, &wet);
    up_SendValues(ctx, kZeroPair, {0, 0});
    up_SendValues(ctx, tacm_dflt_mix2, {dry, dry});
    const int t = filterType(ctx);
    int16_t v[12] = {};
    v[2 * kTypePair[t]] = wet;
    v[2 * kTypePair[t] + 1] = wet;
    ctx->uS_SendCoef(ctx, 12, v, tacm_dflt_mix1);
    up_SendValues(ctx, tacm_dflt_qlim, {static_cast<int16_t>((t == 3 || t == 5) ? 0 : static_cast<int16_t>(0xF333))});
    sendReso(ctx);
}

void routine(void* data)
{
    u5m_DFltEfDir(static_cast<UP_CBlock_s*>(data));
}

void u5m_DynaFilter(UP_CBlock_s* ctx, uint8_t mode, uint8_t index)
{
    uint16_t* u = ctx->Uprm;
    if (mode == 0) {
        ctx->batchFlag = 1;
        const uint32_t t[2] = {ctx->tableBase, ctx->tableBase};
        ctx->uS_SendAdrs(ctx, 2, t, kTableAdrs);
        sendMix(ctx);
        up_DynaSens(ctx, kSection, u[1], u[7]);
        up_DynaLoft(ctx, kSection, u[2]);
        sendReso(ctx);
        up_DynaAtt(ctx, u[4]);
        up_DynaRel(ctx, u[5]);
        up_DynaDet(ctx, u[6]);
        up_DynaDirectionChange(ctx, kSection, routine, u[1], u[7]);
        up_DynaThsh(ctx, u[8]);
        up_DynaEqLow(ctx);
        up_DynaEqHigh(ctx);
        up_DynaWetIn(ctx);
        up_DynaRange(ctx, kSection);
        ctx->batchFlag = 0;
    } else if (mode == 1) {
        switch (index) {
        case 0: case 9: sendMix(ctx); break;
        case 1: up_DynaSens(ctx, kSection, u[1], u[7]); break;
        case 2: up_DynaLoft(ctx, kSection, u[2]); break;
        case 3: sendReso(ctx); break;
        case 4: up_DynaAtt(ctx, u[4]); break;
        case 5: up_DynaRel(ctx, u[5]); break;
        case 6: up_DynaDet(ctx, u[6]); break;
        case 7: up_DynaDirectionChange(ctx, kSection, routine, u[1], u[7]); break;
        case 8: up_DynaThsh(ctx, u[8]); break;
        case 12: case 13: up_DynaEqLow(ctx); break;
        case 14: case 15: up_DynaEqHigh(ctx); break;
        default: break;
        }
    } else if (mode == 2) {
        up_DynaHiddenChanged(ctx, kSection, index, sendMix, u[1], u[7]);
    }
}

void u5m_DFltGetConstPrm(UP_CBlock_s*, UP_ConstPrm_s* out)
{
    up_MakeConstPrm(out, sizeof tc_dflt_coef, tc_dflt_coef, 0, nullptr, 0, nullptr, 0, nullptr);
}

void u5m_DFltPrmInfo(UP_CBlock_s*, int32_t kind, UP_PrmInfo_s* out)
{
    up_DynaPrmInfo(kIds, kind, out);
}

uint16_t u5m_DFltVarPrmInfo(UP_CBlock_s*, int32_t kind, uint8_t index)
{
    return up_DynaVarPrmInfo(kUser, kind, index);
}

uint16_t u5m_DFltTypInfo(UP_CBlock_s*, int32_t flag)
{
    return flag == 0 ? 0x6D00 : 0;
}

void u5m_DFlt(UP_CBlock_s* ctx, uint8_t mode, uint8_t index)
{
    if (ctx->typeIndex == 0)
        u5m_DynaFilter(ctx, mode, index);
}

const uint16_t kInputStep[4] = {0, 8, 75, 85};

} // namespace

void u5m_DFltEfDir(UP_CBlock_s* ctx)
{
    up_DynaDir(ctx, kSection, ctx->Uprm[7]);
    up_DynaSens(ctx, kSection, ctx->Uprm[1], ctx->Uprm[7]);
    up_DynaOpen(ctx, kSection);
}

uint16_t u5m_DFltReso(int32_t i)
{
    return reso().reso[i < 0 ? 0 : (i > 127 ? 127 : i)];
}

uint16_t u5m_DFltNotch(int32_t i)
{
    return reso().notch[i < 0 ? 0 : (i > 127 ? 127 : i)];
}

const UP_EffectDataList_s u5m_DFltList = {1,        kMicrocode,          u5m_DFltGetConstPrm,
                                          u5m_DFltPrmInfo, u5m_DFltVarPrmInfo, u5m_DFltTypInfo,
                                          u5m_DFlt, kInputStep,          4};
