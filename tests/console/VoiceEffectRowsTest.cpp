// The rows of a voice as the console sets them, at both ends of each row's
// range, its middle and one past each end: a row keeps the value given,
// brought inside its range (a value past an end is that end), shows it, and
// keeps it through a save and a new open. And the voice's insertion effect,
// at the first, middle and last type of every category and at both ends of
// its depth and value, sounds the voice's key as finite samples inside full
// scale that fall silent once the key is up, as silent as before the key.
#include "ConsoleFixture.h"
#include "application/support/ProgramWiring.h"
#include "application/voice-model/DataModelVoice.h"
#include "Wav.h"
#include "support/RealMakers.h"
#include "devices/support/FakeAudioPlatform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Application::IParameterFacade;
using Application::VsfParameterId::Bank;
using Application::VsfParameterId::Element;
using Application::VsfParameterId::VoiceCommon;

// One second of a 440 Hz sine at half scale, 16-bit, 44.1 kHz.
QByteArray sineWav()
{
    std::vector<std::int16_t> samples(44100);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>(std::lround(16384.0 * std::sin(2.0 * M_PI * 440.0 * double(i) / 44100.0)));
    return ConsoleTest::makeWav(samples);
}

// A level of the voice tree: the options that reach it on a line and its
// parameter of one number (0 the voice common, 1 an element, 2 its bank).
struct Level {
    std::string name;
    std::string options;
    int depth;
    int last;
};

// A voice the console makes, and the element whose rows are tried.
struct Kind {
    const char *create;
    const char *name;
    int element;
};
const Kind kKinds[] = {{"pack-create-voice", "Lead", 0}, {"pack-create-drum", "Kit", 36}};

// The five values tried on a row of range [low, high].
std::vector<long long> levelsOf(int low, int high)
{
    return {static_cast<long long>(low) - 1, low, low + (static_cast<long long>(high) - low) / 2, high,
            static_cast<long long>(high) + 1};
}

int clamped(long long v, int low, int high)
{
    return static_cast<int>(std::clamp<long long>(v, low, high));
}

// The program's wiring and its audio platform, made before the console's
// facade and let go after it: the facade closes the open voice's output as
// it ends, on the platform's stream.
struct VoiceEffectRowsWiring {
    ApplicationTest::ProgramWiring wiring;
    ConsoleTest::RealMakers makers;
    DevicesTest::ScopedAudioPlatform audio{{"Out"}};
};

class VoiceEffectRows : protected VoiceEffectRowsWiring,
                        public ConsoleTest::Console,
                        public ::testing::WithParamInterface<Kind> {
protected:
    VoiceEffectRows()
    {
        const Kind kind = GetParam();
        const std::string e = "#" + std::to_string(kind.element);
        levels = {{"voice common", "", 0, VoiceCommon::Last},
                  {"element " + e, "-e " + e + " ", 1, Element::Last},
                  {"bank #0 of element " + e, "-e " + e + " -b #0 ", 2, Bank::Last}};
        views = {"voice-view -p", "voice-view -e " + e + " -p", "voice-view -e " + e + " -b #0 -p"};
        wave = file("sine.wav", sineWav()).toStdString();
        for (const std::string &line : {std::string("root-new-pack Demo"), std::string("pack-open Demo"),
                                        std::string(kind.create) + " " + kind.name,
                                        std::string("voice-open ") + kind.name, "voice-add-bank -e " + e + " " + wave,
                                        std::string("voice-save")})
            EXPECT_EQ(run(line.c_str()).rfind("done:", 0), 0u) << line;
    }

    IParameterFacade *parameter(const Level &level, int id) const
    {
        const Application::DataModelVoice &voice = *facade.data.model.voice;
        const auto element = static_cast<unsigned long>(GetParam().element);
        if (level.depth == 0)
            return voice.parameter(static_cast<VoiceCommon::Type>(id));
        if (level.depth == 1)
            return voice.parameter(element, static_cast<Element::Type>(id));
        return voice.parameter(element, 0, static_cast<Bank::Type>(id));
    }

    // The rows of a level that are parameters of this voice.
    std::vector<int> rowsOf(const Level &level) const
    {
        std::vector<int> rows;
        for (int id = 0; id <= level.last; ++id) {
            const IParameterFacade *p = parameter(level, id);
            if (p != nullptr && !p->isEmpty())
                rows.push_back(id);
        }
        return rows;
    }

    // Presses (or lets go of) the key of the tried element's wave: the
    // kit's element is its key, the voice's bank spans every key.
    bool key(bool down, int velocity)
    {
        const int note = GetParam().element == 0 ? 69 : GetParam().element;
        const std::string line = std::string("voice-midi ") + (down ? "-N " : "-n ") + std::to_string(note) + " " +
                                 std::to_string(velocity);
        char sent[16];
        std::snprintf(sent, sizeof sent, "%02X %02X %02X", down ? 0x90 : 0x80, note, velocity);
        return run(line.c_str()) == "done:voice-midi " + std::string(sent) + "\n";
    }

    std::vector<Level> levels;
    std::vector<std::string> views;
    std::string wave;
};

// Every row, one by one: a value given reads back as that value inside the
// row's range, the console shows the row's text of it, and the row is the
// only one of its level that changed (the type of the insertion effect
// follows its category, and its value stays within the type's own range,
// the one row of a level that another moves).
TEST_P(VoiceEffectRows, EveryRowAtEachEndItsMiddleAndOnePastTakesTheValueInsideItsRange)
{
    for (const Level &level : levels) {
        const std::vector<int> rows = rowsOf(level);
        ASSERT_FALSE(rows.empty()) << level.name;
        for (int id : rows) {
            IParameterFacade *p = parameter(level, id);
            const int low = p->min(), high = p->max();
            ASSERT_LE(low, high) << level.name << " #" << id;
            for (long long v : levelsOf(low, high)) {
                const std::string line =
                    "voice-parameter " + level.options + "#" + std::to_string(id) + " " + std::to_string(v);
                SCOPED_TRACE(level.name + ": " + line);
                std::vector<int> others;
                for (int other : rows)
                    others.push_back(parameter(level, other)->value());
                const std::string printed = run(line.c_str());
                p = parameter(level, id);
                const int wanted = clamped(v, low, high);
                if (level.depth == 0 && id == 25) {
                    // The variation value: 0..127 for a type with one-byte
                    // parameters, 0..16383 for one with two.
                    EXPECT_TRUE(p->value() == wanted || (wanted > 127 && p->value() == 127)) << p->value();
                } else {
                    EXPECT_EQ(p->value(), wanted);
                }
                EXPECT_EQ(printed, (p->name() + "=" + p->toString(p->value()) + "\n").toStdString());
                for (std::size_t i = 0; i < rows.size(); ++i) {
                    const int other = rows[i];
                    const bool follows = level.depth == 0 && ((id == 21 && (other == 22 || other == 25)) ||
                                                                      (id == 22 && other == 25));
                    if (other != id && !follows) {
                        EXPECT_EQ(parameter(level, other)->value(), others[i]) << "#" << other << " moved";
                    }
                }
            }
        }
    }
}

// Each level's rows all set to one of the five values: what every row
// shows is what it shows after the voice is saved, closed and opened again.
TEST_P(VoiceEffectRows, EveryRowKeepsItsValueThroughASaveAndANewOpen)
{
    for (int step = 0; step < 5; ++step) {
        SCOPED_TRACE("value " + std::to_string(step) + " of the five");
        std::vector<std::string> shown;
        for (const Level &level : levels) {
            for (int id : rowsOf(level)) {
                const IParameterFacade *p = parameter(level, id);
                const long long v = levelsOf(p->min(), p->max())[static_cast<std::size_t>(step)];
                const std::string line =
                    "voice-parameter " + level.options + "#" + std::to_string(id) + " " + std::to_string(v);
                EXPECT_EQ(run(line.c_str()).rfind("failed:", 0), std::string::npos) << line;
            }
        }
        for (const std::string &view : views)
            shown.push_back(run(view.c_str()));
        ASSERT_EQ(run("voice-save"), "done:voice-save\n");
        ASSERT_EQ(run("voice-close"), "done:voice-close\n");
        const std::string open = std::string("voice-open ") + GetParam().name;
        ASSERT_EQ(run(open.c_str()), "done:" + open + "\n");
        std::size_t i = 0;
        for (const std::string &view : views)
            EXPECT_EQ(run(view.c_str()), shown[i++]) << view;
    }
}

// The largest magnitude of a block, or NaN when a sample is not finite.
float peakOf(const std::vector<float> &samples)
{
    float loudest = 0.0f;
    for (float s : samples) {
        if (!std::isfinite(s))
            return std::nanf("");
        loudest = std::max(loudest, std::fabs(s));
    }
    return loudest;
}

TEST_P(VoiceEffectRows, EveryCategoryAndItsTypesSoundInsideFullScaleAndFallSilent)
{
    ASSERT_EQ(run("voice-output #0"), "done:voice-output Out\n");
    ASSERT_TRUE(audio->isOpen());
    const unsigned block = 512;
    // -80 dBFS: where a note and its effect have died away.
    const float silent = 1e-4f;
    const float before = peakOf(audio->renderStereo(block * 8));
    ASSERT_EQ(before, 0.0f) << "silent before any key";
    ASSERT_EQ(run("voice-parameter Insertion 'On"), "Insertion=On\n");

    IParameterFacade *category = facade.data.model.voice->parameter(static_cast<VoiceCommon::Type>(21));
    ASSERT_NE(category, nullptr);
    const int categories = category->max() + 1;
    ASSERT_GT(categories, 1);
    for (int c = 0; c < categories; ++c) {
        ASSERT_EQ(run(("voice-parameter Category " + std::to_string(c)).c_str()).rfind("Category=", 0), 0u);
        IParameterFacade *type = facade.data.model.voice->parameter(static_cast<VoiceCommon::Type>(22));
        ASSERT_NE(type, nullptr);
        const int low = type->min(), high = type->max();
        for (int t : {low, low + (high - low) / 2, high}) {
            ASSERT_EQ(run(("voice-parameter #22 " + std::to_string(t)).c_str()).rfind("failed:", 0), std::string::npos);
            const std::string typeName = type->text().toStdString();
            // The depth and the variation value at their low ends, their
            // middles and their high ends.
            for (int end = 0; end < 3; ++end) {
                const char *depth[] = {"1", "64", "127"};
                const char *value[] = {"0", "64", "16383"};
                run((std::string("voice-parameter #20 ") + depth[end]).c_str());
                run((std::string("voice-parameter #25 ") + value[end]).c_str());
                SCOPED_TRACE(category->text().toStdString() + " / " + typeName + ", depth " + depth[end] +
                             ", value " + value[end]);
                ASSERT_TRUE(key(true, 100));
                float held = 0.0f;
                for (unsigned done = 0; done < 44100 / 4; done += block)
                    held = std::max(held, peakOf(audio->renderStereo(block)));
                ASSERT_TRUE(key(false, 0));
                ASSERT_TRUE(std::isfinite(held)) << "a sample of the held key is not finite";
                EXPECT_LE(held, 1.0f) << "the held key leaves full scale";
                // A row changes the key's sound; it never takes the key away.
                EXPECT_GT(held, 1e-3f) << "the held key is not heard through the row";
                // After the key: finite, inside full scale, and silent
                // within a minute of sound.
                float tail = 1.0f, loudest = 0.0f;
                unsigned pulled = 0;
                while (tail >= silent && pulled < 60u * 44100u) {
                    tail = peakOf(audio->renderStereo(block));
                    ASSERT_TRUE(std::isfinite(tail)) << "a sample after the key is not finite";
                    loudest = std::max(loudest, tail);
                    pulled += block;
                }
                EXPECT_LE(loudest, 1.0f) << "the tail leaves full scale";
                EXPECT_LT(tail, silent) << "still sounding a minute after the key";
            }
        }
    }
}

// Every row of the voice common, the element and its bank at each end of
// its range, one at a time, the others as the voice holds them: the key
// sounds as finite samples inside full scale, while held and after.
TEST_P(VoiceEffectRows, EveryRowAtEitherEndSoundsFiniteInsideFullScale)
{
    ASSERT_EQ(run("voice-output #0"), "done:voice-output Out\n");
    ASSERT_TRUE(audio->isOpen());
    const unsigned block = 512;
    for (const Level &level : levels) {
        for (int id : rowsOf(level)) {
            IParameterFacade *p = parameter(level, id);
            const int kept = p->value();
            const std::string row = "voice-parameter " + level.options + "#" + std::to_string(id) + " ";
            for (int end : {p->min(), p->max()}) {
                SCOPED_TRACE(level.name + ": " + row + std::to_string(end));
                ASSERT_EQ(run((row + std::to_string(end)).c_str()).rfind("failed:", 0), std::string::npos);
                ASSERT_TRUE(key(true, 127));
                float loudest = 0.0f;
                for (unsigned done = 0; done < 44100 / 4; done += block)
                    loudest = std::max(loudest, peakOf(audio->renderStereo(block)));
                ASSERT_TRUE(key(false, 0));
                for (unsigned done = 0; done < 44100 / 4; done += block)
                    loudest = std::max(loudest, peakOf(audio->renderStereo(block)));
                ASSERT_TRUE(std::isfinite(loudest)) << "a sample is not finite";
                EXPECT_LE(loudest, 1.0f) << "the key leaves full scale";
                // What the row left sounding ends before the next row.
                ASSERT_EQ(run("voice-midi -a"), "done:voice-midi B0 78 00\n");
            }
            ASSERT_EQ(run((row + std::to_string(kept)).c_str()).rfind("failed:", 0), std::string::npos);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Voices, VoiceEffectRows, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<Kind> &info) { return std::string(info.param.name); });

} // namespace
