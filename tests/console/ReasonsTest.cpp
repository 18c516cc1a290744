// Reasons say the case: a folder, a pipe or a device given as a file says
// what it is; a voice command with no voice open, and a pack command with
// no pack open, say so whatever their arguments; an export a system folder
// will not take says so; words where one name goes tell how to reach the
// pack they name; and "help <command>" tells how a command is used and
// what it does.
#include "application/pack/DataModelPack.h"
#include "application/root/DataModelRoot.h"
#include "application/support/ProgramWiring.h"
#include "console/Bridge.h"
#include "console/Models.h"

#include "ConsoleFixture.h"
#include "TestVoice.h"
#include "Wav.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <string>
#include <vector>

using ConsoleTest::Console;

namespace {

class Reasons : public Console {
protected:
    ApplicationTest::ProgramWiring wiring;

    std::string last(const std::string &line)
    {
        const std::vector<std::string> printed = lines(line.c_str());
        return printed.empty() ? std::string() : printed.back();
    }
};

class VoiceReasons : public Reasons {
protected:
    VoiceReasons() { CLI::Models::useVoice(&voice); }
    ConsoleTest::Voice voice;
};

} // namespace

TEST_F(VoiceReasons, AFolderAPipeOrADeviceGivenAsAFileSaysWhatItIs)
{
    openWaves("ARV-0001", "Arvena");
    ASSERT_EQ(run("root-new-pack Demo"), "done:root-new-pack Demo\n");
    voice.element("Piano", 2);
    for (const NoFile &f : noFiles()) {
        for (const std::string command :
             {"wave-import-wave ", "voice-add-bank -e #0 ", "voice-assign-wave -e #0 -b #0 ", "root-edit-pack-icon Demo "}) {
            const std::string name = command.substr(0, command.find(' '));
            EXPECT_EQ(last(command + f.path), "failed:" + name + " " + f.path + ": " + f.reason) << command << f.path;
        }
    }
}

TEST_F(Reasons, WithNothingOpenTheReasonSaysSoWhateverTheArguments)
{
    const std::string wav = file("Kick.wav", ConsoleTest::makeWav(500)).toStdString();
    struct Case {
        const char *line;
        const char *reason;
    } cases[] = {
        {"voice-add-bank -e #0 Kick.wav", "no voice is open"},
        {"voice-add-bank -e #7", "no voice is open"},
        {"voice-assign-wave -e #0 -b #0 Kick.wav", "no voice is open"},
        {"voice-remove-bank -e #0 -b #0", "no voice is open"},
        {"voice-copy-element #0", "no voice is open"},
        {"voice-cut-element #0", "no voice is open"},
        {"voice-delete-element Foo", "no voice is open"},
        {"voice-paste-element #0", "no voice is open"},
        {"voice-parameter Volume", "no voice is open"},
        {"pack-export-pack Foo", "no pack is open"},
        {"pack-export-pack -o out.ppf Foo", "no pack is open"},
        {"pack-edit-item-name Foo Bar", "no pack is open"},
        {"pack-edit-item-name Foo #1", "no pack is open"},
        {"pack-query Foo", "no pack is open"},
        {"pack-delete-item Foo", "no pack is open"},
        {"pack-copy Foo", "no pack is open"},
        {"pack-cut Foo", "no pack is open"},
        {"pack-touch-item Foo", "no pack is open"},
        {"pack-move-item Foo Bar", "no pack is open"},
        {"pack-create-voice Lead", "no pack is open"},
        {"pack-create-drum Kit 12", "no pack is open"},
        {"pack-paste", "no pack is open"},
        {"pack-close", "no pack is open"},
        {"pack-import-item Kick.wav", "no pack is open"},
        {"root-move-item Foo", "no pack is open"},
        {"voice-open Foo", "no pack is open"},
    };
    for (const Case &c : cases) {
        const std::string line = c.line;
        const std::string command = line.substr(0, line.find(' '));
        EXPECT_EQ(run(line.c_str()), "failed:" + command + " " + c.reason + "\n") << line;
    }
}

TEST_F(Reasons, AnExportASystemFolderWillNotTakeSaysWhy)
{
    ASSERT_EQ(run("root-new-pack Demo"), "done:root-new-pack Demo\n");
    ASSERT_EQ(run("pack-open Demo"), "done:pack-open Demo\n");
    for (const char *line : {"root-export-pack Demo /proc/x.ppf", "pack-export-pack -o /proc/x.ppf"}) {
        const std::string printed = run(line);
        const std::string command = std::string(line).substr(0, std::string(line).find(' '));
        EXPECT_EQ(printed.rfind("failed:" + command + " /proc/x.ppf: ", 0), 0u) << printed;
        EXPECT_EQ(printed.find("the file could not be written"), std::string::npos) << printed;
        EXPECT_EQ(printed.find("\n"), printed.size() - 1) << printed;
    }
}

TEST_F(Reasons, WordsWhereOneNameGoesTellHowToReachThePack)
{
    ASSERT_EQ(run("root-new-pack"), "done:root-new-pack My Pack\n");
    ASSERT_EQ(run("pack-open My"), "done:pack-open My Pack\n");
    ASSERT_EQ(run("pack-create-voice Grand"), "done:pack-create-voice Grand\n");
    ASSERT_EQ(run("pack-edit-item-name Grand Piano2"), "done:pack-edit-item-name Piano2\n");
    const std::string key = lines("root-query #0").at(0);
    EXPECT_EQ(run("pack-open My Pack"), "failed:pack-open unexpected argument \"Pack\"; \"My Pack\" is reached by its "
                                        "row #0, its key or MyPack; usage: pack-open <#index|@lsb|key|name>\n");
    EXPECT_EQ(run("root-edit-pack-name My Pack Other"),
              "failed:root-edit-pack-name unexpected argument \"Other\"; \"My Pack\" is reached by its row #0, its key "
              "or MyPack; usage: root-edit-pack-name <pack> <name>\n");
    EXPECT_EQ(run("root-delete-pack no such pack"),
              "failed:root-delete-pack unexpected argument \"such\"; usage: root-delete-pack <pack>\n");
    EXPECT_EQ(run("root-size"), "1\n");
}

TEST_F(Reasons, HelpTellsHowEachCommandIsUsedAndWhatItDoes)
{
    for (const CLI::Bridge::Invoker *entry = CLI::Bridge::begin(); entry != CLI::Bridge::end(); ++entry) {
        const std::vector<std::string> printed = lines((std::string("help ") + entry->name).c_str());
        ASSERT_EQ(printed.size(), 2u) << entry->name;
        EXPECT_EQ(printed[0], "usage: " + entry->usage());
        EXPECT_GT(printed[1].size(), 15u) << entry->name;
        EXPECT_EQ(printed[1].back(), '.') << entry->name << ": one sentence";
        EXPECT_EQ(printed[1].find("usage"), std::string::npos) << entry->name;
    }
    EXPECT_EQ(lines("help pack-touch-item").at(1),
              "Chooses the named items for installation on the open target, or unchooses them.");
    EXPECT_EQ(run("help nosuch"), "failed:help no command \"nosuch\"; \"help\" lists them\n");
}

// A name with blanks, which the window makes and a file's name gives, is
// reached on the console by its row, its key and the name without its
// blanks, as the reason for the words it was split into says.
TEST_F(Reasons, ANameWithBlanksIsReachedAsTheReasonSays)
{
    Application::DataModelRoot::Command::NewPack::ArgumentType strings;
    strings.name = QStringLiteral("My Strings");
    facade.data.model.root->command<Application::DataModelRoot::Command::NewPack>()(strings);
    ASSERT_EQ(run("root-new-pack Brass"), "done:root-new-pack Brass\n");
    ASSERT_EQ(lines("root-query #1").at(1), "name=My Strings");
    const std::string key = lines("root-query #1").at(0);
    EXPECT_EQ(run("pack-open My Strings"),
              "failed:pack-open unexpected argument \"Strings\"; \"My Strings\" is reached by its row #1, its key or "
              "MyStrings; usage: pack-open <#index|@lsb|key|name>\n");
    for (const std::string &form : {std::string("#1"), key, std::string("MyStrings")})
        EXPECT_EQ(run(("pack-open " + form).c_str()), "done:pack-open My Strings\n") << form;

    // An item of the open pack likewise.
    facade.data.model.pack->command<Application::DataModelPack::Command::CreateVoice>()(QStringLiteral("Grand Piano"));
    ASSERT_EQ(lines("pack-view").size(), 1u);
    EXPECT_EQ(run("voice-open Grand Piano"),
              "failed:voice-open unexpected argument \"Piano\"; \"Grand Piano\" is reached by its row #0, its key or "
              "GrandPiano; usage: voice-open <#index|key|name>\n");
    EXPECT_EQ(lines("pack-query GrandPiano").at(1), "name=Grand Piano");

    // The name without its blanks is offered only where no earlier row's
    // name takes it ("STRINGSHALL" does, case and blanks aside).
    ASSERT_EQ(run("pack-create-voice STRINGSHALL"), "done:pack-create-voice STRINGSHALL\n");
    facade.data.model.pack->command<Application::DataModelPack::Command::CreateVoice>()(QStringLiteral("Strings Hall"));
    const std::vector<std::string> items = lines("pack-view");
    ASSERT_EQ(items.size(), 3u);
    std::size_t spaced = items.size(), bare = items.size();
    for (std::size_t row = 0; row < items.size(); ++row) {
        if (items[row].find("\t\"Strings Hall\"\t") != std::string::npos)
            spaced = row;
        if (items[row].find("\tSTRINGSHALL\t") != std::string::npos)
            bare = row;
    }
    ASSERT_LT(spaced, items.size());
    ASSERT_LT(bare, items.size());
    const std::string reached = "\"Strings Hall\" is reached by its row #" + std::to_string(spaced) +
                                (bare < spaced ? " or its key" : ", its key or StringsHall");
    EXPECT_EQ(run("voice-open Strings Hall"),
              "failed:voice-open unexpected argument \"Hall\"; " + reached + "; usage: voice-open <#index|key|name>\n");
    EXPECT_EQ(lines("pack-query StringsHall").at(1), bare < spaced ? "name=STRINGSHALL" : "name=Strings Hall");
    EXPECT_EQ(run("root-size"), "2\n");
}
