#pragma once
// The V distortion family's deferred tempo-delay routine.

#include "synth/effects/up_types.h"

void u5m_SetVdstTempoDelay(UP_CBlock_s* ctx);
