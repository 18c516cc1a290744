#pragma once
// The voice library's wave codec over the wave tools: its audio readers, the
// properties and data of stored wave files, conversion into KTWV files,
// KTWV writing and the looped pitch-up. The one unit of this layer that
// knows the voice library.

#include "vsf/waverom/vsf_wave_file.h"
#include "wave-tools/AudioFile.h"

namespace WaveTools {

// An audio file as the voice library's readers see it. `container` is the
// kind the reader was made for ("AIFF", "KTWV", "WAVE"); a file of another
// kind does not load. Its samples are read from the stream it was loaded
// from, which must outlive it.
class AudioReader : public VSF::AUDIO_FILE {
public:
    explicit AudioReader(AudioFormat expected) : expected_(expected) {}
    bool Load(std::istream &in) override;
    bool IsKCFormat() const override { return file_.info().storedForm(); }
    unsigned GetChannels() const override { return file_.info().channels; }
    unsigned GetSampleSize() const override { return file_.info().sampleSize; }
    double GetSampleRate() const override { return file_.info().sampleRate; }
    // A compressed wave without its payload really holds no frame, whatever
    // its header declares.
    std::uint32_t GetSampleFrames() const override
    {
        const AudioInfo &info = file_.info();
        return info.compressed.any() && !info.compressed.hasPayload ? 0 : info.frames;
    }
    bool IsOneShot() const override { return file_.info().oneShot(); }
    std::uint8_t GetBaseNote() const override { return file_.info().baseNote; }
    std::optional<VSF::AUDIO_LOOP> GetSustainLoop() const override;

    const AudioFile &file() const { return file_; }

private:
    AudioFormat expected_;
    AudioFile file_;
};

class WaveCodec : public VSF::IWAVE_CODEC {
public:
    std::optional<VSF::WAVE_PROPERTY> ReadWaveProperty(std::istream &in, VSF::ENUM_WAVEFORM kind,
                                                       VSF::WAVE_DATA *data) override;
    std::unique_ptr<VSF::WAVE_SAMPLES> OpenWaveSamples(std::istream &in) override;
    std::unique_ptr<VSF::AUDIO_FILE> CreateAudioReader(const std::string &container) override;
    std::unique_ptr<std::istream> StreamKTWV(std::shared_ptr<std::istream> source, unsigned short channel) override;
    unsigned ConvertToKTWV(VSF::AUDIO_FILE &file, std::ostream &out, unsigned short channel) override;
    unsigned WriteKTWV(std::ostream &out, const std::vector<std::int16_t> &samples,
                       const VSF::KTWV_SETTING &setting) override;
    std::optional<VSF::PITCHUP_RESULT> PitchUpLooped(const std::vector<std::int16_t> &samples,
                                                     std::uint32_t loopStart, std::uint32_t loopEnd, bool oneShot,
                                                     double ratio) override;
};

// Installs one process-wide WaveCodec as the voice library's codec. The
// program calls it once at start-up; calling it again changes nothing.
void installWaveCodec();

}  // namespace WaveTools
