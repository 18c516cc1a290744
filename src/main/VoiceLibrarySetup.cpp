#include "main/VoiceLibrarySetup.h"

#include "wave-tools/WaveCodec.h"

namespace Main {

void setUpVoiceLibrary()
{
    WaveTools::installWaveCodec();
}

} // namespace Main
