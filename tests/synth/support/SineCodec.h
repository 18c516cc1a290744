#pragma once
// A wave codec for sound tests of library voices: every wave file reads as
// 352 cycles of a full-scale sine in 35,280 samples (440 Hz at the wave's
// rate), looped whole. It stands as the process's codec while it lives.

#include "vsf/waverom/vsf_wave_file.h"

#include <cmath>
#include <cstdint>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace synthtest {

class SineCodec : public VSF::IWAVE_CODEC {
public:
    static constexpr std::uint32_t kSamples = 35280;
    SineCodec() { VSF::SetWaveCodec(this); }
    ~SineCodec() override { VSF::SetWaveCodec(nullptr); }
    SineCodec(const SineCodec&) = delete;
    SineCodec& operator=(const SineCodec&) = delete;

    std::optional<VSF::WAVE_PROPERTY> ReadWaveProperty(std::istream&, VSF::ENUM_WAVEFORM,
                                                       VSF::WAVE_DATA* data) override
    {
        VSF::WAVE_PROPERTY p;
        p.sampleCount = kSamples;
        p.loopEndPoint = kSamples;
        if (data) {
            const double pi = 3.14159265358979323846;
            data->samples.resize(kSamples);
            for (std::uint32_t i = 0; i < kSamples; ++i)
                data->samples[i] =
                    static_cast<std::int16_t>(std::lround(32767.0 * std::sin(2.0 * pi * 352.0 * i / kSamples)));
        }
        return p;
    }
    std::unique_ptr<VSF::AUDIO_FILE> CreateAudioReader(const std::string&) override { return nullptr; }
    unsigned ConvertToKTWV(VSF::AUDIO_FILE&, std::ostream&, unsigned short) override { return 0; }
    unsigned WriteKTWV(std::ostream&, const std::vector<std::int16_t>&, const VSF::KTWV_SETTING&) override
    {
        return 0;
    }
    std::optional<VSF::PITCHUP_RESULT> PitchUpLooped(const std::vector<std::int16_t>&, std::uint32_t, std::uint32_t,
                                                     bool, double) override
    {
        return std::nullopt;
    }
};

} // namespace synthtest
