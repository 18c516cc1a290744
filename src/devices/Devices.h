#pragma once
// Hands the audition engine factory its makers: the program calls this once
// at start-up, before the facade makes its MIDI ports.

namespace Devices {

void installMakers();

} // namespace Devices
