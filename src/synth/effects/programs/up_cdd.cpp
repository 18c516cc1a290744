// The distortion-compressor-delay family: distortion and overdrive, its amp
// simulator, distortion behind a compressor and distortion in front of a
// fixed or tempo-synchronised delay, all on one micro-program.

#include "up_cdd.h"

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

const uint16_t kTypeId[16] = {0x4900, 0x4A00, 0x4B00, 0x4901, 0x6000, 0x6001, 0x5F00, 0x5F01,
                              0x6500, 0x6501, 0x6400, 0x6401, 0xF300, 0xF301, 0xF302, 0xF303};
const uint8_t kPrmSet[16] = {0, 0, 1, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 8, 9, 10};
const uint8_t kDstType[16] = {0, 1, 0, 0, 0, 1, 0, 1, 0, 1, 0, 1, 0, 0, 0, 0};

using Prm = UP_DelayPrm_s;
constexpr Prm E = {0xA3, 0, 0};
constexpr uint16_t kMem = kUP_DelayMemLimit; // the delay memory sets the limit

const Prm kSet0[16] = {{0x33, 0, 127}, {0x15, 4, 40}, {0x16, 52, 76}, {0x07, 34, 60}, {0x2B, 0, 127}, E,
                       {0x18, 14, 54}, {0x19, 52, 76}, {0x1B, 1, 120}, {0x08, 1, 127}, {0x40, 0, 127}, E,
                       E, E, E, E};
const Prm kSet1[16] = {{0x33, 0, 127}, {0x4E, 0, 3}, {0x07, 34, 60}, {0x2B, 0, 127}, E, E, E, E, E,
                       {0x08, 1, 127}, {0x40, 0, 127}, E, E, E, E, E};
const Prm kSet2[16] = {{0x33, 0, 127}, {0x15, 4, 40}, {0x16, 52, 76}, {0x07, 34, 60}, {0x2B, 0, 127}, E,
                       {0x18, 14, 54}, {0x19, 52, 76}, {0x1B, 1, 120}, {0x08, 1, 127}, {0x40, 0, 127},
                       {0x41, 0, 19}, {0x42, 0, 15}, {0x44, 79, 121}, {0x45, 0, 7}, E};
const Prm kSet3[16] = {{0x81, 1, kMem}, {0x69, 1, 127}, {0x6A, 0, 127}, {0x6B, 0, 127}, {0x6C, 0, 127},
                       {0x6D, 52, 76}, {0x6E, 52, 76}, E, E, {0x08, 1, 127}, {0x6F, 0, 19}, {0x70, 0, 15},
                       {0x71, 79, 121}, {0x72, 0, 7}, E, E};
const Prm kSet4[16] = {{0x51, 1, kMem}, {0x52, 1, kMem}, {0x68, 1, kMem}, {0x69, 1, 127}, {0x6A, 0, 127},
                       {0x6B, 0, 127}, {0x6C, 0, 127}, {0x6D, 52, 76}, {0x6E, 52, 76}, {0x08, 1, 127}, E, E,
                       E, E, E, E};
const Prm kSet5[16] = {{0x82, 0, 19}, {0x69, 1, 127}, {0x6A, 0, 127}, {0x6B, 0, 127}, {0x6C, 0, 127},
                       {0x6D, 52, 76}, {0x6E, 52, 76}, {0x7F, 1, 127}, {0x80, 1, 127}, {0x08, 1, 127},
                       {0x6F, 0, 19}, {0x70, 0, 15}, {0x71, 79, 121}, {0x72, 0, 7}, E, E};
const Prm kSet6[16] = {{0x82, 0, 19}, {0x69, 1, 127}, {0x6A, 0, 127}, {0x6B, 0, 127}, {0x6C, 0, 127},
                       {0x6D, 52, 76}, {0x6E, 52, 76}, {0x7F, 1, 127}, {0x80, 1, 127}, {0x08, 1, 127},
                       E, E, E, E, E, E};
const Prm kSet79[16] = {{0x05, 1, kMem},  {0x06, 1, 127},  {0x07, 0, 127},  {0x08, 0, 127},
                        {0x09, 0, 127},   {0x0A, 52, 76},  {0x0B, 52, 76},  {0x0C, 0, 0},
                        {0x0D, 0, 0},     {0x0E, 1, 127},  {0x0F, 0, 19},   {0x10, 0, 15},
                        {0x11, 79, 121},  {0x12, 0, 7},    {0x13, 0, 0},    {0x14, 0, 0}};
const Prm kSet810[16] = {{0x05, 1, kMem}, {0x06, 1, kMem}, {0x07, 1, kMem}, {0x08, 1, 127},
                         {0x09, 0, 127},  {0x0A, 0, 127},  {0x0B, 0, 127},  {0x0C, 52, 76},
                         {0x0D, 52, 76},  {0x0E, 1, 127},  {0x0F, 0, 0},    {0x10, 0, 0},
                         {0x11, 0, 0},    {0x12, 0, 0},    {0x13, 0, 0},    {0x14, 0, 0}};
const Prm* const kSets[11] = {kSet0, kSet1, kSet2, kSet3, kSet4, kSet5, kSet6, kSet79, kSet810, kSet79, kSet810};

// The parameter id lists, as the block reads them.
struct IdLists {
    uint16_t ids[11][16];
    IdLists()
    {
        for (int s = 0; s < 11; ++s)
            for (int k = 0; k < 16; ++k)
                ids[s][k] = kSets[s][k].id;
    }
};
const IdLists kIds;

const uint16_t kHidPrmId[5] = {0xFB, 0xFC, 0xFD, 0xFE, 0xFF};
const uint16_t kHidLimit[5][2] = {{52, 76}, {0, 11}, {0, 60}, {40, 88}, {1, 120}};

const UP_ConstCoef_s tc_coef0[3] = {{0x00, -32768}, {0x01, 0}, {0x0C, 32767}};

const uint16_t tacm_cdd_in[5] = {0x02, 0x03, 0x04, 0x05, 0x0B};
const uint16_t tacm_cdd_out[8] = {0x5D, 0x5E, 0x53, 0x56, 0x54, 0x57, 0x55, 0x58};
const uint16_t tacm_cdd_tbl[3] = {0x27, 0x20, 0x21};
const uint16_t tacm_cdd_sel[3] = {0x17, 0x18, 0x19};
const uint16_t tacm_cdd_cmp[8] = {0x0C, 0x0D, 0x11, 0x13, 0x10, 0x15, 0x1B, 0x1C};
const uint16_t tacm_cdd_eq0[5] = {0x0A, 0x06, 0x07, 0x08, 0x09};
const uint16_t tacm_cdd_eq1[3] = {0x1D, 0x1E, 0x1F};
const uint16_t tacm_cdd_eq2[5] = {0x26, 0x22, 0x23, 0x24, 0x25};
const uint16_t tacm_cdd_eq3[5] = {0x3E, 0x3A, 0x3B, 0x3C, 0x3D};
const uint16_t tacm_cdd_eq4[5] = {0x43, 0x3F, 0x40, 0x41, 0x42};
const uint16_t tacm_cdd_eq5[5] = {0x48, 0x44, 0x45, 0x46, 0x47};
const uint16_t tacm_cdd_eq6[3] = {0x49, 0x4B, 0x4A};
const uint16_t tacm_cdd_eq7[3] = {0x2B, 0x29, 0x2A};
const uint16_t tacm_cdd_clp[3] = {0x2C, 0x2D, 0x39};
const uint16_t tacm_cdd_sc[10] = {0x2E, 0x2F, 0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37};
const uint16_t tacm_cdd_dly[7] = {0x4D, 0x4E, 0x4C, 0x4F, 0x51, 0x50, 0x52};
const uint16_t tadm_cdd_tbl[4] = {0x1E, 0x21, 0x2D, 0x30};
const uint16_t tadm_cdd_dly[5] = {0x51, 0x3C, 0x45, 0x42, 0x3F};

uint8_t localType(const UP_CBlock_s* ctx)
{
    return ctx->typeIndex <= 15 ? ctx->typeIndex : 0;
}

const uint8_t* dstRow(const UP_CBlock_s* ctx)
{
    return up_tb_dst[kDstType[localType(ctx)]];
}

void sendIO(UP_CBlock_s* ctx)
{
    int16_t v = up_GetLvlCoe(64, 2);
    up_SendValues(ctx, tacm_cdd_in, {v, v});
    v = up_GetLvlCoe(64, 2);
    up_SendValues(ctx, tacm_cdd_out, {v, v});
}

void sendInMix(UP_CBlock_s* ctx, int16_t a)
{
    up_SendValues(ctx, tacm_cdd_in + 2, {a, a, 0x4000});
}

void sendTbl(UP_CBlock_s* ctx)
{
    up_SendValues(ctx, tacm_cdd_tbl + 1, {0x4000});
}

void sendEq6(UP_CBlock_s* ctx)
{
    up_SendIir(ctx, 1, 1, 11, 0, 64, 0, tacm_cdd_eq6);
}

void sendPre(UP_CBlock_s* ctx)
{
    const uint8_t* b = dstRow(ctx);
    up_SendIir(ctx, 2, 1, 1, b[0], 64, 0, tacm_cdd_eq0);
    up_SendIir(ctx, 1, 1, 0, b[1], 64, 0, tacm_cdd_eq1);
}

void sendLowEq(UP_CBlock_s* ctx, int32_t f, int32_t g)
{
    up_SendIir(ctx, 2, 4, 2, f, g, 0, tacm_cdd_eq5);
}

void sendLpf(UP_CBlock_s* ctx, int32_t f)
{
    up_SendIir(ctx, 2, 1, 4, f, 64, 7, tacm_cdd_eq3);
}

void sendMidEq(UP_CBlock_s* ctx, int32_t f, int32_t g, int32_t w)
{
    up_SendIir(ctx, 2, 2, 10, f, g, w, tacm_cdd_eq4);
}

void sendHeq(UP_CBlock_s* ctx)
{
    up_SendIir(ctx, 2, 1, ctx->Hprm[1], ctx->Hprm[2], ctx->Hprm[3], ctx->Hprm[4], tacm_cdd_eq2);
}

void sendSc(UP_CBlock_s* ctx, int32_t x)
{
    int16_t rec[13] = {};
    up_SetDstSc(x, rec);
    ctx->uS_SendCoef(ctx, 10, rec + 3, tacm_cdd_sc);
}

void sendDrive(UP_CBlock_s* ctx, int32_t d, int32_t l)
{
    const int32_t o = ctx->blockVariant == 1 ? ctx->driveRef - 3 : ctx->driveRef;
    int16_t rec[3] = {};
    up_SetDstDrive(d, l, ctx->blockKind, o, rec);
    if (ctx->blockVariant == 1)
        rec[2] = static_cast<int16_t>(static_cast<uint16_t>(rec[2]) << 1);
    ctx->uS_SendCoef(ctx, 3, rec, tacm_cdd_clp);
}

void sendAttack(UP_CBlock_s* ctx, int32_t i)
{
    const int16_t a = up_cmp_Attack(i);
    const int16_t h = static_cast<int16_t>(static_cast<uint16_t>((32768 - a) >> 1));
    up_SendValues(ctx, tacm_cdd_eq7, {h, h, a});
}

void sendRelease(UP_CBlock_s* ctx, int32_t j)
{
    const uint16_t r = up_cmp_Release(j);
    const int16_t rs = static_cast<int16_t>(r);
    up_SendValues(ctx, tacm_cdd_cmp + 1, {rs, rs, static_cast<int16_t>(static_cast<uint16_t>(32768 - r)), 0});
}

void sendThreshold(UP_CBlock_s* ctx, int32_t x, bool gate)
{
    int16_t rec[5] = {};
    if (gate)
        up_SetCmpNsGtThreshold(x, rec);
    else
        up_SetCmpThreshold(x, rec);
    ctx->uS_SendCoef(ctx, 3, rec + 2, tacm_cdd_cmp + 5);
}

void sendRatio(UP_CBlock_s* ctx, uint32_t x)
{
    uint32_t a = 0;
    up_SetCmpRatio(x, &a);
    ctx->uS_SendAdrs(ctx, 1, &a, tadm_cdd_tbl);
    ctx->uS_SendAdrs(ctx, 1, &a, tadm_cdd_tbl + 1);
}

void sendGate(UP_CBlock_s* ctx)
{
    up_SendValues(ctx, tacm_cdd_cmp, {static_cast<int16_t>(ctx->blockVariant == 1 ? 0x4000 : 0x7FFF)});
    sendAttack(ctx, 0);
    sendRelease(ctx, 11);
    sendThreshold(ctx, ctx->blockVariant == 1 ? 73 : 55, true);
    sendRatio(ctx, 9);
}

// The dry/wet pair of either form; returns the dry/wet value used.
int32_t sendDryWet(UP_CBlock_s* ctx)
{
    const int32_t m = ctx->blockKind == 1 ? 127 : ctx->Uprm[9];
    const int16_t d = up_GetWetCoe(0, 128 - m, 64, 2);
    const int16_t w = up_GetWetCoe(0, m, ctx->Hprm[0], 2);
    up_SendValues(ctx, tacm_cdd_out + 2, {d, d, w, w});
    return m;
}

int32_t sendMix(UP_CBlock_s* ctx)
{
    up_SendValues(ctx, tacm_cdd_sel + 2, {static_cast<int16_t>(ctx->blockKind == 1 ? 0x0800 : 0x05A8)});
    return sendDryWet(ctx);
}

int32_t sendCmpMix(UP_CBlock_s* ctx)
{
    int16_t L = up_GetLvlCoe(ctx->driveRef, 2);
    if (ctx->blockKind == 1) {
        up_SendValues(ctx, tacm_cdd_sel + 2, {0x2000});
    } else {
        up_SendValues(ctx, tacm_cdd_sel + 2, {0x16A0});
        L = static_cast<int16_t>(static_cast<float>(L) * 0.70710677f);
    }
    up_SendValues(ctx, tacm_cdd_cmp, {L});
    return sendDryWet(ctx);
}

// ---- Delay groups ----

uint32_t delayBase(const UP_CBlock_s* ctx)
{
    return ctx->adrsImage ? ctx->adrsImage[0x51 / 3] : 0;
}

void sendDlyInit(UP_CBlock_s* ctx)
{
    up_SendValues(ctx, tacm_cdd_dly + 3, {0x7FFF, 0x7FFF});
}

uint32_t delayAddress(const UP_CBlock_s* ctx, uint32_t t)
{
    return delayBase(ctx) + up_CalDly10(ctx->sampleRate, t);
}

void sendDelayTo(UP_CBlock_s* ctx, int slot, uint32_t t)
{
    const uint32_t a = delayAddress(ctx, t);
    ctx->uS_SendAdrs(ctx, 1, &a, tadm_cdd_dly + slot);
}

void sendFb(UP_CBlock_s* ctx, int32_t x)
{
    const int16_t f = up_CalFb(ctx->blockVariant == 1 ? 516 : 500, x);
    up_SendValues(ctx, tacm_cdd_dly + 2, {static_cast<int16_t>(f >> 1)});
}

void sendDlvl(UP_CBlock_s* ctx, int32_t x)
{
    const int16_t o = up_GetOutCoe(1, x, 64, 2);
    up_SendValues(ctx, tacm_cdd_out + 6, {o, o});
}

void sendDwet(UP_CBlock_s* ctx, int32_t m, int32_t s)
{
    up_SendValues(ctx, tacm_cdd_dly, {up_GetWetCoe(0, m, ctx->Hprm[0], 1), up_GetWetCoe(0, 128 - m, 64, s)});
}

void sendDeq(UP_CBlock_s* ctx, int32_t g1, int32_t g2)
{
    const uint8_t* b = dstRow(ctx);
    up_SendIir(ctx, 2, 4, 2, b[3], g1, 0, tacm_cdd_eq5);
    up_SendIir(ctx, 2, 2, 10, b[4], g2, 10, tacm_cdd_eq4);
}

void sendDlpf(UP_CBlock_s* ctx)
{
    sendLpf(ctx, dstRow(ctx)[2]);
}

void restoreInput(UP_CBlock_s* ctx)
{
    const int16_t v = up_GetLvlCoe(64, 1);
    up_SendValues(ctx, tacm_cdd_in + 2, {v, v});
}

void tempoTimer(void* data)
{
    u5m_SetCddTempoDelay(static_cast<UP_CBlock_s*>(data));
}

void tempoChange(UP_CBlock_s* ctx)
{
    if (ctx->batchFlag == 1) {
        u5m_SetCddTempoDelay(ctx);
        return;
    }
    up_SendValues(ctx, tacm_cdd_in + 2, {0, 0});
    up_TimerAttach(&ctx->timers[1], tempoTimer, ctx, 1, 0);
}

// ---- Amp simulator ----

void sendAmpLpf(UP_CBlock_s* ctx)
{
    const uint16_t a = ctx->Uprm[1];
    const int32_t g = a == 1 ? 56 : 64;
    const int32_t w = (a == 1 || a == 2) ? 15 : 7;
    up_SendIir(ctx, 2, 1, 4, ctx->Uprm[2], g, w, tacm_cdd_eq3);
}

void ampTimer(void* data)
{
    u5m_AsimAmpType(static_cast<UP_CBlock_s*>(data));
}

void ampTypeChange(UP_CBlock_s* ctx)
{
    if (ctx->batchFlag == 1) {
        u5m_AsimAmpType(ctx);
        return;
    }
    up_SendValues(ctx, tacm_cdd_in + 2, {0, 0});
    up_TimerAttach(&ctx->timers[1], ampTimer, ctx, 4, 0);
}

// ---- The algorithms ----

void dst(UP_CBlock_s* ctx, uint8_t mode, uint8_t index)
{
    uint16_t* u = ctx->Uprm;
    if (mode == 0) {
        ctx->batchFlag = 1;
        sendIO(ctx);
        sendInMix(ctx, 0x4000);
        sendTbl(ctx);
        sendEq6(ctx);
        sendPre(ctx);
        sendGate(ctx);
        sendLowEq(ctx, u[1], u[2]);
        sendLpf(ctx, u[3]);
        sendMidEq(ctx, u[6], u[7], u[8]);
        sendMix(ctx);
        sendDrive(ctx, u[0], u[4]);
        sendSc(ctx, u[10]);
        sendHeq(ctx);
        ctx->batchFlag = 0;
        return;
    }
    if (!up_DriveUserChange(ctx, mode, index, sendHeq))
        return;
    switch (index) {
    case 0: case 4: sendDrive(ctx, u[0], u[4]); break;
    case 1: case 2: sendLowEq(ctx, u[1], u[2]); break;
    case 3: sendLpf(ctx, u[3]); break;
    case 6: case 7: case 8: sendMidEq(ctx, u[6], u[7], u[8]); break;
    case 9:
        sendMix(ctx);
        sendDrive(ctx, u[0], u[4]);
        break;
    case 10: sendSc(ctx, u[10]); break;
    default: break;
    }
}

void asim(UP_CBlock_s* ctx, uint8_t mode, uint8_t index)
{
    uint16_t* u = ctx->Uprm;
    if (mode == 0) {
        ctx->batchFlag = 1;
        sendIO(ctx);
        sendInMix(ctx, 0x4000);
        sendTbl(ctx);
        sendEq6(ctx);
        sendGate(ctx);
        ampTypeChange(ctx);
        sendMix(ctx);
        sendDrive(ctx, u[0], u[3]);
        sendSc(ctx, u[10]);
        sendHeq(ctx);
        ctx->batchFlag = 0;
        return;
    }
    if (!up_DriveUserChange(ctx, mode, index, sendHeq))
        return;
    switch (index) {
    case 0: case 3: sendDrive(ctx, u[0], u[3]); break;
    case 1: ampTypeChange(ctx); break;
    case 2: sendAmpLpf(ctx); break;
    case 9:
        sendMix(ctx);
        sendDrive(ctx, u[0], u[3]);
        break;
    case 10: sendSc(ctx, u[10]); break;
    default: break;
    }
}

void cmpDst(UP_CBlock_s* ctx, uint8_t mode, uint8_t index)
{
    uint16_t* u = ctx->Uprm;
    const auto s16 = [](uint16_t v) { return static_cast<int32_t>(static_cast<int16_t>(v)); };
    if (mode == 0) {
        ctx->batchFlag = 1;
        sendIO(ctx);
        sendInMix(ctx, 0x2000);
        sendTbl(ctx);
        up_SendIir(ctx, 2, 1, 1, 0, 64, 0, tacm_cdd_eq0);
        up_SendIir(ctx, 1, 1, 0, 54, 64, 0, tacm_cdd_eq1);
        sendEq6(ctx);
        sendLowEq(ctx, u[1], u[2]);
        sendLpf(ctx, u[3]);
        sendMidEq(ctx, u[6], u[7], u[8]);
        sendCmpMix(ctx);
        sendDrive(ctx, u[0], u[4]);
        sendSc(ctx, u[10]);
        sendAttack(ctx, s16(u[11]));
        sendRelease(ctx, s16(u[12]));
        sendThreshold(ctx, u[13], false);
        sendRatio(ctx, u[14]);
        sendHeq(ctx);
        ctx->batchFlag = 0;
        return;
    }
    if (!up_DriveUserChange(ctx, mode, index, sendHeq))
        return;
    switch (index) {
    case 0: case 4: sendDrive(ctx, u[0], u[4]); break;
    case 1: case 2: sendLowEq(ctx, u[1], u[2]); break;
    case 3: sendLpf(ctx, u[3]); break;
    case 6: case 7: case 8: sendMidEq(ctx, u[6], u[7], u[8]); break;
    case 9:
        sendCmpMix(ctx);
        sendDrive(ctx, u[0], u[4]);
        break;
    case 10: sendSc(ctx, u[10]); break;
    case 11: sendAttack(ctx, s16(u[11])); break;
    case 12: sendRelease(ctx, s16(u[12])); break;
    case 13: sendThreshold(ctx, u[13], false); break;
    case 14: sendRatio(ctx, u[14]); break;
    default: break;
    }
}

void sendAllDelays(UP_CBlock_s* ctx, uint32_t t)
{
    const uint32_t a = delayAddress(ctx, t);
    const uint32_t four[4] = {a, a, a, a};
    ctx->uS_SendAdrs(ctx, 4, four, tadm_cdd_dly + 1);
}

// The index handlers the two compressor-delay forms share.
bool cmpDlyCommon(UP_CBlock_s* ctx, uint8_t index)
{
    uint16_t* u = ctx->Uprm;
    switch (index) {
    case 1: sendFb(ctx, u[1]); return true;
    case 2: sendDlvl(ctx, u[2]); return true;
    case 3: case 4: sendDrive(ctx, u[3], u[4]); return true;
    case 5: case 6:
        sendDeq(ctx, u[5], u[6]);
        sendSc(ctx, dstRow(ctx)[5]);
        return true;
    case 9:
        sendDwet(ctx, sendCmpMix(ctx), 1);
        sendDrive(ctx, u[3], u[4]);
        return true;
    case 10: sendAttack(ctx, static_cast<int16_t>(u[10])); return true;
    case 11: sendRelease(ctx, static_cast<int16_t>(u[11])); return true;
    case 12: sendThreshold(ctx, u[12], false); return true;
    case 13: sendRatio(ctx, u[13]); return true;
    default: return false;
    }
}

void cmpDstDlyInit(UP_CBlock_s* ctx, bool tempo)
{
    uint16_t* u = ctx->Uprm;
    ctx->batchFlag = 1;
    sendIO(ctx);
    sendInMix(ctx, 0x2000);
    sendTbl(ctx);
    sendDlyInit(ctx);
    sendEq6(ctx);
    sendPre(ctx);
    sendDlpf(ctx);
    if (tempo)
        tempoChange(ctx);
    else
        sendAllDelays(ctx, u[0]);
    sendFb(ctx, u[1]);
    sendDlvl(ctx, u[2]);
    sendDeq(ctx, u[5], u[6]);
    sendSc(ctx, dstRow(ctx)[5]);
    sendDwet(ctx, sendCmpMix(ctx), 1);
    sendDrive(ctx, u[3], u[4]);
    sendAttack(ctx, static_cast<int16_t>(u[10]));
    sendRelease(ctx, static_cast<int16_t>(u[11]));
    sendThreshold(ctx, u[12], false);
    sendRatio(ctx, u[13]);
    sendHeq(ctx);
    ctx->batchFlag = 0;
}

void hiddenChanged(UP_CBlock_s* ctx, uint8_t index, void (*user)(UP_CBlock_s*, uint8_t))
{
    if (index == 0)
        user(ctx, 9);
    else if (index <= 4)
        sendHeq(ctx);
}

void cmpDstDlyUser(UP_CBlock_s* ctx, uint8_t index)
{
    if (index == 0)
        sendAllDelays(ctx, ctx->Uprm[0]);
    else
        cmpDlyCommon(ctx, index);
}

void cmpDstDly(UP_CBlock_s* ctx, uint8_t mode, uint8_t index)
{
    switch (mode) {
    case 0: cmpDstDlyInit(ctx, false); break;
    case 1: cmpDstDlyUser(ctx, index); break;
    case 2: hiddenChanged(ctx, index, cmpDstDlyUser); break;
    default: break;
    }
}

void cmpDstTDlyUser(UP_CBlock_s* ctx, uint8_t index)
{
    if (index == 0 || index == 7 || index == 8)
        tempoChange(ctx);
    else
        cmpDlyCommon(ctx, index);
}

void cmpDstTDly(UP_CBlock_s* ctx, uint8_t mode, uint8_t index)
{
    switch (mode) {
    case 0: cmpDstDlyInit(ctx, true); break;
    case 1: cmpDstTDlyUser(ctx, index); break;
    case 2: hiddenChanged(ctx, index, cmpDstDlyUser); break;
    case 20:
        if (index == 11)
            tempoChange(ctx);
        break;
    default: break;
    }
}

// What the distortion-delay types send first: routing, the shared tables,
// gate, delay setup, the fixed filters and the type's cabinet curve.
void sendDstDlyFront(UP_CBlock_s* ctx)
{
    sendIO(ctx);
    sendInMix(ctx, 0x4000);
    sendTbl(ctx);
    sendGate(ctx);
    sendDlyInit(ctx);
    sendEq6(ctx);
    sendPre(ctx);
    sendDlpf(ctx);
    sendSc(ctx, dstRow(ctx)[5]);
}

// The type's two tone filters from user parameters eq and eq + 1, then the
// dry/wet balance and the drive from user parameters drive and drive + 1.
void sendDstEqMix(UP_CBlock_s* ctx, int eq, int drive)
{
    const uint16_t* u = ctx->Uprm;
    const uint8_t* b = dstRow(ctx);
    up_SendIir(ctx, 2, 4, 2, b[3], u[eq], 0, tacm_cdd_eq5);
    up_SendIir(ctx, 2, 2, 10, b[4], u[eq + 1], 10, tacm_cdd_eq4);
    sendDwet(ctx, sendMix(ctx), 2);
    sendDrive(ctx, u[drive], u[drive + 1]);
}

// A change of the drive pair (user parameters drive, drive + 1), of the
// tone filters (eq, eq + 1) or of the dry/wet balance (9) of a
// distortion-delay type; answers whether the index was one of them.
bool dstEqMixUser(UP_CBlock_s* ctx, uint8_t index, int eq, int drive)
{
    const uint16_t* u = ctx->Uprm;
    const uint8_t* b = dstRow(ctx);
    if (index == drive || index == drive + 1)
        sendDrive(ctx, u[drive], u[drive + 1]);
    else if (index == eq)
        up_SendIir(ctx, 2, 4, 2, b[3], u[eq], 0, tacm_cdd_eq5);
    else if (index == eq + 1)
        up_SendIir(ctx, 2, 2, 10, b[4], u[eq + 1], 10, tacm_cdd_eq4);
    else if (index == 9) {
        sendDwet(ctx, sendMix(ctx), 2);
        sendDrive(ctx, u[drive], u[drive + 1]);
    } else
        return false;
    return true;
}

void dstDlyUser(UP_CBlock_s* ctx, uint8_t index)
{
    uint16_t* u = ctx->Uprm;
    if (dstEqMixUser(ctx, index, 7, 5))
        return;
    switch (index) {
    case 0: sendDelayTo(ctx, 4, u[0]); break;
    case 1: sendDelayTo(ctx, 2, u[1]); break;
    case 2: sendDelayTo(ctx, 1, u[2]); break;
    case 3: sendFb(ctx, u[3]); break;
    case 4: sendDlvl(ctx, u[4]); break;
    default: break;
    }
}

void dstDly(UP_CBlock_s* ctx, uint8_t mode, uint8_t index)
{
    uint16_t* u = ctx->Uprm;
    switch (mode) {
    case 0:
        ctx->batchFlag = 1;
        sendDstDlyFront(ctx);
        sendDelayTo(ctx, 4, u[0]);
        sendDelayTo(ctx, 2, u[1]);
        sendDelayTo(ctx, 1, u[2]);
        sendFb(ctx, u[3]);
        sendDlvl(ctx, u[4]);
        sendDstEqMix(ctx, 7, 5);
        sendHeq(ctx);
        ctx->batchFlag = 0;
        break;
    case 1: dstDlyUser(ctx, index); break;
    case 2: hiddenChanged(ctx, index, dstDlyUser); break;
    default: break;
    }
}

void dstTDlyUser(UP_CBlock_s* ctx, uint8_t index)
{
    uint16_t* u = ctx->Uprm;
    if (dstEqMixUser(ctx, index, 5, 3))
        return;
    switch (index) {
    case 0: case 7: case 8: tempoChange(ctx); break;
    case 1: sendFb(ctx, u[1]); break;
    case 2: sendDlvl(ctx, u[2]); break;
    default: break;
    }
}

void dstTDly(UP_CBlock_s* ctx, uint8_t mode, uint8_t index)
{
    uint16_t* u = ctx->Uprm;
    switch (mode) {
    case 0:
        ctx->batchFlag = 1;
        sendDstDlyFront(ctx);
        tempoChange(ctx);
        sendFb(ctx, u[1]);
        sendDlvl(ctx, u[2]);
        sendDstEqMix(ctx, 5, 3);
        sendHeq(ctx);
        ctx->batchFlag = 0;
        break;
    case 1: dstTDlyUser(ctx, index); break;
    case 2: hiddenChanged(ctx, index, dstTDlyUser); break;
    case 20:
        if (index == 11)
            tempoChange(ctx);
        break;
    default: break;
    }
}

void u5m_CddGetConstPrm(UP_CBlock_s*, UP_ConstPrm_s* out)
{
    up_MakeConstPrm(out, sizeof tc_coef0, tc_coef0, 0, nullptr, 0, nullptr, 0, nullptr);
}

void u5m_CddPrmInfo(UP_CBlock_s* ctx, int32_t kind, UP_PrmInfo_s* out)
{
    up_ListPrmInfo(kind, out, kIds.ids[kPrmSet[localType(ctx)]], 5, kHidPrmId);
}

uint16_t u5m_CddVarPrmInfo(UP_CBlock_s* ctx, int32_t kind, uint8_t index)
{
    const Prm* set = kSets[kPrmSet[localType(ctx)]];
    switch (kind) {
    case 0: case 1: return up_DelayPrmLimit(ctx, set, kind, index);
    case 2: return index <= 4 ? kHidLimit[index][1] : 0;
    case 3: return index <= 4 ? kHidLimit[index][0] : 0;
    default: return 0;
    }
}

uint16_t u5m_CddTypInfo(UP_CBlock_s* ctx, int32_t flag)
{
    return flag == 0 ? kTypeId[localType(ctx)] : 0;
}

void u5m_Cdd(UP_CBlock_s* ctx, uint8_t mode, uint8_t index)
{
    switch (ctx->typeIndex) {
    case 0: case 1: dst(ctx, mode, index); break;
    case 2: asim(ctx, mode, index); break;
    case 3: cmpDst(ctx, mode, index); break;
    case 4: case 5: cmpDstDly(ctx, mode, index); break;
    case 6: case 7: dstDly(ctx, mode, index); break;
    case 8: case 9: cmpDstTDly(ctx, mode, index); break;
    case 10: case 11: dstTDly(ctx, mode, index); break;
    default: break;
    }
}

const uint16_t kInputStep[2] = {2, 3};

} // namespace

void u5m_AsimAmpType(UP_CBlock_s* ctx)
{
    const UP_AsimFilter_s* r = up_AsimRow(ctx->Uprm[1]);
    up_SendIir(ctx, 2, 1, static_cast<int32_t>(r[0].type), r[0].freq, r[0].gain, 0, tacm_cdd_eq0);
    up_SendIir(ctx, 1, 1, static_cast<int32_t>(r[1].type), r[1].freq, r[1].gain, 0, tacm_cdd_eq1);
    up_SendIir(ctx, 2, 2, static_cast<int32_t>(r[2].type), r[2].freq, r[2].gain, 0, tacm_cdd_eq4);
    up_SendIir(ctx, 2, 4, static_cast<int32_t>(r[3].type), r[3].freq, r[3].gain, r[3].width, tacm_cdd_eq5);
    sendAmpLpf(ctx);
    restoreInput(ctx);
}

void u5m_SetCddTempoDelay(UP_CBlock_s* ctx)
{
    up_SendTempoDelayTaps(ctx, 0, delayBase(ctx), tadm_cdd_dly + 1);
    restoreInput(ctx);
}

const UP_EffectDataList_s u5m_CddList = {16,       kMicrocode,         u5m_CddGetConstPrm,
                                         u5m_CddPrmInfo, u5m_CddVarPrmInfo, u5m_CddTypInfo,
                                         u5m_Cdd,  kInputStep,         2};
