#include "wave-tools/WaveCodec.h"

#include "wave-tools/KtwvStream.h"
#include "wave-tools/KtwvWriter.h"
#include "wave-tools/Resampler.h"

namespace WaveTools {

namespace {

// The stored kind of an uncompressed IFF wave by its sample size.
std::optional<VSF::ENUM_WAVEFORM> kindBySampleSize(unsigned bits)
{
    switch (bits) {
    case 8:
        return VSF::WAVEFORM_L08;
    case 12:
        return VSF::WAVEFORM_L12;
    case 16:
        return VSF::WAVEFORM_L16;
    case 24:
        return VSF::WAVEFORM_L24;
    case 32:
        return VSF::WAVEFORM_L32;
    default:
        return std::nullopt;
    }
}

// The samples of a stored wave file, read from its stream as asked.
class StoredSamples : public VSF::WAVE_SAMPLES {
public:
    bool open(std::istream &in)
    {
        if (!file_.load(in))
            return false;
        const AudioInfo &info = file_.info();
        if ((info.format != AudioFormat::Aiff && info.format != AudioFormat::Ktwv) || info.compressed.any())
            return false;
        reader_ = std::make_unique<ChannelReader>(file_, 1);
        return reader_->ok();
    }
    std::uint32_t Count() const override { return reader_->frames(); }
    bool Read(std::uint64_t from, std::size_t count, std::int16_t *to) override
    {
        return reader_->read(from, count, to);
    }

private:
    AudioFile file_;
    std::unique_ptr<ChannelReader> reader_;
};

}  // namespace

bool AudioReader::Load(std::istream &in)
{
    if (!file_.load(in))
        return false;
    if (file_.info().format != expected_) {
        file_.load(std::vector<std::uint8_t>());
        return false;
    }
    return true;
}

std::optional<VSF::AUDIO_LOOP> AudioReader::GetSustainLoop() const
{
    const auto &loop = file_.info().sustainLoop;
    if (!loop)
        return std::nullopt;
    return VSF::AUDIO_LOOP{loop->start, loop->end};
}

std::optional<VSF::WAVE_PROPERTY> WaveCodec::ReadWaveProperty(std::istream &in, VSF::ENUM_WAVEFORM kind,
                                                              VSF::WAVE_DATA *data)
{
    AudioFile file;
    if (!file.load(in))
        return std::nullopt;
    const AudioInfo &info = file.info();
    if (info.format != AudioFormat::Aiff && info.format != AudioFormat::Ktwv)
        return std::nullopt;

    std::optional<VSF::ENUM_WAVEFORM> held;
    const int compressed = compressedKind(info.compressed);
    if (compressed >= 0)
        held = static_cast<VSF::ENUM_WAVEFORM>(compressed);
    else
        held = kindBySampleSize(info.sampleSize);
    if (!held || (kind != VSF::WAVEFORM_ANY && kind != *held))
        return std::nullopt;

    VSF::WAVE_PROPERTY p;
    p.kind = *held;
    p.sampleCount = info.frames;
    p.waveStartAddress = 0;
    if (info.sustainLoop) {
        p.loopStartPoint = info.sustainLoop->start;
        p.loopEndPoint = info.sustainLoop->end;
    } else {
        p.loopStartPoint = 0;
        p.loopEndPoint = info.frames;
    }
    // Frames of 16 samples; the end frame is the last one the loop touches.
    p.loopStartFrame = p.loopStartPoint / 16;
    p.loopEndFrame = p.loopEndPoint / 16 > 0 ? p.loopEndPoint / 16 - 1 : 0;
    p.lpcCoef = info.compressed.lpcCoef;
    p.compressionVariant = info.compressed.variant;
    p.beginLoop = info.compressed.beginLoop;
    for (std::size_t i = 0; i < info.compressed.decoder.size(); ++i)
        p.decoder[i] = info.compressed.decoder[i];

    if (data) {
        *data = VSF::WAVE_DATA();
        if (info.compressed.hasPayload)
            data->payload = file.payload();
        else if (info.compressed.hasHeader)
            return std::nullopt;  // a compressed wave without its payload
        else if (!file.readChannel(1, data->samples))
            return std::nullopt;
    }
    return p;
}

std::unique_ptr<VSF::AUDIO_FILE> WaveCodec::CreateAudioReader(const std::string &container)
{
    if (container == "AIFF")
        return std::make_unique<AudioReader>(AudioFormat::Aiff);
    if (container == "KTWV")
        return std::make_unique<AudioReader>(AudioFormat::Ktwv);
    if (container == "WAVE")
        return std::make_unique<AudioReader>(AudioFormat::Wave);
    return nullptr;
}

std::unique_ptr<VSF::WAVE_SAMPLES> WaveCodec::OpenWaveSamples(std::istream &in)
{
    auto samples = std::make_unique<StoredSamples>();
    if (!samples->open(in))
        return nullptr;
    return samples;
}

unsigned WaveCodec::ConvertToKTWV(VSF::AUDIO_FILE &file, std::ostream &out, unsigned short channel)
{
    auto *reader = dynamic_cast<AudioReader *>(&file);
    if (!reader)
        return 0;
    const AudioFile &audio = reader->file();
    ChannelReader samples(audio, channel);
    if (!samples.ok() || samples.frames() == 0)
        return 0;
    return KtwvWriter::write(out, samples.frames(), ktwvSettingsOf(audio.info()),
                             [&samples](std::uint64_t from, std::size_t count, std::int16_t *to) {
                                 return samples.read(from, count, to);
                             });
}

std::unique_ptr<std::istream> WaveCodec::StreamKTWV(std::shared_ptr<std::istream> source, unsigned short channel)
{
    return openKtwvChannel(std::move(source), channel);
}

unsigned WaveCodec::WriteKTWV(std::ostream &out, const std::vector<std::int16_t> &samples,
                              const VSF::KTWV_SETTING &setting)
{
    KtwvSettings s;
    s.sampleRate = setting.sampleRate;
    s.baseNote = setting.baseNote;
    s.marker1 = setting.loopStart;
    s.marker2 = setting.loopEnd;
    s.sustainMode = setting.sustainMode;
    return KtwvWriter::write(out, samples.data(), samples.size(), s);
}

std::optional<VSF::PITCHUP_RESULT> WaveCodec::PitchUpLooped(const std::vector<std::int16_t> &samples,
                                                            std::uint32_t loopStart, std::uint32_t loopEnd,
                                                            bool oneShot, double ratio)
{
    auto p = pitchUpLooped(samples, loopStart, loopEnd, oneShot, ratio);
    if (!p)
        return std::nullopt;
    VSF::PITCHUP_RESULT r;
    r.samples = std::move(p->samples);
    r.loopStart = p->loopStart;
    r.loopEnd = p->loopEnd;
    r.ratio = p->ratio;
    return r;
}

void installWaveCodec()
{
    static WaveCodec codec;
    VSF::SetWaveCodec(&codec);
}

}  // namespace WaveTools
