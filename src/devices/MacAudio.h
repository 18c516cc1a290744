#pragma once
// The audio output of the built-in engine: lists the output devices by name,
// opens the chosen one with a render callback and, on every callback, asks
// its one processor to fill each output buffer, or fills it with silence
// while muted or without a processor. A name no device carries opens
// nothing: the system's default output is never used in its place.

#include "devices/AudioPlatform.h"

#include <memory>
#include <string>
#include <vector>

namespace SoftSynth {

class MacAudio {
public:
    class IProcessor {
    public:
        virtual ~IProcessor() = default;
        // Fills one output buffer, on the audio thread.
        virtual unsigned process(AudioBuffer &buffer) = 0;
    };

    MacAudio();
    // Closes the device, then drops the process-wide device list.
    virtual ~MacAudio();
    MacAudio(const MacAudio &) = delete;
    MacAudio &operator=(const MacAudio &) = delete;

    // False when a processor is already registered.
    bool registerIProcessor(IProcessor &processor);
    // False when it is not the registered one.
    bool unregisterIProcessor(IProcessor &processor);
    // Opens the device of the chosen name; false when it is already open or
    // no device has that name.
    bool start();
    // Closes the device; once it returns no callback runs.
    bool stop();
    bool isOpen() const;
    void mute();
    void unmute();
    // False when `name` is the chosen one; else takes it, reopening at once
    // when open.
    bool setDeviceName(const std::string &name);
    std::string getDeviceName() const;
    // The rate the open device runs at (0 when closed).
    double sampleRate() const;

    static std::vector<std::string> getAudioOutDeviceNames();
    // Drops the device list; the next query reads the system's devices again.
    static void releaseAudioOutDeviceNames();

    class Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

} // namespace SoftSynth
