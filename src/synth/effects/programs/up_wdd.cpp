// The wah, distortion and delay family: a touch wah, a distortion or
// overdrive stage and a delay (fixed or tempo-synchronised) with a dry/wet
// mixer, in one micro-program.

#include "up_wdd.h"

#include "up_cdd_tables.h"
#include "up_cmp_tables.h"
#include "up_delay_prm.h"
#include "up_prm_info.h"
#include "up_send.h"
#include "synth/effects/up_families.h"
#include "synth/effects/up_helpers.h"

#include <initializer_list>

namespace {

const uint16_t kMicrocode[kMicrocodeWords] = {};

const uint16_t kTypeId[6] = {0x6100, 0x6101, 0x6600, 0x6601, 0xF304, 0xF305};
const uint8_t kSet[6] = {0, 0, 1, 1, 2, 3};
const uint8_t kDstType[6] = {0, 1, 0, 1, 0, 0};

using Prm = UP_DelayPrm_s;
constexpr Prm E = {0xA3, 0, 0};
constexpr uint16_t kMem = kUP_DelayMemLimit;
const Prm kSet0[16] = {{0x81, 1, kMem},  {0x69, 1, 127},  {0x6A, 0, 127},  {0x6B, 0, 127},  {0x6C, 0, 127},
                       {0x6D, 52, 76},   {0x6E, 52, 76},  E,               E,               {0x08, 1, 127},
                       {0x73, 0, 127},   {0x74, 0, 127},  {0x75, 10, 120}, {0x43, 52, 67},  E,
                       E};
const Prm kSet1[16] = {{0x82, 0, 19},    {0x69, 1, 127},  {0x6A, 0, 127},  {0x6B, 0, 127},  {0x6C, 0, 127},
                       {0x6D, 52, 76},   {0x6E, 52, 76},  {0x7F, 1, 127},  {0x80, 1, 127},  {0x08, 1, 127},
                       {0x73, 0, 127},   {0x74, 0, 127},  {0x75, 10, 120}, {0x43, 52, 67},  E,
                       E};
const Prm kSet23[16] = {{0x05, 1, kMem}, {0x06, 1, 127},  {0x07, 0, 127},  {0x08, 0, 127},  {0x09, 0, 127},
                        {0x0A, 52, 76},  {0x0B, 52, 76},  {0x0C, 0, 0},    {0x0D, 0, 0},    {0x0E, 1, 127},
                        {0x0F, 0, 19},   {0x10, 0, 15},   {0x11, 79, 121}, {0x12, 0, 7},    {0x13, 0, 0},
                        {0x14, 0, 0}};
const Prm* const kSets[4] = {kSet0, kSet1, kSet23, kSet23};
struct IdLists {
    uint16_t ids[4][16];
    IdLists()
    {
        for (int s = 0; s < 4; ++s)
            for (int k = 0; k < 16; ++k)
                ids[s][k] = kSets[s][k].id;
    }
};
const IdLists kIds;
const uint16_t kHidPrmId[1] = {0xFB};

const UP_ConstCoef_s tc_coef0[4] = {{0x09, -32768}, {0x4A, 0}, {0x19, 8192}, {0x4D, 32767}};

const uint16_t tacm_wdd_in[5] = {0x00, 0x0A, 0x11, 0x12, 0x19};
const uint16_t tacm_wdd_out[8] = {0x5E, 0x5F, 0x5A, 0x5D, 0x58, 0x5B, 0x59, 0x5C};
const uint16_t tacm_wdd_wah[5] = {0x16, 0x47, 0x49, 0x48, 0x4C};
const uint16_t tacm_wdd_flt[2] = {0x4E, 0x4D};
const uint16_t tacm_wdd_env[4] = {0x17, 0x40, 0x42, 0x3F};
const uint16_t tacm_wdd_eq4[3] = {0x15, 0x13, 0x14};
const uint16_t tacm_wdd_eq11[2] = {0x07, 0x08};
const uint16_t tacm_wdd_eq0[3] = {0x03, 0x01, 0x02};
const uint16_t tacm_wdd_eq2[3] = {0x0D, 0x0B, 0x0C};
const uint16_t tacm_wdd_eq1[3] = {0x06, 0x04, 0x05};
const uint16_t tacm_wdd_eq3[3] = {0x10, 0x0E, 0x0F};
const uint16_t tacm_wdd_eq5[3] = {0x1C, 0x1A, 0x1B};
const uint16_t tacm_wdd_eq6[3] = {0x1F, 0x1D, 0x1E};
const uint16_t tacm_wdd_eq7[3] = {0x46, 0x44, 0x45};
const uint16_t tacm_wdd_eq8[5] = {0x32, 0x2E, 0x2F, 0x30, 0x31};
const uint16_t tacm_wdd_eq9[5] = {0x37, 0x33, 0x34, 0x35, 0x36};
const uint16_t tacm_wdd_eq10[5] = {0x3C, 0x38, 0x39, 0x3A, 0x3B};
const uint16_t tacm_wdd_clp[3] = {0x21, 0x22, 0x2D};
const uint16_t tacm_wdd_sc[10] = {0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2A, 0x2B, 0x2C};
const uint16_t tacm_wdd_dly[7] = {0x52, 0x53, 0x51, 0x54, 0x56, 0x55, 0x57};
const uint16_t tadm_wdd_dly[5] = {0x54, 0x03, 0x45, 0x48, 0x4B};

// The micro-code steps whose word 0 switches the drive stage.
constexpr uint16_t kDriveSteps[2] = {88, 91};
constexpr uint16_t kDriveOn = 0x3600;
constexpr uint16_t kDriveOff = 0x2800;

uint8_t localType(const UP_CBlock_s* ctx)
{
    return ctx->typeIndex <= 5 ? ctx->typeIndex : 0;
}

const uint8_t* dstRow(const UP_CBlock_s* ctx)
{
    return up_tb_dst[kDstType[localType(ctx)]];
}

// The dB factor of driveRef (10^((driveRef - 64) / 20)).
float drivePow(const UP_CBlock_s* ctx)
{
    int32_t i = static_cast<int32_t>(ctx->driveRef) - 40;
    i = i < 0 ? 0 : (i > 48 ? 48 : i);
    return up_Tables().powFil[i];
}

uint32_t delayBase(const UP_CBlock_s* ctx)
{
    return ctx->adrsImage ? ctx->adrsImage[0x54 / 3] : 0;
}

void sendIO(UP_CBlock_s* ctx)
{
    const int16_t v = up_GetLvlCoe(64, 2);
    up_SendValues(ctx, tacm_wdd_in, {v, v});
    up_SendValues(ctx, tacm_wdd_out, {v, v});
}

void sendFixedGroups(UP_CBlock_s* ctx)
{
    const bool v1 = ctx->blockVariant == 1;
    const uint8_t* b = dstRow(ctx);
    up_SendValues(ctx, tacm_wdd_wah + 3, {0, static_cast<int16_t>(v1 ? 0 : 128)});       // MODE
    up_SendIir(ctx, 1, 1, 1, 0, v1 ? 70 : 64, 0, tacm_wdd_eq4);                         // ENVHPF
    up_SendValues(ctx, tacm_wdd_dly + 3, {0x7FFF, 0x7FFF, 0, 0});                         // DLYFIX
    int16_t fir[8] = {};
    up_SetFIR(1, 0, 10, 64, fir);
    ctx->uS_SendCoef(ctx, 2, fir, tacm_wdd_eq11);                                // FIR
    up_SendIir(ctx, 1, 1, 2, 28, 66, 0, tacm_wdd_eq0, tacm_wdd_eq2);                    // SHELVES
    up_SendIir(ctx, 1, 2, 3, 46, 64, 0, tacm_wdd_eq1, tacm_wdd_eq3);
    up_SendIir(ctx, 1, 1, 1, b[0], 64, 0, tacm_wdd_eq5);                                // PRE
    up_SendIir(ctx, 1, 1, 0, b[1], 64, 0, tacm_wdd_eq6);
    if (v1)                                                                      // LPF
        up_SendIir(ctx, 2, 1, 0, b[2], 64, 10, tacm_wdd_eq8);
    else
        up_SendIir(ctx, 2, 1, 4, b[2], 64, 7, tacm_wdd_eq8);
    up_SendIir(ctx, 1, 1, 0, v1 ? 51 : 54, v1 ? 73 : 64, 0, tacm_wdd_eq7);              // SMOOTH
}

void sendDly(UP_CBlock_s* ctx)
{
    const uint32_t x = delayBase(ctx) + up_CalDly10(ctx->sampleRate, ctx->Uprm[0]);
    const uint32_t four[4] = {x, x, x, x};
    ctx->uS_SendAdrs(ctx, 4, four, tadm_wdd_dly + 1);
}

void sendFb(UP_CBlock_s* ctx)
{
    const int16_t f = up_CalFb(ctx->blockVariant == 1 ? 516 : 500, ctx->Uprm[1]);
    up_SendValues(ctx, tacm_wdd_dly + 2, {static_cast<int16_t>(f >> 1)});
}

void sendDlvl(UP_CBlock_s* ctx)
{
    const int16_t v = up_GetOutCoe(1, ctx->Uprm[2], 64, 2);
    up_SendValues(ctx, tacm_wdd_out + 6, {v, v});
}

void sendLow(UP_CBlock_s* ctx)
{
    up_SendIir(ctx, 2, 4, 2, dstRow(ctx)[3], ctx->Uprm[5], 0, tacm_wdd_eq10);
}

void sendMid(UP_CBlock_s* ctx)
{
    up_SendIir(ctx, 2, 1, 10, dstRow(ctx)[4], ctx->Uprm[6], 10, tacm_wdd_eq9);
}

void sendDelayMix(UP_CBlock_s* ctx)
{
    const int32_t a = ctx->blockKind == 1 ? 127 : ctx->Uprm[9];
    const int32_t t = ctx->Uprm[3] == 0 ? 67 : 64;
    up_SendValues(ctx, tacm_wdd_dly, {up_GetWetCoe(0, a, ctx->Hprm[0], 1), up_GetWetCoe(0, 128 - a, t, 2)});
}

void sendDriveMix(UP_CBlock_s* ctx)
{
    const bool v1 = ctx->blockVariant == 1;
    int16_t rec[13] = {};
    up_SetDstDrive(ctx->Uprm[3], ctx->Uprm[4], ctx->blockKind, v1 ? ctx->driveRef - 3 : ctx->driveRef, rec);
    if (v1)
        rec[2] = static_cast<int16_t>(static_cast<uint16_t>(rec[2]) << 1);
    ctx->uS_SendCoef(ctx, 3, rec, tacm_wdd_clp);
    up_SetDstSc(dstRow(ctx)[5], rec);
    ctx->uS_SendCoef(ctx, 10, rec + 3, tacm_wdd_sc);
    int32_t m;
    if (ctx->blockKind == 1) {
        up_SendValues(ctx, tacm_wdd_in + 4, {static_cast<int16_t>(v1 ? 0x1FFF : 0x3FFF)});
        const int16_t v = up_GetLvlCoe(64, 1);
        up_SendValues(ctx, tacm_wdd_in + 2, {v, v});
        m = 127;
    } else {
        m = ctx->Uprm[9];
        up_SendValues(ctx, tacm_wdd_in + 4, {static_cast<int16_t>(v1 ? 0x16A0 : 0x2D41)});
        const int16_t v = static_cast<int16_t>(static_cast<float>(up_GetLvlCoe(64, 1)) * 0.70710677f);
        up_SendValues(ctx, tacm_wdd_in + 2, {v, v});
    }
    const bool drive = ctx->Uprm[3] != 0;
    for (uint16_t step : kDriveSteps)
        ctx->uS_SendMcode16bitData(ctx, step, 0, drive ? kDriveOn : kDriveOff);
    const int32_t t = drive ? 64 : 67;
    const int16_t d = up_GetWetCoe(0, 128 - m, t, 2);
    const int16_t w = up_GetWetCoe(0, m, ctx->Hprm[0], 2);
    up_SendValues(ctx, tacm_wdd_out + 2, {d, d, w, w});
    sendDelayMix(ctx);
}

void sendSens(UP_CBlock_s* ctx)
{
    const int32_t u = ctx->Uprm[10];
    const float p = drivePow(ctx);
    if (ctx->blockVariant == 1) {
        up_SendValues(ctx, tacm_wdd_wah + 1, {static_cast<int16_t>(360 * u < 0x7FFF ? 360 * u : 0x7FFF)});
        const int32_t s = u < 33 ? 144 * u : 9 * u - 288;
        const float c = u < 33 ? 4096.0f : 8704.0f;
        up_SendValues(ctx, tacm_wdd_wah, {up_TruncCoef(static_cast<float>(s) * p + c)});
    } else {
        up_SendValues(ctx, tacm_wdd_wah + 1, {0x7FFF});
        // Above 32767 (a sensitivity above 80 at a raised drive reference)
        // the coefficient saturates.
        up_SendValues(ctx, tacm_wdd_wah, {up_TruncCoef(static_cast<float>(258 * u) * p)});
    }
}

void sendBase(UP_CBlock_s* ctx)
{
    const int32_t c = ctx->Uprm[11];
    const int32_t p = ctx->blockVariant == 1 ? 0x1A4B + ((0x0CCD * c) >> 4) : 0x1F45 + ((0x0C2D * c) >> 4);
    up_SendValues(ctx, tacm_wdd_wah + 2, {static_cast<int16_t>(static_cast<uint16_t>(p))});
}

void sendReso(UP_CBlock_s* ctx)
{
    const int32_t r = ctx->Uprm[12];
    up_SendValues(ctx, tacm_wdd_flt, {r < 11 ? static_cast<int16_t>(-32768) : up_TruncCoef(-327680.0 / r)});
}

void sendRel(UP_CBlock_s* ctx)
{
    if (ctx->blockVariant == 1) {
        const int32_t i = (static_cast<int32_t>(ctx->Uprm[13]) - 52) & 0xFF;
        const uint16_t r = up_cmp_Release(i < 15 ? i : 15);
        const int16_t rs = static_cast<int16_t>(r);
        up_SendValues(ctx, tacm_wdd_env,
                      {rs, rs, static_cast<int16_t>(static_cast<uint16_t>(-2 * static_cast<int32_t>(r))), 0});
    } else {
        const uint16_t r = up_cmp_Release(static_cast<int32_t>(ctx->Uprm[13]) - 52);
        const int16_t rs = static_cast<int16_t>(r);
        up_SendValues(ctx, tacm_wdd_env, {rs, rs, static_cast<int16_t>(static_cast<uint16_t>(32768 - r)), 0});
    }
}

void tempoTimer(void* data)
{
    u5m_SetWddTempoDelay(static_cast<UP_CBlock_s*>(data));
}

void tempoChange(UP_CBlock_s* ctx)
{
    if (ctx->batchFlag == 1) {
        u5m_SetWddTempoDelay(ctx);
        return;
    }
    up_SendValues(ctx, tacm_wdd_dly, {0, 0});
    up_TimerAttach(&ctx->timers[1], tempoTimer, ctx, 1, 0);
}

// The user indexes both algorithms share.
void commonUser(UP_CBlock_s* ctx, uint8_t index)
{
    switch (index) {
    case 1: sendFb(ctx); break;
    case 2: sendDlvl(ctx); break;
    case 3: case 4: case 9: sendDriveMix(ctx); break;
    case 5: sendLow(ctx); break;
    case 6: sendMid(ctx); break;
    case 10: sendSens(ctx); break;
    case 11: sendBase(ctx); break;
    case 12: sendReso(ctx); break;
    case 13: sendRel(ctx); break;
    default: break;
    }
}

void wahDstDly(UP_CBlock_s* ctx, uint8_t mode, uint8_t index)
{
    switch (mode) {
    case 0:
        ctx->batchFlag = 1;
        sendIO(ctx);
        sendFixedGroups(ctx);
        sendDly(ctx);
        sendFb(ctx);
        sendDlvl(ctx);
        sendDriveMix(ctx);
        sendLow(ctx);
        sendMid(ctx);
        sendSens(ctx);
        sendBase(ctx);
        sendReso(ctx);
        sendRel(ctx);
        sendDriveMix(ctx);
        ctx->batchFlag = 0;
        break;
    case 1:
        if (index == 0)
            sendDly(ctx);
        else
            commonUser(ctx, index);
        break;
    case 2:
        if (index == 0)
            sendDriveMix(ctx);
        break;
    default: break;
    }
}

void wahDstTDly(UP_CBlock_s* ctx, uint8_t mode, uint8_t index)
{
    switch (mode) {
    case 0:
        ctx->batchFlag = 1;
        sendIO(ctx);
        sendFixedGroups(ctx);
        tempoChange(ctx);
        sendFb(ctx);
        sendDlvl(ctx);
        sendLow(ctx);
        sendMid(ctx);
        sendDriveMix(ctx);
        sendSens(ctx);
        sendBase(ctx);
        sendReso(ctx);
        sendRel(ctx);
        sendDriveMix(ctx);
        ctx->batchFlag = 0;
        break;
    case 1:
        if (index == 0 || index == 7 || index == 8)
            tempoChange(ctx);
        else
            commonUser(ctx, index);
        break;
    case 2:
        if (index == 0)
            sendDriveMix(ctx);
        break;
    case 20:
        if (index == 11)
            tempoChange(ctx);
        break;
    default: break;
    }
}

void u5m_WddGetConstPrm(UP_CBlock_s*, UP_ConstPrm_s* out)
{
    up_MakeConstPrm(out, sizeof tc_coef0, tc_coef0, 0, nullptr, 0, nullptr, 0, nullptr);
}

void u5m_WddPrmInfo(UP_CBlock_s* ctx, int32_t kind, UP_PrmInfo_s* out)
{
    up_ListPrmInfo(kind, out, kIds.ids[kSet[localType(ctx)]], 1, kHidPrmId);
}

uint16_t u5m_WddVarPrmInfo(UP_CBlock_s* ctx, int32_t kind, uint8_t index)
{
    const Prm* set = kSets[kSet[localType(ctx)]];
    switch (kind) {
    case 0: case 1: return up_DelayPrmLimit(ctx, set, kind, index);
    case 2: return index == 0 ? 76 : 0;
    case 3: return index == 0 ? 52 : 0;
    default: return 0;
    }
}

uint16_t u5m_WddTypInfo(UP_CBlock_s* ctx, int32_t flag)
{
    return flag == 0 ? kTypeId[localType(ctx)] : 0;
}

void u5m_Wdd(UP_CBlock_s* ctx, uint8_t mode, uint8_t index)
{
    if (ctx->typeIndex <= 1)
        wahDstDly(ctx, mode, index);
    else if (ctx->typeIndex <= 3)
        wahDstTDly(ctx, mode, index);
}

const uint16_t kInputStep[2] = {0, 10};

} // namespace

void u5m_SetWddTempoDelay(UP_CBlock_s* ctx)
{
    up_SendTempoDelayTaps(ctx, 0, delayBase(ctx), tadm_wdd_dly + 1);
    sendDelayMix(ctx);
}

const UP_EffectDataList_s u5m_WddList = {6,       kMicrocode,         u5m_WddGetConstPrm,
                                         u5m_WddPrmInfo, u5m_WddVarPrmInfo, u5m_WddTypInfo,
                                         u5m_Wdd, kInputStep,         2};
