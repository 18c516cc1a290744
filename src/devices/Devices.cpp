#include "devices/Devices.h"

#include "devices/SoftSynthInstrument.h"
#include "devices/SoftSynthMac.h"
#include "devices/MIDIDevices.h"
#include "foundation/soft-synth/ISoftSynth.h"
#include "foundation/soft-synth/MIDIPortFactory.h"

namespace Devices {

void installMakers()
{
    SoftSynth::Makers makers;
    makers.engine = [](SoftSynth::TARGET target) -> SoftSynth::ISoftSynth * {
        if (target == SoftSynth::INSTRUMENT)
            return new SoftSynth::SoftSynthInstrument;
        return new SoftSynth::SoftSynthMac;
    };
    SoftSynth::SoftSynthFactory::install(makers);
    SoftSynth::PortMakers ports;
    ports.midiIn = [] { return std::make_shared<SoftSynth::MIDIIn>(); };
    ports.midiOut = [] { return std::make_shared<SoftSynth::MIDIOut>(); };
    SoftSynth::installPortMakers(ports);
}

} // namespace Devices
