#pragma once
// What the three dynamic-effect families share besides the envelope
// section: their parameter tables and the direction-change protocol.

#include "up_dyna_common.h"
#include "synth/effects/up_types.h"

struct UP_DynaPrm_s {
    uint16_t id, lo, hi;
};

// The seven hidden parameters of every dynamic effect.
extern const uint16_t up_DynaHidPrmId[7];
extern const uint16_t up_DynaHidLimit[7][2];

uint16_t up_DynaVarPrmInfo(const UP_DynaPrm_s* user, int32_t kind, uint8_t index);

// The ids of an effect's sixteen user parameters, gathered from its table.
struct UP_DynaIds_s {
    uint16_t v[16];
    explicit UP_DynaIds_s(const UP_DynaPrm_s* user);
};

// Parameter lists: kind 0 the sixteen user ids, kind 1 the seven hidden ids.
void up_DynaPrmInfo(const UP_DynaIds_s& ids, int32_t kind, UP_PrmInfo_s* out);

// A hidden parameter changed: 0 the dry/wet balance (through the effect's
// own mix), 1 the wet input, 2-4 the sweep range, 5-6 the sensitivity.
void up_DynaHiddenChanged(UP_CBlock_s* ctx, const UP_DynaSection_s& s, uint8_t index,
                          void (*mix)(UP_CBlock_s*), int32_t sensitivity, int32_t direction);

// A direction change: during a full initialise DIR, SENS and the open
// output pair at once; otherwise the output pair mutes and the direction
// routine runs one tick later.
void up_DynaDirectionChange(UP_CBlock_s* ctx, const UP_DynaSection_s& s, void (*routine)(void*),
                            int32_t sensitivity, int32_t direction);

// The layout the dynamic flanger and the dynamic ring modulator share: user
// parameter 0 the sensitivity (its direction in 6), 1 and 2 the effect's
// own, 3-5 attack, release and detect, 6 the direction, 7 the threshold,
// 8 the level offset, 9 the dry/wet balance, 12-13 the low EQ and 14-15
// the high EQ. A full initialise runs the effect's own set-up, then sends
// them in that order and ends with the wet input and the sweep range.
struct UP_DynaSweep_s {
    const UP_DynaSection_s* section;
    void (*routine)(void*);           // the deferred direction change
    void (*setup)(UP_CBlock_s*);      // first in a full initialise
    void (*own[2])(UP_CBlock_s*);     // user parameters 1 and 2
    void (*mix)(UP_CBlock_s*);        // the dry/wet balance
};

// Mode 0 a full initialise, 1 user parameter `index` changed, 2 hidden
// parameter `index` changed.
void up_DynaSweepControl(UP_CBlock_s* ctx, const UP_DynaSweep_s& e, uint8_t mode, uint8_t index);
