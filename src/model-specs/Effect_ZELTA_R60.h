#pragma once

// The insertion-effect types of the ZELTA-R60: a voice's effect type is
// mapped onto one the instrument has, and the system-exclusive events that
// set the type's parameters are made for the MIDI data sent with the voice.

#include <cstddef>
#include <utility>
#include <vector>

namespace Instrument {
namespace ModelSpec {
namespace ZELTA_R60 {

// One effect type of the instrument: its code (MSB * 256 + LSB) and up to
// three parameter settings. A parameter number is 1-based; 0 skips the entry.
struct EffectTypeRow {
    int type;
    unsigned char count;
    unsigned char parameterNumber[3];
    unsigned short parameterValue[3];
    const char* name;
    const char* shortName;
    const char* category;
};

extern const EffectTypeRow effectTypeRows[];
extern const std::size_t effectTypeRowCount;

// The type itself when the instrument has it; otherwise the smallest LSB the
// instrument has under the same MSB; otherwise (64, 0), "Through".
std::pair<int, int> normalizeDSP(const std::pair<int, int>& type);

// One event per parameter setting of the type, in the row's order; the bare
// template event for a type the instrument lacks; none for a type without
// settings. Each event is F0 0C 43 73 01 51 08 00 12 03 pp vh vl F7.
std::vector<std::vector<int>> dspVariationFast(const std::pair<int, int>& type);

} // namespace ZELTA_R60
} // namespace ModelSpec
} // namespace Instrument
