// The Rev3 family: the reverbs on the three-comb builders with a doubled wet
// level, and the room simulators.

#include "u5m_rev_program.h"
#include "synth/effects/up_families.h"

namespace {

const uint16_t tTypeID[12] = {0x0100, 0x0101, 0x0200, 0x0201, 0x0202, 0x0300, 0x0301, 0x0400, 0x1000, 0x1100, 0x1200, 0x1300};

const uint16_t tAdrsOfsTbl[8][6] = {
    {0, 5288, 9859, 13780, 17076, 19971}, {0, 2184, 4830, 7064, 8974, 10632}, {0, 6541, 10150, 13543, 16765, 19650},
    {0, 2621, 4702, 6359, 7566, 8647},
    {0, 2184, 3492, 6082, 9954, 13787}, {0, 2184, 3492, 6082, 9954, 15415}, {0, 2184, 3492, 6082, 9954, 12326},
    {0, 2184, 3492, 6082, 9954, 13787},
};

const UP_ConstCoef_s tc_coef0[11] = {{0, 8192}, {1, 8192}, {94, 8192}, {95, 8192}, {2, 8192}, {3, 8192}, {10, 19456}, {35, 32767}, {43, 32767}, {56, 32767}, {93, 32767}};

const uint16_t tUsrHidPrmLimit[7][2] = {{52, 76}, {0, 0}, {4, 40}, {52, 76}, {0, 0}, {0, 0}, {0, 0}};
const uint16_t tUsrHidPrmID[7] = {251, 163, 253, 254, 163, 163, 163};

const UP_RevFamily_s kFamily = {true, tAdrsOfsTbl, tTypeID, tUsrHidPrmLimit, tUsrHidPrmID, tc_coef0};

const uint16_t input_step[2] = {0, 1};

using Callbacks = U5M_RevCallbacks<kFamily>;

} // namespace

const UP_EffectDataList_s u5m_Rev3List = {12, u5m_RevImage.words, Callbacks::constPrm, Callbacks::prmInfo,
                                          Callbacks::varPrmInfo, Callbacks::typInfo, Callbacks::entry, input_step, 2};
