#pragma once
// Paths held as byte strings and the one set of file-system operations that
// every part of the application goes through.
//
// Paths are byte strings in the local 8-bit encoding with "/" as separator.
// The operations never throw for file-system failures: they answer false (or
// an empty or fallback value) and log the failed toolkit call at critical
// level with the quoted paths.

#include <QByteArray>
#include <QCryptographicHash>
#include <QString>

#include <cstdint>
#include <cstring>
#include <iosfwd>
#include <functional>
#include <memory>
#include <string>

namespace Application {
namespace IO {

template <typename Char>
class BasicPath;

// A path is a byte string; it converts to and from one without change.
template <>
class BasicPath<char> : public std::string
{
public:
    using StringType = std::string;

    BasicPath() = default;
    BasicPath(const std::string &text) : std::string(text) {}
    BasicPath(std::string &&text) : std::string(std::move(text)) {}
    // Both copy the bytes up to the first zero byte.
    BasicPath(const char *text) : std::string(text ? text : "") {}
    BasicPath(const QByteArray &bytes) : std::string(bytes.constData(), std::strlen(bytes.constData())) {}

    BasicPath &operator=(const char *text)
    {
        assign(text ? text : "");
        return *this;
    }
    BasicPath &operator=(const QByteArray &bytes)
    {
        assign(bytes.constData(), std::strlen(bytes.constData()));
        return *this;
    }

    // Appends "/" unless the target is empty or already ends with "/", then
    // the component (also when it is empty). Answers the target.
    static std::string &append(std::string &target, const std::string &component);
    // The text before the last separator; the fallback when there is none;
    // the whole text when the separator is empty.
    static std::string head(const std::string &text, const std::string &separator,
                            const std::string &fallback);
    // The text behind the last separator; the fallback when there is none.
    static std::string tail(const std::string &text, const std::string &separator,
                            const std::string &fallback);

    // The folder part: everything before the last "/", empty without one.
    BasicPath directory() const;
    // The file name without its last extension.
    BasicPath title() const;
    // Everything behind the last "." of the whole path.
    BasicPath extension() const;

    // The path handed to the toolkit (local 8-bit, up to the first zero byte).
    QString toQString() const;
};

class FileSystem
{
public:
    using Path = BasicPath<char>;

    // Owns one digest; whoever makes it chooses the algorithm and feeds the
    // bytes. Streams are fed in blocks of 64 KiB. SHA-1 (the key of every
    // stored wave) is computed by OpenSSL, which uses the processor's SHA
    // instructions where it has them; the other algorithms by the toolkit.
    class Hash
    {
    public:
        explicit Hash(QCryptographicHash::Algorithm algorithm = QCryptographicHash::Sha1);
        ~Hash();
        Hash(const Hash &) = delete;
        Hash &operator=(const Hash &) = delete;

        Hash &addData(const char *data, std::size_t length);
        Hash &addData(const std::string &bytes) { return addData(bytes.data(), bytes.size()); }
        // Feeds the stream from its read position to its end; false when the
        // stream went bad on the way (what was read is still in the digest).
        bool addData(std::istream &stream);

        // The digest as lowercase hexadecimal text, assigned to out. The
        // digest may still be fed afterwards.
        std::string &toString(std::string &out) const;

    private:
        struct Sha1;
        std::unique_ptr<Sha1> m_sha1;
        // Null for SHA-1.
        std::unique_ptr<QCryptographicHash> m_hash;
    };

    static constexpr std::int64_t kUnknownTime = 0xFFFFFFFFll;
    static constexpr std::size_t kBlockSize = 65536;

    static Path toPath(const QString &text);
    // "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}", lowercase, random.
    static Path guid();
    // An empty path is the working folder; a relative path is joined to it
    // and cleaned; an absolute path is answered unchanged.
    static Path toAbsolute(const Path &path);

    static bool isExist(const Path &path);
    static bool isFile(const Path &path);
    static bool isDirectory(const Path &path);
    // Seconds since 1970-01-01 UTC; kUnknownTime when missing or out of range.
    static std::int64_t created(const Path &path);
    static std::int64_t modified(const Path &path);

    static bool makeDirectory(const Path &path);
    static bool copy(const Path &from, const Path &to);
    static bool move(const Path &from, const Path &to);
    // Puts the file from in the place of to: from is synced to the disk, then
    // renamed over to in one step, then the folder is synced. The name to
    // answers at every moment, with the old file or the new. A folder at to
    // is never replaced (false).
    // With FolderSync::Deferred the folder is not synced: for a caller that
    // replaces another file of the same folder right after (an item's content,
    // then its pack's index) and lets that replacement sync the folder once.
    enum class FolderSync { Now, Deferred };
    // The moments of a replacement, for tests that stop or fail it there.
    enum class ReplaceStep { Synced, Renamed };
    // Called with each step and the target; false at Synced fails the
    // replacement before anything changed. Empty: no observer. An observer
    // is the caller's to give, for its own replacements only (a store is
    // made with one, see Database::LocalStorage): nothing sets one for the
    // process.
    using ReplaceObserver = std::function<bool(ReplaceStep step, const Path &target)>;
    static bool overwrite(const Path &from, const Path &to, FolderSync folderSync = FolderSync::Now,
                          const ReplaceObserver &observer = ReplaceObserver());
    // Makes the folder's entries (names made, renamed or removed) durable.
    static bool syncFolder(const Path &folder);
    static bool remove(const Path &path);
    static bool removeAll(const Path &path);
    // Creates a new empty file with a unique name in folder and answers its
    // path (folder as given, joined with the new name); empty on failure.
    static Path uniquePath(const Path &folder, const Path &name);
    static Path toRelative(const Path &path, const Path &base);
};

} // namespace IO
} // namespace Application
