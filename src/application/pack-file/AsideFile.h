#pragma once
// Writing a file the user named without ever leaving it half-written: the
// bytes go to an aside-file in the target's folder, which takes the target's
// name in one step once it is complete and synced.

#include "application/pack-file/BlockBuf.h"
#include "foundation/core/Leftovers.h"
#include "foundation/io/FileSystem.h"

#include <QFile>
#include <QRandomGenerator>
#include <QString>

#include <cerrno>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace Application {
namespace PackFile {

// An output buffer over a file descriptor that keeps the system's error of
// the first write that failed.
class DescriptorBuf : public BlockBuf {
public:
    explicit DescriptorBuf(int fd) : m_fd(fd) {}
    int error() const { return m_error; }

protected:
    // The chunk writer goes back to fill in lengths: the bytes held are
    // written first, then the file's position moves.
    pos_type seekoff(off_type offset, std::ios_base::seekdir direction, std::ios_base::openmode which) override
    {
        if (!(which & std::ios_base::out) || !drain())
            return pos_type(off_type(-1));
        const int whence = direction == std::ios_base::beg ? SEEK_SET : direction == std::ios_base::cur ? SEEK_CUR : SEEK_END;
        const off_t at = ::lseek(m_fd, off_t(offset), whence);
        return at < 0 ? pos_type(off_type(-1)) : pos_type(off_type(at));
    }
    pos_type seekpos(pos_type position, std::ios_base::openmode which) override
    {
        return seekoff(off_type(position), std::ios_base::beg, which);
    }

private:
    bool drain() override
    {
        const char *from = pbase();
        while (from < pptr() && m_error == 0) {
            const ssize_t wrote = ::write(m_fd, from, static_cast<std::size_t>(pptr() - from));
            if (wrote < 0 && errno == EINTR)
                continue;
            if (wrote <= 0)
                m_error = wrote < 0 ? errno : ENOSPC;
            else
                from += wrote;
        }
        emptyBlock();
        return m_error == 0;
    }

    int m_fd;
    int m_error = 0;
};

// The file a write the user asked for goes to before it takes the target's
// name: an unnamed file in the target's folder where the file system makes
// one (a process that ends before it is linked leaves nothing), else a hidden
// ".ombrel-<kind>.XXXXXX" beside the target. A hidden name is recorded in
// the profile until it is renamed, so that the next start removes what a
// process that ended in between left.
class AsideFile {
public:
    AsideFile(const std::string &folder, const QString &kind) : m_folder(folder), m_kind(kind)
    {
#if defined(O_TMPFILE)
        m_fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
#endif
        if (m_fd < 0) {
            m_named = IO::FileSystem::uniquePath(folder, asideName());
            if (!m_named.empty()) {
                // Recorded, so that the next start removes it should this
                // process end before it is renamed.
                m_recorded = true;
                m_record = m_named;
                Leftovers::record(QFile::decodeName(m_named.c_str()));
                m_fd = ::open(m_named.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
            }
            if (m_fd < 0)
                m_error = errno;
        }
    }
    ~AsideFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_named.empty())
            ::unlink(m_named.c_str());
        if (m_recorded)
            Leftovers::forget(QFile::decodeName(m_record.c_str()));
    }
    AsideFile(const AsideFile &) = delete;
    AsideFile &operator=(const AsideFile &) = delete;

    int fd() const { return m_fd; }
    int error() const { return m_error; }

    // Syncs the complete file and puts it in the target's place, in one
    // rename over any file there; false, with the system's error, when a
    // step failed (the target is then as it was).
    bool place(const std::string &target)
    {
        if (::fsync(m_fd) != 0)
            return fail();
        if (m_named.empty()) {
            const std::string self = "/proc/self/fd/" + std::to_string(m_fd);
            // A new file takes its name in one step.
            if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) == 0) {
                IO::FileSystem::syncFolder(m_folder);
                return true;
            }
            if (errno != EEXIST)
                return fail();
            // A name cannot be linked over a file: the file gets a hidden
            // name first, recorded until it is renamed over the old one.
            static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
            for (int attempt = 0; attempt < 100 && m_named.empty(); ++attempt) {
                std::string name = m_folder + "/" + asideName() + ".";
                for (int i = 0; i < 6; ++i)
                    name += kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters - 1))];
                Leftovers::record(QFile::decodeName(name.c_str()));
                if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
                    m_named = name;
                    m_record = name;
                    m_recorded = true;
                    break;
                }
                const int error = errno;
                Leftovers::forget(QFile::decodeName(name.c_str()));
                if (error != EEXIST) {
                    errno = error;
                    return fail();
                }
            }
            if (m_named.empty())
                return fail();
        }
        if (::rename(m_named.c_str(), target.c_str()) != 0)
            return fail();
        m_named.clear();
        IO::FileSystem::syncFolder(m_folder);
        return true;
    }

private:
    IO::BasicPath<char> asideName() const
    {
        return IO::BasicPath<char>(QFile::encodeName(Leftovers::asidePrefix(m_kind)).toStdString());
    }
    bool fail()
    {
        m_error = errno;
        return false;
    }

    std::string m_folder;
    QString m_kind;
    IO::BasicPath<char> m_named;
    IO::BasicPath<char> m_record;
    bool m_recorded = false;
    int m_fd = -1;
    int m_error = 0;
};


} // namespace PackFile
} // namespace Application
