#include "up_dyna_family.h"

#include "up_prm_info.h"

const uint16_t up_DynaHidPrmId[7] = {0xFB, 0x10C, 0x10D, 0x110, 0x111, 0x10E, 0x10F};
const uint16_t up_DynaHidLimit[7][2] = {{52, 76}, {40, 88}, {0, 7}, {0, 127}, {0, 127}, {0, 127}, {0, 127}};

uint16_t up_DynaVarPrmInfo(const UP_DynaPrm_s* user, int32_t kind, uint8_t index)
{
    switch (kind) {
    case 0: return index <= 15 ? user[index].hi : 0;
    case 1: return index <= 15 ? user[index].lo : 0;
    case 2: return index <= 6 ? up_DynaHidLimit[index][1] : 0;
    case 3: return index <= 6 ? up_DynaHidLimit[index][0] : 0;
    default: return 0;
    }
}

UP_DynaIds_s::UP_DynaIds_s(const UP_DynaPrm_s* user)
{
    for (int k = 0; k < 16; ++k)
        v[k] = user[k].id;
}

void up_DynaPrmInfo(const UP_DynaIds_s& ids, int32_t kind, UP_PrmInfo_s* out)
{
    up_ListPrmInfo(kind, out, ids.v, 7, up_DynaHidPrmId);
}

void up_DynaHiddenChanged(UP_CBlock_s* ctx, const UP_DynaSection_s& s, uint8_t index,
                          void (*mix)(UP_CBlock_s*), int32_t sensitivity, int32_t direction)
{
    switch (index) {
    case 0: mix(ctx); break;
    case 1: up_DynaWetIn(ctx); break;
    case 2: case 3: case 4: up_DynaRange(ctx, s); break;
    case 5: case 6: up_DynaSens(ctx, s, sensitivity, direction); break;
    default: break;
    }
}

void up_DynaDirectionChange(UP_CBlock_s* ctx, const UP_DynaSection_s& s, void (*routine)(void*),
                            int32_t sensitivity, int32_t direction)
{
    if (ctx->batchFlag == 1) {
        up_DynaDir(ctx, s, direction);
        up_DynaSens(ctx, s, sensitivity, direction);
        up_DynaOpen(ctx, s);
        return;
    }
    up_DynaMute(ctx, s);
    up_TimerAttach(&ctx->timers[1], routine, ctx, 1, 0);
}

void up_DynaSweepControl(UP_CBlock_s* ctx, const UP_DynaSweep_s& e, uint8_t mode, uint8_t index)
{
    const UP_DynaSection_s& s = *e.section;
    uint16_t* u = ctx->Uprm;
    if (mode == 0) {
        ctx->batchFlag = 1;
        e.setup(ctx);
        up_DynaSens(ctx, s, u[0], u[6]);
        e.own[0](ctx);
        e.own[1](ctx);
        up_DynaAtt(ctx, u[3]);
        up_DynaRel(ctx, u[4]);
        up_DynaDet(ctx, u[5]);
        up_DynaDirectionChange(ctx, s, e.routine, u[0], u[6]);
        up_DynaThsh(ctx, u[7]);
        up_DynaLoft(ctx, s, u[8]);
        e.mix(ctx);
        up_DynaEqLow(ctx);
        up_DynaEqHigh(ctx);
        up_DynaWetIn(ctx);
        up_DynaRange(ctx, s);
        ctx->batchFlag = 0;
    } else if (mode == 1) {
        switch (index) {
        case 0: up_DynaSens(ctx, s, u[0], u[6]); break;
        case 1: e.own[0](ctx); break;
        case 2: e.own[1](ctx); break;
        case 3: up_DynaAtt(ctx, u[3]); break;
        case 4: up_DynaRel(ctx, u[4]); break;
        case 5: up_DynaDet(ctx, u[5]); break;
        case 6: up_DynaDirectionChange(ctx, s, e.routine, u[0], u[6]); break;
        case 7: up_DynaThsh(ctx, u[7]); break;
        case 8: up_DynaLoft(ctx, s, u[8]); break;
        case 9: e.mix(ctx); break;
        case 12: case 13: up_DynaEqLow(ctx); break;
        case 14: case 15: up_DynaEqHigh(ctx); break;
        default: break;
        }
    } else if (mode == 2) {
        up_DynaHiddenChanged(ctx, s, index, e.mix, u[0], u[6]);
    }
}
