#pragma once
// A MIDI platform for tests: named sources and destinations, packets
// delivered on request on the calling thread, sent messages recorded.

#include "devices/MIDIPlatform.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace DevicesTest {

class FakeMIDIPlatform : public SoftSynth::IMIDIPlatform {
public:
    FakeMIDIPlatform(std::vector<std::string> sources, std::vector<std::string> destinations)
        : m_sources(std::move(sources)), m_destinations(std::move(destinations))
    {
    }

    std::vector<std::string> sourceNames() override { return m_sources; }
    std::vector<std::string> destinationNames() override { return m_destinations; }
    void releaseNames() override {}

    std::unique_ptr<SoftSynth::IMIDISourceConnection> connectSource(const std::string &name,
                                                                    SoftSynth::MIDIReadProc read) override
    {
        if (std::find(m_sources.begin(), m_sources.end(), name) == m_sources.end())
            return nullptr;
        ++connects;
        return std::make_unique<Source>(*this, name, std::move(read));
    }
    std::unique_ptr<SoftSynth::IMIDIDestinationConnection> openDestination(const std::string &name) override
    {
        if (std::find(m_destinations.begin(), m_destinations.end(), name) == m_destinations.end())
            return nullptr;
        return std::make_unique<Destination>(*this, name);
    }

    // Delivers one packet from the named source, if connected.
    bool packet(const std::string &source, std::vector<unsigned char> bytes)
    {
        const auto found = m_connected.find(source);
        if (found == m_connected.end())
            return false;
        found->second->read(bytes.data(), bytes.size());
        return true;
    }
    bool connected(const std::string &source) const { return m_connected.count(source) != 0; }

    int connects = 0;
    std::map<std::string, std::vector<std::vector<unsigned char>>> sent;

private:
    struct Source : SoftSynth::IMIDISourceConnection {
        Source(FakeMIDIPlatform &platform, std::string name, SoftSynth::MIDIReadProc read)
            : platform(platform), name(std::move(name)), read(std::move(read))
        {
            platform.m_connected[this->name] = this;
        }
        ~Source() override { platform.m_connected.erase(name); }
        FakeMIDIPlatform &platform;
        std::string name;
        SoftSynth::MIDIReadProc read;
    };
    struct Destination : SoftSynth::IMIDIDestinationConnection {
        Destination(FakeMIDIPlatform &platform, std::string name) : platform(platform), name(std::move(name)) {}
        bool send(const unsigned char *bytes, std::size_t size) override
        {
            platform.sent[name].emplace_back(bytes, bytes + size);
            return true;
        }
        FakeMIDIPlatform &platform;
        std::string name;
    };

    std::vector<std::string> m_sources;
    std::vector<std::string> m_destinations;
    std::map<std::string, Source *> m_connected;
};

class ScopedMIDIPlatform {
public:
    ScopedMIDIPlatform(std::vector<std::string> sources, std::vector<std::string> destinations)
        : platform(std::make_shared<FakeMIDIPlatform>(std::move(sources), std::move(destinations))),
          m_previous(SoftSynth::installMIDIPlatform(platform))
    {
    }
    ~ScopedMIDIPlatform() { SoftSynth::installMIDIPlatform(m_previous); }
    FakeMIDIPlatform *operator->() const { return platform.get(); }

    std::shared_ptr<FakeMIDIPlatform> platform;

private:
    std::shared_ptr<SoftSynth::IMIDIPlatform> m_previous;
};

} // namespace DevicesTest
