#pragma once
// The audition engines: the interface every engine implements, the two
// observers an engine reports through, and the factory. The engines
// themselves live in the devices layer, which the application layer does not
// link: the program hands the factory its makers at start-up
// (Devices::installMakers), and a test hands in makers of its own. The MIDI
// ports are made the same way (MIDIPortFactory.h).

#include "MIDIPorts.h"
#include "Target.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace SoftSynth {

// MIDI input reached the engine.
class IMidiInObserver {
public:
    virtual ~IMidiInObserver() = default;
    virtual void signal() = 0;
};

// The output level of the block just rendered, −96 … 0 dB.
class IAudioOutObserver {
public:
    virtual ~IAudioOutObserver() = default;
    virtual void signal(float level) = 0;
};

// Every operation is called on the GUI thread. The engine keeps raw pointers
// to the ports and observers it is given and owns none of them.
class ISoftSynth {
public:
    // Stops the engine if it runs and releases its buffers.
    virtual ~ISoftSynth() = default;
    // Begins sounding the data last reflected.
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;
    // True when `port` is (or already was) the attached input, false while
    // another one is attached.
    virtual bool setMIDIInDevice(IMIDIIn &port) = 0;
    // Detaches that input; false when it is not the attached one.
    virtual bool clearMIDIInDevice(IMIDIIn &port) = 0;
    virtual bool setMIDIOutDevice(IMIDIOut &port) = 0;
    virtual bool clearMIDIOutDevice(IMIDIOut &port) = 0;
    virtual std::vector<std::string> getAudioOutDeviceNameList() const = 0;
    virtual std::string getCurrentAudioOutDeviceName() const = 0;
    virtual bool setAudioOutDevice(const std::string &name) = 0;
    // Gives a buffer of `size` bytes for the caller to fill (null for 0).
    virtual void *resetVoiceData(std::uint64_t size) = 0;
    virtual void *resetWaveData(std::uint64_t size) = 0;
    // Takes the filled buffers into use: the pointers the two resets gave.
    virtual bool reflectPlayData(const void *voice, const void *wave) = 0;
    // As reflectPlayData with the wave data already in the engine.
    virtual bool reflectPlayVoiceData(const void *voice) = 0;
    // One complete MIDI message.
    virtual void sendMidiMessage(const void *bytes, std::uint64_t size) = 0;
    // One observer of each kind; attaching another while one is attached is
    // ignored, detaching one that is not attached changes nothing.
    virtual void attachMidiInObserver(IMidiInObserver &observer) = 0;
    virtual void detachMidiInObserver(IMidiInObserver &observer) = 0;
    virtual void attachAudioOutObserver(IAudioOutObserver &observer) = 0;
    virtual void detachAudioOutObserver(IAudioOutObserver &observer) = 0;
    // The wait after a fade-out before a buffer is replaced (default 30 ms).
    virtual void setFadeOutWaitTime(unsigned int ms) = 0;
    virtual unsigned int getFadeOutWaitTime() const = 0;
    // The frames of sound the engine has handed its audio output since it
    // was made (silent ones too), and the rate the output plays them at: a
    // length of sound as it is heard, whatever the pace of the thread that
    // renders it. An engine that renders nothing here (an external
    // instrument sounds by itself) answers 0 for both.
    virtual std::uint64_t renderedFrames() const { return 0; }
    virtual double renderRate() const { return 0.0; }
};

// What the program hands the factory at start-up.
struct Makers {
    // A new engine of the kind, owned by the caller (released by `destroy`).
    std::function<ISoftSynth *(TARGET)> engine;
};

class SoftSynthFactory {
public:
    // A new engine of the kind. Null only while no makers are installed
    // (a build without the devices layer); construction failures propagate.
    static ISoftSynth *create(TARGET target);
    // Deletes the engine through its virtual destructor; null is ignored.
    static void destroy(ISoftSynth *engine);
    // Installs the makers (replacing any); answers the ones replaced, so that
    // a test can put them back.
    static Makers install(Makers makers);
};

} // namespace SoftSynth
