#pragma once
// Ctrl-C, SIGTERM and SIGHUP at the console: one gate for the whole run.
//
// The console's start-up holds the gate (Signals::hold) before it does
// anything else, and it holds until the process ends: a signal only raises a
// flag, and wakes an event loop that waits for the prompt's input, so the
// process never ends where the signal found it. What the signal does is the
// moment's:
// - a command under way (CommandUnderWay, the dispatcher's outermost line):
//   a long command looks at Interruption::requested() as it goes, stops,
//   undoes what it began and ends in "failed:<command> cancelled"; a short
//   one ends first, in its own line;
// - between two lines of a batch: Ctrl-C does nothing, the run goes on;
// - at the prompt: Ctrl-C gives a fresh prompt.
// SIGTERM and SIGHUP at any of these moments end the program once the
// command under way has printed its final line (before the next line is
// read), with status 128 + the signal (endingSignal()); the program ends as
// after "exit", so every temporary of the run goes with it. Interrupted
// system calls are restarted.
//
// Where no start-up holds the gate (a test that runs the dispatcher in its
// own process), each Interruption installs the handlers for its life and
// puts back what was there before.

#include <csignal>
#include <cstdint>

namespace CLI {

namespace Signals {

// Installs the handlers of SIGINT, SIGTERM and SIGHUP for the rest of the
// process; nothing when they are held already.
void hold();
bool isHeld();
// SIGTERM or SIGHUP when one came, else 0: the program is ending.
int ending();
// How many times Ctrl-C came so far.
std::uint64_t interrupts();
// A descriptor that becomes readable when any of the three came (for an
// event loop to wake on), -1 while the gate is not held; clearWake() reads
// it empty again.
int wakeDescriptor();
void clearWake();

} // namespace Signals

// While it lives a command is under way: a Ctrl-C from its start on cancels
// it (and a catcher made later within it, Interruption, counts from there).
// One made within another changes nothing.
class CommandUnderWay {
public:
    CommandUnderWay();
    ~CommandUnderWay();
    CommandUnderWay(const CommandUnderWay &) = delete;
    CommandUnderWay &operator=(const CommandUnderWay &) = delete;
};

// What a long command asks whether to stop.
class Interruption {
public:
    Interruption();
    ~Interruption();
    Interruption(const Interruption &) = delete;
    Interruption &operator=(const Interruption &) = delete;

    // Whether Ctrl-C came since the command under way began (since the
    // outermost catcher was made, outside a command), or a SIGTERM or
    // SIGHUP ever came: the program is ending.
    bool requested() const;

    // SIGTERM or SIGHUP when one came, else 0 (Signals::ending()).
    static int endingSignal();
    // Whether a command is under way and was asked to stop (as requested()
    // asks, without a catcher of its own): the lines a command runs (the
    // batch command's) stop there.
    static bool commandCancelled();

private:
    static constexpr int kSignals = 3;
    struct sigaction m_previous[kSignals] {};
    bool m_installed[kSignals] = {};
};

} // namespace CLI
