// The stereo distortion family: stereo distortion, overdrive and the
// four-model amp simulator; every filter, drive and clip curve is computed
// once and sent to the left and then the right list.

#include "up_sdst.h"

#include "up_cdd_tables.h"
#include "up_prm_info.h"
#include "synth/effects/up_families.h"
#include "synth/effects/up_helpers.h"

#include <initializer_list>

namespace {

const uint16_t kMicrocode[kMicrocodeWords] = {};

const uint16_t kTypeId[9] = {0x4908, 0x4A08, 0x4B08, 0xF306, 0xF307, 0xF308, 0xF309, 0xF30A, 0xF30B};
const uint8_t kPrmSet[9] = {0, 0, 1, 2, 2, 3, 4, 4, 5};
const uint8_t kDstType[9] = {0, 1, 0, 0, 0, 0, 0, 1, 0};

struct Prm {
    uint16_t id, lo, hi;
};
constexpr Prm E = {0xA3, 0, 0};
// Sets 0 and 1 are those of the mono distortion and amp simulator types.
const Prm kSet0[16] = {{0x33, 0, 127}, {0x15, 4, 40}, {0x16, 52, 76}, {0x07, 34, 60}, {0x2B, 0, 127}, E,
                       {0x18, 14, 54}, {0x19, 52, 76}, {0x1B, 1, 120}, {0x08, 1, 127}, {0x40, 0, 127}, E,
                       E, E, E, E};
const Prm kSet1[16] = {{0x33, 0, 127}, {0x4E, 0, 3}, {0x07, 34, 60}, {0x2B, 0, 127}, E, E, E, E, E,
                       {0x08, 1, 127}, {0x40, 0, 127}, E, E, E, E, E};

struct Sets {
    uint16_t ids[6][16];
    uint16_t lo[6][16];
    uint16_t hi[6][16];
    Sets()
    {
        for (int s = 0; s < 6; ++s) {
            // Sets 2 and 4 carry ids 0x05-0x14 with the ranges of set 0,
            // sets 3 and 5 the same ids with the ranges of set 1.
            const Prm* base = (s == 0 || s == 2 || s == 4) ? kSet0 : kSet1;
            for (int k = 0; k < 16; ++k) {
                ids[s][k] = s < 2 ? base[k].id : static_cast<uint16_t>(0x05 + k);
                lo[s][k] = base[k].lo;
                hi[s][k] = base[k].hi;
            }
        }
    }
};
const Sets kSets;

const uint16_t kHidPrmId[5] = {0xFB, 0xFC, 0xFD, 0xFE, 0xFF};
const uint16_t kHidLimit[5][2] = {{52, 76}, {0, 11}, {0, 60}, {40, 88}, {1, 120}};

const uint16_t tacm_sdst_in[2] = {0x00, 0x2C};
const uint16_t tacm_sdst_out[8] = {0x5E, 0x5F, 0x5A, 0x5D, 0x59, 0x5C, 0x58, 0x5B};
const uint16_t tacm_sdst_eq2[5] = {0x0B, 0x07, 0x08, 0x09, 0x0A};
const uint16_t tacm_sdst_eq8[5] = {0x37, 0x33, 0x34, 0x35, 0x36};
const uint16_t tacm_sdst_eq0[3] = {0x03, 0x01, 0x02};
const uint16_t tacm_sdst_eq6[3] = {0x2F, 0x2D, 0x2E};
const uint16_t tacm_sdst_eq1[3] = {0x06, 0x04, 0x05};
const uint16_t tacm_sdst_eq7[3] = {0x32, 0x30, 0x31};
const uint16_t tacm_sdst_eq12[2] = {0x28, 0x29};
const uint16_t tacm_sdst_eq13[2] = {0x54, 0x55};
const uint16_t tacm_sdst_eq5[5] = {0x27, 0x23, 0x24, 0x25, 0x26};
const uint16_t tacm_sdst_eq11[5] = {0x53, 0x4F, 0x50, 0x51, 0x52};
const uint16_t tacm_sdst_eq3[5] = {0x1C, 0x19, 0x1A, 0x1B, 0x1D};
const uint16_t tacm_sdst_eq9[5] = {0x48, 0x45, 0x46, 0x47, 0x49};
const uint16_t tacm_sdst_eq4[5] = {0x22, 0x1E, 0x1F, 0x20, 0x21};
const uint16_t tacm_sdst_eq10[5] = {0x4E, 0x4A, 0x4B, 0x4C, 0x4D};
const uint16_t tacm_sdst_clpl[3] = {0x0C, 0x0D, 0x18};
const uint16_t tacm_sdst_clpr[3] = {0x38, 0x39, 0x44};
const uint16_t tacm_sdst_scl[10] = {0x0E, 0x0F, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17};
const uint16_t tacm_sdst_scr[10] = {0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x40, 0x41, 0x42, 0x43};

// A role's left and right lists.
struct Pair {
    const uint16_t* l;
    const uint16_t* r;
};
const Pair kFree = {tacm_sdst_eq2, tacm_sdst_eq8};
const Pair kHighPass = {tacm_sdst_eq0, tacm_sdst_eq6};
const Pair kLowPass = {tacm_sdst_eq1, tacm_sdst_eq7};
const Pair kSmooth = {tacm_sdst_eq12, tacm_sdst_eq13};
const Pair kLowEq = {tacm_sdst_eq5, tacm_sdst_eq11};
const Pair kLowPass2 = {tacm_sdst_eq3, tacm_sdst_eq9};
const Pair kMidEq = {tacm_sdst_eq4, tacm_sdst_eq10};
const Pair kDrive = {tacm_sdst_clpl, tacm_sdst_clpr};
const Pair kClip = {tacm_sdst_scl, tacm_sdst_scr};

uint8_t localType(const UP_CBlock_s* ctx)
{
    return ctx->typeIndex <= 8 ? ctx->typeIndex : 0;
}

void both(UP_CBlock_s* ctx, uint16_t n, const int16_t* v, const Pair& p)
{
    ctx->uS_SendCoef(ctx, n, v, p.l);
    ctx->uS_SendCoef(ctx, n, v, p.r);
}

void iir(UP_CBlock_s* ctx, int32_t order, int32_t shift, int32_t type, int32_t freq, int32_t gain, int32_t q,
         const Pair& p)
{
    int16_t c[8] = {};
    up_SetIIR(ctx->sampleRate, order, shift, shift, type, freq, gain, q, c);
    both(ctx, order == 2 ? 5 : 3, c, p);
}

void sio(UP_CBlock_s* ctx)
{
    int16_t v[2];
    v[0] = v[1] = up_GetLvlCoe(64, 2);
    ctx->uS_SendCoef(ctx, 2, v, tacm_sdst_in);
    v[0] = v[1] = up_GetLvlCoe(64, 2);
    ctx->uS_SendCoef(ctx, 2, v, tacm_sdst_out);
}

void sflat(UP_CBlock_s* ctx)
{
    iir(ctx, 2, 1, 11, 0, 64, 0, kFree);
}

void sheq(UP_CBlock_s* ctx)
{
    iir(ctx, 2, 1, ctx->Hprm[1], ctx->Hprm[2], ctx->Hprm[3], ctx->Hprm[4], kFree);
}

void sfir(UP_CBlock_s* ctx)
{
    int16_t rec[8] = {};
    up_SetFIR(1, 0, 10, 64, rec);
    both(ctx, 2, rec, kSmooth);
}

void spre(UP_CBlock_s* ctx)
{
    const uint8_t* b = up_tb_dst[kDstType[localType(ctx)]];
    iir(ctx, 1, 1, 1, b[0], 64, 0, kHighPass);
    iir(ctx, 1, 1, 0, b[1], 64, 0, kLowPass);
}

void slowEq(UP_CBlock_s* ctx)
{
    iir(ctx, 2, 4, 2, ctx->Uprm[1], ctx->Uprm[2], 0, kLowEq);
}

void slpf(UP_CBlock_s* ctx)
{
    iir(ctx, 2, 1, 4, ctx->Uprm[3], 64, 7, kLowPass2);
}

void smidEq(UP_CBlock_s* ctx)
{
    iir(ctx, 2, 2, 10, ctx->Uprm[6], ctx->Uprm[7], ctx->Uprm[8], kMidEq);
}

void ssc(UP_CBlock_s* ctx)
{
    int16_t rec[13] = {};
    up_SetDstSc(ctx->Uprm[10], rec);
    both(ctx, 10, rec + 3, kClip);
}

void sdrive(UP_CBlock_s* ctx, int32_t level)
{
    int16_t rec[3] = {};
    up_SetDstDrive(ctx->Uprm[0], level, ctx->blockKind, ctx->driveRef, rec);
    both(ctx, 3, rec, kDrive);
}

void smix(UP_CBlock_s* ctx)
{
    const int32_t m = ctx->blockKind == 1 ? 127 : ctx->Uprm[9];
    const int16_t d = up_GetWetCoe(0, 128 - m, 64, 2);
    const int16_t w = up_GetWetCoe(0, m, ctx->Hprm[0], 2);
    const int16_t v[6] = {d, d, w, w, 0, 0};
    ctx->uS_SendCoef(ctx, 6, v, tacm_sdst_out + 2);
}

void salpf(UP_CBlock_s* ctx)
{
    const uint16_t a = ctx->Uprm[1];
    int32_t g = 64, w = 7;
    if (a == 1)
        g = 56, w = 15;
    else if (a == 2)
        w = 13;
    iir(ctx, 2, 1, 4, ctx->Uprm[2], g, w, kLowPass2);
}

void ampTimer(void* data)
{
    u5m_StAsimAmpType(static_cast<UP_CBlock_s*>(data));
}

void stype(UP_CBlock_s* ctx)
{
    if (ctx->batchFlag == 1) {
        u5m_StAsimAmpType(ctx);
        return;
    }
    const int16_t zeros[6] = {};
    ctx->uS_SendCoef(ctx, 6, zeros, tacm_sdst_out + 2);
    up_TimerAttach(&ctx->timers[1], ampTimer, ctx, 4, 0);
}

void stDst(UP_CBlock_s* ctx, uint8_t mode, uint8_t index)
{
    if (mode == 0) {
        ctx->batchFlag = 1;
        sio(ctx);
        sflat(ctx);
        spre(ctx);
        sfir(ctx);
        slowEq(ctx);
        slpf(ctx);
        smidEq(ctx);
        smix(ctx);
        sdrive(ctx, ctx->Uprm[4]);
        ssc(ctx);
        sheq(ctx);
        ctx->batchFlag = 0;
        return;
    }
    if (!up_DriveUserChange(ctx, mode, index, sheq))
        return;
    switch (index) {
    case 0: case 4: sdrive(ctx, ctx->Uprm[4]); break;
    case 1: case 2: slowEq(ctx); break;
    case 3: slpf(ctx); break;
    case 6: case 7: case 8: smidEq(ctx); break;
    case 9:
        smix(ctx);
        sdrive(ctx, ctx->Uprm[4]);
        break;
    case 10: ssc(ctx); break;
    default: break;
    }
}

void stAsim(UP_CBlock_s* ctx, uint8_t mode, uint8_t index)
{
    if (mode == 0) {
        ctx->batchFlag = 1;
        sio(ctx);
        sflat(ctx);
        sfir(ctx);
        stype(ctx);
        ssc(ctx);
        sheq(ctx);
        ctx->batchFlag = 0;
        return;
    }
    if (!up_DriveUserChange(ctx, mode, index, sheq))
        return;
    switch (index) {
    case 0: case 3: sdrive(ctx, ctx->Uprm[3]); break;
    case 1: stype(ctx); break;
    case 2: salpf(ctx); break;
    case 9:
        smix(ctx);
        sdrive(ctx, ctx->Uprm[3]);
        break;
    case 10: ssc(ctx); break;
    default: break;
    }
}

void u5m_SdstGetConstPrm(UP_CBlock_s*, UP_ConstPrm_s* out)
{
    up_MakeConstPrm(out, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr);
}

void u5m_SdstPrmInfo(UP_CBlock_s* ctx, int32_t kind, UP_PrmInfo_s* out)
{
    up_ListPrmInfo(kind, out, kSets.ids[kPrmSet[localType(ctx)]], 5, kHidPrmId);
}

uint16_t u5m_SdstVarPrmInfo(UP_CBlock_s* ctx, int32_t kind, uint8_t index)
{
    const int s = kPrmSet[localType(ctx)];
    switch (kind) {
    case 0: return index <= 15 ? kSets.hi[s][index] : 0;
    case 1: return index <= 15 ? kSets.lo[s][index] : 0;
    case 2: return index <= 4 ? kHidLimit[index][1] : 0;
    case 3: return index <= 4 ? kHidLimit[index][0] : 0;
    default: return 0;
    }
}

uint16_t u5m_SdstTypInfo(UP_CBlock_s* ctx, int32_t flag)
{
    return flag == 0 ? kTypeId[localType(ctx)] : 0;
}

void u5m_Sdst(UP_CBlock_s* ctx, uint8_t mode, uint8_t index)
{
    if (ctx->typeIndex <= 1)
        stDst(ctx, mode, index);
    else if (ctx->typeIndex == 2)
        stAsim(ctx, mode, index);
}

const uint16_t kInputStep[2] = {0, 0x2C};

} // namespace

void u5m_StAsimAmpType(UP_CBlock_s* ctx)
{
    if (ctx->Uprm[1] == 2) {
        iir(ctx, 1, 1, 11, 0, 64, 0, kHighPass);
        iir(ctx, 1, 1, 0, 51, 64, 0, kLowPass);
        iir(ctx, 2, 2, 2, 26, 69, 0, kMidEq);
        iir(ctx, 2, 4, 10, 34, 58, 19, kLowEq);
    } else {
        const UP_AsimFilter_s* r = up_AsimRow(ctx->Uprm[1]);
        iir(ctx, 1, 1, static_cast<int32_t>(r[0].type), r[0].freq, r[0].gain, 0, kHighPass);
        iir(ctx, 1, 1, static_cast<int32_t>(r[1].type), r[1].freq, r[1].gain, 0, kLowPass);
        iir(ctx, 2, 2, static_cast<int32_t>(r[2].type), r[2].freq, r[2].gain, 0, kMidEq);
        iir(ctx, 2, 4, static_cast<int32_t>(r[3].type), r[3].freq, r[3].gain, r[3].width, kLowEq);
    }
    salpf(ctx);
    smix(ctx);
    sdrive(ctx, ctx->Uprm[3]);
}

const UP_EffectDataList_s u5m_SdstList = {9,        kMicrocode,          u5m_SdstGetConstPrm,
                                          u5m_SdstPrmInfo, u5m_SdstVarPrmInfo, u5m_SdstTypInfo,
                                          u5m_Sdst, kInputStep,          2};
