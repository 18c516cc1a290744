// A value on a voice-parameter line changes the parameter only when it is one
// of the value's forms: a text the parameter never shows ("abc" for a level,
// "Nope" for a reverb type) or an empty text fails and leaves the voice as it
// was; it never falls to the parameter's first value or to 0. A text the parameter shows, in any case, sets it. Run on a voice
// the console made.
#include "application/support/ProgramWiring.h"

#include "ConsoleFixture.h"

#include <string>

using ConsoleTest::Console;

namespace {

class ParameterValues : public Console {
protected:
    ParameterValues()
    {
        for (const char *line : {"root-new-pack Demo", "pack-open Demo", "pack-create-voice Lead", "voice-open Lead"})
            EXPECT_EQ(run(line).rfind("done:", 0), 0u) << line;
    }

    ApplicationTest::ProgramWiring wiring;
};

TEST_F(ParameterValues, AValueInNoneOfItsFormsChangesNothing)
{
    const std::string before = run("voice-view -a");
    ASSERT_NE(before, "");
    for (const char *line : {"voice-parameter Volume 'abc", "voice-parameter Volume '", "voice-parameter Volume \"",
                             "voice-parameter Reverb 'Nope", "voice-parameter -e #0 Pan 'far"}) {
        const std::string printed = run(line);
        EXPECT_EQ(printed.rfind("failed:voice-parameter ", 0), 0u) << line << " printed " << printed;
        EXPECT_EQ(printed.find('\n'), printed.size() - 1) << line << ": one line";
        EXPECT_EQ(run("voice-view -a"), before) << line << " changed the voice";
    }
}

TEST_F(ParameterValues, ATextTheParameterShowsSetsIt)
{
    struct Case {
        const char *line;
        const char *shown;
    } cases[] = {
        {"voice-parameter Reverb 'Hall2", "Reverb=Hall2\n"},
        {"voice-parameter Reverb \"hall1", "Reverb=Hall1\n"},
        {"voice-parameter Mono 'mono", "Mono / Poly=Mono\n"},
        {"voice-parameter Volume '50", "Volume=50\n"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(run(c.line), c.shown) << c.line;
}

} // namespace
