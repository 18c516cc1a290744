#pragma once
// Ctrl-C while a long console command runs: the signal only raises a flag
// that the command looks at; the program's own handling comes back when the
// catcher ends. Interrupted system calls are restarted.

#include <csignal>

namespace CLI {

class Interruption {
public:
    Interruption();
    ~Interruption();
    Interruption(const Interruption &) = delete;
    Interruption &operator=(const Interruption &) = delete;

    // Whether Ctrl-C came since the catcher was made.
    bool requested() const;

private:
    struct sigaction m_previous {};
    bool m_installed = false;
};

} // namespace CLI
