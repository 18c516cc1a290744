#include "importers/sf2_workers.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <sched.h>

namespace Importers {

unsigned sf2_WorkerCount()
{
    if (const char *asked = std::getenv("OMBREL_IMPORT_THREADS")) {
        char *end = nullptr;
        const long value = std::strtol(asked, &end, 10);
        if (end != asked && *end == '\0' && value > 0)
            return unsigned(std::min(value, 64L));
    }
    long processors = long(std::thread::hardware_concurrency());
    // A process limited to some processors (taskset, a container) works on
    // those alone.
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0)
        processors = processors > 0 ? std::min<long>(processors, CPU_COUNT(&allowed)) : CPU_COUNT(&allowed);
    return unsigned(std::clamp<long>(processors, 1, sf2_kMostWorkers));
}

sf2_Workers::sf2_Workers(std::size_t n, unsigned threads, std::function<void(std::size_t)> work, std::size_t ahead)
    : n_(n), ahead_(ahead), work_(std::move(work)), done_(n, 0), errors_(n)
{
    const std::size_t extra = std::min<std::size_t>(threads > 1 ? threads : 0, n);
    threads_.reserve(extra);
    for (std::size_t t = 0; t < extra; ++t) {
        try {
            threads_.emplace_back([this] { loop(); });
        } catch (...) {
            // Fewer threads: the caller's thread does the rest.
            break;
        }
    }
}

sf2_Workers::~sf2_Workers()
{
    stop();
    for (std::thread &thread : threads_)
        thread.join();
}

void sf2_Workers::stop()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopped_ = true;
    }
    room_.notify_all();
}

bool sf2_Workers::claim(std::size_t &i)
{
    // Called with the mutex held.
    if (stopped_ || next_ >= n_)
        return false;
    i = next_++;
    return true;
}

void sf2_Workers::run(std::size_t i)
{
    std::exception_ptr error;
    try {
        work_(i);
    } catch (...) {
        error = std::current_exception();
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        errors_[i] = error;
        done_[i] = 1;
    }
    doneOne_.notify_all();
}

void sf2_Workers::loop()
{
    for (;;) {
        std::size_t i = 0;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            room_.wait(lock, [this] { return stopped_ || next_ >= n_ || !ahead_ || next_ < waitedFor_ + ahead_; });
            if (!claim(i))
                return;
        }
        run(i);
    }
}

bool sf2_Workers::wait(std::size_t i)
{
    std::unique_lock<std::mutex> lock(mutex_);
    if (i > waitedFor_) {
        waitedFor_ = i;
        room_.notify_all();
    }
    while (!done_[i]) {
        std::size_t mine = 0;
        // An index up to i is not started yet: do it here rather than sit
        // idle.
        if (!stopped_ && next_ <= i && claim(mine)) {
            lock.unlock();
            run(mine);
            lock.lock();
            continue;
        }
        if (stopped_ && next_ <= i)
            // Stopped before index i started: it never will.
            return false;
        doneOne_.wait(lock);
    }
    if (errors_[i])
        std::rethrow_exception(errors_[i]);
    return true;
}

void sf2_ForEach(std::size_t n, unsigned threads, const std::function<void(std::size_t)> &work)
{
    sf2_Workers workers(n, threads, work);
    for (std::size_t i = 0; i < n; ++i)
        workers.wait(i);
}

}  // namespace Importers
