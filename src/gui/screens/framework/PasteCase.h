#pragma once
// What the last Cut or Copy of a screen left to paste; the pack manager and
// the voice editor each keep one.

#include <cstdint>

namespace PasteCase {
enum PasteStatus : std::uint8_t { Cut = 0, Copy = 1, Nothing = 127 };
}
