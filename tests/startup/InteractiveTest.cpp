#include "startup/Interactive.h"

#include "console/Dispatcher.h"
#include "application/facade/Facade.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <sstream>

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
