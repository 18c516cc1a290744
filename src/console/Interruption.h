#pragma once
// Ctrl-C, SIGTERM or SIGHUP while a long console command runs: the signal
// only raises a flag that the command looks at, so it is cancelled as it
// runs, removes what it made and ends in its line; the program's own
// handling comes back when the catcher ends. Interrupted system calls are
// restarted. SIGTERM and SIGHUP also end the program once the command's
// line is printed (endingSignal()), with status 128 + the signal.

#include <csignal>

namespace CLI {

class Interruption {
public:
    Interruption();
    ~Interruption();
    Interruption(const Interruption &) = delete;
    Interruption &operator=(const Interruption &) = delete;

    // Whether Ctrl-C, SIGTERM or SIGHUP came since the catcher was made, or
    // the outermost one when catchers nest (a send's compile inside the
    // send), or a SIGTERM or SIGHUP ever came: the program is ending.
    bool requested() const;

    // SIGTERM or SIGHUP when one reached a catcher of this process, else 0.
    static int endingSignal();

private:
    static constexpr int kSignals = 3;
    struct sigaction m_previous[kSignals] {};
    bool m_installed[kSignals] = {};
};

} // namespace CLI
