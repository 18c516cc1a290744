// A program killed at a chosen step of its changes to a folder, for a
// program started with this library preloaded (LD_PRELOAD): every rename,
// hard link and removal whose target lies under the folder that
// OMBREL_TEST_KILL_FOLDER names is a step, counted from 1 over the whole
// process. Before step OMBREL_TEST_KILL_AT is made the process sends itself
// SIGKILL, as if the power or the user had stopped it there; without that
// number every step is made. Each step made is added as a line ("rename",
// "link" or "unlink", a blank, the target's path) to the file
// OMBREL_TEST_KILL_REPORT names, when it does. With OMBREL_TEST_REFUSE_AT
// in place of the kill, that step is refused instead (not made, EPERM, as a
// file system without hard links refuses a link) and the process goes on.
// Without the folder every call is passed on unchanged.

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

struct Steps {
    std::string folder; // with a slash at its end; empty: no kill
    long long killAt = 0;
    long long refuseAt = 0;
    std::atomic<long long> made{0};
    int report = -1;

    Steps()
    {
        const char *named = std::getenv("OMBREL_TEST_KILL_FOLDER");
        const char *at = std::getenv("OMBREL_TEST_KILL_AT");
        const char *refused = std::getenv("OMBREL_TEST_REFUSE_AT");
        const char *reported = std::getenv("OMBREL_TEST_KILL_REPORT");
        if (named == nullptr || *named != '/')
            return;
        folder = named;
        if (folder.back() != '/')
            folder += '/';
        killAt = at != nullptr ? std::atoll(at) : 0;
        refuseAt = refused != nullptr ? std::atoll(refused) : 0;
        if (reported != nullptr)
            report = static_cast<int>(
                ::syscall(SYS_openat, AT_FDCWD, reported, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644));
    }
};

// Never destroyed: the program's own exit handlers (a removal of its
// temporary files among them) still make steps after this library's
// static objects would have gone.
Steps &steps()
{
    static Steps *const all = new Steps;
    return *all;
}

bool under(const char *path)
{
    const Steps &all = steps();
    return !all.folder.empty() && path != nullptr && std::strncmp(path, all.folder.c_str(), all.folder.size()) == 0;
}

// Before a step on `path`: the kill, when this is its step; false when the
// step is the one to refuse (it counts as a step all the same).
bool before(const char *path)
{
    Steps &all = steps();
    if (!under(path))
        return true;
    if (all.killAt > 0 && all.made.load() + 1 == all.killAt)
        ::syscall(SYS_kill, ::syscall(SYS_getpid), SIGKILL);
    if (all.refuseAt > 0 && all.made.load() + 1 == all.refuseAt) {
        ++all.made;
        errno = EPERM;
        return false;
    }
    return true;
}

// After a step on `path` that was made.
void after(const char *what, const char *path, long result)
{
    Steps &all = steps();
    if (result != 0 || !under(path))
        return;
    ++all.made;
    if (all.report < 0)
        return;
    const std::string line = std::string(what) + " " + path + "\n";
    ::syscall(SYS_write, all.report, line.data(), line.size());
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) int renameat2(int fromDir, const char *from, int toDir, const char *to,
                                                     unsigned int flags)
{
    if (!before(to))
        return -1;
    const long result = ::syscall(SYS_renameat2, fromDir, from, toDir, to, flags);
    after("rename", to, result);
    return static_cast<int>(result);
}

__attribute__((visibility("default"))) int renameat(int fromDir, const char *from, int toDir, const char *to)
{
    return renameat2(fromDir, from, toDir, to, 0);
}

__attribute__((visibility("default"))) int rename(const char *from, const char *to)
{
    return renameat2(AT_FDCWD, from, AT_FDCWD, to, 0);
}

__attribute__((visibility("default"))) int linkat(int fromDir, const char *from, int toDir, const char *to, int flags)
{
    if (!before(to))
        return -1;
    const long result = ::syscall(SYS_linkat, fromDir, from, toDir, to, flags);
    after("link", to, result);
    return static_cast<int>(result);
}

__attribute__((visibility("default"))) int link(const char *from, const char *to)
{
    return linkat(AT_FDCWD, from, AT_FDCWD, to, 0);
}

__attribute__((visibility("default"))) int unlinkat(int dir, const char *path, int flags)
{
    if (!before(path))
        return -1;
    const long result = ::syscall(SYS_unlinkat, dir, path, flags);
    after("unlink", path, result);
    return static_cast<int>(result);
}

__attribute__((visibility("default"))) int unlink(const char *path)
{
    return unlinkat(AT_FDCWD, path, 0);
}

__attribute__((visibility("default"))) int remove(const char *path)
{
    if (!before(path))
        return -1;
    long result = ::syscall(SYS_unlinkat, AT_FDCWD, path, 0);
    if (result != 0 && errno == EISDIR)
        result = ::syscall(SYS_unlinkat, AT_FDCWD, path, AT_REMOVEDIR);
    after("unlink", path, result);
    return static_cast<int>(result);
}

} // extern "C"
