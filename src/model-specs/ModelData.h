#pragma once
// Instrument data kept as plain constant arrays, generated from the text files
// under data/ by scripts/gen-model-tables.py (one source file per table).

#include <cstddef>

namespace Instrument {
namespace ModelSpec {
namespace data {

// One icon table or icon order row: key or icon id, and the image path.
struct IconRow {
    const char *key;
    const char *path;
};

// One Corvik5 preset waveform number and the Arvena number that takes its place.
struct WaveNumberRow {
    int corvik5;
    int arvena;
};

extern const IconRow arvenaIconTable[];
extern const std::size_t arvenaIconTableSize;
extern const IconRow arvenaIconOrder[];
extern const std::size_t arvenaIconOrderSize;

extern const IconRow corvik5IconTable[];
extern const std::size_t corvik5IconTableSize;
extern const IconRow corvik5IconOrder[];
extern const std::size_t corvik5IconOrderSize;

extern const WaveNumberRow corvik5ToArvenaWaveNumbers[];
extern const std::size_t corvik5ToArvenaWaveNumbersSize;

} // namespace data
} // namespace ModelSpec
} // namespace Instrument
