#include "wave-tools/Resampler.h"

#include "wave-tools/SampleDecoder.h"

#include <samplerate.h>

#include <algorithm>
#include <cmath>

namespace WaveTools {

namespace {

// How far, in input samples, the converter's filter reaches on either side
// of a sample: well beyond the widest filter the converters use, which
// widens with the ratio when the rate goes down.
std::size_t reach(double ratio)
{
    return static_cast<std::size_t>(4096 * std::ceil(std::max(1.0, ratio)));
}

int converterOf(Resampler::Quality q)
{
    switch (q) {
    case Resampler::Quality::Best:
        return SRC_SINC_BEST_QUALITY;
    case Resampler::Quality::Fastest:
        return SRC_SINC_FASTEST;
    case Resampler::Quality::Medium:
        break;
    }
    return SRC_SINC_MEDIUM_QUALITY;
}

bool usableRatio(double ratio)
{
    return std::isfinite(ratio) && ratio >= 1.0 / 256 && ratio <= 256.0;
}

}  // namespace

std::optional<std::vector<float>> Resampler::process(const std::vector<float> &in, double ratio) const
{
    if (!usableRatio(ratio))
        return std::nullopt;
    const auto wanted = static_cast<std::size_t>(std::floor(static_cast<double>(in.size()) / ratio));
    std::vector<float> out(wanted);
    if (wanted == 0)
        return out;
    // Enough silence after the input that the filter (and its delay) is
    // flushed through every sample asked for.
    const std::size_t tail = reach(ratio);
    std::vector<float> padded(in.size() + tail, 0.0f);
    std::copy(in.begin(), in.end(), padded.begin());

    SRC_DATA d{};
    d.data_in = padded.data();
    d.input_frames = static_cast<long>(padded.size());
    d.data_out = out.data();
    d.output_frames = static_cast<long>(out.size());
    d.src_ratio = 1.0 / ratio;
    d.end_of_input = 1;
    if (src_simple(&d, converterOf(quality_), 1) != 0)
        return std::nullopt;
    if (static_cast<std::size_t>(d.output_frames_gen) < wanted)
        return std::nullopt;
    return out;
}

std::optional<std::vector<std::int16_t>> Resampler::process(const std::vector<std::int16_t> &in,
                                                            double ratio) const
{
    std::vector<float> f(in.size());
    std::transform(in.begin(), in.end(), f.begin(), [](std::int16_t s) { return s / 32768.0f; });
    auto out = process(f, ratio);
    if (!out)
        return std::nullopt;
    std::vector<std::int16_t> result(out->size());
    std::transform(out->begin(), out->end(), result.begin(), [](float v) { return floatToSample(v); });
    return result;
}

std::optional<PitchUp> pitchUpLooped(const std::vector<std::int16_t> &samples, std::uint32_t loopStart,
                                     std::uint32_t loopEnd, bool oneShot, double ratio,
                                     const Resampler &resampler)
{
    if (samples.empty() || !usableRatio(ratio))
        return std::nullopt;
    if (oneShot) {
        auto out = resampler.process(samples, ratio);
        if (!out || out->empty())
            return std::nullopt;
        PitchUp p;
        p.loopEnd = static_cast<std::uint32_t>(out->size());
        p.samples = std::move(*out);
        p.ratio = ratio;
        return p;
    }
    if (loopStart >= loopEnd || loopEnd > samples.size())
        return std::nullopt;

    const std::uint64_t L = loopEnd - loopStart;
    const std::uint64_t Ln = std::max<std::uint64_t>(1, static_cast<std::uint64_t>(std::llround(L / ratio)));
    const double applied = static_cast<double>(L) / static_cast<double>(Ln);
    if (!usableRatio(applied))
        return std::nullopt;
    const std::uint64_t newStart = static_cast<std::uint64_t>(std::llround(double(loopStart) * Ln / L));

    // The wave up to the loop end, then the loop again and again: the
    // filter sees the attack leading into a periodic signal. The loop of the
    // result is one period taken from the middle of the repetitions, where
    // no sample's filter reaches the attack or the end.
    // From the loop start on the input is periodic; the period taken lies
    // `settle` periods after it, far enough that the filter's reach (within
    // `margin` samples) stays inside the periodic part on both sides.
    const std::uint64_t margin = reach(applied);
    const std::uint64_t settle = (margin + L - 1) / L;
    const std::uint64_t repeats = 2 * settle + 1;
    std::vector<float> in;
    in.reserve(static_cast<std::size_t>(loopEnd + repeats * L));
    for (std::uint32_t i = 0; i < loopEnd; ++i)
        in.push_back(samples[i] / 32768.0f);
    for (std::uint64_t r = 0; r < repeats; ++r)
        for (std::uint32_t i = loopStart; i < loopEnd; ++i)
            in.push_back(samples[i] / 32768.0f);

    auto out = resampler.process(in, applied);
    const std::uint64_t taken = newStart + settle * Ln;
    if (!out || taken + Ln > out->size())
        return std::nullopt;

    PitchUp p;
    p.samples.resize(static_cast<std::size_t>(newStart + Ln));
    for (std::uint64_t i = 0; i < newStart; ++i)
        p.samples[i] = floatToSample((*out)[i]);
    for (std::uint64_t i = 0; i < Ln; ++i)
        p.samples[newStart + i] = floatToSample((*out)[taken + i]);
    p.loopStart = static_cast<std::uint32_t>(newStart);
    p.loopEnd = static_cast<std::uint32_t>(newStart + Ln);
    p.ratio = applied;
    return p;
}

}  // namespace WaveTools
