#include "devices/MIDIDevices.h"

#include "devices/DeviceLog.h"
#include "devices/MIDIPlatform.h"
#include "devices/MIDIReassembler.h"

#include <mutex>

namespace SoftSynth {

class MIDIIn::Impl {
public:
    bool open()
    {
        if (m_source)
            return true;
        m_source = midiPlatform().connectSource(m_name, [this](const unsigned char *bytes, std::size_t size) {
            read(bytes, size);
        });
        return m_source != nullptr;
    }
    bool close()
    {
        if (!m_source)
            return false;
        m_source.reset();
        return true;
    }

    // The MIDI thread. Delivery holds the receiver lock, so a receiver is
    // never replaced or removed while it is being called.
    void read(const unsigned char *bytes, std::size_t size)
    {
        const std::lock_guard<std::mutex> lock(m_receiverMutex);
        if (!m_receiver)
            return;
        m_reassembler.feed(bytes, size, *m_receiver);
    }

    std::unique_ptr<IMIDISourceConnection> m_source;
    std::string m_name;
    mutable std::mutex m_receiverMutex;
    IMIDIRx *m_receiver = nullptr;
    MIDIReassembler m_reassembler;
};

MIDIIn::MIDIIn() : m_impl(std::make_unique<Impl>()) {}

MIDIIn::~MIDIIn()
{
    if (m_impl)
        m_impl->close();
}

bool MIDIIn::start()
{
    return m_impl && m_impl->open();
}

bool MIDIIn::stop()
{
    return m_impl && m_impl->close();
}

bool MIDIIn::isRunning() const
{
    return m_impl && m_impl->m_source;
}

std::vector<std::string> MIDIIn::getDeviceNameList() const
{
    return getMIDIInDeviceNames();
}

std::string MIDIIn::getDeviceName() const
{
    return m_impl ? m_impl->m_name : std::string();
}

bool MIDIIn::setDeviceName(const std::string &name)
{
    if (!m_impl)
        return false;
    if (name == m_impl->m_name)
        return true;
    if (m_impl->m_source) {
        m_impl->close();
        m_impl->m_name = name;
        m_impl->open();
    } else {
        m_impl->m_name = name;
    }
    return true;
}

bool MIDIIn::registerIMIDIRx(IMIDIRx &receiver)
{
    if (!m_impl)
        return false;
    const std::lock_guard<std::mutex> lock(m_impl->m_receiverMutex);
    m_impl->m_receiver = &receiver;
    return true;
}

bool MIDIIn::unregisterIMIDIRx(IMIDIRx &receiver)
{
    if (!m_impl)
        return false;
    const std::lock_guard<std::mutex> lock(m_impl->m_receiverMutex);
    if (m_impl->m_receiver != &receiver)
        return false;
    m_impl->m_receiver = nullptr;
    return true;
}

bool MIDIIn::isRegistered(const IMIDIRx &receiver) const
{
    if (!m_impl)
        return false;
    const std::lock_guard<std::mutex> lock(m_impl->m_receiverMutex);
    return m_impl->m_receiver == &receiver;
}

IMIDIRx *MIDIIn::registeredIMIDIRx() const
{
    if (!m_impl)
        return nullptr;
    const std::lock_guard<std::mutex> lock(m_impl->m_receiverMutex);
    return m_impl->m_receiver;
}

std::vector<std::string> MIDIIn::getMIDIInDeviceNames()
{
    return midiPlatform().sourceNames();
}

class MIDIOut::Impl {
public:
    bool open()
    {
        if (m_destination)
            return true;
        m_destination = midiPlatform().openDestination(m_name);
        return m_destination != nullptr;
    }
    bool close()
    {
        m_destination.reset();
        return true;
    }

    std::unique_ptr<IMIDIDestinationConnection> m_destination;
    std::string m_name;
};

MIDIOut::MIDIOut() : m_impl(std::make_unique<Impl>()) {}

MIDIOut::~MIDIOut() = default;

bool MIDIOut::start()
{
    return m_impl && m_impl->open();
}

bool MIDIOut::stop()
{
    return m_impl && m_impl->close();
}

bool MIDIOut::isRunning() const
{
    return m_impl && m_impl->m_destination;
}

std::vector<std::string> MIDIOut::getDeviceNameList() const
{
    return getMIDIOutDeviceNames();
}

std::string MIDIOut::getDeviceName() const
{
    return m_impl ? m_impl->m_name : std::string();
}

bool MIDIOut::setDeviceName(const std::string &name)
{
    if (!m_impl)
        return false;
    if (name == m_impl->m_name)
        return true;
    const bool wasOpen = m_impl->m_destination != nullptr;
    m_impl->close();
    m_impl->m_name = name;
    if (wasOpen)
        m_impl->open();
    return true;
}

bool MIDIOut::rx(const MidiMsgType &message)
{
    return sendMessage(message);
}

bool MIDIOut::sendMessage(const MidiMsgType &message)
{
    if (!m_impl || !m_impl->m_destination || message.empty())
        return false;
    if (message.size() > kMaxMessage) {
        Devices::logWarning("MIDIOut", "MIDISend err: could not allocate packet list");
        return false;
    }
    return m_impl->m_destination->send(message.data(), message.size());
}

bool MIDIOut::beforeDeviceChange()
{
    const bool wasOpen = isRunning();
    stop();
    return wasOpen;
}

void MIDIOut::afterDeviceChange(bool restart)
{
    if (restart)
        start();
}

std::vector<std::string> MIDIOut::getMIDIOutDeviceNames()
{
    return midiPlatform().destinationNames();
}

} // namespace SoftSynth
