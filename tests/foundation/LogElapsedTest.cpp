// The elapsed-time log line: written once, its position and category, stop and
// abort.
#include "foundation/core/LogElapsed.h"

#include "foundation/MessageCapture.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <string>

namespace {

using TestSupport::MessageCapture;

const ArcDetail::CheckPoint kPoint{"src/Somewhere/Work.cpp", 77, "void work()"};

TEST(LogElapsed, WritesOnceAtDestructionWithItsOwnPositionAndCategory)
{
    MessageCapture capture;
    {
        arc_LogElapsed record("compile", kPoint);
        EXPECT_TRUE(record.isRunning());
    }
    const auto messages = capture.messages();
    ASSERT_EQ(1u, messages.size());
    const auto &m = messages.front();
    EXPECT_EQ(QtDebugMsg, m.type);
    EXPECT_EQ("elapsed", m.category);
    EXPECT_EQ("src/Somewhere/Work.cpp", m.file);
    EXPECT_EQ(77, m.line);
    EXPECT_EQ("void work()", m.function);
    // The debug stream writes the text value in double quotation marks.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\"compile: \\d+ ms\\.\"$")).match(m.text).hasMatch())
        << m.text.toStdString();
}

TEST(LogElapsed, EmptyNameGivesOnlyTheMilliseconds)
{
    MessageCapture capture;
    arc_LogElapsed fromNull(static_cast<const char *>(nullptr), kPoint);
    arc_LogElapsed fromEmpty(std::string(), kPoint);
    const QRegularExpression onlyMs(QStringLiteral("^\\d+ ms\\.$"));
    EXPECT_TRUE(onlyMs.match(fromNull.message()).hasMatch()) << fromNull.message().toStdString();
    EXPECT_TRUE(onlyMs.match(fromEmpty.message()).hasMatch()) << fromEmpty.message().toStdString();
}

TEST(LogElapsed, StopWritesOnceAndAbortWritesNothing)
{
    MessageCapture capture;
    {
        arc_LogElapsed stopped(QStringLiteral("stopped"), kPoint);
        stopped.stop().stop();
        EXPECT_FALSE(stopped.isRunning());
        EXPECT_TRUE(stopped.message().startsWith(QStringLiteral("stopped: ")));
        arc_LogElapsed aborted("aborted", kPoint);
        aborted.abort().stop();
    }
    const auto messages = capture.messages();
    ASSERT_EQ(1u, messages.size());
    EXPECT_TRUE(messages.front().text.startsWith(QStringLiteral("\"stopped: ")));
}

TEST(LogElapsed, NameReadAsUtf8)
{
    const std::string name = "\xE6\x99\x82\xE9\x96\x93"; // two CJK characters in UTF-8
    arc_LogElapsed record(name, kPoint);
    EXPECT_TRUE(record.message().startsWith(QString::fromUtf8(name.c_str()) + QStringLiteral(": ")));
    record.abort();
}

TEST(LogElapsed, FormatJoinsPrefixAndDetail)
{
    EXPECT_EQ(QStringLiteral("execution_time"), arc_LogElapsed::format("execution_time", QString()));
    EXPECT_EQ(QStringLiteral("execution_time 2021-05-27T18:10:53"),
              arc_LogElapsed::format("execution_time", QStringLiteral("2021-05-27T18:10:53")));
    EXPECT_EQ(QStringLiteral("a b"), arc_LogElapsed::format("a", "b"));
    EXPECT_EQ(QStringLiteral("a"), arc_LogElapsed::format("a", static_cast<const char *>(nullptr)));
    EXPECT_EQ(QStringLiteral("a b"), arc_LogElapsed::format("a", std::string("b")));
    EXPECT_EQ(QStringLiteral(" x"), arc_LogElapsed::format(nullptr, "x"));
}

} // namespace
