#include "Leftovers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageLogger>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace Application {
namespace Leftovers {

namespace {

const char kPrefix[] = "ombrel-";
const char kOwnerKind[] = "owner";
const char kListName[] = "Leftovers.txt";

std::mutex g_mutex;
QString g_list;

// The owner files this process holds, by folder: their descriptors stay
// open (and locked) while the process runs; a process that ends normally
// takes its owner files with it (one killed leaves them to the next sweep).
struct Claims {
    struct Claim {
        int fd;
        QByteArray path;
    };
    std::map<QString, Claim> byFolder;
    ~Claims()
    {
        for (const auto &claim : byFolder) {
            ::unlink(claim.second.path.constData());
            ::close(claim.second.fd);
        }
    }
};
std::mutex g_claimMutex;
Claims g_claims;

QMessageLogger logger(const char *function) { return QMessageLogger(__FILE__, __LINE__, function); }

// Whether the text has the shape of an owner: "<digits>.<letters or digits>".
bool isOwner(const QString &text)
{
    static const QRegularExpression shape(QStringLiteral("^[0-9]+\\.[0-9A-Za-z]+$"));
    return shape.match(text).hasMatch();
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
    return isOwner(owner) ? owner : QString();
}

// The start of a process of this namespace, in clock ticks since boot (the
// 22nd field of /proc/<pid>/stat); 0 when there is no such process.
unsigned long long startOf(qint64 pid)
{
    if (pid <= 0)
        return 0;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    // "pid (name) state ppid ...": the name may hold blanks and brackets, so
    // the fields are counted from its last closing bracket.
    const QByteArray text = stat.read(4096);
    const int close = text.lastIndexOf(')');
    if (close < 0)
        return 0;
    const QList<QByteArray> fields = text.mid(close + 1).simplified().split(' ');
    bool ok = false;
    const unsigned long long start = fields.size() >= 20 ? fields[19].toULongLong(&ok) : 0;
    return ok ? start : 0;
}

// An owner of the older builds' form "<pid>.<start>" (both decimal), which
// made no owner file: it still runs when a process of this namespace has that
// id and that start. Its entries are then kept; otherwise they go.
bool olderOwnerRuns(const QString &owner)
{
    static const QRegularExpression shape(QStringLiteral("^([0-9]+)\\.([0-9]+)$"));
    const QRegularExpressionMatch match = shape.match(owner);
    if (!match.hasMatch())
        return false;
    bool pidOk = false, startOk = false;
    const qint64 pid = match.captured(1).toLongLong(&pidOk);
    const unsigned long long start = match.captured(2).toULongLong(&startOk);
    return pidOk && startOk && start != 0 && startOf(pid) == start;
}

QString folderOrTemporary(const QString &folder)
{
    return QFileInfo(folder.isEmpty() ? QDir::tempPath() : folder).absoluteFilePath();
}

// An owner file in the folder that appears already locked: an unnamed file
// locked, then linked to its name; where the file system makes no unnamed
// file, a hidden one locked, then renamed. A sweep never sees it unheld.
int makeOwnerFile(const QString &folder, const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    int fd = -1;
#if defined(O_TMPFILE)
    fd = ::open(QFile::encodeName(folder).constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) {
        const std::string self = "/proc/self/fd/" + std::to_string(fd);
        if (::flock(fd, LOCK_EX) == 0 &&
            ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0)
            return fd;
        ::close(fd);
    }
#endif
    const QByteArray hidden = QFile::encodeName(folder + QStringLiteral("/.") + QLatin1String(kPrefix) +
                                                QLatin1String(kOwnerKind) + QLatin1Char('-') + ownerText());
    fd = ::open(hidden.constData(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    if (::flock(fd, LOCK_EX) != 0 || ::rename(hidden.constData(), name.constData()) != 0) {
        ::unlink(hidden.constData());
        ::close(fd);
        return -1;
    }
    return fd;
}

// Puts this process's owner file in the folder, once; false when the folder
// takes none.
bool claim(const QString &folder)
{
    const std::lock_guard<std::mutex> lock(g_claimMutex);
    if (g_claims.byFolder.count(folder) != 0)
        return true;
    const QString path = ownerFile(folder);
    const int fd = makeOwnerFile(folder, path);
    if (fd < 0) {
        logger(Q_FUNC_INFO).warning("could not put an owner file in %s: %s", qUtf8Printable(folder),
                                    std::strerror(errno));
        return false;
    }
    g_claims.byFolder.emplace(folder, Claims::Claim{fd, QFile::encodeName(path)});
    return true;
}

// The list's lines: "<owner file> TAB <path>".
QStringList readList(const QString &list)
{
    QFile file(list);
    if (!file.open(QIODevice::ReadOnly))
        return QStringList();
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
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

// This process's line for a recorded aside-file.
QString lineOf(const QString &path)
{
    return ownerFile(folderOrTemporary(QString())) + QLatin1Char('\t') + QFileInfo(path).absoluteFilePath();
}

} // namespace

QString ownerText()
{
    static const QString text = QStringLiteral("%1.%2")
                                    .arg(QCoreApplication::applicationPid())
                                    .arg(QRandomGenerator::system()->generate64(), 0, 36);
    return text;
}

QString ownerFile(const QString &folder, const QString &owner)
{
    return QDir(folder).filePath(QLatin1String(kPrefix) + owner + QLatin1Char('-') + QLatin1String(kOwnerKind));
}

bool isHeld(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

QString temporaryName(const QString &kind, const QString &folder)
{
    claim(folderOrTemporary(folder));
    return QLatin1String(kPrefix) + ownerText() + QLatin1Char('-') + kind;
}

QString temporaryTemplate(const QString &kind, const QString &suffix)
{
    const QString folder = folderOrTemporary(QString());
    return QStringLiteral("%1/%2-XXXXXX%3").arg(folder, temporaryName(kind, folder), suffix);
}

QString asidePrefix(const QString &kind) { return QStringLiteral(".") + QLatin1String(kPrefix) + kind; }

void record(const QString &path)
{
    claim(folderOrTemporary(QString()));
    const std::lock_guard<std::mutex> lock(g_mutex);
    if (g_list.isEmpty())
        return;
    QStringList lines = readList(g_list);
    lines << lineOf(path);
    if (!writeList(g_list, lines))
        logger(Q_FUNC_INFO).warning("could not record %s in %s", qUtf8Printable(path), qUtf8Printable(g_list));
}

void forget(const QString &path)
{
    const std::lock_guard<std::mutex> lock(g_mutex);
    if (g_list.isEmpty())
        return;
    QStringList lines = readList(g_list);
    if (lines.removeAll(lineOf(path)) > 0)
        writeList(g_list, lines);
}

int sweep(const QString &profile, const QString &temporary)
{
    int removed = 0;
    const QString where = folderOrTemporary(temporary);
    const QDir folder(where);
    const QFileInfoList entries = folder.entryInfoList(
        {QLatin1String(kPrefix) + QLatin1Char('*')}, QDir::Dirs | QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    // Each owner's entries, the owner file last, judged once per owner.
    std::map<QString, std::pair<bool, QFileInfoList>> owners;
    for (const QFileInfo &entry : entries) {
        const QString owner = ownerOf(entry.fileName());
        if (owner.isEmpty())
            continue;
        auto found = owners.find(owner);
        if (found == owners.end()) {
            const QString file = ownerFile(where, owner);
            const bool live = isHeld(file) || (!QFileInfo::exists(file) && olderOwnerRuns(owner));
            found = owners.emplace(owner, std::make_pair(live, QFileInfoList())).first;
        }
        if (!found->second.first && entry.absoluteFilePath() != ownerFile(where, owner))
            found->second.second << entry;
    }
    for (auto &owner : owners) {
        if (owner.second.first)
            continue;
        QFileInfoList gone = owner.second.second;
        const QFileInfo file(ownerFile(where, owner.first));
        if (file.exists())
            gone << file;
        for (const QFileInfo &entry : gone) {
            if (removeEntry(entry)) {
                ++removed;
                logger(Q_FUNC_INFO).warning("removed %s, left by a process that ended", qUtf8Printable(entry.filePath()));
            }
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
        const QFileInfo entry(tab > 0 ? line.mid(tab + 1) : QString());
        // Only a hidden aside-file of ours is ever removed.
        const bool ours = entry.fileName().startsWith(QStringLiteral(".") + QLatin1String(kPrefix));
        if (!ours || !entry.isAbsolute())
            continue;
        if (isHeld(owner)) {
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
