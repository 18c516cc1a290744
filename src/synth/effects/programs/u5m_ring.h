#pragma once
// The ring modulator family: the plain ring modulator (coarse and fine
// oscillator frequency, swept by LFO 0) and the dynamic ring modulator
// (the oscillator follows the input level through the envelope section).

#include "synth/effects/up_types.h"

#include <cstdint>

// The oscillator's sine table: 257 signed 16-bit entries, one cycle
// starting 22 steps in, loaded into the block table at its base.
const uint16_t* u5m_RingSineTable();
constexpr uint32_t kRingSineEntries = 257;

// The oscillator frequency factors (144 entries; index clamped).
uint16_t u5m_RingFreqFactor(int32_t index);
// Whether a factor is a known value rather than filled between them.
bool u5m_RingFreqFactorKnown(int32_t index);
// The plain ring modulator's frequency word for coarse c and fine f.
int32_t u5m_RingFrequency(int32_t coarse, int32_t fine);
