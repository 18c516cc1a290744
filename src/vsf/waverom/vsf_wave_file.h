#pragma once
// Wave files and audio files as the voice records see them.
//
// A wave file is a stored stream of the stream factory, opened by its name,
// whose properties (kind, size, addresses, loop points and frames, decoder
// header) the voice's samples take over. An audio file is an outside file
// (AIFF, KTWV or WAVE) being imported into a key bank.
//
// Parsing the IFF and RIFF containers and converting audio into the stored
// form belong to the ROM image generation. Until it installs its codec
// (SetWaveCodec), every wave file fails to load, every audio reader fails to
// read and every conversion fails: the voice library answers "cannot" rather
// than guessing at bytes it does not understand.

#include "vsf/voice_base/vsf_xml_stream.h"

#include <cstdint>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

namespace VSF {

// Kinds of wave file: 0 "L16", 1 "APC", 2 "L08", 3 "LPC", 4 "L24", 5 "L32",
// 6 "L12", 7 "DECS_L16", 8 "APC_L16", 9 "APC_L08", 10 "fake_L08"; the voice's
// binders pass 12 (whatever the file holds).
enum ENUM_WAVEFORM : std::int32_t {
    WAVEFORM_L16 = 0,
    WAVEFORM_APC = 1,
    WAVEFORM_L08 = 2,
    WAVEFORM_LPC = 3,
    WAVEFORM_L24 = 4,
    WAVEFORM_L32 = 5,
    WAVEFORM_L12 = 6,
    WAVEFORM_DECS_L16 = 7,
    WAVEFORM_APC_L16 = 8,
    WAVEFORM_APC_L08 = 9,
    WAVEFORM_FAKE_L08 = 10,
    WAVEFORM_ANY = 12,
};

// What a loaded wave file tells about its wave.
struct WAVE_PROPERTY {
    ENUM_WAVEFORM kind = WAVEFORM_L16;
    std::uint32_t sampleCount = 0;
    std::uint64_t waveStartAddress = 0;
    std::uint32_t loopStartPoint = 0;
    std::uint32_t loopEndPoint = 0;
    std::uint32_t loopStartFrame = 0;
    std::uint32_t loopEndFrame = 0;
    std::uint8_t lpcCoef = 0;
    std::uint8_t compressionVariant = 0;
    std::uint8_t beginLoop = 0;
    // Decoder words of a compressed wave: z1, z2, z3, coef1, coef2, coef3.
    std::uint16_t decoder[6] = {};
};

// An outside audio file being imported.
class AUDIO_FILE {
public:
    virtual ~AUDIO_FILE() = default;
    virtual bool Load(std::istream &in) = 0;
    // Already in the library's stored form (never for WAVE).
    virtual bool IsKCFormat() const = 0;
    virtual unsigned GetChannels() const = 0;
    // True unless the file defines a usable sustain loop.
    virtual bool IsOneShot() const = 0;
};

// The parsing and conversion the ROM image generation supplies.
class IWAVE_CODEC {
public:
    virtual ~IWAVE_CODEC() = default;
    // The properties of the wave file in `in` (an IFF file of form "AIFF" or
    // "KTWV"), or none.
    virtual std::optional<WAVE_PROPERTY> ReadWaveProperty(std::istream &in, ENUM_WAVEFORM kind, bool option) = 0;
    // A reader of the given container ("AIFF", "KTWV" or "WAVE").
    virtual std::unique_ptr<AUDIO_FILE> CreateAudioReader(const std::string &container) = 0;
    // Channel `channel` (from 1) of `file` written to `out` as a KTWV file.
    virtual bool ConvertToKTWV(AUDIO_FILE &file, std::ostream &out, unsigned short channel) = 0;
};

// Installs the codec (the caller keeps it alive); null removes it.
void SetWaveCodec(IWAVE_CODEC *codec);
IWAVE_CODEC *GetWaveCodec();

class WAVE_FILE {
public:
    // Opens `name` through `factory` and reads its properties; the stream is
    // handed back in every case. False without a stream or a codec, or when
    // the codec cannot read it.
    bool Load(const std::string &name, IOSTREAM_FACTORY &factory, ENUM_WAVEFORM kind, bool option);

    const std::string &GetName() const { return name_; }
    // Present once Load has succeeded.
    const WAVE_PROPERTY *GetProperty() const { return property_ ? &*property_ : nullptr; }
    // For callers that already hold the properties.
    void Set(const std::string &name, const WAVE_PROPERTY &property)
    {
        name_ = name;
        property_ = property;
    }

private:
    std::string name_;
    std::optional<WAVE_PROPERTY> property_;
};

// The audio readers: each delegates to the codec's reader of its container
// and fails to load without one.
class AUDIO_FILE_DELEGATE : public AUDIO_FILE {
public:
    bool Load(std::istream &in) override;
    bool IsKCFormat() const override { return impl_ && impl_->IsKCFormat(); }
    unsigned GetChannels() const override { return impl_ ? impl_->GetChannels() : 0; }
    bool IsOneShot() const override { return !impl_ || impl_->IsOneShot(); }
    // The codec's reader behind this one (none before a successful Load).
    AUDIO_FILE *Impl() const { return impl_.get(); }

protected:
    explicit AUDIO_FILE_DELEGATE(const char *container) : container_(container) {}

private:
    const char *container_;
    std::unique_ptr<AUDIO_FILE> impl_;
};

class AUDIO_FILE_AIFF : public AUDIO_FILE_DELEGATE {
public:
    AUDIO_FILE_AIFF() : AUDIO_FILE_DELEGATE("AIFF") {}
};
class AUDIO_FILE_KTWV : public AUDIO_FILE_DELEGATE {
public:
    AUDIO_FILE_KTWV() : AUDIO_FILE_DELEGATE("KTWV") {}
};
class AUDIO_FILE_WAVE : public AUDIO_FILE_DELEGATE {
public:
    AUDIO_FILE_WAVE() : AUDIO_FILE_DELEGATE("WAVE") {}
    bool IsKCFormat() const override { return false; }
};

class CONVERT_AUDIOFILE {
public:
    // False, writing nothing, when `channel` is 0 or beyond the file's
    // channels, when the file is already in the stored form, or without a
    // codec; otherwise the codec's conversion.
    static bool ConvertToKTWV(AUDIO_FILE &file, std::ostream &out, unsigned short channel);
};

class AUDIOFILE_FACTORY {
public:
    // The reader for the stream's container, judged from its first bytes
    // ("FORM" + "AIFF"/"KTWV" at 8, or "RIFF"); none for anything else. The
    // read position is the same afterwards.
    static std::unique_ptr<AUDIO_FILE> CreateAudioFile(std::istream &in);
};

}  // namespace VSF
