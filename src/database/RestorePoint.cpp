#include "RestorePoint.h"

#include "AsideWriter.h"
#include "foundation/io/FileSystem.h"
#include "foundation/io/WriteFailure.h"

#include <QMessageLogger>

#include <cerrno>
#include <cstring>
#include <map>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Database {
namespace Detail {

using Application::IO::FileSystem;

namespace {

#define KEPT_LOG(level) QMessageLogger("RestorePoint", __LINE__, Q_FUNC_INFO).level

std::string folderOf(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : path.substr(0, slash);
}

// A free name of a writer's temporary file in `folder` (see isPendingName).
std::string pendingName(const std::string &folder)
{
    return folder + "/.pending." + randomNameWord();
}

std::string nameOf(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

const char kChangePrefix[] = ".change.";
const char kKeptPrefix[] = ".kept.";
const char kDone[] = ".done";
const char kFolderMark[] = "folder";
const char kNewFolderMark[] = "new";

// A change's mark: ".change.XXXXXX", or with ".done" once it was finished.
bool isChangeMark(const std::string &name, std::string *id, bool *done)
{
    const std::size_t prefix = sizeof kChangePrefix - 1;
    if (name.compare(0, prefix, kChangePrefix) != 0 || !isNameWord(name, prefix))
        return false;
    const std::string rest = name.substr(prefix + kNameWordLength);
    if (!rest.empty() && rest != kDone)
        return false;
    *id = name.substr(prefix, kNameWordLength);
    *done = !rest.empty();
    return true;
}

// What a kept name stands for.
enum class Kept { File, Folder, NewFolder };

// A kept file ".kept.XXXXXX.SIZE.NAME" (its size and name given), a kept
// folder's mark ".kept.XXXXXX.folder" or the mark of a folder the change made
// ".kept.XXXXXX.new" (`original` left empty for both).
bool isKeptName(const std::string &name, std::string *id, std::uint64_t *size, std::string *original,
                Kept *kind)
{
    const std::size_t prefix = sizeof kKeptPrefix - 1;
    if (name.compare(0, prefix, kKeptPrefix) != 0 || !isNameWord(name, prefix) ||
        name.size() <= prefix + kNameWordLength + 1 || name[prefix + kNameWordLength] != '.')
        return false;
    *id = name.substr(prefix, kNameWordLength);
    const std::string rest = name.substr(prefix + kNameWordLength + 1);
    original->clear();
    *kind = rest == kFolderMark ? Kept::Folder : Kept::NewFolder;
    if (rest == kFolderMark || rest == kNewFolderMark)
        return true;
    *kind = Kept::File;
    const std::size_t dot = rest.find('.');
    if (dot == 0 || dot == std::string::npos || dot + 1 >= rest.size())
        return false;
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < dot; ++i) {
        if (rest[i] < '0' || rest[i] > '9' || value > (UINT64_MAX - 9) / 10)
            return false;
        value = value * 10 + static_cast<std::uint64_t>(rest[i] - '0');
    }
    *size = value;
    *original = rest.substr(dot + 1);
    return true;
}

// Makes an empty file under a free name; false when the name was taken or
// the file could not be made.
bool makeEmpty(const std::string &path)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        // A disk that cannot take the mark is the reason the change is not
        // made; the user is told it.
        const int error = errno;
        Application::IO::WriteFailure::note(error, path);
        errno = error;
        return false;
    }
    ::close(fd);
    return true;
}

std::string withoutSlash(const std::string &folder)
{
    std::string trimmed = folder;
    while (trimmed.size() > 1 && trimmed.back() == '/')
        trimmed.pop_back();
    return trimmed;
}

// The names in a folder, without "." and ".."; false when it cannot be read.
bool namesIn(const std::string &folder, std::vector<std::string> *names)
{
    DIR *dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return false;
    while (const dirent *entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names->push_back(name);
    }
    ::closedir(dir);
    return true;
}

bool isPlainFile(const std::string &path)
{
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

} // namespace

bool isJournalName(const std::string &name)
{
    return name.compare(0, sizeof kChangePrefix - 1, kChangePrefix) == 0 ||
           name.compare(0, sizeof kKeptPrefix - 1, kKeptPrefix) == 0;
}

ChangeJournal::~ChangeJournal()
{
    if (mark_.empty() && newFolders_.empty())
        return;
    if (!mark_.empty() && !finished_)
        finish();
    // Made or not, the change's folders need their marks no longer: those
    // of a change the next opening puts back (the finish failed) stay.
    if (finished_)
        dropNewFolderMarks();
    else
        newFolders_.clear();
    if (!mark_.empty()) {
        if (!finished_ || !leftBehind())
            ::unlink(mark_.c_str());
        release(mark_);
    }
}

bool ChangeJournal::leftBehind() const
{
    const std::string prefix = std::string(kKeptPrefix) + id_ + ".";
    for (const std::string &folder : folders_) {
        std::vector<std::string> names;
        if (!namesIn(folder, &names))
            continue;
        for (const std::string &name : names)
            if (name.compare(0, prefix.size(), prefix) == 0) {
                KEPT_LOG(warning)("%s/%s is left for the next opening to remove", folder.c_str(), name.c_str());
                return true;
            }
    }
    return false;
}

void ChangeJournal::dropNewFolderMarks()
{
    for (const std::string &mark : newFolders_) {
        ::unlink(mark.c_str());
        release(mark);
    }
    newFolders_.clear();
}

bool ChangeJournal::markNewFolder(const std::string &folder)
{
    if (mark_.empty() || finished_)
        return false;
    const std::string trimmed = withoutSlash(folder);
    const std::string mark = trimmed + "/" + kKeptPrefix + id_ + "." + kNewFolderMark;
    hold(mark);
    if (!makeEmpty(mark)) {
        KEPT_LOG(warning)("%s could not be marked: %s", trimmed.c_str(), std::strerror(errno));
        release(mark);
        return false;
    }
    newFolders_.push_back(mark);
    folders_.insert(trimmed);
    return FileSystem::syncFolder(trimmed);
}

bool ChangeJournal::begin(const std::string &storeFolder)
{
    if (!mark_.empty())
        return true;
    storeFolder_ = withoutSlash(storeFolder);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string id = randomNameWord();
        const std::string mark = storeFolder_ + "/" + kChangePrefix + id;
        hold(mark);
        if (makeEmpty(mark)) {
            id_ = id;
            mark_ = mark;
            finished_ = false;
            if (!FileSystem::syncFolder(storeFolder_)) {
                abandon();
                return false;
            }
            return true;
        }
        const int error = errno;
        release(mark);
        if (error != EEXIST) {
            KEPT_LOG(warning)("%s could not be marked: %s", mark.c_str(), std::strerror(error));
            return false;
        }
    }
    return false;
}

std::string ChangeJournal::keptPath(const std::string &path, std::uint64_t size)
{
    const std::string folder = folderOf(path);
    unsealed_.insert(folder);
    folders_.insert(folder);
    return folder + "/" + kKeptPrefix + id_ + "." + std::to_string(size) + "." + nameOf(path);
}

std::string ChangeJournal::folderMark(const std::string &folder)
{
    const std::string trimmed = withoutSlash(folder);
    unsealed_.insert(trimmed);
    folders_.insert(trimmed);
    return trimmed + "/" + kKeptPrefix + id_ + "." + kFolderMark;
}

bool ChangeJournal::seal()
{
    bool sealed = true;
    for (const std::string &folder : unsealed_)
        sealed = FileSystem::syncFolder(folder) && sealed;
    unsealed_.clear();
    return sealed;
}

void ChangeJournal::finish()
{
    if (mark_.empty() || finished_)
        return;
    const std::string done = mark_ + kDone;
    hold(done);
    if (::rename(mark_.c_str(), done.c_str()) != 0) {
        const int error = errno;
        release(done);
        // Without its mark the change is one the next opening leaves as it
        // stands (its kept files go right after, with their keepers).
        if (::unlink(mark_.c_str()) == 0) {
            KEPT_LOG(warning)("%s could not be marked finished (%s): it was taken away", mark_.c_str(),
                              std::strerror(error));
            release(mark_);
            mark_.clear();
            finished_ = true;
            FileSystem::syncFolder(storeFolder_);
            return;
        }
        // The change stays marked: the next opening puts it back.
        KEPT_LOG(critical)("%s could not be finished: %s", mark_.c_str(), std::strerror(error));
        release(mark_);
        mark_.clear();
        return;
    }
    release(mark_);
    mark_ = done;
    finished_ = true;
    FileSystem::syncFolder(storeFolder_);
}

void ChangeJournal::abandon()
{
    if (mark_.empty())
        return;
    // The folders the change made went with its going back.
    dropNewFolderMarks();
    ::unlink(mark_.c_str());
    release(mark_);
    FileSystem::syncFolder(storeFolder_);
    mark_.clear();
    finished_ = false;
}

namespace {

// The changes a store's folder has marks of: the marks themselves, every
// change they name, and those not marked finished.
struct MarkedChanges {
    std::vector<std::string> marks;
    std::set<std::string> known;
    std::set<std::string> undone;
};

MarkedChanges markedChanges(const std::string &store, const std::vector<std::string> &names)
{
    MarkedChanges changes;
    for (const std::string &name : names) {
        std::string id;
        bool done = false;
        const std::string path = store + "/" + name;
        if (!isChangeMark(name, &id, &done) || isHeld(path))
            continue;
        changes.marks.push_back(path);
        changes.known.insert(id);
        if (!done)
            changes.undone.insert(id);
    }
    return changes;
}

// The folders a change may have kept files in: the store's own and each
// folder of it.
std::vector<std::string> changedFolders(const std::string &store, const std::vector<std::string> &names)
{
    std::vector<std::string> folders{store};
    for (const std::string &name : names) {
        const std::string path = store + "/" + name;
        struct stat status {};
        if (name[0] != '.' && ::lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode))
            folders.push_back(path);
    }
    return folders;
}

// Puts the kept file `path` back under `target` at its kept `size`; false
// when it could not be put back.
bool putBack(const std::string &path, const std::string &target, std::uint64_t size)
{
    // A name still over the kept bytes needs no move (a move between two
    // names of one file would leave both).
    struct stat kept {};
    struct stat now {};
    const bool same = ::stat(path.c_str(), &kept) == 0 && ::stat(target.c_str(), &now) == 0 &&
                      kept.st_dev == now.st_dev && kept.st_ino == now.st_ino;
    if (same)
        ::unlink(path.c_str());
    else if (::rename(path.c_str(), target.c_str()) != 0) {
        KEPT_LOG(critical)("%s could not be put back: %s", target.c_str(), std::strerror(errno));
        return false;
    }
    struct stat status {};
    if (::stat(target.c_str(), &status) == 0 && static_cast<std::uint64_t>(status.st_size) > size &&
        ::truncate(target.c_str(), static_cast<off_t>(size)) != 0)
        KEPT_LOG(critical)("%s could not be cut back: %s", target.c_str(), std::strerror(errno));
    KEPT_LOG(warning)("put back %s: the change that replaced it did not finish", target.c_str());
    return true;
}

// What the kept names of one folder told: the own files each change put
// back, the marks of the changes that kept the folder with all of them,
// whether any kept name was there, and whether a change that did not
// finish made the folder.
struct FolderRecovery {
    std::map<std::string, std::set<std::string>> restored;
    std::map<std::string, std::string> wholeMarks;
    bool touched = false;
    bool made = false;
};

// Puts back what the changes that did not finish kept in `folder` and lets
// go of what the finished ones kept.
FolderRecovery putBackKept(const std::string &folder, const std::string &store,
                           const std::vector<std::string> &inFolder, const MarkedChanges &changes)
{
    FolderRecovery recovery;
    for (const std::string &name : inFolder) {
        std::string id;
        std::uint64_t size = 0;
        std::string original;
        Kept kind = Kept::File;
        const std::string path = folder + "/" + name;
        if (!isKeptName(name, &id, &size, &original, &kind) || changes.known.count(id) == 0 || isHeld(path))
            continue;
        recovery.touched = true;
        const bool undone = changes.undone.count(id) != 0;
        if (kind == Kept::NewFolder) {
            if (undone && folder != store)
                recovery.made = true;
            else
                ::unlink(path.c_str());
            continue;
        }
        if (!undone || original.empty()) {
            if (original.empty() && undone)
                recovery.wholeMarks[id] = path;
            else
                ::unlink(path.c_str());
            continue;
        }
        if (putBack(path, folder + "/" + original, size))
            recovery.restored[id].insert(original);
    }
    return recovery;
}

// A folder kept whole loses the own files that appeared since.
void removeAppeared(const std::string &folder, const std::vector<std::string> &inFolder,
                    FolderRecovery &recovery)
{
    for (const auto &whole : recovery.wholeMarks) {
        const std::set<std::string> &back = recovery.restored[whole.first];
        for (const std::string &name : inFolder) {
            const std::string path = folder + "/" + name;
            if (name[0] != '.' || back.count(name) != 0 || isJournalName(name) || isPendingName(name) ||
                !isPlainFile(path) || isHeld(path))
                continue;
            if (::unlink(path.c_str()) == 0)
                KEPT_LOG(warning)("removed %s: the change that made it did not finish", path.c_str());
        }
        ::unlink(whole.second.c_str());
    }
}

void recoverFolder(const std::string &folder, const std::string &store, const MarkedChanges &changes)
{
    std::vector<std::string> inFolder;
    if (!namesIn(folder, &inFolder))
        return;
    FolderRecovery recovery = putBackKept(folder, store, inFolder, changes);
    removeAppeared(folder, inFolder, recovery);
    if (recovery.made) {
        // The store's list was put back without it already.
        if (FileSystem::removeAll(folder))
            KEPT_LOG(warning)("removed %s: the change that made it did not finish", folder.c_str());
        else
            KEPT_LOG(critical)("%s could not be removed", folder.c_str());
        return;
    }
    if (recovery.touched)
        FileSystem::syncFolder(folder);
}

} // namespace

int recoverChanges(const std::string &storeFolder)
{
    const std::string store = withoutSlash(storeFolder);
    std::vector<std::string> names;
    if (store.empty() || !namesIn(store, &names))
        return 0;
    const MarkedChanges changes = markedChanges(store, names);
    if (changes.marks.empty())
        return 0;
    for (const std::string &folder : changedFolders(store, names))
        recoverFolder(folder, store, changes);
    for (const std::string &mark : changes.marks)
        ::unlink(mark.c_str());
    FileSystem::syncFolder(store);
    return static_cast<int>(changes.undone.size());
}

KeptFile::~KeptFile()
{
    drop();
}

bool KeptFile::keep(const std::string &path)
{
    return keep(path, nullptr);
}

bool KeptFile::keep(const std::string &path, ChangeJournal *journal)
{
    drop();
    path_ = path;
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) {
        if (errno != ENOENT)
            return false;
        existed_ = false;
        kept_ = true;
        return true;
    }
    if (!S_ISREG(status.st_mode))
        return false;
    existed_ = true;
    size_ = static_cast<std::uint64_t>(status.st_size);
    const std::string folder = folderOf(path);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string aside = journal ? journal->keptPath(path, size_) : pendingName(folder);
        hold(aside);
        if (::link(path.c_str(), aside.c_str()) == 0) {
            aside_ = aside;
            kept_ = true;
            return true;
        }
        const int error = errno;
        release(aside);
        Application::IO::WriteFailure::note(error, aside);
        if (error != EEXIST || journal) {
            KEPT_LOG(warning)("%s could not be kept: %s", path.c_str(), std::strerror(error));
            return false;
        }
    }
    return false;
}

bool KeptFile::restore()
{
    if (!kept_)
        return false;
    bool restored = true;
    if (existed_) {
        // A name still over the kept bytes needs no move (and a move between
        // two names of one file would leave both).
        struct stat kept {};
        struct stat now {};
        const bool same = ::stat(aside_.c_str(), &kept) == 0 && ::stat(path_.c_str(), &now) == 0 &&
                          kept.st_dev == now.st_dev && kept.st_ino == now.st_ino;
        if (same)
            ::unlink(aside_.c_str());
        else if (::rename(aside_.c_str(), path_.c_str()) != 0) {
            KEPT_LOG(critical)("%s could not be put back: %s", path_.c_str(), std::strerror(errno));
            return false;
        }
        release(aside_);
        aside_.clear();
        // Lines appended to the same file since go again.
        struct stat status {};
        if (::stat(path_.c_str(), &status) == 0 && static_cast<std::uint64_t>(status.st_size) > size_ &&
            ::truncate(path_.c_str(), static_cast<off_t>(size_)) != 0) {
            KEPT_LOG(critical)("%s could not be cut back: %s", path_.c_str(), std::strerror(errno));
            restored = false;
        }
    } else if (::unlink(path_.c_str()) != 0 && errno != ENOENT) {
        KEPT_LOG(critical)("%s could not be taken away: %s", path_.c_str(), std::strerror(errno));
        restored = false;
    }
    kept_ = false;
    return restored;
}

void KeptFile::drop()
{
    if (!aside_.empty()) {
        ::unlink(aside_.c_str());
        release(aside_);
        aside_.clear();
    }
    kept_ = false;
    existed_ = false;
    size_ = 0;
}

KeptFolder::KeptFolder(const std::string &folder, bool everyFile, ChangeJournal *journal) : folder_(folder)
{
    std::vector<std::string> names;
    struct stat status {};
    if (::lstat(folder.c_str(), &status) != 0) {
        kept_ = errno == ENOENT;
        return;
    }
    existed_ = true;
    if (!S_ISDIR(status.st_mode) || !namesIn(folder, &names)) {
        kept_ = false;
        return;
    }
    for (const std::string &name : names) {
        names_.insert(name);
        if (isPendingName(name) || isJournalName(name) || (!everyFile && name[0] != '.'))
            continue;
        const std::string path = folder + "/" + name;
        if (!isPlainFile(path))
            continue;
        auto kept = std::make_unique<KeptFile>();
        if (!kept->keep(path, journal))
            kept_ = false;
        own_.push_back(std::move(kept));
    }
    if (journal) {
        const std::string mark = journal->folderMark(folder);
        hold(mark);
        if (makeEmpty(mark)) {
            mark_ = mark;
        } else {
            release(mark);
            kept_ = false;
        }
    }
}

KeptFolder::~KeptFolder()
{
    // The kept files go first (see ChangeJournal), then the folder's mark.
    own_.clear();
    if (!mark_.empty()) {
        ::unlink(mark_.c_str());
        release(mark_);
    }
}

bool KeptFolder::restore()
{
    if (!kept_)
        return false;
    if (!existed_) {
        struct stat status {};
        if (::lstat(folder_.c_str(), &status) != 0)
            return errno == ENOENT;
        return S_ISDIR(status.st_mode) && FileSystem::removeAll(folder_);
    }
    bool restored = true;
    std::vector<std::string> names;
    if (!namesIn(folder_, &names))
        return false;
    for (const std::string &name : names) {
        if (names_.count(name) != 0 || isPendingName(name))
            continue;
        const std::string path = folder_ + "/" + name;
        if (isHeld(path))
            continue;
        struct stat status {};
        if (::lstat(path.c_str(), &status) != 0)
            continue;
        const bool gone = S_ISDIR(status.st_mode) ? FileSystem::removeAll(path) : ::unlink(path.c_str()) == 0;
        if (!gone) {
            KEPT_LOG(critical)("%s could not be taken away", path.c_str());
            restored = false;
        }
    }
    for (const std::unique_ptr<KeptFile> &file : own_)
        restored = file->restore() && restored;
    // Put back, the folder has nothing left for the next opening to act on.
    if (restored && !mark_.empty()) {
        ::unlink(mark_.c_str());
        release(mark_);
        mark_.clear();
    }
    FileSystem::syncFolder(folder_);
    return restored;
}

} // namespace Detail
} // namespace Database
