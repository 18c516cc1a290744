#include "AsideWriter.h"

#include "foundation/io/FileSystem.h"
#include "foundation/io/WriteFailure.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageLogger>
#include <QRandomGenerator>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <functional>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Database {
namespace Detail {

using Application::IO::FileSystem;
namespace WriteFailure = Application::IO::WriteFailure;

#define ASIDE_LOG(level) QMessageLogger("Database/AsideWriter", __LINE__, Q_FUNC_INFO).level

namespace {

const char kPending[] = ".pending";

// The temporary files of this process's writers that are still open. A name
// may be held by two owners at once (a prepared file already taken but not
// yet destroyed, and a new writer that drew its freed name; a prepared file
// whose exclusive create found the name taken): each hold is released by its
// own owner, so the table counts them. Hashed: the paths of one folder
// share a long beginning, which an ordered set compares again and again.
std::mutex g_openMutex;
std::unordered_map<std::string, std::size_t> &openFiles()
{
    static std::unordered_map<std::string, std::size_t> files;
    return files;
}

// Runs `use` with the path as the table holds it: a path from the root as
// it stands (what FileSystem::toAbsolute answers for it too), any other
// made absolute.
template <typename Use> auto inHeldForm(const std::string &path, Use use)
{
    if (!path.empty() && path[0] == '/')
        return use(path);
    return use(FileSystem::toAbsolute(path));
}

void opened(const std::string &path)
{
    inHeldForm(path, [](const std::string &held) {
        const std::lock_guard<std::mutex> lock(g_openMutex);
        ++openFiles()[held];
    });
}

void closed(const std::string &path)
{
    inHeldForm(path, [](const std::string &form) {
        const std::lock_guard<std::mutex> lock(g_openMutex);
        std::unordered_map<std::string, std::size_t> &files = openFiles();
        const auto held = files.find(form);
        if (held != files.end() && --held->second == 0)
            files.erase(held);
    });
}

bool isOpen(const std::string &path)
{
    return inHeldForm(path, [](const std::string &form) {
        const std::lock_guard<std::mutex> lock(g_openMutex);
        return openFiles().count(form) != 0;
    });
}

// Opens the empty file that uniquePath() created. Not truncated again: on
// ext4 a truncation (even of an empty file) makes the close start writing
// the file out at once, which the batch's one sync does for all of them.
class AsideStream : public std::fstream {
public:
    AsideStream(const std::string &path)
        : std::fstream(path, std::ios::in | std::ios::out | std::ios::binary),
          outcome(std::make_shared<CommitOutcome>())
    {
    }
    const std::shared_ptr<CommitOutcome> outcome;
};

std::string folderOf(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
}

// Starts the write-out of the file open as `fd` (taken) or else at `path`,
// `bytes` long, beside the work (see WriteOut).
void writeOutLater(int fd, const std::string &path, std::size_t bytes);

void commitOrDiscard(AsideStream *stream, const std::string &temporary, const CommitAction &commit)
{
    const std::shared_ptr<CommitOutcome> outcome = stream->outcome;
    CommitOutcome::State state = CommitOutcome::Failed;
    try {
        // A stream that failed for the disk's sake: its error, or what the
        // file system tells.
        if (stream->fail()) {
            WriteFailure::noteFailedWrite(folderOf(temporary), errno);
            throw std::runtime_error(temporary);
        }
        errno = 0;
        stream->flush();
        stream->seekg(0);
        if (stream->fail()) {
            WriteFailure::noteFailedWrite(folderOf(temporary), errno);
            throw std::runtime_error(temporary);
        }
        // The write-out beside the work gets the file itself: the commit
        // moves it under its name.
        const int writeOut = ::open(temporary.c_str(), O_RDONLY | O_CLOEXEC);
        try {
            commit(*stream, temporary);
        } catch (...) {
            if (writeOut >= 0)
                ::close(writeOut);
            throw;
        }
        state = CommitOutcome::Committed;
        if (writeOut >= 0) {
            struct stat status {};
            writeOutLater(writeOut, std::string(),
                          ::fstat(writeOut, &status) == 0 ? static_cast<std::size_t>(status.st_size) : 0);
        }
    } catch (const std::exception &error) {
        ASIDE_LOG(critical)("commit failed: %s", error.what());
    } catch (...) {
        ASIDE_LOG(critical)("commit failed: %s", temporary.c_str());
    }
    if (stream->is_open())
        stream->close();
    delete stream;
    if (FileSystem::isExist(temporary))
        FileSystem::remove(temporary);
    closed(temporary);
    outcome->set(state);
}

} // namespace

std::shared_ptr<std::ostream> writeAside(const std::string &folder, CommitAction commit)
{
    if (folder.empty() || !FileSystem::isDirectory(folder))
        return nullptr;
    const std::string temporary = FileSystem::uniquePath(folder, kPending);
    if (temporary.empty())
        return nullptr;
    opened(temporary);
    auto *stream = new AsideStream(temporary);
    if (!stream->is_open()) {
        delete stream;
        FileSystem::remove(temporary);
        closed(temporary);
        return nullptr;
    }
    return std::shared_ptr<std::ostream>(stream, [temporary, commit](std::ostream *out) {
        commitOrDiscard(static_cast<AsideStream *>(out), temporary, commit);
    });
}

std::shared_ptr<const CommitOutcome> outcomeOf(const std::shared_ptr<std::ostream> &stream)
{
    const auto *aside = dynamic_cast<const AsideStream *>(stream.get());
    return aside ? aside->outcome : nullptr;
}

std::string randomNameWord()
{
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string word;
    for (std::size_t i = 0; i < kNameWordLength; ++i)
        word += kLetters[QRandomGenerator::global()->bounded(static_cast<int>(sizeof kLetters - 1))];
    return word;
}

bool isNameWord(const std::string &text, std::size_t from)
{
    if (from > text.size() || text.size() - from < kNameWordLength)
        return false;
    for (std::size_t i = from; i < from + kNameWordLength; ++i) {
        const char c = text[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

bool isPendingName(const std::string &name)
{
    const std::size_t prefix = sizeof kPending - 1;
    return name.size() == prefix + 1 + kNameWordLength && name.compare(0, prefix, kPending) == 0 &&
           name[prefix] == '.' && isNameWord(name, prefix + 1);
}

int removeUnfinished(const std::string &folder)
{
    const QDir dir(FileSystem::Path(folder).toQString());
    if (folder.empty() || !dir.exists())
        return 0;
    int removed = 0;
    const QFileInfoList entries =
        dir.entryInfoList({QString::fromLatin1(kPending) + QStringLiteral(".*")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &entry : entries) {
        const std::string name = FileSystem::toPath(entry.fileName());
        const std::string path = FileSystem::toPath(entry.absoluteFilePath());
        if (!isPendingName(name) || isOpen(path))
            continue;
        if (FileSystem::remove(path)) {
            ++removed;
            ASIDE_LOG(warning)("removed the unfinished write %s", path.c_str());
        }
    }
    return removed;
}

const char kUnfinishedMark[] = ".unfinished";

namespace {

// The kind of a folder entry, read without following links: the entry's own
// type where the system gives it, else from its status.
enum class EntryKind { File, Folder, Other };

EntryKind kindOf(const std::string &folder, const dirent &entry)
{
    switch (entry.d_type) {
    case DT_REG:
        return EntryKind::File;
    case DT_DIR:
        return EntryKind::Folder;
    case DT_UNKNOWN:
        break;
    default:
        return EntryKind::Other;
    }
    struct stat status {};
    if (::lstat((folder + "/" + entry.d_name).c_str(), &status) != 0)
        return EntryKind::Other;
    return S_ISREG(status.st_mode) ? EntryKind::File : S_ISDIR(status.st_mode) ? EntryKind::Folder : EntryKind::Other;
}

// The names of the entries of one kind in a folder ("." and ".." left out).
std::vector<std::string> entries(const std::string &folder, EntryKind kind)
{
    std::vector<std::string> names;
    DIR *dir = folder.empty() ? nullptr : ::opendir(folder.c_str());
    if (!dir)
        return names;
    while (const dirent *entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        if (kindOf(folder, *entry) == kind)
            names.push_back(name);
    }
    ::closedir(dir);
    return names;
}

} // namespace

std::vector<std::string> subfolders(const std::string &folder) { return entries(folder, EntryKind::Folder); }

bool removeEmptyFolder(const std::string &folder) { return !folder.empty() && ::rmdir(folder.c_str()) == 0; }

void hold(const std::string &path) { opened(path); }

void release(const std::string &path) { closed(path); }

bool isHeld(const std::string &path) { return isOpen(path); }

bool placeUnsynced(const std::string &from, const std::string &to)
{
    if (std::rename(from.c_str(), to.c_str()) == 0)
        return true;
    WriteFailure::note(errno, to);
    ASIDE_LOG(critical)("could not move %s to %s: %s", from.c_str(), to.c_str(), std::strerror(errno));
    return false;
}

bool sameContent(const std::string &a, const std::string &b)
{
    struct stat first {}, second {};
    if (::stat(a.c_str(), &first) != 0 || ::stat(b.c_str(), &second) != 0 || !S_ISREG(first.st_mode) ||
        !S_ISREG(second.st_mode) || first.st_size != second.st_size)
        return false;
    if (first.st_dev == second.st_dev && first.st_ino == second.st_ino)
        return true;
    const auto open = [](const std::string &path) { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC); };
    const int left = open(a), right = open(b);
    bool same = left >= 0 && right >= 0;
    constexpr std::size_t kBlock = 1u << 16;
    // Left unfilled: only the bytes a read put there are compared.
    const std::unique_ptr<char[]> blocks(new char[2 * kBlock]);
    char *const one = blocks.get(), *const other = blocks.get() + kBlock;
    // Reads a block whole (short reads continued); what it got, -1 on error.
    const auto fill = [](int fd, char *to, std::size_t size) -> ssize_t {
        std::size_t got = 0;
        while (got < size) {
            const ssize_t n = ::read(fd, to + got, size - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return -1;
            if (n == 0)
                break;
            got += std::size_t(n);
        }
        return ssize_t(got);
    };
    while (same) {
        const ssize_t got = fill(left, one, kBlock);
        if (got < 0 || fill(right, other, kBlock) != got || std::memcmp(one, other, std::size_t(got)) != 0) {
            same = false;
            break;
        }
        if (got == 0)
            break;
    }
    if (left >= 0)
        ::close(left);
    if (right >= 0)
        ::close(right);
    return same;
}

namespace {
std::atomic<std::uint64_t> g_batchSyncs{0};
std::atomic<std::uint64_t> g_writeOutSyncs{0};
std::atomic<std::uint64_t> g_flushesBeside{0};
std::atomic<std::uint64_t> g_headsTaken{0};
} // namespace

namespace {

// Runs the call again while a signal interrupts it.
template <typename Call> int uninterrupted(Call call)
{
    int result;
    do {
        result = call();
    } while (result != 0 && errno == EINTR);
    return result;
}

// What a sync asks between its steps: true to give the rest up.
using GiveUp = std::function<bool()>;

// A file this large is sent to the disk a piece at a time when the sync may
// be given up, so that a stop waits for one piece, not for the whole file.
constexpr off_t kSyncPiece = 8 << 20;

// Writes the file's data out, waiting for it piece by piece and asking
// `giveUp` between the pieces; false when it gave up. The whole file is
// sent toward the disk first, so the disk's queue stays full while the
// pieces are waited for; the final sync then finds little left to write. A
// system that cannot write a range out leaves it all to that sync.
bool writeOutInPieces(int fd, const GiveUp &giveUp)
{
    struct stat facts {};
    if (!giveUp || ::fstat(fd, &facts) != 0 || facts.st_size <= kSyncPiece)
        return true;
    if (::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE) != 0)
        return true;
    const unsigned flags = SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER;
    for (off_t at = 0; at < facts.st_size; at += kSyncPiece) {
        if (giveUp())
            return false;
        if (uninterrupted([fd, at, flags] { return ::sync_file_range(fd, at, kSyncPiece, flags); }) != 0)
            return true;
    }
    return true;
}

// Syncs one file's data (or one folder's names); false, noted, when the
// system refused, and false, not noted, when `giveUp` answered true first.
bool syncOne(const std::string &path, bool folder, const GiveUp &giveUp = nullptr)
{
    const int fd = ::open(path.c_str(), (folder ? O_RDONLY | O_DIRECTORY : O_RDONLY) | O_CLOEXEC);
    if (fd < 0) {
        WriteFailure::note(errno, path);
        ASIDE_LOG(critical)("could not open %s to sync it: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    if (!folder && !writeOutInPieces(fd, giveUp)) {
        ::close(fd);
        return false;
    }
    const int result = uninterrupted([fd, folder] { return folder ? ::fsync(fd) : ::fdatasync(fd); });
    const int error = errno;
    ::close(fd);
    if (result != 0) {
        WriteFailure::note(error, path);
        ASIDE_LOG(critical)("could not sync %s: %s", path.c_str(), std::strerror(error));
        return false;
    }
    return true;
}

} // namespace

namespace {

// How many syncs of a batch's files are asked for at once. The system takes
// syncs that wait together into one journal commit and one flush of the
// disk's cache, so a few threads waiting side by side finish a batch of
// small files several times sooner than one sync after another, even on
// one core: the threads wait, they do not compute.
constexpr std::size_t kSyncsAtOnce = 16;

// Syncs every file of `files` (their data), up to kSyncsAtOnce at once;
// false when any sync failed, each failure noted and logged for its file
// as a sync one after another notes it (on at most `mostThreads` threads,
// this one among them). `stop` (asked on this thread alone,
// between its files and pieces; the other threads see its answer) gives
// the files not yet begun up: false then too.
bool syncFiles(const std::vector<const std::string *> &files, const std::function<bool()> &stop,
               std::size_t mostThreads)
{
    std::atomic<bool> givenUp{false};
    const GiveUp here = [&] {
        if (!givenUp.load() && stop && stop())
            givenUp = true;
        return givenUp.load();
    };
    const GiveUp beside = [&] { return givenUp.load(); };
    const std::size_t threads = std::min(mostThreads, files.size());
    if (threads <= 1) {
        bool synced = true;
        for (const std::string *file : files)
            synced = !here() && syncOne(*file, false, stop ? here : nullptr) && synced;
        return synced && !givenUp.load();
    }
    std::atomic<std::size_t> next{0};
    std::atomic<bool> synced{true};
    // What the syncs note is the operation's that asked for them.
    WriteFailure::Watch *const watch = WriteFailure::current();
    const auto work = [&](const GiveUp &giveUp) {
        const WriteFailure::Working working(watch);
        for (std::size_t at; !giveUp() && (at = next.fetch_add(1)) < files.size();)
            if (!syncOne(*files[at], false, stop ? giveUp : nullptr))
                synced = false;
    };
    std::vector<std::thread> pool;
    pool.reserve(threads - 1);
    try {
        for (std::size_t i = 1; i < threads; ++i)
            pool.emplace_back(work, beside);
    } catch (...) {
        // No more threads to be had: the threads there are (this one at
        // least) take every file.
    }
    work(here);
    for (std::thread &thread : pool)
        thread.join();
    return synced.load() && !givenUp.load();
}

} // namespace

namespace {
void batchSynced();
} // namespace

bool syncBatch(const std::string &folder, const std::unordered_set<std::string> &files,
               const std::function<bool()> &stop, bool callingThreadOnly)
{
    ++g_batchSyncs;
    batchSynced();
    // The batch's own files, then every folder that holds their new names,
    // each once: what the batch wrote, never the rest of the file system.
    std::set<std::string> folders{folder};
    std::vector<const std::string *> each;
    each.reserve(files.size());
    for (const std::string &file : files) {
        each.push_back(&file);
        // Most files lie in `folder` itself: no copy of their folder's path.
        const std::string::size_type slash = file.rfind('/');
        if (slash != std::string::npos && slash > 0 && file.compare(0, slash, folder) != 0)
            folders.insert(file.substr(0, slash));
    }
    bool synced = syncFiles(each, stop, callingThreadOnly ? 1 : kSyncsAtOnce);
    for (const std::string &each : folders) {
        if (stop && stop())
            return false;
        synced = syncOne(each, true) && synced;
    }
    return synced;
}

std::uint64_t batchSyncs() { return g_batchSyncs.load(); }

std::uint64_t writeOutSyncs() { return g_writeOutSyncs.load(); }

std::uint64_t flushesBeside() { return g_flushesBeside.load(); }

std::uint64_t headsTaken() { return g_headsTaken.load(); }

namespace {

// Files written for a commit start toward the disk while the work that
// writes more goes on, so the batch's sync waits only for what was written
// last: a thread of its own starts the write-out of the files written since
// it last began, once enough was written (or soon after the writing
// stops). The writing-out is the system's own work, done beside this
// process, not in it; crash safety is still the batch's sync alone. Only
// the files this process wrote are asked for. Every several megabytes, a
// second thread also syncs one file lately started (see flush): the disk
// then makes lasting what the batch wrote so far while the work goes on,
// where the batch's own syncs at its end would otherwise wait for all of
// it.
//
// A file is moved under its name soon after it is written, most often
// before the thread comes to it, so the thread is handed the file itself (a
// descriptor of its own, which a rename does not touch), or the path of a
// file that stays where it is (the source of a link). Descriptors are held
// only until the thread comes to them, a moment after the writing stops.
class WriteOut {
public:
    static WriteOut &instance()
    {
        static WriteOut held;
        return held;
    }

    // The file open as `fd` (this object takes the descriptor) or else at
    // `path`, `bytes` long, was written.
    void wrote(int fd, const std::string &path, std::size_t bytes)
    {
        bool wake = false;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (m_stop || (fd >= 0 && m_held >= kMostHeld)) {
                // Past what is held open (the thread is far behind): the
                // batch's sync takes the file.
                lock.unlock();
                if (fd >= 0)
                    ::close(fd);
                return;
            }
            m_waiting.push_back({fd, fd >= 0 ? std::string() : path});
            if (fd >= 0)
                ++m_held;
            m_written += bytes;
            m_sinceFlush += bytes;
            if (!m_thread.joinable())
                m_thread = std::thread([this] { run(); });
            // The thread is woken when a step is due, or when it waits for
            // a first file.
            wake = m_idle || (m_written >= kStep && !m_busy);
        }
        if (wake)
            m_wake.notify_one();
    }

    // A batch syncs all it wrote: the next flush beside the work counts
    // what is written from here.
    void batchSynced()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_sinceFlush = 0;
    }

    // Closes the descriptors still waiting and waits for a write-out under
    // way to end.
    void drop()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (const File &file : m_waiting)
            if (file.fd >= 0) {
                ::close(file.fd);
                --m_held;
            }
        m_waiting.clear();
        m_written = 0;
        m_sinceFlush = 0;
        if (m_flushFd >= 0) {
            ::close(m_flushFd);
            m_flushFd = -1;
        }
        m_done.wait(lock, [this] { return !m_busy && !m_flushing; });
    }

    ~WriteOut()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_one();
        m_flushWake.notify_one();
        if (m_thread.joinable())
            m_thread.join();
        if (m_flusher.joinable())
            m_flusher.join();
        if (m_flushFd >= 0)
            ::close(m_flushFd);
        for (const File &file : m_waiting)
            if (file.fd >= 0)
                ::close(file.fd);
    }

private:
    struct File {
        int fd;
        std::string path;
    };

    // Enough written to start a write-out: each megabyte starts toward the
    // disk as soon as it is written, so that the batch's sync at its end
    // waits for about the last megabyte the disk was handed, not for several
    // (a write-out costs a call per file whatever its step, so a small one
    // costs no more); how long the writing may pause before what was written
    // is started all the same; the most descriptors held.
    static constexpr std::size_t kStep = std::size_t(1) << 20;
    static constexpr std::chrono::milliseconds kPause{20};
    static constexpr std::size_t kMostHeld = 256;
    // How much is written between two flushes beside the work: every second
    // write-out, so that what the disk holds in its cache is made lasting
    // at the pace it is written; a batch smaller than this has none.
    static constexpr std::size_t kFlushStep = 2 * kStep;

    void run()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_idle = true;
            m_wake.wait(lock, [this] { return m_stop || !m_waiting.empty(); });
            m_idle = false;
            if (m_stop)
                return;
            m_wake.wait_for(lock, kPause, [this] { return m_stop || m_written >= kStep; });
            if (m_stop)
                return;
            std::vector<File> files;
            files.swap(m_waiting);
            m_written = 0;
            m_busy = true;
            lock.unlock();
            std::size_t closed = 0;
            int last = -1;
            for (const File &file : files) {
                // A file by path already moved under its name is found no
                // more: the batch's sync takes it.
                const int fd = file.fd >= 0 ? file.fd : ::open(file.path.c_str(), O_RDONLY | O_CLOEXEC);
                if (fd < 0)
                    continue;
                ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
                if (last >= 0)
                    ::close(last);
                last = fd;
                if (file.fd >= 0)
                    ++closed;
            }
            ++g_writeOutSyncs;
            lock.lock();
            m_held -= closed;
            // Once enough was written since the last flush beside the work
            // began, the last file started goes to a new one, unless one is
            // under way (the next takes this one's data too).
            if (last >= 0 && m_sinceFlush >= kFlushStep && m_flushFd < 0 && !m_flushing && !m_stop) {
                m_sinceFlush = 0;
                m_flushFd = last;
                last = -1;
                if (!m_flusher.joinable())
                    m_flusher = std::thread([this] { flush(); });
                m_flushWake.notify_one();
            }
            // The write-out ends with its last descriptor closed: one who
            // waits for it (drop) may count on no file of it held open.
            if (last >= 0) {
                lock.unlock();
                ::close(last);
                lock.lock();
            }
            m_busy = false;
            m_done.notify_all();
        }
    }

    // The flush beside the work: the sync of one file lately started
    // commits what the file system holds of every file written so far and
    // has the disk make it all lasting, so that the disk's work on the
    // batch goes on while this process writes more, and the batch's own
    // syncs at its end find little left to wait for. It is no part of the
    // batch's promise (the batch still syncs each of its files), so what it
    // answers is not looked at.
    void flush()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_flushWake.wait(lock, [this] { return m_stop || m_flushFd >= 0; });
            if (m_flushFd < 0)
                return;
            const int fd = m_flushFd;
            const bool stopping = m_stop;
            m_flushFd = -1;
            m_flushing = true;
            lock.unlock();
            if (!stopping) {
                uninterrupted([fd] { return ::fdatasync(fd); });
                ++g_flushesBeside;
            }
            ::close(fd);
            lock.lock();
            m_flushing = false;
            m_done.notify_all();
            if (m_stop)
                return;
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::condition_variable m_flushWake;
    int m_flushFd = -1;
    bool m_flushing = false;
    std::size_t m_sinceFlush = 0;
    std::thread m_flusher;
    std::vector<File> m_waiting;
    std::size_t m_written = 0;
    std::size_t m_held = 0;
    bool m_idle = false;
    bool m_busy = false;
    bool m_stop = false;
    std::thread m_thread;
};

void writeOutLater(int fd, const std::string &path, std::size_t bytes)
{
    WriteOut::instance().wrote(fd, path, bytes);
}

void batchSynced() { WriteOut::instance().batchSynced(); }

} // namespace

void dropWriteOuts() { WriteOut::instance().drop(); }


PreparedFile::PreparedFile(std::string folder, std::string temporary, std::string sha1, bool inPlace)
    : folder_(std::move(folder)), temporary_(std::move(temporary)), sha1_(std::move(sha1)), inPlace_(inPlace)
{
}

const std::string &PreparedFile::sha1() const
{
    if (sha1_.empty()) {
        std::ifstream in(temporary_, std::ios::in | std::ios::binary);
        FileSystem::Hash hash(QCryptographicHash::Sha1);
        if (in && hash.addData(in))
            hash.toString(sha1_);
    }
    return sha1_;
}

PreparedFile::~PreparedFile()
{
    if (!taken_)
        ::unlink(temporary_.c_str());
    closed(temporary_);
}

namespace {

// A new temporary name in `folder`, held before the file exists (so that a
// sweep of the folder on another thread never takes it), for which `make`
// (a create or a link there) answered true; empty when `make` failed for
// another reason than a name taken, its error in errno.
std::string claimPending(const std::string &folder, const std::function<bool(const std::string &path)> &make)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string temporary = folder + "/" + kPending + "." + randomNameWord();
        opened(temporary);
        if (make(temporary))
            return temporary;
        const int error = errno;
        closed(temporary);
        if (error != EEXIST) {
            errno = error;
            return std::string();
        }
    }
    errno = EEXIST;
    return std::string();
}

// How prepareFrom makes its file, where it is not created empty: `openAt`
// makes the file at a free temporary path and answers it open for writing
// at its end (-1 with errno set when it cannot; EEXIST only when the path
// was taken). `quiet`: a refused write is not noted as the operation's
// failure, nor logged (the caller makes the same write another way then).
struct Making {
    std::function<int(const std::string &path)> openAt;
    bool quiet = false;
};

// A refused write into `path` is the operation's failure, unless the
// making is quiet.
void noteRefused(const Making &making, int error, const std::string &path)
{
    if (!making.quiet)
        WriteFailure::note(error, path);
}

// The file prepareFrom writes: made under a free temporary name in
// `folder`, or under `named` there, and held; `*fd` is open for writing on
// it. Empty when it could not be made (told as the operation's failure,
// except where the making is quiet or `named` was taken and `taken` asks
// it: `*taken` is then set).
std::string createPrepared(const std::string &folder, const std::string &named, bool *taken,
                           const Making &making, int *fd)
{
    const auto create = [fd, &making](const std::string &path) {
        *fd = making.openAt ? making.openAt(path)
                            : ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        return *fd >= 0;
    };
    std::string temporary;
    if (named.empty()) {
        temporary = claimPending(folder, create);
    } else {
        // Held before it exists, as a temporary name is.
        temporary = folder + "/" + named;
        opened(temporary);
        if (!create(temporary)) {
            const int error = errno;
            closed(temporary);
            temporary.clear();
            errno = error;
            if (error == EEXIST && taken) {
                *taken = true;
                return std::string();
            }
        }
    }
    if (temporary.empty()) {
        const int error = errno;
        if ((error != EEXIST || !named.empty()) && !making.quiet) {
            noteRefused(making, error, folder);
            ASIDE_LOG(critical)("could not create %s/%s: %s", folder.c_str(), named.empty() ? kPending : named.c_str(),
                                std::strerror(error));
        }
    }
    return temporary;
}

// Writes the bytes `fill` gives to `fd` (the file `temporary`), each piece
// added to `hash` where there is one; false when a write was refused or
// `fill` gave up.
bool fillPrepared(int fd, const std::string &temporary, FileSystem::Hash *hash,
                  const std::function<bool(const std::function<bool(const char *, std::size_t)> &)> &fill,
                  const Making &making)
{
    const auto write = [&](const char *data, std::size_t length) {
        for (std::size_t done = 0; done < length;) {
            const ssize_t wrote = ::write(fd, data + done, length - done);
            if (wrote < 0 && errno == EINTR)
                continue;
            if (wrote <= 0) {
                const int error = wrote < 0 ? errno : ENOSPC;
                noteRefused(making, error, temporary);
                if (!making.quiet)
                    ASIDE_LOG(critical)("could not write %s: %s", temporary.c_str(), std::strerror(error));
                return false;
            }
            done += static_cast<std::size_t>(wrote);
        }
        if (hash)
            hash->addData(data, length);
        return true;
    };
    return fill(write);
}

// Takes the file `temporary` away and lets go of its name.
void discardPrepared(const std::string &temporary)
{
    ::unlink(temporary.c_str());
    closed(temporary);
}

// Closes the written file, handing a descriptor of it to the write-out
// beside the work when it was written whole (`good`); false, the file
// taken away, when it was not or its close failed.
bool closePrepared(int fd, const std::string &temporary, bool good, std::uint64_t size, const Making &making)
{
    // The write-out beside the work gets a descriptor of its own: the file
    // is moved under its name long before it is through with it.
    const int writeOut = good ? ::fcntl(fd, F_DUPFD_CLOEXEC, 0) : -1;
    if (::close(fd) != 0 && good) {
        const int error = errno;
        noteRefused(making, error, temporary);
        if (!making.quiet)
            ASIDE_LOG(critical)("could not write %s: %s", temporary.c_str(), std::strerror(error));
        good = false;
    }
    if (!good) {
        if (writeOut >= 0)
            ::close(writeOut);
        discardPrepared(temporary);
        return false;
    }
    if (writeOut >= 0)
        writeOutLater(writeOut, std::string(), static_cast<std::size_t>(size));
    return true;
}

// The bytes `fill` gives written into a new temporary file in `folder` (see
// prepareAside); `fill` writes a piece through `write` and answers false to
// give up, leaving nothing behind. `digest` is taken as the bytes pass.
// With `named` (a file name in `folder`), the file is made under that name
// instead, never replacing one: `*taken` then tells that a file had it.
std::unique_ptr<PreparedFile> prepareFrom(const std::string &folder, std::uint64_t size, bool digest,
                                          const std::function<bool(const std::function<bool(const char *, std::size_t)> &)> &fill,
                                          std::string known = std::string(), const std::string &named = std::string(),
                                          bool *taken = nullptr, const Making &making = Making())
{
    if (folder.empty())
        return nullptr;
    int fd = -1;
    const std::string temporary = createPrepared(folder, named, taken, making, &fd);
    if (temporary.empty())
        return nullptr;
    bool good = true;
    std::unique_ptr<FileSystem::Hash> hash;
    try {
        if (digest)
            hash = std::make_unique<FileSystem::Hash>(QCryptographicHash::Sha1);
        good = fillPrepared(fd, temporary, hash.get(), fill, making);
    } catch (...) {
        // Out of memory: no file is left behind for a sweep that would
        // never take it while it is held.
        ::close(fd);
        discardPrepared(temporary);
        throw;
    }
    if (!closePrepared(fd, temporary, good, size, making))
        return nullptr;
    try {
        std::string sha1 = std::move(known);
        if (hash)
            hash->toString(sha1);
        return std::make_unique<PreparedFile>(folder, temporary, sha1, !named.empty());
    } catch (...) {
        discardPrepared(temporary);
        throw;
    }
}

} // namespace

std::unique_ptr<PreparedFile> prepareAside(const std::string &folder, std::uint64_t size, bool digest,
                                           const std::function<bool(const PieceWriter &write)> &fill)
{
    std::uint64_t written = 0;
    return prepareFrom(folder, size, digest, [&](const std::function<bool(const char *, std::size_t)> &write) {
        const PieceWriter counted = [&](const char *data, std::size_t length) {
            if (length > size - written)
                return false;
            written += length;
            return write(data, length);
        };
        return fill(counted) && written == size;
    });
}

std::unique_ptr<PreparedFile> prepareAside(const std::string &folder, const char *data, std::size_t size,
                                           bool digest)
{
    return prepareFrom(folder, size, digest, [&](const std::function<bool(const char *, std::size_t)> &write) {
        return write(data, size);
    });
}

std::unique_ptr<PreparedFile> prepareDigested(const std::string &folder, const char *data, std::size_t size,
                                              std::string sha1)
{
    return prepareFrom(
        folder, size, false,
        [&](const std::function<bool(const char *, std::size_t)> &write) { return write(data, size); },
        std::move(sha1));
}

std::unique_ptr<PreparedFile> prepareInPlace(const std::string &folder, const char *data, std::size_t size,
                                             const std::string &sha1)
{
    bool taken = false;
    std::unique_ptr<PreparedFile> file = prepareFrom(
        folder, size, false,
        [&](const std::function<bool(const char *, std::size_t)> &write) { return write(data, size); }, sha1, sha1,
        &taken);
    return taken ? prepareDigested(folder, data, size, sha1) : std::move(file);
}

std::unique_ptr<PreparedFile> prepareLinked(const std::string &folder, const std::string &source, const char *data,
                                            std::size_t size, bool digest)
{
    struct stat status {};
    if (!folder.empty() && !source.empty() && ::stat(source.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
        std::uint64_t(status.st_size) == size && status.st_nlink == 1) {
        const std::string temporary = claimPending(
            folder, [&source](const std::string &path) { return ::link(source.c_str(), path.c_str()) == 0; });
        if (!temporary.empty()) {
            // The source stays under its own name while the temporary
            // link is moved under the item's.
            writeOutLater(-1, source, size);
            try {
                std::string sha1;
                if (digest) {
                    FileSystem::Hash hash(QCryptographicHash::Sha1);
                    hash.addData(data, size);
                    hash.toString(sha1);
                }
                return std::make_unique<PreparedFile>(folder, temporary, sha1);
            } catch (...) {
                ::unlink(temporary.c_str());
                closed(temporary);
                throw;
            }
        }
    }
    // Another file system, or a file the system does not link: written.
    return prepareAside(folder, data, size, digest);
}

namespace {

// Moves the file at `from` to the free path `to`, never replacing a file
// there (EEXIST then); a file system that cannot rename so is given a link
// and the old name removed.
bool moveToFree(const std::string &from, const std::string &to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    if (::link(from.c_str(), to.c_str()) != 0)
        return false;
    ::unlink(from.c_str());
    return true;
}

// The pieces written in one pass (see prepareAside of pieces).
std::unique_ptr<PreparedFile> preparePieces(const std::string &folder, const std::vector<Piece> &pieces, bool digest,
                                            const Making &making = Making());

} // namespace

std::unique_ptr<PreparedFile> prepareEarly(const std::string &folder, const char *data, std::size_t size)
{
    Making making;
    making.quiet = true;
    return prepareFrom(
        folder, size, false,
        [&](const std::function<bool(const char *, std::size_t)> &write) { return write(data, size); }, std::string(),
        std::string(), nullptr, making);
}

std::unique_ptr<PreparedFile> prepareAfter(std::unique_ptr<PreparedFile> head, std::uint64_t headSize,
                                           const std::string &folder, const std::vector<Piece> &rest)
{
    if (!head || folder.empty())
        return nullptr;
    Making making;
    making.quiet = true;
    making.openAt = [&](const std::string &path) -> int {
        if (!moveToFree(head->temporary(), path))
            return -1;
        // The head lies under the new name now, whatever comes of it.
        head->taken();
        const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        struct stat status {};
        if (fd >= 0 && ::fstat(fd, &status) == 0 && std::uint64_t(status.st_size) == headSize)
            return fd;
        if (fd >= 0)
            ::close(fd);
        ::unlink(path.c_str());
        errno = EIO;
        return -1;
    };
    std::unique_ptr<PreparedFile> file = preparePieces(folder, rest, false, making);
    if (file)
        ++g_headsTaken;
    return file;
}

std::unique_ptr<PreparedFile> prepareAside(const std::string &folder, const std::vector<Piece> &pieces, bool digest)
{
    return preparePieces(folder, pieces, digest);
}

namespace {

std::unique_ptr<PreparedFile> preparePieces(const std::string &folder, const std::vector<Piece> &pieces, bool digest,
                                            const Making &making)
{
    std::uint64_t size = 0;
    for (const Piece &piece : pieces)
        size += piece.size;
    return prepareFrom(folder, size, digest, [&](const std::function<bool(const char *, std::size_t)> &write) {
        // A voice comes in thousands of pieces of a few bytes (its text
        // between the names put in): small pieces are gathered, so that a
        // write to the system carries many of them; a large piece is
        // written from where it lies.
        constexpr std::size_t kGathered = std::size_t(64) << 10, kSmall = std::size_t(16) << 10;
        std::vector<char> gathered;
        gathered.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(size, kGathered)));
        const auto flush = [&] {
            const bool wrote = gathered.empty() || write(gathered.data(), gathered.size());
            gathered.clear();
            return wrote;
        };
        for (const Piece &piece : pieces) {
            if (piece.size == 0)
                continue;
            if (piece.size >= kSmall) {
                if (!flush() || !write(piece.data, piece.size))
                    return false;
                continue;
            }
            if (gathered.size() + piece.size > kGathered && !flush())
                return false;
            gathered.insert(gathered.end(), piece.data, piece.data + piece.size);
        }
        return flush();
    }, std::string(), std::string(), nullptr, making);
}

} // namespace

std::unique_ptr<PreparedFile> prepareAside(const std::string &folder, std::streambuf &in, std::uint64_t size,
                                           bool digest, std::uint64_t &taken)
{
    taken = 0;
    return prepareFrom(folder, size, digest, [&](const std::function<bool(const char *, std::size_t)> &write) {
        constexpr std::size_t kPiece = std::size_t(1) << 20;
        // Left unfilled: only the bytes the stream gave are written.
        const std::size_t room = static_cast<std::size_t>(std::min<std::uint64_t>(size, kPiece));
        const std::unique_ptr<char[]> piece(new char[room]);
        while (taken < size) {
            const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(size - taken, room));
            const std::streamsize got = std::max<std::streamsize>(in.sgetn(piece.get(), std::streamsize(want)), 0);
            taken += static_cast<std::uint64_t>(got);
            if (got > 0 && !write(piece.get(), static_cast<std::size_t>(got)))
                return false;
            if (got < static_cast<std::streamsize>(want))
                return false;
        }
        return true;
    });
}

int removeUnlisted(const std::string &folder, const std::function<bool(const std::string &name)> &isListed)
{
    int removed = 0;
    for (const std::string &name : entries(folder, EntryKind::File)) {
        const std::string path = folder + "/" + name;
        if (name[0] == '.' || isListed(name) || isOpen(path))
            continue;
        if (FileSystem::remove(path)) {
            ++removed;
            ASIDE_LOG(warning)("removed %s: no committed index names it", path.c_str());
        }
    }
    return removed;
}

} // namespace Detail
} // namespace Database
