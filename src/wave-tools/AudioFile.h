#pragma once
// An audio file read whole from a stream: AIFF, the library's own KTWV form
// (an AIFF-like IFF form) or WAVE. Its facts come from the file's own fields
// (the declared sample size, the exact rate); sample data is decoded on
// request, one channel at a time, into 16-bit samples.

#include "wave-tools/CompressedContainer.h"

#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <vector>

namespace WaveTools {

enum class AudioFormat { None, Aiff, Ktwv, Wave };

// A sustain loop in frames, the end exclusive.
struct Loop {
    std::uint32_t start = 0;
    std::uint32_t end = 0;
};

struct AudioInfo {
    AudioFormat format = AudioFormat::None;
    unsigned channels = 0;
    unsigned sampleSize = 0;      // bits per sample as declared; a WAVE's container width
    double sampleRate = 0.0;      // exactly as stored; 0 when unusable
    std::uint32_t frames = 0;     // the frames the data really holds
    std::uint32_t declaredFrames = 0;
    std::uint8_t baseNote = 60;
    std::optional<Loop> sustainLoop;  // only a usable one
    // A loop the file gives but that cannot be used (it ends past the data
    // or before it starts): the wave plays once, and the reader says so.
    std::optional<Loop> droppedLoop;
    bool floatingPoint = false;   // WAVE float data
    CompressedInfo compressed;    // IFF only

    // Already in the library's stored form: KTWV, or container chunks.
    bool storedForm() const { return format == AudioFormat::Ktwv || compressed.any(); }
    bool oneShot() const { return !sustainLoop; }
};

class AudioFile {
public:
    // Reads the stream from its position to its end and parses it; false
    // (the file empty) for anything that is not a well-formed AIFF, KTWV or
    // WAVE file.
    bool load(std::istream &in);
    // The same over bytes already in memory.
    bool load(std::vector<std::uint8_t> bytes);
    // The file's facts alone: its sample data (and any other large chunk)
    // is passed over, not read, so that memory stays small whatever the
    // file's size. No samples are held: readChannel() and payload() answer
    // nothing afterwards. False as load() is, and for a stream that cannot
    // be positioned or a chunk that claims more bytes than the file holds.
    bool loadFacts(std::istream &in);

    const AudioInfo &info() const { return info_; }
    const std::vector<std::uint8_t> &bytes() const { return bytes_; }

    // Channel `channel` (from 1) as 16-bit samples, `info().frames` of them:
    // 8-bit data shifted up by 8 (unsigned WAVE data centred first), 24- and
    // 32-bit data keep their high 16 bits, floating data is clamped to full
    // scale. False for a channel the file lacks, a sample size that cannot be
    // decoded, compressed data, or data that does not decode whole.
    bool readChannel(unsigned channel, std::vector<std::int16_t> &out) const;

    // The stored "CMP1" payload (empty without one).
    std::vector<std::uint8_t> payload() const;

private:
    bool parseIff();
    bool parseWave();
    bool readIffChannel(unsigned channel, std::vector<std::int16_t> &out) const;

    std::vector<std::uint8_t> bytes_;
    AudioInfo info_;
    // The size the sample data chunk has in the file while loadFacts parses
    // a copy in which that chunk's bytes were passed over.
    std::optional<std::uint64_t> passedData_;
    // Where the sample data lies in bytes_.
    std::size_t dataOffset_ = 0;
    std::size_t dataSize_ = 0;
};

// The bytes of a stream from its position to its end; none when the stream
// fails or holds more than an audio file can.
std::optional<std::vector<std::uint8_t>> readWhole(std::istream &in);

}  // namespace WaveTools
