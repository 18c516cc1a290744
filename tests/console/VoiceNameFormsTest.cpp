// Every form a voice command line may name an element or a bank by, on each
// command that takes one: "#" and digits is a row, an exact name is that
// row, a decimal number is a row; any other text ("#", "#1x", "@0", "-1", a
// name the voice has not, a row past the last, a number too large) names
// none, and the line fails with one counted "failed:" line after its
// listing, leaving the voice and the element clipboard as they were.
#include "application/support/ProgramWiring.h"

#include "ConsoleFixture.h"
#include "Wav.h"

#include <string>
#include <vector>

using ConsoleTest::Console;

namespace {

// Forms that name no element of a voice of 8 elements "Element 1" ...
// "Element 8", or no bank of an element with one bank.
const char *const kNoElement[] = {"#8", "8", "#99999999999999999999", "99999999999999999999", "#", "#1x", "#-1",
                                  "-1", "@0", "@Element", "Element", "element_1", "Element1", "x"};
const char *const kNoBank[] = {"#1", "1", "#99999999999999999999", "#", "#0x", "-1", "@0", "bank", "x"};

// The lines that name an element or a bank, "{}" standing for the form.
const char *const kElementLines[] = {
    "voice-copy-element {}",
    "voice-copy-element #0 {}",
    "voice-cut-element {}",
    "voice-delete-element {}",
    "voice-delete-element #1 {}",
    "voice-paste-element {}",
    "voice-add-bank -e {} WAVE",
    "voice-assign-wave -e {} -b #0 WAVE",
    "voice-remove-bank -e {} -b #0",
    "voice-parameter -e {} #0 5",
    "voice-parameter -e {} #0",
    "voice-view -e {}",
    "voice-view -e {} -b #0",
};
const char *const kBankLines[] = {
    "voice-add-bank -e #0 -b {} WAVE",
    "voice-assign-wave -e #0 -b {} WAVE",
    "voice-remove-bank -e #0 -b {}",
    "voice-remove-bank -e #0 -b #0 {}",
    "voice-parameter -e #0 -b {} #0 5",
    "voice-view -e #0 -b {}",
};

std::string filled(const std::string &pattern, const std::string &form, const std::string &wave)
{
    std::string line = pattern;
    line.replace(line.find("{}"), 2, form);
    const std::size_t at = line.find("WAVE");
    if (at != std::string::npos)
        line.replace(at, 4, wave);
    return line;
}

class VoiceNameForms : public Console {
protected:
    VoiceNameForms()
    {
        wave = file("a.wav", ConsoleTest::makeWav(44100)).toStdString();
        for (const std::string &line :
             {std::string("root-new-pack Demo"), std::string("pack-open Demo"), std::string("pack-create-voice Lead"),
              std::string("voice-open Lead"), "voice-add-bank -e #0 " + wave, std::string("voice-copy-element #2")})
            EXPECT_EQ(run(line.c_str()).rfind("done:", 0), 0u) << line;
    }

    // Runs a line that names nothing: it ends in one "failed:" line of its
    // command, counted, and changes neither the voice nor the clipboard.
    void expectNamesNothing(const std::string &line)
    {
        const std::string voice = run("voice-view -a");
        const std::string clipboard = run("app-clipboard");
        const std::uint64_t failures = dispatcher.failures();
        const std::vector<std::string> printed = lines(line.c_str());
        const std::string command = line.substr(0, line.find(' '));
        ASSERT_FALSE(printed.empty()) << line;
        EXPECT_EQ(printed.back().rfind("failed:" + command + " ", 0), 0u) << line << " ended " << printed.back();
        for (std::size_t i = 0; i + 1 < printed.size(); ++i)
            EXPECT_EQ(printed[i].rfind('#', 0), 0u) << line << ": only a listing before the final line";
        EXPECT_EQ(dispatcher.failures(), failures + 1) << line;
        EXPECT_EQ(run("voice-view -a"), voice) << line << " changed the voice";
        EXPECT_EQ(run("app-clipboard"), clipboard) << line << " changed the clipboard";
    }

    ApplicationTest::ProgramWiring wiring;
    std::string wave;
};

TEST_F(VoiceNameForms, AFormThatNamesNoElementFailsEveryLineAndChangesNothing)
{
    ASSERT_EQ(lines("voice-view -s").size(), 8u) << "the made voice has 8 elements";
    for (const char *pattern : kElementLines)
        for (const char *form : kNoElement)
            expectNamesNothing(filled(pattern, form, wave));
}

TEST_F(VoiceNameForms, AFormThatNamesNoBankFailsEveryLineAndChangesNothing)
{
    ASSERT_EQ(lines("voice-view -e #0 -s").size(), 1u) << "element #0 has one bank";
    for (const char *pattern : kBankLines)
        for (const char *form : kNoBank)
            expectNamesNothing(filled(pattern, form, wave));
}

// The forms that name a row reach the one they name.
TEST_F(VoiceNameForms, ARowAndANumberNameTheirRow)
{
    EXPECT_EQ(run("voice-parameter -e #1 #0 7"), "Volume=7\n");
    EXPECT_EQ(run("voice-parameter -e 1 #0"), "Volume=7\n");
    EXPECT_EQ(run("voice-parameter -e 0 #0"), "Volume=100\n");
    EXPECT_EQ(run("voice-parameter -e #0 -b 0 #4 90"), "Volume=90\n");
    EXPECT_EQ(run("voice-parameter -e 0 -b #0 #4"), "Volume=90\n");
    EXPECT_EQ(run("voice-copy-element 7 #3"), "done:voice-copy-element #7 #3\n");
}

// An element's name holds a blank ("Element 1"), which ends a word: the
// reason for the words it was split into says the row that reaches it.
TEST_F(VoiceNameForms, AnElementNamedWithABlankIsReachedByItsRow)
{
    ASSERT_EQ(lines("voice-view -s").at(0), "#0\t\"Element 1\"");
    const std::vector<std::string> view = lines("voice-view -e Element 1");
    ASSERT_FALSE(view.empty());
    EXPECT_EQ(view.back(), "failed:voice-view unexpected argument \"1\"; \"Element 1\" is reached by its row (-e #0); "
                           "usage: voice-view [-a] [-s] [-p] [-e <element> [-b <bank>]]");
    EXPECT_EQ(lines("voice-view -e #0 -s"), lines("voice-view -e 0 -s"));
}

} // namespace
