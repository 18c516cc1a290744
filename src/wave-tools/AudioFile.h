#pragma once
// An audio file: AIFF, the library's own KTWV form (an AIFF-like IFF form)
// or WAVE. Its facts come from the file's own fields (the declared sample
// size, the exact rate), read without its sample data; sample data is
// decoded on request, one channel at a time, into 16-bit samples, read from
// where the file is held a block at a time. This is the one reader every
// road that brings a wave in passes through.

#include "wave-tools/CompressedContainer.h"

#include <cstdint>
#include <istream>
#include <memory>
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
    // Reads the file's facts from the stream's position on and keeps the
    // stream as the source of its samples and payload, which are read a
    // block at a time when asked for: memory stays small whatever the
    // file's size. The stream must outlive the file's reads (which position
    // it as they need). False (the file empty) for anything that is not a
    // well-formed AIFF, KTWV or WAVE file, and for a chunk that claims more
    // bytes than the file holds. A stream that cannot be positioned is read
    // whole instead.
    bool load(std::istream &in);
    // The same over bytes already in memory.
    bool load(std::vector<std::uint8_t> bytes);
    // The file's facts alone, as load() reads them, without keeping the
    // stream: readChannel() and payload() answer nothing afterwards.
    bool loadFacts(std::istream &in);

    const AudioInfo &info() const { return info_; }

    // Channel `channel` (from 1) as 16-bit samples, `info().frames` of them:
    // 8-bit data shifted up by 8 (unsigned WAVE data centred first), 24- and
    // 32-bit data keep their high 16 bits, floating data is clamped to full
    // scale. False for a channel the file lacks, a sample size that cannot be
    // decoded, compressed data, or data that does not decode whole. This
    // holds the whole channel: a reader that can take it in pieces uses a
    // ChannelReader.
    bool readChannel(unsigned channel, std::vector<std::int16_t> &out) const;

    // The stored "CMP1" payload (empty without one).
    std::vector<std::uint8_t> payload() const;

private:
    friend class ChannelReader;
    class Source;

    bool parse();
    bool parseIff();
    bool parseWave();
    void clear();
    // Up to `count` bytes of the file from `at` into `to`; the bytes read.
    std::size_t readAt(std::uint64_t at, void *to, std::size_t count) const;

    // The whole file (load of bytes), or while a stream's facts are parsed,
    // those facts.
    std::vector<std::uint8_t> bytes_;
    // The stream the file was loaded from, its start and length; null for a
    // file held in bytes_ or one loaded for its facts alone.
    std::istream *stream_ = nullptr;
    std::istream::pos_type start_ = 0;
    std::uint64_t size_ = 0;
    AudioInfo info_;
    // The size the sample data chunk has in the file while the facts of a
    // stream are parsed, in which that chunk's bytes were passed over.
    std::optional<std::uint64_t> passedData_;
    // Where the sample data chunk's body and the sample data lie in the
    // file (while parsing, in bytes_).
    std::uint64_t dataChunk_ = 0;
    std::uint64_t dataOffset_ = 0;
    std::uint64_t dataSize_ = 0;
};

// One channel of a loaded file (AIFF, KTWV or uncompressed WAVE) read in
// blocks of frames, in order or not, from wherever the file is held; the
// conversions are readChannel's. The file must outlive the reader.
class ChannelReader {
public:
    ChannelReader(const AudioFile &file, unsigned channel);
    ~ChannelReader();
    ChannelReader(const ChannelReader &) = delete;
    ChannelReader &operator=(const ChannelReader &) = delete;

    // False when the channel cannot be read at all (see readChannel).
    bool ok() const { return ok_; }
    std::uint32_t frames() const { return file_.info().frames; }
    // `count` frames from frame `from` into `to`; false when they are not
    // all there or do not decode.
    bool read(std::uint64_t from, std::size_t count, std::int16_t *to);

private:
    struct Decoder;
    const AudioFile &file_;
    unsigned channel_;
    bool ok_ = false;
    std::unique_ptr<Decoder> decoder_;
};

}  // namespace WaveTools
