// The console's audition in process, wired as the program wires itself (the
// voice library's set-up and the real engine makers) over an audio platform
// double whose one output is rendered offline.
#include "ConsoleFixture.h"
#include "Application/VoiceModel/DataModelVoice.h"
#include "Wav.h"
#include "application/support/ProgramWiring.h"
#include "devices/Devices.h"
#include "devices/support/FakeAudioPlatform.h"
#include "foundation/SoftSynth/ISoftSynth.h"
#include "foundation/SoftSynth/MIDIPortFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The real engine and port makers while it lives; the ones before it after.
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

private:
    SoftSynth::Makers m_engines;
    SoftSynth::PortMakers m_ports;
};

float peak(const std::vector<float> &samples)
{
    float loudest = 0.0f;
    for (float sample : samples)
        loudest = std::max(loudest, std::fabs(sample));
    return loudest;
}

class VoiceAudition : public ConsoleTest::Console {
protected:
    ApplicationTest::ProgramWiring wiring;
    RealMakers makers;
    DevicesTest::ScopedAudioPlatform audio{{"Out"}};
};

} // namespace

// The engine's outputs are the platform's; choosing one opens it for the
// engine to render into, and closing the voice closes it.
TEST_F(VoiceAudition, TheOutputIsChosenFromThePlatformsAndClosedWithTheVoice)
{
    file("a.wav", ConsoleTest::makeWav(44100));
    EXPECT_EQ(run("voice-output"), "unavailable: audio output\n") << "no voice, no engine";
    run("root-new-pack P");
    run("pack-open p");
    run("pack-create-voice Lead");
    ASSERT_EQ(run("voice-open Lead"), "");
    EXPECT_EQ(facade.data.model.voice->softSynthTarget(), SoftSynth::SOFT_SYNTH);
    EXPECT_EQ(run("voice-output"), "-\t#0\tOut\n");
    EXPECT_FALSE(audio->isOpen());
    EXPECT_EQ(run(("voice-add-bank -e #0 " + dir.filePath("a.wav").toStdString()).c_str()), "");
    EXPECT_EQ(facade.data.model.voice->bankNum(0), 1u);
    EXPECT_TRUE(facade.data.model.voice->softSynth().isRunning()) << "the voice reached the engine with its wave";
    ASSERT_EQ(run("voice-output #0"), "");
    EXPECT_EQ(run("voice-output"), "*\t#0\tOut\n");
    ASSERT_TRUE(audio->isOpen());
    EXPECT_EQ(audio->openName(), "Out");
    EXPECT_EQ(peak(audio->renderStereo(4096)), 0.0f) << "silent before the key";
    EXPECT_EQ(run("voice-midi -N 69 100"), "");
    run("voice-close");
    EXPECT_FALSE(audio->isOpen()) << "closing the voice stops its engine";
    EXPECT_EQ(run("voice-output"), "unavailable: audio output\n");
}
