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
#include <map>
#include <string>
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

// One second of a sine at `amplitude` of full scale, 16-bit, 44.1 kHz.
QByteArray sineWav(double frequency, double amplitude)
{
    std::vector<std::int16_t> samples(44100);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>(
            std::lround(32768.0 * amplitude * std::sin(2.0 * M_PI * frequency * double(i) / 44100.0)));
    return ConsoleTest::makeWav(samples);
}

} // namespace

// A 440 Hz sine taken as a bank and played at the bank's centre note for
// one second, twice, each time from a freshly opened voice, with the output
// pulled block by block: the tone is 440 Hz within 0.05 %, and the second
// render is the first one sample for sample.
TEST_F(VoiceAudition, APreviewAtTheOriginalKeyRendersTheWaveAtItsPitchTheSameEveryTime)
{
    const QString sine = file("sine.wav", sineWav(440.0, 0.5));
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

// Voices opened, played and closed through the console in the orders a user
// meets, the output rendered after every step: while a voice is open its
// output is silent until a key sounds, then at that voice's own level, never
// the note of a voice closed before (whose waves are gone). Each voice's own
// level is the one it has played alone, first.
TEST_F(VoiceAudition, AVoiceClosedOrReplacedMidNoteIsNeverHeardAgain)
{
    const struct {
        const char *name;
        double frequency, amplitude;
    } voices[] = {{"Lead", 440.0, 0.5}, {"Pad", 220.0, 0.125}};
    run("root-new-pack P");
    run("pack-open p");
    for (const auto &voice : voices) {
        const QString wave = file((std::string(voice.name) + ".wav").c_str(), sineWav(voice.frequency, voice.amplitude));
        run(("pack-create-voice " + std::string(voice.name)).c_str());
        ASSERT_EQ(run(("voice-open " + std::string(voice.name)).c_str()), "done:voice-open " + std::string(voice.name) + "\n");
        ASSERT_EQ(run(("voice-add-bank -e #0 " + wave.toStdString()).c_str()), "done:voice-add-bank element #0 bank #0\n");
        ASSERT_EQ(run("voice-save"), "done:voice-save\n");
        run("voice-close");
    }

    // The largest magnitude of the next 16 blocks; -1 when no output is open.
    const auto heard = [&] {
        float loudest = 0.0f;
        for (int block = 0; block < 16; ++block) {
            if (!audio->isOpen())
                return -1.0f;
            loudest = std::max(loudest, peak(audio->renderStereo(512)));
        }
        return loudest;
    };
    const auto open = [&](const std::string &name) {
        return run(("voice-open " + name).c_str()) == "done:voice-open " + name + "\n" &&
               run("voice-output #0") == "done:voice-output Out\n";
    };
    const auto key = [&] { return run("voice-midi -N 69 100") == "done:voice-midi 90 45 64\n"; };

    std::map<std::string, float> level;
    for (const auto &voice : voices) {
        ASSERT_TRUE(open(voice.name));
        ASSERT_TRUE(key());
        heard(); // past the attack
        level[voice.name] = heard();
        run("voice-close");
        ASSERT_GT(level[voice.name], 0.001f) << voice.name << " sounds";
    }
    ASSERT_GT(level["Lead"], 2.0f * level["Pad"]) << "the two voices are told apart by their level";

    // A step: a command line and what the output holds after it: silence
    // (0), the level of the named voice, or no output (-1: no voice open).
    struct Step {
        std::string line;
        std::string sounds; // "", "-", or a voice's name
    };
    const struct {
        const char *name;
        std::vector<Step> steps;
    } orders[] = {
        {"the voice closed mid-note, another opened",
         {{"voice-open Lead", ""}, {"voice-midi -N 69 100", "Lead"}, {"voice-close", "-"},
          {"voice-open Pad", ""}, {"voice-midi -N 69 100", "Pad"}, {"voice-close", "-"}}},
        {"the voice closed mid-note and opened again",
         {{"voice-open Pad", ""}, {"voice-midi -N 69 100", "Pad"}, {"voice-close", "-"},
          {"voice-open Pad", ""}, {"voice-midi -N 69 100", "Pad"}, {"voice-close", "-"}}},
        {"another voice opened over the one playing",
         {{"voice-open Lead", ""}, {"voice-midi -N 69 100", "Lead"}, {"voice-open Pad", ""},
          {"voice-midi -N 69 100", "Pad"}, {"voice-open Lead", ""}, {"voice-close", "-"}}},
    };
    for (const auto &order : orders) {
        SCOPED_TRACE(order.name);
        for (const Step &step : order.steps) {
            SCOPED_TRACE(step.line);
            const std::string printed = run(step.line.c_str());
            ASSERT_EQ(printed.rfind("done:", 0), 0u) << printed;
            if (step.line.rfind("voice-open ", 0) == 0) {
                ASSERT_EQ(run("voice-output #0"), "done:voice-output Out\n");
            }
            const float now = heard();
            if (step.sounds == "-") {
                EXPECT_EQ(now, -1.0f) << "no voice, no output";
            } else if (step.sounds.empty()) {
                EXPECT_LT(now, 1e-4f) << "silent until a key sounds";
            } else {
                const float wanted = level[step.sounds];
                EXPECT_NEAR(20.0 * std::log10(std::max(now, 1e-9f) / wanted), 0.0, 1.0)
                    << "heard " << now << ", " << step.sounds << " alone is " << wanted;
            }
        }
    }
}
