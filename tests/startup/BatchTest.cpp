// The start-up's batch file: lines run until exit, empty and missing files,
// relative paths.
#include "console/Dispatcher.h"
#include "startup/Arguments.h"
#include "application/facade/Facade.h"

#include "foundation/MessageCapture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sstream>

using Main::Arguments;

namespace {

class StartUpBatch : public ::testing::Test {
protected:
    StartUpBatch() : facade(Application::Environment(), nullptr), dispatcher(facade, output, "Ombrel 9.9") {}

    QString file(const char *name, const QByteArray &content)
    {
        const QString path = dir.filePath(QString::fromUtf8(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return path;
    }

    const CLI::Dispatcher &runBatch(const QString &path)
    {
        const Arguments arguments(*QCoreApplication::instance(), {QStringLiteral("ombrel"), QStringLiteral("--batch"), path},
                                  QProcessEnvironment());
        return arguments.batch(dispatcher);
    }

    QTemporaryDir dir;
    Application::Facade facade;
    std::ostringstream output;
    CLI::Dispatcher dispatcher;
};

} // namespace

TEST_F(StartUpBatch, WithoutBatchTheDispatcherIsUntouched)
{
    const Arguments arguments(*QCoreApplication::instance(), {QStringLiteral("ombrel")}, QProcessEnvironment());
    EXPECT_EQ(&arguments.batch(dispatcher), &dispatcher);
    EXPECT_FALSE(dispatcher.isStopped());
    EXPECT_EQ(dispatcher.status(), 0);
    EXPECT_TRUE(output.str().empty());
}

TEST_F(StartUpBatch, RunsEachLineUntilExit)
{
    const QString path = file("run.txt", "version\n\n# a comment\nversion\nexit\nversion\n");
    runBatch(path);
    EXPECT_EQ(output.str(), "Ombrel 9.9\nOmbrel 9.9\n");
    EXPECT_TRUE(dispatcher.isStopped());
    EXPECT_EQ(dispatcher.status(), 0);
}

TEST_F(StartUpBatch, EmptyFileLeavesTheDispatcherRunning)
{
    for (const QByteArray &content : {QByteArray(), QByteArray("\n\n\n")}) {
        runBatch(file("empty.txt", content));
        EXPECT_FALSE(dispatcher.isStopped());
        EXPECT_EQ(dispatcher.status(), 0);
        EXPECT_TRUE(output.str().empty());
    }
}

TEST_F(StartUpBatch, MissingFileOrFolderStopsWithStatusOne)
{
    for (const QString &path : {dir.filePath(QStringLiteral("missing.txt")), dir.path()}) {
        output.str(std::string());
        CLI::Dispatcher fresh(facade, output, "x");
        TestSupport::MessageCapture capture;
        const Arguments arguments(*QCoreApplication::instance(), {QStringLiteral("ombrel"), QStringLiteral("--batch"), path},
                                  QProcessEnvironment());
        arguments.batch(fresh);
        EXPECT_TRUE(fresh.isStopped());
        EXPECT_EQ(fresh.status(), 1);
        const auto messages = capture.messages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].type, QtCriticalMsg);
        EXPECT_EQ(messages[0].text, QStringLiteral("no file: \"%1\"").arg(path));
        EXPECT_EQ(messages[0].file, "main.cpp");
        EXPECT_EQ(messages[0].line, 228);
        // The batch's own final line names the file and why it did not run.
        const bool folder = path == dir.path();
        EXPECT_EQ(output.str(),
                  "failed:batch " + path.toStdString() + (folder ? ": a folder, not a file\n" : ": no such file\n"));
        EXPECT_EQ(fresh.failures(), 1u);
    }
}

TEST_F(StartUpBatch, RelativePathIsReadFromTheWorkingFolder)
{
    file("relative.txt", "version\n");
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    runBatch(QStringLiteral("relative.txt"));
    QDir::setCurrent(previous);
    EXPECT_EQ(output.str(), "Ombrel 9.9\n");
    EXPECT_FALSE(dispatcher.isStopped());
}
