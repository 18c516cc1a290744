// The console's audition in process, wired as the program wires itself (the
// voice library's set-up and the real engine makers) over an audio platform
// double whose one output is rendered offline.
#include "ConsoleFixture.h"
#include "application/voice-model/DataModelVoice.h"
#include "Tone.h"
#include "Wav.h"
#include "application/support/ProgramWiring.h"
#include "support/RealMakers.h"
#include "devices/Devices.h"
#include "devices/support/FakeAudioPlatform.h"
#include "foundation/soft-synth/ISoftSynth.h"
#include "foundation/soft-synth/MIDIPortFactory.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using ConsoleTest::RealMakers;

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
    ASSERT_EQ(run("voice-open Lead"), "done:voice-open Lead\n");
    EXPECT_EQ(facade.data.model.voice->softSynthTarget(), SoftSynth::SOFT_SYNTH);
    EXPECT_EQ(run("voice-output"), "-\t#0\tOut\n");
    EXPECT_FALSE(audio->isOpen());
    EXPECT_EQ(run(("voice-add-bank -e #0 " + dir.filePath("a.wav").toStdString()).c_str()),
              "done:voice-add-bank element #0 bank #0\n");
    EXPECT_EQ(facade.data.model.voice->bankNum(0), 1u);
    EXPECT_TRUE(facade.data.model.voice->softSynth().isRunning()) << "the voice reached the engine with its wave";
    ASSERT_EQ(run("voice-output #0"), "done:voice-output Out\n");
    EXPECT_EQ(run("voice-output"), "*\t#0\tOut\n");
    ASSERT_TRUE(audio->isOpen());
    EXPECT_EQ(audio->openName(), "Out");
    EXPECT_EQ(peak(audio->renderStereo(4096)), 0.0f) << "silent before the key";
    EXPECT_EQ(run("voice-midi -N 69 100"), "done:voice-midi 90 45 64\n");
    run("voice-close");
    EXPECT_FALSE(audio->isOpen()) << "closing the voice stops its engine";
    EXPECT_EQ(run("voice-output"), "unavailable: audio output\n");
}

namespace {

// One second of a 440 Hz sine at half scale, 16-bit, 44.1 kHz.
QByteArray sineWav()
{
    std::vector<std::int16_t> samples(44100);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>(std::lround(16384.0 * std::sin(2.0 * M_PI * 440.0 * double(i) / 44100.0)));
    return ConsoleTest::makeWav(samples);
}

} // namespace

// A 440 Hz sine taken as a bank and played at the bank's centre note for
// one second, twice, each time from a freshly opened voice, with the output
// pulled block by block: the tone is 440 Hz within 0.05 %, and the second
// render is the first one sample for sample.
TEST_F(VoiceAudition, APreviewAtTheOriginalKeyRendersTheWaveAtItsPitchTheSameEveryTime)
{
    const QString sine = file("sine.wav", sineWav());
    run("root-new-pack P");
    run("pack-open p");
    run("pack-create-voice Lead");
    ASSERT_EQ(run("voice-open Lead"), "done:voice-open Lead\n");
    ASSERT_EQ(run(("voice-add-bank -e #0 " + sine.toStdString()).c_str()), "done:voice-add-bank element #0 bank #0\n");
    ASSERT_EQ(run("voice-save"), "done:voice-save\n");
    int centre = -1;
    const QRegularExpression centreNote(QStringLiteral("Center Note=(\\S+)$"));
    for (const std::string &line : lines("voice-view -e #0 -b #0 -p")) {
        const QRegularExpressionMatch note = centreNote.match(QString::fromStdString(line));
        if (note.hasMatch() && centre < 0)
            centre = ConsoleTest::noteNumber(note.captured(1));
    }
    ASSERT_GE(centre, 0) << "the bank shows its centre note";
    run("voice-close");

    const unsigned block = 512, held = 44100, after = 22050;
    const std::string on = "voice-midi -N " + std::to_string(centre) + " 100";
    const std::string off = "voice-midi -n " + std::to_string(centre) + " 0";
    const auto render = [&] {
        std::vector<float> left;
        if (run("voice-open Lead") != "done:voice-open Lead\n" || run("voice-output #0") != "done:voice-output Out\n" ||
            !audio->isOpen())
            return left;
        const auto pull = [&](unsigned frames) {
            for (unsigned done = 0; done < frames; done += block) {
                const std::vector<float> stereo = audio->renderStereo(block);
                for (std::size_t i = 0; i < stereo.size(); i += 2)
                    left.push_back(stereo[i]);
            }
        };
        run(on.c_str());
        pull(held);
        run(off.c_str());
        pull(after);
        run("voice-close");
        return left;
    };
    const std::vector<float> first = render();
    const std::vector<float> second = render();

    ASSERT_GE(first.size(), std::size_t(held + after)) << "the first render was pulled";
    // Past the attack, half a second of the tone.
    EXPECT_NEAR(ConsoleTest::frequencyOf(first, 2205, 2205 + 22050), 440.0, 440.0 * 0.0005);
    // The half-scale sine comes out between -30 dB of its level (a velocity
    // of 100 on a new voice's default volume) and its level (no gain).
    const float heldPeak = peak(std::vector<float>(first.begin(), first.begin() + held));
    EXPECT_GT(heldPeak, 0.5f * 0.0316f) << "the key sounds";
    EXPECT_LE(heldPeak, 0.5f) << "the key is louder than its wave";
    EXPECT_LT(peak(std::vector<float>(first.end() - 4410, first.end())), heldPeak / 10)
        << "the note decays after its release";
    ASSERT_EQ(second.size(), first.size());
    const auto differing = [](const std::vector<float> &x, const std::vector<float> &y, std::size_t from) {
        std::size_t count = 0;
        for (std::size_t i = from; i < x.size() && i < y.size(); ++i)
            count += x[i] != y[i];
        return count;
    };
    // The whole second, the first note of the process included, sounds the
    // same every time.
    EXPECT_EQ(differing(first, second, 0), 0u) << "the second render differs from the first";
    const std::vector<float> third = render();
    ASSERT_EQ(third.size(), second.size());
    EXPECT_EQ(differing(second, third, 0), 0u) << "the third render differs from the second";
}
