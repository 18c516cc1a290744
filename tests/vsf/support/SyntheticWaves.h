#pragma once
// Wave files made from their names, for tests and benchmarks that need many
// waves without holding any file: a file named "<samples>:<n>" opens as a
// stream of its own name, and the codec (installed for its lifetime) reads it
// as a ramp of `samples` samples, looped whole, sample i being i * step.

#include "vsf/waverom/vsf_wave_file.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace VsfTest {

class SyntheticFactory : public VSF::IOSTREAM_FACTORY {
public:
    VSF::IStream *CreateIStream(const VSF::String &name) override { return new std::istringstream(name); }
    void DestroyIStream(VSF::IStream *stream) override { delete stream; }
    VSF::OStream *CreateOStream() override { return nullptr; }
    VSF::String DestroyOStream(VSF::OStream *) override { return VSF::String(); }
    VSF::IOStream *CreateIOStream(const VSF::String &) override { return nullptr; }
    VSF::String DestroyIOStream(VSF::IOStream *) override { return VSF::String(); }
    VSF::XML_STREAM_READER *CreateXMLStreamReader(VSF::IStream &) override { return nullptr; }
    void DestroyXMLStreamReader(VSF::XML_STREAM_READER *) override {}
    VSF::XML_STREAM_WRITER *CreateXMLStreamWriter(VSF::OStream &) override { return nullptr; }
    void DestroyXMLStreamWriter(VSF::XML_STREAM_WRITER *) override {}
};

class SyntheticCodec : public VSF::IWAVE_CODEC {
public:
    explicit SyntheticCodec(std::uint32_t step = 1) : m_step(step) { VSF::SetWaveCodec(this); }
    ~SyntheticCodec() override { VSF::SetWaveCodec(nullptr); }
    SyntheticCodec(const SyntheticCodec &) = delete;
    SyntheticCodec &operator=(const SyntheticCodec &) = delete;

    std::optional<VSF::WAVE_PROPERTY> ReadWaveProperty(std::istream &in, VSF::ENUM_WAVEFORM,
                                                       VSF::WAVE_DATA *data) override
    {
        std::string name;
        std::getline(in, name, ':');
        const std::uint32_t n = static_cast<std::uint32_t>(std::stoul(name));
        VSF::WAVE_PROPERTY p;
        p.sampleCount = n;
        p.loopEndPoint = n;
        if (data) {
            data->samples.resize(n);
            for (std::uint32_t i = 0; i < n; ++i)
                data->samples[i] = static_cast<std::int16_t>(i * m_step);
        }
        return p;
    }
    std::unique_ptr<VSF::AUDIO_FILE> CreateAudioReader(const std::string &) override { return nullptr; }
    unsigned ConvertToKTWV(VSF::AUDIO_FILE &, std::ostream &, unsigned short) override { return 0; }
    unsigned WriteKTWV(std::ostream &, const std::vector<std::int16_t> &, const VSF::KTWV_SETTING &) override
    {
        return 0;
    }
    std::optional<VSF::PITCHUP_RESULT> PitchUpLooped(const std::vector<std::int16_t> &, std::uint32_t, std::uint32_t,
                                                     bool, double) override
    {
        return std::nullopt;
    }

private:
    std::uint32_t m_step;
};

}  // namespace VsfTest
