#pragma once
// The application's MIDI ports over the system's MIDI platform: devices are
// chosen by exact name (never the system's default in its place); the input
// reassembles whole messages and hands each to its one receiver on the MIDI
// thread; the output sends each message at once.

#include "foundation/soft-synth/MIDIPorts.h"

#include <memory>

namespace SoftSynth {

class MIDIIn : public IMIDIIn {
public:
    MIDIIn();
    ~MIDIIn() override;

    bool start() override;
    bool stop() override;
    bool isRunning() const override;
    std::vector<std::string> getDeviceNameList() const override;
    std::string getDeviceName() const override;
    bool setDeviceName(const std::string &name) override;
    // Replaces any other receiver; once it returns, the one replaced gets
    // nothing more (a message in flight is finished first).
    bool registerIMIDIRx(IMIDIRx &receiver) override;
    bool unregisterIMIDIRx(IMIDIRx &receiver) override;
    IMIDIRx *registeredIMIDIRx() const override;
    bool isRegistered(const IMIDIRx &receiver) const override;

    static std::vector<std::string> getMIDIInDeviceNames();

    class Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

class MIDIOut : public IMIDIOut {
public:
    // The longest message sent in one piece.
    static constexpr std::size_t kMaxMessage = 258;

    MIDIOut();
    ~MIDIOut() override;

    bool start() override;
    bool stop() override;
    bool isRunning() const override;
    bool isActive() const { return isRunning(); }
    std::vector<std::string> getDeviceNameList() const override;
    std::string getDeviceName() const override;
    bool setDeviceName(const std::string &name) override;
    using IMIDIRx::rx;
    bool rx(const MidiMsgType &message) override;
    bool sendMessage(const MidiMsgType &message);
    // Answers whether the port was open, then closes it.
    bool beforeDeviceChange() override;
    void afterDeviceChange(bool restart) override;

    static std::vector<std::string> getMIDIOutDeviceNames();

    class Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

} // namespace SoftSynth
