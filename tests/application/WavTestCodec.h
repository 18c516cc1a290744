#pragma once
// A wave codec for the application tests, installed for its lifetime. It
// reads the header of plain PCM WAVE files (format, channels, rate, bits and
// the data chunk's length) and "converts" a channel into a small KTWV file:
// "FORM", four bytes, "KTWV", the channel number (from 1) and the frames as
// text. KTWV files read back as mono 16-bit 44.1 kHz waves in the ready form.
// Before it goes, the compiles of a facade still alive end (CompilesEnd.h).

#include "application/support/CompilesEnd.h"
#include "vsf/waverom/vsf_wave_file.h"

#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace ApplicationTest {

// A canonical PCM WAVE file of silence.
inline std::string makeWav(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits, std::uint32_t frames)
{
    auto u32 = [](std::uint32_t v) {
        return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                           static_cast<char>((v >> 16) & 0xFF), static_cast<char>((v >> 24) & 0xFF)};
    };
    auto u16 = [](std::uint16_t v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; };
    const std::uint32_t blockAlign = channels * ((bits + 7u) / 8u);
    const std::uint32_t dataBytes = frames * blockAlign;
    std::string fmt = u16(1) + u16(channels) + u32(rate) + u32(rate * blockAlign) +
                      u16(static_cast<std::uint16_t>(blockAlign)) + u16(bits);
    std::string body = "WAVE" + std::string("fmt ") + u32(static_cast<std::uint32_t>(fmt.size())) + fmt + "data" +
                       u32(dataBytes) + std::string(dataBytes, '\0');
    return "RIFF" + u32(static_cast<std::uint32_t>(body.size())) + body;
}

class WavTestCodec : public VSF::IWAVE_CODEC {
public:
    WavTestCodec() { VSF::SetWaveCodec(this); }
    ~WavTestCodec() override
    {
        endCompiles();
        VSF::SetWaveCodec(nullptr);
    }
    WavTestCodec(const WavTestCodec &) = delete;
    WavTestCodec &operator=(const WavTestCodec &) = delete;

    class Wave : public VSF::AUDIO_FILE {
    public:
        bool Load(std::istream &in) override
        {
            const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
                return false;
            std::size_t at = 12;
            bool format = false, data = false;
            while (at + 8 <= bytes.size()) {
                const std::string id = bytes.substr(at, 4);
                const std::uint32_t size = u32(bytes, at + 4);
                if (size > bytes.size() - at - 8)
                    return false;
                if (id == "fmt " && size >= 16) {
                    channels = u16(bytes, at + 10);
                    rate = u32(bytes, at + 12);
                    bits = u16(bytes, at + 22);
                    format = true;
                } else if (id == "data" && format) {
                    const std::uint32_t block = channels * ((bits + 7u) / 8u);
                    frames = block ? size / block : 0;
                    data = true;
                }
                at += 8 + size + (size & 1u);
            }
            return format && data;
        }
        bool IsKCFormat() const override { return false; }
        unsigned GetChannels() const override { return channels; }
        unsigned GetSampleSize() const override { return bits; }
        double GetSampleRate() const override { return rate; }
        std::uint32_t GetSampleFrames() const override { return frames; }
        bool IsOneShot() const override { return true; }
        std::uint8_t GetBaseNote() const override { return 60; }
        std::optional<VSF::AUDIO_LOOP> GetSustainLoop() const override { return std::nullopt; }

        unsigned channels = 0, bits = 0;
        std::uint32_t rate = 0, frames = 0;

    private:
        static std::uint16_t u16(const std::string &b, std::size_t at)
        {
            return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
        }
        static std::uint32_t u32(const std::string &b, std::size_t at)
        {
            return static_cast<std::uint32_t>(u16(b, at)) | static_cast<std::uint32_t>(u16(b, at + 2)) << 16;
        }
    };

    class Ready : public VSF::AUDIO_FILE {
    public:
        bool Load(std::istream &in) override
        {
            const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            return bytes.size() >= 13 && bytes.compare(8, 4, "KTWV") == 0;
        }
        bool IsKCFormat() const override { return true; }
        unsigned GetChannels() const override { return 1; }
        unsigned GetSampleSize() const override { return 16; }
        double GetSampleRate() const override { return 44100; }
        std::uint32_t GetSampleFrames() const override { return 1; }
        bool IsOneShot() const override { return true; }
        std::uint8_t GetBaseNote() const override { return 60; }
        std::optional<VSF::AUDIO_LOOP> GetSustainLoop() const override { return std::nullopt; }
    };

    static std::string ktwv(unsigned short channel, std::uint32_t frames)
    {
        return std::string("FORM") + std::string(4, '\0') + "KTWV" + std::to_string(channel) + ":" +
               std::to_string(frames);
    }

    std::optional<VSF::WAVE_PROPERTY> ReadWaveProperty(std::istream &, VSF::ENUM_WAVEFORM, VSF::WAVE_DATA *) override
    {
        return std::nullopt;
    }
    std::unique_ptr<VSF::AUDIO_FILE> CreateAudioReader(const std::string &container) override
    {
        if (container == "WAVE")
            return std::make_unique<Wave>();
        if (container == "KTWV")
            return std::make_unique<Ready>();
        return nullptr;
    }
    unsigned ConvertToKTWV(VSF::AUDIO_FILE &file, std::ostream &out, unsigned short channel) override
    {
        const auto *wave = dynamic_cast<Wave *>(&file);
        if (!wave)
            return 0;
        out << ktwv(channel, wave->frames);
        return out ? wave->frames : 0;
    }
    unsigned WriteKTWV(std::ostream &, const std::vector<std::int16_t> &, const VSF::KTWV_SETTING &) override
    {
        return 0;
    }
    std::optional<VSF::PITCHUP_RESULT> PitchUpLooped(const std::vector<std::int16_t> &, std::uint32_t, std::uint32_t,
                                                     bool, double) override
    {
        return std::nullopt;
    }
};

} // namespace ApplicationTest
