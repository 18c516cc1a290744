// The wah family: auto wahs swept by the LFO (free or tempo-synchronised),
// touch wahs swept by the input envelope and pedal wahs swept by a
// parameter, each alone or with a distortion or overdrive behind it.

#include "up_wdst.h"

#include "up_cdd_tables.h"
#include "up_cmp_tables.h"
#include "up_prm_info.h"
#include "up_send.h"
#include "synth/effects/up_families.h"
#include "synth/effects/up_helpers.h"

#include <initializer_list>

namespace {

const uint16_t kMicrocode[kMicrocodeWords] = {};

const uint16_t kTypeId[13] = {0x4E00, 0x5200, 0x4E01, 0x4E02, 0x5201, 0x5202, 0x5208,
                              0x4F00, 0x4F01, 0x4F02, 0x7A00, 0x7A01, 0x7A02};
const uint8_t kSet[13] = {0, 1, 2, 2, 1, 3, 3, 4, 5, 5, 6, 7, 7};
const uint8_t kDeSet[13] = {0, 1, 2, 2, 3, 3, 3, 4, 5, 5, 6, 7, 7};
const uint8_t kDstType[13] = {0, 0, 0, 1, 0, 1, 0, 0, 0, 1, 0, 0, 1};
const uint8_t kConstSel[13] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1};

struct Prm {
    uint16_t id, lo, hi;
};
constexpr Prm E = {0xA3, 0, 0};
constexpr uint16_t kRestartCode = 0xFFFD;

// The rows every set shares (indexes 4-10).
#define WDST_EQ {0x15, 4, 40}, {0x16, 52, 76}, {0x1C, 28, 58}, {0x1D, 52, 76}, {0x08, 1, 127}
#define WDST_DST {0x17, 52, 76}, {0x1A, 52, 76}, {0x07, 34, 60}, {0x2B, 0, 127}

const Prm kSets[8][16] = {
    {{0x27, 0, 127}, {0x28, 0, 127}, {0x46, 0, 127}, {0x47, 10, 120}, E, WDST_EQ, {0x33, 0, 127}, E, E, E, E, E},
    {{0x48, 0, 127}, {0x46, 0, 127}, {0x47, 10, 120}, E, E, WDST_EQ, {0x33, 0, 127}, E, E, E, E, E},
    {{0x27, 0, 127}, {0x28, 0, 127}, {0x46, 0, 127}, {0x47, 10, 120}, E, WDST_EQ, {0x33, 0, 127}, WDST_DST, E},
    {{0x48, 0, 127}, {0x46, 0, 127}, {0x47, 10, 120}, E, E, WDST_EQ, {0x33, 0, 127}, WDST_DST, {0x43, 52, 67}},
    {{0x130, 5, 29}, {0x28, 0, 127}, {0x46, 0, 127}, {0x47, 10, 120}, E, WDST_EQ, {0x33, 0, 127}, E, E, E, E,
     {0x131, 0, kRestartCode}},
    {{0x130, 5, 29}, {0x28, 0, 127}, {0x46, 0, 127}, {0x47, 10, 120}, E, WDST_EQ, {0x33, 0, 127}, WDST_DST,
     {0x131, 0, kRestartCode}},
    {{0x20E, 0, 127}, {0x15B, 0, 127}, {0x46, 0, 127}, {0x47, 10, 120}, E, WDST_EQ, {0x33, 0, 127}, E, E, E, E, E},
    {{0x20E, 0, 127}, {0x15B, 0, 127}, {0x46, 0, 127}, {0x47, 10, 120}, E, WDST_EQ, {0x33, 0, 127}, WDST_DST, E},
};
#undef WDST_EQ
#undef WDST_DST

// The parameter lists: normal, and the ones used when blockVariant is 1
// (sets 0 and 1 without the drive, set 3 without the release).
struct Lists {
    Prm de[8][16];
    uint16_t ids[8][16];
    uint16_t deIds[8][16];
    Lists()
    {
        for (int s = 0; s < 8; ++s)
            for (int k = 0; k < 16; ++k) {
                de[s][k] = kSets[s][k];
                if (((s == 0 || s == 1) && k == 10) || (s == 3 && k == 15))
                    de[s][k] = E;
                ids[s][k] = kSets[s][k].id;
                deIds[s][k] = de[s][k].id;
            }
    }
};
const Lists kLists;

const uint16_t kHidPrmId[7] = {0xFB, 0xFC, 0xFD, 0xFE, 0xFF, 0, 0};
const uint16_t kHidBase[5][2] = {{52, 76}, {0, 11}, {0, 60}, {40, 88}, {1, 120}};

const UP_ConstCoef_s tc_coef0[3] = {{0x34, 32767}, {0x38, 32767}, {0x22, 16384}};
const UP_ConstLfo_s tc_lfo0[1] = {{0, 0}};
const UP_ConstLfo_s tc_lfo1[1] = {{0, 0x04000000u}};

const uint16_t tacm_wdst_in[6] = {0x00, 0x07, 0x0E, 0x0F, 0x1E, 0x1F};
const uint16_t tacm_wdst_out[8] = {0x5E, 0x5F, 0x5A, 0x5D, 0x58, 0x5B, 0x59, 0x5C};
const uint16_t tacm_wdst_wah[6] = {0x13, 0x23, 0x25, 0x24, 0x28, 0x22};
const uint16_t tacm_wdst_flt[4] = {0x35, 0x39, 0x34, 0x38};
const uint16_t tacm_wdst_env[4] = {0x14, 0x17, 0x19, 0x16};
const uint16_t tacm_wdst_eq0[3] = {0x03, 0x01, 0x02};
const uint16_t tacm_wdst_eq2[3] = {0x0A, 0x08, 0x09};
const uint16_t tacm_wdst_eq1[3] = {0x06, 0x04, 0x05};
const uint16_t tacm_wdst_eq3[3] = {0x0D, 0x0B, 0x0C};
const uint16_t tacm_wdst_eq4[3] = {0x12, 0x10, 0x11};
const uint16_t tacm_wdst_eq5[3] = {0x29, 0x2A, 0x2B};
const uint16_t tacm_wdst_eq6[3] = {0x2E, 0x2C, 0x2D};
const uint16_t tacm_wdst_eq7[5] = {0x33, 0x2F, 0x30, 0x31, 0x32};
const uint16_t tacm_wdst_eq8[5] = {0x4D, 0x49, 0x4A, 0x4B, 0x4C};
const uint16_t tacm_wdst_eq9[5] = {0x52, 0x4E, 0x4F, 0x50, 0x51};
const uint16_t tacm_wdst_eq10[5] = {0x57, 0x53, 0x54, 0x55, 0x56};
const uint16_t tacm_wdst_eq11[3] = {0x1C, 0x1B, 0x1D};
const uint16_t tacm_wdst_clp[3] = {0x3C, 0x3D, 0x48};
const uint16_t tacm_wdst_sc[10] = {0x3E, 0x3F, 0x40, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47};

uint8_t localType(const UP_CBlock_s* ctx)
{
    return ctx->typeIndex <= 12 ? ctx->typeIndex : 0;
}

const uint8_t* dstRow(const UP_CBlock_s* ctx)
{
    return up_tb_dst[kDstType[localType(ctx)]];
}

void sendIO(UP_CBlock_s* ctx)
{
    int16_t v = up_GetLvlCoe(64, 2);
    up_SendValues(ctx, tacm_wdst_in, {v, v});
    v = up_GetLvlCoe(64, 2);
    up_SendValues(ctx, tacm_wdst_out, {v, v});
}

int16_t modeValue(const UP_CBlock_s* ctx)
{
    return ctx->blockVariant != 1 ? 128 : 0;
}

void sendMode(UP_CBlock_s* ctx)
{
    up_SendValues(ctx, tacm_wdst_wah + 4, {modeValue(ctx)});
}

void sendFixed(UP_CBlock_s* ctx)
{
    const uint8_t* b = dstRow(ctx);
    up_SendIir(ctx, 2, 1, 11, 0, 64, 0, tacm_wdst_eq7);
    up_SendIir(ctx, 1, 1, 1, b[0], 64, 0, tacm_wdst_eq5);
    up_SendIir(ctx, 1, 1, 0, b[1], 64, 0, tacm_wdst_eq6);
    int16_t rec[13] = {};
    up_SetDstSc(b[5], rec);
    ctx->uS_SendCoef(ctx, 10, rec + 3, tacm_wdst_sc);
}

void sendPlainDrive(UP_CBlock_s* ctx)
{
    const uint8_t* b = dstRow(ctx);
    up_SendIir(ctx, 2, 4, 6, b[3], 72, 0, tacm_wdst_eq10);
    up_SendIir(ctx, 2, 1, 10, b[4], 74, 10, tacm_wdst_eq9);
    up_SendIir(ctx, 2, 1, 4, 53, 64, 7, tacm_wdst_eq8);
}

void sendDstLow(UP_CBlock_s* ctx)
{
    up_SendIir(ctx, 2, 4, 6, dstRow(ctx)[3], ctx->Uprm[11], 0, tacm_wdst_eq10);
}

void sendDstMid(UP_CBlock_s* ctx)
{
    up_SendIir(ctx, 2, 1, 10, dstRow(ctx)[4], ctx->Uprm[12], 10, tacm_wdst_eq9);
}

void sendDstLpf(UP_CBlock_s* ctx)
{
    up_SendIir(ctx, 2, 1, 4, ctx->Uprm[13], 64, 7, tacm_wdst_eq8);
}

int16_t sweepBase(const UP_CBlock_s* ctx, int32_t c)
{
    const int32_t p = ctx->blockVariant == 1 ? 0x1A4B + ((0x0CCD * c) >> 4) : 0x1F45 + ((0x0C2D * c) >> 4);
    return static_cast<int16_t>(static_cast<uint16_t>(p));
}

void sendRange(UP_CBlock_s* ctx, int32_t c, int32_t d)
{
    const int16_t p = sweepBase(ctx, c);
    const int16_t s = static_cast<int16_t>(((0x7FFF - p) * d) / 127);
    up_SendValues(ctx, tacm_wdst_wah + 2, {p, s});
}

void sendReso(UP_CBlock_s* ctx, int32_t r)
{
    const int16_t q = r < 11 ? static_cast<int16_t>(-32768) : up_TruncCoef(-327680.0 / r);
    up_SendValues(ctx, tacm_wdst_flt, {q, q});
}

void sendLowEq(UP_CBlock_s* ctx)
{
    up_SendIir(ctx, 1, 1, 2, ctx->Uprm[5], ctx->Uprm[6], 0, tacm_wdst_eq0, tacm_wdst_eq2);
}

void sendHiEq(UP_CBlock_s* ctx)
{
    up_SendIir(ctx, 1, 2, 3, ctx->Uprm[7], ctx->Uprm[8], 0, tacm_wdst_eq1, tacm_wdst_eq3);
}

void sendHeq(UP_CBlock_s* ctx)
{
    up_SendIir(ctx, 2, 1, ctx->Hprm[1], ctx->Hprm[2], ctx->Hprm[3], ctx->Hprm[4], tacm_wdst_eq7);
}

// The drive and the dry/wet routing; envelope sends the touch wahs' envelope
// input pair after the selector pair.
void sendDriveMix(UP_CBlock_s* ctx, int32_t dr, int32_t lv, bool envelope = false)
{
    const int32_t o = ctx->blockVariant == 1 ? ctx->driveRef - 3 : ctx->driveRef;
    int16_t rec[3] = {};
    up_SetDstDrive(dr, lv, ctx->blockKind, o, rec);
    if (ctx->blockVariant == 1)
        rec[2] = static_cast<int16_t>(static_cast<uint16_t>(rec[2]) << 1);
    ctx->uS_SendCoef(ctx, 3, rec, tacm_wdst_clp);
    int32_t m;
    if (ctx->blockKind == 1) {
        m = 127;
        up_SendValues(ctx, tacm_wdst_in + 4, {0x07FF, 0x07FF});
    } else {
        m = ctx->Uprm[9];
        up_SendValues(ctx, tacm_wdst_in + 4, {0x05A8, 0x05A8});
    }
    if (envelope) {
        int16_t L = up_GetLvlCoe(ctx->driveRef, 1);
        if (ctx->blockKind != 1)
            L = static_cast<int16_t>(static_cast<float>(L) * 0.70710677f);
        up_SendValues(ctx, tacm_wdst_in + 2, {L, L});
    }
    const int16_t d = up_GetWetCoe(0, 128 - m, 64, 2);
    const int16_t w = up_GetWetCoe(0, m, ctx->Hprm[0], 2);
    if (dr != 0)
        up_SendValues(ctx, tacm_wdst_out + 2, {d, d, 0, 0, w, w});
    else
        up_SendValues(ctx, tacm_wdst_out + 2, {d, d, w, w, 0, 0});
}

void plainDriveMix(UP_CBlock_s* ctx)
{
    sendDriveMix(ctx, ctx->blockVariant == 1 ? 0 : ctx->Uprm[10], 57);
}

void dstDriveMix(UP_CBlock_s* ctx)
{
    sendDriveMix(ctx, ctx->Uprm[10], ctx->Uprm[14]);
}

bool tempoType(const UP_CBlock_s* ctx)
{
    return ctx->typeIndex >= 7 && ctx->typeIndex <= 9;
}

void sendLfoFrequency(UP_CBlock_s* ctx)
{
    static const uint8_t kLfo0[1] = {0};
    ctx->uS_SendLfo(ctx, 1, 1, kLfo0);
}

void setTempoLfo(UP_CBlock_s* ctx)
{
    if (!ctx->lfoImage)
        return;
    const uint16_t f = up_CnvTempoNoteToTgmRegHz(ctx->tempo, ctx->Uprm[0]);
    const uint32_t half = (ctx->lfoImage[0] & 0x0400u) | (f & 0x03FFu);
    ctx->lfoImage[0] = (ctx->lfoImage[0] & 0xFFFF0000u) | half;
}

void setLfoSpeed(UP_CBlock_s* ctx, int32_t speed)
{
    if (!ctx->lfoImage)
        return;
    uint16_t half = static_cast<uint16_t>(ctx->lfoImage[0] & 0xFFFFu);
    up_SetLfo(1, speed, 0, &half);
    ctx->lfoImage[0] = (ctx->lfoImage[0] & 0xFFFF0000u) | half;
}

void sendLfo(UP_CBlock_s* ctx)
{
    if (tempoType(ctx))
        setTempoLfo(ctx);
    else
        setLfoSpeed(ctx, ctx->Uprm[0]);
    sendLfoFrequency(ctx);
}

void installHook(UP_CBlock_s* ctx)
{
    ctx->dataQueryHook = u5m_WdstGetModPositionData;
}

// ---- Auto wahs ----

void awahUser(UP_CBlock_s* ctx, uint8_t index)
{
    switch (index) {
    case 0: sendLfo(ctx); break;
    case 1: case 2: sendRange(ctx, ctx->Uprm[2], ctx->Uprm[1]); break;
    case 3: sendReso(ctx, ctx->Uprm[3]); break;
    case 5: case 6: sendLowEq(ctx); break;
    case 7: case 8: sendHiEq(ctx); break;
    case 9: case 10: plainDriveMix(ctx); break;
    default: break;
    }
}

void awahEvent(UP_CBlock_s* ctx, uint8_t index)
{
    if (!tempoType(ctx))
        return;
    if (index == 11) {
        setTempoLfo(ctx);
        sendLfoFrequency(ctx);
    } else if ((index == 12 && ctx->Uprm[15] == 1) || (index == 13 && ctx->Uprm[15] == 2)) {
        ctx->uS_SendLfoReset(ctx);
    }
}

void hidden(UP_CBlock_s* ctx, uint8_t index, void (*driveMix)(UP_CBlock_s*))
{
    if (index == 0)
        driveMix(ctx);
    else if (index <= 4)
        sendHeq(ctx);
}

// The distortion stage of the wah-distortion types: drive and mix, then the
// low, mid and low-pass stages.
void sendDstStage(UP_CBlock_s* ctx, void (*driveMix)(UP_CBlock_s*))
{
    driveMix(ctx);
    sendDstLow(ctx);
    sendDstMid(ctx);
    sendDstLpf(ctx);
}

// A user parameter of that stage (9-14); false for any other.
bool dstUser(UP_CBlock_s* ctx, uint8_t index, void (*driveMix)(UP_CBlock_s*))
{
    switch (index) {
    case 9: case 10: case 14: driveMix(ctx); return true;
    case 11: sendDstLow(ctx); return true;
    case 12: sendDstMid(ctx); return true;
    case 13: sendDstLpf(ctx); return true;
    default: return false;
    }
}

// The full initialise of the auto and pedal wahs (below).
enum class WahControl { Lfo, Pedal };
void initWah(UP_CBlock_s* ctx, WahControl control, void (*driveMix)(UP_CBlock_s*));

void awah(UP_CBlock_s* ctx, uint8_t mode, uint8_t index)
{
    switch (mode) {
    case 0: initWah(ctx, WahControl::Lfo, plainDriveMix); break;
    case 1: awahUser(ctx, index); break;
    case 2: hidden(ctx, index, plainDriveMix); break;
    case 20: awahEvent(ctx, index); break;
    default: break;
    }
}

void awahDst(UP_CBlock_s* ctx, uint8_t mode, uint8_t index)
{
    switch (mode) {
    case 0: initWah(ctx, WahControl::Lfo, dstDriveMix); break;
    case 1:
        if (!dstUser(ctx, index, dstDriveMix) && index <= 8)
            awahUser(ctx, index);
        break;
    case 2: hidden(ctx, index, dstDriveMix); break;
    case 20: awahEvent(ctx, index); break;
    default: break;
    }
}

// ---- Touch wahs ----

void sendEnvHpf(UP_CBlock_s* ctx, int32_t g)
{
    up_SendIir(ctx, 1, 1, 1, 0, g, 0, tacm_wdst_eq4);
}

void sendSens(UP_CBlock_s* ctx)
{
    const int32_t s = ctx->Uprm[0];
    if (ctx->blockVariant == 1) {
        const int32_t scale = s * 360 < 0x7FFF ? s * 360 : 0x7FFF;
        up_SendValues(ctx, tacm_wdst_wah + 1, {static_cast<int16_t>(scale)});
        const int32_t e = s <= 32 ? 144 * s + 0x1000 : 9 * s + 0x20E0;
        up_SendValues(ctx, tacm_wdst_wah, {static_cast<int16_t>((e & 0xFFFF) >> 1)});
    } else {
        up_SendValues(ctx, tacm_wdst_wah + 1, {static_cast<int16_t>(ctx->typeIndex == 1 ? 0x7FFF : 0x5000)});
        up_SendValues(ctx, tacm_wdst_wah, {up_TruncCoef(129.0 * s)});
    }
}

void sendBase(UP_CBlock_s* ctx)
{
    up_SendValues(ctx, tacm_wdst_wah + 2, {sweepBase(ctx, ctx->Uprm[1])});
}

void twahDriveMix(UP_CBlock_s* ctx)
{
    const int32_t dr = ctx->blockVariant == 1 ? 0 : ctx->Uprm[10];
    sendDriveMix(ctx, dr, ctx->typeIndex == 4 ? 48 : 57, true);
}

void twahOvdDriveMix(UP_CBlock_s* ctx)
{
    sendDriveMix(ctx, ctx->Uprm[10], ctx->Uprm[14], true);
}

void sendEnv(UP_CBlock_s* ctx)
{
    if (ctx->blockVariant == 1)
        up_SendValues(ctx, tacm_wdst_env, {0x7FF9, 0x7FF9, 14, 0});
    else if (ctx->typeIndex == 4)
        up_SendValues(ctx, tacm_wdst_env, {0x7FFF, 0x7FF7, 16, 0});
    else
        up_SendValues(ctx, tacm_wdst_env, {0, 0x7FFF, 0, 0});
}

void sendEnv2(UP_CBlock_s* ctx)
{
    if (ctx->blockVariant == 1) {
        up_SendValues(ctx, tacm_wdst_env, {0x7FF9, 0x7FF9, 14, 0});
        return;
    }
    const uint16_t r = up_cmp_Release(static_cast<int32_t>(ctx->Uprm[15]) - 52);
    const int16_t rs = static_cast<int16_t>(r);
    up_SendValues(ctx, tacm_wdst_env,
                  {rs, rs, static_cast<int16_t>(static_cast<uint16_t>(-2 * static_cast<int32_t>(r))), 0});
}

// The full initialise of both touch wahs. The plain one sends its fixed
// drive voicing and its drive mix twice, then the fixed envelope release;
// the overdrive one sends its distortion stage and the release of its user
// parameter before its drive mix; the order of the sends is theirs. (The
// auto and pedal wahs' `initWah` sends a sweep range and the other
// resonance parameter in another order, so the touch wahs keep their own.)
void initTouchWah(UP_CBlock_s* ctx, void (*driveMix)(UP_CBlock_s*))
{
    const bool plain = driveMix == twahDriveMix;
    ctx->batchFlag = 1;
    sendIO(ctx);
    up_SendValues(ctx, tacm_wdst_wah + 3, {0, modeValue(ctx)});
    sendEnvHpf(ctx, (plain ? ctx->typeIndex == 1 : ctx->blockVariant == 1) ? 70 : 64);
    sendFixed(ctx);
    if (plain)
        sendPlainDrive(ctx);
    sendSens(ctx);
    sendBase(ctx);
    sendReso(ctx, ctx->Uprm[2]);
    sendLowEq(ctx);
    sendHiEq(ctx);
    if (plain) {
        driveMix(ctx);
    } else {
        sendDstStage(ctx, driveMix);
        sendEnv2(ctx);
    }
    driveMix(ctx);
    sendHeq(ctx);
    u5m_CommonHideAttackRelease(ctx, 5);
    if (plain)
        sendEnv(ctx);
    ctx->batchFlag = 0;
    installHook(ctx);
}

void twahUser(UP_CBlock_s* ctx, uint8_t index)
{
    switch (index) {
    case 0: sendSens(ctx); break;
    case 1: sendBase(ctx); break;
    case 2: sendReso(ctx, ctx->Uprm[2]); break;
    case 5: case 6: sendLowEq(ctx); break;
    case 7: case 8: sendHiEq(ctx); break;
    default: break;
    }
}

void twah(UP_CBlock_s* ctx, uint8_t mode, uint8_t index)
{
    switch (mode) {
    case 0: initTouchWah(ctx, twahDriveMix); break;
    case 1:
        if (index == 9 || index == 10)
            twahDriveMix(ctx);
        else
            twahUser(ctx, index);
        break;
    case 2:
        if (index == 0)
            twahDriveMix(ctx);
        else if (index <= 4)
            sendHeq(ctx);
        else
            u5m_CommonHideAttackRelease(ctx, index);
        break;
    default: break;
    }
}

void twahOvd(UP_CBlock_s* ctx, uint8_t mode, uint8_t index)
{
    switch (mode) {
    case 0: initTouchWah(ctx, twahOvdDriveMix); break;
    case 1:
        if (dstUser(ctx, index, twahOvdDriveMix))
            break;
        if (index == 15)
            sendEnv2(ctx);
        else
            twahUser(ctx, index);
        break;
    case 2:
        if (index == 0)
            twahOvdDriveMix(ctx);
        else if (index <= 4)
            sendHeq(ctx);
        else if (index == 5)
            u5m_CommonHideAttackRelease(ctx, 5);
        break;
    default: break;
    }
}

// ---- Pedal wahs ----

void lfoStop(UP_CBlock_s* ctx)
{
    setLfoSpeed(ctx, 0);
    sendLfoFrequency(ctx);
    ctx->uS_SendLfoReset(ctx);
}

void sendPedal(UP_CBlock_s* ctx)
{
    up_SendValues(ctx, tacm_wdst_wah + 5, {up_TruncCoef(129.0 * ctx->Uprm[0])});
}

// What differs between the four is the control (the LFO, or the pedal with
// the LFO stopped) and the drive path (the plain drive, sent twice as the
// programs do, or the distortion stage); the order of the sends is theirs.
void initWah(UP_CBlock_s* ctx, WahControl control, void (*driveMix)(UP_CBlock_s*))
{
    const bool plain = driveMix == plainDriveMix;
    ctx->batchFlag = 1;
    if (control == WahControl::Pedal)
        lfoStop(ctx);
    sendIO(ctx);
    if (plain)
        sendMode(ctx);
    up_SendValues(ctx, tacm_wdst_in + 2, {0, 0});
    up_SendValues(ctx, tacm_wdst_wah + 1, {0});
    if (!plain)
        sendMode(ctx);
    sendFixed(ctx);
    if (plain)
        sendPlainDrive(ctx);
    if (control == WahControl::Pedal)
        sendPedal(ctx);
    else
        sendLfo(ctx);
    sendRange(ctx, ctx->Uprm[2], ctx->Uprm[1]);
    sendReso(ctx, ctx->Uprm[3]);
    sendLowEq(ctx);
    sendHiEq(ctx);
    if (plain)
        plainDriveMix(ctx);
    else
        sendDstStage(ctx, driveMix);
    driveMix(ctx);
    sendHeq(ctx);
    ctx->batchFlag = 0;
    installHook(ctx);
}

void pwahUser(UP_CBlock_s* ctx, uint8_t index)
{
    switch (index) {
    case 0: sendPedal(ctx); break;
    case 1: case 2: sendRange(ctx, ctx->Uprm[2], ctx->Uprm[1]); break;
    case 3: sendReso(ctx, ctx->Uprm[3]); break;
    case 5: case 6: sendLowEq(ctx); break;
    case 7: case 8: sendHiEq(ctx); break;
    default: break;
    }
}

void pwah(UP_CBlock_s* ctx, uint8_t mode, uint8_t index)
{
    switch (mode) {
    case 0: initWah(ctx, WahControl::Pedal, plainDriveMix); break;
    case 1:
        if (index == 9 || index == 10)
            plainDriveMix(ctx);
        else
            pwahUser(ctx, index);
        break;
    case 2: hidden(ctx, index, plainDriveMix); break;
    default: break;
    }
}

void pwahDst(UP_CBlock_s* ctx, uint8_t mode, uint8_t index)
{
    switch (mode) {
    case 0: initWah(ctx, WahControl::Pedal, dstDriveMix); break;
    case 1:
        if (!dstUser(ctx, index, dstDriveMix))
            pwahUser(ctx, index);
        break;
    case 2: hidden(ctx, index, dstDriveMix); break;
    default: break;
    }
}

// ---- The record ----

void u5m_WdstGetConstPrm(UP_CBlock_s* ctx, UP_ConstPrm_s* out)
{
    const uint8_t sel = kConstSel[localType(ctx)];
    up_MakeConstPrm(out, sizeof tc_coef0, tc_coef0, 0, nullptr, sizeof(UP_ConstLfo_s), sel == 0 ? tc_lfo0 : tc_lfo1,
                    0, nullptr);
}

void u5m_WdstPrmInfo(UP_CBlock_s* ctx, int32_t kind, UP_PrmInfo_s* out)
{
    const uint8_t t = localType(ctx);
    up_ListPrmInfo(kind, out, ctx->blockVariant == 1 ? kLists.deIds[kDeSet[t]] : kLists.ids[kSet[t]], 7, kHidPrmId);
}

uint16_t hiddenLimit(uint8_t set, uint8_t index, bool max)
{
    if (index <= 4)
        return kHidBase[index][max ? 1 : 0];
    if (!max || index > 6)
        return 0;
    if (set == 0 || set == 1 || set == 3)
        return index == 5 ? 19 : 15;
    if (set == 2)
        return index == 5 ? 19 : 0;
    return 0;
}

uint16_t u5m_WdstVarPrmInfo(UP_CBlock_s* ctx, int32_t kind, uint8_t index)
{
    const uint8_t t = localType(ctx);
    const bool de = ctx->blockVariant == 1;
    switch (kind) {
    case 0: {
        if (index > 15)
            return 0;
        const uint16_t m = kSets[kSet[t]][index].hi;
        if (m == kRestartCode)
            return de ? 2 : 0;
        return de ? kLists.de[kDeSet[t]][index].hi : m;
    }
    case 1:
        if (index > 15)
            return 0;
        return de ? kLists.de[kDeSet[t]][index].lo : kSets[kSet[t]][index].lo;
    case 2: return hiddenLimit(kSet[t], index, true);
    case 3: return hiddenLimit(kSet[t], index, false);
    default: return 0;
    }
}

uint16_t u5m_WdstTypInfo(UP_CBlock_s* ctx, int32_t flag)
{
    return flag == 0 ? kTypeId[localType(ctx)] : 0;
}

void u5m_Wdst(UP_CBlock_s* ctx, uint8_t mode, uint8_t index)
{
    switch (ctx->typeIndex) {
    case 0: case 7: awah(ctx, mode, index); break;
    case 2: case 3: case 8: case 9: awahDst(ctx, mode, index); break;
    case 1: twah(ctx, mode, index); break;
    case 4:
        if (ctx->blockVariant == 1)
            twahOvd(ctx, mode, index);
        else
            twah(ctx, mode, index);
        break;
    case 5: case 6: twahOvd(ctx, mode, index); break;
    case 10: pwah(ctx, mode, index); break;
    case 11: case 12: pwahDst(ctx, mode, index); break;
    default: break;
    }
}

const uint16_t kInputStep[2] = {0, 7};

} // namespace

void u5m_CommonHideAttackRelease(UP_CBlock_s* ctx, int32_t which)
{
    if (which == 5) {
        const bool soft = ctx->blockVariant == 1 || ctx->typeIndex == 1;
        int16_t c[8] = {};
        up_SetIIR(ctx->sampleRate, 1, 0, 0, 0, soft ? 51 : 54, soft ? 73 : 64, 0, c);
        ctx->uS_SendCoef(ctx, 3, c, tacm_wdst_eq11);
    } else if (which == 6) {
        sendEnv(ctx);
    }
}

void u5m_WdstGetModPositionData(UP_CBlock_s* ctx, void* out)
{
    uint16_t* o = static_cast<uint16_t*>(out);
    if (!o)
        return;
    o[0] = ctx->readRegister ? static_cast<uint16_t>(ctx->readRegister(ctx, 0x25) >> 16) : 0;
    o[1] = ctx->readRegister ? static_cast<uint16_t>(ctx->readRegister(ctx, 0x28) >> 16) : 0;
}

const UP_EffectDataList_s u5m_WdstList = {13,       kMicrocode,          u5m_WdstGetConstPrm,
                                          u5m_WdstPrmInfo, u5m_WdstVarPrmInfo, u5m_WdstTypInfo,
                                          u5m_Wdst, kInputStep,          2};
