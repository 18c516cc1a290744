#pragma once
// The distortion-compressor-delay family's deferred routines: the amp type
// of its amp simulator and the tempo-synchronised delay times.

#include "synth/effects/up_types.h"

void u5m_AsimAmpType(UP_CBlock_s* ctx);
void u5m_SetCddTempoDelay(UP_CBlock_s* ctx);
