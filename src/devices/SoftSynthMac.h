#pragma once
// The built-in audition engine: hosts the tone generator on the chosen audio
// output, takes MIDI from the attached input and from the GUI through a
// bounded queue toward the audio thread, and reports each block's level.
//
// The tone generator is one for the process, shared by every engine, and
// owned by one engine at a time: the one whose buffers it reads, the only
// one whose blocks it renders (the others render silence). An engine takes
// it by handing it its buffers, and one going away hands it the default
// data; either way every note is cut first, so nothing it plays reads the
// buffers it read before.
//
// The audio thread never allocates, locks or waits: a GUI-thread call into
// the tone generator closes a gate shared by every engine and waits (on the
// GUI thread) for a render in progress to end, and a block that meets the
// closed gate renders silence. Buffers the tone generator was given are
// never resized: a new upload gets new buffers, and the old ones are freed
// on the GUI thread once the tone generator reads others and reports itself
// idle.

#include "foundation/soft-synth/ISoftSynth.h"

#include <memory>

class CKsyn2IF;

namespace SoftSynth {

class SoftSynthMac : public ISoftSynth {
public:
    SoftSynthMac();
    ~SoftSynthMac() override;

    void start() override;
    void stop() override;
    bool isRunning() const override;
    bool setMIDIInDevice(IMIDIIn &port) override;
    bool clearMIDIInDevice(IMIDIIn &port) override;
    bool setMIDIOutDevice(IMIDIOut &port) override;
    bool clearMIDIOutDevice(IMIDIOut &port) override;
    std::vector<std::string> getAudioOutDeviceNameList() const override;
    std::string getCurrentAudioOutDeviceName() const override;
    bool setAudioOutDevice(const std::string &name) override;
    void *resetVoiceData(std::uint64_t size) override;
    void *resetWaveData(std::uint64_t size) override;
    bool reflectPlayData(const void *voice, const void *wave) override;
    bool reflectPlayVoiceData(const void *voice) override;
    void sendMidiMessage(const void *bytes, std::uint64_t size) override;
    void attachMidiInObserver(IMidiInObserver &observer) override;
    void detachMidiInObserver(IMidiInObserver &observer) override;
    void attachAudioOutObserver(IAudioOutObserver &observer) override;
    void detachAudioOutObserver(IAudioOutObserver &observer) override;
    void setFadeOutWaitTime(unsigned int ms) override;
    unsigned int getFadeOutWaitTime() const override;
    std::uint64_t renderedFrames() const override;
    double renderRate() const override;

    // The MIDI input's receiver (the MIDI thread); answers whether the
    // message is one the engine takes.
    IMIDIRx &receiver();
    // Messages the queue toward the audio thread had no room for.
    std::uint64_t droppedMessages() const;
    // The process-wide tone generator every built-in engine shares (null when
    // it could not be created).
    static CKsyn2IF *toneGenerator();
    // Puts another tone generator in its place for the engines made after
    // (tests render through a double); answers the previous one.
    static CKsyn2IF *replaceToneGenerator(CKsyn2IF *toneGenerator);

    class Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

// The level reported for a block whose largest magnitude is `peak`:
// 20·log10(peak) within −96 … 0.
float levelOf(float peak);

} // namespace SoftSynth
