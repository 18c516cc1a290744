#include "vorcast/Scratch.h"

#include "foundation/io/FileSystem.h"
#include "foundation/io/WriteFailure.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace Vorcast {
namespace Scratch {

namespace {

using Application::IO::FileSystem;
namespace WriteFailure = Application::IO::WriteFailure;

// The file being written, for the termination handler: a fixed buffer, as
// only async-signal-safe calls may read it.
char g_current[4096];
volatile std::sig_atomic_t g_active = 0;

void remember(const QByteArray &path)
{
    g_active = 0;
    const std::size_t length = std::min<std::size_t>(std::size_t(path.size()), sizeof g_current - 1);
    std::memcpy(g_current, path.constData(), length);
    g_current[length] = '\0';
    g_active = length == std::size_t(path.size()) ? 1 : 0;
}

void forget()
{
    g_active = 0;
}

extern "C" void onTerminate(int signal)
{
    if (g_active)
        ::unlink(g_current);
    ::_exit(128 + signal);
}

// The file a path ends at: a symbolic link is followed (through a chain of
// links, up to a bound that stops a loop), so what is rewritten is the file
// the link names and the link itself stays.
QString resolved(const QString &path)
{
    QString current = QFileInfo(path).absoluteFilePath();
    for (int hop = 0; hop < 40; ++hop) {
        const QFileInfo info(current);
        if (!info.isSymLink())
            return current;
        current = info.symLinkTarget();
        if (current.isEmpty())
            return QString();
    }
    return QString();
}

} // namespace

bool writeOver(const QString &target, const std::function<bool(QFileDevice &file)> &produce, Durability durability,
               const FileSystem::ReplaceObserver &observer)
{
    const QString path = resolved(target);
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    if (info.isDir())
        return false;
    // A file rewritten in place keeps who may read and write it.
    const QFileDevice::Permissions mode = info.exists() ? QFile::permissions(path) : QFileDevice::Permissions();
    const FileSystem::Path folder = FileSystem::toPath(info.absolutePath());
    const FileSystem::Path name = FileSystem::toPath(QStringLiteral(".") + info.fileName());
    const FileSystem::Path scratch = FileSystem::uniquePath(folder, name);
    if (scratch.empty())
        return false;
    const QString scratchPath = scratch.toQString();
    remember(QFile::encodeName(scratchPath));
    bool good = false;
    {
        // The scratch file was made empty: opened without truncation, which
        // on ext4 would make its close start writing the whole file out at
        // once (the caller of an unsynced file reads it from memory; a
        // synced one is synced whole when it is complete).
        // A write the file refused tells the system's error number at once,
        // before any other call changes it.
        QFile file(scratchPath);
        errno = 0;
        good = file.open(QIODevice::ReadWrite) && produce(file) && file.flush() &&
               file.error() == QFile::NoError;
        // A write the disk cut short leaves the file no error of its own
        // (the toolkit counts the bytes it did write, and the next write's
        // refusal stays in the system's error number): that number says
        // why, and only a disk's reason is noted.
        if (!good)
            WriteFailure::note(errno);
        if (good) {
            errno = 0;
            file.close();
            good = file.error() == QFile::NoError;
            if (!good)
                WriteFailure::note(errno);
        }
        if (good && info.exists())
            good = file.setPermissions(mode);
    }
    if (good && durability == Durability::Unsynced) {
        good = ::rename(QFile::encodeName(scratchPath).constData(), QFile::encodeName(info.absoluteFilePath()).constData()) == 0;
        if (!good)
            WriteFailure::note(errno);
    } else
        good = good && FileSystem::overwrite(scratch, FileSystem::toPath(info.absoluteFilePath()),
                                             FileSystem::FolderSync::Now, observer);
    if (!good)
        FileSystem::remove(scratch);
    forget();
    return good;
}

bool writeOver(const QString &target, const QByteArray &bytes, const FileSystem::ReplaceObserver &observer)
{
    return writeOver(
        target, [&bytes](QFileDevice &file) { return file.write(bytes) == bytes.size(); }, Durability::Synced, observer);
}

void installTerminationCleanup()
{
    struct sigaction action {};
    action.sa_handler = onTerminate;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

} // namespace Scratch
} // namespace Vorcast
