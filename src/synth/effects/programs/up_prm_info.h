#pragma once
// How the programs report and route their parameters.

#include "synth/effects/up_types.h"

#include <cstdint>

// The parameter lists a program reports: kind 0 its sixteen user
// parameters, kind 1 its hidden ones, nothing for any other kind.
inline void up_ListPrmInfo(int32_t kind, UP_PrmInfo_s* out, const uint16_t* userIds, uint16_t hiddenCount,
                           const uint16_t* hiddenIds)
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

// Whether a call of a single-stage drive type is a user-parameter change,
// hidden parameter 0 (the mix) counting as user parameter 9; hidden
// parameters 1-4 resend the high EQ through heq instead.
inline bool up_DriveUserChange(UP_CBlock_s* ctx, uint8_t mode, uint8_t& index, void (*heq)(UP_CBlock_s*))
{
    if (mode == 2) {
        if (index == 0) {
            index = 9;
            return true;
        }
        if (index <= 4)
            heq(ctx);
        return false;
    }
    return mode == 1;
}
