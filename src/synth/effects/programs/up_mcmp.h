#pragma once
// The multiband compressor family's routines: the deferred preset-row
// application and the gain-reduction meter readout.

#include "synth/effects/up_types.h"

void u5m_SetMCmp1Type(UP_CBlock_s* ctx);
void u5m_MCmpGetGainReductionData(UP_CBlock_s* ctx, void* out);
