#include "SingleExistence.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMessageLogger>
#include <QStandardPaths>

#include <atomic>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace SingleExistence {

namespace {

std::atomic<bool> g_found{false};

#define GUARD_LOG(level) QMessageLogger("SingleExistence", __LINE__, Q_FUNC_INFO).level

// Holds an exclusive lock on the file from construction to destruction; the
// descriptor is not passed on to programs this process starts, so a child
// never keeps the lock after its parent ended.
class LockFileGuard : public Interface {
public:
    explicit LockFileGuard(const QString &path)
    {
        const QByteArray name = QFile::encodeName(path);
        fd_ = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd_ < 0)
            fd_ = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
        if (fd_ < 0) {
            // Nothing to lock: this instance cannot tell, and does not stop
            // the user from working with a profile it may only read.
            GUARD_LOG(warning)("cannot open the lock file %s: %s", name.constData(), std::strerror(errno));
            return;
        }
        int locked;
        do
            locked = ::flock(fd_, LOCK_EX | LOCK_NB);
        while (locked != 0 && errno == EINTR);
        if (locked == 0)
            return;
        if (errno == EWOULDBLOCK)
            other_ = true;
        else
            GUARD_LOG(warning)("cannot lock %s: %s", name.constData(), std::strerror(errno));
        ::close(fd_);
        fd_ = -1;
    }
    ~LockFileGuard() override
    {
        // Closing drops the lock. The file stays: removing it could split a
        // later holder from one that opened it just before.
        if (fd_ >= 0)
            ::close(fd_);
    }
    LockFileGuard(const LockFileGuard &) = delete;
    LockFileGuard &operator=(const LockFileGuard &) = delete;

    bool doesAlreadyExist() const override { return other_; }

private:
    int fd_ = -1;
    bool other_ = false;
};

QString defaultFolder()
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? QDir::tempPath() : runtime;
}

} // namespace

QString lockFileName(const char *key, unsigned long length)
{
    const QByteArray text(key != nullptr ? key : "", key != nullptr ? int(length) : 0);
    return QStringLiteral(".instance-") +
           QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Sha1).toHex().left(16)) +
           QStringLiteral(".lock");
}

Interface *create(const char *key, unsigned long length, const QString &folder)
{
    const QString place = folder.isEmpty() ? defaultFolder() : folder;
    if (!QDir().mkpath(place))
        GUARD_LOG(warning)("cannot make the folder %s", qUtf8Printable(place));
    auto *guard = new LockFileGuard(QDir(place).filePath(lockFileName(key, length)));
    if (guard->doesAlreadyExist())
        g_found.store(true);
    return guard;
}

} // namespace SingleExistence

bool alreadyExists()
{
    return SingleExistence::g_found.load();
}
