#pragma once
// Sample data of AIFF and WAVE files decoded through libsndfile, which reads
// the file through a byte source: the file's bytes in memory, or the stream
// it was loaded from, read a block at a time.

#include "wave-tools/AudioFile.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace WaveTools {

// Where a decoder reads a file's bytes.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // The file's length in bytes.
    virtual std::uint64_t size() const = 0;
    // Up to `count` bytes from `at` into `to`; the bytes read.
    virtual std::size_t read(std::uint64_t at, void *to, std::size_t count) const = 0;
};

// One channel of a file read in blocks of frames through libsndfile, in
// order or not: 8-bit data shifted up by 8, 24- and 32-bit data keep their
// high 16 bits, floating data clamped to full scale.
class FrameDecoder {
public:
    FrameDecoder();
    ~FrameDecoder();
    FrameDecoder(const FrameDecoder &) = delete;
    FrameDecoder &operator=(const FrameDecoder &) = delete;

    // False when libsndfile cannot open the file, sees another channel
    // count, or finds fewer frames behind the header than `info.frames`
    // (the frame count is the file's own claim: memory and reading follow
    // what the decoder finds, never the claim alone). The source must
    // outlive the decoder.
    bool open(const ByteSource &source, const AudioInfo &info);
    // `count` frames of channel `channel` (from 1) from frame `from` into
    // `to`; false when they do not all decode.
    bool read(unsigned channel, std::uint64_t from, std::size_t count, std::int16_t *to);

private:
    struct State;
    std::unique_ptr<State> state_;
};

// A floating sample in [-1, 1] as a 16-bit sample: clamped, rounded, with
// NaN as silence.
std::int16_t floatToSample(double value);

}  // namespace WaveTools
