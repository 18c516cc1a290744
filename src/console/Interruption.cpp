#include "console/Interruption.h"

#include <atomic>
#include <cerrno>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace CLI {

namespace {

const int kCaught[] = {SIGINT, SIGTERM, SIGHUP};

// Set by the signal handler, so lock-free and nothing else.
std::atomic<std::uint64_t> interruptCount{0};
std::atomic<int> endingNumber{0};
std::atomic<int> wakeWriter{-1};
static_assert(std::atomic<std::uint64_t>::is_always_lock_free, "the count is raised from a signal handler");
static_assert(std::atomic<int>::is_always_lock_free, "the signal is kept from a signal handler");

std::atomic<bool> held{false};
std::atomic<int> wakeReader{-1};

// The commands under way and the catchers alive, and the Ctrl-C count when
// the outermost of them began: a request counts from there.
std::atomic<int> scopes{0};
std::atomic<std::uint64_t> scopeStart{0};

void enterScope()
{
    if (scopes.fetch_add(1) == 0)
        scopeStart.store(interruptCount.load());
}

void leaveScope()
{
    scopes.fetch_sub(1);
}

extern "C" void onConsoleSignal(int signal)
{
    const int saved = errno;
    if (signal == SIGINT) {
        interruptCount.fetch_add(1);
    } else {
        int none = 0;
        endingNumber.compare_exchange_strong(none, signal);
    }
    const int fd = wakeWriter.load();
    if (fd >= 0) {
        const char byte = 1;
        // A full pipe wakes the loop all the same.
        const ssize_t written = ::write(fd, &byte, 1);
        (void)written;
    }
    errno = saved;
}

struct sigaction consoleAction()
{
    struct sigaction action {};
    action.sa_handler = &onConsoleSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return action;
}

} // namespace

namespace Signals {

void hold()
{
    if (held.exchange(true))
        return;
    int ends[2] = {-1, -1};
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) == 0) {
        wakeReader.store(ends[0]);
        wakeWriter.store(ends[1]);
    }
    const struct sigaction action = consoleAction();
    for (const int signal : kCaught)
        sigaction(signal, &action, nullptr);
}

bool isHeld()
{
    return held.load();
}

int ending()
{
    return endingNumber.load();
}

std::uint64_t interrupts()
{
    return interruptCount.load();
}

int wakeDescriptor()
{
    return wakeReader.load();
}

void clearWake()
{
    const int fd = wakeReader.load();
    if (fd < 0)
        return;
    char bytes[64];
    while (::read(fd, bytes, sizeof bytes) > 0) {
    }
}

} // namespace Signals

CommandUnderWay::CommandUnderWay()
{
    enterScope();
}

CommandUnderWay::~CommandUnderWay()
{
    leaveScope();
}

Interruption::Interruption()
{
    enterScope();
    if (Signals::isHeld())
        return;
    const struct sigaction action = consoleAction();
    for (int i = 0; i < kSignals; ++i)
        m_installed[i] = sigaction(kCaught[i], &action, &m_previous[i]) == 0;
}

Interruption::~Interruption()
{
    leaveScope();
    for (int i = 0; i < kSignals; ++i)
        if (m_installed[i])
            sigaction(kCaught[i], &m_previous[i], nullptr);
}

bool Interruption::requested() const
{
    return interruptCount.load() != scopeStart.load() || endingNumber.load() != 0;
}

int Interruption::endingSignal()
{
    return endingNumber.load();
}

bool Interruption::commandCancelled()
{
    return scopes.load() > 0 && (interruptCount.load() != scopeStart.load() || endingNumber.load() != 0);
}

} // namespace CLI
