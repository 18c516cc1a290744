#pragma once
// The vintage flanger's delay curve, loaded into the block table.

#include <cstdint>

constexpr uint32_t kFlangTableSize = 2144;
const uint16_t* up_FlangTable();
