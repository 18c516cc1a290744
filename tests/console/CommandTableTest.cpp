// The command table: its order, each name finding itself, the command list
// and how unknown words are answered.
#include "console/Bridge.h"
#include "console/Dispatcher.h"

#include "ConsoleFixture.h"

#include <cstring>
#include <iterator>

using ConsoleTest::Console;

TEST(ConsoleCommandTable, NamesAreInByteOrderAndEachFindsItself)
{
    const CLI::Bridge::Invoker *first = CLI::Bridge::begin();
    const CLI::Bridge::Invoker *last = CLI::Bridge::end();
    EXPECT_EQ(std::distance(first, last), 83);
    for (const CLI::Bridge::Invoker *entry = first; entry != last; ++entry) {
        if (entry + 1 != last) {
            EXPECT_TRUE(*entry < entry[1]) << entry->name << " / " << entry[1].name;
            EXPECT_FALSE(entry[1] < *entry) << entry->name;
        }
        EXPECT_EQ(CLI::Bridge::find(entry->name), entry) << entry->name;
        EXPECT_TRUE(static_cast<bool>(entry->handler)) << entry->name;
    }
    for (const char *unknown : {"", "pac", "pack-ls", "HELP", "voice-", "wave-view-x", "~"})
        EXPECT_EQ(CLI::Bridge::find(unknown), nullptr) << unknown;

    // A name precedes every longer name that begins with it.
    EXPECT_TRUE((CLI::Bridge::Invoker{"pack", nullptr, nullptr, {}} < CLI::Bridge::Invoker{"pack-close", nullptr, nullptr, {}}));
    EXPECT_TRUE((CLI::Bridge::Invoker{"n", nullptr, nullptr, {}} < CLI::Bridge::Invoker{"note", nullptr, nullptr, {}}));
}

TEST_F(Console, HelpListsTheCommandsAndTellsAUsageLineAndUnknownWordsFail)
{
    std::ostringstream list;
    CLI::Dispatcher::help(list);
    const std::string names = list.str();
    EXPECT_EQ(names.substr(0, 2), "?\n");
    EXPECT_EQ(names.substr(names.size() - 10), "wave-view\n");
    // After the names, one line says how to learn what one does.
    for (const char *line : {"help", "?", " help ", "help\r"})
        EXPECT_EQ(run(line), names + "help <command> tells how a command is used and what it does.\n") << line;

    struct Case {
        const char *line;
        const char *printed;
    } cases[] = {
        {"help root-new-pack",
         "usage: root-new-pack [<name>]\nMakes a new, empty pack in the library (\"My Pack\" unless named).\n"},
        {"? pack-edit-item-name", "usage: pack-edit-item-name <item> <name>\nRenames an item of the open pack.\n"},
        {"help version", "usage: version\nShows the program's name, version and build time.\n"},
        {"help voice-add-bank", "usage: voice-add-bank -e <element> [<wave file>]\n"
                                "Adds a bank to an element of the voice being edited, with a wave file in it.\n"},
        {"help nosuch", "failed:help no command \"nosuch\"; \"help\" lists them\n"},
        {"help pack-view extra", "failed:help unexpected argument \"extra\"; usage: help [<command>]\n"},
        {"pack-ls", "failed:pack-ls unknown command; \"help\" lists them\n"},
        {"pac", "failed:pac unknown command; \"help\" lists them\n"},
        {"HELP", "failed:HELP unknown command; \"help\" lists them\n"},
        {"", ""},
        {"#", ""},
        {"# help", ""},
        {"   ", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(run(c.line), c.printed) << c.line;
}

TEST_F(Console, EveryCommandHasAUsageLineThatNamesIt)
{
    for (const CLI::Bridge::Invoker *entry = CLI::Bridge::begin(); entry != CLI::Bridge::end(); ++entry) {
        const std::string usage = entry->usage();
        EXPECT_EQ(usage.substr(0, std::strlen(entry->name)), entry->name);
        EXPECT_EQ(run(("help " + std::string(entry->name)).c_str()),
                  "usage: " + usage + "\n" + CLI::Bridge::purpose(entry->name) + "\n")
            << entry->name;
        // No quoting on a console line: no usage shows a quoted name.
        EXPECT_EQ(usage.find('"'), std::string::npos) << usage;
        EXPECT_LE(entry->fewest, entry->most) << entry->name;
    }
}

TEST_F(Console, ShortFormsRunTheirLongLineAndDropTheirWords)
{
    struct Case {
        const char *shortForm;
        const char *longForm;
    } cases[] = {
        {"device", "device-view"},     {"pack", "pack-view"},   {"root", "root-view"},
        {"target", "target-view"},     {"wave -a", "wave-view"}, {"voice", "voice-view -p"},
        {"voice -a -s", "voice-view -p"},
    };
    instruments({{"ARV-1", "Arvena"}});
    run("device-open");
    run("root-new-pack First");
    for (const Case &c : cases)
        EXPECT_EQ(run(c.shortForm), run(c.longForm)) << c.shortForm;
}

TEST_F(Console, QuitAndVersion)
{
    EXPECT_EQ(run("version"), "Ombrel test\n");
    for (const char *line : {"exit", "q", "quit"}) {
        CLI::Dispatcher fresh(facade, output, "x");
        fresh.setStatus(7);
        fresh(line);
        EXPECT_TRUE(fresh.isStopped()) << line;
        EXPECT_EQ(fresh.status(), 0) << line;
    }
}

TEST_F(Console, BatchNestingStopsAtItsDepthBoundAndSaysSo)
{
    // Forty files, each printing the version and running the next.
    const int files = 40;
    for (int i = 0; i < files; ++i) {
        const QByteArray next = i + 1 < files ? "batch " + dir.filePath(QStringLiteral("b%1").arg(i + 1)).toUtf8() + "\n"
                                              : QByteArray();
        file(QStringLiteral("b%1").arg(i).toUtf8().constData(), "version\n" + next);
    }
    const std::string line = "batch " + dir.filePath(QStringLiteral("b0")).toStdString();
    const std::vector<std::string> printed = lines(line.c_str());
    const std::size_t depth = CLI::Dispatcher::kMaxBatchDepth;
    ASSERT_EQ(printed.size(), depth + 1 + depth);
    for (std::size_t i = 0; i < depth; ++i)
        EXPECT_EQ(printed[i], "Ombrel test") << i;
    // The file past the bound is refused by the batch line that named it,
    // and every batch above it ends saying which of its lines failed.
    EXPECT_EQ(printed[depth], "failed:batch " + dir.filePath(QStringLiteral("b32")).toStdString() +
                                  ": batch files nest at most 32 deep");
    for (std::size_t i = 0; i < depth; ++i)
        EXPECT_EQ(printed[depth + 1 + i], "failed:batch " +
                                              dir.filePath(QStringLiteral("b%1").arg(depth - 1 - i)).toStdString() +
                                              ": line 2 failed")
            << i;
    EXPECT_EQ(dispatcher.failures(), 1u + depth);

    // Work after the bound is refused goes on in the outer files.
    file("outer", ("batch " + dir.filePath(QStringLiteral("b0")).toUtf8() + "\nversion\n"));
    const std::vector<std::string> outer = lines(("batch " + dir.filePath(QStringLiteral("outer")).toStdString()).c_str());
    ASSERT_EQ(outer.size(), (depth - 1) + 1 + (depth - 1) + 1 + 1);
    EXPECT_EQ(outer[depth - 1], "failed:batch " + dir.filePath(QStringLiteral("b31")).toStdString() +
                                    ": batch files nest at most 32 deep");
    EXPECT_EQ(outer[outer.size() - 3], "failed:batch " + dir.filePath(QStringLiteral("b0")).toStdString() +
                                           ": line 2 failed");
    EXPECT_EQ(outer[outer.size() - 2], "Ombrel test");
    EXPECT_EQ(outer.back(), "failed:batch " + dir.filePath(QStringLiteral("outer")).toStdString() + ": line 1 failed");
}

TEST_F(Console, BatchFilesThatCannotRunFailByName)
{
    const QString missing = dir.filePath(QStringLiteral("missing.txt"));
    const QString self = file("self", "version\nbatch " + dir.filePath(QStringLiteral("self")).toUtf8() + "\n");
    const QString empty = file("empty", "");
    const QString good = file("good", "version\nroot-size\n");
    struct Case {
        std::string line;
        std::string last;
    } cases[] = {
        {"batch " + missing.toStdString(), "failed:batch " + missing.toStdString() + ": no such file"},
        {"batch " + dir.path().toStdString(), "failed:batch " + dir.path().toStdString() + ": a folder, not a file"},
        {"batch " + self.toStdString(), "failed:batch " + self.toStdString() + ": line 2 failed"},
        {"batch " + empty.toStdString(), "done:batch " + empty.toStdString()},
        // Every line of it succeeded: the batch ends with its own line.
        {"batch " + good.toStdString(), "done:batch " + good.toStdString()},
        {"batch " + good.toStdString() + " " + empty.toStdString(),
         "done:batch " + good.toStdString() + " " + empty.toStdString()},
        {"batch", "failed:batch missing argument; usage: batch <file>..."},
    };
    for (const Case &c : cases) {
        const std::vector<std::string> printed = lines(c.line.c_str());
        ASSERT_FALSE(printed.empty()) << c.line;
        EXPECT_EQ(printed.back(), c.last) << c.line;
    }
    EXPECT_EQ(dispatcher.failures(), 5u) << "the line of the file naming itself, then the file";
}
