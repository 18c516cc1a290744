#pragma once
// Sending a short run of coefficients written out at the call site, and
// sending a filter worked out from its settings.

#include "synth/effects/up_helpers.h"
#include "synth/effects/up_types.h"

#include <cstdint>
#include <initializer_list>

// Sends values (at most twelve) to the registers regs.
inline void up_SendValues(UP_CBlock_s* ctx, const uint16_t* regs, std::initializer_list<int16_t> values)
{
    int16_t v[12] = {};
    uint16_t n = 0;
    for (int16_t x : values)
        v[n++] = x;
    ctx->uS_SendCoef(ctx, n, v, regs);
}

// Works out a first- (order 1) or second-order filter and sends its
// coefficients to regs, and to again as well when given.
inline void up_SendIir(UP_CBlock_s* ctx, int32_t order, int32_t shift, int32_t type, int32_t freq, int32_t gain,
                       int32_t q, const uint16_t* regs, const uint16_t* again = nullptr)
{
    int16_t c[8] = {};
    up_SetIIR(ctx->sampleRate, order, shift, shift, type, freq, gain, q, c);
    const uint16_t n = order == 2 ? 5 : 3;
    ctx->uS_SendCoef(ctx, n, c, regs);
    if (again)
        ctx->uS_SendCoef(ctx, n, c, again);
}
