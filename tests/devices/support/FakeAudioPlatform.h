#pragma once
// An audio platform for tests: a fixed list of output devices, streams that
// record what was opened and closed, and blocks rendered on request on the
// calling thread (the offline render of the tests).

#include "devices/AudioPlatform.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace DevicesTest {

class FakeAudioPlatform : public SoftSynth::IAudioPlatform {
public:
    explicit FakeAudioPlatform(std::vector<std::string> names) : m_names(std::move(names)) {}

    std::vector<std::string> deviceNames() override
    {
        if (!m_listed) {
            ++reads;
            m_listed = true;
            m_cached = m_names;
        }
        return m_cached;
    }
    void releaseDeviceNames() override { m_listed = false; }

    std::unique_ptr<SoftSynth::IAudioStream> open(const std::string &name, void *client,
                                                  SoftSynth::AudioRenderProc proc) override
    {
        deviceNames();
        if (std::find(m_cached.begin(), m_cached.end(), name) == m_cached.end())
            return nullptr;
        ++opens;
        const auto rate = rates.find(name);
        return std::make_unique<Stream>(*this, name, client, proc, rate == rates.end() ? 44100.0 : rate->second);
    }

    // Renders one callback of `buffers` buffers of `frames` frames and
    // `channels` channels, each first filled with `fill`; false when no
    // stream is open.
    bool render(std::vector<std::vector<float>> &out, unsigned channels, unsigned frames, unsigned buffers = 1,
                float fill = 0.5f)
    {
        return renderOn(m_open, out, channels, frames, buffers, fill);
    }
    // A stereo block of `frames` frames.
    std::vector<float> renderStereo(unsigned frames) { return stereoOn(m_open, frames); }
    // The same on the open stream of the device `name` (several may be open,
    // one for each engine; the other calls render the last one opened);
    // empty when none is. A stream closes only between two such blocks, as
    // a device's does between callbacks.
    std::vector<float> renderStereoOn(const std::string &name, unsigned frames)
    {
        const std::lock_guard<std::mutex> lock(m_streamsLock);
        for (Stream *stream : m_streams)
            if (stream->name == name)
                return stereoOn(stream, frames);
        return std::vector<float>();
    }

    bool isOpen() const { return m_open != nullptr; }
    std::string openName() const { return m_open ? m_open->name : std::string(); }

    // The names the system now has (read again after a release).
    void setNames(std::vector<std::string> names) { m_names = std::move(names); }

    int reads = 0;
    int opens = 0;
    int closes = 0;
    std::map<std::string, double> rates;

private:
    struct Stream;

    bool renderOn(Stream *stream, std::vector<std::vector<float>> &out, unsigned channels, unsigned frames,
                  unsigned buffers, float fill)
    {
        if (!stream)
            return false;
        out.assign(buffers, std::vector<float>(std::size_t(channels) * frames, fill));
        std::vector<SoftSynth::AudioBuffer> list(buffers);
        for (unsigned i = 0; i < buffers; ++i) {
            list[i].mNumberChannels = channels;
            list[i].mDataByteSize = static_cast<std::uint32_t>(out[i].size() * sizeof(float));
            list[i].mData = out[i].data();
        }
        SoftSynth::AudioBufferList buffersList{buffers, list.data()};
        stream->proc(stream->client, buffersList);
        return true;
    }
    std::vector<float> stereoOn(Stream *stream, unsigned frames)
    {
        std::vector<std::vector<float>> out;
        renderOn(stream, out, 2, frames, 1, 0.0f);
        return out.empty() ? std::vector<float>() : out[0];
    }

    struct Stream : SoftSynth::IAudioStream {
        Stream(FakeAudioPlatform &platform, std::string name, void *client, SoftSynth::AudioRenderProc proc,
               double rate)
            : platform(platform), name(std::move(name)), client(client), proc(proc), rate(rate)
        {
            const std::lock_guard<std::mutex> lock(platform.m_streamsLock);
            platform.m_open = this;
            platform.m_streams.push_back(this);
        }
        ~Stream() override { close(); }
        bool close() override
        {
            const std::lock_guard<std::mutex> lock(platform.m_streamsLock);
            auto &streams = platform.m_streams;
            const auto found = std::find(streams.begin(), streams.end(), this);
            if (found == streams.end())
                return false;
            streams.erase(found);
            if (platform.m_open == this)
                platform.m_open = streams.empty() ? nullptr : streams.back();
            ++platform.closes;
            return true;
        }
        double sampleRate() const override { return rate; }

        FakeAudioPlatform &platform;
        std::string name;
        void *client;
        SoftSynth::AudioRenderProc proc;
        double rate;
    };

    std::vector<std::string> m_names;
    std::vector<std::string> m_cached;
    bool m_listed = false;
    Stream *m_open = nullptr;
    std::vector<Stream *> m_streams;
    std::mutex m_streamsLock;
};

// Installs a fake platform for the life of the object.
class ScopedAudioPlatform {
public:
    explicit ScopedAudioPlatform(std::vector<std::string> names)
        : platform(std::make_shared<FakeAudioPlatform>(std::move(names))),
          m_previous(SoftSynth::installAudioPlatform(platform))
    {
    }
    ~ScopedAudioPlatform() { SoftSynth::installAudioPlatform(m_previous); }
    FakeAudioPlatform *operator->() const { return platform.get(); }

    std::shared_ptr<FakeAudioPlatform> platform;

private:
    std::shared_ptr<SoftSynth::IAudioPlatform> m_previous;
};

} // namespace DevicesTest
