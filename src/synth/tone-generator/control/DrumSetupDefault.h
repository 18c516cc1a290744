#pragma once
// The drum-instrument setup used when the voice data holds none for a note.

#include <cstdint>

namespace UTG {

constexpr int kEachSetupSize = 45;
extern const uint8_t tDrumSupDefault[kEachSetupSize];

} // namespace UTG
