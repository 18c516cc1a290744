#include "console/Interruption.h"

#include <atomic>

#include <signal.h>

namespace CLI {

namespace {

const int kCaught[] = {SIGINT, SIGTERM, SIGHUP};

// Set by the signal handler, so lock-free and nothing else.
std::atomic<bool> interrupted{false};
std::atomic<int> ending{0};
// The catchers alive: a request counts from the outermost one's making.
std::atomic<int> catchers{0};
static_assert(std::atomic<bool>::is_always_lock_free, "the flag is set from a signal handler");
static_assert(std::atomic<int>::is_always_lock_free, "the signal is kept from a signal handler");

extern "C" void onConsoleInterrupt(int signal)
{
    interrupted.store(true);
    if (signal != SIGINT) {
        int none = 0;
        ending.compare_exchange_strong(none, signal);
    }
}

} // namespace

Interruption::Interruption()
{
    if (catchers.fetch_add(1) == 0)
        interrupted.store(false);
    struct sigaction action {};
    action.sa_handler = &onConsoleInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < kSignals; ++i)
        m_installed[i] = sigaction(kCaught[i], &action, &m_previous[i]) == 0;
}

Interruption::~Interruption()
{
    catchers.fetch_sub(1);
    for (int i = 0; i < kSignals; ++i)
        if (m_installed[i])
            sigaction(kCaught[i], &m_previous[i], nullptr);
}

bool Interruption::requested() const
{
    return interrupted.load() || ending.load() != 0;
}

int Interruption::endingSignal()
{
    return ending.load();
}

} // namespace CLI
