#pragma once
// The platform under the audio output: a process-wide list of output devices
// by name and a stream that calls back on the platform's audio thread for
// interleaved 32-bit float buffers. The system's platform is RtAudio over
// every API it offers, plus the "WAV file" output when OMBREL_AUDIO_FILE
// names a file; tests install a platform of their own.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace SoftSynth {

// One output buffer: interleaved channels of 32-bit floats.
struct AudioBuffer {
    std::uint32_t mNumberChannels = 0;
    std::uint32_t mDataByteSize = 0;
    void *mData = nullptr;
};

struct AudioBufferList {
    std::uint32_t mNumberBuffers = 0;
    AudioBuffer *mBuffers = nullptr;
};

// Called on the audio thread for every block.
using AudioRenderProc = void (*)(void *client, AudioBufferList &buffers);

// The rate the tone generator renders at, and the most a device is opened at
// when it refuses that rate.
constexpr double kPreferredSampleRate = 44100.0;

// An open device; closing it (or destroying it) returns only once no
// callback runs any more.
class IAudioStream {
public:
    virtual ~IAudioStream() = default;
    virtual bool close() = 0;
    // The rate the device was opened at.
    virtual double sampleRate() const = 0;
};

class IAudioPlatform {
public:
    virtual ~IAudioPlatform() = default;
    // The output devices' names, read on first use and kept until released.
    virtual std::vector<std::string> deviceNames() = 0;
    virtual void releaseDeviceNames() = 0;
    // Opens the first device of exactly that name at 44,100 Hz (else at its
    // own rate above that); null when there is none or it fails.
    virtual std::unique_ptr<IAudioStream> open(const std::string &name, void *client, AudioRenderProc proc) = 0;
};

// The process's platform: the system's unless a test installed another.
IAudioPlatform &audioPlatform();
// Installs a platform (null puts the system's back); answers the previous
// one installed, if any.
std::shared_ptr<IAudioPlatform> installAudioPlatform(std::shared_ptr<IAudioPlatform> platform);

// The name of the offline output added when OMBREL_AUDIO_FILE is set.
extern const char *const kWavFileDeviceName;
// The file the "WAV file" output writes at the `start`-th preview start of a
// run (from 1): the path itself first, then "<stem>-<start><extension>".
std::string numberedWavFile(const std::string &path, int start);

} // namespace SoftSynth
