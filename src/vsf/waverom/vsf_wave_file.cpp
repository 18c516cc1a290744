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

bool WAVE_FILE::Load(const std::string &name, IOSTREAM_FACTORY &factory, ENUM_WAVEFORM kind, bool option)
{
    std::istream *in = factory.CreateIStream(name);
    if (!in)
        return false;
    std::optional<WAVE_PROPERTY> property;
    if (g_codec)
        property = g_codec->ReadWaveProperty(*in, kind, option);
    factory.DestroyIStream(in);
    if (!property)
        return false;
    name_ = name;
    property_ = property;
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

bool CONVERT_AUDIOFILE::ConvertToKTWV(AUDIO_FILE &file, std::ostream &out, unsigned short channel)
{
    if (!g_codec || channel == 0 || channel > file.GetChannels() || file.IsKCFormat())
        return false;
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
