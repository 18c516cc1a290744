// The Rev family: plate, hall, room and stage reverbs on four damped combs
// and six all-passes, and the room simulators.

#include "u5m_rev_program.h"
#include "synth/effects/up_families.h"

namespace {

const uint16_t tTypeID[12] = {0x8600, 0x8601, 0x8602, 0x8603, 0x8604, 0x8605, 0x8606, 0x8607, 0x8701, 0x8702, 0x8703, 0x8704};

const uint16_t tAdrsOfsTbl[8][6] = {
    {0, 5289, 9860, 13781, 17077, 19972}, {0, 5567, 8213, 10447, 12357, 14015}, {0, 5854, 9463, 12856, 16078, 18963},
    {0, 2728, 4809, 6466, 7673, 8754},
    {0, 2184, 3492, 6082, 9954, 13787}, {0, 2184, 3492, 6082, 9954, 15415}, {0, 2184, 3492, 6082, 9954, 12326},
    {0, 2184, 3492, 6082, 9954, 13787},
};

const UP_ConstCoef_s tc_coef0[11] = {{0, 8192}, {1, 8192}, {94, 8192}, {95, 8192}, {2, 16384}, {3, 16384}, {10, 16384}, {35, 32767}, {43, 32767}, {56, 32767}, {93, 32767}};

const uint16_t tUsrHidPrmLimit[7][2] = {{52, 76}, {0, 0}, {4, 40}, {52, 76}, {1, 24}, {0, 0}, {0, 0}};
const uint16_t tUsrHidPrmID[7] = {251, 163, 253, 254, 165, 163, 163};

const UP_RevFamily_s kFamily = {false, tAdrsOfsTbl, tTypeID, tUsrHidPrmLimit, tUsrHidPrmID, tc_coef0};

const uint16_t input_step[2] = {0, 1};

using Callbacks = U5M_RevCallbacks<kFamily>;

} // namespace

const UP_EffectDataList_s u5m_RevList = {12, u5m_RevImage.words, Callbacks::constPrm, Callbacks::prmInfo,
                                         Callbacks::varPrmInfo, Callbacks::typInfo, Callbacks::entry, input_step, 2};
