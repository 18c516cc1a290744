#pragma once
// The platform under the MIDI ports: the system's sources and destinations by
// name, a source connected with a callback that receives byte packets on the
// system's MIDI thread, and a destination that sends one message at once.
// The system's platform is RtMidi's ALSA sequencer client; tests install a
// platform of their own.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace SoftSynth {

using MIDIReadProc = std::function<void(const unsigned char *bytes, std::size_t size)>;

// A connected source; destroying it disconnects, and once that returns no
// callback runs.
class IMIDISourceConnection {
public:
    virtual ~IMIDISourceConnection() = default;
};

class IMIDIDestinationConnection {
public:
    virtual ~IMIDIDestinationConnection() = default;
    virtual bool send(const unsigned char *bytes, std::size_t size) = 0;
};

class IMIDIPlatform {
public:
    virtual ~IMIDIPlatform() = default;
    // Names in the system's order, read on first use and kept until released.
    virtual std::vector<std::string> sourceNames() = 0;
    virtual std::vector<std::string> destinationNames() = 0;
    virtual void releaseNames() = 0;
    // The first device of exactly that name; null when there is none or it
    // fails.
    virtual std::unique_ptr<IMIDISourceConnection> connectSource(const std::string &name, MIDIReadProc read) = 0;
    virtual std::unique_ptr<IMIDIDestinationConnection> openDestination(const std::string &name) = 0;
};

IMIDIPlatform &midiPlatform();
std::shared_ptr<IMIDIPlatform> installMIDIPlatform(std::shared_ptr<IMIDIPlatform> platform);

} // namespace SoftSynth
