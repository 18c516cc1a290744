// The start-up installs the voice library's wave codec once for the process.
#include "startup/VoiceLibrarySetup.h"
#include "vsf/waverom/vsf_wave_file.h"

#include <gtest/gtest.h>

// Before the set-up the voice library has no way to read a wave; after it,
// one codec serves the whole process, however often the set-up runs.
TEST(VoiceLibrarySetup, InstallsOneWaveCodecForTheProcess)
{
    Main::setUpVoiceLibrary();
    VSF::IWAVE_CODEC *const codec = VSF::GetWaveCodec();
    ASSERT_NE(codec, nullptr);
    Main::setUpVoiceLibrary();
    EXPECT_EQ(VSF::GetWaveCodec(), codec);
}
