#pragma once
// Sample-rate conversion of 16-bit waves over libsamplerate, and the
// pitch-up of looped waves built on it.

#include <cstdint>
#include <optional>
#include <vector>

namespace WaveTools {

class Resampler {
public:
    enum class Quality { Best, Medium, Fastest };
    explicit Resampler(Quality quality = Quality::Medium) : quality_(quality) {}

    // `in` resampled by `ratio` (input samples per output sample, so 2 plays
    // an octave higher at the same rate): floor(n / ratio) samples, rounded
    // and saturated to 16 bits. What follows the input is taken as silence.
    // None for a ratio that is not finite or lies outside 1/256 ... 256.
    std::optional<std::vector<std::int16_t>> process(const std::vector<std::int16_t> &in, double ratio) const;
    // The same over floating samples, giving floating samples.
    std::optional<std::vector<float>> process(const std::vector<float> &in, double ratio) const;

private:
    Quality quality_;
};

struct PitchUp {
    std::vector<std::int16_t> samples;  // end at the new loop end
    std::uint32_t loopStart = 0;
    std::uint32_t loopEnd = 0;
    double ratio = 1.0;  // the ratio applied
};

// `samples` pitched up by about `ratio` keeping the loop [loopStart, loopEnd)
// seamless: the new loop is Ln = max(1, round(L / ratio)) samples long and
// the whole wave is resampled by the applied ratio L / Ln, so the loop fits
// exactly; the loop is resampled from the loop repeated around its seam, so
// the filter sees a periodic signal. The new loop starts at
// round(loopStart * Ln / L) and the wave ends where it ends. A one-shot wave
// is resampled plainly by `ratio` (its loop then spans the whole result).
// None for an empty wave, a loop outside it or empty, or an unusable ratio.
std::optional<PitchUp> pitchUpLooped(const std::vector<std::int16_t> &samples, std::uint32_t loopStart,
                                     std::uint32_t loopEnd, bool oneShot, double ratio,
                                     const Resampler &resampler = Resampler());

}  // namespace WaveTools
