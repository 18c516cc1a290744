#include "console/Interruption.h"

#include <atomic>

#include <signal.h>

namespace CLI {

namespace {

// Set by the signal handler, so lock-free and nothing else.
std::atomic<bool> interrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the flag is set from a signal handler");

extern "C" void onConsoleInterrupt(int)
{
    interrupted.store(true);
}

} // namespace

Interruption::Interruption()
{
    interrupted.store(false);
    struct sigaction action {};
    action.sa_handler = &onConsoleInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    m_installed = sigaction(SIGINT, &action, &m_previous) == 0;
}

Interruption::~Interruption()
{
    if (m_installed)
        sigaction(SIGINT, &m_previous, nullptr);
}

bool Interruption::requested() const
{
    return interrupted.load();
}

} // namespace CLI
