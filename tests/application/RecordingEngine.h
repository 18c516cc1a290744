#pragma once
// An audition engine that records what it is asked: calls in order, MIDI
// messages, the buffers it hands out. Installed as the factory's maker for
// the life of an Install object.

#include "foundation/soft-synth/ISoftSynth.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Testing {

class RecordingEngine : public SoftSynth::ISoftSynth {
public:
    struct Log {
        std::vector<std::string> calls;
        std::vector<std::vector<unsigned char>> midi;
        std::vector<unsigned char> voice;   // the voice buffer as last reflected
        std::vector<unsigned char> wave;
        std::string device;
        bool acceptDevice = true;
        SoftSynth::TARGET target = SoftSynth::SOFT_SYNTH;
        int engines = 0;                    // engines alive

        Log() = default;
        Log(const Log &) = delete;
        Log &operator=(const Log &) = delete;
        // An engine may outlive the log (the facade that owns it can end
        // after the test's members): from then on it records into its own.
        ~Log()
        {
            for (RecordingEngine *engine : live)
                engine->m_log = &engine->m_own;
        }

    private:
        friend class RecordingEngine;
        std::vector<RecordingEngine *> live;
    };

    RecordingEngine(Log &log, SoftSynth::TARGET target) : m_log(&log)
    {
        m_log->target = target;
        ++m_log->engines;
        m_log->live.push_back(this);
    }
    ~RecordingEngine() override
    {
        --m_log->engines;
        auto &live = m_log->live;
        live.erase(std::remove(live.begin(), live.end(), this), live.end());
    }

    void start() override { note("start"); m_running = true; }
    void stop() override { note("stop"); m_running = false; }
    bool isRunning() const override { return m_running; }
    bool setMIDIInDevice(SoftSynth::IMIDIIn &) override { return note("setMIDIIn"), true; }
    bool clearMIDIInDevice(SoftSynth::IMIDIIn &) override { return note("clearMIDIIn"), true; }
    bool setMIDIOutDevice(SoftSynth::IMIDIOut &) override { return note("setMIDIOut"), true; }
    bool clearMIDIOutDevice(SoftSynth::IMIDIOut &) override { return note("clearMIDIOut"), true; }
    std::vector<std::string> getAudioOutDeviceNameList() const override { return {"Null: out"}; }
    std::string getCurrentAudioOutDeviceName() const override { return m_log->device; }
    bool setAudioOutDevice(const std::string &name) override
    {
        note("setAudioOut " + name);
        if (!m_log->acceptDevice)
            return false;
        m_log->device = name;
        return true;
    }
    void *resetVoiceData(std::uint64_t size) override
    {
        note("resetVoiceData " + std::to_string(size));
        m_voice.resize(size);
        return size ? m_voice.data() : nullptr;
    }
    void *resetWaveData(std::uint64_t size) override
    {
        note("resetWaveData " + std::to_string(size));
        m_wave.resize(size);
        return size ? m_wave.data() : nullptr;
    }
    bool reflectPlayData(const void *voice, const void *wave) override
    {
        note("reflectPlayData");
        m_log->voice = m_voice;
        m_log->wave = m_wave;
        return voice == m_voice.data() && wave == m_wave.data();
    }
    bool reflectPlayVoiceData(const void *voice) override
    {
        note("reflectPlayVoiceData");
        m_log->voice = m_voice;
        return voice == m_voice.data();
    }
    void sendMidiMessage(const void *bytes, std::uint64_t size) override
    {
        note("midi");
        const auto *first = static_cast<const unsigned char *>(bytes);
        m_log->midi.emplace_back(first, first + size);
    }
    void attachMidiInObserver(SoftSynth::IMidiInObserver &) override { note("attachIn"); }
    void detachMidiInObserver(SoftSynth::IMidiInObserver &) override { note("detachIn"); }
    void attachAudioOutObserver(SoftSynth::IAudioOutObserver &) override { note("attachOut"); }
    void detachAudioOutObserver(SoftSynth::IAudioOutObserver &) override { note("detachOut"); }
    void setFadeOutWaitTime(unsigned int ms) override { m_fade = ms; }
    unsigned int getFadeOutWaitTime() const override { return m_fade; }

    // Makes recording engines for the factory while it lives.
    class Install {
    public:
        explicit Install(Log &log)
            : m_previous(SoftSynth::SoftSynthFactory::install(SoftSynth::Makers{
                  [&log](SoftSynth::TARGET target) { return new RecordingEngine(log, target); }}))
        {
        }
        ~Install() { SoftSynth::SoftSynthFactory::install(std::move(m_previous)); }

    private:
        SoftSynth::Makers m_previous;
    };

private:
    void note(const std::string &call) const { m_log->calls.push_back(call); }

    Log *m_log;
    Log m_own;
    bool m_running = false;
    unsigned int m_fade = 30;
    std::vector<unsigned char> m_voice;
    std::vector<unsigned char> m_wave;
};

} // namespace Testing
