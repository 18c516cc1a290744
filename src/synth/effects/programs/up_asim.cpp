// The amp simulator family: one amp simulator with seven amp models, a
// square-law output level and a mute-and-restore protocol around model
// changes.

#include "up_asim.h"

#include "up_cdd_tables.h"
#include "up_drive_tables.h"
#include "up_prm_info.h"
#include "up_send.h"
#include "synth/effects/up_families.h"
#include "synth/effects/up_helpers.h"

#include <initializer_list>

namespace {

const uint16_t kMicrocode[kMicrocodeWords] = {};

const uint16_t kUsrPrmId[16] = {0x6B, 0x4E, 0x07, 0x2B, 0xA3, 0xA3, 0xA3, 0xA3,
                                0xA3, 0x08, 0xA3, 0xA3, 0xA3, 0xA3, 0xA3, 0xA3};
const uint16_t kUsrPrmLimit[16][2] = {{0, 127}, {0, 6}, {34, 60}, {0, 127}, {}, {}, {}, {},
                                      {},       {1, 127}, {},      {},       {}, {}, {}, {}};
const uint16_t kHidPrmId[2] = {0xFB, 0x10C};
const uint16_t kHidLimit[2][2] = {{52, 76}, {52, 76}};

const UP_ConstCoef_s tc_asim_coef[9] = {{0x17, 0},    {0x1A, -7645}, {0x1B, 0},    {0x1C, 23757}, {0x16, 32767},
                                        {0x00, 8192}, {0x01, 8192},  {0x42, 8192}, {0x43, 8192}};

const uint16_t tacm_asim_in[4] = {0x00, 0x01, 0x02, 0x03};
const uint16_t tacm_asim_coef[5] = {0x0E, 0x10, 0x11, 0x13, 0x14};
const uint16_t tacm_asim_dst[5] = {0x0C, 0x15, 0x1D, 0x30, 0x31};
const uint16_t tacm_asim_out[8] = {0x42, 0x43, 0x3C, 0x3F, 0x3D, 0x40, 0x3E, 0x41};
const uint16_t tacm_asim_eq0[5] = {0x08, 0x04, 0x05, 0x06, 0x07};
const uint16_t tacm_asim_eq1[3] = {0x0B, 0x09, 0x0A};
const uint16_t tacm_asim_eq2[3] = {0x20, 0x1E, 0x1F};
const uint16_t tacm_asim_eq3[5] = {0x25, 0x21, 0x22, 0x23, 0x24};
const uint16_t tacm_asim_eq4[5] = {0x2A, 0x26, 0x27, 0x28, 0x29};
const uint16_t tacm_asim_eq5[5] = {0x2F, 0x2B, 0x2C, 0x2D, 0x2E};

// The seven amp models (amp type 0-6), five filter specifications each.
const UP_AsimFilter_s asim2_filt_type[7][5] = {
    {{11, 64, 0, 0, 0}, {11, 64, 0, 0, 0}, {11, 64, 0, 0, 0}, {11, 64, 0, 0, 0}, {11, 64, 0, 0, 0}},
    {{1, 64, 25, 0, 0}, {0, 64, 48, 0, 0}, {11, 64, 0, 0, 0}, {2, 76, 25, 0, 0}, {7, 76, 38, 0, 0}},
    {{1, 64, 23, 0, 0}, {0, 64, 51, 0, 0}, {11, 64, 0, 0, 0}, {2, 69, 26, 0, 0}, {10, 58, 34, 19, 0}},
    {{1, 64, 26, 0, 0}, {0, 64, 41, 0, 0}, {11, 64, 0, 0, 0}, {2, 76, 15, 0, 0}, {10, 76, 43, 20, 0}},
    {{1, 64, 11, 0, 0}, {0, 64, 47, 0, 0}, {10, 68, 14, 20, 0}, {10, 69, 35, 20, 0}, {10, 74, 41, 20, 0}},
    {{1, 64, 14, 0, 0}, {0, 64, 47, 0, 0}, {10, 69, 14, 20, 0}, {10, 61, 34, 50, 0}, {3, 70, 38, 30, 0}},
    {{1, 64, 11, 0, 0}, {0, 64, 47, 0, 0}, {2, 66, 14, 0, 0}, {10, 56, 21, 60, 0}, {10, 52, 36, 60, 0}},
};

void sendIir(UP_CBlock_s* ctx, int32_t order, int32_t shift, const UP_AsimFilter_s& f, const uint16_t* regs)
{
    int16_t c[8] = {};
    up_SetIIR(ctx->sampleRate, order, shift, shift, static_cast<int32_t>(f.type), f.freq, f.gain, f.width, c);
    ctx->uS_SendCoef(ctx, order == 2 ? 5 : 3, c, regs);
}

void sendDrive(UP_CBlock_s* ctx)
{
    const int32_t drive = ctx->Uprm[0];
    const int32_t t = drive * 100 / 127;
    const int32_t u = ctx->Uprm[3] * 100 / 127;
    const int16_t a = static_cast<int16_t>(up_DriveTable(101 + t));
    const int16_t c = drive != 0 ? 4096 : 2048;
    // The output gain (OUTG, read at x2) is the word as written at the
    // drive's unity point, held there at every drive: p = LevelConvertSqu[u]
    // x e with the low-drive compensation e at drive 0 (32767), so a
    // saturated signal leaves at the level drive 0 gives it; the drive sets
    // how hard the signal clips, not the level it leaves at. As written e
    // falls to 4096 by drive 6, and with the waveshaper's stages saturating
    // at full scale that put a clipped signal 18 dB further down.
    const int32_t p = static_cast<int32_t>(up_LevelConvertSqu(u)) * up_DriveTableVintageTube(0);
    const int32_t o = ctx->blockVariant == 1 ? (p + 0x4000) >> 15 : (2 * p + 0x8000) >> 19;
    up_SendValues(ctx, tacm_asim_dst, {a, c, up_TruncCoef(o)});
}

void sendLpf(UP_CBlock_s* ctx)
{
    const uint16_t a = ctx->Uprm[1];
    int32_t g = 64, w = 7;
    if (a == 2)
        w = 15;
    else if (a == 1)
        g = 56, w = 15;
    else if (a == 6)
        g = 67, w = 15;
    int16_t c[8] = {};
    up_SetIIR(ctx->sampleRate, 1, 2, 2, 0, ctx->Uprm[2], g, w, c);
    ctx->uS_SendCoef(ctx, 3, c, tacm_asim_eq2);
}

void sendMix(UP_CBlock_s* ctx)
{
    int32_t m;
    if (ctx->blockKind == 1) {
        m = 127;
        up_SendValues(ctx, tacm_asim_dst + 3, {0x4000});
    } else {
        m = ctx->Uprm[9];
        up_SendValues(ctx, tacm_asim_dst + 3, {0x2D4F});
    }
    const int16_t d = up_GetWetCoe(0, 128 - m, 64, 2);
    const int16_t w = up_GetWetCoe(0, m, ctx->Hprm[0], 2);
    up_SendValues(ctx, tacm_asim_out, {0x2000, 0x2000, d, d, w, w, 0, 0});
}

void ampTimer(void* data)
{
    u5m_SetAmpSim2AmpType(static_cast<UP_CBlock_s*>(data));
}

void ampType(UP_CBlock_s* ctx)
{
    if (ctx->batchFlag == 1) {
        u5m_SetAmpSim2AmpType(ctx);
    } else {
        up_SendValues(ctx, tacm_asim_in + 2, {0, 0});
        up_SendValues(ctx, tacm_asim_dst + 4, {0});
        up_TimerAttach(&ctx->timers[1], ampTimer, ctx, 4, 0);
    }
    sendLpf(ctx);
}

void u5m_AmpSim2(UP_CBlock_s* ctx, uint8_t mode, uint8_t index)
{
    switch (mode) {
    case 0:
        ctx->batchFlag = 1;
        up_SendValues(ctx, tacm_asim_coef, {0, 0x80, 0x80, 0x2000, 0x2000});
        u5m_AmpSim2MuteOff(ctx);
        sendDrive(ctx);
        ampType(ctx);
        sendLpf(ctx);
        sendMix(ctx);
        sendMix(ctx);
        ctx->batchFlag = 0;
        break;
    case 1:
        switch (index) {
        case 0: case 3: sendDrive(ctx); break;
        case 1: ampType(ctx); break;
        case 2: sendLpf(ctx); break;
        case 9: sendMix(ctx); break;
        default: break;
        }
        break;
    case 2:
        if (index == 0)
            sendMix(ctx);
        else if (index == 1)
            u5m_AmpSim2MuteOff(ctx);
        break;
    default: break;
    }
}

void u5m_AsimGetConstPrm(UP_CBlock_s*, UP_ConstPrm_s* out)
{
    up_MakeConstPrm(out, sizeof tc_asim_coef, tc_asim_coef, 0, nullptr, 0, nullptr, 0, nullptr);
}

void u5m_AsimPrmInfo(UP_CBlock_s*, int32_t kind, UP_PrmInfo_s* out)
{
    up_ListPrmInfo(kind, out, kUsrPrmId, 2, kHidPrmId);
}

uint16_t u5m_AsimVarPrmInfo(UP_CBlock_s*, int32_t kind, uint8_t index)
{
    switch (kind) {
    case 0: return index <= 15 ? kUsrPrmLimit[index][1] : 0;
    case 1: return index <= 15 ? kUsrPrmLimit[index][0] : 0;
    case 2: return index <= 1 ? kHidLimit[index][1] : 0;
    case 3: return index <= 1 ? kHidLimit[index][0] : 0;
    default: return 0;
    }
}

uint16_t u5m_AsimTypInfo(UP_CBlock_s*, int32_t flag)
{
    return flag == 0 ? 0x4B01 : 0;
}

void u5m_Asim(UP_CBlock_s* ctx, uint8_t mode, uint8_t index)
{
    if (ctx->typeIndex == 0)
        u5m_AmpSim2(ctx, mode, index);
}

const uint16_t kInputStep[2] = {0, 1};

} // namespace

void u5m_AmpSim2MuteOff(UP_CBlock_s* ctx)
{
    const int32_t k = ctx->blockVariant == 1 ? 1 : 2;
    const int16_t L = up_GetLvlCoe(ctx->driveRef, k);
    int32_t trim = static_cast<int32_t>(ctx->Hprm[1]) - 40;
    trim = trim < 0 ? 0 : (trim > 48 ? 48 : trim);
    const int16_t x = up_TruncCoef(static_cast<double>(L >> 1) * static_cast<double>(up_Tables().powFil[trim]));
    up_SendValues(ctx, tacm_asim_in + 2, {x, x});
    const int16_t z = up_GetLvlCoe(128 - ctx->driveRef, ctx->blockVariant == 1 ? 2 : 1);
    up_SendValues(ctx, tacm_asim_dst + 4, {z});
}

void u5m_SetAmpSim2AmpType(UP_CBlock_s* ctx)
{
    const UP_AsimFilter_s* r = asim2_filt_type[ctx->Uprm[1] < 7 ? ctx->Uprm[1] : 6];
    sendIir(ctx, 2, 2, r[0], tacm_asim_eq0);
    sendIir(ctx, 1, 1, r[1], tacm_asim_eq1);
    sendIir(ctx, 2, 1, r[2], tacm_asim_eq3);
    sendIir(ctx, 2, 2, r[3], tacm_asim_eq4);
    sendIir(ctx, 2, 4, r[4], tacm_asim_eq5);
    u5m_AmpSim2MuteOff(ctx);
}

const UP_EffectDataList_s u5m_AsimList = {1,        kMicrocode,          u5m_AsimGetConstPrm,
                                          u5m_AsimPrmInfo, u5m_AsimVarPrmInfo, u5m_AsimTypInfo,
                                          u5m_Asim, kInputStep,          2};
