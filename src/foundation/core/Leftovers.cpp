#include "Leftovers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageLogger>
#include <QSaveFile>

#include <cerrno>
#include <mutex>

#include <signal.h>
#include <unistd.h>

namespace Application {
namespace Leftovers {

namespace {

const char kPrefix[] = "ombrel-";
const char kListName[] = "Leftovers.txt";

std::mutex g_mutex;
QString g_list;

QMessageLogger logger(const char *function) { return QMessageLogger(__FILE__, __LINE__, function); }

// The owner's id of a temporary entry "ombrel-<pid>-...", or -1 for a name
// of another shape.
qint64 ownerOf(const QString &name)
{
    if (!name.startsWith(QLatin1String(kPrefix)))
        return -1;
    const int start = int(sizeof kPrefix - 1);
    const int dash = name.indexOf(QLatin1Char('-'), start);
    if (dash <= start)
        return -1;
    bool ok = false;
    const qint64 pid = name.mid(start, dash - start).toLongLong(&ok);
    return ok && pid > 0 ? pid : -1;
}

// The list's lines: "<pid> TAB <path>".
QStringList readList(const QString &list)
{
    QFile file(list);
    if (!file.open(QIODevice::ReadOnly))
        return QStringList();
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return lines;
}

bool writeList(const QString &list, const QStringList &lines)
{
    if (lines.isEmpty())
        return !QFileInfo::exists(list) || QFile::remove(list);
    QSaveFile file(list);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(lines.join(QLatin1Char('\n')).toUtf8() + '\n');
    return file.commit();
}

bool removeEntry(const QFileInfo &entry)
{
    if (entry.isDir() && !entry.isSymLink())
        return QDir(entry.absoluteFilePath()).removeRecursively();
    return QFile::remove(entry.absoluteFilePath());
}

} // namespace

QString temporaryTemplate(const QString &kind, const QString &suffix)
{
    return QStringLiteral("%1/%2%3-%4-XXXXXX%5")
        .arg(QDir::tempPath(), QLatin1String(kPrefix))
        .arg(QCoreApplication::applicationPid())
        .arg(kind, suffix);
}

QString asidePrefix(const QString &kind) { return QStringLiteral(".") + QLatin1String(kPrefix) + kind; }

bool isRunning(qint64 pid)
{
    if (pid <= 0)
        return false;
    // A process that exists but is another user's still counts as running.
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

void record(const QString &path)
{
    const std::lock_guard<std::mutex> lock(g_mutex);
    if (g_list.isEmpty())
        return;
    QStringList lines = readList(g_list);
    lines << QStringLiteral("%1\t%2").arg(QCoreApplication::applicationPid()).arg(QFileInfo(path).absoluteFilePath());
    if (!writeList(g_list, lines))
        logger(Q_FUNC_INFO).warning("could not record %s in %s", qUtf8Printable(path), qUtf8Printable(g_list));
}

void forget(const QString &path)
{
    const std::lock_guard<std::mutex> lock(g_mutex);
    if (g_list.isEmpty())
        return;
    const QString line =
        QStringLiteral("%1\t%2").arg(QCoreApplication::applicationPid()).arg(QFileInfo(path).absoluteFilePath());
    QStringList lines = readList(g_list);
    if (lines.removeAll(line) > 0)
        writeList(g_list, lines);
}

int sweep(const QString &profile, const QString &temporary)
{
    int removed = 0;
    const QDir folder(temporary.isEmpty() ? QDir::tempPath() : temporary);
    const QFileInfoList entries = folder.entryInfoList(
        {QLatin1String(kPrefix) + QLatin1Char('*')}, QDir::Dirs | QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        const qint64 owner = ownerOf(entry.fileName());
        if (owner < 0 || owner == QCoreApplication::applicationPid() || isRunning(owner))
            continue;
        if (removeEntry(entry)) {
            ++removed;
            logger(Q_FUNC_INFO).warning("removed %s, left by a process that ended", qUtf8Printable(entry.filePath()));
        }
    }

    const std::lock_guard<std::mutex> lock(g_mutex);
    g_list = profile.isEmpty() ? QString() : QDir(profile).filePath(QLatin1String(kListName));
    if (g_list.isEmpty())
        return removed;
    const QStringList lines = readList(g_list);
    QStringList kept;
    for (const QString &line : lines) {
        const int tab = line.indexOf(QLatin1Char('\t'));
        bool ok = false;
        const qint64 owner = tab > 0 ? line.left(tab).toLongLong(&ok) : -1;
        const QFileInfo entry(tab > 0 ? line.mid(tab + 1) : QString());
        // Only a hidden aside-file of ours is ever removed.
        const bool ours = entry.fileName().startsWith(QStringLiteral(".") + QLatin1String(kPrefix));
        if (!ok || !ours || !entry.isAbsolute())
            continue;
        if (isRunning(owner) && owner != QCoreApplication::applicationPid()) {
            kept << line;
            continue;
        }
        if (entry.exists() && !entry.isDir() && QFile::remove(entry.absoluteFilePath())) {
            ++removed;
            logger(Q_FUNC_INFO).warning("removed %s, left by a process that ended",
                                        qUtf8Printable(entry.absoluteFilePath()));
        }
    }
    if (kept != lines)
        writeList(g_list, kept);
    return removed;
}

} // namespace Leftovers
} // namespace Application
