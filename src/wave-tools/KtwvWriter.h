#pragma once
// The library's own wave file: an IFF "FORM" of type "KTWV" holding "COMM",
// "MARK" (markers 1 "beg loop" and 2 "end loop"), "INST" and "SSND" with
// mono 16-bit big-endian frames, laid out byte for byte as every converter
// writes it (124 bytes of header, then the frames).

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <ostream>
#include <vector>

namespace WaveTools {

struct KtwvSettings {
    double sampleRate = 44100.0;
    std::uint8_t baseNote = 60;
    std::uint32_t marker1 = 0;  // loop start
    std::uint32_t marker2 = 0;  // loop end (exclusive)
    std::uint16_t sustainMode = 1;  // 1 forward, 0 no loop
};

class KtwvWriter {
public:
    static constexpr std::size_t HEADER_BYTES = 124;
    // The most frames whose form size (116 + 2N) still fits in 32 bits.
    static constexpr std::uint64_t MAX_FRAMES = (0xFFFFFFFFull - 116) / 2;

    // The 124 header bytes of a file of `frames` frames (at most MAX_FRAMES),
    // for writers that stream the frames after it themselves.
    static std::array<std::uint8_t, HEADER_BYTES> header(std::uint32_t frames, const KtwvSettings &settings);
    // The whole file for `count` samples; empty when there are more than
    // MAX_FRAMES.
    static std::vector<std::uint8_t> build(const std::int16_t *samples, std::size_t count,
                                           const KtwvSettings &settings);
    // Writes the file to `out`; the frames written, 0 when the file is
    // refused (nothing written) or the stream fails.
    static unsigned write(std::ostream &out, const std::int16_t *samples, std::size_t count,
                          const KtwvSettings &settings);

    // Where streamed frames come from: `count` samples from frame `from`
    // into `to`, false when they cannot be had.
    using FrameSource = std::function<bool(std::uint64_t from, std::size_t count, std::int16_t *to)>;
    // Writes a file of `frames` frames, taken from `source` a block at a
    // time, so that no copy of the whole file is made. The frames written;
    // 0 when the file is refused (nothing written), or when the source or
    // the stream fails part-way: what was written then is the caller's to
    // drop.
    static unsigned write(std::ostream &out, std::uint64_t frames, const KtwvSettings &settings,
                          const FrameSource &source);
};

}  // namespace WaveTools
