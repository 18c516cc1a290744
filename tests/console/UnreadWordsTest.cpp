// Words a command would not read are refused before anything runs, never
// dropped: a new bank goes after the element's last, so voice-add-bank
// takes no bank; all sound off is sent alone. Each such line ends in one
// "failed:" line with its usage, counted, and the voice stays as it was.
#include "application/support/ProgramWiring.h"

#include "ConsoleFixture.h"
#include "Wav.h"

#include <string>
#include <vector>

using ConsoleTest::Console;

namespace {

class UnreadWords : public Console {
protected:
    UnreadWords()
    {
        wav = file("a.wav", ConsoleTest::makeWav(4410)).toStdString();
        for (const std::string &line : {std::string("root-new-pack Demo"), std::string("pack-open Demo"),
                                        std::string("pack-create-voice Lead"), std::string("voice-open Lead"),
                                        "voice-add-bank -e #0 " + wav})
            EXPECT_EQ(run(line.c_str()).rfind("done:", 0), 0u) << line;
    }

    std::string wav;
    ApplicationTest::ProgramWiring wiring;
};

TEST_F(UnreadWords, AreRefusedBeforeAnythingRuns)
{
    const std::string addBankUsage = "; usage: voice-add-bank -e <element> [<wave file>]";
    const std::string midiUsage = "; usage: voice-midi [-a] [-n] [-N] [<byte>...]";
    struct Case {
        std::string line;
        std::string final;
    } cases[] = {
        {"voice-add-bank -e #0 -b #0 " + wav,
         "failed:voice-add-bank option \"-b\" does not go with voice-add-bank (a new bank goes after the element's "
         "last)" + addBankUsage},
        {"voice-add-bank -e #0 --bank #0 " + wav,
         "failed:voice-add-bank option \"-b\" does not go with voice-add-bank (a new bank goes after the element's "
         "last)" + addBankUsage},
        {"voice-midi -a 1 2 3", "failed:voice-midi unexpected argument \"1\" (-a sends all sound off alone)" + midiUsage},
    };
    for (const Case &c : cases) {
        const std::string before = run("voice-view -a");
        const std::uint64_t failures = dispatcher.failures();
        const std::vector<std::string> printed = lines(c.line.c_str());
        ASSERT_FALSE(printed.empty()) << c.line;
        EXPECT_EQ(printed.back(), c.final) << c.line;
        EXPECT_EQ(dispatcher.failures(), failures + 1) << c.line;
        EXPECT_TRUE(run("voice-view -a") == before) << c.line << " changed the voice";
    }
    // Without the bank the same line adds one after the last.
    EXPECT_EQ(run(("voice-add-bank -e #0 " + wav).c_str()), "done:voice-add-bank element #0 bank #1\n");
}

} // namespace
