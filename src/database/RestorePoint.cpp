#include "RestorePoint.h"

#include "AsideWriter.h"
#include "foundation/io/FileSystem.h"

#include <QMessageLogger>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>

#include <dirent.h>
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
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string name = folder + "/.pending.";
    for (int i = 0; i < 6; ++i)
        name += kLetters[QRandomGenerator::global()->bounded(static_cast<int>(sizeof kLetters - 1))];
    return name;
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

KeptFile::~KeptFile()
{
    drop();
}

bool KeptFile::keep(const std::string &path)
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
        const std::string aside = pendingName(folder);
        hold(aside);
        if (::link(path.c_str(), aside.c_str()) == 0) {
            aside_ = aside;
            kept_ = true;
            return true;
        }
        const int error = errno;
        release(aside);
        if (error != EEXIST) {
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

KeptFolder::KeptFolder(const std::string &folder, bool everyFile) : folder_(folder)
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
        if (isPendingName(name) || (!everyFile && name[0] != '.'))
            continue;
        const std::string path = folder + "/" + name;
        if (!isPlainFile(path))
            continue;
        auto kept = std::make_unique<KeptFile>();
        if (!kept->keep(path))
            kept_ = false;
        own_.push_back(std::move(kept));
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
    FileSystem::syncFolder(folder_);
    return restored;
}

} // namespace Detail
} // namespace Database
