// The system's audio platform: RtAudio over every API it was built with
// (ALSA, PulseAudio, JACK), devices named "<API>: <device>", and the offline
// "WAV file" output when OMBREL_AUDIO_FILE names a file. That output keeps
// every render of a run: the first preview start writes the file named, each
// later one a numbered file beside it ("out.wav", "out-2.wav", "out-3.wav").

#include "devices/AudioPlatform.h"
#include "devices/DeviceLog.h"

#include <rtaudio/RtAudio.h>
#include <sndfile.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

namespace SoftSynth {

const char *const kWavFileDeviceName = "WAV file";

std::string numberedWavFile(const std::string &path, int start)
{
    if (start <= 1)
        return path;
    const std::size_t slash = path.find_last_of('/');
    std::size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot == slash + 1)
        dot = path.size();
    return path.substr(0, dot) + "-" + std::to_string(start) + path.substr(dot);
}

namespace {

// Preview starts on the "WAV file" output in this run, by path.
int nextWavFileStart(const std::string &path)
{
    static std::mutex mutex;
    static std::map<std::string, int> starts;
    const std::lock_guard<std::mutex> lock(mutex);
    return ++starts[path];
}

constexpr unsigned int kBlockFrames = 256;

void rtAudioMessage(RtAudioError::Type, const std::string &text)
{
    Devices::logWarning("RtAudio", text);
}

// The rate to open a device at: 44,100 Hz when it offers it (or says
// nothing), else the lowest it offers above that; 0 when it offers none.
unsigned int chooseRate(const RtAudio::DeviceInfo &info)
{
    if (info.sampleRates.empty())
        return static_cast<unsigned int>(kPreferredSampleRate);
    unsigned int best = 0;
    for (unsigned int rate : info.sampleRates) {
        if (rate == static_cast<unsigned int>(kPreferredSampleRate))
            return rate;
        if (rate > kPreferredSampleRate && (best == 0 || rate < best))
            best = rate;
    }
    return best;
}

class RtAudioStream : public IAudioStream {
public:
    RtAudioStream(std::unique_ptr<RtAudio> audio, double rate, void *client, AudioRenderProc proc)
        : m_audio(std::move(audio)), m_rate(rate), m_client(client), m_proc(proc)
    {
    }
    ~RtAudioStream() override { close(); }

    bool open(unsigned int device, unsigned int channels)
    {
        RtAudio::StreamParameters parameters;
        parameters.deviceId = device;
        parameters.nChannels = channels;
        unsigned int frames = kBlockFrames;
        RtAudio::StreamOptions options;
        options.streamName = "Ombrel";
        try {
            m_audio->openStream(&parameters, nullptr, RTAUDIO_FLOAT32, static_cast<unsigned int>(m_rate), &frames,
                                &RtAudioStream::callback, this, &options, &rtAudioMessage);
            m_channels = channels;
            m_audio->startStream();
        } catch (const RtAudioError &error) {
            Devices::logWarning("RtAudio::openStream", error.getMessage());
            close();
            return false;
        }
        return true;
    }

    bool close() override
    {
        if (!m_audio || !m_audio->isStreamOpen())
            return false;
        try {
            if (m_audio->isStreamRunning())
                m_audio->stopStream();
            m_audio->closeStream();
        } catch (const RtAudioError &error) {
            Devices::logWarning("RtAudio::closeStream", error.getMessage());
            return false;
        }
        return true;
    }

    double sampleRate() const override { return m_rate; }

private:
    static int callback(void *output, void *, unsigned int frames, double, RtAudioStreamStatus, void *user)
    {
        auto *self = static_cast<RtAudioStream *>(user);
        AudioBuffer buffer;
        buffer.mNumberChannels = self->m_channels;
        buffer.mDataByteSize = static_cast<std::uint32_t>(frames * self->m_channels * sizeof(float));
        buffer.mData = output;
        AudioBufferList list{1, &buffer};
        self->m_proc(self->m_client, list);
        return 0;
    }

    std::unique_ptr<RtAudio> m_audio;
    double m_rate;
    unsigned int m_channels = 0;
    void *m_client;
    AudioRenderProc m_proc;
};

// The offline output: a thread of its own asks for 256-frame stereo blocks at
// the pace a device would, and writes them to a 44.1 kHz float WAV file,
// closed when the stream closes. The header is brought up to date after every
// block, so that the file reads whole while it still grows.
class WavFileStream : public IAudioStream {
public:
    WavFileStream(SNDFILE *file, void *client, AudioRenderProc proc) : m_file(file), m_client(client), m_proc(proc)
    {
        m_thread = std::thread([this] { run(); });
    }
    ~WavFileStream() override { close(); }

    bool close() override
    {
        if (!m_thread.joinable())
            return false;
        m_quit = true;
        m_thread.join();
        sf_close(m_file);
        m_file = nullptr;
        return true;
    }
    double sampleRate() const override { return kPreferredSampleRate; }

private:
    void run()
    {
        float samples[kBlockFrames * 2];
        const auto period = std::chrono::microseconds(kBlockFrames * 1000000LL / 44100);
        auto next = std::chrono::steady_clock::now();
        while (!m_quit) {
            std::fill(std::begin(samples), std::end(samples), 0.0f);
            AudioBuffer buffer;
            buffer.mNumberChannels = 2;
            buffer.mDataByteSize = sizeof samples;
            buffer.mData = samples;
            AudioBufferList list{1, &buffer};
            m_proc(m_client, list);
            if (sf_writef_float(m_file, samples, kBlockFrames) != kBlockFrames)
                Devices::logWarning("sf_writef_float", sf_strerror(m_file));
            next += period;
            std::this_thread::sleep_until(next);
        }
    }

    SNDFILE *m_file;
    void *m_client;
    AudioRenderProc m_proc;
    std::atomic<bool> m_quit{false};
    std::thread m_thread;
};

class SystemAudioPlatform : public IAudioPlatform {
public:
    std::vector<std::string> deviceNames() override
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        read();
        std::vector<std::string> names;
        for (const Device &device : m_devices)
            names.push_back(device.name);
        return names;
    }

    void releaseDeviceNames() override
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_devices.clear();
        m_read = false;
    }

    std::unique_ptr<IAudioStream> open(const std::string &name, void *client, AudioRenderProc proc) override
    {
        Device device;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            read();
            const auto found = std::find_if(m_devices.begin(), m_devices.end(),
                                            [&](const Device &d) { return d.name == name; });
            if (found == m_devices.end() || !proc)
                return nullptr;
            device = *found;
        }
        if (device.file)
            return openFile(client, proc);
        std::unique_ptr<RtAudio> audio;
        try {
            audio = std::make_unique<RtAudio>(device.api);
            audio->showWarnings(false);
        } catch (const RtAudioError &error) {
            Devices::logWarning("RtAudio", error.getMessage());
            return nullptr;
        }
        auto stream = std::make_unique<RtAudioStream>(std::move(audio), device.rate, client, proc);
        if (!stream->open(device.index, device.channels))
            return nullptr;
        return stream;
    }

private:
    struct Device {
        std::string name;
        RtAudio::Api api = RtAudio::UNSPECIFIED;
        unsigned int index = 0;
        unsigned int channels = 0;
        double rate = kPreferredSampleRate;
        bool file = false;
    };

    void read()
    {
        if (m_read)
            return;
        m_read = true;
        Devices::routeLibraryMessages();
        std::vector<RtAudio::Api> apis;
        RtAudio::getCompiledApi(apis);
        for (RtAudio::Api api : apis) {
            if (api != RtAudio::LINUX_ALSA && api != RtAudio::LINUX_PULSE && api != RtAudio::UNIX_JACK)
                continue;
            try {
                RtAudio audio(api);
                audio.showWarnings(false);
                const unsigned int count = audio.getDeviceCount();
                for (unsigned int i = 0; i < count; ++i) {
                    const RtAudio::DeviceInfo info = audio.getDeviceInfo(i);
                    if (!info.probed || info.outputChannels == 0)
                        continue;
                    const unsigned int rate = chooseRate(info);
                    if (rate == 0) {
                        Devices::logInfo("RtAudio", info.name + ": no rate of 44100 Hz or more");
                        continue;
                    }
                    Device device;
                    device.name = RtAudio::getApiDisplayName(api) + ": " + info.name;
                    device.api = api;
                    device.index = i;
                    device.channels = std::min(2u, info.outputChannels);
                    device.rate = rate;
                    m_devices.push_back(device);
                }
            } catch (const RtAudioError &error) {
                Devices::logWarning("RtAudio", error.getMessage());
            }
        }
        const char *path = std::getenv("OMBREL_AUDIO_FILE");
        if (path && *path) {
            Device device;
            device.name = kWavFileDeviceName;
            device.file = true;
            m_devices.push_back(device);
        }
    }

    std::unique_ptr<IAudioStream> openFile(void *client, AudioRenderProc proc)
    {
        const char *path = std::getenv("OMBREL_AUDIO_FILE");
        if (!path || !*path)
            return nullptr;
        SF_INFO info{};
        info.samplerate = static_cast<int>(kPreferredSampleRate);
        info.channels = 2;
        info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
        const std::string target = numberedWavFile(path, nextWavFileStart(path));
        SNDFILE *file = sf_open(target.c_str(), SFM_WRITE, &info);
        if (!file) {
            Devices::logWarning("sf_open", sf_strerror(nullptr));
            return nullptr;
        }
        sf_command(file, SFC_SET_UPDATE_HEADER_AUTO, nullptr, SF_TRUE);
        return std::make_unique<WavFileStream>(file, client, proc);
    }

    std::mutex m_mutex;
    bool m_read = false;
    std::vector<Device> m_devices;
};

std::mutex &platformMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<IAudioPlatform> &installed()
{
    static std::shared_ptr<IAudioPlatform> platform;
    return platform;
}

} // namespace

IAudioPlatform &audioPlatform()
{
    const std::lock_guard<std::mutex> lock(platformMutex());
    if (installed())
        return *installed();
    static SystemAudioPlatform system;
    return system;
}

std::shared_ptr<IAudioPlatform> installAudioPlatform(std::shared_ptr<IAudioPlatform> platform)
{
    const std::lock_guard<std::mutex> lock(platformMutex());
    std::swap(installed(), platform);
    return platform;
}

} // namespace SoftSynth
