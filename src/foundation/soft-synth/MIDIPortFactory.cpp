#include "MIDIPortFactory.h"

#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace SoftSynth {

namespace {

// The ports of a program without the devices layer: a port keeps the name it
// is given, lists no system device, and so never opens; an input keeps its
// one receiver, which nothing reaches.
template <typename Port>
class UnboundPort : public Port {
public:
    bool start() override { return false; }
    bool stop() override { return true; }
    bool isRunning() const override { return false; }
    std::vector<std::string> getDeviceNameList() const override { return {}; }
    std::string getDeviceName() const override
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_name;
    }
    bool setDeviceName(const std::string &name) override
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_name = name;
        return true;
    }

protected:
    mutable std::mutex m_mutex;

private:
    std::string m_name;
};

class UnboundMIDIIn : public UnboundPort<IMIDIIn> {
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
    bool isRegistered(const IMIDIRx &receiver) const override
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_receiver == &receiver;
    }
    IMIDIRx *registeredIMIDIRx() const override
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_receiver;
    }

private:
    IMIDIRx *m_receiver = nullptr;
};

class UnboundMIDIOut : public UnboundPort<IMIDIOut> {
public:
    using IMIDIOut::rx;
    bool rx(const MidiMsgType &) override { return false; }
    bool beforeDeviceChange() override { return false; }
    void afterDeviceChange(bool) override {}
};

std::mutex &makersMutex()
{
    static std::mutex mutex;
    return mutex;
}

PortMakers &installed()
{
    static PortMakers makers;
    return makers;
}

PortMakers current()
{
    const std::lock_guard<std::mutex> lock(makersMutex());
    return installed();
}

} // namespace

std::shared_ptr<IMIDIIn> createMIDIIn()
{
    const PortMakers makers = current();
    std::shared_ptr<IMIDIIn> port = makers.midiIn ? makers.midiIn() : nullptr;
    return port ? port : std::make_shared<UnboundMIDIIn>();
}

std::shared_ptr<IMIDIOut> createMIDIOut()
{
    const PortMakers makers = current();
    std::shared_ptr<IMIDIOut> port = makers.midiOut ? makers.midiOut() : nullptr;
    return port ? port : std::make_shared<UnboundMIDIOut>();
}

PortMakers installPortMakers(PortMakers makers)
{
    const std::lock_guard<std::mutex> lock(makersMutex());
    std::swap(installed(), makers);
    return makers;
}

} // namespace SoftSynth
