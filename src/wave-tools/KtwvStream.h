#pragma once
// One channel of an audio file as the library's own wave file (KTWV), made
// as it is read: the header from the file's facts, the frames decoded a
// block at a time around wherever the reader stands. The bytes are those
// KtwvWriter writes of the channel; memory stays a block's whatever the
// wave's length.

#include "wave-tools/AudioFile.h"
#include "wave-tools/KtwvWriter.h"

#include <istream>
#include <memory>

namespace WaveTools {

// How a channel of `info`'s file is written as a KTWV file: at 44.1 kHz,
// with its base note, and its sustain loop or, for a one-shot wave, markers
// at the ends and no play mode.
KtwvSettings ktwvSettingsOf(const AudioInfo &info);

// Channel `channel` (from 1) of the audio file in `source` as a KTWV
// stream, readable and positionable from its start; it keeps `source`,
// which nothing else may read while it lives. None when the file does not
// load, lacks the channel, or its samples cannot be decoded.
std::unique_ptr<std::istream> openKtwvChannel(std::shared_ptr<std::istream> source, unsigned channel);

}  // namespace WaveTools
