#include "vsf/waverom/vsf_wave_file.h"

#include <cstring>

namespace VSF {

namespace {
IWAVE_CODEC *g_codec = nullptr;
}  // namespace

void SetWaveCodec(IWAVE_CODEC *codec)
{
    g_codec = codec;
}

IWAVE_CODEC *GetWaveCodec()
{
    return g_codec;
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
    if (g_codec)
        property = g_codec->ReadWaveProperty(*in, kind, option ? &data : nullptr);
    factory.DestroyIStream(in);
    if (!property)
        return false;
    name_ = name;
    property_ = property;
    data_ = std::move(data);
    return true;
}

bool AUDIO_FILE_DELEGATE::Load(std::istream &in)
{
    impl_.reset();
    if (!g_codec)
        return false;
    std::unique_ptr<AUDIO_FILE> reader = g_codec->CreateAudioReader(container_);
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
    if (!g_codec || channel == 0 || channel > file.GetChannels() || !IsSupport(file))
        return 0;
    auto *delegate = dynamic_cast<AUDIO_FILE_DELEGATE *>(&file);
    AUDIO_FILE &source = delegate && delegate->Impl() ? *delegate->Impl() : file;
    return g_codec->ConvertToKTWV(source, out, channel);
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
