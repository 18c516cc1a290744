// A parameter named on a voice-parameter line is the one of that name: a
// whole name comes before a longer name it begins ("Reverb" is not "Reverb
// Depth"), and a text of blanks, "-" and "_" alone names none, so it never
// falls to the first parameter. Run on a voice the console made.
#include "application/support/ProgramWiring.h"

#include "ConsoleFixture.h"

#include <cctype>
#include <string>
#include <vector>

using ConsoleTest::Console;

namespace {

class ParameterNames : public Console {
protected:
    ParameterNames()
    {
        for (const char *line : {"root-new-pack Demo", "pack-open Demo", "pack-create-voice Lead", "voice-open Lead"})
            EXPECT_EQ(run(line).rfind("done:", 0), 0u) << line;
    }

    // The name a value line shows, before its "=".
    std::string shownName(const std::string &line)
    {
        const std::vector<std::string> printed = lines(line.c_str());
        if (printed.empty())
            return std::string();
        return printed.back().substr(0, printed.back().find('='));
    }

    ApplicationTest::ProgramWiring wiring;
};

TEST_F(ParameterNames, AWholeNameComesBeforeALongerOneItBegins)
{
    // Each of these names an earlier parameter whose name it begins.
    struct Case {
        const char *options;
        const char *name;
    } cases[] = {
        {"", "Reverb"},
        {"", "Time"},
        {"-e #0 ", "Note"},
    };
    for (const Case &c : cases) {
        const std::string line = std::string("voice-parameter ") + c.options + c.name;
        EXPECT_EQ(shownName(line), c.name) << line;
        // Typed in another case and with blanks' stand-ins, still that one.
        std::string lower(c.name);
        for (char &ch : lower)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        const std::string other = std::string("voice-parameter ") + c.options + "_" + lower + "-";
        EXPECT_EQ(shownName(other), c.name) << other;
    }
}

TEST_F(ParameterNames, ATextOfSkippedCharactersAloneNamesNone)
{
    const std::string before = run("voice-view -p");
    for (const char *typed : {"-", "_", "_-_", "__"}) {
        for (const char *options : {"", "-e #0 "}) {
            const std::string line = std::string("voice-parameter ") + options + typed + " 5";
            EXPECT_EQ(run(line.c_str()), std::string("failed:voice-parameter no parameter \"") + typed + "\"\n")
                << line;
        }
    }
    EXPECT_EQ(run("voice-view -p"), before) << "a failed line changes nothing";
}

} // namespace
