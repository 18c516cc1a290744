#pragma once
// Sending a short run of coefficients written out at the call site.

#include "effects/up_types.h"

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
