#pragma once
// The attack and release tables the compressor programs share, and the
// compressor family's gate hold routine.

#include "synth/effects/up_types.h"

#include <cstdint>

// Attack coefficient for an attack index (24 entries; an index outside them
// reads the nearest end).
int16_t up_cmp_Attack(int32_t index);
// Release coefficient for a release index (16 entries, clamped the same way).
uint16_t up_cmp_Release(int32_t index);

// The noise gate's hold routine (runs from the program and as a repeating
// block timer) and its program-wide hold count.
void u5m_GetInputLevelAndOutputControl(UP_CBlock_s* ctx);
uint16_t u5m_CmpHoldCount();
void u5m_CmpResetHoldCount();
