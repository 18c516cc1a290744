#pragma once
// The stereo amp simulator's model routine (also a deferred timer call).

#include "synth/effects/up_types.h"

void u5m_StAsimAmpType(UP_CBlock_s* ctx);
