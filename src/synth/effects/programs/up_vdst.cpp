// The V distortion family: a drive stage modelling five devices, a speaker
// cabinet with a presence control and, in four of its types, a fixed or
// tempo-synchronised delay.

#include "up_vdst.h"

#include "up_delay_prm.h"
#include "up_drive_tables.h"
#include "up_prm_info.h"
#include "up_send.h"
#include "up_vdst_tables.h"
#include "synth/effects/up_families.h"
#include "synth/effects/up_helpers.h"

#include <initializer_list>

namespace {

const uint16_t kMicrocode[kMicrocodeWords] = {};

const uint16_t kTypeId[6] = {0x6202, 0x6200, 0x6203, 0x6201, 0x6701, 0x6700};
const uint8_t kPrmSet[6] = {0, 0, 1, 1, 2, 2};

using Prm = UP_DelayPrm_s;
constexpr Prm E = {0xA3, 0, 0};
constexpr uint16_t kMem = kUP_DelayMemLimit;
const Prm kSets[3][16] = {
    {{0x86, 0, 100}, {0x87, 0, 4}, {0x88, 0, 5}, {0x89, 0, 20}, {0x8A, 0, 100}, E, E, E, E, {0x08, 1, 127}, E, E,
     E, E, E, E},
    {{0x86, 0, 100}, {0x87, 0, 4}, {0x88, 0, 5}, {0x89, 0, 20}, {0x8A, 0, 100}, {0x8B, 1, kMem}, {0x8C, 1, kMem},
     {0x68, 1, kMem}, {0x69, 1, 127}, {0x08, 1, 127}, {0x6A, 0, 127}, {0x0C, 1, 10}, E, E, E, E},
    {{0x86, 0, 100}, {0x87, 0, 4}, {0x88, 0, 5}, {0x89, 0, 20}, {0x8A, 0, 100}, {0x82, 0, 19}, {0x69, 1, 127},
     {0x7F, 1, 127}, {0x80, 1, 127}, {0x08, 1, 127}, {0x6A, 0, 127}, {0x0C, 1, 10}, E, E, E, E},
};
struct IdLists {
    uint16_t ids[3][16];
    IdLists()
    {
        for (int s = 0; s < 3; ++s)
            for (int k = 0; k < 16; ++k)
                ids[s][k] = kSets[s][k].id;
    }
};
const IdLists kIds;
const uint16_t kHidPrmId[1] = {0xFB};

const UP_ConstCoef_s tc_coef0[5] = {{0x19, 32767}, {0x1A, 0}, {0x1D, -7645}, {0x1E, 0}, {0x1F, 23757}};

const uint16_t tacm_vdst_in[4] = {0x00, 0x01, 0x02, 0x03};
const uint16_t tacm_vdst_out[8] = {0x5D, 0x5E, 0x45, 0x47, 0x44, 0x46, 0x5B, 0x5C};
const uint16_t tacm_vdst_coef[6] = {0x11, 0x13, 0x14, 0x16, 0x17, 0x19};
const uint16_t tacm_vdst_dst[4] = {0x0F, 0x18, 0x20, 0x3F};
const uint16_t tacm_vdst_eq0[3] = {0x06, 0x04, 0x05};
const uint16_t tacm_vdst_eq1[5] = {0x0B, 0x07, 0x08, 0x09, 0x0A};
const uint16_t tacm_vdst_eq2[3] = {0x0E, 0x0C, 0x0D};
const uint16_t tacm_vdst_eq3[5] = {0x25, 0x21, 0x23, 0x22, 0x24};
const uint16_t tacm_vdst_eq4[5] = {0x2A, 0x26, 0x27, 0x28, 0x29};
const uint16_t tacm_vdst_eq5[3] = {0x2D, 0x2B, 0x2C};
const uint16_t tacm_vdst_eq6[3] = {0x30, 0x2E, 0x2F};
const uint16_t tacm_vdst_eq7[3] = {0x32, 0x31, 0x33};
const uint16_t tacm_vdst_eq8[3] = {0x36, 0x34, 0x35};
const uint16_t tacm_vdst_eq9[5] = {0x3B, 0x37, 0x38, 0x39, 0x3A};
const uint16_t tacm_vdst_eq10[3] = {0x3E, 0x3C, 0x3D};
const uint16_t tacm_vdst_eq11[3] = {0x49, 0x4A, 0x48};
const uint16_t tacm_vdst_dly[7] = {0x4C, 0x4D, 0x4B, 0x4E, 0x50, 0x4F, 0x51};
const uint16_t tadm_vdst_dly[5] = {0x51, 0x3C, 0x3F, 0x42, 0x45};

const int16_t kDeviceConst[5][5] = {
    {0, 1, 1, 0, 0},
    {0, 0x80, 0x80, 0x2000, 0x2000},
    {0, 0x80, 0x80, 0x1000, 0x1000},
    {0, 0x80, 0x80, 0x1000, 0x1000},
    {0x0D00, 0x80, 0x80, 0x7FFF, 0x7FFF},
};

uint8_t localType(const UP_CBlock_s* ctx)
{
    return ctx->typeIndex <= 5 ? ctx->typeIndex : 0;
}

int device(const UP_CBlock_s* ctx)
{
    return ctx->Uprm[1] <= 4 ? ctx->Uprm[1] : 4;
}

void iir(UP_CBlock_s* ctx, int32_t order, int32_t shift, const UP_VdstFilter_s& f, bool width, const uint16_t* regs)
{
    up_SendIir(ctx, order, shift, static_cast<int32_t>(f.type), f.freq, f.gain, width ? f.width : 0, regs);
}

void sendIO(UP_CBlock_s* ctx)
{
    int16_t v = up_GetLvlCoe(64, 2);
    up_SendValues(ctx, tacm_vdst_in, {v, v});
    v = up_GetLvlCoe(64, 2);
    up_SendValues(ctx, tacm_vdst_out, {v, v});
}

void sendSel(UP_CBlock_s* ctx)
{
    if (ctx->blockVariant != 1)
        up_SendValues(ctx, tacm_vdst_coef + 5, {0x0800});
}

void sendDrive(UP_CBlock_s* ctx)
{
    const int32_t d0 = ctx->Uprm[0] <= 100 ? ctx->Uprm[0] : 100;
    const int dev = device(ctx);
    int32_t a, s, e0;
    if (dev == 0) {
        a = up_DriveTable(d0);
        s = 0x0400;
        e0 = up_DriveTableTransister(0);
    } else if (dev == 1 || dev == 4) {
        a = up_DriveTable(101 + d0);
        s = d0 != 0 ? 4096 : 2048;
        e0 = up_DriveTableVintageTube(0);
    } else {
        a = up_DriveTable(202 + d0);
        s = d0 <= 4 ? up_DriveTableDistortion[d0].scale : 0x4000;
        e0 = up_DriveTableDistortion[0].compensation;
    }
    // The output gain (OUTG, read at x1) is the word as written at the
    // drive's unity point, held there at every drive: the device's low-drive
    // compensation e taken at drive 0, as the amp simulator's output gain is
    // read (as written e falls with the drive, putting a clipped signal up
    // to 18 dB further down).
    const int32_t o = (2 * e0 * up_LevelConvertSqu(ctx->Uprm[4]) + 0x8000) >> 18;
    up_SendValues(ctx, tacm_vdst_dst, {static_cast<int16_t>(a), static_cast<int16_t>(s), up_TruncCoef(o)});
    if (dev == 1) {
        const int32_t g = d0 <= 56 ? 64 + (d0 >> 3) : 72;
        up_SendIir(ctx, 2, 2, 10, 22, g, 30, tacm_vdst_eq9);
    } else if (dev == 4) {
        const int32_t g = d0 <= 48 ? 64 + (d0 >> 4) : 68;
        up_SendIir(ctx, 1, 2, 2, 25, g, 0, tacm_vdst_eq10);
    }
}

void sendLevels(UP_CBlock_s* ctx)
{
    const int16_t L = up_GetLvlCoe(ctx->driveRef, 1);
    up_SendValues(ctx, tacm_vdst_in + 2, {L, L});
    up_SendValues(ctx, tacm_vdst_dst + 3, {up_GetLvlCoe(128 - ctx->driveRef, 1)});
}

void sendDevice(UP_CBlock_s* ctx)
{
    const int dev = device(ctx);
    const int16_t* k = kDeviceConst[dev];
    up_SendValues(ctx, tacm_vdst_coef, {k[0], k[1], k[2], k[3], k[4]});
    const UP_VdstFilter_s* pre = vdist_pre_filter[dev];
    iir(ctx, 1, 1, pre[0], false, tacm_vdst_eq0);
    iir(ctx, 2, 2, pre[1], true, tacm_vdst_eq1);
    iir(ctx, 1, 1, pre[2], false, tacm_vdst_eq2);
    const UP_VdstFilter_s* devf = vdist_device_filter[dev];
    iir(ctx, 1, 2, devf[0], false, tacm_vdst_eq8);
    iir(ctx, 2, 2, devf[1], true, tacm_vdst_eq9);
    iir(ctx, 1, 2, devf[2], false, tacm_vdst_eq10);
    sendLevels(ctx);
    sendDrive(ctx);
}

void sendSpeaker(UP_CBlock_s* ctx)
{
    const int spk = ctx->Uprm[2] <= 5 ? ctx->Uprm[2] : 5;
    const UP_VdstFilter_s* f = vdist_speaker_filter[spk];
    iir(ctx, 2, 2, f[1], true, tacm_vdst_eq4);
    iir(ctx, 1, 1, f[2], false, tacm_vdst_eq5);
    iir(ctx, 1, 2, f[3], false, tacm_vdst_eq6);
    ctx->uS_SendCoef(ctx, 5, up_VdstPresenceLpf(spk, ctx->Uprm[3]), tacm_vdst_eq3);
    ctx->uS_SendCoef(ctx, 3, up_VdstPresenceHighShelf(spk, ctx->Uprm[3]), tacm_vdst_eq7);
    sendLevels(ctx);
}

void sendMix(UP_CBlock_s* ctx)
{
    const int32_t m = ctx->blockKind == 1 ? 127 : ctx->Uprm[9];
    int16_t d, w;
    if (ctx->blockVariant == 1) {
        d = up_GetWetCoe(0, 128 - m, 64, 2);
        w = up_GetWetCoe(0, m, ctx->Hprm[0], 2);
    } else {
        d = up_GetWetCoe(1, 128 - m, 64, 2);
        w = up_GetWetCoe(1, m, ctx->Hprm[0], 1);
    }
    up_SendValues(ctx, tacm_vdst_out + 2, {d, d, w, w});
}

// ---- Delay groups ----

uint32_t delayBase(const UP_CBlock_s* ctx)
{
    return ctx->adrsImage ? ctx->adrsImage[0x51 / 3] : 0;
}

uint32_t dly(const UP_CBlock_s* ctx, uint32_t t)
{
    return delayBase(ctx) + up_CalDly10(ctx->sampleRate, t);
}

void sendFb(UP_CBlock_s* ctx, int32_t x)
{
    const int16_t f = up_CalFb(ctx->blockVariant == 1 ? 516 : 500, x);
    up_SendValues(ctx, tacm_vdst_dly + 2, {static_cast<int16_t>(f >> 1)});
}

void sendDlvl(UP_CBlock_s* ctx)
{
    const int16_t v =
        ctx->blockVariant == 1 ? up_GetWetCoe(0, ctx->Uprm[10], 64, 0) : up_GetOutCoe(1, ctx->Uprm[10], 64, 1);
    up_SendValues(ctx, tacm_vdst_out + 6, {v, v});
}

void sendDamp(UP_CBlock_s* ctx)
{
    int16_t rec[8] = {};
    up_SetFIR(1, 0, ctx->Uprm[11], 64, rec);
    up_SendValues(ctx, tacm_vdst_eq11, {rec[0], rec[1], 0});
}

void tempoTimer(void* data)
{
    u5m_SetVdstTempoDelay(static_cast<UP_CBlock_s*>(data));
}

void tempoChange(UP_CBlock_s* ctx)
{
    if (ctx->batchFlag == 1) {
        u5m_SetVdstTempoDelay(ctx);
        return;
    }
    up_SendValues(ctx, tacm_vdst_in + 2, {0, 0});
    up_SendValues(ctx, tacm_vdst_dst + 3, {0});
    up_TimerAttach(&ctx->timers[1], tempoTimer, ctx, 1, 0);
}

void sendFixedDelay(UP_CBlock_s* ctx, int which)
{
    if (which == 5) {
        const uint32_t a = dly(ctx, ctx->Uprm[5]);
        const uint32_t two[2] = {a, a};
        ctx->uS_SendAdrs(ctx, 2, two, tadm_vdst_dly + 2);
    } else {
        const uint32_t a = dly(ctx, ctx->Uprm[which]);
        ctx->uS_SendAdrs(ctx, 1, &a, tadm_vdst_dly + (which == 6 ? 4 : 1));
    }
}

void commonUser(UP_CBlock_s* ctx, uint8_t index)
{
    switch (index) {
    case 0: case 4: sendDrive(ctx); break;
    case 1: sendDevice(ctx); break;
    case 2: case 3: sendSpeaker(ctx); break;
    case 9: sendMix(ctx); break;
    default: break;
    }
}

void vlDst(UP_CBlock_s* ctx, uint8_t mode, uint8_t index)
{
    switch (mode) {
    case 0:
        ctx->batchFlag = 1;
        sendIO(ctx);
        sendSel(ctx);
        up_SendIir(ctx, 1, 1, 11, 0, 64, 0, tacm_vdst_eq11);
        sendDevice(ctx);
        sendSpeaker(ctx);
        sendMix(ctx);
        ctx->batchFlag = 0;
        break;
    case 1: commonUser(ctx, index); break;
    case 2:
        if (index == 0)
            sendMix(ctx);
        break;
    default: break;
    }
}

void delayInitStart(UP_CBlock_s* ctx)
{
    ctx->batchFlag = 1;
    sendIO(ctx);
    sendSel(ctx);
    up_SendValues(ctx, tacm_vdst_dly, {0x2000, 0x2000});
    up_SendValues(ctx, tacm_vdst_dly + 3, {0x7FFF, 0x7FFF});
    sendDevice(ctx);
    sendSpeaker(ctx);
}

void delayInitEnd(UP_CBlock_s* ctx)
{
    sendMix(ctx);
    sendDlvl(ctx);
    sendDamp(ctx);
    ctx->batchFlag = 0;
}

void vlDstDly(UP_CBlock_s* ctx, uint8_t mode, uint8_t index)
{
    switch (mode) {
    case 0:
        delayInitStart(ctx);
        sendFixedDelay(ctx, 5);
        sendFixedDelay(ctx, 6);
        sendFixedDelay(ctx, 7);
        sendFb(ctx, ctx->Uprm[8]);
        delayInitEnd(ctx);
        break;
    case 1:
        switch (index) {
        case 5: case 6: case 7: sendFixedDelay(ctx, index); break;
        case 8: sendFb(ctx, ctx->Uprm[8]); break;
        case 10: sendDlvl(ctx); break;
        case 11: sendDamp(ctx); break;
        default: commonUser(ctx, index); break;
        }
        break;
    case 2:
        if (index == 0) {
            sendMix(ctx);
            sendDlvl(ctx);
        }
        break;
    default: break;
    }
}

void vlDstTDly(UP_CBlock_s* ctx, uint8_t mode, uint8_t index)
{
    switch (mode) {
    case 0:
        delayInitStart(ctx);
        tempoChange(ctx);
        sendFb(ctx, ctx->Uprm[6]);
        delayInitEnd(ctx);
        break;
    case 1:
        switch (index) {
        case 5: case 7: case 8: tempoChange(ctx); break;
        case 6: sendFb(ctx, ctx->Uprm[6]); break;
        case 10: sendDlvl(ctx); break;
        case 11: sendDamp(ctx); break;
        default: commonUser(ctx, index); break;
        }
        break;
    case 2:
        if (index == 0) {
            sendMix(ctx);
            sendDlvl(ctx);
        }
        break;
    case 20:
        if (index == 11)
            tempoChange(ctx);
        break;
    default: break;
    }
}

void u5m_VdstGetConstPrm(UP_CBlock_s*, UP_ConstPrm_s* out)
{
    up_MakeConstPrm(out, sizeof tc_coef0, tc_coef0, 0, nullptr, 0, nullptr, 0, nullptr);
}

void u5m_VdstPrmInfo(UP_CBlock_s* ctx, int32_t kind, UP_PrmInfo_s* out)
{
    up_ListPrmInfo(kind, out, kIds.ids[kPrmSet[localType(ctx)]], 1, kHidPrmId);
}

uint16_t u5m_VdstVarPrmInfo(UP_CBlock_s* ctx, int32_t kind, uint8_t index)
{
    const Prm* set = kSets[kPrmSet[localType(ctx)]];
    switch (kind) {
    case 0: case 1: return up_DelayPrmLimit(ctx, set, kind, index);
    case 2: return index == 0 ? 76 : 0;
    case 3: return index == 0 ? 52 : 0;
    default: return 0;
    }
}

uint16_t u5m_VdstTypInfo(UP_CBlock_s* ctx, int32_t flag)
{
    return flag == 0 ? kTypeId[localType(ctx)] : 0;
}

void u5m_Vdst(UP_CBlock_s* ctx, uint8_t mode, uint8_t index)
{
    switch (ctx->typeIndex) {
    case 0: case 1: vlDst(ctx, mode, index); break;
    case 2: case 3: vlDstDly(ctx, mode, index); break;
    case 4: case 5: vlDstTDly(ctx, mode, index); break;
    default: break;
    }
}

const uint16_t kInputStep[2] = {0, 1};

} // namespace

void u5m_SetVdstTempoDelay(UP_CBlock_s* ctx)
{
    up_SendTempoDelayTaps(ctx, 5, delayBase(ctx), tadm_vdst_dly + 1);
    sendLevels(ctx);
}

const UP_EffectDataList_s u5m_VdstList = {6,        kMicrocode,          u5m_VdstGetConstPrm,
                                          u5m_VdstPrmInfo, u5m_VdstVarPrmInfo, u5m_VdstTypInfo,
                                          u5m_Vdst, kInputStep,          2};
