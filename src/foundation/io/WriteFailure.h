#pragma once
// Writes that fail for the disk's sake (no space left, a quota, an
// input/output error, a read-only file system) are noted here by the layers
// that make them, with the system's error number, so that a long operation
// (an import, an export) can tell such a failure from content refused for
// what it holds, and fail whole with the system's reason.
//
// A Watch is one operation's record: the disk failures noted while it is
// open on its thread, or on a thread that works for it (see Working), are
// its own and no other operation's; a failure noted where no watch is open
// concerns nobody. Watches nest on a thread: an inner watch's failure is the
// outer's too.

#include <mutex>
#include <string>
#include <vector>

namespace Application {
namespace IO {
namespace WriteFailure {

// True for the error numbers that say the disk could not take a write.
bool isDiskError(int error);

// Notes the error when it is a disk error (anything else is ignored), with
// the path of the file or folder the write went to, when known: the disk it
// happened on (see diskOf).
void note(int error, const std::string &path = std::string());
// Notes why a write into `folder` failed: `error` when it is a disk error;
// else (a buffered stream keeps no error of its own) what the folder's file
// system says: read-only, or less room left than `room` bytes (a stream's
// buffer unless the caller knows what the write needed).
void noteFailedWrite(const std::string &folder, int error, unsigned long long room = 1u << 16);

// The first disk error of the operation this thread works for; 0 for none.
int noted();

// The reason shown to the user: "no space left on the device", ...
std::string reason(int error);

// The folders of the library's stores (the program's facade adds its own as
// it opens them): a write under one of them is on the library's disk.
void addLibraryFolder(const std::string &folder);
// The disk a write to `path` went to, as the user is told it: "the
// temporary folder" (the folder the system gives temporary files), "the
// library's disk", or empty for another place (a file the user named,
// whose own path says where) or an unknown one. The innermost folder that
// holds the path answers.
std::string diskOf(const std::string &path);

class Watch {
public:
    Watch();
    ~Watch();
    Watch(const Watch &) = delete;
    Watch &operator=(const Watch &) = delete;

    // The first disk error noted since the watch began; 0 for none.
    int error() const;
    bool failed() const { return error() != 0; }
    // The disk it happened on (diskOf); empty when unknown.
    std::string disk() const;
    // Why, as the user is told: the system's reason and the disk it
    // happened on, "no space left on the device (the library's disk)";
    // empty when the disk refused nothing.
    std::string reason() const;
    // Takes the error (on that disk) when it is the watch's first.
    void take(int error, const std::string &disk = std::string());

private:
    Watch *m_outer;
    mutable std::mutex m_mutex;
    int m_first = 0;
    std::string m_disk;
};

// The watch of the operation the calling thread works for; null for none.
Watch *current();

// The calling thread works for `watch` (null: for no operation) while this
// lives: what it notes goes there. A thread an operation hands work to
// takes the operation's watch (current() on the handing thread) this way.
class Working {
public:
    explicit Working(Watch *watch);
    ~Working();
    Working(const Working &) = delete;
    Working &operator=(const Working &) = delete;

private:
    Watch *m_previous;
};

} // namespace WriteFailure
} // namespace IO
} // namespace Application
