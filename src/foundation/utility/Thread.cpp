#include "Thread.h"

#include <QByteArray>
#include <QMessageLogger>

#include <exception>

namespace Application {
namespace Utility {
namespace Thread {

namespace {

constexpr const char *kSourceFile = "Utility/Thread";

// A critical message: the number of queued jobs, then a blank and the
// exception's description when there is one.
void reportFailure(int line, const char *function, std::size_t queued, const char *what)
{
    QByteArray text = QByteArray::number(static_cast<qulonglong>(queued));
    if (what) {
        text += ' ';
        text += what;
    }
    QMessageLogger(kSourceFile, line, function).critical("%s", text.constData());
}

} // namespace

// Queue ---------------------------------------------------------------------

Job Queue::front() const
{
    QMutexLocker lock(&m_mutex);
    return m_jobs.queue.empty() ? Job() : m_jobs.queue.front();
}

Job Queue::pop_front()
{
    QMutexLocker lock(&m_mutex);
    if (m_jobs.queue.empty())
        return Job();
    Job job = std::move(m_jobs.queue.front());
    m_jobs.queue.pop_front();
    m_jobs.running = false;
    return job;
}

void Queue::clear()
{
    QMutexLocker lock(&m_mutex);
    m_jobs.dropPending();
}

bool Queue::isEmpty() const
{
    QMutexLocker lock(&m_mutex);
    return m_jobs.queue.empty();
}

std::size_t Queue::size() const
{
    QMutexLocker lock(&m_mutex);
    return m_jobs.queue.size();
}

Detail::LockProxy<Detail::Jobs *> Queue::lock()
{
    return Detail::LockProxy<Detail::Jobs *>(&m_jobs, m_mutex);
}

bool Queue::beginFront(Job &job)
{
    QMutexLocker lock(&m_mutex);
    if (m_jobs.queue.empty())
        return false;
    job = m_jobs.queue.front();
    m_jobs.running = true;
    return true;
}

std::size_t Queue::finishFront()
{
    QMutexLocker lock(&m_mutex);
    if (m_jobs.running && !m_jobs.queue.empty())
        m_jobs.queue.pop_front();
    m_jobs.running = false;
    return m_jobs.queue.size();
}

// Thread --------------------------------------------------------------------

Thread::Thread(QObject *parent)
    : QThread(parent)
{
}

Thread::~Thread()
{
    if (isRunning()) {
        kill(*this);
        wait();
    }
}

Thread &Thread::setInterval(std::uint64_t microseconds)
{
    m_interval = microseconds;
    return *this;
}

void Thread::doInterval(std::uint64_t microseconds)
{
    if (microseconds != 0)
        QThread::usleep(static_cast<unsigned long>(microseconds));
}

bool Thread::quit()
{
    return false;
}

Thread &Thread::kill(Thread &worker)
{
    worker.m_queue.lock().clear().push_back(&Thread::quit);
    return worker;
}

bool Thread::sandbox(const Job &job)
{
    if (!job)
        return true;
    try {
        return job();
    } catch (const std::exception &e) {
        reportFailure(__LINE__, Q_FUNC_INFO, m_queue.size(), e.what());
    } catch (...) {
        reportFailure(__LINE__, Q_FUNC_INFO, m_queue.size(), nullptr);
    }
    return true;
}

void Thread::run()
{
    for (;;) {
        while (m_queue.isEmpty())
            doInterval(m_interval);

        bool inProgress = false;
        try {
            Job job;
            if (!m_queue.beginFront(job))
                continue;
            inProgress = true;

            if (!sandbox(job)) {
                m_queue.finishFront();
                return;
            }
            if (m_queue.size() <= 1 && !sandbox(m_onEmpty)) {
                m_queue.finishFront();
                return;
            }
            const std::size_t remaining = m_queue.finishFront();
            inProgress = false;
            emit done(static_cast<unsigned int>(remaining));
        } catch (const std::exception &e) {
            reportFailure(__LINE__, Q_FUNC_INFO, m_queue.size(), e.what());
            if (inProgress)
                m_queue.finishFront();
        } catch (...) {
            reportFailure(__LINE__, Q_FUNC_INFO, m_queue.size(), nullptr);
            if (inProgress)
                m_queue.finishFront();
        }
    }
}

} // namespace Thread
} // namespace Utility
} // namespace Application
