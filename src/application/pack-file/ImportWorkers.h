#pragma once
// The threads an import's stages hand their work to: the reading ahead
// (voices read, content written out) and the relinking (voices written
// out anew).

#include "foundation/io/WriteFailure.h"
#include "importers/sf2_workers.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

namespace Application {
namespace PackFile {
namespace Detail {

// A few threads for the work that each voice needs alone (reading its file,
// writing it out again). The calling thread takes the results in order and
// does every store operation itself; while it waits for a result, it runs
// queued work too.
class Workers
{
public:
    explicit Workers(bool callingThreadOnly)
    {
        const int count = size(callingThreadOnly);
        m_threads.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i)
            m_threads.emplace_back([this] { work(); });
    }

    // Work not started is dropped (nobody takes its result any more); the
    // work under way ends first.
    ~Workers()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
            m_queue.clear();
        }
        m_wake.notify_all();
        for (std::thread &thread : m_threads)
            thread.join();
    }

    Workers(const Workers &) = delete;
    Workers &operator=(const Workers &) = delete;

    // The threads beside the calling one: the import's thread count (the
    // processors this process may run on, or OMBREL_IMPORT_THREADS) less
    // one, at most eight, and at least one even on one processor: the files
    // written ahead wait for the disk there while this thread works on.
    // None when the imports keep to their calling thread: take() then runs
    // each piece of work when its result is wanted.
    static int size(bool callingThreadOnly)
    {
        if (callingThreadOnly)
            return 0;
        return std::max(1, static_cast<int>(std::min(Importers::sf2_WorkerCount(), 9u)) - 1);
    }

    template <typename F>
    std::future<std::invoke_result_t<F>> run(F f)
    {
        using Result = std::invoke_result_t<F>;
        const auto task = std::make_shared<std::packaged_task<Result()>>(std::move(f));
        std::future<Result> result = task->get_future();
        // The work is the handing operation's: its write failures too.
        IO::WriteFailure::Watch *const operation = IO::WriteFailure::current();
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_queue.emplace_back([task, operation] {
                const IO::WriteFailure::Working working(operation);
                (*task)();
            });
        }
        m_wake.notify_one();
        return result;
    }

    // The result of work handed to run(); queued work runs on this thread
    // until it is ready.
    template <typename Result>
    Result take(std::future<Result> &result)
    {
        while (result.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            std::function<void()> task;
            {
                const std::lock_guard<std::mutex> lock(m_mutex);
                if (!m_queue.empty()) {
                    task = std::move(m_queue.front());
                    m_queue.pop_front();
                }
            }
            if (!task)
                break;
            task();
        }
        return result.get();
    }

private:
    void work()
    {
        for (;;) {
            std::function<void()> task;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_wake.wait(lock, [this] { return m_stop || !m_queue.empty(); });
                if (m_stop)
                    return;
                task = std::move(m_queue.front());
                m_queue.pop_front();
            }
            task();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_queue;
    bool m_stop = false;
    std::vector<std::thread> m_threads;
};

} // namespace Detail
} // namespace PackFile
} // namespace Application
