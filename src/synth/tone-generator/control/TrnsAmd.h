#pragma once
// GM2 amplitude-modulation depth to half the QX depth (TrnsAmd.cpp).

#include <cstdint>

namespace UTG {

extern const uint8_t tTrnsAmd[128];

} // namespace UTG
