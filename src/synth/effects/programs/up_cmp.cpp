// The compressor, enhancer and noise-gate family: turns the user parameters
// of the single-band dynamics types into the coefficients and addresses of
// the compressor micro-program.

#include "up_cmp_tables.h"
#include "up_prm_info.h"
#include "up_send.h"
#include "synth/effects/up_families.h"
#include "synth/effects/up_helpers.h"

#include <initializer_list>

namespace {

const uint16_t kMicrocode[kMicrocodeWords] = {};

const uint16_t kTypeId[6] = {0x5300, 0x5100, 0x5400, 0xAB00, 0xAC00, 0x5408};
const uint8_t kPrmSet[6] = {0, 1, 2, 0, 1, 3};

const uint16_t kUsrPrmId[4][16] = {
    {0x41, 0x42, 0x44, 0x45, 0x2B, 0xA3, 0xA3, 0xA3, 0xA3, 0xA4, 0xA3, 0xA3, 0xA3, 0xA3, 0xA3, 0xA3},
    {0x06, 0x33, 0x5D, 0xA3, 0xA3, 0xA3, 0xA3, 0xA3, 0xA3, 0xA4, 0xA3, 0xA3, 0xA3, 0xA3, 0xA3, 0xA3},
    {0x41, 0x42, 0x44, 0x2B, 0xA3, 0xA3, 0xA3, 0xA3, 0xA3, 0xA4, 0xA3, 0xA3, 0xA3, 0xA3, 0xA3, 0xA3},
    {0x41, 0x42, 0x44, 0x2B, 0x5B2, 0xA3, 0xA3, 0xA3, 0xA3, 0xA4, 0xA3, 0xA3, 0xA3, 0xA3, 0xA3, 0x5B3},
};
struct Limit {
    uint16_t lo, hi;
};
const Limit kUsrPrmLimit[4][16] = {
    {{0, 19}, {0, 15}, {79, 121}, {0, 7}, {0, 127}, {}, {}, {}, {}, {1, 127}, {}, {}, {}, {}, {}, {}},
    {{28, 58}, {0, 127}, {0, 127}, {}, {}, {}, {}, {}, {}, {1, 127}, {}, {}, {}, {}, {}, {}},
    {{0, 19}, {0, 15}, {55, 97}, {0, 127}, {}, {}, {}, {}, {}, {1, 127}, {}, {}, {}, {}, {}, {}},
    {{0, 19}, {0, 15}, {55, 97}, {0, 127}, {0, 15}, {}, {}, {}, {}, {1, 127}, {}, {}, {}, {}, {}, {0, 1}},
};
const uint16_t kHidPrmId[1] = {0xFB};

const UP_ConstCoef_s tc_coef0[3] = {{0x12, 0x4000}, {0x0A, 0x4000}, {0x35, 0}};

const uint16_t tacm_cmp_in[6] = {0x02, 0x03, 0x0C, 0x04, 0x0B, 0x57};
const uint16_t tacm_cmp_out[7] = {0x5E, 0x5F, 0x59, 0x5C, 0x5A, 0x5D, 0x5B};
const uint16_t tacm_cmp_tbl[6] = {0x31, 0x3A, 0x46, 0x48, 0x47, 0x49};
const uint16_t tacm_cmp_sel[8] = {0x12, 0x0A, 0x23, 0x27, 0x22, 0x26, 0x21, 0x25};
const uint16_t tacm_cmp_eq0[5] = {0x11, 0x0D, 0x0E, 0x0F, 0x10};
const uint16_t tacm_cmp_eq1[5] = {0x09, 0x05, 0x06, 0x07, 0x08};
const uint16_t tacm_cmp_eq2[3] = {0x2B, 0x2C, 0x2D};
const uint16_t tacm_cmp_eq3[3] = {0x2E, 0x2F, 0x30};
const uint16_t tacm_cmp_eq4[3] = {0x38, 0x36, 0x37};
const uint16_t tacm_cmp_cmp[9] = {0x13, 0x14, 0x17, 0x1A, 0x1C, 0x19, 0x1E, 0x29, 0x2A};
const uint16_t tacm_cmp_rls[1] = {0x35};
const uint16_t tadm_cmp_tbl[6] = {0x2D, 0x30, 0x33, 0x36, 0x3C, 0x3F};

// The gate's coefficient interpolation rates while it closes, by release.
const uint8_t t_RelTime[16] = {27, 30, 33, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 46, 48, 52};

// The hold count of the gate (one for the whole program).
uint16_t s_controlCount = 0;

uint8_t localType(const UP_CBlock_s* ctx)
{
    return ctx->typeIndex <= 5 ? ctx->typeIndex : 0;
}

void sendIO(UP_CBlock_s* ctx)
{
    int16_t v = up_GetLvlCoe(64, 2);
    up_SendValues(ctx, tacm_cmp_in, {v, v});
    v = up_GetLvlCoe(64, 2);
    up_SendValues(ctx, tacm_cmp_out, {v, v});
}

void sendAttack(UP_CBlock_s* ctx, uint16_t i)
{
    const int16_t a = up_cmp_Attack(i);
    const int16_t h = static_cast<int16_t>(static_cast<uint16_t>((32768 - a) >> 1));
    up_SendValues(ctx, tacm_cmp_eq4, {h, h, a});
}

void sendRelease(UP_CBlock_s* ctx, uint16_t j)
{
    const uint16_t r = up_cmp_Release(j);
    const int16_t rs = static_cast<int16_t>(r);
    const int16_t c = static_cast<int16_t>(static_cast<uint16_t>((32768 - r) & 0xFFFF));
    up_SendValues(ctx, tacm_cmp_cmp + 2, {rs, rs, c, 0});
}

void sendThreshold(UP_CBlock_s* ctx, int32_t x, bool gate)
{
    int16_t rec[5] = {};
    if (gate)
        up_SetCmpNsGtThreshold(x, rec);
    else
        up_SetCmpThreshold(x, rec);
    ctx->uS_SendCoef(ctx, 3, rec + 2, tacm_cmp_cmp + 6);
}

void sendRatio(UP_CBlock_s* ctx, uint32_t x)
{
    const uint32_t a = up_SetCmpRatio(x, nullptr);
    ctx->uS_SendAdrs(ctx, 1, &a, tadm_cmp_tbl);
    ctx->uS_SendAdrs(ctx, 1, &a, tadm_cmp_tbl + 1);
}

void sendIir(UP_CBlock_s* ctx, int32_t order, int32_t type, int32_t freq, int32_t q, const uint16_t* a,
             const uint16_t* b)
{
    int16_t c[8] = {};
    up_SetIIR(ctx->sampleRate, order, 1, 1, type, freq, 64, q, c);
    const uint16_t n = order == 2 ? 5 : 3;
    ctx->uS_SendCoef(ctx, n, c, a);
    ctx->uS_SendCoef(ctx, n, c, b);
}

void sendEqA(UP_CBlock_s* ctx)
{
    sendIir(ctx, 2, 1, 0, 0, tacm_cmp_eq0, tacm_cmp_eq1);
}

void sendEqB(UP_CBlock_s* ctx, int32_t p)
{
    sendIir(ctx, 1, 11, p, 0, tacm_cmp_eq2, tacm_cmp_eq3);
}

void sendEqH(UP_CBlock_s* ctx)
{
    sendIir(ctx, 2, 5, ctx->Uprm[0], 7, tacm_cmp_eq0, tacm_cmp_eq1);
    sendIir(ctx, 1, 1, ctx->Uprm[0], 0, tacm_cmp_eq2, tacm_cmp_eq3);
}

void sendDrive(UP_CBlock_s* ctx)
{
    const int16_t d = static_cast<int16_t>(static_cast<uint16_t>((ctx->Uprm[1] & 0xFF) * 258));
    up_SendValues(ctx, tacm_cmp_sel, {d, d});
}

void sendLevel(UP_CBlock_s* ctx, int32_t k, bool halve)
{
    int16_t L = up_GetLvlCoe(ctx->driveRef, k);
    if (ctx->blockKind != 1)
        L = static_cast<int16_t>(static_cast<float>(L) * 0.70710677f);
    if (halve)
        L = static_cast<int16_t>(L >> 1);
    up_SendValues(ctx, tacm_cmp_cmp, {L, L});
}

void sendOutput(UP_CBlock_s* ctx)
{
    const uint8_t t = localType(ctx);
    switch (t) {
    case 0:
    case 3: {
        const int16_t o = up_GetOutCoe(1, ctx->Uprm[4], ctx->Hprm[0], 2);
        if (t == 0)
            up_SendValues(ctx, tacm_cmp_out + 2, {0, 0, o, o, 0});
        else
            up_SendValues(ctx, tacm_cmp_out + 2, {0, 0, o, 0, o});
        break;
    }
    case 1:
    case 4: {
        const int16_t o = up_GetOutCoe(0, ctx->Uprm[2], ctx->Hprm[0], 2);
        if (t == 1)
            up_SendValues(ctx, tacm_cmp_out + 4, {o, o, 0});
        else
            up_SendValues(ctx, tacm_cmp_out + 4, {o, 0, o});
        break;
    }
    default: {
        const int16_t o = up_GetOutCoe(1, ctx->Uprm[3], ctx->Hprm[0], 2);
        up_SendValues(ctx, tacm_cmp_out + 4, {o, o, 0});
        break;
    }
    }
}

void sendLevelOfType(UP_CBlock_s* ctx)
{
    const uint8_t t = localType(ctx);
    if (t == 0 || t == 3)
        sendLevel(ctx, 2, t == 0);
    else if (t == 1 || t == 4)
        sendLevel(ctx, 4, t == 1);
}

} // namespace


namespace {
void holdTimer(void* data)
{
    u5m_GetInputLevelAndOutputControl(static_cast<UP_CBlock_s*>(data));
}
} // namespace

// The gate hold routine of the gate with a hold control: opens while the
// level is above the threshold, closes after the hold count of quiet runs.
void u5m_GetInputLevelAndOutputControl(UP_CBlock_s* ctx)
{
    UP_Timer_s* timer = ctx->repeatTimerHolder ? &ctx->repeatTimerHolder->timer : nullptr;
    if (timer)
        up_TimerDetach(timer);
    const uint32_t level = ctx->readRegister ? ctx->readRegister(ctx, 0x34) : 0;
    bool open = true;
    if (level > 0xFFFF) {
        s_controlCount = 0;
    } else {
        s_controlCount = static_cast<uint16_t>(s_controlCount + 1);
        const int32_t bound = static_cast<int32_t>(ctx->Uprm[4]) * 10 - 5;
        if (static_cast<int32_t>(s_controlCount) > bound) {
            s_controlCount = static_cast<uint16_t>(static_cast<int32_t>(ctx->Uprm[4]) * 10 - 4);
            open = ctx->Uprm[15] == 0;
        }
    }
    int16_t rls;
    if (open) {
        ctx->uS_SendBlockIpr(ctx, 1);
        rls = 0x7FFF;
    } else {
        ctx->uS_SendBlockIpr(ctx, t_RelTime[ctx->Uprm[1] < 16 ? ctx->Uprm[1] : 15]);
        rls = 0;
    }
    ctx->uS_SendCoef(ctx, 1, &rls, tacm_cmp_rls);
    if (timer)
        up_TimerAttach(timer, holdTimer, ctx, 10, 127);
}

uint16_t u5m_CmpHoldCount()
{
    return s_controlCount;
}

void u5m_CmpResetHoldCount()
{
    s_controlCount = 0;
}

namespace {

void fullInitialise(UP_CBlock_s* ctx)
{
    const uint8_t t = ctx->typeIndex;
    ctx->batchFlag = 1;
    sendIO(ctx);
    if (t == 0 || t == 3) {
        if (t == 0)
            up_SendValues(ctx, tacm_cmp_in + 2, {0x4000, 0x4000, 0});
        else
            up_SendValues(ctx, tacm_cmp_in + 2, {0x2000, 0, 0x2000});
        up_SendValues(ctx, tacm_cmp_tbl + 2, {0x4000, 0x4000});
        up_SendValues(ctx, tacm_cmp_sel + 2, {0, 0, 0, 0, 0x2000, 0x2000});
        sendEqA(ctx);
        sendEqB(ctx, 0);
        sendAttack(ctx, ctx->Uprm[0]);
        sendRelease(ctx, ctx->Uprm[1]);
        sendThreshold(ctx, ctx->Uprm[2], false);
        sendRatio(ctx, ctx->Uprm[3]);
        sendOutput(ctx);
        sendLevel(ctx, 2, t == 0);
        sendOutput(ctx);
    } else if (t == 1 || t == 4) {
        if (t == 1)
            up_SendValues(ctx, tacm_cmp_in + 2, {0x7FFF, 0x7FFF, 0});
        else
            up_SendValues(ctx, tacm_cmp_in + 2, {0x4000, 0, 0x4000});
        up_SendValues(ctx, tacm_cmp_out + 2, {0x2000, 0x2000});
        up_SendValues(ctx, tacm_cmp_tbl + 2, {0x4000, 0x4000});
        sendAttack(ctx, 0);
        sendRelease(ctx, 4);
        sendThreshold(ctx, 79, false);
        sendRatio(ctx, 2);
        up_SendValues(ctx, tacm_cmp_sel + 2, {0x4000, 0x4000, 0x5000, 0x5000, 0, 0});
        sendEqH(ctx);
        sendDrive(ctx);
        sendOutput(ctx);
        sendLevel(ctx, 4, t == 1);
        sendOutput(ctx);
    } else {
        up_SendValues(ctx, tacm_cmp_in + 2, {0x4000, 0x4000, 0});
        up_SendValues(ctx, tacm_cmp_tbl + 2, {0x4000, 0x4000});
        const int16_t g = ctx->blockVariant == 1 ? 0x4000 : 0x7FFF;
        up_SendValues(ctx, tacm_cmp_cmp, {g, g});
        sendRatio(ctx, 9);
        up_SendValues(ctx, tacm_cmp_sel + 2, {0, 0, 0, 0, 0x2000, 0x2000});
        sendEqA(ctx);
        sendEqB(ctx, 54);
        if (t == 2) {
            sendAttack(ctx, ctx->Uprm[0]);
            sendRelease(ctx, ctx->Uprm[1]);
        } else {
            sendRelease(ctx, 0);
            sendAttack(ctx, ctx->Uprm[0]);
        }
        sendThreshold(ctx, ctx->Uprm[2], true);
        sendOutput(ctx);
        if (t == 5)
            u5m_GetInputLevelAndOutputControl(ctx);
        sendOutput(ctx);
    }
    ctx->batchFlag = 0;
}

void userChanged(UP_CBlock_s* ctx, uint8_t index)
{
    const uint8_t t = ctx->typeIndex;
    const bool cmp = t == 0 || t == 3;
    const bool enh = t == 1 || t == 4;
    switch (index) {
    case 0:
        if (enh)
            sendEqH(ctx);
        else
            sendAttack(ctx, ctx->Uprm[0]);
        break;
    case 1:
        if (enh)
            sendDrive(ctx);
        else if (t != 5)
            sendRelease(ctx, ctx->Uprm[1]);
        break;
    case 2:
        if (cmp)
            sendThreshold(ctx, ctx->Uprm[2], false);
        else if (enh)
            sendOutput(ctx);
        else
            sendThreshold(ctx, ctx->Uprm[2], true);
        break;
    case 3:
        if (cmp)
            sendRatio(ctx, ctx->Uprm[3]);
        else if (!enh)
            sendOutput(ctx);
        break;
    case 4:
        if (cmp)
            sendOutput(ctx);
        else if (t == 5)
            u5m_GetInputLevelAndOutputControl(ctx);
        break;
    case 9:
        sendLevelOfType(ctx);
        break;
    case 15:
        if (t == 5)
            u5m_GetInputLevelAndOutputControl(ctx);
        break;
    default: break;
    }
}

void u5m_CmpGetConstPrm(UP_CBlock_s*, UP_ConstPrm_s* out)
{
    up_MakeConstPrm(out, sizeof tc_coef0, tc_coef0, 0, nullptr, 0, nullptr, 0, nullptr);
}

void u5m_CmpPrmInfo(UP_CBlock_s* ctx, int32_t kind, UP_PrmInfo_s* out)
{
    up_ListPrmInfo(kind, out, kUsrPrmId[kPrmSet[localType(ctx)]], 1, kHidPrmId);
}

uint16_t u5m_CmpVarPrmInfo(UP_CBlock_s* ctx, int32_t kind, uint8_t index)
{
    const Limit* lim = kUsrPrmLimit[kPrmSet[localType(ctx)]];
    switch (kind) {
    case 0: return index <= 15 ? lim[index].hi : 0;
    case 1: return index <= 15 ? lim[index].lo : 0;
    case 2: return index == 0 ? 76 : 0;
    case 3: return index == 0 ? 52 : 0;
    default: return 0;
    }
}

uint16_t u5m_CmpTypInfo(UP_CBlock_s* ctx, int32_t flag)
{
    return flag == 0 ? kTypeId[localType(ctx)] : 0;
}

void u5m_Cmp(UP_CBlock_s* ctx, uint8_t mode, uint8_t index)
{
    if (ctx->typeIndex > 5)
        return;
    switch (mode) {
    case 0: fullInitialise(ctx); break;
    case 1: userChanged(ctx, index); break;
    case 2:
        if (index == 0)
            sendOutput(ctx);
        break;
    default: break;
    }
}

const uint16_t kInputStep[2] = {2, 3};

} // namespace

const UP_EffectDataList_s u5m_CmpList = {6,        kMicrocode,         u5m_CmpGetConstPrm,
                                         u5m_CmpPrmInfo, u5m_CmpVarPrmInfo, u5m_CmpTypInfo,
                                         u5m_Cmp,  kInputStep,         2};
