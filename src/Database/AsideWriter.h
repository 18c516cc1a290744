#pragma once
// Content is never written in place: a writer stream goes to a new hidden
// file beside its target, and only when the last holder releases the stream
// is the complete file handed to a commit action (which moves it into place).
// A failed stream, or a commit that throws, leaves the target untouched: the
// failure is logged, the temporary file removed, and nothing escapes the
// release.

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

// A writer over a new temporary file in `folder`; null when none can be made.
std::shared_ptr<std::ostream> writeAside(const std::string &folder, CommitAction commit);

} // namespace Detail
} // namespace Database
