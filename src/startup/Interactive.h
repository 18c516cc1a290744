#pragma once
// The console's prompt loop.

#include <functional>
#include <iosfwd>
#include <string>

class QCoreApplication;

namespace CLI {
class Dispatcher;
}

namespace Main {
namespace Interactive {

// The application name, its version, the build date (e.g. "May 27 2021") and
// the build time (e.g. "18:10:53"), separated by blanks, in the local 8-bit
// encoding.
std::string name(const QCoreApplication &application);
// Writes "WoQ> " (no line end).
std::ostream &prompt(std::ostream &out);
// Prompt, read a line, echo it, dispatch it; until a command stops the
// dispatcher or the input ends. A long command (an import, an export) that
// is running when `inputEnded` answers true is cancelled. `awaitInput`, when
// given, is called after each prompt (flushed) and returns once a line may
// be read: the program's events (the background instrument search, the
// target's compile) go on while the prompt waits. Answers the dispatcher's
// status.
int exec(std::istream &in, std::ostream &out, const CLI::Dispatcher &dispatcher,
         std::function<bool()> inputEnded = {}, std::function<void()> awaitInput = {});
// Runs the program's events until standard input can be read (a line, its
// end, or an error); at once when bytes are buffered or waiting.
void awaitStandardInput();
// Whether standard input has ended: its writer has gone (or the terminal
// gave Ctrl-D) and no byte is left to read, neither in the descriptor nor in
// the buffer of the standard library. Reads nothing.
bool standardInputEnded();

} // namespace Interactive
} // namespace Main
