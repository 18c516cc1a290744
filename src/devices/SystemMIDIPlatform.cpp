// The system's MIDI platform: RtMidi's ALSA sequencer client. Without a
// sequencer (RtMidi throws when it cannot open one) there are no ports; that
// is not a failure. RtMidi's messages go to the log.

#include "devices/DeviceLog.h"
#include "devices/MIDIPlatform.h"

#include <rtmidi/RtMidi.h>

#include <algorithm>
#include <iostream>
#include <mutex>
#include <sstream>

#include <unistd.h>

namespace SoftSynth {

namespace {

const char *const kClientName = "Ombrel";

void rtMidiMessage(RtMidiError::Type, const std::string &text, void *)
{
    Devices::logInfo("RtMidi", text);
}

// While it lives, what is written to standard error goes to the log
// instead: the library writes its constructor's complaints there before an
// error callback can be set.
class StandardErrorToLog {
public:
    StandardErrorToLog() : m_saved(std::cerr.rdbuf(m_text.rdbuf())) {}
    ~StandardErrorToLog()
    {
        std::cerr.rdbuf(m_saved);
        std::string text = m_text.str();
        text.erase(0, text.find_first_not_of("\n "));
        text.erase(text.find_last_not_of("\n ") + 1);
        try {
            if (!text.empty())
                Devices::logInfo("RtMidi", text);
        } catch (...) {
            // Logging never adds a failure of its own.
        }
    }
    StandardErrorToLog(const StandardErrorToLog &) = delete;
    StandardErrorToLog &operator=(const StandardErrorToLog &) = delete;

private:
    std::ostringstream m_text;
    std::streambuf *m_saved;
};

template <typename Port>
std::unique_ptr<Port> makePort()
{
    Devices::routeLibraryMessages();
    // Without the sequencer's device there are no ports: the library is not
    // asked, so it has nothing to complain about.
    if (::access("/dev/snd/seq", R_OK | W_OK) != 0) {
        Devices::logInfo("RtMidi", "no MIDI ports: no ALSA sequencer");
        return nullptr;
    }
    try {
        std::unique_ptr<Port> port;
        {
            const StandardErrorToLog quiet;
            port = std::make_unique<Port>(RtMidi::LINUX_ALSA, kClientName);
        }
        port->setErrorCallback(&rtMidiMessage, nullptr);
        return port;
    } catch (const RtMidiError &error) {
        Devices::logInfo("RtMidi", "no MIDI ports: " + error.getMessage());
        return nullptr;
    }
}

template <typename Port>
std::vector<std::string> namesOf(Port &port)
{
    std::vector<std::string> names;
    try {
        const unsigned int count = port.getPortCount();
        for (unsigned int i = 0; i < count; ++i) {
            std::string name = port.getPortName(i);
            if (!name.empty())
                names.push_back(std::move(name));
        }
    } catch (const RtMidiError &error) {
        Devices::logInfo("RtMidi", error.getMessage());
    }
    return names;
}

template <typename Port>
bool openByName(Port &port, const std::string &name)
{
    try {
        const unsigned int count = port.getPortCount();
        for (unsigned int i = 0; i < count; ++i)
            if (port.getPortName(i) == name) {
                port.openPort(i, kClientName);
                return port.isPortOpen();
            }
    } catch (const RtMidiError &error) {
        Devices::logWarning("RtMidi", error.getMessage());
    }
    return false;
}

class Source : public IMIDISourceConnection {
public:
    Source(std::unique_ptr<RtMidiIn> port, MIDIReadProc read) : m_port(std::move(port)), m_read(std::move(read)) {}
    ~Source() override
    {
        try {
            m_port->cancelCallback();
            m_port->closePort();
        } catch (const RtMidiError &error) {
            Devices::logWarning("RtMidi", error.getMessage());
        }
    }
    bool open(const std::string &name)
    {
        m_port->ignoreTypes(false, false, false);
        m_port->setCallback(&Source::callback, this);
        return openByName(*m_port, name);
    }

private:
    static void callback(double, std::vector<unsigned char> *message, void *user)
    {
        auto *self = static_cast<Source *>(user);
        if (self && message && !message->empty())
            self->m_read(message->data(), message->size());
    }

    std::unique_ptr<RtMidiIn> m_port;
    MIDIReadProc m_read;
};

class Destination : public IMIDIDestinationConnection {
public:
    explicit Destination(std::unique_ptr<RtMidiOut> port) : m_port(std::move(port)) {}
    ~Destination() override
    {
        try {
            m_port->closePort();
        } catch (const RtMidiError &error) {
            Devices::logWarning("RtMidi", error.getMessage());
        }
    }
    bool open(const std::string &name) { return openByName(*m_port, name); }
    bool send(const unsigned char *bytes, std::size_t size) override
    {
        try {
            m_port->sendMessage(bytes, size);
            return true;
        } catch (const RtMidiError &error) {
            Devices::logWarning("MIDISend", error.getMessage());
            return false;
        }
    }

private:
    std::unique_ptr<RtMidiOut> m_port;
};

class SystemMIDIPlatform : public IMIDIPlatform {
public:
    std::vector<std::string> sourceNames() override
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_sourcesRead) {
            m_sourcesRead = true;
            if (std::unique_ptr<RtMidiIn> port = makePort<RtMidiIn>())
                m_sources = namesOf(*port);
        }
        return m_sources;
    }
    std::vector<std::string> destinationNames() override
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_destinationsRead) {
            m_destinationsRead = true;
            if (std::unique_ptr<RtMidiOut> port = makePort<RtMidiOut>())
                m_destinations = namesOf(*port);
        }
        return m_destinations;
    }
    void releaseNames() override
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_sourcesRead = m_destinationsRead = false;
        m_sources.clear();
        m_destinations.clear();
    }
    std::unique_ptr<IMIDISourceConnection> connectSource(const std::string &name, MIDIReadProc read) override
    {
        const std::vector<std::string> names = sourceNames();
        if (std::find(names.begin(), names.end(), name) == names.end())
            return nullptr;
        std::unique_ptr<RtMidiIn> port = makePort<RtMidiIn>();
        if (!port)
            return nullptr;
        auto source = std::make_unique<Source>(std::move(port), std::move(read));
        if (!source->open(name))
            return nullptr;
        return source;
    }
    std::unique_ptr<IMIDIDestinationConnection> openDestination(const std::string &name) override
    {
        const std::vector<std::string> names = destinationNames();
        if (std::find(names.begin(), names.end(), name) == names.end())
            return nullptr;
        std::unique_ptr<RtMidiOut> port = makePort<RtMidiOut>();
        if (!port)
            return nullptr;
        auto destination = std::make_unique<Destination>(std::move(port));
        if (!destination->open(name))
            return nullptr;
        return destination;
    }

private:
    std::mutex m_mutex;
    bool m_sourcesRead = false;
    bool m_destinationsRead = false;
    std::vector<std::string> m_sources;
    std::vector<std::string> m_destinations;
};

std::mutex &platformMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<IMIDIPlatform> &installed()
{
    static std::shared_ptr<IMIDIPlatform> platform;
    return platform;
}

} // namespace

IMIDIPlatform &midiPlatform()
{
    const std::lock_guard<std::mutex> lock(platformMutex());
    if (installed())
        return *installed();
    static SystemMIDIPlatform system;
    return system;
}

std::shared_ptr<IMIDIPlatform> installMIDIPlatform(std::shared_ptr<IMIDIPlatform> platform)
{
    const std::lock_guard<std::mutex> lock(platformMutex());
    std::swap(installed(), platform);
    return platform;
}

} // namespace SoftSynth
