#pragma once
// Content is never written in place: a writer stream goes to a new hidden
// file beside its target, and only when the last holder releases the stream
// is the complete file handed to a commit action (which moves it into place).
// A failed stream, or a commit that throws, leaves the target untouched: the
// failure is logged, the temporary file removed, and nothing escapes the
// release. Whoever needs to know the outcome asks for it before releasing.

#include <atomic>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

namespace Database {
namespace Detail {

// Runs with the flushed stream (rewound to its first byte) and the path of
// the temporary file; throws on failure. It may close the stream.
using CommitAction = std::function<void(std::fstream &stream, const std::string &temporary)>;

// What became of a writer's content: pending until the last holder released
// the stream, then committed or failed.
class CommitOutcome {
public:
    enum State { Pending, Committed, Failed };
    State state() const { return state_.load(); }
    bool committed() const { return state() == Committed; }
    void set(State state) { state_.store(state); }

private:
    std::atomic<State> state_{Pending};
};

// A writer over a new temporary file in `folder`; null when none can be made.
std::shared_ptr<std::ostream> writeAside(const std::string &folder, CommitAction commit);

// The outcome of a writer made by `writeAside`; null for any other stream.
// It outlives the stream.
std::shared_ptr<const CommitOutcome> outcomeOf(const std::shared_ptr<std::ostream> &stream);

// Whether a file name has the shape of a writer's temporary file (".pending."
// and six letters or digits). No name made from a title ever has it.
bool isPendingName(const std::string &name);

// Removes the temporary files in `folder` left by writes that never
// finished (their process ended before the writer was released); the files
// of this process's writers still open are kept. Answers how many went.
int removeUnfinished(const std::string &folder);

} // namespace Detail
} // namespace Database
