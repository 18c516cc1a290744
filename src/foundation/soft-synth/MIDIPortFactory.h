#pragma once
// The application's MIDI ports, made by what the program hands in at
// start-up (the devices layer's ports). While nothing is installed, the
// ports keep the name they are given, list no device and never open.

#include "MIDIPorts.h"

#include <functional>
#include <memory>

namespace SoftSynth {

struct PortMakers {
    std::function<std::shared_ptr<IMIDIIn>()> midiIn;
    std::function<std::shared_ptr<IMIDIOut>()> midiOut;
};

std::shared_ptr<IMIDIIn> createMIDIIn();
std::shared_ptr<IMIDIOut> createMIDIOut();
// Installs the makers (replacing any); answers the ones replaced.
PortMakers installPortMakers(PortMakers makers);

} // namespace SoftSynth
