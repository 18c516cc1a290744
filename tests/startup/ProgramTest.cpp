// The program itself, run as a separate process: a console session driven
// through standard input, and the window start-up on the offscreen platform.
#include "common/LocalLink.h"
#include "common/ProgramHome.h"
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

struct Outcome {
    int status = -1000;
    QString out;
    QString err;
};

class Program : public ::testing::Test {
protected:
    Program()
    {
        profile = home.filePath(QStringLiteral("profile"));
        TestSupport::keepLinkLocal(TestSupport::settingsFileOf(profile));
    }

    // The process's exit status as the shell sees it (0..255).
    Outcome run(const QStringList &arguments, const QByteArray &input = QByteArray(),
                const QProcessEnvironment &extra = QProcessEnvironment())
    {
        QProcess process;
        process.setProcessEnvironment(environmentFor(extra));
        process.setWorkingDirectory(home.path());
        Outcome outcome;
        const QString refused = TestSupport::startPinned(process, QStringLiteral(OMBREL_EXECUTABLE), arguments);
        if (!refused.isEmpty()) {
            ADD_FAILURE() << refused.toStdString();
            return outcome;
        }
        // The bounds only keep a broken build from hanging the test run; a
        // window start-up in the sanitizers' build takes a minute on a busy
        // machine.
        if (!process.waitForStarted(30000))
            return outcome;
        process.write(input);
        process.closeWriteChannel();
        if (!process.waitForFinished(240000)) {
            process.kill();
            process.waitForFinished();
            return outcome;
        }
        outcome.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -999;
        outcome.out = QString::fromLocal8Bit(process.readAllStandardOutput());
        outcome.err = QString::fromLocal8Bit(process.readAllStandardError());
        return outcome;
    }

    // The environment every run of the program gets.
    QProcessEnvironment environmentFor(const QProcessEnvironment &extra = QProcessEnvironment()) const
    {
        QProcessEnvironment environment = TestSupport::programEnvironment(home.path());
        for (const QString &key : extra.keys())
            environment.insert(key, extra.value(key));
        return environment;
    }

    QString write(const char *name, const QByteArray &content)
    {
        const QString path = home.filePath(QString::fromUtf8(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }

    QStringList logLines() const
    {
        QFile file(QDir(profile).filePath(QStringLiteral("Ombrel.log")));
        if (!file.open(QIODevice::ReadOnly))
            return QStringList();
        return QString::fromLocal8Bit(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }

    QTemporaryDir home;
    QString profile;
};

const QRegularExpression kVersionLine(QStringLiteral("^Ombrel [0-9][0-9.]* [A-Z][a-z]{2} [0-9]{1,2} [0-9]{4} [0-9:]{8}\n"));
const QRegularExpression kLogLine(QStringLiteral(
    "^\\[(trace|info|warn|error|fatal|system)\\]\t[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}\t[^\t]+\t[^\t]+\t.*$"));

} // namespace

TEST_F(Program, ConsoleSessionThroughStandardInput)
{
    const Outcome o = run({QStringLiteral("--no-gui"), QStringLiteral("-p"), profile},
                          "version\n\n# comment\nquit\nversion\n");
    EXPECT_EQ(o.status, 0) << o.err.toStdString();
    const QRegularExpressionMatch version = kVersionLine.match(o.out);
    ASSERT_TRUE(version.hasMatch()) << o.out.toStdString();
    const QString name = version.captured(0);
    EXPECT_EQ(o.out, name + "WoQ> version\n" + name + "WoQ> \nWoQ> # comment\nWoQ> quit\n");
    // The settings and the log live in the profile folder; the console log
    // goes to standard error, not to a file.
    EXPECT_TRUE(QDir(profile).exists());
    EXPECT_FALSE(QFile::exists(QDir(profile).filePath(QStringLiteral("Ombrel.log"))));
}

// A first console start lays the library out in the profile: the settings
// file with both version keys and the three store folders.
TEST_F(Program, ConsoleStartInAnEmptyProfileLaysOutTheLibrary)
{
    const Outcome o = run({QStringLiteral("--no-gui"), QStringLiteral("-p"), profile}, "exit\n");
    EXPECT_EQ(o.status, 0) << o.err.toStdString();
    const QDir dir(profile);
    for (const char *folder : {"Packs", "InstallTargets", "Waves"})
        EXPECT_TRUE(QFileInfo(dir.filePath(QString::fromLatin1(folder))).isDir()) << folder;
    QSettings settings(dir.filePath(QStringLiteral("Ombrel.ini")), QSettings::IniFormat);
    EXPECT_FALSE(settings.value(QStringLiteral("Application/Version")).toString().isEmpty());
    EXPECT_EQ(settings.value(QStringLiteral("Database/Version")), settings.value(QStringLiteral("Application/Version")));
}

// A step of the start-up that fails is logged with its key; the session goes on.
TEST_F(Program, ConsoleStartWithABrokenStoreLogsItsKeyAndGoesOn)
{
    QDir().mkpath(profile);
    QFile blocker(QDir(profile).filePath(QStringLiteral("Waves")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const Outcome o = run({QStringLiteral("--no-gui"), QStringLiteral("-p"), profile}, "version\nexit\n");
    EXPECT_EQ(o.status, 0) << o.err.toStdString();
    EXPECT_TRUE(o.out.contains(QStringLiteral("WoQ> version"))) << o.out.toStdString();
    EXPECT_TRUE(o.err.contains(QStringLiteral("data.source.wave"))) << o.err.toStdString();
    EXPECT_TRUE(QFileInfo(QDir(profile).filePath(QStringLiteral("Packs"))).isDir());
}

TEST_F(Program, ConsoleEndOfInputAtTheFirstPromptGivesZero)
{
    const Outcome o = run({QStringLiteral("-no-gui"), QStringLiteral("-p"), profile});
    EXPECT_EQ(o.status, 0);
    EXPECT_TRUE(o.out.endsWith(QStringLiteral("\nWoQ> "))) << o.out.toStdString();
}

TEST_F(Program, ConsoleMissingBatchEndsWithOneAndNoPrompt)
{
    const Outcome o = run({QStringLiteral("--no-gui"), QStringLiteral("-p"), profile, QStringLiteral("--batch"),
                           QStringLiteral("missing.txt")},
                          "version\n");
    EXPECT_EQ(o.status, 1);
    EXPECT_FALSE(o.out.contains(QStringLiteral("WoQ> ")));
    EXPECT_TRUE(o.err.contains(QStringLiteral("no file: \"missing.txt\""))) << o.err.toStdString();
    EXPECT_TRUE(o.err.contains(QStringLiteral("[error]\t")));
}

TEST_F(Program, ConsoleBatchRunsBeforeThePrompt)
{
    const QString batch = write("commands.txt", "version\n");
    const Outcome o = run({QStringLiteral("--no-gui"), QStringLiteral("-p"), profile, QStringLiteral("--batch"), batch},
                          "exit\n");
    EXPECT_EQ(o.status, 0);
    const QString name = kVersionLine.match(o.out).captured(0);
    ASSERT_FALSE(name.isEmpty());
    EXPECT_EQ(o.out, name + name + "WoQ> exit\n");
}

TEST_F(Program, ConsoleBatchThatExitsSkipsThePrompt)
{
    const QString batch = write("commands.txt", "exit\nversion\n");
    const Outcome o = run({QStringLiteral("--no-gui"), QStringLiteral("-p"), profile, QStringLiteral("--batch"), batch},
                          "version\n");
    EXPECT_EQ(o.status, 0);
    EXPECT_FALSE(o.out.contains(QStringLiteral("WoQ> ")));
}

TEST_F(Program, ProfileComesFromTheVariableWhenNotGiven)
{
    QProcessEnvironment extra;
    extra.insert(QStringLiteral("WOQ_PROFILE"), profile);
    const Outcome o = run({QStringLiteral("--no-gui")}, "exit\n", extra);
    EXPECT_EQ(o.status, 0);
    EXPECT_TRUE(QDir(profile).exists());
}

TEST_F(Program, WindowStartUpWithAStoppingBatchEndsWithMinusOne)
{
    const QString batch = write("commands.txt", "version\nexit\n");
    const Outcome o = run({QStringLiteral("-p"), profile, QStringLiteral("--batch"), batch, QStringLiteral("--log"),
                           QStringLiteral("0")});
    EXPECT_EQ(o.status, 255) << o.err.toStdString();
    // The window mode's dispatcher writes nowhere.
    EXPECT_TRUE(o.out.isEmpty()) << o.out.toStdString();
    const QStringList lines = logLines();
    ASSERT_FALSE(lines.isEmpty());
    for (const QString &line : lines)
        EXPECT_TRUE(kLogLine.match(line).hasMatch()) << line.toStdString();
    // The run's duration is the last line, with the information level on.
    const QStringList last = lines.back().split('\t');
    ASSERT_EQ(last.size(), 5);
    EXPECT_EQ(last[0], QStringLiteral("[info]"));
    EXPECT_EQ(last[2], QStringLiteral("elapsed"));
    EXPECT_TRUE(last[4].startsWith(QStringLiteral("\"execution_time "))) << last[4].toStdString();
}

TEST_F(Program, WindowStartUpWithMissingBatchEndsWithMinusOne)
{
    const Outcome o = run({QStringLiteral("-p"), profile, QStringLiteral("--batch"), QStringLiteral("missing.txt")});
    EXPECT_EQ(o.status, 255);
    const QStringList lines = logLines();
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.filter(QStringLiteral("no file: \"missing.txt\"")).size() == 1) << lines.join('\n').toStdString();
    // At the default level information lines, so the run's duration, are not written.
    EXPECT_TRUE(lines.filter(QStringLiteral("execution_time")).isEmpty());
}

// One instance per profile: while a console runs on a profile, a second start
// on it (console or window) is refused with a message and changes nothing;
// another profile starts; and once the first is killed outright, the
// profile starts again: its lock went with the process.
TEST_F(Program, ASecondInstanceOnTheProfileIsRefusedUntilTheFirstIsGone)
{
    QProcess first;
    first.setProcessEnvironment(environmentFor());
    first.setWorkingDirectory(home.path());
    ASSERT_EQ(TestSupport::startPinned(first, QStringLiteral(OMBREL_EXECUTABLE),
                                       {QStringLiteral("--no-gui"), QStringLiteral("-p"), profile}),
              QString());
    ASSERT_TRUE(first.waitForStarted(30000));
    // The first is up once it prompts (its standard input stays open).
    QByteArray printed;
    while (!printed.contains("WoQ> ") && first.waitForReadyRead(30000))
        printed += first.readAllStandardOutput();
    ASSERT_TRUE(printed.contains("WoQ> ")) << printed.toStdString();

    for (const QStringList &arguments : {QStringList{QStringLiteral("--no-gui"), QStringLiteral("-p"), profile},
                                         QStringList{QStringLiteral("-p"), profile}}) {
        const Outcome second = run(arguments, "root-new-pack Second\nexit\n");
        EXPECT_EQ(second.status, 255) << arguments.join(' ').toStdString();
        EXPECT_TRUE(second.err.contains(QStringLiteral("Another instance of Ombrel is running on the profile ") +
                                        profile))
            << second.err.toStdString();
        EXPECT_FALSE(second.out.contains(QStringLiteral("WoQ> "))) << second.out.toStdString();
    }
    const QString other = home.filePath(QStringLiteral("other"));
    TestSupport::keepLinkLocal(TestSupport::settingsFileOf(other));
    const Outcome elsewhere = run({QStringLiteral("--no-gui"), QStringLiteral("-p"), other}, "exit\n");
    EXPECT_EQ(elsewhere.status, 0) << elsewhere.err.toStdString();

    first.kill(); // SIGKILL: no clean-up runs
    ASSERT_TRUE(first.waitForFinished(30000));
    EXPECT_EQ(first.exitStatus(), QProcess::CrashExit);

    const Outcome after = run({QStringLiteral("--no-gui"), QStringLiteral("-p"), profile}, "root-new-pack After\nroot-view\nexit\n");
    EXPECT_EQ(after.status, 0) << after.err.toStdString();
    EXPECT_TRUE(after.out.contains(QStringLiteral("\tAfter\t"))) << after.out.toStdString();
    EXPECT_FALSE(after.out.contains(QStringLiteral("Second"))) << after.out.toStdString();
}

// Every start of the program in these tests goes through one helper that
// refuses a profile whose search is not pinned to loopback, and says which
// profile and why; a pinned profile starts.
TEST_F(Program, OnlyAProfilePinnedToLoopbackStarts)
{
    const auto settingsText = [](const QString &profile, const QByteArray &text) {
        QDir().mkpath(profile);
        QFile file(TestSupport::settingsFileOf(profile));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    const auto addresses = [](const QString &profile, const QString &value) {
        QSettings settings(TestSupport::settingsFileOf(profile), QSettings::IniFormat);
        settings.setValue(QStringLiteral("Custom/Network/KSDP/Addresses"), value);
    };
    struct Case {
        const char *name;
        std::function<void(const QString &)> make;
        const char *says; // null: the start goes ahead
    };
    const std::vector<Case> cases = {
        {"pinned", [](const QString &p) { TestSupport::keepLinkLocal(TestSupport::settingsFileOf(p)); }, nullptr},
        {"two loopback addresses", [&](const QString &p) { addresses(p, QStringLiteral("127.0.0.1, 127.9.8.7")); },
         nullptr},
        {"no settings file", [](const QString &p) { QDir().mkpath(p); }, "has no settings file"},
        {"no address key", [&](const QString &p) { settingsText(p, "[Custom]\nNetwork\\KSDP\\WindowMs=50\n"); },
         "does not say where the search goes"},
        {"empty addresses", [&](const QString &p) { addresses(p, QString()); }, "names no address"},
        {"an address outside 127/8", [&](const QString &p) { addresses(p, QStringLiteral("192.168.1.255")); },
         "sends the search to 192.168.1.255, outside 127.0.0.0/8"},
        {"one of two outside", [&](const QString &p) { addresses(p, QStringLiteral("127.0.0.1,255.255.255.255")); },
         "sends the search to 255.255.255.255"},
        {"a name, not an address", [&](const QString &p) { addresses(p, QStringLiteral("localhost")); },
         "sends the search to localhost"},
        {"an unquoted list", [&](const QString &p) { settingsText(p, "[Custom]\nNetwork\\KSDP\\Addresses=127.0.0.1,127.0.0.2\n"); },
         nullptr},
        {"an unquoted list, one outside",
         [&](const QString &p) { settingsText(p, "[Custom]\nNetwork\\KSDP\\Addresses=127.0.0.1, 10.0.0.1\n"); },
         "sends the search to 10.0.0.1, outside 127.0.0.0/8"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString where = home.filePath(QString::fromLatin1(c.name).replace(QLatin1Char(' '), QLatin1Char('-')));
        c.make(where);
        QProcess process;
        process.setProcessEnvironment(environmentFor());
        process.setWorkingDirectory(home.path());
        const QString refused =
            TestSupport::startPinned(process, QStringLiteral(OMBREL_EXECUTABLE), {QStringLiteral("--no-gui"), QStringLiteral("-p"), where});
        if (c.says == nullptr) {
            EXPECT_EQ(refused, QString());
            ASSERT_TRUE(process.waitForStarted(30000));
            process.write("exit\n");
            process.closeWriteChannel();
            ASSERT_TRUE(process.waitForFinished(240000));
            EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
            EXPECT_TRUE(process.readAllStandardOutput().contains("WoQ> exit\n"));
        } else {
            EXPECT_TRUE(refused.contains(QString::fromLatin1(c.says))) << refused.toStdString();
            EXPECT_TRUE(refused.contains(where)) << refused.toStdString();
            EXPECT_EQ(process.state(), QProcess::NotRunning);
            EXPECT_FALSE(process.waitForStarted(0));
        }
    }
}

// The helper finds the profile where the program does: the option in each
// of its spellings before the variable, made absolute against the working
// folder; a start that names none is refused (it would use the user's own).
TEST_F(Program, TheStartHelperFindsTheProfileAsTheProgramDoes)
{
    QProcessEnvironment variable;
    variable.insert(QStringLiteral("WOQ_PROFILE"), QStringLiteral("/from/variable"));
    const QProcessEnvironment none;
    struct Case {
        QStringList arguments;
        const QProcessEnvironment *environment;
        QString profile;
    };
    const std::vector<Case> cases = {
        {{QStringLiteral("--no-gui"), QStringLiteral("-p"), QStringLiteral("/a/b")}, &none, QStringLiteral("/a/b")},
        {{QStringLiteral("--profile"), QStringLiteral("/a/b"), QStringLiteral("--no-gui")}, &none, QStringLiteral("/a/b")},
        {{QStringLiteral("--profile=/a/b")}, &none, QStringLiteral("/a/b")},
        {{QStringLiteral("-profile"), QStringLiteral("/a/b")}, &none, QStringLiteral("/a/b")},
        {{QStringLiteral("--batch"), QStringLiteral("-p"), QStringLiteral("--no-gui")}, &none, QString()},
        {{QStringLiteral("-p"), QStringLiteral("rel/dir")}, &none, QStringLiteral("/work/here/rel/dir")},
        {{QStringLiteral("--no-gui")}, &variable, QStringLiteral("/from/variable")},
        {{QStringLiteral("-p"), QStringLiteral("/a/b")}, &variable, QStringLiteral("/a/b")},
        {{QStringLiteral("--no-gui"), QStringLiteral("--log"), QStringLiteral("9")}, &none, QString()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TestSupport::profileOfStart(c.arguments, *c.environment, QStringLiteral("/work/here")), c.profile)
            << c.arguments.join(' ').toStdString();

    QProcessEnvironment bare = environmentFor();
    bare.remove(QStringLiteral("WOQ_PROFILE"));
    QProcess process;
    process.setProcessEnvironment(bare);
    const QString refused = TestSupport::startPinned(process, QStringLiteral(OMBREL_EXECUTABLE), {QStringLiteral("--no-gui")});
    EXPECT_TRUE(refused.contains(QStringLiteral("names no profile"))) << refused.toStdString();
    EXPECT_EQ(process.state(), QProcess::NotRunning);
}
