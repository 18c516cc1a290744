#pragma once
// What the three dynamic-effect families share besides the envelope
// section: their parameter tables and the direction-change protocol.

#include "effects/programs/up_dyna_common.h"
#include "effects/up_types.h"

struct UP_DynaPrm_s {
    uint16_t id, lo, hi;
};

// The seven hidden parameters of every dynamic effect.
extern const uint16_t up_DynaHidPrmId[7];
extern const uint16_t up_DynaHidLimit[7][2];

uint16_t up_DynaVarPrmInfo(const UP_DynaPrm_s* user, int32_t kind, uint8_t index);

// A direction change: during a full initialise DIR, SENS and the open
// output pair at once; otherwise the output pair mutes and the direction
// routine runs one tick later.
void up_DynaDirectionChange(UP_CBlock_s* ctx, const UP_DynaSection_s& s, void (*routine)(void*),
                            int32_t sensitivity, int32_t direction);
