// What a voice-parameter line does with each form of its value and of its
// parameter, on a voice the console made: a text sets the value that shows
// it, whichever value that is and in whatever case it is typed (a text with
// blanks typed without them, as the line is split at blanks); a step form
// with anything after its run of signs is no value; a number the voice's
// type makes no parameter for names none. Each refusal is one "failed:"
// line, counted as a failure, and leaves the voice as it was.
#include "application/support/ProgramWiring.h"

#include "ConsoleFixture.h"

#include <string>
#include <vector>

using ConsoleTest::Console;

namespace {

class VoiceParameterForms : public Console {
protected:
    VoiceParameterForms()
    {
        for (const char *line : {"root-new-pack Demo", "pack-open Demo", "pack-create-voice Lead", "voice-open Lead"})
            EXPECT_EQ(run(line).rfind("done:", 0), 0u) << line;
    }

    // Runs a line that must be refused: one "failed:voice-parameter" line,
    // one more failure counted, the voice unchanged.
    void expectRefused(const std::string &line)
    {
        const std::string before = run("voice-view -a");
        const std::uint64_t failures = dispatcher.failures();
        const std::string printed = run(line.c_str());
        EXPECT_EQ(printed.rfind("failed:voice-parameter ", 0), 0u) << line << " printed " << printed;
        EXPECT_EQ(printed.find('\n'), printed.size() - 1) << line << ": one line";
        EXPECT_EQ(dispatcher.failures(), failures + 1) << line << " is counted as failed";
        EXPECT_EQ(run("voice-view -a"), before) << line << " changed the voice";
    }

    ApplicationTest::ProgramWiring wiring;
};

// Lines in order: each sets a value other than the parameter's first, so a
// text that fell back to the first value would show.
TEST_F(VoiceParameterForms, ATextInAnyCaseSetsTheValueThatShowsIt)
{
    struct Case {
        const char *line;
        const char *shown;
    } cases[] = {
        {"voice-parameter Category 'chorus", "Category=Chorus\n"},
        {"voice-parameter Category 'CHORUS", "Category=Chorus\n"},
        {"voice-parameter Category 'reverb", "Category=Reverb\n"},
        {"voice-parameter Reverb 'hall2", "Reverb=Hall2\n"},
        {"voice-parameter Category 'wah_auto", "Category=Wah Auto\n"},
        {"voice-parameter Category 'WahAuto", "Category=Wah Auto\n"},
        {"voice-parameter Category '(thru)", "Category=(Thru)\n"},
        {"voice-parameter Category \"Distortion+", "Category=Distortion+\n"},
        {"voice-parameter Mono 'mono", "Mono / Poly=Mono\n"},
        {"voice-parameter Mono 'POLY", "Mono / Poly=Poly\n"},
        {"voice-parameter #38 'legato", "Mono Legato=Legato\n"},
        {"voice-parameter #38 'xfade", "Mono Legato=Xfade\n"},
        {"voice-parameter #23 'on", "Insertion=On\n"},
        {"voice-parameter #23 'OFF", "Insertion=Off\n"},
        {"voice-parameter Volume '90", "Volume=90\n"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(run(c.line), c.shown) << c.line;
}

TEST_F(VoiceParameterForms, ATextNoValueShowsIsRefused)
{
    for (const char *line : {"voice-parameter Category 'chorus1", "voice-parameter Category 'Wah",
                             "voice-parameter Category '_", "voice-parameter Category '-_-",
                             "voice-parameter #38 'legatoo", "voice-parameter Volume '090"})
        expectRefused(line);
}

TEST_F(VoiceParameterForms, AStepFormWithAnythingAfterItsSignsIsRefused)
{
    for (const char *line : {"voice-parameter Volume ++5", "voice-parameter Volume __2", "voice-parameter Volume ++x",
                             "voice-parameter Volume +_", "voice-parameter Volume _+1", "voice-parameter Volume +5+"})
        expectRefused(line);
    // The step forms themselves still step.
    ASSERT_EQ(run("voice-parameter Volume 100"), "Volume=100\n");
    EXPECT_EQ(run("voice-parameter Volume +++"), "Volume=102\n");
    EXPECT_EQ(run("voice-parameter Volume __"), "Volume=101\n");
    EXPECT_EQ(run("voice-parameter Volume +7"), "Volume=108\n");
    EXPECT_EQ(run("voice-parameter Volume _8"), "Volume=100\n");
}

// The rows a voice view shows with no name and no text are numbers the
// voice's type has no parameter for: each is refused, given a value or not.
TEST_F(VoiceParameterForms, ANumberTheVoiceHasNoParameterForNamesNone)
{
    std::vector<std::string> empty;
    for (const std::string &line : lines("voice-view -e #0 -p")) {
        const std::size_t tab = line.find('\t');
        if (tab != std::string::npos && line.substr(tab + 1) == "=")
            empty.push_back(line.substr(0, tab));
    }
    ASSERT_FALSE(empty.empty()) << "the made voice's elements leave some numbers without a parameter";
    for (const std::string &number : empty) {
        for (const std::string &value : {std::string(), std::string(" 5"), std::string(" *")}) {
            const std::string line = "voice-parameter -e #0 " + number + value;
            expectRefused(line);
            EXPECT_EQ(run(line.c_str()), "failed:voice-parameter no parameter \"" + number + "\"\n") << line;
        }
    }
    // A number the voice has a parameter for still shows it.
    EXPECT_EQ(run("voice-parameter -e #0 #0"), "Volume=100\n");
}

} // namespace
