#pragma once
// Where a line of console text enters the program: it splits the line, finds
// the command in the command table, checks the line against the command's
// usage, runs its handler against the application facade, and ends every
// command with its one final line: the command's result (a view, a query),
// "done:<command> …", "failed:<command> <reason>" or "unavailable:…". It
// also runs streams of lines and batch files of lines, and counts the
// commands that failed.

#include "console/Output.h"

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <typeinfo>
#include <vector>

namespace Application {
class Facade;
}

namespace CLI {

class Parser;
namespace Bridge {
struct Invoker;
}

// The readable name of a type, as the dispatcher logs an exception's type
// ("std::runtime_error" rather than the compiler's mangled name).
std::string typeName(const std::type_info &type);

class Dispatcher {
public:
    // Output goes nowhere (a stream that discards everything).
    Dispatcher(Application::Facade &facade, const char *name);
    Dispatcher(Application::Facade &facade, std::ostream &output, const char *name);

    // Runs one command line (null, blank and "#" lines do nothing) and ends
    // it with its final line. A word that names no command, and a line that
    // does not fit the command's usage, fail before anything runs; an input
    // error runs its guide (a listing) before its "failed:" line.
    const Dispatcher &operator()(const char *line) const;
    // Runs a line as read from a stream: one that holds a NUL byte fails
    // whole, naming its command, for the words after the byte would be lost.
    const Dispatcher &operator()(const std::string &line) const;
    // Runs the stream's lines until its end or until a command stops the
    // dispatcher; lines of length 0 are skipped; nothing is echoed.
    const Dispatcher &operator()(std::istream &input) const;
    // Runs the stream of the batch file at `path` as above, unless that file
    // is already running (a batch that names itself, directly or through
    // others), the files nest deeper than 32, or its bytes are not text (a
    // NUL byte, or bytes that are not UTF-8): then it runs nothing and
    // throws Commands::Failure with the reason.
    const Dispatcher &operator()(std::istream &input, const std::string &path) const;
    // Runs the files named by the parser's positional arguments, in order;
    // a file that cannot be run is skipped, and afterwards the reasons, and
    // the numbers of the lines of each file that failed, throw
    // Commands::Failure.
    const Dispatcher &batch(const Parser &parser) const;

    // Prints "failed:<command> <reason>" as a command's final line and
    // counts it (the start-up's own batch step uses it too).
    void fail(const std::string &command, const std::string &reason) const;
    // The "failed:" and "unavailable:" lines printed so far, nested batches
    // and guides included.
    std::uint64_t failures() const { return m_failures; }

    // The output stream (what is written goes to the stream given, or
    // nowhere when none was).
    std::ostream &out() const;
    // Writes every command name, one per line, in table order.
    static std::ostream &help(std::ostream &out);

    const std::string &name() const { return m_name; }
    Application::Facade &facade() const { return m_facade; }

    // The exit code and the stop flag may change through a const dispatcher:
    // the quit commands and the start-up's batch step set them.
    int status() const { return m_status; }
    bool isStopped() const { return m_stopped; }
    void setStatus(int status) const { m_status = status; }
    void stop() const { m_stopped = true; }
    // When SIGTERM or SIGHUP came (console/Interruption.h): stops the
    // dispatcher with status 128 + the signal and answers true. Asked after
    // every line and before the next one is read.
    bool endIfSignalled() const;

    static constexpr std::size_t kMaxBatchDepth = 32;

private:
    // The stream's lines as operator()(std::istream&); the numbers (from 1)
    // of those that failed are added to `failedLines` when it is not null.
    // True when a signal stopped them before their end.
    bool run(std::istream &input, std::vector<std::uint64_t> *failedLines) const;
    bool runFile(std::istream &input, const std::string &path, std::vector<std::uint64_t> *failedLines) const;
    // The steps of one line: words that do not fit the command's usage
    // refused (true, with its "failed:" line); the command run to its final
    // line; "done:" when it changed something or its answer is a change;
    // "unavailable:" with why.
    bool refusesWords(const std::string &command, const Bridge::Invoker &invoker, const Parser &parser) const;
    void runCommand(const std::string &command, const Bridge::Invoker &invoker, const Parser &parser) const;
    void sayDone(const std::string &command, const Bridge::Invoker &invoker, const Parser &parser,
                 std::uint64_t finalsBefore) const;
    void sayUnavailable(const std::string &command, const char *reason) const;

    std::string m_name;
    Application::Facade &m_facade;
    mutable Output m_output;
    mutable std::uint64_t m_failures = 0;
    // The final lines printed so far (a line that runs another one ends
    // with that one's).
    mutable std::uint64_t m_finals = 0;
    mutable int m_status = 0;
    mutable bool m_stopped = false;
    // The batch files running, outermost first, by canonical path.
    mutable std::vector<std::string> m_running;
};

} // namespace CLI
