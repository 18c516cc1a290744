#pragma once
// The wah family's shared routines: the touch wahs' envelope smoothing and
// release, and the modulation-position query every wah program installs.

#include "synth/effects/up_types.h"

#include <cstdint>

void u5m_CommonHideAttackRelease(UP_CBlock_s* ctx, int32_t which);
void u5m_WdstGetModPositionData(UP_CBlock_s* ctx, void* out);
