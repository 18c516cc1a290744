// The number arguments of the console, one table per family, on a voice the
// console made: each number in its range does what it says, and each text
// that is no number of the range (one just past either end, one past 32 or
// 64 bits, a negative one, "+5", "++5", a hexadecimal one, letters) ends
// the line in one "failed:" line that names the text and the range, counts
// as a failure (a batch run ends with status 1) and changes nothing. Blanks
// around a number, and its leading zeros, count for nothing.
#include "application/support/ProgramWiring.h"

#include "ConsoleFixture.h"
#include "Wav.h"
#include "support/ProgramScript.h"

#include <string>
#include <vector>

using ConsoleTest::Console;

namespace {

const char kMidiUsage[] = "; usage: voice-midi [-a] [-n] [-N] [<byte>...]";
const char kMidiRange[] = " is not a byte (-2147483648 to 2147483647; its low eight bits are sent)";

// Numbers that no argument of this console reads: past 64 bits, past 32
// bits, signed forms, hexadecimal, letters, a lone sign.
const char *const kNoNumbers[] = {"99999999999999999999999", "18446744073709551616", "4294967296", "+5", "++5",
                                  "0x10", "1e3", "x", "1-2", "-"};

class NumberArguments : public Console {
protected:
    NumberArguments()
    {
        for (const char *line : {"root-new-pack Demo", "pack-open Demo", "pack-create-voice Lead", "voice-open Lead"})
            EXPECT_EQ(run(line).rfind("done:", 0), 0u) << line;
    }

    // Runs a line that must be refused with exactly `final` as its last
    // line: one more failure counted, the library and the voice unchanged.
    void expectRefused(const std::string &line, const std::string &final)
    {
        const std::string voice = run("voice-view -a");
        const std::string pack = run("pack-view");
        const std::uint64_t failures = dispatcher.failures();
        const std::vector<std::string> printed = lines(line.c_str());
        ASSERT_FALSE(printed.empty()) << line;
        EXPECT_EQ(printed.back(), final) << line;
        EXPECT_EQ(dispatcher.failures(), failures + 1) << line << " is counted as failed";
        EXPECT_EQ(run("voice-view -a"), voice) << line << " changed the voice";
        EXPECT_EQ(run("pack-view"), pack) << line << " changed the pack";
    }

    // Runs a line that must succeed with exactly `final` as its last line.
    void expectDone(const std::string &line, const std::string &final)
    {
        const std::uint64_t failures = dispatcher.failures();
        const std::vector<std::string> printed = lines(line.c_str());
        ASSERT_FALSE(printed.empty()) << line;
        EXPECT_EQ(printed.back(), final) << line;
        EXPECT_EQ(dispatcher.failures(), failures) << line << " is counted as failed";
    }

    ApplicationTest::ProgramWiring wiring;
};

// A byte is read as a signed 32-bit number and its low eight bits are sent.
TEST_F(NumberArguments, MidiBytesAreWholeNumbersOf32Bits)
{
    struct Case {
        const char *line;
        const char *sent;
    } sent[] = {
        {"voice-midi 0", "00"},
        {"voice-midi 255", "FF"},
        {"voice-midi 256", "00"},
        {"voice-midi 300", "2C"},
        {"voice-midi -1", "FF"},
        {"voice-midi -N 60 100", "90 3C 64"},
        {"voice-midi 2147483647", "FF"},
        {"voice-midi -2147483648", "00"},
        {"voice-midi 1000000000", "00"},
        {"voice-midi 0000000000000000000000060", "3C"},
        {"voice-midi -0000000000000000000000001", "FF"},
        {"voice-midi   144 \t60  ", "90 3C"},
    };
    for (const Case &c : sent)
        expectDone(c.line, std::string("done:voice-midi ") + c.sent);

    std::vector<std::string> refused = {"2147483648", "-2147483649", "999999999999", "-999999999999"};
    refused.insert(refused.end(), std::begin(kNoNumbers), std::end(kNoNumbers));
    for (const std::string &text : refused) {
        const std::string final = "failed:voice-midi \"" + text + "\"" + kMidiRange + kMidiUsage;
        expectRefused("voice-midi " + text, final);
        // Refused wherever it stands: the bytes before it are not sent.
        expectRefused("voice-midi -N 60 " + text, final);
    }

    // All sound off is a message of its own: bytes or switches beside it
    // would be dropped unsent, so they are refused.
    expectDone("voice-midi -a", "done:voice-midi B0 78 00");
    expectRefused("voice-midi -a 1 2 3",
                  std::string("failed:voice-midi unexpected argument \"1\" (-a sends all sound off alone)") + kMidiUsage);
    expectRefused("voice-midi -a -N 60",
                  std::string("failed:voice-midi option \"-N\" does not go with -a (it sends all sound off alone)") +
                      kMidiUsage);
    expectRefused("voice-midi -n --all-sound-off",
                  std::string("failed:voice-midi option \"-n\" does not go with -a (it sends all sound off alone)") +
                      kMidiUsage);
}

TEST_F(NumberArguments, AKeyIsANumberFrom0To127)
{
    for (const char *line : {"note 0", "note 127", "note 0000000000000000000000060", "note  64 "}) {
        const std::vector<std::string> printed = lines(line);
        ASSERT_FALSE(printed.empty()) << line;
        // Played, or not playable here for want of an audio output: either
        // way the key was taken.
        EXPECT_TRUE(printed.back().rfind("done:note key ", 0) == 0 || printed.back() == "unavailable: audio output")
            << line << " printed " << printed.back();
    }
    std::vector<std::string> refused = {"128", "-1", "999999999999"};
    refused.insert(refused.end(), std::begin(kNoNumbers), std::end(kNoNumbers));
    for (const std::string &text : refused)
        expectRefused("note " + text,
                      "failed:note \"" + text + "\" is not a key (0 to 127); usage: note [<key 0-127>]");
}

TEST_F(NumberArguments, ADrumKitHasFrom0To128Elements)
{
    expectDone("pack-create-drum Small 1", "done:pack-create-drum Small");
    expectDone("pack-create-drum Full 128", "done:pack-create-drum Full");
    expectDone("pack-create-drum Zeros 0000000000000000000000079", "done:pack-create-drum Zeros");
    EXPECT_EQ(run("pack-size"), "4\n");
    std::vector<std::string> refused = {"129", "-1", "999999999999"};
    refused.insert(refused.end(), std::begin(kNoNumbers), std::end(kNoNumbers));
    for (const std::string &text : refused)
        expectRefused("pack-create-drum Kit " + text,
                      "failed:pack-create-drum \"" + text +
                          "\" is not an element count (0 to 128); usage: pack-create-drum [<name> [<elements 0-128>]]");
}

TEST_F(NumberArguments, AnImportPositionIsANumberFrom0)
{
    const std::string wav = file("a.wav", ConsoleTest::makeWav(4410)).toStdString();
    expectDone("pack-import-item " + wav + " 0", "done:pack-import-item " + wav);
    expectDone("pack-import-item " + wav + " 0000000000000000000000001", "done:pack-import-item " + wav);
    std::vector<std::string> refused = {"1000000000", "-1"};
    refused.insert(refused.end(), std::begin(kNoNumbers), std::end(kNoNumbers));
    for (const std::string &text : refused)
        expectRefused("pack-import-item " + wav + " " + text,
                      "failed:pack-import-item \"" + text +
                          "\" is not a position (0 to 999999999); usage: pack-import-item <file> [<position>]");
}

// A value past either end of the parameter's range, whatever its size, is
// that end (a value is brought inside its field's range); the line shows
// the value taken. A step moves the value and stops at the end.
TEST_F(NumberArguments, AParameterValuePastItsRangeIsItsEnd)
{
    struct Case {
        const char *line;
        const char *shown;
    } cases[] = {
        {"voice-parameter Volume 0", "Volume=0"},
        {"voice-parameter Volume 127", "Volume=127"},
        {"voice-parameter Volume 0000000000000000000000050", "Volume=50"},
        {"voice-parameter Volume -0", "Volume=0"},
        {"voice-parameter Volume 128", "Volume=127"},
        {"voice-parameter Volume -1", "Volume=0"},
        {"voice-parameter Volume 2147483648", "Volume=127"},
        {"voice-parameter Volume -2147483649", "Volume=0"},
        {"voice-parameter Volume 99999999999999999999999", "Volume=127"},
        {"voice-parameter Volume -99999999999999999999999", "Volume=0"},
        {"voice-parameter Volume 125", "Volume=125"},
        {"voice-parameter Volume +5", "Volume=127"},
        {"voice-parameter Volume _200", "Volume=0"},
        {"voice-parameter Volume +99999999999999999999999", "Volume=127"},
        {"voice-parameter Volume _99999999999999999999999", "Volume=0"},
        {"voice-parameter Volume +0000000000000000000000007", "Volume=7"},
    };
    for (const Case &c : cases)
        expectDone(c.line, c.shown);

    for (const char *text : {"0x10", "++5", "+x", "_-1", "1e3", "x1", "+0x10"})
        expectRefused(std::string("voice-parameter Volume ") + text,
                      std::string("failed:voice-parameter \"") + text +
                          "\" is not a value (a number, +n, _n, \"text or *)");
}

// A parameter's number after "#" is one the voice's type has; any other
// text after "#" names none.
TEST_F(NumberArguments, AParameterNumberIsOneTheVoiceHas)
{
    expectDone("voice-parameter -e #0 #0", "Volume=100");
    expectDone("voice-parameter -e #0 #0000000000000000000000000", "Volume=100");
    for (const char *text : {"#-1", "#+0", "#0x0", "#99999999999999999999999", "#4294967296", "#2147483648", "#"})
        expectRefused(std::string("voice-parameter -e #0 ") + text + " 5",
                      std::string("failed:voice-parameter no parameter \"") + text + "\"");
}

// An element by number, with or without "#": one the voice has, else the
// input error and its guide, the list of elements.
TEST_F(NumberArguments, AnElementNumberIsOneTheVoiceHas)
{
    expectDone("voice-parameter -e 0000000000000000000000007 #0", "Volume=100");
    expectDone("voice-parameter -e #0000000000000000000000007 #0", "Volume=100");
    for (const char *text : {"#8", "8", "#-1", "#+0", "#0x0", "#99999999999999999999999", "99999999999999999999999",
                             "18446744073709551616", "#18446744073709551623"})
        expectRefused(std::string("voice-copy-element ") + text, "failed:voice-copy-element invalid element#");
}

// The same refusals through the program itself: each is its line's
// "failed:" line, the lines after it still run, and the run ends with
// status 1; a run of numbers in their ranges ends with status 0.
class NumberArgumentsScript : public ConsoleTest::ProgramScript {
};

TEST_F(NumberArgumentsScript, ARefusedNumberFailsTheBatchRun)
{
    const QByteArray setUp = "root-new-pack Demo\npack-open Demo\npack-create-voice Lead\nvoice-open Lead\n";
    const QStringList good = runToEnd(setUp + "voice-midi 0000000000060\nvoice-parameter Volume 128\n"
                                              "pack-create-drum Kit 128\nexit\n");
    EXPECT_EQ(good.mid(good.size() - 3),
              QStringList({QStringLiteral("done:voice-midi 3C"), QStringLiteral("Volume=127"),
                           QStringLiteral("done:pack-create-drum Kit")}));

    int status = -1;
    const QStringList bad =
        runScript(setUp + "voice-midi 999999999999\nvoice-parameter Volume 0x80\npack-create-drum Kit 129\nnote +5\nexit\n",
                  120000, &status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(bad.mid(bad.size() - 4),
              QStringList({QString::fromLatin1("failed:voice-midi \"999999999999\"") + kMidiRange + kMidiUsage,
                           QStringLiteral("failed:voice-parameter \"0x80\" is not a value (a number, +n, _n, \"text or *)"),
                           QStringLiteral("failed:pack-create-drum \"129\" is not an element count (0 to 128); usage: "
                                          "pack-create-drum [<name> [<elements 0-128>]]"),
                           QStringLiteral("failed:note \"+5\" is not a key (0 to 127); usage: note [<key 0-127>]")}));
}

} // namespace
