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

// An owner text "<pid>" or "<pid>.<start>": its id, or -1 when it is not
// of that shape; its start (0 when it names none).
qint64 parseOwner(const QString &text, unsigned long long *start)
{
    *start = 0;
    const int dot = text.indexOf(QLatin1Char('.'));
    bool ok = false;
    const qint64 pid = text.left(dot < 0 ? text.size() : dot).toLongLong(&ok);
    if (!ok || pid <= 0)
        return -1;
    if (dot >= 0) {
        *start = text.mid(dot + 1).toULongLong(&ok);
        if (!ok || *start == 0)
            return -1;
    }
    return pid;
}

// The owner text of a temporary entry "ombrel-<owner>-...", or empty for a
// name of another shape.
QString ownerOf(const QString &name)
{
    if (!name.startsWith(QLatin1String(kPrefix)))
        return QString();
    const int start = int(sizeof kPrefix - 1);
    const int dash = name.indexOf(QLatin1Char('-'), start);
    if (dash <= start)
        return QString();
    const QString owner = name.mid(start, dash - start);
    unsigned long long began = 0;
    return parseOwner(owner, &began) > 0 ? owner : QString();
}

// Whether the owner text names this process (a name of the id alone is
// taken for it).
bool isThisProcess(const QString &owner)
{
    unsigned long long start = 0;
    if (parseOwner(owner, &start) != QCoreApplication::applicationPid())
        return false;
    return start == 0 || start == startOf(QCoreApplication::applicationPid());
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
    return QStringLiteral("%1/%2%3-%4-XXXXXX%5").arg(QDir::tempPath(), QLatin1String(kPrefix), ownerText(), kind, suffix);
}

unsigned long long startOf(qint64 pid)
{
    if (pid <= 0)
        return 0;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    // "pid (name) state ppid ...": the name may hold blanks and brackets, so
    // the fields are counted from its last closing bracket; the start is the
    // 22nd field, the 20th after the name.
    const QByteArray text = stat.read(4096);
    const int close = text.lastIndexOf(')');
    if (close < 0)
        return 0;
    const QList<QByteArray> fields = text.mid(close + 1).simplified().split(' ');
    if (fields.size() < 20)
        return 0;
    bool ok = false;
    const unsigned long long start = fields[19].toULongLong(&ok);
    return ok ? start : 0;
}

QString ownerText()
{
    static const QString text = [] {
        const qint64 pid = QCoreApplication::applicationPid();
        const unsigned long long start = startOf(pid);
        return start != 0 ? QStringLiteral("%1.%2").arg(pid).arg(start) : QString::number(pid);
    }();
    return text;
}

bool ownerRuns(const QString &owner)
{
    unsigned long long start = 0;
    const qint64 pid = parseOwner(owner, &start);
    if (!isRunning(pid))
        return false;
    if (start == 0)
        return true;
    const unsigned long long now = startOf(pid);
    return now == 0 || now == start;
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
    lines << QStringLiteral("%1\t%2").arg(ownerText(), QFileInfo(path).absoluteFilePath());
    if (!writeList(g_list, lines))
        logger(Q_FUNC_INFO).warning("could not record %s in %s", qUtf8Printable(path), qUtf8Printable(g_list));
}

void forget(const QString &path)
{
    const std::lock_guard<std::mutex> lock(g_mutex);
    if (g_list.isEmpty())
        return;
    const QString line = QStringLiteral("%1\t%2").arg(ownerText(), QFileInfo(path).absoluteFilePath());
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
        const QString owner = ownerOf(entry.fileName());
        if (owner.isEmpty() || isThisProcess(owner) || ownerRuns(owner))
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
        const QString owner = tab > 0 ? line.left(tab) : QString();
        unsigned long long start = 0;
        const bool ok = parseOwner(owner, &start) > 0;
        const QFileInfo entry(tab > 0 ? line.mid(tab + 1) : QString());
        // Only a hidden aside-file of ours is ever removed.
        const bool ours = entry.fileName().startsWith(QStringLiteral(".") + QLatin1String(kPrefix));
        if (!ok || !ours || !entry.isAbsolute())
            continue;
        if (!isThisProcess(owner) && ownerRuns(owner)) {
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
