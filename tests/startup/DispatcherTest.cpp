// The console dispatcher as far as the start-up and the prompt use it.
#include "console/Dispatcher.h"
#include "console/Parser.h"
#include "Application/Facade/Facade.h"

#include "foundation/MessageCapture.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sstream>

namespace {

class ConsoleDispatcher : public ::testing::Test {
protected:
    ConsoleDispatcher() : facade(Application::Environment(), nullptr), dispatcher(facade, output, "Ombrel 1.0") {}

    std::string take()
    {
        const std::string text = output.str();
        output.str(std::string());
        return text;
    }

    QString file(const char *name, const QByteArray &content)
    {
        const QString path = dir.filePath(QString::fromUtf8(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return path;
    }

    QTemporaryDir dir;
    Application::Facade facade;
    std::ostringstream output;
    CLI::Dispatcher dispatcher;
};

} // namespace

TEST_F(ConsoleDispatcher, EmptyAndCommentLinesDoNothing)
{
    for (const char *line : {static_cast<const char *>(nullptr), "", "#", "# version"})
        dispatcher(line);
    EXPECT_EQ(take(), "");
    EXPECT_FALSE(dispatcher.isStopped());
}

TEST_F(ConsoleDispatcher, VersionWritesTheName)
{
    dispatcher("version");
    EXPECT_EQ(take(), "Ombrel 1.0\n");
    dispatcher("version ignored words");
    EXPECT_EQ(take(), "Ombrel 1.0\n");
}

TEST_F(ConsoleDispatcher, QuitCommandsStopWithStatusZero)
{
    for (const char *line : {"exit", "q", "quit"}) {
        CLI::Dispatcher fresh(facade, output, "x");
        fresh.setStatus(5);
        fresh(line);
        EXPECT_TRUE(fresh.isStopped()) << line;
        EXPECT_EQ(fresh.status(), 0) << line;
    }
    EXPECT_EQ(take(), "");
}

TEST_F(ConsoleDispatcher, UnknownWordsAndHelpListTheCommands)
{
    std::ostringstream list;
    CLI::Dispatcher::help(list);
    EXPECT_EQ(list.str().substr(0, 2), "?\n");
    for (const char *line : {"help", "?", "pack-ls", "HELP", " version"}) {
        dispatcher(line);
        EXPECT_EQ(take(), list.str()) << line;
    }
    EXPECT_FALSE(dispatcher.isStopped());
}

TEST_F(ConsoleDispatcher, StreamSkipsEmptyLinesAndStopsAtExit)
{
    std::istringstream in("version\n\n   \nexit\nversion\n");
    dispatcher(in);
    // A line of blanks is dispatched: its first word is empty, so it lists.
    std::ostringstream list;
    CLI::Dispatcher::help(list);
    EXPECT_EQ(take(), "Ombrel 1.0\n" + list.str());
    EXPECT_TRUE(dispatcher.isStopped());
}

TEST_F(ConsoleDispatcher, BatchCommandRunsFilesInOrderAndSkipsMissingOnes)
{
    const QString first = file("first.txt", "version\n");
    const QString third = file("third.txt", "version\nexit\n");
    const QString fourth = file("fourth.txt", "version\n");
    const QByteArray line = "batch " + first.toLocal8Bit() + " " + dir.filePath("missing.txt").toLocal8Bit() + " "
        + third.toLocal8Bit() + " " + fourth.toLocal8Bit();
    TestSupport::MessageCapture capture;
    dispatcher(line.constData());
    EXPECT_EQ(take(), "Ombrel 1.0\nOmbrel 1.0\n");
    EXPECT_TRUE(dispatcher.isStopped());
    EXPECT_EQ(dispatcher.status(), 0);
    const auto messages = capture.messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].text.startsWith(QStringLiteral("unavailable:")));
}

TEST_F(ConsoleDispatcher, SelfNamingBatchEndsInsteadOfRecursingForever)
{
    const QString path = dir.filePath(QStringLiteral("loop.txt"));
    file("loop.txt", "version\nbatch " + path.toLocal8Bit() + "\n");
    TestSupport::MessageCapture capture;
    dispatcher(("batch " + path.toLocal8Bit()).constData());
    EXPECT_FALSE(dispatcher.isStopped());
    EXPECT_FALSE(capture.messages().empty());
    EXPECT_GT(take().size(), 0u);
}

TEST_F(ConsoleDispatcher, WithoutOutputEverythingIsDiscarded)
{
    CLI::Dispatcher silent(facade, "name");
    silent("version");
    silent("help");
    EXPECT_TRUE(silent.out().good());
    silent("exit");
    EXPECT_TRUE(silent.isStopped());
    EXPECT_EQ(take(), "");
}
