// The worker thread: jobs in order, idle polls, stopping, throwing jobs, a
// kill while a job runs.
#include "foundation/utility/Thread.h"

#include "foundation/MessageCapture.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Application::Utility::Thread::Job;
using Application::Utility::Thread::Queue;
using Worker = Application::Utility::Thread::Thread;
using TestSupport::MessageCapture;

// Safety bound for every wait; nothing here is timed.
constexpr std::chrono::seconds kBound(20);
constexpr unsigned long kBoundMs = 20000;
// Short enough that a polling worker never holds a test up.
constexpr std::uint64_t kPollMicroseconds = 500;

// A flag that one thread opens and others wait for.
class Gate {
public:
    void open()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    bool wait()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, kBound, [this] { return m_open; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = false;
};

// What happened, in order, on any thread.
class Events {
public:
    void add(std::string event)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_events.push_back(std::move(event));
        m_changed.notify_all();
    }
    bool waitFor(const std::string &event)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, kBound, [&] {
            for (const auto &e : m_events)
                if (e == event)
                    return true;
            return false;
        });
    }
    std::vector<std::string> all() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_events;
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_events;
};

class WorkerTest : public ::testing::Test {
protected:
    WorkerTest()
    {
        worker.setInterval(kPollMicroseconds);
        // Direct: recorded on the worker thread, in order with the jobs.
        QObject::connect(&worker, &Worker::done, &worker,
                         [this](unsigned int remaining) { events.add("done " + std::to_string(remaining)); },
                         Qt::DirectConnection);
    }
    ~WorkerTest() override
    {
        if (worker.isRunning()) {
            Worker::kill(worker);
            worker.wait(kBoundMs);
        }
    }

    std::function<void()> record(const std::string &name)
    {
        return [this, name] { events.add(name); };
    }

    Events events;
    Worker worker;
};

TEST_F(WorkerTest, RunsJobsInOrderAndAnnouncesWhatIsLeft)
{
    worker.setOnEmpty([this] { events.add("onEmpty"); });
    worker.push_back(record("job 1")).push_back(record("job 2")).push_back(record("job 3"));
    worker.start();
    ASSERT_TRUE(events.waitFor("done 0"));
    EXPECT_EQ((std::vector<std::string>{"job 1", "done 2", "job 2", "done 1", "job 3", "onEmpty", "done 0"}),
              events.all());
    EXPECT_TRUE(worker.queue().isEmpty());
    EXPECT_TRUE(worker.isRunning());
}

TEST_F(WorkerTest, JobsQueuedWhileIdleRunOnTheNextPoll)
{
    worker.start();
    worker.push_back(record("late"));
    ASSERT_TRUE(events.waitFor("done 0"));
    EXPECT_EQ((std::vector<std::string>{"late", "done 0"}), events.all());
}

TEST_F(WorkerTest, AJobAnsweringFalseStopsTheWorker)
{
    worker.push_back(record("first"));
    worker.push_back([this] {
        events.add("stop");
        return false;
    });
    worker.push_back(record("never"));
    worker.start();
    ASSERT_TRUE(worker.wait(kBoundMs));
    EXPECT_EQ((std::vector<std::string>{"first", "done 2", "stop"}), events.all());
    EXPECT_EQ(1u, worker.queue().size()); // the job behind it stays queued
}

TEST_F(WorkerTest, OnEmptyAnsweringFalseStopsAfterTheLastJob)
{
    worker.setOnEmpty([this] {
        events.add("onEmpty");
        return false;
    });
    worker.push_back(record("job 1")).push_back(record("job 2"));
    worker.start();
    ASSERT_TRUE(worker.wait(kBoundMs));
    EXPECT_EQ((std::vector<std::string>{"job 1", "done 1", "job 2", "onEmpty"}), events.all());
    EXPECT_TRUE(worker.queue().isEmpty());
}

TEST_F(WorkerTest, ThrowingJobsAreLoggedAndCountAsDone)
{
    MessageCapture capture;
    worker.push_back([]() -> bool { throw std::runtime_error("boom"); });
    worker.push_back(record("after boom"));
    worker.push_back([] { throw 42; });
    worker.push_back(record("after 42"));
    worker.start();
    ASSERT_TRUE(events.waitFor("done 0"));
    EXPECT_EQ((std::vector<std::string>{"done 3", "after boom", "done 2", "done 1", "after 42", "done 0"}),
              events.all());

    const auto messages = capture.messages();
    ASSERT_EQ(2u, messages.size());
    EXPECT_EQ(QtCriticalMsg, messages[0].type);
    EXPECT_EQ("Utility/Thread", messages[0].file);
    EXPECT_EQ("default", messages[0].category);
    EXPECT_NE(std::string::npos, messages[0].function.find("sandbox")) << messages[0].function;
    EXPECT_EQ(QStringLiteral("4 boom"), messages[0].text);
    EXPECT_EQ(QStringLiteral("2"), messages[1].text);
}

TEST_F(WorkerTest, KillWhileAJobRunsLetsItFinishAndRunsNothingElse)
{
    Gate started, release;
    worker.push_back([&] {
        started.open();
        release.wait();
        events.add("running job");
    });
    worker.push_back(record("never 1")).push_back(record("never 2"));
    worker.start();
    ASSERT_TRUE(started.wait());
    Worker::kill(worker);
    EXPECT_EQ(2u, worker.queue().size()); // the running job and the stop job
    release.open();
    ASSERT_TRUE(worker.wait(kBoundMs));
    EXPECT_EQ((std::vector<std::string>{"running job", "done 1"}), events.all());
    EXPECT_TRUE(worker.queue().isEmpty());
}

TEST_F(WorkerTest, KillOnAnIdleWorkerStopsIt)
{
    worker.start();
    Worker::kill(worker);
    ASSERT_TRUE(worker.wait(kBoundMs));
    EXPECT_TRUE(worker.queue().isEmpty());
    EXPECT_TRUE(events.all().empty());
}

TEST_F(WorkerTest, ClearKeepsTheRunningJobUntilItIsDone)
{
    Gate started, release;
    worker.push_back([&] {
        started.open();
        release.wait();
        events.add("running job");
    });
    worker.push_back(record("dropped 1")).push_back(record("dropped 2"));
    worker.start();
    ASSERT_TRUE(started.wait());
    worker.queue().clear();
    EXPECT_FALSE(worker.queue().isEmpty());
    EXPECT_EQ(1u, worker.queue().size());
    release.open();
    ASSERT_TRUE(events.waitFor("done 0"));
    EXPECT_TRUE(worker.queue().isEmpty());
    EXPECT_EQ((std::vector<std::string>{"running job", "done 0"}), events.all());
}

TEST_F(WorkerTest, JobsQueuedThroughOneLockRunInOrder)
{
    {
        auto proxy = worker.queue().lock();
        auto copy = proxy; // the lock goes with the last copy
        copy.push_back(record("a")).push_back([this] {
            events.add("b");
            return true;
        });
        proxy.push_back(record("c"));
    }
    EXPECT_EQ(3u, worker.queue().size());
    worker.start();
    ASSERT_TRUE(events.waitFor("done 0"));
    EXPECT_EQ((std::vector<std::string>{"a", "done 2", "b", "done 1", "c", "done 0"}), events.all());
}

// The owner's usual form: announcements reach its own thread by a queued
// connection.
TEST_F(WorkerTest, AnnouncementsReachAnotherThreadByQueuedConnection)
{
    std::vector<unsigned int> received;
    QObject receiver;
    QEventLoop loop;
    QObject::connect(&worker, &Worker::done, &receiver,
                     [&](unsigned int remaining) {
                         received.push_back(remaining);
                         if (remaining == 0)
                             loop.quit();
                     },
                     Qt::QueuedConnection);
    QTimer::singleShot(static_cast<int>(kBoundMs), &loop, &QEventLoop::quit);
    worker.push_back([] {}).push_back([] {});
    worker.start();
    loop.exec();
    EXPECT_EQ((std::vector<unsigned int>{1, 0}), received);
}

TEST(WorkerLifetime, DestroyingARunningWorkerStopsItFirst)
{
    Events events;
    {
        Worker worker;
        worker.setInterval(kPollMicroseconds);
        worker.push_back([&] { events.add("ran"); });
        worker.start();
        ASSERT_TRUE(events.waitFor("ran"));
    }
    EXPECT_EQ(std::vector<std::string>{"ran"}, events.all());
}

TEST(WorkerQueue, OperationsOnAnEmptyQueueAreSafe)
{
    Queue queue;
    EXPECT_TRUE(queue.isEmpty());
    EXPECT_FALSE(queue.front());
    EXPECT_FALSE(queue.pop_front());
    queue.clear();

    int calls = 0;
    queue.push_back([&] { ++calls; }).push_back([&] {
        ++calls;
        return false;
    });
    EXPECT_EQ(2u, queue.size());
    EXPECT_TRUE(queue.front()()); // answers nothing: counts as true
    queue.pop_front();
    const Job second = queue.pop_front();
    EXPECT_FALSE(second());
    EXPECT_EQ(2, calls);
    EXPECT_TRUE(queue.isEmpty());
    EXPECT_FALSE(Worker::quit());
}

} // namespace
