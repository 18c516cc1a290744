#pragma once
// The wah, distortion and delay family's deferred tempo-delay routine.

#include "synth/effects/up_types.h"

void u5m_SetWddTempoDelay(UP_CBlock_s* ctx);
