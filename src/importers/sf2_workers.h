#pragma once
// Work spread over a few threads, consumed in order: each index of a list
// is done exactly once, by one of the worker threads or by the caller's
// thread while it waits for it, and the caller takes the results index by
// index. What each index makes is kept by the work itself (one slot per
// index), so the caller goes on in the list's order whatever the threads
// did. Used by the SoundFont conversion (voices built ahead while the
// caller writes them) and by the converter program's packing (voice files
// read ahead).
//
// How many threads: OMBREL_IMPORT_THREADS when set to a positive number (1
// does everything on the caller's thread, in order), else the processors
// this process may run on, at most sf2_kMostWorkers.

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace Importers {

constexpr unsigned sf2_kMostWorkers = 8;

// The threads to use, the caller's one included.
unsigned sf2_WorkerCount();

class sf2_Workers {
public:
    // Starts `threads` threads on work(0) ... work(n - 1) in that order;
    // with threads <= 1 none, and wait(i) does the indexes up to i itself.
    // With `ahead`, no index is started `ahead` or more places after the
    // last one waited for (what is made waits for the caller in memory).
    sf2_Workers(std::size_t n, unsigned threads, std::function<void(std::size_t)> work, std::size_t ahead = 0);
    // Stops: an index not started yet is never started; waits for the
    // threads.
    ~sf2_Workers();
    sf2_Workers(const sf2_Workers &) = delete;
    sf2_Workers &operator=(const sf2_Workers &) = delete;

    // Returns when index i is done (the caller's thread does the indexes up
    // to i not started yet meanwhile); an exception thrown by work(i) is
    // thrown here. False when the work was stopped before i started.
    bool wait(std::size_t i);
    // No index not started yet will be.
    void stop();

private:
    void run(std::size_t i);
    bool claim(std::size_t &i);
    void loop();

    std::size_t n_;
    std::size_t ahead_;
    std::size_t waitedFor_ = 0;
    std::condition_variable room_;
    std::function<void(std::size_t)> work_;
    std::mutex mutex_;
    std::condition_variable doneOne_;
    std::size_t next_ = 0;
    bool stopped_ = false;
    std::vector<char> done_;
    std::vector<std::exception_ptr> errors_;
    std::vector<std::thread> threads_;
};

// Does work(0) ... work(n - 1) on up to `threads` threads and returns when
// all are done; the first exception in index order is thrown.
void sf2_ForEach(std::size_t n, unsigned threads, const std::function<void(std::size_t)> &work);

}  // namespace Importers
