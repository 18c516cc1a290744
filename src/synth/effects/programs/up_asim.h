#pragma once
// The amp simulator family's routines: reopening the path after a model
// change and applying the amp model (also as a deferred timer call).

#include "synth/effects/up_types.h"

void u5m_AmpSim2MuteOff(UP_CBlock_s* ctx);
void u5m_SetAmpSim2AmpType(UP_CBlock_s* ctx);
