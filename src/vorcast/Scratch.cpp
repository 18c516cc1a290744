#include "vorcast/Scratch.h"

#include "Application/IO/FileSystem.h"

#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <cstring>
#include <unistd.h>

namespace Vorcast {
namespace Scratch {

namespace {

using Application::IO::FileSystem;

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

} // namespace

bool writeOver(const QString &target, const std::function<bool(QFileDevice &file)> &produce)
{
    const QFileInfo info(target);
    if (info.isDir())
        return false;
    const FileSystem::Path folder = FileSystem::toPath(info.absolutePath());
    const FileSystem::Path name = FileSystem::toPath(QStringLiteral(".") + info.fileName());
    const FileSystem::Path scratch = FileSystem::uniquePath(folder, name);
    if (scratch.empty())
        return false;
    const QString scratchPath = scratch.toQString();
    remember(QFile::encodeName(scratchPath));
    bool good = false;
    {
        QFile file(scratchPath);
        good = file.open(QIODevice::WriteOnly | QIODevice::Truncate) && produce(file) && file.flush() &&
               file.error() == QFile::NoError;
        file.close();
        good = good && file.error() == QFile::NoError;
    }
    good = good && FileSystem::overwrite(scratch, FileSystem::toPath(info.absoluteFilePath()));
    if (!good)
        FileSystem::remove(scratch);
    forget();
    return good;
}

bool writeOver(const QString &target, const QByteArray &bytes)
{
    return writeOver(target, [&bytes](QFileDevice &file) { return file.write(bytes) == bytes.size(); });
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
