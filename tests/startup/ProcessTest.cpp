// The process entry with its start-ups replaced: which mode runs, the guard,
// and what an escaping exception gives.
#include "startup/StartUp.h"

#include "foundation/core/SingleExistence.h"
#include "application/network/NetworkFacade.h"

#include "foundation/MessageCapture.h"

#include <gtest/gtest.h>

#include <QDir>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

std::string g_ran;
bool g_networkDuringMode = false;

int recordGui(int &, char **)
{
    g_ran = "gui";
    g_networkDuringMode = Application::NetworkInstanceReferencer::getInstance(nullptr)->hasFacade();
    return 3;
}

int recordCui(int &argc, char **)
{
    g_ran = "cui";
    return 40 + argc;
}

int throwStandard(int &, char **)
{
    throw std::runtime_error("data.model.root");
}

int throwOther(int &, char **)
{
    throw 42;
}

class Other : public SingleExistence::Interface {
public:
    bool doesAlreadyExist() const override { return true; }
};

SingleExistence::Interface *anotherInstance(const char *, unsigned long, const QString &)
{
    return new Other;
}

class NoOther : public SingleExistence::Interface {
public:
    bool doesAlreadyExist() const override { return false; }
};

// The guard the recording runs use: they start nothing, so they lock no
// profile either.
SingleExistence::Interface *noOtherInstance(const char *, unsigned long, const QString &)
{
    return new NoOther;
}

int run(std::vector<std::string> words, const Main::Process &process)
{
    std::vector<char *> argv;
    for (std::string &w : words)
        argv.push_back(&w[0]);
    argv.push_back(nullptr);
    return Main::run(static_cast<int>(words.size()), argv.data(), process);
}

Main::Process recording()
{
    Main::Process p;
    p.gui = &recordGui;
    p.cui = &recordCui;
    p.guard = &noOtherInstance;
    return p;
}

} // namespace

TEST(ProcessEntry, NoGuiSwitchChoosesTheConsole)
{
    struct Case {
        std::vector<std::string> words;
        const char *mode;
    } cases[] = {
        {{"ombrel", "--no-gui"}, "cui"},  {{"ombrel", "-no-gui"}, "cui"},  {{"ombrel", "-p", "x", "--no-gui"}, "cui"},
        {{"ombrel"}, "gui"},              {{"ombrel", "--NO-GUI"}, "gui"}, {{"ombrel", "--no-gui=1"}, "gui"},
        {{"ombrel", "no-gui"}, "gui"},
    };
    for (const Case &c : cases) {
        g_ran.clear();
        const int status = run(c.words, recording());
        EXPECT_EQ(g_ran, c.mode) << c.words.back();
        EXPECT_EQ(status, std::string(c.mode) == "gui" ? 3 : 40 + static_cast<int>(c.words.size()));
    }
}

TEST(ProcessEntry, NetworkFacadeLivesAroundTheModeOnly)
{
    g_networkDuringMode = false;
    run({"ombrel"}, recording());
    EXPECT_TRUE(g_networkDuringMode);
    EXPECT_FALSE(Application::NetworkInstanceReferencer::getInstance(nullptr)->hasFacade());
}

TEST(ProcessEntry, AnotherInstanceEndsWithMinusOneAndStartsNothing)
{
    Main::Process p = recording();
    p.guard = &anotherInstance;
    g_ran.clear();
    TestSupport::MessageCapture capture;
    EXPECT_EQ(run({"ombrel", "--no-gui", "-p", "/nowhere/profile"}, p), -1);
    EXPECT_TRUE(g_ran.empty());
    const auto messages = capture.messages();
    const bool told = std::any_of(messages.begin(), messages.end(), [](const TestSupport::CapturedMessage &m) {
        return m.type == QtCriticalMsg && m.text.contains(QStringLiteral("Another instance")) &&
               m.text.contains(QStringLiteral("/nowhere/profile"));
    });
    EXPECT_TRUE(told);
}

// The guard is asked for the profile the run will use: the option, else
// its variable, else the application's own data folder.
TEST(ProcessEntry, TheGuardIsMadeForTheRunsProfile)
{
    static QString asked;
    Main::Process p = recording();
    p.guard = [](const char *, unsigned long, const QString &profile) -> SingleExistence::Interface * {
        asked = profile;
        return new NoOther;
    };
    asked.clear();
    run({"ombrel", "--no-gui", "-p", "/somewhere/mine"}, p);
    EXPECT_EQ(asked, QStringLiteral("/somewhere/mine"));
    asked.clear();
    run({"ombrel", "--no-gui", "--profile", "/elsewhere"}, p);
    EXPECT_EQ(asked, QStringLiteral("/elsewhere"));
    asked.clear();
    run({"ombrel", "--no-gui"}, p);
    EXPECT_FALSE(asked.isEmpty());
    EXPECT_TRUE(QDir::isAbsolutePath(asked)) << asked.toStdString();
}

TEST(ProcessEntry, EscapingExceptionsAreLoggedAndGiveOne)
{
    struct Case {
        int (*mode)(int &, char **);
        const char *message;
        int line;
    } cases[] = {{&throwStandard, "data.model.root", 259}, {&throwOther, "unexpected exception", 263}};
    for (const Case &c : cases) {
        Main::Process p;
        p.gui = c.mode;
        TestSupport::MessageCapture capture;
        EXPECT_EQ(run({"ombrel"}, p), 1);
        const auto messages = capture.messages();
        ASSERT_FALSE(messages.empty());
        const auto &last = messages.back();
        EXPECT_EQ(last.type, QtCriticalMsg);
        EXPECT_EQ(last.text, QString::fromUtf8(c.message));
        EXPECT_EQ(last.file, "main.cpp");
        EXPECT_EQ(last.line, c.line);
        EXPECT_EQ(last.function, "int main(int, char **)");
    }
}

TEST(ProcessEntry, RunIsTimedUnderExecutionTime)
{
    TestSupport::MessageCapture capture;
    run({"ombrel"}, recording());
    const auto messages = capture.messages();
    ASSERT_FALSE(messages.empty());
    const auto &elapsed = messages.back();
    EXPECT_EQ(elapsed.category, "elapsed");
    EXPECT_EQ(elapsed.file, "main.cpp");
    EXPECT_EQ(elapsed.line, 245);
    EXPECT_TRUE(elapsed.text.startsWith(QStringLiteral("\"execution_time 2"))) << elapsed.text.toStdString();
    EXPECT_TRUE(elapsed.text.endsWith(QStringLiteral(" ms.\"")));
}
