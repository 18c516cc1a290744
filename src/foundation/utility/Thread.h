#pragma once
// A worker thread that runs jobs one after the other from a mutex-guarded
// queue. A job answers true to let the worker go on and false to stop it. The
// worker polls its queue at a fixed interval, runs every job inside an
// exception boundary that logs and carries on, and after each job announces
// by the signal done() how many jobs are still queued.

#include <QMutex>
#include <QMutexLocker>
#include <QThread>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace Application {
namespace Utility {
namespace Thread {

using Job = std::function<bool()>;

namespace Detail {
namespace To {

// A callable that answers nothing becomes a job that answers true; one that
// answers a truth value keeps its answer.
template <typename F, typename Result = std::invoke_result_t<F &>>
struct JobOf {
    static Job make(F f)
    {
        return [f = std::move(f)]() mutable -> bool { return static_cast<bool>(f()); };
    }
};

template <typename F>
struct JobOf<F, void> {
    static Job make(F f)
    {
        return [f = std::move(f)]() mutable -> bool {
            f();
            return true;
        };
    }
};

template <typename F>
Job job(F f)
{
    return JobOf<std::decay_t<F>>::make(std::move(f));
}

} // namespace To

// The queued jobs, first queued first. While the worker runs a job, that job
// stays the first one and `running` is set, so that clearing keeps it until
// the worker removes it.
struct Jobs {
    std::deque<Job> queue;
    bool running = false;

    // Drops every job that has not started.
    void dropPending()
    {
        if (running && !queue.empty()) {
            Job current = std::move(queue.front());
            queue.clear();
            queue.push_back(std::move(current));
        } else {
            queue.clear();
        }
    }
};

// A locked view of a queue's jobs: the queue's mutex is held from the
// proxy's making until its last copy goes, so several jobs can be queued in
// one locked stretch. The mutex is not recursive: while a proxy lives, its
// thread queues only through the proxy.
template <typename SequencePointer>
class LockProxy {
public:
    LockProxy(SequencePointer sequence, QMutex &mutex)
        : m_sequence(sequence)
        , m_lock(std::make_shared<QMutexLocker>(&mutex))
    {
    }

    template <typename F>
    LockProxy &push_back(F f)
    {
        m_sequence->queue.push_back(To::job(std::move(f)));
        return *this;
    }

    // Drops every job that has not started.
    LockProxy &clear()
    {
        m_sequence->dropPending();
        return *this;
    }

private:
    SequencePointer m_sequence;
    std::shared_ptr<QMutexLocker> m_lock;
};

} // namespace Detail

class Thread;

// The mutex-guarded job queue. Every operation holds the lock for its whole
// duration. The job the worker runs counts in size() and isEmpty() until the
// worker removes it.
class Queue {
public:
    Queue() = default;
    Queue(const Queue &) = delete;
    Queue &operator=(const Queue &) = delete;

    template <typename F>
    Queue &push_back(F f)
    {
        Job job = Detail::To::job(std::move(f));
        QMutexLocker lock(&m_mutex);
        m_jobs.queue.push_back(std::move(job));
        return *this;
    }

    // A copy of the first job; an empty job when the queue is empty.
    Job front() const;
    // Removes the first job and answers it; an empty job when the queue is
    // empty.
    Job pop_front();
    // Drops every job that has not started; the running one stays until the
    // worker removes it.
    void clear();
    bool isEmpty() const;
    std::size_t size() const;

    // Holds the lock for as long as the proxy (or a copy) lives.
    Detail::LockProxy<Detail::Jobs *> lock();

private:
    friend class Thread;

    // Worker side: marks the first job as running and copies it; false when
    // the queue is empty.
    bool beginFront(Job &job);
    // Worker side: removes the job in progress (unless someone else removed it
    // meanwhile); answers the number of jobs before the removal.
    std::size_t finishFront();

    mutable QMutex m_mutex;
    Detail::Jobs m_jobs;
};

class Thread : public QThread {
    Q_OBJECT
public:
    explicit Thread(QObject *parent = nullptr);
    // Stops a worker that still runs (its running job finishes first) and
    // waits for it.
    ~Thread() override;

    Queue &queue() { return m_queue; }
    const Queue &queue() const { return m_queue; }

    // Queues a job (see Queue::push_back).
    template <typename F>
    Thread &push_back(F f)
    {
        m_queue.push_back(std::move(f));
        return *this;
    }

    // The job run each time the last queued job has finished; an empty job
    // answers true. Set it before the thread starts.
    template <typename F>
    Thread &setOnEmpty(F f)
    {
        m_onEmpty = Detail::To::job(std::move(f));
        return *this;
    }

    // The polling interval in microseconds; set it before the thread starts.
    Thread &setInterval(std::uint64_t microseconds);
    std::uint64_t interval() const { return m_interval; }

    static void doInterval(std::uint64_t microseconds);
    // The stop job. (It hides QThread::quit; ending the thread's own event
    // loop is asked for as QThread::quit().)
    static bool quit();
    // Drops every job that has not started and queues the stop job, under one
    // lock; the worker stops after the job it is running.
    static Thread &kill(Thread &worker);

signals:
    // The number of jobs still queued after a job has been removed.
    void done(unsigned int remaining);

protected:
    void run() override;

private:
    bool sandbox(const Job &job);

    Queue m_queue;
    Job m_onEmpty;
    std::uint64_t m_interval = 0;
};

} // namespace Thread
} // namespace Utility
} // namespace Application
