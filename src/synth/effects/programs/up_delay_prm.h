#pragma once
// What the drive programs with a delay share: the user-parameter table
// entry whose upper limit the delay memory may set, and the tempo-synced
// delay taps.

#include "synth/effects/up_helpers.h"
#include "synth/effects/up_types.h"

#include <cstdint>

struct UP_DelayPrm_s {
    uint16_t id, lo, hi;
};

// An upper limit the delay memory sets rather than the table.
constexpr uint16_t kUP_DelayMemLimit = 0xFFFF;

// The limits of user parameter index (kind 0 upper, kind 1 lower) from the
// type's table; a memory-set upper limit is the delay memory in 0.1 ms.
inline uint16_t up_DelayPrmLimit(UP_CBlock_s* ctx, const UP_DelayPrm_s* set, int32_t kind, uint8_t index)
{
    if (index > 15)
        return 0;
    if (kind == 1)
        return set[index].lo;
    if (kind != 0)
        return 0;
    if (set[index].hi != kUP_DelayMemLimit)
        return set[index].hi;
    const uint32_t m = ctx->uS_GetMemSize ? ctx->uS_GetMemSize(ctx) : 0;
    const float rate = ctx->sampleRate ? static_cast<float>(ctx->sampleRate) : 1.0f;
    const float v = static_cast<float>(m) * 10000.0f / rate;
    return v >= 65535.0f ? 0xFFFF : static_cast<uint16_t>(v);
}

// The tempo-synced taps: the note value from user parameter notePrm, the
// two tap times from 7 and 8, sent as four addresses after base to the
// address list adrs.
inline void up_SendTempoDelayTaps(UP_CBlock_s* ctx, int notePrm, uint32_t base, const uint16_t* adrs)
{
    const uint32_t m = ctx->uS_GetMemSize ? ctx->uS_GetMemSize(ctx) : 0;
    uint32_t o[3] = {};
    up_SetTempoDelay(ctx->sampleRate, ctx->tempo, m, ctx->Uprm[notePrm], ctx->Uprm[7], ctx->Uprm[8], o);
    const uint32_t a[4] = {base + o[2], base + o[0], base + o[2], base + o[1]};
    ctx->uS_SendAdrs(ctx, 4, a, adrs);
}
