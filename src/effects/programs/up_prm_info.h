#pragma once
// The parameter lists a program reports: kind 0 its sixteen user
// parameters, kind 1 its hidden ones, nothing for any other kind.

#include "effects/up_types.h"

#include <cstdint>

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
