#pragma once
// Stand-in (see README.md here): the audition engine interfaces and factory
// as the preview wrapper uses them, until the audio/MIDI devices bring their
// own. The factory makes no engine unless a maker is installed (the program
// installs none yet; tests install a recording engine).

#include "Application/Parameters/standins/SynthTarget.h"
#include "Application/StandIns/MIDIDevice.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace SoftSynth {

using MidiMsgType = std::vector<unsigned char>;

class IMidiInObserver {
public:
    virtual ~IMidiInObserver() = default;
    virtual void signal() = 0;
};

class IAudioOutObserver {
public:
    virtual ~IAudioOutObserver() = default;
    virtual void signal(float level) = 0;
};

class ISoftSynth {
public:
    virtual ~ISoftSynth() = default;
    virtual bool start() = 0;
    virtual bool stop() = 0;
    virtual bool isRunning() const = 0;
    virtual bool setMIDIInDevice(IMIDIIn &port) = 0;
    virtual bool clearMIDIInDevice(IMIDIIn &port) = 0;
    virtual bool setMIDIOutDevice(IMIDIOut &port) = 0;
    virtual bool clearMIDIOutDevice(IMIDIOut &port) = 0;
    virtual std::vector<std::string> getAudioOutDeviceNameList() const = 0;
    virtual std::string getCurrentAudioOutDeviceName() const = 0;
    virtual bool setAudioOutDevice(const std::string &name) = 0;
    virtual void *resetVoiceData(std::uint64_t size) = 0;
    virtual void *resetWaveData(std::uint64_t size) = 0;
    virtual bool reflectPlayData(const void *voice, const void *wave) = 0;
    virtual bool reflectPlayVoiceData(const void *voice) = 0;
    virtual void sendMidiMessage(const void *bytes, std::uint64_t size) = 0;
    virtual void attachMidiInObserver(IMidiInObserver &observer) = 0;
    virtual void detachMidiInObserver(IMidiInObserver &observer) = 0;
    virtual void attachAudioOutObserver(IAudioOutObserver &observer) = 0;
    virtual void detachAudioOutObserver(IAudioOutObserver &observer) = 0;
    virtual void setFadeOutWaitTime(unsigned int ms) = 0;
    virtual unsigned int getFadeOutWaitTime() const = 0;
};

class SoftSynthFactory {
public:
    using Maker = std::function<ISoftSynth *(TARGET)>;

    // A new engine for the target; null while no maker is installed.
    static ISoftSynth *create(TARGET target)
    {
        const Maker &make = maker();
        return make ? make(target) : nullptr;
    }
    static void destroy(ISoftSynth *engine) { delete engine; }
    // Installs the engine maker and answers the one it replaces.
    static Maker install(Maker next) { return std::exchange(maker(), std::move(next)); }

private:
    static Maker &maker()
    {
        static Maker current;
        return current;
    }
};

} // namespace SoftSynth
