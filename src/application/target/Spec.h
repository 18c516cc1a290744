#pragma once
// What an install target's instrument is, as the compiler and the
// installation file see it: its model, capacities, ROM type, wave chip,
// preset-waveform product and the alignment of wave addresses.

#include <cstdint>
#include <string>

namespace Application {
namespace Target {

struct Spec {
    // The model name as the model specifications know it; empty for none.
    std::string model;
    std::uint64_t voiceParameterCapacity = 0;   // bytes
    std::uint64_t waveCapacity = 0;             // bytes
    int romType = 4;                            // binType of the model; 4 for no model
    std::uint8_t waveChipNumber = 0;
    std::string presetWaveformProduct;
    std::uint64_t waveAlignment = 0;            // bytes

    // The spec of a model whose instrument reports `waveRomMiB` of wave memory.
    static Spec of(const std::string &model, std::uint64_t waveRomMiB);

    // n rounded up to a multiple of the wave alignment (0 counts as 1).
    std::uint64_t calcWaveOffsetAddress(std::uint64_t n) const;
};

} // namespace Target
} // namespace Application
