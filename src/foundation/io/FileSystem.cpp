#include "FileSystem.h"
#include "WriteFailure.h"

#include "foundation/utility/detail/LexicalCast.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QUuid>

#include <openssl/evp.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <istream>
#include <vector>

namespace Application {
namespace IO {

namespace {

namespace LC = Utility::Detail::LexicalCast;

// Failures name the toolkit call and the quoted paths.
#define FILESYSTEM_LOG(level) QMessageLogger("IO/FileSystem", __LINE__, Q_FUNC_INFO).level()

QString toQ(const std::string &path)
{
    return LC::lexical_cast<QString>(path, LC::TagThrow{});
}

std::int64_t toSeconds(const QDateTime &time)
{
    if (!time.isValid())
        return FileSystem::kUnknownTime;
    const qint64 seconds = time.toSecsSinceEpoch();
    // The value must fit the unsigned 32-bit range; its largest value marks
    // "unknown" itself.
    if (seconds < 0 || seconds >= FileSystem::kUnknownTime)
        return FileSystem::kUnknownTime;
    return seconds;
}

bool syncFile(const QByteArray &path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    int result;
    do {
        result = ::fsync(fd);
    } while (result != 0 && errno == EINTR);
    if (result != 0)
        WriteFailure::note(errno, path.toStdString());
    ::close(fd);
    return result == 0;
}

bool syncFolderBytes(const QByteArray &path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    int result;
    do {
        result = ::fsync(fd);
    } while (result != 0 && errno == EINTR);
    if (result != 0)
        WriteFailure::note(errno, path.toStdString());
    ::close(fd);
    return result == 0;
}

bool observe(const FileSystem::ReplaceObserver &observer, FileSystem::ReplaceStep step, const FileSystem::Path &target)
{
    return !observer || observer(step, target);
}

} // namespace

// --- BasicPath -------------------------------------------------------------

std::string &BasicPath<char>::append(std::string &target, const std::string &component)
{
    if (!target.empty() && target.back() != '/')
        target += '/';
    target += component;
    return target;
}

std::string BasicPath<char>::head(const std::string &text, const std::string &separator,
                                  const std::string &fallback)
{
    if (separator.empty())
        return text;
    const std::size_t at = text.rfind(separator);
    if (at == std::string::npos)
        return fallback;
    return text.substr(0, at);
}

std::string BasicPath<char>::tail(const std::string &text, const std::string &separator,
                                  const std::string &fallback)
{
    if (separator.empty())
        return fallback;
    const std::size_t at = text.rfind(separator);
    if (at == std::string::npos)
        return fallback;
    return text.substr(at + separator.size());
}

BasicPath<char> BasicPath<char>::directory() const
{
    return head(*this, "/", "");
}

BasicPath<char> BasicPath<char>::title() const
{
    const std::string name = tail(*this, "/", *this);
    return head(name, ".", name);
}

BasicPath<char> BasicPath<char>::extension() const
{
    return tail(*this, ".", "");
}

QString BasicPath<char>::toQString() const
{
    return toQ(*this);
}

// --- Hash ------------------------------------------------------------------

namespace {

// The library's SHA-1, looked up once for the process: a digest begun from
// the built-in name looks its implementation up again each time, which cost
// more than hashing a small file.
const EVP_MD *sha1Method()
{
#if OPENSSL_VERSION_NUMBER >= 0x30000000L
    static const EVP_MD *const fetched = EVP_MD_fetch(nullptr, "SHA1", nullptr);
    if (fetched)
        return fetched;
#endif
    return EVP_sha1();
}

} // namespace

struct FileSystem::Hash::Sha1 {
    EVP_MD_CTX *context = EVP_MD_CTX_new();
    bool good = context && EVP_DigestInit_ex(context, sha1Method(), nullptr) == 1;
    ~Sha1() { EVP_MD_CTX_free(context); }
};

FileSystem::Hash::Hash(QCryptographicHash::Algorithm algorithm)
{
    if (algorithm == QCryptographicHash::Sha1) {
        m_sha1 = std::make_unique<Sha1>();
        // A library that cannot give the digest leaves it to the toolkit.
        if (!m_sha1->good) {
            FILESYSTEM_LOG(warning) << "EVP_DigestInit_ex(sha1) failed: the toolkit's SHA-1 is used";
            m_sha1.reset();
        }
    }
    if (!m_sha1)
        m_hash = std::make_unique<QCryptographicHash>(algorithm);
}

FileSystem::Hash::~Hash() = default;

FileSystem::Hash &FileSystem::Hash::addData(const char *data, std::size_t length)
{
    if (m_sha1) {
        if (length > 0)
            EVP_DigestUpdate(m_sha1->context, data, length);
        return *this;
    }
    // QCryptographicHash takes an int length: feed large runs in blocks.
    while (length > 0) {
        const std::size_t n = std::min(length, kBlockSize);
        m_hash->addData(data, static_cast<int>(n));
        data += n;
        length -= n;
    }
    return *this;
}

bool FileSystem::Hash::addData(std::istream &stream)
{
    std::streambuf *buffer = stream.rdbuf();
    if (!buffer)
        return false;
    std::vector<char> block(kBlockSize);
    for (;;) {
        std::streamsize got = 0;
        try {
            got = buffer->sgetn(block.data(), static_cast<std::streamsize>(block.size()));
        } catch (...) {
            stream.setstate(std::ios_base::badbit);
            return false;
        }
        if (got <= 0)
            break;
        addData(block.data(), static_cast<std::size_t>(got));
    }
    stream.setstate(std::ios_base::eofbit);
    return true;
}

std::string &FileSystem::Hash::toString(std::string &out) const
{
    if (!m_sha1) {
        out = m_hash->result().toHex().toStdString();
        return out;
    }
    // The digest of a copy, so that this one can still be fed.
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_MD_CTX *copy = EVP_MD_CTX_new();
    const bool done = copy && EVP_MD_CTX_copy_ex(copy, m_sha1->context) == 1 &&
                      EVP_DigestFinal_ex(copy, digest, &size) == 1;
    EVP_MD_CTX_free(copy);
    static const char hex[] = "0123456789abcdef";
    out.clear();
    if (!done) {
        FILESYSTEM_LOG(critical) << "EVP_DigestFinal_ex(sha1) failed";
        return out;
    }
    out.reserve(2 * size);
    for (unsigned int i = 0; i < size; ++i) {
        out.push_back(hex[digest[i] >> 4]);
        out.push_back(hex[digest[i] & 0x0F]);
    }
    return out;
}

// --- FileSystem ------------------------------------------------------------

FileSystem::Path FileSystem::toPath(const QString &text)
{
    return Path(LC::lexical_cast<std::string>(text, LC::TagThrow{}));
}

FileSystem::Path FileSystem::guid()
{
    return Path(QUuid::createUuid().toByteArray());
}

FileSystem::Path FileSystem::toAbsolute(const Path &path)
{
    const QString text = path.toQString();
    if (text.isEmpty())
        return toPath(QDir::currentPath());
    if (QDir::isAbsolutePath(text))
        return path;
    return toPath(QDir::cleanPath(QDir::currentPath() + QLatin1Char('/') + text));
}

bool FileSystem::isExist(const Path &path)
{
    return QFileInfo(toAbsolute(path).toQString()).exists();
}

bool FileSystem::isFile(const Path &path)
{
    return QFileInfo(toAbsolute(path).toQString()).isFile();
}

bool FileSystem::isDirectory(const Path &path)
{
    return QFileInfo(toAbsolute(path).toQString()).isDir();
}

std::int64_t FileSystem::created(const Path &path)
{
    const QFileInfo info(toAbsolute(path).toQString());
    if (!info.exists())
        return kUnknownTime;
    // Where the file system keeps no birth time, the last status change is
    // the nearest the platform offers.
    const QDateTime birth = info.birthTime();
    return toSeconds(birth.isValid() ? birth : info.metadataChangeTime());
}

std::int64_t FileSystem::modified(const Path &path)
{
    const QFileInfo info(toAbsolute(path).toQString());
    if (!info.exists())
        return kUnknownTime;
    return toSeconds(info.lastModified());
}

bool FileSystem::makeDirectory(const Path &path)
{
    const QString absolute = toAbsolute(path).toQString();
    if (QDir::root().mkpath(absolute))
        return true;
    FILESYSTEM_LOG(critical) << "QDir::root().mkpath" << absolute;
    return false;
}

bool FileSystem::copy(const Path &from, const Path &to)
{
    const QString source = from.toQString();
    const QString target = to.toQString();
    if (QFile::copy(source, target))
        return true;
    FILESYSTEM_LOG(critical) << "QFile::copy" << source << "," << target;
    return false;
}

bool FileSystem::move(const Path &from, const Path &to)
{
    const QString source = from.toQString();
    const QString target = to.toQString();
    if (QFile::rename(source, target))
        return true;
    FILESYSTEM_LOG(critical) << "QFile::rename" << source << "," << target;
    return false;
}

bool FileSystem::overwrite(const Path &from, const Path &to, FolderSync folderSync, const ReplaceObserver &observer)
{
    const QString source = toAbsolute(from).toQString();
    const QString target = toAbsolute(to).toQString();
    const QFileInfo targetInfo(target);
    // Only files are replaced: a folder at the target's name is never moved
    // aside or deleted to make room.
    if (targetInfo.isDir() && !targetInfo.isSymLink()) {
        FILESYSTEM_LOG(critical) << "FileSystem::overwrite with" << target << "(a folder)";
        return false;
    }
    const QByteArray sourceBytes = QFile::encodeName(source);
    const QByteArray targetBytes = QFile::encodeName(target);

    // The new bytes reach the disk before they take the name, so a crash
    // never leaves a name over a file that is not yet whole.
    if (!syncFile(sourceBytes)) {
        FILESYSTEM_LOG(critical) << "FileSystem::overwrite with" << target << "fsync" << source;
        return false;
    }
    if (!observe(observer, ReplaceStep::Synced, to)) {
        FILESYSTEM_LOG(critical) << "FileSystem::overwrite with" << target << "stopped";
        return false;
    }
    // One rename over the old file: the name always answers, with the old
    // content or the new, never with nothing.
    if (::rename(sourceBytes.constData(), targetBytes.constData()) != 0) {
        WriteFailure::note(errno, targetBytes.toStdString());
        FILESYSTEM_LOG(critical) << "FileSystem::overwrite with" << target << "rename" << source
                                 << std::strerror(errno);
        return false;
    }
    observe(observer, ReplaceStep::Renamed, to);
    // The folder's entry is made durable too; a folder that cannot be synced
    // (some file systems refuse) still holds the new file.
    if (folderSync == FolderSync::Now)
        syncFolderBytes(QFile::encodeName(QFileInfo(target).absolutePath()));
    return true;
}

bool FileSystem::syncFolder(const Path &folder)
{
    return syncFolderBytes(QFile::encodeName(toAbsolute(folder).toQString()));
}

bool FileSystem::remove(const Path &path)
{
    const QString absolute = toAbsolute(path).toQString();
    const QFileInfo info(absolute);
    if (info.isDir() && !info.isSymLink())
        return removeAll(path);
    // A file, or a link, which is removed as a link and never followed.
    if (QFile::remove(absolute))
        return true;
    FILESYSTEM_LOG(critical) << "QFile::remove" << absolute;
    return false;
}

bool FileSystem::removeAll(const Path &path)
{
    const QString absolute = toAbsolute(path).toQString();
    const QFileInfo self(absolute);
    // A link to a folder is not a folder of ours: its target's contents are
    // never removed through it.
    if (!self.isDir() || self.isSymLink())
        return false;

    QDir dir(absolute);
    const QString own = dir.absolutePath();
    const int ownDepth = own.count(QLatin1Char('/'));
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                          QDir::DirsFirst | QDir::Name);
    for (const QFileInfo &entry : entries) {
        const QString entryPath = entry.absoluteFilePath();
        if (entryPath == own || entryPath.count(QLatin1Char('/')) < ownDepth)
            continue;
        if (entry.isDir() && !entry.isSymLink()) {
            if (!removeAll(toPath(entryPath)))
                return false;
            continue;
        }
        if (!QFile::remove(entryPath)) {
            FILESYSTEM_LOG(critical) << "QFile::remove" << entryPath;
            return false;
        }
    }
    if (!QDir().rmdir(own)) {
        FILESYSTEM_LOG(critical) << "QDir::rmdir" << own;
        return false;
    }
    return true;
}

FileSystem::Path FileSystem::uniquePath(const Path &folder, const Path &name)
{
    // The name, a dot and six random letters or digits, created exclusively
    // (a plain open: the toolkit's temporary files cost a linked anonymous
    // file and two more opens, which every write of the library pays).
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string base = toAbsolute(folder);
    Path::append(base, name);
    base += '.';
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string leaf = name + ".";
        std::string candidate = base;
        for (int i = 0; i < 6; ++i) {
            const char c = kLetters[QRandomGenerator::global()->bounded(static_cast<int>(sizeof kLetters - 1))];
            candidate += c;
            leaf += c;
        }
        const QByteArray bytes = QFile::encodeName(toQ(candidate));
        const int fd = ::open(bytes.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            std::string result = folder;
            Path::append(result, leaf);
            return Path(std::move(result));
        }
        if (errno != EEXIST) {
            // A folder that cannot take the new file (a full disk, a
            // read-only one) is why the write it was for fails.
            WriteFailure::note(errno, folder);
            return Path();
        }
    }
    return Path();
}

FileSystem::Path FileSystem::toRelative(const Path &path, const Path &)
{
    FILESYSTEM_LOG(debug) << "@todo FileSystem::toRelative";
    return path;
}

} // namespace IO
} // namespace Application
