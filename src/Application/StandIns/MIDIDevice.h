#pragma once
// Stand-in for the MIDI ports (see README.md here): a port keeps the name it
// is given, but its system name list is empty, so starting it finds nothing
// and it stays closed. An input port takes one receiver, which no message
// reaches while no system port is open.

#include <mutex>
#include <string>
#include <vector>

namespace SoftSynth {

// What an input port hands every complete MIDI message to, on the system's
// MIDI thread.
class IMIDIRx {
public:
    virtual ~IMIDIRx() = default;
    virtual bool rx(const std::vector<unsigned char> &message) = 0;
    virtual bool beforeDeviceChange() = 0;
    virtual void afterDeviceChange(bool changed) = 0;
};

class IMIDIDevice {
public:
    virtual ~IMIDIDevice() = default;
    virtual std::string getDeviceName() const = 0;
    virtual const std::vector<std::string> &getDeviceNameList() const = 0;
    virtual bool isRunning() const = 0;
    // Yes, unless the port lacks its platform part.
    virtual bool setDeviceName(const std::string &name) = 0;
    // Opens the system port of the stored name, when the list has it;
    // answers success.
    virtual bool start() = 0;
    // Closes the port; answers success.
    virtual bool stop() = 0;
};

class IMIDIIn : public IMIDIDevice {
public:
    // Makes `receiver` the port's one receiver (replacing any other); true
    // when the port exists.
    virtual bool registerIMIDIRx(IMIDIRx &receiver) = 0;
    // Removes `receiver` when it is the registered one; whether it was. Once
    // it returns, no message reaches that receiver any more.
    virtual bool unregisterIMIDIRx(IMIDIRx &receiver) = 0;
};
class IMIDIOut : public IMIDIDevice {
};

namespace Detail {

template <typename Interface>
class ListedPort : public Interface {
public:
    std::string getDeviceName() const override { return m_name; }
    const std::vector<std::string> &getDeviceNameList() const override { return m_names; }
    bool isRunning() const override { return m_running; }
    bool setDeviceName(const std::string &name) override
    {
        if (name == m_name)
            return true;
        m_name = name;
        if (m_running) {
            m_running = false;
            start();
        }
        return true;
    }
    bool start() override
    {
        for (const std::string &name : m_names)
            if (name == m_name) {
                m_running = true;
                return true;
            }
        return false;
    }
    bool stop() override
    {
        m_running = false;
        return true;
    }

private:
    std::string m_name;
    std::vector<std::string> m_names; // no system ports are reached yet
    bool m_running = false;
};

} // namespace Detail

class MIDIIn : public Detail::ListedPort<IMIDIIn> {
public:
    bool registerIMIDIRx(IMIDIRx &receiver) override
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_receiver = &receiver;
        return true;
    }
    bool unregisterIMIDIRx(IMIDIRx &receiver) override
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (m_receiver != &receiver)
            return false;
        m_receiver = nullptr;
        return true;
    }

private:
    std::mutex m_mutex;
    IMIDIRx *m_receiver = nullptr;
};
class MIDIOut : public Detail::ListedPort<IMIDIOut> {
};

} // namespace SoftSynth
