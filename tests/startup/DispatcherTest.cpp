// The console dispatcher as far as the start-up and the prompt use it.
#include "console/Dispatcher.h"
#include "console/Parser.h"
#include "application/facade/Facade.h"

#include "foundation/MessageCapture.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>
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
    // Words it does not take are refused, never dropped.
    dispatcher("version ignored words");
    EXPECT_EQ(take(), "failed:version unexpected argument \"ignored\"; usage: version\n");
    EXPECT_EQ(dispatcher.failures(), 1u);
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

TEST_F(ConsoleDispatcher, HelpListsTheCommandsAndUnknownWordsFail)
{
    std::ostringstream list;
    CLI::Dispatcher::help(list);
    EXPECT_EQ(list.str().substr(0, 2), "?\n");
    for (const char *line : {"help", "?"}) {
        dispatcher(line);
        EXPECT_EQ(take(), list.str() + "help <command> tells how a command is used and what it does.\n") << line;
    }
    for (const char *word : {"pack-ls", "HELP"}) {
        dispatcher(word);
        EXPECT_EQ(take(), "failed:" + std::string(word) + " unknown command; \"help\" lists them\n") << word;
    }
    dispatcher(" version ");
    EXPECT_EQ(take(), "Ombrel 1.0\n") << "blanks at the ends of a line are no words";
    EXPECT_EQ(dispatcher.failures(), 2u);
    EXPECT_FALSE(dispatcher.isStopped());
}

TEST_F(ConsoleDispatcher, StreamSkipsEmptyLinesAndStopsAtExit)
{
    std::istringstream in("version\n\n   \nexit\nversion\n");
    dispatcher(in);
    // A line of blanks holds no word: it does nothing.
    EXPECT_EQ(take(), "Ombrel 1.0\n");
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
    // The file that could not run fails the batch line, after the others.
    EXPECT_EQ(take(), "Ombrel 1.0\nOmbrel 1.0\nfailed:batch " + dir.filePath("missing.txt").toStdString() +
                          ": no such file\n");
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

// Width, not only depth: a file that names itself twice, or two files that
// name each other twice, would run an exponential number of times. A file
// already running is refused, so each runs once and the whole ends at once.
TEST_F(ConsoleDispatcher, BatchFilesAlreadyRunningAreRefused)
{
    const QString twice = dir.filePath(QStringLiteral("twice.txt"));
    file("twice.txt", "version\nbatch " + twice.toLocal8Bit() + " " + twice.toLocal8Bit() + "\n");
    const QString a = dir.filePath(QStringLiteral("a.txt"));
    const QString b = dir.filePath(QStringLiteral("b.txt"));
    file("a.txt", "version\nbatch " + b.toLocal8Bit() + " " + b.toLocal8Bit() + "\n");
    // The same file by another spelling of its path is the same file.
    file("b.txt", "version\nbatch " + a.toLocal8Bit() + " " + dir.path().toLocal8Bit() + "/./a.txt\n");
    struct Case {
        QString start;
        std::string output;
    };
    const std::string refusedA = "failed:batch " + a.toStdString() + ": already running; " + dir.path().toStdString() +
                                 "/./a.txt: already running\n";
    // Each batch ends saying which of its lines failed.
    const std::string bFailed = "failed:batch " + b.toStdString() + ": line 2 failed; " + b.toStdString() +
                                ": line 2 failed\n";
    for (const Case &c : {Case{twice, "Ombrel 1.0\nfailed:batch " + twice.toStdString() + ": already running; " +
                                          twice.toStdString() + ": already running\nfailed:batch " +
                                          twice.toStdString() + ": line 2 failed\n"},
                          Case{a, "Ombrel 1.0\nOmbrel 1.0\n" + refusedA + "Ombrel 1.0\n" + refusedA + bFailed +
                                      "failed:batch " + a.toStdString() + ": line 2 failed\n"}}) {
        TestSupport::MessageCapture capture;
        dispatcher(("batch " + c.start.toLocal8Bit()).constData());
        EXPECT_EQ(take(), c.output) << c.start.toStdString();
        EXPECT_FALSE(dispatcher.isStopped());
        bool refused = false;
        for (const auto &message : capture.messages()) {
            refused = refused || message.text.startsWith(QStringLiteral("batch: already running:"));
            EXPECT_EQ(message.file, "CLI/Dispatcher");
        }
        EXPECT_TRUE(refused);
    }
}

// Devices and folders are no batch files: /dev/zero would be one endless line.
TEST_F(ConsoleDispatcher, OnlyRegularFilesRunAsBatchFiles)
{
    const QString good = file("good.txt", "version\n");
    TestSupport::MessageCapture capture;
    dispatcher(("batch /dev/zero " + dir.path().toLocal8Bit() + " " + good.toLocal8Bit()).constData());
    EXPECT_EQ(take(), "Ombrel 1.0\nfailed:batch /dev/zero: a device, not a file; " + dir.path().toStdString() +
                          ": a folder, not a file\n");
    const auto messages = capture.messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].text, QStringLiteral("unavailable: /dev/zero"));
    EXPECT_TRUE(messages[1].text.startsWith(QStringLiteral("unavailable:")));
}

// The start-up's batch file counts as running too.
TEST_F(ConsoleDispatcher, StartUpBatchFileNamingItselfRunsOnce)
{
    const QString path = file("self.txt", "");
    file("self.txt", "version\nbatch " + path.toLocal8Bit() + " " + path.toLocal8Bit() + "\n");
    std::ifstream in(path.toLocal8Bit().constData());
    TestSupport::MessageCapture capture;
    dispatcher(in, path.toLocal8Bit().constData());
    EXPECT_EQ(take(), "Ombrel 1.0\nfailed:batch " + path.toStdString() + ": already running; " + path.toStdString() +
                          ": already running\n");
}

TEST_F(ConsoleDispatcher, FailuresAreLoggedWithTheirSourceAndAReadableType)
{
    TestSupport::MessageCapture capture;
    const QString missing = dir.filePath(QStringLiteral("missing.txt"));
    dispatcher(("batch " + missing.toLocal8Bit()).constData());
    const auto messages = capture.messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].file, "CLI/Dispatcher");
    EXPECT_GT(messages[0].line, 0);
    EXPECT_EQ(CLI::typeName(typeid(std::runtime_error)), "std::runtime_error");
    EXPECT_EQ(CLI::typeName(typeid(std::out_of_range)), "std::out_of_range");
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
