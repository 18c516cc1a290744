#pragma once
// Wave files and audio files as the voice records see them.
//
// A wave file is a stored stream of the stream factory, opened by its name,
// whose properties (kind, size, addresses, loop points and frames, decoder
// header) the voice's samples take over. An audio file is an outside file
// (AIFF, KTWV or WAVE) being imported into a key bank.
//
// Parsing the IFF and RIFF containers, converting audio into the stored form
// and resampling belong to the wave tools, which the program installs as the
// codec (SetWaveCodec) once at start-up. Without a codec every wave file fails
// to load, every audio reader fails to read and every conversion fails: the
// voice library answers "cannot" rather than guessing at bytes it does not
// understand. What the library refuses to convert is decided here, from the
// reader's facts, before the codec is asked.

#include "vsf/voice-base/vsf_xml_stream.h"

#include <cstdint>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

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

namespace WAVEROM {
// The kind's text ("L16", "APC", ...); the empty text for a value that names
// no kind (12 included).
std::string toStringFromWaveType(ENUM_WAVEFORM kind);
}  // namespace WAVEROM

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

// The wave data a wave file keeps when it is loaded with its data.
struct WAVE_DATA {
    // Channel 1 as 16-bit samples (empty for a compressed wave).
    std::vector<std::int16_t> samples;
    // The stored "CMP1" payload of a compressed wave, unchanged.
    std::vector<std::uint8_t> payload;
};

// A sustain loop in sample frames; the end is exclusive.
struct AUDIO_LOOP {
    std::uint32_t start = 0;
    std::uint32_t end = 0;
};

// An outside audio file being imported. Every fact is the file's own, read by
// Load; before a successful Load they are all 0 (base note 60, no loop).
class AUDIO_FILE {
public:
    virtual ~AUDIO_FILE() = default;
    // Reads the file's facts. Its samples are read from `in` when they are
    // converted, a block at a time, so the stream must outlive the file.
    virtual bool Load(std::istream &in) = 0;
    // Already in the library's stored form (never for WAVE).
    virtual bool IsKCFormat() const = 0;
    virtual unsigned GetChannels() const = 0;
    // Bits per sample as the file declares them (12 for a 12-bit file).
    virtual unsigned GetSampleSize() const = 0;
    // Exactly as stored (44100.5 stays 44100.5).
    virtual double GetSampleRate() const = 0;
    // The frames the file really holds (never more than its data carries).
    virtual std::uint32_t GetSampleFrames() const = 0;
    // True unless the file defines a usable sustain loop.
    virtual bool IsOneShot() const = 0;
    // MIDI note of the recorded pitch; 60 when the file names none.
    virtual std::uint8_t GetBaseNote() const = 0;
    // The usable sustain loop, none for a one-shot file.
    virtual std::optional<AUDIO_LOOP> GetSustainLoop() const = 0;
};

// How a KTWV file is written from 16-bit samples.
struct KTWV_SETTING {
    double sampleRate = 44100.0;
    std::uint8_t baseNote = 60;
    // Markers 1 and 2 (frames from the first frame).
    std::uint32_t loopStart = 0;
    std::uint32_t loopEnd = 0;
    // The sustain loop's play mode: 1 forward, 0 none.
    std::uint16_t sustainMode = 1;
};

// A looped wave pitched up.
struct PITCHUP_RESULT {
    std::vector<std::int16_t> samples;
    std::uint32_t loopStart = 0;
    std::uint32_t loopEnd = 0;  // exclusive; the samples end here
    // The ratio applied (input samples per output sample); the player's rate
    // is divided by it so the pitch stays exact.
    double ratio = 1.0;
};

// The 16-bit samples of a stored wave file, read a block at a time.
class WAVE_SAMPLES {
public:
    virtual ~WAVE_SAMPLES() = default;
    virtual std::uint32_t Count() const = 0;
    // `count` samples from `from` into `to`; false when they are not all
    // there or cannot be read.
    virtual bool Read(std::uint64_t from, std::size_t count, std::int16_t *to) = 0;
};

// The parsing and conversion the ROM image generation supplies.
class IWAVE_CODEC {
public:
    virtual ~IWAVE_CODEC() = default;
    // The properties of the wave file in `in` (an IFF file of form "AIFF" or
    // "KTWV"), or none; with `data` also its wave data.
    virtual std::optional<WAVE_PROPERTY> ReadWaveProperty(std::istream &in, ENUM_WAVEFORM kind, WAVE_DATA *data) = 0;
    // A reader of the samples of the uncompressed wave file in `in` (an IFF
    // file of form "AIFF" or "KTWV"), which must outlive it; none for a
    // compressed wave or a file it cannot read. A codec that keeps no
    // reader of its own reads the samples whole (ReadWaveProperty).
    virtual std::unique_ptr<WAVE_SAMPLES> OpenWaveSamples(std::istream &in);
    // A reader of the given container ("AIFF", "KTWV" or "WAVE").
    virtual std::unique_ptr<AUDIO_FILE> CreateAudioReader(const std::string &container) = 0;
    // Channel `channel` (from 1) of the audio file in `source` as the KTWV
    // file ConvertToKTWV writes of it, readable and positionable from its
    // start; the stream keeps `source`. None when the file cannot be
    // converted. A codec that keeps no stream of its own converts into
    // memory (ConvertToKTWV); the wave tools make the file's bytes as they
    // are read.
    virtual std::unique_ptr<std::istream> StreamKTWV(std::shared_ptr<std::istream> source, unsigned short channel);
    // Channel `channel` (from 1) of `file`, one of this codec's readers,
    // written to `out` as a KTWV file; the frames written, 0 on failure
    // (what was written then is the caller's to drop). The caller has
    // checked that the file is supported.
    virtual unsigned ConvertToKTWV(AUDIO_FILE &file, std::ostream &out, unsigned short channel) = 0;
    // `samples` written to `out` as a mono 16-bit KTWV file; the frames
    // written, 0 (with nothing written) on failure.
    virtual unsigned WriteKTWV(std::ostream &out, const std::vector<std::int16_t> &samples,
                               const KTWV_SETTING &setting) = 0;
    // `samples` pitched up by `ratio` (above 1) keeping the loop
    // [loopStart, loopEnd) seamless; a one-shot wave is resampled plainly.
    // None when the arguments make no wave.
    virtual std::optional<PITCHUP_RESULT> PitchUpLooped(const std::vector<std::int16_t> &samples,
                                                        std::uint32_t loopStart, std::uint32_t loopEnd,
                                                        bool oneShot, double ratio) = 0;
};

// Installs the codec (the caller keeps it alive while a wave may be read
// with it); null removes it. Each operation of the classes below reads the
// codec once and uses that one to its end, on whatever thread it runs.
void SetWaveCodec(IWAVE_CODEC *codec);
IWAVE_CODEC *GetWaveCodec();

class WAVE_FILE {
public:
    // Opens `name` through `factory` and reads its properties; with `option`
    // it also keeps the wave data (GetData). The stream is handed back in
    // every case. False without a stream or a codec, or when the codec cannot
    // read it; a failed load keeps what was loaded before.
    bool Load(const std::string &name, IOSTREAM_FACTORY &factory, ENUM_WAVEFORM kind, bool option);

    const std::string &GetName() const { return name_; }
    // Present once Load has succeeded.
    const WAVE_PROPERTY *GetProperty() const { return property_ ? &*property_ : nullptr; }
    // The wave data of the last load with `option` (empty otherwise). It
    // holds the whole wave: a reader that can take it in pieces uses a
    // WAVE_STREAM.
    const WAVE_DATA &GetData() const { return data_; }
    // For callers that already hold the properties.
    void Set(const std::string &name, const WAVE_PROPERTY &property)
    {
        name_ = name;
        property_ = property;
        data_ = WAVE_DATA();
    }

private:
    std::string name_;
    std::optional<WAVE_PROPERTY> property_;
    WAVE_DATA data_;
};

// A stored wave file opened through a factory for its samples to be read a
// block at a time; the stream goes back to the factory when this ends.
class WAVE_STREAM {
public:
    WAVE_STREAM() = default;
    ~WAVE_STREAM();
    WAVE_STREAM(const WAVE_STREAM &) = delete;
    WAVE_STREAM &operator=(const WAVE_STREAM &) = delete;

    // Opens `name` through `factory` and reads its properties; false
    // without a stream or a codec, or when the codec cannot read it.
    bool Open(const std::string &name, IOSTREAM_FACTORY &factory, ENUM_WAVEFORM kind);
    // Present once Open has succeeded.
    const WAVE_PROPERTY *GetProperty() const { return property_ ? &*property_ : nullptr; }
    // Whether the wave is compressed: its payload is read whole (Payload),
    // its samples never.
    bool IsCompressed() const { return property_ && !samples_; }
    // The stored payload of a compressed wave (empty otherwise).
    std::vector<std::uint8_t> Payload();
    // `count` samples of an uncompressed wave from `from` into `to`; false
    // when they are not all there.
    bool Read(std::uint64_t from, std::size_t count, std::int16_t *to);

private:
    void Close();

    IOSTREAM_FACTORY *factory_ = nullptr;
    IStream *in_ = nullptr;
    std::optional<WAVE_PROPERTY> property_;
    std::unique_ptr<WAVE_SAMPLES> samples_;
};

// The audio readers: each delegates to the codec's reader of its container
// and fails to load without one.
class AUDIO_FILE_DELEGATE : public AUDIO_FILE {
public:
    bool Load(std::istream &in) override;
    bool IsKCFormat() const override { return impl_ && impl_->IsKCFormat(); }
    unsigned GetChannels() const override { return impl_ ? impl_->GetChannels() : 0; }
    unsigned GetSampleSize() const override { return impl_ ? impl_->GetSampleSize() : 0; }
    double GetSampleRate() const override { return impl_ ? impl_->GetSampleRate() : 0.0; }
    std::uint32_t GetSampleFrames() const override { return impl_ ? impl_->GetSampleFrames() : 0; }
    bool IsOneShot() const override { return !impl_ || impl_->IsOneShot(); }
    std::uint8_t GetBaseNote() const override { return impl_ ? impl_->GetBaseNote() : 60; }
    std::optional<AUDIO_LOOP> GetSustainLoop() const override
    {
        return impl_ ? impl_->GetSustainLoop() : std::nullopt;
    }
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
    // Why a file cannot be converted, from the one table of refusals.
    enum REFUSAL {
        REFUSAL_NONE = 0,
        REFUSAL_STORED_FORM,   // already in the stored form
        REFUSAL_CHANNELS,      // other than one or two channels
        REFUSAL_SAMPLE_SIZE,   // other than 8, 16, 24 or 32 bits
        REFUSAL_SAMPLE_RATE,   // other than exactly 44100 Hz
    };
    static REFUSAL Refusal(const AUDIO_FILE &file);
    // True when the file can be converted (no refusal).
    static bool IsSupport(const AUDIO_FILE &file);
    // Channel `channel` (from 1) written to `out` as a mono 16-bit 44.1 kHz
    // KTWV file with the source's base note and loop; the frames written.
    // 0, writing nothing, when the channel is 0 or beyond the file's
    // channels, when the file is refused, or without a codec; 0 too when
    // the data does not read whole, and what was written then is the
    // caller's to drop.
    static unsigned ConvertToKTWV(AUDIO_FILE &file, std::ostream &out, unsigned short channel);
    // The same file made as it is read, over the audio file in `source`
    // (see IWAVE_CODEC::StreamKTWV); none when the channel is 0 or beyond
    // the file's channels, when the file is refused, or without a codec.
    static std::unique_ptr<std::istream> StreamKTWV(std::shared_ptr<std::istream> source, unsigned short channel);
};

class AUDIOFILE_FACTORY {
public:
    // The reader for the stream's container, judged from its first bytes
    // ("FORM" + "AIFF"/"KTWV" at 8, or "RIFF"); none for anything else. The
    // read position is the same afterwards.
    static std::unique_ptr<AUDIO_FILE> CreateAudioFile(std::istream &in);
};

}  // namespace VSF
