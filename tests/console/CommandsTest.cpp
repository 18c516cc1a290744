// The console commands over a real facade on a temporary profile and a test
// voice model: input errors with their guides, the voice views and
// commands, the library, instruments, targets and user waves, and what
// commands of subsystems still to come answer.
#include "application/support/ConverterScripts.h"
#include "application/support/ProgramWiring.h"
#include "console/Bridge.h"
#include "console/Models.h"
#include "console/VoiceModel.h"
#include "wave-tools/WaveCodec.h"

#include "Wav.h"

#include "ConsoleFixture.h"
#include "vsf/voice-base/vsf_wvfm.h"
#include "TestVoice.h"

#include <QRegularExpression>

#include <cstring>

using ConsoleTest::Console;

namespace {

class VoiceConsole : public Console {
protected:
    VoiceConsole() { CLI::Models::useVoice(&voice); }
    ConsoleTest::Voice voice;
};

std::vector<unsigned char> bytes(std::initializer_list<int> list)
{
    std::vector<unsigned char> out;
    for (int b : list)
        out.push_back(static_cast<unsigned char>(b));
    return out;
}

} // namespace

TEST_F(Console, InputErrorsListTheChoicesThenFailNamingTheCommand)
{
    instruments({{"ARV-1", "Arvena"}, {"ZR60-2", "ZELTA-R60"}});
    run("device-open");
    run("root-new-pack Demo");
    const std::string devices = run("device-view");
    const std::string library = run("root-view");
    ASSERT_FALSE(devices.empty());
    ASSERT_FALSE(library.empty());
    struct Case {
        const char *line;
        std::string expected;
    } cases[] = {
        {"device-delete-target #5", devices + "failed:device-delete-target no instrument \"#5\"\n"},
        {"target-open #99", devices + "failed:target-open no instrument \"#99\"\n"},
        {"wave-open nothing-like-it", devices + "failed:wave-open no instrument \"nothing-like-it\"\n"},
        {"wave-rename-wave #9 Pad", "failed:wave-rename-wave no instrument's waves are open (wave-open opens them)\n"},
        {"root-export-pack #5 out.ppf", library + "failed:root-export-pack no pack \"#5\"\n"},
        {"root-delete-pack @77", library + "failed:root-delete-pack no pack \"@77\"\n"},
        {"root-query nothing", library + "failed:root-query no pack \"nothing\"\n"},
        {"root-move-item #0", "failed:root-move-item no pack is open\n"},
        {"pack-edit-item-name #0 Name", "failed:pack-edit-item-name no pack is open\n"},
        {"pack-move-item #3 #99", "failed:pack-move-item no pack is open\n"},
        {"voice-open #0", "failed:voice-open no pack is open\n"},
        {"voice-add-bank /tmp/a.wav", "failed:voice-add-bank no voice is open\n"},
        {"voice-view --element #9", "failed:voice-view invalid element#\n"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(run(c.line), c.expected) << c.line;
}

TEST_F(Console, LinesThatDoNotFitTheUsageFailBeforeAnythingRuns)
{
    instruments({{"ARV-1", "Arvena"}});
    run("device-open");
    run("root-new-pack Demo");
    const std::string before = run("root-view");
    struct Case {
        const char *line;
        const char *expected;
    } cases[] = {
        {"device-delete-target", "failed:device-delete-target missing argument; usage: device-delete-target "
                                 "<#index|id|name>\n"},
        {"device-import-target", "failed:device-import-target missing argument; usage: device-import-target <file>\n"},
        {"target-export-pack", "failed:target-export-pack missing argument; usage: target-export-pack <file>\n"},
        {"target-open", "failed:target-open missing argument; usage: target-open <#index|id|name>\n"},
        {"wave-open", "failed:wave-open missing argument; usage: wave-open <#index|id|name>\n"},
        {"wave-import-wave", "failed:wave-import-wave missing argument; usage: wave-import-wave <wave file>\n"},
        {"wave-rename-wave #0", "failed:wave-rename-wave missing argument after \"#0\"; usage: wave-rename-wave "
                                "<#index|id|name> <name>\n"},
        {"root-import-pack", "failed:root-import-pack missing argument; usage: root-import-pack <file>\n"},
        {"root-export-pack #0", "failed:root-export-pack missing argument after \"#0\"; usage: root-export-pack "
                                "<pack> <file>\n"},
        {"root-edit-pack-name #5", "failed:root-edit-pack-name missing argument after \"#5\"; usage: "
                                   "root-edit-pack-name <pack> <name>\n"},
        {"root-edit-pack-icon #0", "failed:root-edit-pack-icon missing argument after \"#0\"; usage: "
                                   "root-edit-pack-icon <pack> <image file>\n"},
        {"pack-open", "failed:pack-open missing argument; usage: pack-open <#index|@lsb|key|name>\n"},
        {"voice-open", "failed:voice-open missing argument; usage: voice-open <#index|key|name>\n"},
        {"voice-paste-element", "failed:voice-paste-element missing argument; usage: voice-paste-element <element>\n"},
        // Extra words are refused, never dropped.
        {"root-new-pack Library 01", "failed:root-new-pack unexpected argument \"01\"; a name typed here holds no blank "
                                     "(the line is split at blanks); usage: root-new-pack [<name>]\n"},
        {"root-new-pack \"Library 02\"", "failed:root-new-pack unexpected argument \"02\"\"; a name typed here holds no "
                                         "blank (the line is split at blanks); usage: root-new-pack "
                                         "[<name>]\n"},
        {"pack-open Demo 01", "failed:pack-open unexpected argument \"01\"; usage: pack-open <#index|@lsb|key|name>\n"},
        {"root-size NoSuchPack", "failed:root-size unexpected argument \"NoSuchPack\"; usage: root-size\n"},
        {"root-view all", "failed:root-view unexpected argument \"all\"; usage: root-view\n"},
        {"n 64", "failed:n unexpected argument \"64\"; usage: n\n"},
        // Options a command does not take, and options without their value.
        {"root-view --all", "failed:root-view unknown option \"all\"; usage: root-view\n"},
        {"pack-export-pack -x", "failed:pack-export-pack unknown option \"x\"; usage: pack-export-pack [-o <file>] "
                                "[<item>...]\n"},
        {"voice-view -e", "failed:voice-view option \"-e\" needs a value; usage: voice-view [-a] [-s] [-p] "
                          "[-e <element> [-b <bank>]]\n"},
        // Numbers that are none, or out of their range: refused, never read
        // as 0 or wrapped.
        {"note 128", "failed:note \"128\" is not a key (0 to 127); usage: note [<key 0-127>]\n"},
        {"note 316", "failed:note \"316\" is not a key (0 to 127); usage: note [<key 0-127>]\n"},
        {"note x", "failed:note \"x\" is not a key (0 to 127); usage: note [<key 0-127>]\n"},
        {"note -1", "failed:note \"-1\" is not a key (0 to 127); usage: note [<key 0-127>]\n"},
        {"pack-create-drum Kit x", "failed:pack-create-drum \"x\" is not an element count (0 to 128); usage: "
                                   "pack-create-drum [<name> [<elements 0-128>]]\n"},
        {"pack-create-drum Kit 129", "failed:pack-create-drum \"129\" is not an element count (0 to 128); usage: "
                                     "pack-create-drum [<name> [<elements 0-128>]]\n"},
        {"pack-import-item a.wav top", "failed:pack-import-item \"top\" is not a position (0 to 999999999); usage: "
                                       "pack-import-item <file> [<position>]\n"},
        {"voice-midi 144 x", "failed:voice-midi \"x\" is not a byte (-2147483648 to 2147483647; its low eight bits "
                             "are sent); usage: voice-midi [-a] [-n] [-N] [<byte>...]\n"},
        {"voice-midi 1-2", "failed:voice-midi \"1-2\" is not a byte (-2147483648 to 2147483647; its low eight bits "
                           "are sent); usage: voice-midi [-a] [-n] [-N] [<byte>...]\n"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(run(c.line), c.expected) << c.line;
    EXPECT_EQ(run("root-view"), before) << "no usage error changed the library";
}

TEST_F(VoiceConsole, VoiceViewLineCountsFollowTheOptions)
{
    voice.element("Piano", 2).element("Soft Pad", 1).element("");
    struct Case {
        const char *line;
        std::size_t count;
    } cases[] = {
        {"voice-view", 49 + 1 + 3},
        {"voice-view -p", 49 + 1},
        {"voice-view --structure", 3},
        {"voice-view -s -p", 49 + 1 + 3},
        {"voice-view -e #0", 77 + 1 + 2},
        {"voice-view --element Piano -s", 2},
        {"voice-view -e #0 -p", 77 + 1},
        {"voice-view -e #0 -b #1 -s", 11},
        {"voice-view -a", 49 + 1 + 3 * (1 + 77 + 1) + 3 * (1 + 11)},
        {"voice-view -a -e #1", 49 + 1 + 3 * (1 + 77 + 1) + 3 * (1 + 11)},
        {"voice", 49 + 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(lines(c.line).size(), c.count) << c.line;

    EXPECT_EQ(run("voice-view -s"), "#0\tPiano\n#1\t\"Soft Pad\"\n#2\n");
    const std::vector<std::string> all = lines("voice-view -a");
    EXPECT_EQ(all[0], "#0\tCommon Param 0=0");
    EXPECT_EQ(all[49], "elementNum=3");
    EXPECT_EQ(all[50], "element[0].name=Piano");
    EXPECT_EQ(all[51], "#0\telement[0].Element Param 0=0");
    EXPECT_EQ(all[128], "element[0].bankNum=2");
    EXPECT_EQ(all[129], "element[0].bank[0].name=Piano bank 0");
    EXPECT_EQ(all[130], "#0\telement[0].bank[0].Bank Param 0=0");

    const std::vector<std::string> element = lines("voice-view -e #0");
    EXPECT_EQ(element[77], "bankNum=2");
    EXPECT_EQ(element[78], "#0\t\"Piano bank 0\"");
}

TEST_F(Console, VoiceViewsWithoutAVoice)
{
    const std::vector<std::string> common = lines("voice-view");
    ASSERT_EQ(common.size(), 50u);
    EXPECT_EQ(common[0], "#0\t=");
    EXPECT_EQ(common[48], "#48\t=");
    EXPECT_EQ(common[49], "elementNum=0");
    EXPECT_EQ(run("voice-view -a"), "");
    EXPECT_EQ(run("voice-view -s"), "");
    EXPECT_EQ(run("voice-output"), "unavailable: audio output\n");
    EXPECT_EQ(run("voice-parameter #0"), "failed:voice-parameter no voice is open\n");
}

TEST_F(VoiceConsole, MidiBytesFromSwitchesAndNumbers)
{
    voice.element(QStringLiteral("Piano"));
    struct Case {
        const char *line;
        std::vector<unsigned char> sent;
        const char *printed;
    } cases[] = {
        {"voice-midi -N 60 100", bytes({0x90, 0x3C, 0x64}), "done:voice-midi 90 3C 64\n"},
        {"voice-midi --note-on 60 100", bytes({0x90, 0x3C, 0x64}), "done:voice-midi 90 3C 64\n"},
        {"voice-midi -n 60 0", bytes({0x80, 0x3C, 0x00}), "done:voice-midi 80 3C 00\n"},
        {"voice-midi -n -N", bytes({0x80, 0x90}), "done:voice-midi 80 90\n"},
        {"voice-midi -a", bytes({0xB0, 0x78, 0x00}), "done:voice-midi B0 78 00\n"},
        {"voice-midi --all-sound-off", bytes({0xB0, 0x78, 0x00}), "done:voice-midi B0 78 00\n"},
        {"voice-midi 176 123 0", bytes({0xB0, 0x7B, 0x00}), "done:voice-midi B0 7B 00\n"},
        {"voice-midi 144 300 -- -1", bytes({0x90, 0x2C, 0xFF}), "done:voice-midi 90 2C FF\n"},
        {"voice-midi 144 -1", bytes({0x90, 0xFF}), "done:voice-midi 90 FF\n"},
        {"voice-midi", bytes({}), "done:voice-midi\n"},
    };
    for (const Case &c : cases) {
        voice.midi.clear();
        EXPECT_EQ(run(c.line), c.printed) << c.line;
        ASSERT_EQ(voice.midi.size(), 1u) << c.line;
        EXPECT_EQ(voice.midi[0], c.sent) << c.line;
    }
}

TEST_F(VoiceConsole, NotePlaysOneKeyAndRefusesKeysAboveTheRange)
{
    struct Case {
        const char *line;
        std::vector<std::vector<unsigned char>> sent;
    } cases[] = {
        {"note", {bytes({0x90, 60, 0x64}), bytes({0x80, 60, 0x64})}},
        {"note 64", {bytes({0x90, 64, 0x64}), bytes({0x80, 64, 0x64})}},
        {"n", {bytes({0x90, 60, 0x64}), bytes({0x80, 60, 0x64})}},
        {"n 64", {}},
        {"note 127", {bytes({0x90, 127, 0x64}), bytes({0x80, 127, 0x64})}},
        {"note 128", {}},
        {"note 316", {}},
    };
    voice.outputs = {"Speakers"};
    voice.currentOutput = "Speakers";
    for (const Case &c : cases) {
        voice.midi.clear();
        const std::string printed = run(c.line);
        EXPECT_EQ(voice.midi, c.sent) << c.line;
        const std::string key = c.sent.empty() ? std::string() : std::to_string(c.sent[0][1]);
        if (!c.sent.empty())
            EXPECT_EQ(printed, "done:note key " + key + "\n") << c.line;
        else
            EXPECT_EQ(printed.rfind("failed:", 0), 0u) << c.line << ": " << printed;
    }
    // With no audio output nothing is sent, and the console says why.
    voice.currentOutput.clear();
    voice.midi.clear();
    EXPECT_EQ(run("note"), "unavailable: audio output\n");
    EXPECT_TRUE(voice.midi.empty());
}

// A key is held for a length of sound as the output plays it, not of wall
// time: a second of sound at 44.1 kHz is 44,100 frames after the key went
// down, however fast or slow the output renders them (here far faster than
// it would play). An output that renders nothing ends the hold after the
// length of wall time, and the key is let go.
TEST_F(VoiceConsole, ANoteLastsItsLengthOfRenderedSound)
{
    voice.outputs = {"WAV file"};
    voice.currentOutput = "WAV file";
    voice.rate = 44100.0;
    const struct {
        std::chrono::milliseconds length;
        std::uint64_t framesPerQuery;
        std::uint64_t held;  // the frames of sound the length is
    } cases[] = {
        {std::chrono::milliseconds(1000), 4410, 44100},
        {std::chrono::milliseconds(250), 256, 11025},
        {std::chrono::milliseconds(3), 4096, 132},
        {std::chrono::milliseconds(0), 256, 0},
        {std::chrono::milliseconds(50), 0, 0},
    };
    for (const auto &c : cases) {
        CLI::Models::setNoteLength(c.length);
        voice.framesPerQuery = c.framesPerQuery;
        voice.midi.clear();
        voice.midiFrames.clear();
        EXPECT_EQ(run("note 69"), "done:note key 69\n") << c.length.count() << " ms, " << c.framesPerQuery;
        ASSERT_EQ(voice.midi, (std::vector<std::vector<unsigned char>>{bytes({0x90, 69, 0x64}), bytes({0x80, 69, 0x64})}));
        const std::uint64_t held = voice.midiFrames[1] - voice.midiFrames[0];
        // At least the length, and at most the frames two more looks at the
        // output find (the one that starts the hold, the one that ends it).
        EXPECT_GE(held, c.held) << c.length.count() << " ms, " << c.framesPerQuery;
        EXPECT_LE(held, c.held + 2 * c.framesPerQuery) << c.length.count() << " ms, " << c.framesPerQuery;
    }
    CLI::Models::setNoteLength(std::chrono::milliseconds(0));
}

TEST_F(VoiceConsole, ParametersAreEditedKeptAndShown)
{
    voice.element("Piano", 1).element("Pad", 1);
    struct Case {
        const char *line;
        const char *printed;
    } cases[] = {
        {"voice-parameter #0", "Common Param 0=0\n"},
        {"voice-parameter #0 +5", "Common Param 0=5\n"},
        {"voice-parameter #0 ++", "Common Param 0=6\n"},
        {"voice-parameter common_param-0 _2", "Common Param 0=4\n"},
        {"voice-parameter -e #1 #3 7", "Element Param 3=7\n"},
        {"voice-parameter --element #1 --bank #0 #10 +4", "Bank Param 10=14\n"},
        {"voice-parameter -e #1 -b #0 #10 *", "Bank Param 10=0\n"},
        {"voice-parameter #0 'Warm", "Common Param 0=Warm\n"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(run(c.line), c.printed) << c.line;
    EXPECT_EQ(voice.common.parameters[0].text(), "Warm");
    EXPECT_EQ(voice.elements[1].parameters[3].value(), 7);

    // A parameter that does not exist changes nothing and prints the error.
    struct Missing {
        const char *line;
        const char *printed;
    } missing[] = {
        {"voice-parameter #49 3", "failed:voice-parameter no parameter \"#49\"\n"},
        {"voice-parameter nosuchparam 1", "failed:voice-parameter no parameter \"nosuchparam\"\n"},
        {"voice-parameter -e #1 #99 1", "failed:voice-parameter no parameter \"#99\"\n"},
    };
    for (const Missing &m : missing)
        EXPECT_EQ(run(m.line), m.printed) << m.line;
    EXPECT_EQ(voice.common.parameters[0].text(), "Warm");
}

TEST_F(VoiceConsole, AnElementThatHoldsTheMostBanksTakesNoMore)
{
    voice.element("Full", static_cast<int>(VSF::WAVEFORM::KEYBANK_LIMIT));
    const std::string wav = file("a.wav", ConsoleTest::makeWav(100)).toStdString();
    voice.calls.clear();
    EXPECT_EQ(run(("voice-add-bank -e #0 " + wav).c_str()),
              "failed:voice-add-bank element #0 holds the most banks an element can (16256)\n");
    EXPECT_EQ(voice.bankNum(0), VSF::WAVEFORM::KEYBANK_LIMIT);
    EXPECT_TRUE(voice.calls.empty()) << "nothing ran";
}

TEST_F(VoiceConsole, ElementAndBankCommandsCheckTheirPlaceFirst)
{
    voice.element("Piano", 2).element("Pad").element("Lead").element("Bass");
    const std::string wav = file("a.wav", ConsoleTest::makeWav(100)).toStdString();
    const std::string missingWav = dir.filePath(QStringLiteral("none.wav")).toStdString();
    struct Case {
        std::string line;
        std::string printed;
    } cases[] = {
        {"voice-remove-bank -e #0 #1", "failed:voice-remove-bank requires correct --bank <#index|name>\n"},
        {"voice-remove-bank -e #0 -b #0 #1", "done:voice-remove-bank element #0 bank #1\n"},
        {"voice-remove-bank -e #0 -b #0 #5", "failed:voice-remove-bank invalid bank#\n"},
        {"voice-assign-wave -e #0 -b #0", "failed:voice-assign-wave missing argument; usage: voice-assign-wave "
                                          "-e <element> -b <bank> <wave file>\n"},
        {"voice-assign-wave " + wav, "failed:voice-assign-wave requires correct --element <#index|name>\n"},
        {"voice-assign-wave -e #0 -b #1 " + missingWav, "failed:voice-assign-wave " + missingWav + ": no such file\n"},
        {"voice-assign-wave -e #0 -b #1 " + wav, "done:voice-assign-wave element #0 bank #1 " + wav + "\n"},
        {"voice-add-bank -e #0 " + wav, "done:voice-add-bank element #0 bank #2\n"},
        {"voice-add-bank -e #0 " + missingWav, "failed:voice-add-bank " + missingWav + ": no such file\n"},
        {"voice-add-bank -e Pad", "failed:voice-add-bank a bank needs a wave file\n"},
        {"voice-paste-element #2 #3", "failed:voice-paste-element unexpected argument \"#3\"; usage: "
                                      "voice-paste-element <element>\n"},
        {"voice-paste-element #2", "done:voice-paste-element #2\n"},
        {"voice-copy-element #0 Lead", "done:voice-copy-element #0 #2\n"},
        {"voice-delete-element #1 #5",
         "#0\tPiano\n#1\tPad\n#2\tLead\n#3\tBass\nfailed:voice-delete-element invalid element#\n"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(run(c.line.c_str()), c.printed) << c.line;
    ASSERT_EQ(voice.removals.size(), 1u);
    EXPECT_EQ(voice.removals[0], std::make_pair(std::uint64_t(0), std::uint64_t(1)));
    ASSERT_EQ(voice.assigned.size(), 1u);
    EXPECT_EQ(voice.assigned[0].bank, 1u);
    EXPECT_EQ(voice.assigned[0].path.toStdString(), wav);
    ASSERT_EQ(voice.added.size(), 2u);
    EXPECT_EQ(voice.added[1].element, 1u);
    EXPECT_TRUE(voice.added[1].path.isEmpty());
    EXPECT_EQ(voice.pastes, std::vector<std::uint64_t>{2});
    EXPECT_EQ(voice.selections, (std::vector<std::vector<std::uint64_t>>{{0, 2}}));
}

TEST_F(VoiceConsole, OutputDevicesAreListedAndChosenByIndexOrName)
{
    voice.outputs = {"Out A", "Out B", "Out C"};
    voice.currentOutput = "Out B";
    EXPECT_EQ(run("voice-output"), "-\t#0\t\"Out A\"\n*\t#1\t\"Out B\"\n-\t#2\t\"Out C\"\n");
    EXPECT_EQ(run("voice-output #2"), "done:voice-output Out C\n");
    // Only an output of the list is chosen.
    EXPECT_EQ(run("voice-output #7"), "failed:voice-output #7: no such audio output\n");
    EXPECT_EQ(run("voice-output WAV"), "failed:voice-output WAV: no such audio output\n");
    EXPECT_EQ(voice.outputsChosen, (std::vector<QString>{QStringLiteral("Out C")}));
}

TEST_F(Console, LaterSubsystemsAnswerUnavailableNeverSuccess)
{
    instruments({{"ARV-1", "Arvena"}});
    run("device-open");
    // Each names why it never runs here.
    const QRegularExpression unavailable(QStringLiteral("^unavailable:\\S+ \\S.*\n$"));
    for (const char *line :
         {"device-delete-target #0", "device-import-target some.n27", "device-search-target", "target-save"}) {
        const std::string printed = run(line);
        const std::string command = std::string(line).substr(0, std::string(line).find(' '));
        EXPECT_TRUE(unavailable.match(QString::fromStdString(printed)).hasMatch()) << line << ": " << printed;
        ASSERT_NE(CLI::Bridge::unavailability(command.c_str()), nullptr) << command;
        EXPECT_EQ(printed, "unavailable:" + command + " " + CLI::Bridge::unavailability(command.c_str()) + "\n");
    }
    // With no voice open the voice commands that change it say so.
    // Neither do those that read its parameters or play it: with no voice
    // the bytes of a message would go to no engine.
    for (const char *line : {"voice-close", "voice-save", "voice-midi 1", "voice-midi -N 60 100", "voice-parameter Volume",
                             "voice-parameter Volume 90", "voice-parameter #0", "voice-parameter -e #0 #0 1"})
        EXPECT_EQ(run(line), "failed:" + std::string(line).substr(0, std::string(line).find(' ')) + " no voice is open\n")
            << line;
    // No engine: no audio output to list or choose, and a note says that
    // nothing can sound (and waits for nothing).
    for (const char *line : {"voice-output", "voice-output Speakers", "note", "n"})
        EXPECT_EQ(run(line), "unavailable: audio output\n") << line;
    // With no target open there is nothing to send or write, and they say so.
    EXPECT_EQ(run("target-export-pack out.ppi"), "failed:target-export-pack no target is open\n");
    EXPECT_EQ(run("target-send-pack"), "failed:target-send-pack no target is open\n");
    // The facade's MIDI input port lists no devices yet: a port by name or by
    // number is refused, and nothing is chosen.
    EXPECT_EQ(run("voice-input"), "");
    EXPECT_EQ(run("voice-input NoSuchPort"), "failed:voice-input NoSuchPort: no such MIDI input\n");
    EXPECT_EQ(run("voice-input #3"), "failed:voice-input #3: no such MIDI input\n");
    EXPECT_EQ(run("voice-input"), "");
}

TEST_F(Console, LibraryPacksAreCreatedListedRenamedAndDeleted)
{
    EXPECT_EQ(run("root-size"), "0\n");
    EXPECT_EQ(run("root-view"), "");
    EXPECT_EQ(run("root-new-pack"), "done:root-new-pack My Pack\n");
    EXPECT_EQ(run("root-new-pack Strings"), "done:root-new-pack Strings\n");
    EXPECT_EQ(run("root-size"), "2\n");
    const std::vector<std::string> rows = lines("root-view");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_TRUE(QString::fromStdString(rows[0]).contains(QRegularExpression(QStringLiteral("^#0\t@\\d+\t\"My Pack\"\t\\S+\t0/0$"))))
        << rows[0];
    EXPECT_TRUE(QString::fromStdString(rows[1]).startsWith(QStringLiteral("#1\t@"))) << rows[1];

    const std::vector<std::string> query = lines("root-query strings");
    ASSERT_EQ(query.size(), 6u);
    EXPECT_EQ(query[1], "name=Strings");
    EXPECT_EQ(query[4], "count=0");

    EXPECT_EQ(run("root-edit-pack-name mypack Brass"), "done:root-edit-pack-name Brass\n");
    EXPECT_EQ(lines("root-query #0")[1], "name=Brass");
    EXPECT_EQ(run("root-delete-pack brass"), "done:root-delete-pack Brass\n");
    EXPECT_EQ(run("root-size"), "1\n");
    EXPECT_EQ(run("root-query #5"), run("root-view") + "failed:root-query no pack \"#5\"\n");
}

TEST_F(Console, InstrumentsAreListedQueriedAndNamedLoosely)
{
    instruments({{"ARV-0001", "Arvena"}, {"ZR60-0002", "ZELTA-R60"}});
    run("device-close");
    EXPECT_EQ(run("device-size"), "0\n");
    run("device-open");
    EXPECT_EQ(run("device-size"), "2\n");
    EXPECT_EQ(run("device-view"), "#0\tArvena\tARV-0001\tARV-0001\n#1\tZELTA-R60\tZR60-0002\tZR60-0002\n");
    EXPECT_EQ(run("device-query zelta_r60"), "ZR60-0002\nname=ZELTA-R60\nid=ZR60-0002\n");
    EXPECT_EQ(run("device-query ARVENA"), "ARV-0001\nname=Arvena\nid=ARV-0001\n");
    EXPECT_EQ(run("target-open zr 60"),
              "failed:target-open unexpected argument \"60\"; usage: target-open <#index|id|name>\n");
    EXPECT_EQ(run("target-open zr60"), "done:target-open ZELTA-R60 ZR60-0002\n");
    EXPECT_EQ(lines("target-view")[0], "ZR60-0002");
    EXPECT_EQ(lines("target-view")[1], "Target Name=ZELTA-R60");
    // No target: an empty instrument line and the three display lines.
    EXPECT_EQ(run("target-open #0"), "done:target-open Arvena ARV-0001\n");
    EXPECT_EQ(lines("target-view")[0], "ARV-0001");
    // A bare target-open is a usage error: it closes nothing.
    EXPECT_EQ(run("target-open").rfind("failed:target-open missing argument; usage: ", 0), 0u);
    EXPECT_EQ(lines("target-view")[0], "ARV-0001");
    EXPECT_EQ(run("target-close"), "done:target-close\n");
    // Closing again closes nothing, and says so.
    EXPECT_EQ(run("target-close"), "failed:target-close no target is open\n");
    const std::vector<std::string> none = lines("target-view");
    ASSERT_EQ(none.size(), 4u);
    EXPECT_EQ(none[0], "");
    EXPECT_EQ(none[1], "Target Name=");
    EXPECT_EQ(none[2].rfind("Wave Size=", 0), 0u);
    EXPECT_EQ(none[3].rfind("Wave Capacity=", 0), 0u);
    run("device-close");
    EXPECT_EQ(run("device-view"), "");
    EXPECT_EQ(run("target"), run("target-view"));
    EXPECT_EQ(run("target-query {k}"), "false\n");
    EXPECT_EQ(run("target-query"), "failed:target-query missing argument; usage: target-query <content key>\n");
}

TEST(ConsoleExportName, TitlesBecomeFileNamesInTheCurrentFolder)
{
    struct Case {
        QString title;
        const char *name;
    } cases[] = {
        {QStringLiteral("My Pack"), "My Pack"},
        {QStringLiteral("../../etc/passwd"), "_.._etc_passwd"},
        {QStringLiteral("a\\b"), "a_b"},
        {QStringLiteral("..."), "pack"},
        {QStringLiteral(".hidden"), "hidden"},
        {QString(), "pack"},
        {QString::fromUtf8("tab\there\x01" "x"), "tab_here_x"},
        {QString::fromUtf8("nul\0end", 7), "nul_end"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CLI::Bridge::fileName(c.title).toStdString(), c.name) << c.title.toStdString();
}

TEST_F(Console, UserWavesAreImportedListedAndRenamedForATarget)
{
    WaveTools::installWaveCodec();
    instruments({{"ARV-0001", "Arvena"}});
    run("device-open");
    // The target as the install targets register it in their store.
    facade.data.source.target->insert("", Database::Tag("ARV-0001", "", "", ""));
    const QString wav = file("Kick.wav", ConsoleTest::makeWav(2000));

    // No target bound: nothing is imported or renamed, and the line says why.
    const std::string closed = " no instrument's waves are open (wave-open opens them)\n";
    EXPECT_EQ(run(("wave-import-wave " + wav.toStdString()).c_str()), "failed:wave-import-wave" + closed);
    EXPECT_EQ(run("wave-import-wave missing.wav"), "failed:wave-import-wave" + closed);
    EXPECT_EQ(run("wave-rename-wave #0 Soft"), "failed:wave-rename-wave" + closed);
    EXPECT_EQ(run("wave-view"), "");
    EXPECT_EQ(run("wave-open arv"), "done:wave-open Arvena ARV-0001\n");
    EXPECT_EQ(run(("wave-import-wave " + wav.toStdString()).c_str()), "done:wave-import-wave Kick\n");
    const std::vector<std::string> rows = lines("wave-view");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_TRUE(QString::fromStdString(rows[0]).contains(
        QRegularExpression(QStringLiteral("^#0\tKick\t\\S+\t2000\t1\t16\t44100\t\\*\tx$"))))
        << rows[0];
    EXPECT_EQ(run("wave"), run("wave-view"));

    // A name is one word: a second one is refused, never dropped.
    EXPECT_EQ(run("wave-rename-wave kick Soft Pad"),
              "failed:wave-rename-wave unexpected argument \"Pad\"; a name typed here holds no blank (the line is split "
              "at blanks); usage: wave-rename-wave <#index|id|name> <name>\n");
    EXPECT_EQ(run("wave-rename-wave kick Soft"), "done:wave-rename-wave Soft\n");
    EXPECT_TRUE(QString::fromStdString(lines("wave-view")[0]).startsWith(QStringLiteral("#0\tSoft\t")));
    EXPECT_EQ(run("wave-rename-wave #1 Pad"), run("wave-view") + "failed:wave-rename-wave no wave \"#1\"\n");

    EXPECT_EQ(run("wave-close"), "done:wave-close\n");
    EXPECT_EQ(lines("wave-view").size(), 1u); // the rows stay until the next open
    // but are no instrument's to rename.
    EXPECT_EQ(run("wave-rename-wave #0 Pad"), "failed:wave-rename-wave" + closed);
    EXPECT_EQ(run("wave-re-open"), "done:wave-re-open\n");
    EXPECT_EQ(run("wave-view"), "");
}

TEST_F(Console, ApplicationViews)
{
    const std::vector<std::string> environment = lines("app-environment --verbose 2");
    ASSERT_EQ(environment.size(), 8u);
    const char *keys[] = {"profileLocation",   "settingLocation", "startupLocation",    "documentsLocation",
                          "temporaryLocation", "userName",        "applicationDirPath", "preInstalledDataPath"};
    for (std::size_t i = 0; i < 8; ++i)
        EXPECT_EQ(environment[i].substr(0, environment[i].find('=')), keys[i]);
    EXPECT_EQ(environment[0], "profileLocation=" + profile().toStdString());
    EXPECT_EQ(lines("app-environment -v 2"), environment);

    const std::vector<std::string> version = lines("app-version");
    ASSERT_EQ(version.size(), 12u);
    EXPECT_EQ(version[0].rfind("OriginalFileName=", 0), 0u);
    EXPECT_EQ(version[3], "ProductName=Ombrel");
    EXPECT_EQ(version[11].rfind("Comments=", 0), 0u);

    // Nothing on the clipboard: no formats, and none can be shown.
    EXPECT_EQ(run("app-clipboard"), "");
    EXPECT_EQ(run("app-clipboard #0"), "failed:app-clipboard the clipboard is empty\n");
}

TEST_F(Console, WithoutAnOutputStreamCommandsStillTakeEffect)
{
    CLI::Dispatcher silent(facade, "");
    silent("version");
    silent("root-new-pack Quiet");
    silent("root-view");
    silent("pack-open #9");
    EXPECT_EQ(output.str(), "");
    EXPECT_EQ(run("root-size"), "1\n");
}

TEST_F(Console, LibraryPacksAreTouchedAndExportedByTheirRows)
{
    run("root-new-pack One");
    // With no install target open there is nothing to choose the pack for:
    // the touch fails and selects nothing.
    EXPECT_EQ(run("root-touch-pack one"), "failed:root-touch-pack One: no target is open\n");
    EXPECT_TRUE(QString::fromStdString(lines("root-view")[0]).endsWith(QStringLiteral("\t0/0")));
    EXPECT_EQ(run("root-touch-pack"), "failed:root-touch-pack missing argument; usage: root-touch-pack <pack>\n");
    const std::string lsb = lines("root-query #0")[3].substr(4);
    EXPECT_EQ(run(("root-query @" + lsb).c_str()), run("root-query #0"));
    EXPECT_EQ(run("root-re-open"), "done:root-re-open\n");
    EXPECT_EQ(lines("root-view").size(), 1u);
}

TEST_F(Console, PackItemsAreImportedEditedMovedAndDeletedOnceEach)
{
    WaveTools::installWaveCodec();
    const std::string wav = file("Kick.wav", ConsoleTest::makeWav(500))
                                .toStdString();
    const std::string import = "pack-import-item " + wav;
    // No pack open: an empty list, and the commands that change a pack or
    // take an item of it say there is none.
    EXPECT_EQ(run("pack-view"), "");
    EXPECT_EQ(run("pack-size"), "0\n");
    for (const char *line : {"pack-close", "pack-delete-item #0", "pack-paste", "pack-create-voice V", "pack-query #0",
                             "pack-query Kick", "voice-open #0", "voice-open Lead"})
        EXPECT_EQ(run(line), "failed:" + std::string(line).substr(0, std::string(line).find(' ')) + " no pack is open\n")
            << line;
    EXPECT_EQ(run("pack-export-pack"), "failed:pack-export-pack no pack is open\n");
    // A good file, a file that is no content and a missing one: with no pack
    // open each says there is none, and the file is not looked at.
    const std::string text = file("Notes.txt", QByteArray("no audio")).toStdString();
    for (const std::string &path : {wav, text, wav + ".missing"})
        EXPECT_EQ(run(("pack-import-item " + path).c_str()), "failed:pack-import-item no pack is open\n") << path;

    run("root-new-pack Demo");
    EXPECT_EQ(run("pack-open demo"), "done:pack-open Demo\n");
    // The second and third take numbered names, and say so.
    for (const char *stored : {"", "Kick 001", "Kick 002"})
        EXPECT_EQ(run(import.c_str()),
                  (*stored == '\0' ? std::string()
                                    : std::string("warning:pack-import-item 1 item is stored under a numbered name, "
                                                  "the pack holding its own: \"Kick\" as \"") +
                                          stored + "\"\n") +
                      "done:pack-import-item " + wav + "\n");
    EXPECT_EQ(run("pack-size"), "3\n");
    const std::vector<std::string> rows = lines("pack-view");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_TRUE(QString::fromStdString(rows[0]).contains(QRegularExpression(QStringLiteral("^#0\tKick\t\\S+\t-\tx$"))))
        << rows[0];
    EXPECT_EQ(run("pack"), run("pack-view"));
    // No target to install on ("x"): a touch selects nothing, and says why.
    EXPECT_EQ(run("pack-touch-item #0"), "failed:pack-touch-item Kick: no target is open\n");
    EXPECT_EQ(lines("pack-view")[0], rows[0]) << "nothing is selected";
    const std::vector<std::string> query = lines("pack-query #0");
    ASSERT_EQ(query.size(), 8u);
    EXPECT_EQ(query[1], "name=Kick");
    EXPECT_EQ(query[3], "extension=wav");

    // Wrong items: the message, then the pack's list.
    const std::string list = run("pack-view");
    EXPECT_EQ(run("pack-edit-item-name #9 Snare"), list + "failed:pack-edit-item-name no item \"#9\"\n");
    EXPECT_EQ(run("pack-edit-item-name #0").rfind("failed:pack-edit-item-name missing argument after \"#0\"; ", 0), 0u);
    EXPECT_EQ(run("pack-move-item #0 #99"), list + "failed:pack-move-item no item \"#99\"\n");
    EXPECT_EQ(run("voice-open #7"), list + "failed:voice-open no item \"#7\"\n");
    EXPECT_EQ(run("pack-query nothing"), list + "failed:pack-query no item \"nothing\"\n");

    // Copies go through the application clipboard, which lists what it holds.
    EXPECT_EQ(run("pack-copy #1 #1"), "done:pack-copy \"Kick 001\"\n");
    const std::vector<std::string> board = lines("app-clipboard");
    ASSERT_FALSE(board.empty());
    EXPECT_EQ(board[0].rfind("#0\t", 0), 0u) << board[0];
    EXPECT_EQ(run("pack-paste"), "done:pack-paste \"Kick 003\"\n");
    EXPECT_EQ(run("pack-size"), "4\n");
    EXPECT_EQ(run("pack-delete-item #3"), "done:pack-delete-item \"Kick 003\"\n");

    EXPECT_EQ(run("pack-edit-item-name #0 Snare"), "done:pack-edit-item-name Snare\n");
    EXPECT_EQ(run("pack-move-item snare"), "done:pack-move-item snare\n"); // to the end
    EXPECT_TRUE(QString::fromStdString(lines("pack-view")[2]).startsWith(QStringLiteral("#2\tSnare\t")));

    // A row past the end, or a name of no item, fails the line: nothing is
    // deleted. A row named twice is acted on once.
    const std::string three = run("pack-view");
    EXPECT_EQ(run("pack-delete-item #0 #0 #7 nothing"), three + "failed:pack-delete-item no item \"#7\"\n");
    EXPECT_EQ(run("pack-delete-item NoSuchItem"), three + "failed:pack-delete-item no item \"NoSuchItem\"\n");
    EXPECT_EQ(run("pack-size"), "3\n");
    EXPECT_EQ(run("pack-delete-item #0 #0"), "done:pack-delete-item \"Kick 001\"\n");
    EXPECT_EQ(run("pack-size"), "2\n");
    EXPECT_EQ(run("pack-delete-item snare #0 snare").rfind("done:pack-delete-item ", 0), 0u);
    EXPECT_EQ(run("pack-size"), "0\n");

    EXPECT_EQ(run("pack-close"), "done:pack-close\n");
    EXPECT_EQ(run("pack-size"), "0\n");
    EXPECT_TRUE(QString::fromStdString(lines("root-view")[0]).endsWith(QStringLiteral("\t0/0")));
}

// A column of a row of a view ("#0", then the library's LSB or the pack's
// name, ...).
std::string columnOf(const std::string &row, int column)
{
    const QStringList columns = QString::fromStdString(row).split(QLatin1Char('\t'));
    return columns.size() > column ? columns[column].toStdString() : std::string();
}

// Packs and items are taken away only by their whole name or key (or "#"
// and a row, or "@" and an LSB): a name typed again after its row went, the
// beginning of a key, or a row number typed without its "#" reaches nothing,
// where reading a row (root-query, pack-query) still takes a beginning.
TEST_F(Console, PacksAndItemsAreTakenAwayOnlyByTheirWholeNameOrKey)
{
    WaveTools::installWaveCodec();
    EXPECT_EQ(run("root-new-pack Drums"), "done:root-new-pack Drums\n");
    EXPECT_EQ(run("root-new-pack Drums"), "done:root-new-pack Drums 001\n");
    EXPECT_EQ(run("root-delete-pack Drums"), "done:root-delete-pack Drums\n");
    std::string library = run("root-view");
    EXPECT_EQ(run("root-delete-pack Drums"), library + "failed:root-delete-pack no pack \"Drums\"\n");
    EXPECT_EQ(run("root-delete-pack drum"), library + "failed:root-delete-pack no pack \"drum\"\n");
    EXPECT_EQ(run("root-size"), "1\n");
    // Reading takes a beginning: the one pack left.
    const std::string key = columnOf(lines("root-view")[0], 3);
    ASSERT_EQ(key.size(), 38u) << key;
    EXPECT_EQ(lines("root-query Drums").at(0), key);
    const std::string start = key.substr(1, 4);
    EXPECT_EQ(run(("root-delete-pack " + start).c_str()),
              library + "failed:root-delete-pack no pack \"" + start + "\"\n");
    EXPECT_EQ(run(("root-delete-pack " + key.substr(1, 36)).c_str()), "done:root-delete-pack Drums 001\n");
    EXPECT_EQ(run("root-size"), "0\n");

    run("root-new-pack Kit");
    ASSERT_EQ(run("pack-open Kit"), "done:pack-open Kit\n");
    const std::string wav = file("Kick.wav", ConsoleTest::makeWav(500)).toStdString();
    for (int i = 0; i < 3; ++i)
        run(("pack-import-item " + wav).c_str());
    ASSERT_EQ(run("pack-size"), "3\n");
    EXPECT_EQ(run("pack-delete-item kick"), "done:pack-delete-item Kick\n");
    std::string items = run("pack-view");
    for (const char *line : {"pack-delete-item kick", "pack-cut kick", "pack-delete-item 1", "pack-cut 1", "pack-delete-item -"})
        EXPECT_EQ(run(line), items + "failed:" + std::string(line).substr(0, std::string(line).find(' ')) + " no item \"" +
                                 std::string(line).substr(std::string(line).find(' ') + 1) + "\"\n")
            << line;
    const std::string item = columnOf(lines("pack-view")[0], 2);
    ASSERT_FALSE(item.empty());
    EXPECT_EQ(run(("pack-delete-item " + item.substr(0, 5)).c_str()),
              items + "failed:pack-delete-item no item \"" + item.substr(0, 5) + "\"\n");
    EXPECT_EQ(run("pack-size"), "2\n");
    EXPECT_EQ(lines(("pack-query " + item.substr(0, 5)).c_str()).at(0), item);
    // A cut item leaves at the paste; a whole key takes the other away.
    EXPECT_EQ(run("pack-cut kick001"), "done:pack-cut \"Kick 001\"\n");
    EXPECT_EQ(run(("pack-delete-item " + columnOf(lines("pack-view")[1], 2)).c_str()), "done:pack-delete-item \"Kick 002\"\n");
    EXPECT_EQ(run("pack-size"), "1\n");
}

// An export that cannot write its file says why, as far as the system or
// the path's folder tells, for the library's, the pack's and the target's
// exports alike; an existing file is written over whole.
TEST_F(Console, AnExportThatCannotWriteItsFileSaysWhy)
{
    WaveTools::installWaveCodec();
    run("root-new-pack Demo");
    ASSERT_EQ(run("pack-open Demo"), "done:pack-open Demo\n");
    ASSERT_EQ(run(("pack-import-item " + file("Kick.wav", ConsoleTest::makeWav(500)).toStdString()).c_str()),
              "done:pack-import-item " + dir.filePath(QStringLiteral("Kick.wav")).toStdString() + "\n");
    const std::string folder = dir.path().toStdString();
    const std::string existing = file("old.ppf", QByteArray("old bytes")).toStdString();
    struct Case {
        std::string path;
        const char *why;
    } cases[] = {
        {folder + "/no-such-folder/out.ppf", "no such folder"},
        {folder, "a folder of that name is there"},
        {folder + "/" + std::string(300, 'n') + ".ppf", "the name is too long for the file system"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(run(("root-export-pack Demo " + c.path).c_str()), "failed:root-export-pack " + c.path + ": " + c.why + "\n");
        EXPECT_EQ(run(("pack-export-pack -o " + c.path + " Kick").c_str()),
                  "failed:pack-export-pack " + c.path + ": " + c.why + "\n");
    }
    EXPECT_EQ(run(("root-export-pack Demo " + existing).c_str()), "done:root-export-pack " + existing + "\n");
    QFile written(QString::fromStdString(existing));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_NE(written.readAll(), QByteArray("old bytes"));
}

// A line of a batch that holds a NUL byte is refused whole, never cut where
// the byte stands with the words after it dropped; the lines around it run.
TEST_F(Console, ABatchLineHoldingANulByteIsRefusedWhole)
{
    const std::string before = run("root-view");
    const std::string size = run("root-size");
    const std::string batch = std::string("root-new-pack A\0 --lsb 5\n", 25) + std::string("\0root-new-pack B\n", 17) +
                              "root-size\n" + std::string("root-size\0\n", 11);
    ASSERT_EQ(batch.size(), 25u + 17u + 10u + 11u);
    output.str(std::string());
    std::istringstream in(batch);
    dispatcher(in);
    EXPECT_EQ(output.str(), "failed:root-new-pack the line holds a NUL byte; nothing of it was run\n"
                            "failed: the line holds a NUL byte; nothing of it was run\n" +
                                size + "failed:root-size the line holds a NUL byte; nothing of it was run\n");
    EXPECT_EQ(run("root-view"), before) << "no pack was made";
    EXPECT_EQ(dispatcher.failures(), 3u);
}

// An export that names no items writes the whole open pack, as the line
// that says what it does reads; one that names some writes those.
namespace {

// Pack files are read through the converter program, as the program's.
class ExportConsole : public Console {
protected:
    ApplicationTest::ProgramWiring wiring;
    ApplicationTest::ConverterInUse converter{QStringLiteral(VORCAST_EXECUTABLE)};
};

} // namespace

TEST_F(ExportConsole, AnExportNamingNoItemsWritesTheWholePack)
{
    ASSERT_EQ(run("root-new-pack Demo"), "done:root-new-pack Demo\n");
    ASSERT_EQ(run("pack-open Demo"), "done:pack-open Demo\n");
    EXPECT_EQ(run("pack-export-pack -o empty.ppf"), "failed:pack-export-pack empty.ppf: nothing to export\n");
    for (const char *name : {"Kick", "Snare", "Hat"}) {
        const std::string wav = file((std::string(name) + ".wav").c_str(),
                                     ConsoleTest::makeWav(400 + 100 * std::uint32_t(std::strlen(name))))
                                    .toStdString();
        ASSERT_EQ(run(("pack-import-item " + wav).c_str()), "done:pack-import-item " + wav + "\n");
    }
    const std::string whole = dir.filePath(QStringLiteral("whole.ppf")).toStdString();
    const std::string some = dir.filePath(QStringLiteral("some.ppf")).toStdString();
    EXPECT_EQ(run(("pack-export-pack -o " + whole).c_str()), "done:pack-export-pack " + whole + "\n");
    EXPECT_EQ(run(("pack-export-pack -o " + some + " Snare").c_str()), "done:pack-export-pack " + some + "\n");
    ASSERT_EQ(run("pack-close"), "done:pack-close\n");
    for (const auto &exported : {std::make_pair(whole, "3\n"), std::make_pair(some, "1\n")}) {
        const std::vector<std::string> printed = lines(("root-import-pack " + exported.first).c_str());
        ASSERT_FALSE(printed.empty());
        ASSERT_EQ(printed.back(), "done:root-import-pack Demo 001") << exported.first;
        ASSERT_EQ(run("pack-open Demo 001").rfind("failed:", 0), 0u) << "a name of two words is no name";
        ASSERT_EQ(run("pack-open Demo001"), "done:pack-open Demo 001\n");
        EXPECT_EQ(run("pack-size"), exported.second) << exported.first;
        ASSERT_EQ(run("pack-close"), "done:pack-close\n");
        ASSERT_EQ(run("root-delete-pack Demo001"), "done:root-delete-pack Demo 001\n");
    }
}
