#pragma once
// Sample data of AIFF and WAVE files decoded through libsndfile, which reads
// the file from memory.

#include "wave-tools/AudioFile.h"

#include <cstdint>
#include <vector>

namespace WaveTools {

// Channel `channel` (from 1) of the file in `data` as 16-bit samples,
// exactly `info.frames` of them (see AudioFile::readChannel for the
// conversions). False when libsndfile cannot open the file, sees another
// channel count, or delivers fewer frames.
bool decodeChannel(const std::uint8_t *data, std::size_t size, const AudioInfo &info, unsigned channel,
                   std::vector<std::int16_t> &out);

// A floating sample in [-1, 1] as a 16-bit sample: clamped, rounded, with
// NaN as silence.
std::int16_t floatToSample(double value);

}  // namespace WaveTools
