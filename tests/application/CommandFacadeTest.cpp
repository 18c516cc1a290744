// The command machinery: one template serves every tag; what differs between
// commands (argument, result, default, success test, progress) comes from the
// tag alone.
#include "application/command/CommandFacade.h"

#include "foundation/MessageCapture.h"

#include <QSignalSpy>
#include <QStringList>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using namespace Application;
using TestSupport::MessageCapture;

namespace {

struct Plain {
    using ArgumentType = void;
    using ProgressType = Progress::Type::Standard;
};
struct Counted {
    using ArgumentType = unsigned long;
    using ProgressType = Progress::Type::Standard;
};
struct Checked {
    using ArgumentType = QString;
    static bool succeeded(bool result) { return result; }
};
struct Import {
    using ArgumentType = QString;
    using ProgressType = Progress::Type::Standard;
    struct ResultType {
        int code = 10;
        int lsb = -1;
        QStringList messages;
    };
    static bool succeeded(const ResultType &result) { return static_cast<unsigned>(result.code) <= 2; }
};
struct Paired {
    using ArgumentType = std::pair<int, std::string>;
};

int criticalsWith(const MessageCapture &capture, const QString &text)
{
    int n = 0;
    for (const auto &m : capture.messages())
        if (m.type == QtCriticalMsg && m.text.contains(text))
            ++n;
    return n;
}

} // namespace

TEST(CommandFacade, OneObjectPerTagNamedAfterTheTag)
{
    CommandSlots owner;
    int made = 0;
    auto make = [&] {
        ++made;
        return makeBody<Plain>([](CommandContext<Plain> &) {});
    };
    ICommandFacade<Plain> &first = owner.get<Plain>(make);
    ICommandFacade<Plain> &second = owner.get<Plain>(make);
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(made, 1);
    // Named by the words of the tag, never by a C++ type name.
    EXPECT_EQ(first.objectName(), QStringLiteral("plain"));
    EXPECT_EQ(first.parent(), nullptr);
}

TEST(CommandFacade, ACompletedRunSignalsOnceAndHoldsTrue)
{
    CommandSlots owner;
    auto &command = owner.get<Plain>([] { return makeBody<Plain>([](CommandContext<Plain> &) {}); });
    bool activeDuringDone = false;
    QObject::connect(&command, &ICommandFacadeBase::done, [&] { activeDuringDone = command.isActive(); });
    QSignalSpy done(&command, &ICommandFacadeBase::done);
    MessageCapture capture;
    command();
    EXPECT_EQ(done.count(), 1);
    EXPECT_TRUE(activeDuringDone);
    EXPECT_FALSE(command.isActive());
    EXPECT_TRUE(command.result());
    EXPECT_TRUE(static_cast<bool>(command));
    EXPECT_EQ(criticalsWith(capture, QStringLiteral("Command unavailable.")), 0);
}

// What result() and operator bool() give before any run, for each shape of
// result the tags declare.
TEST(CommandFacade, ResultBeforeAnyRunLogsOnceAndGivesTheDefault)
{
    CommandSlots owner;
    {
        MessageCapture capture;
        auto &command = owner.get<Import>([] {
            return makeBody<Import>([](CommandContext<Import> &) { return Import::ResultType{0, 5, {}}; });
        });
        EXPECT_TRUE(static_cast<bool>(command)) << "no result held yet";
        const Import::ResultType &result = command.result();
        EXPECT_EQ(result.code, 10);
        EXPECT_EQ(result.lsb, -1);
        EXPECT_TRUE(result.messages.isEmpty());
        command.result();
        EXPECT_EQ(criticalsWith(capture, QStringLiteral("Command unavailable.")), 1);
        EXPECT_FALSE(static_cast<bool>(command)) << "the held default fails the test";
        EXPECT_TRUE(command.isEnable());
    }
    {
        MessageCapture capture;
        auto &command = owner.get<Checked>([] { return makeBody<Checked>([](CommandContext<Checked> &) { return true; }); });
        EXPECT_FALSE(command.result());
        EXPECT_FALSE(static_cast<bool>(command));
        command(QStringLiteral("x"));
        EXPECT_TRUE(static_cast<bool>(command));
        EXPECT_EQ(criticalsWith(capture, QStringLiteral("Command unavailable.")), 1);
    }
}

TEST(CommandFacade, ASuccessTestFollowsTheLastRun)
{
    CommandSlots owner;
    int code = 7;
    auto &command = owner.get<Import>([&] {
        return makeBody<Import>([&](CommandContext<Import> &) { return Import::ResultType{code, -1, {}}; });
    });
    command(QStringLiteral("a"));
    EXPECT_TRUE(command.isEnable());
    EXPECT_FALSE(static_cast<bool>(command));
    code = 2;
    command(QStringLiteral("a"));
    EXPECT_TRUE(static_cast<bool>(command));
    code = -1; // read as unsigned: far above 2
    command(QStringLiteral("a"));
    EXPECT_FALSE(static_cast<bool>(command));
}

// Whatever a body throws is logged with the command's name and swallowed;
// done() still arrives and no result is held.
TEST(CommandFacade, ThrowingBodiesAreLoggedByKind)
{
    struct Case {
        const char *what;
        std::function<void()> raise;
        QString expected;
    };
    const QString name = QStringLiteral("plain");
    const Case cases[] = {
        {"std::runtime_error", [] { throw std::runtime_error("data.target"); }, name + ": data.target"},
        {"std::string", [] { throw std::string("text"); }, name + " text"},
        {"const char*", [] { throw "chars"; }, name + " chars"},
        {"int", [] { throw 42; }, name},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        CommandSlots owner;
        auto &command =
            owner.get<Plain>([&] { return makeBody<Plain>([&](CommandContext<Plain> &) { c.raise(); }); });
        QSignalSpy done(&command, &ICommandFacadeBase::done);
        MessageCapture capture;
        EXPECT_NO_THROW(command());
        EXPECT_EQ(done.count(), 1);
        EXPECT_FALSE(command.isActive());
        std::vector<QString> criticals;
        for (const auto &m : capture.messages())
            if (m.type == QtCriticalMsg)
                criticals.push_back(m.text);
        ASSERT_EQ(criticals.size(), 1u);
        EXPECT_EQ(criticals.front(), c.expected);
        EXPECT_FALSE(command.result());
        EXPECT_EQ(criticalsWith(capture, QStringLiteral("Command unavailable.")), 1);
    }
}

// A run cannot start while the same command is under way: from inside its
// body or from a receiver of its done().
TEST(CommandFacade, ReentryIsRefusedAndTheOuterRunCompletes)
{
    for (bool fromDone : {false, true}) {
        SCOPED_TRACE(fromDone ? "from done()" : "from the body");
        CommandSlots owner;
        int runs = 0;
        ICommandFacade<Counted> *self = nullptr;
        auto &command = owner.get<Counted>([&] {
            return makeBody<Counted>([&](CommandContext<Counted> &context) {
                ++runs;
                EXPECT_EQ(context.argument, 3u);
                if (!fromDone)
                    (*self)(4u);
            });
        });
        self = &command;
        int doneCount = 0;
        QObject::connect(&command, &ICommandFacadeBase::done, [&] {
            if (++doneCount == 1 && fromDone)
                command(5u);
        });
        MessageCapture capture;
        command(3u);
        EXPECT_EQ(runs, 1);
        EXPECT_EQ(doneCount, 2) << "the refused call has its own done()";
        EXPECT_EQ(criticalsWith(capture, QStringLiteral("Command unavailable.")), 1);
        EXPECT_TRUE(command.result());
        EXPECT_FALSE(command.isActive());
        command(3u);
        EXPECT_EQ(runs, 2) << "a call after the run has ended is accepted";
    }
}

TEST(CommandFacade, ACommandWithoutBodyIsNeverUsable)
{
    CommandFacadeHelper::Slot<Checked> slot;
    CommandFacadeHelper::makeSharedIf<Checked>(slot);
    ICommandFacade<Checked> &command = *slot;
    EXPECT_FALSE(command.isEnable());
    EXPECT_FALSE(static_cast<bool>(command));
    QSignalSpy done(&command, &ICommandFacadeBase::done);
    {
        MessageCapture capture;
        command(QStringLiteral("ignored"));
        EXPECT_EQ(done.count(), 1);
        EXPECT_EQ(criticalsWith(capture, QString()), 0);
    }
    MessageCapture capture;
    EXPECT_FALSE(command.result());
    EXPECT_EQ(criticalsWith(capture, QStringLiteral("Command unavailable.")), 1);
}

TEST(CommandFacade, ProgressAskedBeforeARunIsTheOneTheBodyReportsThrough)
{
    CommandSlots owner;
    auto &command = owner.get<Plain>([] {
        return makeBody<Plain>([](CommandContext<Plain> &context) {
            context.progress().reset(0, 4).advance(3).setMessage(QStringLiteral("step"));
        });
    });
    IProgressReceiver &before = command.progress();
    int numerator = 0, denominator = 0;
    QString message;
    QObject::connect(&before, &IProgressReceiver::valueChanged, [&](int n, int d) {
        numerator = n;
        denominator = d;
    });
    QObject::connect(&before, &IProgressReceiver::messageChanged, [&](const QString &m) { message = m; });
    // The run's context still holds the object while done() is delivered.
    QObject::connect(&command, &ICommandFacadeBase::done, [&] { EXPECT_EQ(&command.progress(), &before); });
    command();
    EXPECT_EQ(numerator, 3);
    EXPECT_EQ(denominator, 4);
    EXPECT_EQ(message, QStringLiteral("step"));
    // The call released it: a new one is made.
    EXPECT_EQ(command.progress().numerator(), 0);

    // Never asked for: the reports go to a private object.
    CommandSlots otherOwner;
    auto &quiet = otherOwner.get<Plain>([] {
        return makeBody<Plain>([](CommandContext<Plain> &context) { context.progress().reset(0, 2).advance(2); });
    });
    quiet();
    EXPECT_TRUE(quiet.result());
    EXPECT_EQ(quiet.progress().numerator(), 0);
}

TEST(CommandFacade, TheNullProgressIsOneOfOneAndNeverEnabled)
{
    CommandSlots owner;
    auto &command = owner.get<Checked>([] {
        return makeBody<Checked>([](CommandContext<Checked> &context) {
            context.progress().reset(0, 9).advance(1);
            return true;
        });
    });
    IProgressReceiver &progress = command.progress();
    int emitted = 0;
    QObject::connect(&progress, &IProgressReceiver::valueChanged, [&] { ++emitted; });
    QObject::connect(&command, &ICommandFacadeBase::done, [&] {
        EXPECT_EQ(progress.numerator(), 1);
        EXPECT_EQ(progress.denominator(), 1);
        EXPECT_TRUE(progress.message().isEmpty());
        EXPECT_FALSE(progress.isEnable());
    });
    command(QStringLiteral("a"));
    EXPECT_EQ(emitted, 0);
    EXPECT_TRUE(command.result());
}

// The elapsed-time line names a run by an unsigned or text argument only.
TEST(CommandFacade, TheElapsedLineIsNamedAfterTheArgument)
{
    auto elapsedLines = [](const MessageCapture &capture) {
        QStringList lines;
        for (const auto &m : capture.messages())
            if (m.category == "elapsed")
                lines << m.text;
        return lines;
    };
    CommandSlots owner;
    {
        auto &command = owner.get<Counted>([] { return makeBody<Counted>([](CommandContext<Counted> &) {}); });
        MessageCapture capture;
        command(5u);
        const QStringList lines = elapsedLines(capture);
        ASSERT_EQ(lines.size(), 1);
        EXPECT_TRUE(lines.front().startsWith(QStringLiteral("\"5: "))) << lines.front().toStdString();
    }
    {
        auto &command = owner.get<Paired>([] { return makeBody<Paired>([](CommandContext<Paired> &) {}); });
        MessageCapture capture;
        command(Paired::ArgumentType{1, "k"});
        const QStringList lines = elapsedLines(capture);
        ASSERT_EQ(lines.size(), 1);
        EXPECT_FALSE(lines.front().contains(QLatin1Char(':'))) << lines.front().toStdString();
    }
}
