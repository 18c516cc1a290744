// The command line: the option table, the console switch, the application's
// name, the profile's spellings and the variable.
#include "startup/Arguments.h"
#include "startup/Option.h"
#include "application/voice/VsfLogger.h"
#include "vsf/utility/vsf_msg.h"

#include "foundation/MessageCapture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

using Application::Log;
using Main::Arguments;

namespace {

QStringList args(std::initializer_list<const char *> words)
{
    QStringList list{QStringLiteral("ombrel")};
    for (const char *w : words)
        list << QString::fromUtf8(w);
    return list;
}

QProcessEnvironment env(std::initializer_list<std::pair<const char *, const char *>> variables)
{
    QProcessEnvironment e;
    for (const auto &v : variables)
        e.insert(QString::fromUtf8(v.first), QString::fromUtf8(v.second));
    return e;
}

Arguments make(const QStringList &list, const QProcessEnvironment &e = QProcessEnvironment())
{
    return Arguments(*QCoreApplication::instance(), list, e);
}

QString inWorkingFolder(const char *relative)
{
    return QDir::current().absoluteFilePath(QString::fromUtf8(relative));
}

} // namespace

TEST(OptionTable, HoldsTheSixOptions)
{
    struct Row {
        const char *name, *shortName, *variable;
        bool takesValue;
    } expected[] = {
        {"log", nullptr, "WOQ_LOG", true},         {"profile", "p", "WOQ_PROFILE", true},
        {"program-data", nullptr, "WOQ_PROGRAMDATA", true}, {"batch", nullptr, nullptr, true},
        {"no-gui", nullptr, nullptr, false},       {"suppress-pitchup", nullptr, nullptr, false},
    };
    ASSERT_EQ(Spec::Option::end() - Spec::Option::begin(), 6);
    for (std::size_t i = 0; i < 6; ++i) {
        const CLI::Parser::Descriptor &d = Spec::Option::begin()[i];
        SCOPED_TRACE(expected[i].name);
        EXPECT_STREQ(d.longName, expected[i].name);
        EXPECT_STREQ(d.shortName != nullptr ? d.shortName : "", expected[i].shortName ? expected[i].shortName : "");
        EXPECT_STREQ(d.environment != nullptr ? d.environment : "", expected[i].variable ? expected[i].variable : "");
        EXPECT_EQ(d.reserved, nullptr);
        EXPECT_EQ(d.defaultValue != nullptr, expected[i].takesValue);
        EXPECT_STREQ(d.defaultValue != nullptr ? d.defaultValue : "", "");
    }
}

TEST(OptionTable, ConsoleSwitchIsTestedOnTheRawList)
{
    EXPECT_TRUE(Spec::Option::isCui(args({"--no-gui"})));
    EXPECT_TRUE(Spec::Option::isCui(args({"-p", "x", "-no-gui"})));
    EXPECT_FALSE(Spec::Option::isCui(args({"--NO-GUI"})));
    EXPECT_FALSE(Spec::Option::isCui(args({"--no-gui=1"})));
    EXPECT_FALSE(Spec::Option::isCui(args({})));
    // The environment plays no part.
    EXPECT_FALSE(Spec::Option::isCui(make(args({}), env({{"no-gui", "1"}})).parser()));
    EXPECT_TRUE(Spec::Option::isCui(make(args({"-no-gui"})).parser()));
}

TEST(Arguments, NamesTheApplicationFromTheVersionInformation)
{
    const Arguments arguments = make(args({}));
    EXPECT_EQ(QCoreApplication::organizationName(), QStringLiteral("Veltra"));
    EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("Ombrel"));
    EXPECT_FALSE(QCoreApplication::applicationVersion().isEmpty());
    EXPECT_FALSE(QCoreApplication::organizationDomain().isEmpty());
}

TEST(Arguments, ProfileSpellingsGiveTheSameAbsoluteFolder)
{
    const QString expected = inWorkingFolder("some/profile");
    for (const char *spelling : {"--profile", "-profile", "-p", "--p"}) {
        const Arguments a = make(args({spelling, "some/profile"}));
        EXPECT_EQ(a.environment().profileLocation, expected) << spelling;
    }
    EXPECT_EQ(make(args({"--profile=some/profile"})).environment().profileLocation, expected);
}

TEST(Arguments, CommandLineWinsOverTheVariable)
{
    const auto e = env({{"WOQ_PROFILE", "/from/variable"}, {"WOQ_PROGRAMDATA", "/data/variable"}});
    EXPECT_EQ(make(args({"-p", "/from/line"}), e).environment().profileLocation, QStringLiteral("/from/line"));
    EXPECT_EQ(make(args({}), e).environment().profileLocation, QStringLiteral("/from/variable"));
    EXPECT_EQ(make(args({"--program-data", "/data/line"}), e).environment().preInstalledDataPath,
              QStringLiteral("/data/line"));
    EXPECT_EQ(make(args({}), e).environment().preInstalledDataPath, QStringLiteral("/data/variable"));
}

TEST(Arguments, EmptyProfileVariableCountsAsItsOwnName)
{
    const Arguments a = make(args({}), env({{"WOQ_PROFILE", ""}}));
    EXPECT_EQ(a.environment().profileLocation, inWorkingFolder("WOQ_PROFILE"));
}

TEST(Arguments, FallBacksWhenNothingIsGiven)
{
    const Arguments a = make(args({}));
    const QString localData = QStandardPaths::standardLocations(QStandardPaths::AppLocalDataLocation).value(0);
    EXPECT_EQ(a.environment().profileLocation, localData);
    EXPECT_EQ(a.environment().settingLocation, localData);
    EXPECT_EQ(a.environment().preInstalledDataPath, Arguments::defaultProgramData());
    EXPECT_EQ(a.environment().startupLocation, QDir::currentPath());
    EXPECT_EQ(a.environment().temporaryLocation, QDir::tempPath());
    EXPECT_EQ(a.environment().applicationDirPath, QCoreApplication::applicationDirPath());
    EXPECT_EQ(a.environment().documentsLocation,
              QStandardPaths::standardLocations(QStandardPaths::DocumentsLocation).value(0));
    EXPECT_FALSE(a.environment().suppressPitchup);
    // The setting folder does not follow the profile option.
    EXPECT_EQ(make(args({"-p", "/elsewhere"})).environment().settingLocation, localData);
}

// Sets the desktop's data folders for one test and puts them back after.
class DesktopDataFolders : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        for (const char *name : {"XDG_DATA_HOME", "XDG_DATA_DIRS"}) {
            saved.emplace_back(name, qgetenv(name));
            wasSet.push_back(qEnvironmentVariableIsSet(name));
        }
        qputenv("XDG_DATA_HOME", root.filePath(QStringLiteral("home")).toLocal8Bit());
        qputenv("XDG_DATA_DIRS",
                (root.filePath(QStringLiteral("local")) + ':' + root.filePath(QStringLiteral("share"))).toLocal8Bit());
    }
    void TearDown() override
    {
        for (std::size_t i = 0; i < saved.size(); ++i) {
            if (wasSet[i])
                qputenv(saved[i].first, saved[i].second);
            else
                qunsetenv(saved[i].first);
        }
    }
    // "<base>/<organisation>/<application>", made on disk.
    QString make(const char *base) const
    {
        const QString folder = root.filePath(QString::fromLatin1(base) + '/' + QCoreApplication::organizationName() +
                                             '/' + QCoreApplication::applicationName());
        EXPECT_TRUE(QDir().mkpath(folder));
        return folder;
    }
    QString would(const char *base) const
    {
        return root.filePath(QString::fromLatin1(base) + '/' + QCoreApplication::organizationName() + '/' +
                             QCoreApplication::applicationName());
    }

    QTemporaryDir root;
    std::vector<std::pair<const char *, QByteArray>> saved;
    std::vector<bool> wasSet;
};

TEST_F(DesktopDataFolders, ProgramDataIsTheFirstExistingPackagedFolderThenTheUsers)
{
    ::make(args({})); // names the application
    // Nothing made yet: the user's folder, where the program's own data goes.
    EXPECT_EQ(::make(args({})).environment().preInstalledDataPath, would("home"));
    make("home");
    EXPECT_EQ(::make(args({})).environment().preInstalledDataPath, would("home"));
    // A packaged folder wins over the user's; the earlier of XDG_DATA_DIRS first.
    const QString share = make("share");
    EXPECT_EQ(::make(args({})).environment().preInstalledDataPath, share);
    const QString local = make("local");
    EXPECT_EQ(::make(args({})).environment().preInstalledDataPath, local);
    // The option still wins.
    EXPECT_EQ(::make(args({"--program-data", "/data/line"})).environment().preInstalledDataPath,
              QStringLiteral("/data/line"));
}

TEST(Arguments, SuppressPitchupIsACommandLineSwitchOnly)
{
    EXPECT_TRUE(make(args({"x", "--suppress-pitchup", "y"})).environment().suppressPitchup);
    EXPECT_TRUE(make(args({"-suppress-pitchup"})).environment().suppressPitchup);
    EXPECT_FALSE(make(args({}), env({{"suppress-pitchup", "1"}})).environment().suppressPitchup);
}

TEST(Arguments, UserNameComesFromUsernameThenUser)
{
    EXPECT_EQ(make(args({}), env({{"USERNAME", "win"}, {"USER", "unix"}})).environment().userName,
              QStringLiteral("win"));
    EXPECT_EQ(make(args({}), env({{"USERNAME", ""}, {"USER", "unix"}})).environment().userName, QString());
    EXPECT_EQ(make(args({}), env({{"USER", "unix"}})).environment().userName, QStringLiteral("unix"));
    EXPECT_EQ(make(args({}), env({})).environment().userName, QStringLiteral("anonymous"));
}

TEST(Arguments, OptionAndVariableLookups)
{
    const Arguments a = make(args({"--batch", "run.txt"}), env({{"HOME_X", "h"}, {"EMPTY", ""}}));
    EXPECT_EQ(a.option("batch", "x"), QStringLiteral("run.txt"));
    EXPECT_EQ(a.option("log", "fallback"), QStringLiteral("fallback"));
    EXPECT_EQ(a.option("log", nullptr), QString(""));
    EXPECT_TRUE(a.option(nullptr, "x").isNull());
    EXPECT_EQ(a.variable("HOME_X", "f"), QStringLiteral("h"));
    EXPECT_EQ(a.variable("EMPTY", "f"), QString());
    EXPECT_EQ(a.variable("ABSENT", "f"), QStringLiteral("f"));
    EXPECT_EQ(a.variable(nullptr, nullptr), QString(""));
    // The variable lookup never reads the command line.
    EXPECT_EQ(a.variable("batch", "none"), QStringLiteral("none"));
    // A value option given last without its value records its own name.
    EXPECT_EQ(make(args({"--batch"})).option("batch", ""), QStringLiteral("batch"));
}

TEST(ArgumentsLogLevel, MapsTheOptionText)
{
    struct Case {
        const char *text;
        Log::Level::Type level;
    } cases[] = {
        {"", Log::Level::Warn},    {"0", Log::Level::Info},    {"1", Log::Level::Warn},
        {"2", Log::Level::Error},  {"3", Log::Level::Fatal},   {"4", Log::Level::Warn},
        {"1110", Log::Level::Warn}, {"1111", Log::Level::Trace}, {"-5", Log::Level::Warn},
        {"abc", Log::Level::Info}, {" 2", Log::Level::Error},  {"99999999999999999999", Log::Level::Trace},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Arguments::toLevel(QString::fromUtf8(c.text)), c.level) << '"' << c.text << '"';
}

TEST(ArgumentsLogLevel, ComesFromTheLineOrWoqLog)
{
    EXPECT_EQ(make(args({})).logLevel(), Log::Level::Warn);
    EXPECT_EQ(make(args({}), env({{"WOQ_LOG", "3"}})).logLevel(), Log::Level::Fatal);
    EXPECT_EQ(make(args({"--log", "0"}), env({{"WOQ_LOG", "3"}})).logLevel(), Log::Level::Info);
    // Given without a value, "log" records its name, which is no number.
    EXPECT_EQ(make(args({"--log"})).logLevel(), Log::Level::Info);
}

namespace {

// apply() replaces the process log and the message handler: put them back.
class ApplyLog : public ::testing::Test {
protected:
    ~ApplyLog() override
    {
        qInstallMessageHandler(nullptr);
        Log::setProcessLog(nullptr);
        Application::VsfFacade::setLog(nullptr);
    }

    QTemporaryDir dir;
};

QStringList fileLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringList();
    return QString::fromLocal8Bit(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

} // namespace

TEST_F(ApplyLog, ConsoleModeLogsToStandardError)
{
    const Arguments a = make(args({"--no-gui", "-p", dir.path().toLocal8Bit().constData()}), env({{"WOQ_LOG", "2"}}));
    a.apply(*QCoreApplication::instance());
    const auto log = Log::processLog();
    ASSERT_TRUE(log);
    EXPECT_TRUE(log->isAvailable());
    EXPECT_EQ(log->minimum(), Log::Level::Error);
    EXPECT_EQ(Application::VsfFacade::log(), log);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("Ombrel.log"))));
}

TEST_F(ApplyLog, WindowModeLogsToTheProfileFileAndRoutesToolkitMessages)
{
    const Arguments a = make(args({"-p", dir.path().toLocal8Bit().constData()}));
    a.apply(*QCoreApplication::instance());
    const auto log = Log::processLog();
    ASSERT_TRUE(log);
    EXPECT_EQ(log->minimum(), Log::Level::Warn);
    EXPECT_EQ(Application::VsfFacade::log(), log);
    qDebug("below the minimum level");
    qWarning("a warning from the test");
    const QStringList lines = fileLines(dir.filePath(QStringLiteral("Ombrel.log")));
    ASSERT_EQ(lines.size(), 1);
    const QStringList fields = lines.front().split('\t');
    ASSERT_EQ(fields.size(), 5);
    EXPECT_EQ(fields[0], QStringLiteral("[warn]"));
    EXPECT_EQ(fields[2], QStringLiteral("default"));
    EXPECT_EQ(fields[4], QStringLiteral("a warning from the test"));
}

TEST_F(ApplyLog, TheVoiceLibrarysMessagesReachTheLogUnderVsf)
{
    make(args({"-p", dir.path().toLocal8Bit().constData()})).apply(*QCoreApplication::instance());
    VSF::LIB::Log(4, 0x10100, "UVF: syntax error.", "vsf/voice_base/vsf_vcedata", 12);
    const QStringList lines = fileLines(dir.filePath(QStringLiteral("Ombrel.log")));
    ASSERT_EQ(lines.size(), 1);
    const QStringList fields = lines.front().split('\t');
    ASSERT_EQ(fields.size(), 5);
    EXPECT_EQ(fields[0], QStringLiteral("[error]"));
    EXPECT_EQ(fields[2], QStringLiteral("vsf"));
    EXPECT_EQ(fields[4], QStringLiteral("UVF: syntax error."));
}

TEST_F(ApplyLog, ReplacesTheEarlierProcessLog)
{
    make(args({"-p", dir.path().toLocal8Bit().constData()})).apply(*QCoreApplication::instance());
    const std::weak_ptr<Log> first = Log::processLog();
    make(args({"-no-gui"})).apply(*QCoreApplication::instance());
    EXPECT_TRUE(first.expired());
    EXPECT_NE(Log::processLog(), nullptr);
}
