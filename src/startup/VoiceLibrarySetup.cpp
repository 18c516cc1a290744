#include "VoiceLibrarySetup.h"

#include "application/voice/VoiceKeywords.h"
#include "wave-tools/WaveCodec.h"

namespace Main {

void setUpVoiceLibrary()
{
    WaveTools::installWaveCodec();
    // The voice types register and the content traits read voice files
    // through the library from here on.
    Application::VsfFacade::startUp();
}

} // namespace Main
