// The console's prompt loop: end of input, echoes, a last line without a line
// feed, the status, failed output.
#include "startup/Interactive.h"

#include "console/Dispatcher.h"
#include "console/Interruption.h"
#include "application/facade/Facade.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

class PromptLoop : public ::testing::Test {
protected:
    PromptLoop() : facade(Application::Environment(), nullptr), dispatcher(facade, out, "Name 1") {}

    int run(const std::string &input)
    {
        std::istringstream in(input);
        return Main::Interactive::exec(in, out, dispatcher);
    }

    Application::Facade facade;
    std::ostringstream out;
    CLI::Dispatcher dispatcher;
};

} // namespace

TEST_F(PromptLoop, EndOfInputAtTheFirstPromptEndsWithStatusZero)
{
    EXPECT_EQ(run(""), 0);
    EXPECT_EQ(out.str(), "WoQ> ");
}

TEST_F(PromptLoop, EchoesEachLineBeforeItsResult)
{
    EXPECT_EQ(run("version\n\n# note\nexit\nversion\n"), 0);
    EXPECT_EQ(out.str(), "WoQ> version\nName 1\nWoQ> \nWoQ> # note\nWoQ> exit\n");
    EXPECT_TRUE(dispatcher.isStopped());
}

TEST_F(PromptLoop, LastLineWithoutLineFeedStillRuns)
{
    run("version");
    EXPECT_EQ(out.str(), "WoQ> version\nName 1\nWoQ> ");
}

TEST_F(PromptLoop, EndOfInputKeepsTheStatusLastSet)
{
    dispatcher.setStatus(7);
    EXPECT_EQ(run("version\n"), 7);
}

TEST_F(PromptLoop, FailedOutputStopsTheLoop)
{
    out.setstate(std::ios::badbit);
    EXPECT_EQ(run("exit\n"), 0);
    EXPECT_FALSE(dispatcher.isStopped());
}

TEST_F(PromptLoop, TheWaitForInputFollowsEachPromptBeforeItsLineIsRead)
{
    // What the prompt has shown each time the loop waits for a line.
    std::vector<std::string> shown;
    std::istringstream in("version\nexit\n");
    EXPECT_EQ(Main::Interactive::exec(in, out, dispatcher, {}, [&] { shown.push_back(out.str()); }), 0);
    EXPECT_EQ(shown, (std::vector<std::string>{"WoQ> ", "WoQ> version\nName 1\nWoQ> "}));
}

namespace {

// Standard input replaced by a pipe for the life of the object.
class PipedStandardInput {
public:
    PipedStandardInput()
    {
        EXPECT_EQ(::pipe(ends), 0);
        saved = ::dup(STDIN_FILENO);
        EXPECT_GE(::dup2(ends[0], STDIN_FILENO), 0);
    }
    ~PipedStandardInput()
    {
        ::dup2(saved, STDIN_FILENO);
        ::close(saved);
        ::close(ends[0]);
        if (ends[1] >= 0)
            ::close(ends[1]);
    }
    void write(const char *text) { EXPECT_EQ(::write(ends[1], text, std::strlen(text)), ssize_t(std::strlen(text))); }
    void closeWriter()
    {
        ::close(ends[1]);
        ends[1] = -1;
    }

private:
    int ends[2] = {-1, -1};
    int saved = -1;
};

} // namespace

TEST(Interactive, TheProgramsEventsRunWhileThePromptWaitsForALine)
{
    // Nothing to read: the wait runs the program's events, and the event
    // that brings a line ends it.
    {
        PipedStandardInput input;
        bool ran = false;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [&] {
                ran = true;
                input.write("help\n");
            },
            Qt::QueuedConnection);
        Main::Interactive::awaitStandardInput();
        EXPECT_TRUE(ran);
    }
    // The end of input ends the wait too.
    {
        PipedStandardInput input;
        QMetaObject::invokeMethod(QCoreApplication::instance(), [&] { input.closeWriter(); }, Qt::QueuedConnection);
        Main::Interactive::awaitStandardInput();
        EXPECT_TRUE(Main::Interactive::standardInputEnded());
    }
    // A line already waiting returns at once, before any event runs.
    {
        PipedStandardInput input;
        input.write("help\n");
        bool ran = false;
        QMetaObject::invokeMethod(QCoreApplication::instance(), [&] { ran = true; }, Qt::QueuedConnection);
        Main::Interactive::awaitStandardInput();
        EXPECT_FALSE(ran);
        QCoreApplication::processEvents();
        EXPECT_TRUE(ran);
    }
}

TEST(Interactive, PromptIsFiveCharacters)
{
    std::ostringstream out;
    EXPECT_EQ(&Main::Interactive::prompt(out), &out);
    EXPECT_EQ(out.str(), "WoQ> ");
}

TEST(Interactive, NameIsApplicationVersionAndBuildStamp)
{
    const QString savedName = QCoreApplication::applicationName();
    const QString savedVersion = QCoreApplication::applicationVersion();
    QCoreApplication::setApplicationName(QStringLiteral("Ombrel"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.2.3"));
    const std::string name = Main::Interactive::name(*QCoreApplication::instance());
    QCoreApplication::setApplicationName(savedName);
    QCoreApplication::setApplicationVersion(savedVersion);
    const QRegularExpression form(QStringLiteral("^Ombrel 1\\.2\\.3 [A-Z][a-z]{2} [1-9][0-9]? [0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2}$"));
    EXPECT_TRUE(form.match(QString::fromStdString(name)).hasMatch()) << name;
}

// A typed line holding a NUL byte fails whole, naming its command, and the
// prompt comes back for the next.
TEST_F(PromptLoop, ALineHoldingANulByteFailsWholeAndTheLoopGoesOn)
{
    const std::string typed("version\0 extra\n", 15);
    run(typed + "version\n");
    EXPECT_EQ(out.str(), "WoQ> " + typed + "failed:version the line holds a NUL byte; nothing of it was run\n"
                         "WoQ> version\nName 1\nWoQ> ");
    EXPECT_EQ(dispatcher.failures(), 1u);
}

// A SIGTERM or SIGHUP that came before the first prompt (while the start-up
// opened the library, say) ends the loop at once: no prompt, no wait for a
// line that may never come, no line run; the status tells the signal. (In a
// child of its own: the signal's mark lasts for the process.)
TEST_F(PromptLoop, ASigtermOrSighupBeforeTheFirstPromptEndsTheLoopBeforeItWaitsForALine)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const int signal : {SIGTERM, SIGHUP}) {
        EXPECT_EXIT(
            {
                CLI::Signals::hold();
                std::raise(signal);
                bool waited = false;
                std::istringstream in("version\nexit\n");
                const int status = Main::Interactive::exec(in, out, dispatcher, {}, [&] { waited = true; });
                std::_Exit(!waited && out.str().empty() ? status : 1);
            },
            ::testing::ExitedWithCode(128 + signal), "")
            << "signal " << signal;
    }
}
