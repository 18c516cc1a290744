#pragma once
// Stand-in for the MIDI ports (see README.md here): a port keeps the name it
// is given, but its system name list is empty, so starting it finds nothing
// and it stays closed.

#include <string>
#include <vector>

namespace SoftSynth {

class IMIDIDevice {
public:
    virtual ~IMIDIDevice() = default;
    virtual std::string getDeviceName() const = 0;
    virtual const std::vector<std::string> &getDeviceNameList() const = 0;
    virtual bool isRunning() const = 0;
    // Yes, unless the port lacks its platform part.
    virtual bool setDeviceName(const std::string &name) = 0;
    // Opens the system port of the stored name, when the list has it.
    virtual void start() = 0;
};

class IMIDIIn : public IMIDIDevice {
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
    void start() override
    {
        for (const std::string &name : m_names)
            if (name == m_name) {
                m_running = true;
                return;
            }
    }

private:
    std::string m_name;
    std::vector<std::string> m_names; // no system ports are reached yet
    bool m_running = false;
};

} // namespace Detail

class MIDIIn : public Detail::ListedPort<IMIDIIn> {
};
class MIDIOut : public Detail::ListedPort<IMIDIOut> {
};

} // namespace SoftSynth
