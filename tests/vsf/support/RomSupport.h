#pragma once
// Helpers for the tests of the ROM images: a wave codec whose files carry
// real 16-bit samples and a loop, a test voice that answers the pitch-up
// reading, and builders of voices with waves.
//
// A wave file of this codec is "FORM", four bytes, "KTWV", then the loop
// start and loop end (32-bit big-endian) and the samples (16-bit
// big-endian). Pitching up keeps every `ratio`-th sample (nearest), the loop
// scaled to whole samples; the ratio answered is the one really applied.

#include "vsf/support/TestVoiceType.h"
#include "vsf/voice-base/vsf_vcedata.h"
#include "vsf/waverom/vsf_wave_file.h"

#include <cmath>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace VsfTest {

inline std::string sampleWave(const std::vector<std::int16_t> &samples, std::uint32_t loopStart,
                              std::uint32_t loopEnd)
{
    std::string bytes = std::string("FORM") + std::string(4, '\0') + "KTWV";
    for (std::uint32_t v : {loopStart, loopEnd})
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes += static_cast<char>((v >> shift) & 0xFF);
    for (std::int16_t s : samples) {
        const auto u = static_cast<std::uint16_t>(s);
        bytes += static_cast<char>(u >> 8);
        bytes += static_cast<char>(u & 0xFF);
    }
    return bytes;
}

// Samples 1, 2, 3, ... (never 0, so silence shows).
inline std::vector<std::int16_t> ramp(std::size_t n, std::int16_t first = 1)
{
    std::vector<std::int16_t> out(n);
    for (std::size_t i = 0; i < n; ++i)
        out[i] = static_cast<std::int16_t>(first + static_cast<std::int16_t>(i % 30000));
    return out;
}

class SampleWaveCodec : public VSF::IWAVE_CODEC {
public:
    SampleWaveCodec() { VSF::SetWaveCodec(this); }
    ~SampleWaveCodec() override { VSF::SetWaveCodec(nullptr); }
    SampleWaveCodec(const SampleWaveCodec &) = delete;
    SampleWaveCodec &operator=(const SampleWaveCodec &) = delete;

    int pitchUps = 0;

    std::optional<VSF::WAVE_PROPERTY> ReadWaveProperty(std::istream &in, VSF::ENUM_WAVEFORM,
                                                       VSF::WAVE_DATA *data) override
    {
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (bytes.size() < 20 || bytes.compare(0, 4, "FORM") != 0 || bytes.compare(8, 4, "KTWV") != 0 ||
            bytes.size() % 2 != 0)
            return std::nullopt;
        auto u32 = [&](std::size_t at) {
            std::uint32_t v = 0;
            for (std::size_t i = 0; i < 4; ++i)
                v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
            return v;
        };
        VSF::WAVE_PROPERTY p;
        p.kind = VSF::WAVEFORM_L16;
        p.sampleCount = static_cast<std::uint32_t>((bytes.size() - 20) / 2);
        p.loopStartPoint = u32(12);
        p.loopEndPoint = u32(16);
        if (data) {
            data->samples.clear();
            for (std::size_t at = 20; at + 1 < bytes.size(); at += 2)
                data->samples.push_back(static_cast<std::int16_t>(
                    (static_cast<unsigned char>(bytes[at]) << 8) | static_cast<unsigned char>(bytes[at + 1])));
        }
        return p;
    }

    std::unique_ptr<VSF::AUDIO_FILE> CreateAudioReader(const std::string &) override { return nullptr; }
    unsigned ConvertToKTWV(VSF::AUDIO_FILE &, std::ostream &, unsigned short) override { return 0; }

    unsigned WriteKTWV(std::ostream &out, const std::vector<std::int16_t> &samples,
                       const VSF::KTWV_SETTING &setting) override
    {
        out << sampleWave(samples, setting.loopStart, setting.loopEnd);
        return out ? static_cast<unsigned>(samples.size()) : 0u;
    }

    std::optional<VSF::PITCHUP_RESULT> PitchUpLooped(const std::vector<std::int16_t> &samples,
                                                     std::uint32_t loopStart, std::uint32_t loopEnd, bool oneShot,
                                                     double ratio) override
    {
        ++pitchUps;
        if (!(ratio > 1.0) || samples.empty())
            return std::nullopt;
        VSF::PITCHUP_RESULT r;
        const std::uint32_t end = oneShot ? static_cast<std::uint32_t>(samples.size()) : loopEnd;
        const auto length = static_cast<std::uint32_t>(std::lround(end / ratio));
        r.ratio = oneShot ? ratio : double(end) / length;
        for (std::uint32_t i = 0; i < length; ++i)
            r.samples.push_back(samples[std::min<std::size_t>(samples.size() - 1,
                                                              static_cast<std::size_t>(std::lround(i * r.ratio)))]);
        r.loopStart = static_cast<std::uint32_t>(std::lround(loopStart / r.ratio));
        r.loopEnd = length;
        return r;
    }
};

// The test voice type with a pitch reading (what each element reports is set
// by the test) whose element banks play waveforms of their own.
class PitchVoice : public VOICEDATA_TEST {
public:
    explicit PitchVoice(VSF::IOSTREAM_FACTORY &factory) : VOICEDATA_TEST(factory) {}
    PitchVoice *Clone() const override
    {
        auto *copy = new PitchVoice(StreamFactory());
        *copy = *this;
        copy->pitch = pitch;
        copy->strict = strict;
        return copy;
    }
    bool GetPitchupElements(std::vector<VSF::PITCHUP_ELEMENT> &elements) const override
    {
        elements = pitch;
        return true;
    }
    // Banks play the waveform of their own oscillator block.
    bool SetWaveformNumBankOscBlock(std::int32_t element, unsigned bank, std::int32_t waveform) override
    {
        VSF::BLOCK_COMPOSITION *composition = BankComposition(element, bank);
        if (!composition)
            return false;
        composition->BlockRecord<UVF_OSCILLATOR_BLOCK_TEST>(VSF::BLOCK_KIND::OSC).waveformNum = waveform;
        return true;
    }
    std::int32_t GetWaveformNumBankOscBlock(std::int32_t element, unsigned bank) const override
    {
        const VSF::BLOCK_COMPOSITION *composition =
            const_cast<PitchVoice *>(this)->BankComposition(element, bank);
        return composition ? composition->OscBlock<UVF_OSCILLATOR_BLOCK_TEST>().waveformNum : -1;
    }
    std::vector<VSF::PITCHUP_ELEMENT> pitch;
    // Whether this voice's sample combinations are strict.
    bool strict = false;

protected:
    bool StrictSampleCombination(VSF::BIN_TYPE) const override { return strict; }

private:
    VSF::BLOCK_COMPOSITION *BankComposition(std::int32_t element, unsigned bank)
    {
        if (!HasVoiceCommon() || !GetpVcCmn()->HasVoiceElement(element))
            return nullptr;
        VSF::VOICE_ELEMENT *e = GetpVcCmn()->GetpVcElm(element);
        if (!e->HasElementBank(bank))
            return nullptr;
        VSF::BLOCK_COMPOSITION &composition = e->GetpElmBnk(bank)->Composition();
        return composition.HasBlock(VSF::BLOCK_KIND::OSC) ? &composition : nullptr;
    }
};

// A voice of the test type numbered msb/lsb/program with one element that
// plays waveform `waveform` (when it is not negative).
inline void numberVoice(VSF::VOICEDATA &voice, unsigned msb, unsigned lsb, unsigned program,
                        std::int32_t waveform = -1)
{
    voice.Information().voiceMsb = static_cast<std::uint8_t>(msb);
    voice.Information().voiceLsb = static_cast<std::uint8_t>(lsb);
    voice.Information().voicePcNum = static_cast<std::uint8_t>(program);
    voice.VoiceCommon();
    voice.GetpVcCmn()->CreateVoiceElement(0);
    voice.CreateElementOscBlock(0);
    voice.SetWaveformNumElementOscBlock(0, waveform < 0 ? 0 : waveform);
}

// Adds key bank `keybank` of waveform `waveform` with one sample per wave
// key (slot order), the samples' loop and size from the stored waves.
inline bool addKeybank(VSF::VOICEDATA &voice, std::uint32_t waveform, std::uint32_t keybank,
                       const std::vector<std::string> &keys)
{
    if (!voice.HasWaveform(waveform))
        voice.CreateWaveform(waveform);
    VSF::WAVEFORM *w = voice.GetpWvfm(waveform);
    w->GetData().maxSampleCount = static_cast<std::int32_t>(keys.size());
    if (keys.size() == 2)
        w->GetData().useStereoCh = 1;
    w->Keybank(keybank);
    for (std::size_t slot = 0; slot < keys.size(); ++slot) {
        VSF::UVF_SAMPLE &s = w->Sample(keybank, static_cast<std::uint8_t>(slot));
        if (keys.size() == 2)
            s.position = slot == 0 ? VSF::POSITION_LEFT : VSF::POSITION_RIGHT;
        if (!voice.SetWavefile(waveform, keybank, static_cast<std::uint8_t>(slot), keys[slot], VSF::WAVEFORM_ANY))
            return false;
    }
    return true;
}

// The record `voice` writes when it lies `at` bytes into an image: the
// positions of its table area and elements count from the image start.
inline std::string recordAt(VSF::VOICEDATA &voice, const VSF::UVF_BINARY_SETTING &setting, std::size_t at)
{
    std::ostringstream out(std::ios::binary);
    out << std::string(at, '\0');
    const unsigned size = voice.MakeBin(out, setting);
    return size == 0 ? std::string() : out.str().substr(at, size);
}

}  // namespace VsfTest
