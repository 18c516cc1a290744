// A disk that fills up, for a program started with this library preloaded
// (LD_PRELOAD): the files under the folder OMBREL_TEST_FULL_FOLDER names
// take OMBREL_TEST_FULL_ROOM bytes in all (any number without it), counted
// over every write of the process, and a file removed gives none back (the
// disk stays full); a write past that room writes what still fits, and the
// next one fails with ENOSPC, as the system answers on a full disk. Files
// are still made, renamed and removed as usual, and nothing outside the
// folder is touched. After each write there, the bytes written there so
// far are added as a line (a decimal number) to the file
// OMBREL_TEST_FULL_REPORT names, when it does. Without the folder every call
// is passed on unchanged.
//
// No privilege is needed, unlike a small file system mounted for the run.

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {

struct Disk {
    std::string folder; // with a slash at its end; empty: no full disk
    std::atomic<long long> room{0};
    std::atomic<long long> used{0};
    int report = -1;

    Disk()
    {
        const char *named = std::getenv("OMBREL_TEST_FULL_FOLDER");
        const char *roomText = std::getenv("OMBREL_TEST_FULL_ROOM");
        const char *reported = std::getenv("OMBREL_TEST_FULL_REPORT");
        if (named == nullptr || *named != '/')
            return;
        folder = named;
        if (folder.back() != '/')
            folder += '/';
        room = roomText != nullptr ? std::atoll(roomText) : std::numeric_limits<long long>::max();
        if (reported != nullptr)
            report = ::open(reported, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    }

    void tell(long long taken)
    {
        const long long now = used += taken;
        if (report < 0)
            return;
        char text[24];
        const int length = std::snprintf(text, sizeof text, "%lld\n", now);
        ::syscall(SYS_write, report, text, static_cast<size_t>(length));
    }
};

Disk &disk()
{
    static Disk full;
    return full;
}

// Whether the descriptor is a regular file under the full folder.
bool onFullDisk(int fd)
{
    const Disk &full = disk();
    if (full.folder.empty())
        return false;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    char link[64];
    char path[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t length = ::readlink(link, path, sizeof path - 1);
    if (length <= 0)
        return false;
    return static_cast<std::size_t>(length) >= full.folder.size() &&
           std::memcmp(path, full.folder.data(), full.folder.size()) == 0;
}

// Takes up to `wanted` bytes of the room; answers how many it took (0: the
// disk is full).
std::size_t take(std::size_t wanted)
{
    std::atomic<long long> &room = disk().room;
    long long left = room.load();
    for (;;) {
        if (left <= 0)
            return 0;
        const long long taken = static_cast<long long>(wanted) < left ? static_cast<long long>(wanted) : left;
        if (room.compare_exchange_weak(left, left - taken)) {
            disk().tell(taken);
            return static_cast<std::size_t>(taken);
        }
    }
}

// The bytes a write may pass on: `wanted`, fewer, or none (errno set).
ssize_t allowed(int fd, std::size_t wanted)
{
    if (wanted == 0 || !onFullDisk(fd))
        return static_cast<ssize_t>(wanted);
    const std::size_t taken = take(wanted);
    if (taken == 0) {
        errno = ENOSPC;
        return -1;
    }
    return static_cast<ssize_t>(taken);
}

std::size_t total(const struct iovec *iov, int count)
{
    std::size_t sum = 0;
    for (int i = 0; i < count; ++i)
        sum += iov[i].iov_len;
    return sum;
}

// A write of a few of the pieces only, cut where the room ends.
ssize_t writeCut(int fd, const struct iovec *iov, int count, std::size_t bytes)
{
    struct iovec cut[64];
    int pieces = 0;
    for (int i = 0; i < count && bytes > 0 && pieces < 64; ++i) {
        cut[pieces] = iov[i];
        if (cut[pieces].iov_len > bytes)
            cut[pieces].iov_len = bytes;
        bytes -= cut[pieces].iov_len;
        ++pieces;
    }
    return static_cast<ssize_t>(::syscall(SYS_writev, fd, cut, pieces));
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) ssize_t write(int fd, const void *buffer, size_t count)
{
    const ssize_t bytes = allowed(fd, count);
    if (bytes < 0)
        return -1;
    return static_cast<ssize_t>(::syscall(SYS_write, fd, buffer, static_cast<size_t>(bytes)));
}

__attribute__((visibility("default"))) ssize_t pwrite(int fd, const void *buffer, size_t count, off_t offset)
{
    const ssize_t bytes = allowed(fd, count);
    if (bytes < 0)
        return -1;
    return static_cast<ssize_t>(::syscall(SYS_pwrite64, fd, buffer, static_cast<size_t>(bytes), offset));
}

__attribute__((visibility("default"))) ssize_t pwrite64(int fd, const void *buffer, size_t count, off_t offset)
{
    return pwrite(fd, buffer, count, offset);
}

__attribute__((visibility("default"))) ssize_t writev(int fd, const struct iovec *iov, int count)
{
    const std::size_t wanted = total(iov, count);
    const ssize_t bytes = allowed(fd, wanted);
    if (bytes < 0)
        return -1;
    if (static_cast<std::size_t>(bytes) == wanted)
        return static_cast<ssize_t>(::syscall(SYS_writev, fd, iov, count));
    return writeCut(fd, iov, count, static_cast<std::size_t>(bytes));
}

} // extern "C"
