#pragma once

namespace Main {

// Gives the voice library what it needs from the program before any voice or
// wave is read: the wave codec over the wave tools, the voice types and the
// voice-file reader of the content traits. Called once at start-up,
// before either run mode; calling it again changes nothing.
void setUpVoiceLibrary();

} // namespace Main
