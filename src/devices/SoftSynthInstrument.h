#pragma once
// The connected-instrument audition engine: a connected Corvik5 plays the
// voice under edit in its custom voice edit mode. start() asks it to enter the
// mode; once it agrees, part 1 is set to a fixed bank and program and the
// voice image goes in system-exclusive blocks, only those that differ from
// what the instrument holds, one per acknowledgement, then a reload request.
// Ordinary MIDI sent meanwhile is held (up to a bound) and released after the
// reload. Answers arrive on the MIDI thread and are handled on the thread the
// engine was made on (the GUI thread). A step the instrument leaves
// unanswered for two seconds resets the exchange and tells the user.

#include "foundation/soft-synth/ISoftSynth.h"

#include <cstdint>
#include <memory>
#include <string>

namespace SoftSynth {

// What the user is told about the instrument. The window installs a message
// box; without one the text is logged.
class IInstrumentNotice {
public:
    enum class Kind { EditModeRefused, NoAnswer };
    virtual ~IInstrumentNotice() = default;
    virtual void show(Kind kind, const std::string &text) = 0;
};

// Installs the notice (null: log only); answers the previous one.
std::shared_ptr<IInstrumentNotice> installInstrumentNotice(std::shared_ptr<IInstrumentNotice> notice);

class SoftSynthInstrument : public ISoftSynth {
public:
    static constexpr std::size_t kHeldLimit = 1024;

    SoftSynthInstrument();
    ~SoftSynthInstrument() override;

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

    // 0 not connected, 1 connected, 2 activated and sending, 3 activated and
    // idle.
    int state() const;
    // What the instrument is believed to hold.
    std::size_t cachedBytes() const;
    std::size_t heldMessages() const;
    // The waits before the refusal notice and before an unanswered step
    // resets the exchange (2,000 ms each; tests shorten them).
    void setDelays(int refusalNoticeMs, int answerTimeoutMs);

    class Impl;

private:
    std::shared_ptr<Impl> m_impl;
};

// The printed form of a message: "(3)[b0, 78, 00]".
std::string str(const MidiMsgType &message);

} // namespace SoftSynth
