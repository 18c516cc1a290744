#include "vsf/waverom/vsf_wave_file.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <sstream>

namespace VSF {

namespace {
// Read by the compile's worker as by the thread that installs it: every
// operation below reads it once and works with that codec to its end, so a
// check and the call it guards never meet two codecs.
std::atomic<IWAVE_CODEC *> g_codec{nullptr};
}  // namespace

void SetWaveCodec(IWAVE_CODEC *codec)
{
    g_codec.store(codec);
}

IWAVE_CODEC *GetWaveCodec()
{
    return g_codec.load();
}

namespace WAVEROM {

std::string toStringFromWaveType(ENUM_WAVEFORM kind)
{
    static const char *const texts[] = {"L16", "APC", "L08", "LPC", "L24", "L32",
                                        "L12", "DECS_L16", "APC_L16", "APC_L08", "fake_L08"};
    if (kind < 0 || static_cast<std::size_t>(kind) >= sizeof texts / sizeof texts[0])
        return std::string();
    return texts[kind];
}

}  // namespace WAVEROM

bool WAVE_FILE::Load(const std::string &name, IOSTREAM_FACTORY &factory, ENUM_WAVEFORM kind, bool option)
{
    std::istream *in = factory.CreateIStream(name);
    if (!in)
        return false;
    std::optional<WAVE_PROPERTY> property;
    WAVE_DATA data;
    if (IWAVE_CODEC *const codec = GetWaveCodec())
        property = codec->ReadWaveProperty(*in, kind, option ? &data : nullptr);
    factory.DestroyIStream(in);
    if (!property)
        return false;
    name_ = name;
    property_ = property;
    data_ = std::move(data);
    return true;
}

namespace {

// Samples held whole, for a codec that keeps no reader of its own.
class HELD_SAMPLES : public WAVE_SAMPLES {
public:
    explicit HELD_SAMPLES(std::vector<std::int16_t> samples) : samples_(std::move(samples)) {}
    std::uint32_t Count() const override { return static_cast<std::uint32_t>(samples_.size()); }
    bool Read(std::uint64_t from, std::size_t count, std::int16_t *to) override
    {
        if (from > samples_.size() || count > samples_.size() - from)
            return false;
        std::copy_n(samples_.begin() + static_cast<std::ptrdiff_t>(from), count, to);
        return true;
    }

private:
    std::vector<std::int16_t> samples_;
};

}  // namespace

std::unique_ptr<WAVE_SAMPLES> IWAVE_CODEC::OpenWaveSamples(std::istream &in)
{
    WAVE_DATA data;
    const std::optional<WAVE_PROPERTY> property = ReadWaveProperty(in, WAVEFORM_ANY, &data);
    if (!property || !data.payload.empty() || data.samples.empty())
        return nullptr;
    return std::make_unique<HELD_SAMPLES>(std::move(data.samples));
}

std::unique_ptr<std::istream> IWAVE_CODEC::StreamKTWV(std::shared_ptr<std::istream> source, unsigned short channel)
{
    if (!source)
        return nullptr;
    std::unique_ptr<AUDIO_FILE> file = AUDIOFILE_FACTORY::CreateAudioFile(*source);
    if (!file || !file->Load(*source))
        return nullptr;
    auto out = std::make_unique<std::stringstream>(std::ios::in | std::ios::out | std::ios::binary);
    if (CONVERT_AUDIOFILE::ConvertToKTWV(*file, *out, channel) == 0)
        return nullptr;
    out->seekg(0);
    return out;
}

WAVE_STREAM::~WAVE_STREAM()
{
    Close();
}

void WAVE_STREAM::Close()
{
    samples_.reset();
    property_.reset();
    if (factory_ && in_)
        factory_->DestroyIStream(in_);
    factory_ = nullptr;
    in_ = nullptr;
}

bool WAVE_STREAM::Open(const std::string &name, IOSTREAM_FACTORY &factory, ENUM_WAVEFORM kind)
{
    Close();
    IWAVE_CODEC *const codec = GetWaveCodec();
    if (!codec)
        return false;
    IStream *in = factory.CreateIStream(name);
    if (!in)
        return false;
    factory_ = &factory;
    in_ = in;
    property_ = codec->ReadWaveProperty(*in, kind, nullptr);
    if (!property_) {
        Close();
        return false;
    }
    in->clear();
    in->seekg(0);
    samples_ = codec->OpenWaveSamples(*in);
    return true;
}

std::vector<std::uint8_t> WAVE_STREAM::Payload()
{
    IWAVE_CODEC *const codec = GetWaveCodec();
    if (!property_ || samples_ || !in_ || !codec)
        return {};
    in_->clear();
    in_->seekg(0);
    WAVE_DATA data;
    if (!codec->ReadWaveProperty(*in_, property_->kind, &data))
        return {};
    return std::move(data.payload);
}

bool WAVE_STREAM::Read(std::uint64_t from, std::size_t count, std::int16_t *to)
{
    return samples_ && samples_->Read(from, count, to);
}

bool AUDIO_FILE_DELEGATE::Load(std::istream &in)
{
    impl_.reset();
    IWAVE_CODEC *const codec = GetWaveCodec();
    if (!codec)
        return false;
    std::unique_ptr<AUDIO_FILE> reader = codec->CreateAudioReader(container_);
    if (!reader || !reader->Load(in))
        return false;
    impl_ = std::move(reader);
    return true;
}

CONVERT_AUDIOFILE::REFUSAL CONVERT_AUDIOFILE::Refusal(const AUDIO_FILE &file)
{
    if (file.IsKCFormat())
        return REFUSAL_STORED_FORM;
    const unsigned channels = file.GetChannels();
    if (channels != 1 && channels != 2)
        return REFUSAL_CHANNELS;
    const unsigned bits = file.GetSampleSize();
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return REFUSAL_SAMPLE_SIZE;
    if (!(file.GetSampleRate() == 44100.0))
        return REFUSAL_SAMPLE_RATE;
    return REFUSAL_NONE;
}

bool CONVERT_AUDIOFILE::IsSupport(const AUDIO_FILE &file)
{
    return Refusal(file) == REFUSAL_NONE;
}

unsigned CONVERT_AUDIOFILE::ConvertToKTWV(AUDIO_FILE &file, std::ostream &out, unsigned short channel)
{
    IWAVE_CODEC *const codec = GetWaveCodec();
    if (!codec || channel == 0 || channel > file.GetChannels() || !IsSupport(file))
        return 0;
    auto *delegate = dynamic_cast<AUDIO_FILE_DELEGATE *>(&file);
    AUDIO_FILE &source = delegate && delegate->Impl() ? *delegate->Impl() : file;
    return codec->ConvertToKTWV(source, out, channel);
}

std::unique_ptr<std::istream> CONVERT_AUDIOFILE::StreamKTWV(std::shared_ptr<std::istream> source,
                                                           unsigned short channel)
{
    IWAVE_CODEC *const codec = GetWaveCodec();
    if (!codec || !source || channel == 0)
        return nullptr;
    source->clear();
    const std::istream::pos_type start = source->tellg();
    const std::unique_ptr<AUDIO_FILE> file = AUDIOFILE_FACTORY::CreateAudioFile(*source);
    const bool supported = file && file->Load(*source) && channel <= file->GetChannels() && IsSupport(*file);
    source->clear();
    source->seekg(start);
    return supported ? codec->StreamKTWV(std::move(source), channel) : nullptr;
}

namespace {

// Four bytes at `offset`, the read position and state restored.
bool PeekTag(std::istream &in, std::streamoff offset, char (&tag)[4])
{
    const std::ios::iostate state = in.rdstate();
    in.clear();
    const std::streampos saved = in.tellg();
    bool ok = saved != std::streampos(-1);
    if (ok) {
        in.seekg(offset, std::ios::beg);
        ok = static_cast<bool>(in.read(tag, 4));
    }
    in.clear();
    if (saved != std::streampos(-1))
        in.seekg(saved);
    in.setstate(state);
    return ok;
}

}  // namespace

std::unique_ptr<AUDIO_FILE> AUDIOFILE_FACTORY::CreateAudioFile(std::istream &in)
{
    char tag[4];
    if (!PeekTag(in, 0, tag))
        return nullptr;
    if (std::memcmp(tag, "RIFF", 4) == 0)
        return std::make_unique<AUDIO_FILE_WAVE>();
    if (std::memcmp(tag, "FORM", 4) != 0)
        return nullptr;
    char form[4];
    if (!PeekTag(in, 8, form))
        return nullptr;
    if (std::memcmp(form, "AIFF", 4) == 0)
        return std::make_unique<AUDIO_FILE_AIFF>();
    if (std::memcmp(form, "KTWV", 4) == 0)
        return std::make_unique<AUDIO_FILE_KTWV>();
    return nullptr;
}

}  // namespace VSF
