#pragma once
// The inputs a new built-in engine hands the tone generator before any voice
// is uploaded: 16 bytes of wave data (an empty "VWST" chunk) and an 18,024-byte
// voice image holding one voice at bank MSB 63, LSB 4, program 0.
//
// The voice record itself (1,268 bytes) is a stand-in of zeros: the default
// data is replaced by the first real upload before the engine can start.

#include <cstddef>
#include <vector>

namespace SoftSynth {

class WVDDefault {
public:
    static constexpr std::size_t kVoiceSize = 18024;
    static constexpr std::size_t kWaveSize = 16;
    static constexpr std::size_t kVoiceRecordOffset = 16692;
    static constexpr std::size_t kVoiceRecordSize = 1268;

    static const std::vector<unsigned char> &voice();
    static const std::vector<unsigned char> &wave();
    // Copies both into the given buffers.
    static void allocateWV(std::vector<unsigned char> &wave, std::vector<unsigned char> &voice);
};

// The offset of the "VWST" payload in a chunk sequence (4-byte identifier,
// 32-bit big-endian length, payload); false when there is none.
bool findWaveStart(const unsigned char *data, std::size_t size, std::size_t &offset);

} // namespace SoftSynth
