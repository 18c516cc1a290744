#pragma once
// The devices' messages, and those of the audio and MIDI libraries under
// them, go to the process log (never to the console). Without a process log
// they are dropped.

#include <string>

namespace Devices {

void logWarning(const std::string &where, const std::string &text);
void logInfo(const std::string &where, const std::string &text);
// Routes the ALSA and JACK libraries' messages to the log (once per
// process); called before either library is first used.
void routeLibraryMessages();

} // namespace Devices
