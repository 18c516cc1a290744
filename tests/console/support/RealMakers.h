#pragma once
// The real engine and port makers while it lives; the ones before it after:
// a console test's voice then sounds through the program's own tone
// generator and audio output, as the program wires them.

#include "devices/Devices.h"
#include "foundation/soft-synth/ISoftSynth.h"
#include "foundation/soft-synth/MIDIPortFactory.h"

namespace ConsoleTest {

class RealMakers {
public:
    RealMakers()
        : m_engines(SoftSynth::SoftSynthFactory::install(SoftSynth::Makers{})),
          m_ports(SoftSynth::installPortMakers(SoftSynth::PortMakers{}))
    {
        Devices::installMakers();
    }
    ~RealMakers()
    {
        SoftSynth::SoftSynthFactory::install(m_engines);
        SoftSynth::installPortMakers(m_ports);
    }
    RealMakers(const RealMakers &) = delete;
    RealMakers &operator=(const RealMakers &) = delete;

private:
    SoftSynth::Makers m_engines;
    SoftSynth::PortMakers m_ports;
};

} // namespace ConsoleTest
