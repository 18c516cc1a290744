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
// With OMBREL_TEST_FULL_SHARED naming a file, the room is one disk's for
// every process that runs with this library (the program and the programs
// it starts, such as the converter, which inherit the environment): the
// bytes taken so far are counted in that file, mapped into each of them.
// Without it each process finds the whole room for itself.
//
// With OMBREL_TEST_FULL_NAMES set to 1, the folder's directories are full
// too once the room is gone: a new name there (a file opened to be made, a
// hard link, a folder, a file renamed onto a name not there yet) is refused
// with ENOSPC, as a disk with no block left refuses a directory that must
// grow. Names that are there already are opened, renamed over and removed
// as usual. Each name refused is added as a line ("open", "link", "mkdir"
// or "rename", a blank, the path as the call gave it) to the file
// OMBREL_TEST_FULL_REFUSED names, when it does. (The program makes no
// symbolic links: they are passed on.)
//
// No privilege is needed, unlike a small file system mounted for the run.

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include <cstdarg>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {

struct Disk {
    std::string folder; // with a slash at its end; empty: no full disk
    long long room = 0;
    // The bytes taken so far: this process's own, or the shared file's.
    long long ownTaken = 0;
    long long *taken = &ownTaken;
    bool namesFull = false;
    int report = -1;
    int refusedReport = -1;

    Disk()
    {
        const char *named = std::getenv("OMBREL_TEST_FULL_FOLDER");
        const char *roomText = std::getenv("OMBREL_TEST_FULL_ROOM");
        const char *reported = std::getenv("OMBREL_TEST_FULL_REPORT");
        const char *shared = std::getenv("OMBREL_TEST_FULL_SHARED");
        const char *names = std::getenv("OMBREL_TEST_FULL_NAMES");
        const char *refused = std::getenv("OMBREL_TEST_FULL_REFUSED");
        if (named == nullptr || *named != '/')
            return;
        folder = named;
        if (folder.back() != '/')
            folder += '/';
        room = roomText != nullptr ? std::atoll(roomText) : std::numeric_limits<long long>::max();
        namesFull = names != nullptr && std::strcmp(names, "1") == 0;
        if (reported != nullptr)
            report = static_cast<int>(
                ::syscall(SYS_openat, AT_FDCWD, reported, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644));
        if (refused != nullptr)
            refusedReport = static_cast<int>(
                ::syscall(SYS_openat, AT_FDCWD, refused, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644));
        if (shared != nullptr && *shared != '\0') {
            // A ledger the size of one count, made by whichever process
            // comes first (a file made empty reads as nothing taken).
            const int fd = static_cast<int>(::syscall(SYS_openat, AT_FDCWD, shared, O_RDWR | O_CREAT | O_CLOEXEC, 0644));
            if (fd < 0 || ::ftruncate(fd, sizeof(long long)) != 0)
                ::abort();
            void *mapped = ::mmap(nullptr, sizeof(long long), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
            ::close(fd);
            if (mapped == MAP_FAILED)
                ::abort();
            taken = static_cast<long long *>(mapped);
        }
    }

    long long takenSoFar() const { return __atomic_load_n(taken, __ATOMIC_SEQ_CST); }
    bool isFull() const { return takenSoFar() >= room; }

    void tell(long long now)
    {
        if (report < 0)
            return;
        char text[24];
        const int length = std::snprintf(text, sizeof text, "%lld\n", now);
        ::syscall(SYS_write, report, text, static_cast<size_t>(length));
    }

    void tellRefused(const char *what, const char *path)
    {
        if (refusedReport < 0)
            return;
        const std::string line = std::string(what) + " " + path + "\n";
        ::syscall(SYS_write, refusedReport, line.data(), line.size());
    }
};

// Never destroyed: the program's own exit handlers (a removal of its
// temporary files among them) still write and make names after this
// library's static objects would have gone.
Disk &disk()
{
    static Disk *const full = new Disk;
    return *full;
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
    Disk &full = disk();
    long long before = full.takenSoFar();
    for (;;) {
        const long long left = full.room - before;
        if (left <= 0)
            return 0;
        const long long taken = static_cast<long long>(wanted) < left ? static_cast<long long>(wanted) : left;
        if (__atomic_compare_exchange_n(full.taken, &before, before + taken, false, __ATOMIC_SEQ_CST,
                                        __ATOMIC_SEQ_CST)) {
            full.tell(before + taken);
            return static_cast<std::size_t>(taken);
        }
    }
}

// The absolute form of `path` as seen from the folder `at` names (a
// descriptor, or AT_FDCWD); empty when it cannot be told.
std::string absolute(int at, const char *path)
{
    if (path == nullptr)
        return std::string();
    if (*path == '/')
        return path;
    char base[4096];
    if (at == AT_FDCWD) {
        if (::getcwd(base, sizeof base) == nullptr)
            return std::string();
    } else {
        char link[64];
        std::snprintf(link, sizeof link, "/proc/self/fd/%d", at);
        const ssize_t length = ::readlink(link, base, sizeof base - 1);
        if (length <= 0)
            return std::string();
        base[length] = '\0';
    }
    return std::string(base) + "/" + path;
}

// Whether a new name at `path` (seen from `at`) is refused: the folder's
// directories are full and nothing has that name yet (errno set). `what`
// made it, for the report.
bool refusesNewName(int at, const char *path, const char *what)
{
    Disk &full = disk();
    if (full.folder.empty() || !full.namesFull || !full.isFull())
        return false;
    const std::string name = absolute(at, path);
    if (name.size() < full.folder.size() || name.compare(0, full.folder.size(), full.folder) != 0)
        return false;
    struct stat status {};
    if (::fstatat(AT_FDCWD, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0)
        return false;
    full.tellRefused(what, path);
    errno = ENOSPC;
    return true;
}

bool makesName(int flags)
{
    return (flags & O_CREAT) != 0 && (flags & O_TMPFILE) != O_TMPFILE;
}

template <typename Function>
Function next(const char *name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

// Whether an fopen mode may make the file.
bool fopenMakes(const char *mode)
{
    return mode != nullptr && (*mode == 'w' || *mode == 'a');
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

// New names, refused once the directories are full too.

// The mode an open that creates takes after its flags (only then is it
// passed), read in the wrapper whose arguments it is.
#define CREATION_MODE(flags, mode)                                                                                    \
    mode_t mode = 0;                                                                                                   \
    if (((flags) & O_CREAT) != 0 || ((flags) & O_TMPFILE) == O_TMPFILE) {                                             \
        va_list rest;                                                                                                  \
        va_start(rest, flags);                                                                                         \
        mode = static_cast<mode_t>(va_arg(rest, int));                                                                 \
        va_end(rest);                                                                                                  \
    }

__attribute__((visibility("default"))) int openat(int at, const char *path, int flags, ...)
{
    CREATION_MODE(flags, mode);
    if (makesName(flags) && refusesNewName(at, path, "open"))
        return -1;
    return static_cast<int>(::syscall(SYS_openat, at, path, flags, mode));
}

__attribute__((visibility("default"))) int openat64(int at, const char *path, int flags, ...)
{
    CREATION_MODE(flags, mode);
    return openat(at, path, flags, mode);
}

__attribute__((visibility("default"))) int open(const char *path, int flags, ...)
{
    CREATION_MODE(flags, mode);
    return openat(AT_FDCWD, path, flags, mode);
}

__attribute__((visibility("default"))) int open64(const char *path, int flags, ...)
{
    CREATION_MODE(flags, mode);
    return openat(AT_FDCWD, path, flags, mode);
}

__attribute__((visibility("default"))) int creat(const char *path, mode_t mode)
{
    return openat(AT_FDCWD, path, O_WRONLY | O_CREAT | O_TRUNC, mode);
}

__attribute__((visibility("default"))) int creat64(const char *path, mode_t mode)
{
    return creat(path, mode);
}

__attribute__((visibility("default"))) FILE *fopen(const char *path, const char *mode)
{
    if (fopenMakes(mode) && refusesNewName(AT_FDCWD, path, "open"))
        return nullptr;
    static const auto real = next<FILE *(*)(const char *, const char *)>("fopen");
    return real(path, mode);
}

__attribute__((visibility("default"))) FILE *fopen64(const char *path, const char *mode)
{
    if (fopenMakes(mode) && refusesNewName(AT_FDCWD, path, "open"))
        return nullptr;
    static const auto real = next<FILE *(*)(const char *, const char *)>("fopen64");
    return real(path, mode);
}

__attribute__((visibility("default"))) int linkat(int fromAt, const char *from, int toAt, const char *to, int flags)
{
    if (refusesNewName(toAt, to, "link"))
        return -1;
    return static_cast<int>(::syscall(SYS_linkat, fromAt, from, toAt, to, flags));
}

__attribute__((visibility("default"))) int link(const char *from, const char *to)
{
    return linkat(AT_FDCWD, from, AT_FDCWD, to, 0);
}

__attribute__((visibility("default"))) int mkdirat(int at, const char *path, mode_t mode)
{
    if (refusesNewName(at, path, "mkdir"))
        return -1;
    return static_cast<int>(::syscall(SYS_mkdirat, at, path, mode));
}

__attribute__((visibility("default"))) int mkdir(const char *path, mode_t mode)
{
    return mkdirat(AT_FDCWD, path, mode);
}

// A rename onto a name that is not there yet makes that name; one over a
// name that is there (or an exchange of two) makes none.
__attribute__((visibility("default"))) int renameat2(int fromAt, const char *from, int toAt, const char *to,
                                                     unsigned int flags)
{
    if (refusesNewName(toAt, to, "rename"))
        return -1;
    return static_cast<int>(::syscall(SYS_renameat2, fromAt, from, toAt, to, flags));
}

__attribute__((visibility("default"))) int renameat(int fromAt, const char *from, int toAt, const char *to)
{
    return renameat2(fromAt, from, toAt, to, 0);
}

__attribute__((visibility("default"))) int rename(const char *from, const char *to)
{
    return renameat2(AT_FDCWD, from, AT_FDCWD, to, 0);
}

} // extern "C"
