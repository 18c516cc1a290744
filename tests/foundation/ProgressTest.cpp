// The progress log: activation, numbers, advances capped at the denominator,
// messages.
#include "foundation/core/Progress.h"

#include <QTimer>
#include <gtest/gtest.h>

#include <limits>

using Application::BasicProgress;

namespace {

int g_callbacks = 0;
void countCallback() { ++g_callbacks; }

// Records every signal of a progress in order, with the callback calls.
class ProgressLog : public ::testing::Test {
protected:
    ProgressLog() : progress(&countCallback)
    {
        g_callbacks = 0;
        QObject::connect(&progress, &BasicProgress::stateChanged,
                         [this](bool on) { events << QStringLiteral("state %1").arg(on); });
        QObject::connect(&progress, &BasicProgress::valueChanged,
                         [this](int n, int d) { events << QStringLiteral("value %1/%2").arg(n).arg(d); });
        QObject::connect(&progress, &BasicProgress::messageChanged,
                         [this](const QString &m) { events << QStringLiteral("message '%1'").arg(m); });
    }

    QStringList take()
    {
        QStringList out = events;
        events.clear();
        return out;
    }

    BasicProgress progress;
    QStringList events;
};

} // namespace

TEST_F(ProgressLog, StartsInactiveAndEmptyResetStaysSilent)
{
    EXPECT_FALSE(progress.isEnable());
    EXPECT_EQ(progress.numerator(), 0);
    EXPECT_EQ(progress.denominator(), 0);
    progress.reset(0, 0);
    progress.finish();
    EXPECT_TRUE(take().isEmpty());
    EXPECT_FALSE(progress.isEnable());
    EXPECT_EQ(g_callbacks, 0);
}

TEST_F(ProgressLog, ResetWithWorkActivatesOnce)
{
    progress.reset(0, 10);
    EXPECT_EQ(take(), (QStringList{"state 1", "value 0/10", "message ''"}));
    EXPECT_EQ(g_callbacks, 1);
    EXPECT_TRUE(progress.isEnable());
    progress.reset(0, 10);
    EXPECT_EQ(take(), (QStringList{"value 0/10", "message ''"}));
    EXPECT_EQ(g_callbacks, 2);
}

TEST_F(ProgressLog, ResetStoresNumbersEvenWithoutWork)
{
    progress.reset(0, 10);
    progress.setMessage(QStringLiteral("step"));
    progress.cancel();
    take();
    progress.reset(7, 3);
    EXPECT_TRUE(take().isEmpty());
    EXPECT_EQ(progress.numerator(), 7);
    EXPECT_EQ(progress.denominator(), 3);
    EXPECT_TRUE(progress.message().isEmpty());
    EXPECT_FALSE(progress.isCancel());
}

TEST_F(ProgressLog, AdvanceIsCappedAtTheDenominator)
{
    progress.reset(0, 10);
    take();
    g_callbacks = 0;
    progress.advance(15);
    EXPECT_EQ(take(), (QStringList{"value 10/10"}));
    progress.advance(1);
    progress.advance(0);
    EXPECT_TRUE(take().isEmpty());
    EXPECT_EQ(g_callbacks, 1);
    progress.advance(-4);
    EXPECT_EQ(take(), (QStringList{"value 6/10"}));
    progress.advance(std::numeric_limits<int>::max());
    EXPECT_EQ(progress.numerator(), 10);
}

TEST_F(ProgressLog, IncrementIsAdvanceByOne)
{
    progress.reset(0, 2);
    take();
    progress.increment();
    progress.increment();
    progress.increment();
    EXPECT_EQ(take(), (QStringList{"value 1/2", "value 2/2"}));
}

TEST_F(ProgressLog, MessageActivatesOnlyWhenNotEmptyAndRepeatsAreSilent)
{
    progress.setMessage(QStringLiteral("Reading"));
    EXPECT_EQ(take(), (QStringList{"state 1", "message 'Reading'"}));
    progress.setMessage(QStringLiteral("Reading"));
    EXPECT_TRUE(take().isEmpty());
    EXPECT_EQ(g_callbacks, 1);

    BasicProgress fresh;
    bool activated = false;
    QObject::connect(&fresh, &BasicProgress::stateChanged, [&](bool) { activated = true; });
    fresh.setMessage(QStringLiteral("x"));
    fresh.setMessage(QString());
    EXPECT_TRUE(activated);
    EXPECT_TRUE(fresh.isEnable());
}

TEST_F(ProgressLog, FinishCompletesTheCountAndClearsTheMessage)
{
    progress.reset(0, 4);
    progress.advance(1);
    progress.setMessage(QStringLiteral("Writing"));
    take();
    g_callbacks = 0;
    progress.finish();
    EXPECT_EQ(take(), (QStringList{"value 4/4", "message ''"}));
    EXPECT_EQ(g_callbacks, 1);
    EXPECT_TRUE(progress.isEnable());
    progress.finish();
    EXPECT_TRUE(take().isEmpty());
    EXPECT_EQ(g_callbacks, 1);
}

TEST_F(ProgressLog, CancelIsClearedOnlyByReset)
{
    progress.cancel();
    EXPECT_TRUE(take().isEmpty());
    EXPECT_TRUE(progress.isCancel());
    progress.advance(1);
    progress.finish();
    EXPECT_TRUE(progress.isCancel());
    progress.reset(0, 1);
    EXPECT_FALSE(progress.isCancel());
}

// A request from outside (Ctrl-C) is seen whenever the operation looks,
// with no notification in between, and a reset does not clear it; once the
// request is taken away only the progress's own cancel counts.
TEST_F(ProgressLog, ARequestFromOutsideIsSeenAtEveryLookUntilTakenAway)
{
    bool raised = false;
    progress.cancelWhen([&raised] { return raised; });
    progress.reset(0, 4);
    take();
    EXPECT_FALSE(progress.isCancel());
    raised = true;
    EXPECT_TRUE(progress.isCancel()) << "seen without a notification";
    EXPECT_TRUE(take().isEmpty()) << "looking does not notify";
    progress.reset(0, 2);
    EXPECT_TRUE(progress.isCancel()) << "a reset does not clear a request from outside";
    progress.cancelWhen(nullptr);
    EXPECT_FALSE(progress.isCancel());
    progress.cancel();
    EXPECT_TRUE(progress.isCancel());
}

TEST(ProgressChaining, SenderCallsReturnTheSameObject)
{
    BasicProgress progress;
    Application::IProgressSender &sender = progress;
    EXPECT_EQ(&sender.reset(0, 3).setMessage(QStringLiteral("a")).advance(1).increment().finish(), &sender);
    EXPECT_EQ(progress.numerator(), 3);
}

// The standard progress runs the thread's pending non-input events at each
// notification, so a queued timer fires inside the operation.
TEST(StandardProgress, NotificationsProcessPendingEvents)
{
    Application::Progress::Type::Standard progress;
    bool fired = false;
    QTimer::singleShot(0, [&] { fired = true; });
    progress.reset(0, 1);
    EXPECT_TRUE(fired);
}
