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

TEST_F(Console, HelpAndUnknownWordsPrintTheCommandList)
{
    std::ostringstream list;
    CLI::Dispatcher::help(list);
    const std::string names = list.str();
    EXPECT_EQ(names.substr(0, 2), "?\n");
    EXPECT_EQ(names.substr(names.size() - 10), "wave-view\n");
    for (const char *line : {"help", "?", "pack-ls", "pac", "HELP", " pack-view"})
        EXPECT_EQ(run(line), names) << line;
    for (const char *line : {"", "#", "# help"})
        EXPECT_EQ(run(line), "") << line;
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

TEST_F(Console, BatchNestingStopsAtItsDepthBound)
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
    EXPECT_EQ(printed.size(), CLI::Dispatcher::kMaxBatchDepth);

    // Work after the bound is refused goes on in the outer files.
    file("outer", ("batch " + dir.filePath(QStringLiteral("b0")).toUtf8() + "\nversion\n"));
    EXPECT_EQ(lines(("batch " + dir.filePath(QStringLiteral("outer")).toStdString()).c_str()).size(),
              CLI::Dispatcher::kMaxBatchDepth);
}
