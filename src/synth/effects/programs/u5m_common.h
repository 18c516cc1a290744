#pragma once
// Steps several effect-unit program families share.

#include "synth/effects/up_helpers.h"
#include "synth/effects/up_types.h"

#include <cstdint>

// The wet amount of the dry/wet mix: a block used as a send runs fully wet
// and says so in the context; otherwise the user's value holds.
inline int32_t u5m_SendModeWet(UP_CBlock_s* ctx, int32_t userWet)
{
    if (ctx->blockKind == 1) {
        ctx->sendModeFlag = 1;
        return 127;
    }
    ctx->sendModeFlag = 0;
    return userWet;
}

// Designs one filter section and sends its coefficients to two register
// lists (the left and right copies): three for a first-order section,
// five for a second-order one.
inline void u5m_SendIIRPair(UP_CBlock_s* ctx, uint32_t sr, int32_t order, int32_t shift, int32_t type,
                            int32_t frequency, int32_t gain, int32_t q, const uint16_t* one, const uint16_t* two)
{
    int16_t v[5];
    up_SetIIR(sr, order, shift, shift, type, frequency, gain, q, v);
    const uint16_t n = order == 1 ? 3 : 5;
    ctx->uS_SendCoef(ctx, n, v, one);
    ctx->uS_SendCoef(ctx, n, v, two);
}

// The parameter lists a family reports: kind 0 the sixteen user
// identifiers, kind 1 the hidden ones; any other kind has no list.
inline void u5m_ReportPrmIds(int32_t kind, const uint16_t* userIds, const uint16_t* hiddenIds,
                             uint16_t hiddenCount, UP_PrmInfo_s* out)
{
    if (kind == 0) {
        out->count = 16;
        out->ids = userIds;
    } else if (kind == 1) {
        out->count = hiddenCount;
        out->ids = hiddenIds;
    } else {
        out->ids = nullptr;
    }
}

// The parameter callbacks of a family with a single effect type: sixteen
// user parameters, one hidden parameter (limits 52 to 76) and one effect
// type number. Each family keeps its own tables and program; the
// callbacks its data list points at are generated from them.
struct U5M_SingleType_s {
    const uint16_t* userIds;          // sixteen identifiers
    const uint16_t (*userLimit)[2];   // sixteen {min, max} pairs
    const uint16_t* hiddenIds;        // one identifier
    uint16_t typeNumber;              // reported for kind 0
};

inline uint16_t u5m_SingleVarPrmInfo(const U5M_SingleType_s& f, int32_t kind, uint8_t index)
{
    switch (kind) {
    case 0: return index > 15 ? 0 : f.userLimit[index][1];
    case 1: return index > 15 ? 0 : f.userLimit[index][0];
    case 2: return index == 0 ? 76 : 0;
    case 3: return index == 0 ? 52 : 0;
    default: return 0;
    }
}

// The plain callbacks of family F running Program (constructed on the
// context, then run) for its only type.
template <const U5M_SingleType_s& F, class Program>
struct U5M_SingleCallbacks {
    static void prmInfo(UP_CBlock_s*, int32_t kind, UP_PrmInfo_s* out)
    {
        u5m_ReportPrmIds(kind, F.userIds, F.hiddenIds, 1, out);
    }
    static uint16_t varPrmInfo(UP_CBlock_s*, int32_t kind, uint8_t index)
    {
        return u5m_SingleVarPrmInfo(F, kind, index);
    }
    static uint16_t typInfo(UP_CBlock_s*, int32_t kind) { return kind == 0 ? F.typeNumber : 0; }
    static void entry(UP_CBlock_s* ctx, uint8_t mode, uint8_t index)
    {
        if (ctx->typeIndex == 0)
            Program(ctx).run(mode, index);
    }
};
