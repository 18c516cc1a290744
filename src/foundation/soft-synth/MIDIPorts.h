#pragma once
// MIDI messages, MIDI ports and their receivers as every audition engine and
// every screen sees them. The ports that reach the system's devices live in
// the devices layer; the application holds them through these interfaces.

#include <cstddef>
#include <string>
#include <vector>

namespace SoftSynth {

// One complete MIDI message, status byte first; a system-exclusive message
// runs from F0 to F7 inclusive.
using MidiMsgType = std::vector<unsigned char>;

// A receiver of whole MIDI messages. An input port calls it on the system's
// MIDI thread.
class IMIDIRx {
public:
    virtual ~IMIDIRx() = default;
    // Delivers one message; answers whether the receiver took it.
    virtual bool rx(const MidiMsgType &message) = 0;
    // Told before the device behind the receiver changes; answers whether it
    // should be restarted afterwards.
    virtual bool beforeDeviceChange() = 0;
    virtual void afterDeviceChange(bool restart) = 0;

    // Copies `size` bytes into a message and delivers it; false for a null
    // pointer or no bytes, without calling the receiver.
    bool rx(const unsigned char *bytes, std::size_t size)
    {
        if (!bytes || size == 0)
            return false;
        return rx(MidiMsgType(bytes, bytes + size));
    }
};

// A MIDI port of one direction, opened on a system device chosen by name.
class IMIDIDevice {
public:
    virtual ~IMIDIDevice() = default;
    // Opens the port on its chosen device; answers success.
    virtual bool start() = 0;
    // Closes the port; answers success.
    virtual bool stop() = 0;
    virtual bool isRunning() const = 0;
    // Names of the system's devices of the port's direction.
    virtual std::vector<std::string> getDeviceNameList() const = 0;
    virtual std::string getDeviceName() const = 0;
    // Chooses a device by name; an open port is closed and reopened on it.
    virtual bool setDeviceName(const std::string &name) = 0;
};

class IMIDIIn : public IMIDIDevice {
public:
    // Makes `receiver` the port's one receiver, replacing any other. Once it
    // returns, no message reaches the one replaced.
    virtual bool registerIMIDIRx(IMIDIRx &receiver) = 0;
    // Removes `receiver` when it is the registered one; whether it was. Once
    // it returns, no message reaches that receiver any more.
    virtual bool unregisterIMIDIRx(IMIDIRx &receiver) = 0;
    virtual bool isRegistered(const IMIDIRx &receiver) const = 0;
    // The receiver registered now, or null: whoever borrows the port for a
    // while gives it back to this one.
    virtual IMIDIRx *registeredIMIDIRx() const = 0;
};

// A port that messages are sent to by calling its `rx`.
class IMIDIOut : public IMIDIDevice, public IMIDIRx {
public:
    using IMIDIRx::rx;
};

// The ports standing in wherever none is chosen: every yes/no answers false,
// every text and list is empty.
class EmptyMIDIIn : public IMIDIIn {
public:
    bool start() override { return false; }
    bool stop() override { return false; }
    bool isRunning() const override { return false; }
    std::vector<std::string> getDeviceNameList() const override { return {}; }
    std::string getDeviceName() const override { return std::string(); }
    bool setDeviceName(const std::string &) override { return false; }
    bool registerIMIDIRx(IMIDIRx &) override { return false; }
    bool unregisterIMIDIRx(IMIDIRx &) override { return false; }
    bool isRegistered(const IMIDIRx &) const override { return false; }
    IMIDIRx *registeredIMIDIRx() const override { return nullptr; }
};

class EmptyMIDIOut : public IMIDIOut {
public:
    bool start() override { return false; }
    bool stop() override { return false; }
    bool isRunning() const override { return false; }
    std::vector<std::string> getDeviceNameList() const override { return {}; }
    std::string getDeviceName() const override { return std::string(); }
    bool setDeviceName(const std::string &) override { return false; }
    bool rx(const MidiMsgType &) override { return false; }
    bool beforeDeviceChange() override { return false; }
    void afterDeviceChange(bool) override {}
};

} // namespace SoftSynth
