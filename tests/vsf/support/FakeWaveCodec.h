#pragma once
// A wave codec for the voice library's tests, installed for its lifetime.
//
// Its files are tiny IFF-like blobs: "FORM", four bytes, the form type
// ("AIFF" or "KTWV"), then a channel count byte and a one-shot byte. A wave
// file's properties are made from its bytes (the sample count is the file's
// size, the loop end its channel byte); a conversion writes a KTWV blob
// holding the channel number it was asked for. Its audio files claim to be
// 16-bit 44.1 kHz, so the library's refusal table lets them through; writing
// and pitching up are refused.

#include "vsf/waverom/vsf_wave_file.h"

#include <iterator>
#include <string>

namespace VsfTest {

inline std::string fakeAudio(const std::string &form, unsigned char channels, bool oneShot = true)
{
    return std::string("FORM") + std::string(4, '\0') + form + std::string(1, static_cast<char>(channels)) +
           std::string(1, oneShot ? '\1' : '\0');
}

class FakeWaveCodec : public VSF::IWAVE_CODEC {
public:
    FakeWaveCodec() { VSF::SetWaveCodec(this); }
    ~FakeWaveCodec() override { VSF::SetWaveCodec(nullptr); }
    FakeWaveCodec(const FakeWaveCodec &) = delete;
    FakeWaveCodec &operator=(const FakeWaveCodec &) = delete;

    int conversions = 0;
    bool refuseConversion = false;

    std::optional<VSF::WAVE_PROPERTY> ReadWaveProperty(std::istream &in, VSF::ENUM_WAVEFORM, VSF::WAVE_DATA *) override
    {
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (bytes.size() < 13 || bytes.compare(0, 4, "FORM") != 0 ||
            (bytes.compare(8, 4, "AIFF") != 0 && bytes.compare(8, 4, "KTWV") != 0))
            return std::nullopt;
        VSF::WAVE_PROPERTY p;
        p.kind = VSF::WAVEFORM_L16;
        p.sampleCount = static_cast<std::uint32_t>(bytes.size());
        p.loopEndPoint = static_cast<unsigned char>(bytes[12]);
        return p;
    }

    class Audio : public VSF::AUDIO_FILE {
    public:
        explicit Audio(bool kc) : kc_(kc) {}
        bool Load(std::istream &in) override
        {
            const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            if (bytes.size() < 14)
                return false;
            channels_ = static_cast<unsigned char>(bytes[12]);
            oneShot_ = bytes[13] != 0;
            return true;
        }
        bool IsKCFormat() const override { return kc_; }
        unsigned GetChannels() const override { return channels_; }
        unsigned GetSampleSize() const override { return 16; }
        double GetSampleRate() const override { return 44100.0; }
        std::uint32_t GetSampleFrames() const override { return 1; }
        bool IsOneShot() const override { return oneShot_; }
        std::uint8_t GetBaseNote() const override { return 60; }
        std::optional<VSF::AUDIO_LOOP> GetSustainLoop() const override
        {
            return oneShot_ ? std::nullopt : std::optional<VSF::AUDIO_LOOP>(VSF::AUDIO_LOOP{0, 1});
        }

    private:
        bool kc_;
        unsigned channels_ = 0;
        bool oneShot_ = true;
    };

    std::unique_ptr<VSF::AUDIO_FILE> CreateAudioReader(const std::string &container) override
    {
        return std::make_unique<Audio>(container == "KTWV");
    }

    unsigned ConvertToKTWV(VSF::AUDIO_FILE &, std::ostream &out, unsigned short channel) override
    {
        ++conversions;
        if (refuseConversion)
            return 0;
        out << fakeAudio("KTWV", static_cast<unsigned char>(channel));
        return out ? 1u : 0u;
    }

    unsigned WriteKTWV(std::ostream &, const std::vector<std::int16_t> &, const VSF::KTWV_SETTING &) override
    {
        return 0;
    }

    std::optional<VSF::PITCHUP_RESULT> PitchUpLooped(const std::vector<std::int16_t> &, std::uint32_t,
                                                     std::uint32_t, bool, double) override
    {
        return std::nullopt;
    }
};

}  // namespace VsfTest
