#include "PackFile.h"

#include "foundation/core/ContentId.h"
#include "foundation/core/ContentTraits.h"
#include "foundation/core/Leftovers.h"
#include "foundation/io/ChunkWriter.h"
#include "foundation/io/FileSystem.h"
#include "foundation/io/PackEntry.h"
#include "foundation/io/PackForms.h"
#include "foundation/io/PackParser.h"
#include "foundation/io/StreamFactory.h"
#include "foundation/io/WriteFailure.h"
#include "ItemChunk.h"
#include "VoiceFiles.h"
#include "database/Manipulator.h"

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QMessageLogger>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>
#include <streambuf>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace Application {
namespace PackFile {

const char *const waveFileExt = "APCp";

namespace {

// The largest body a chunk of a pack file may declare: what is left of the
// 32-bit length once the header and padding of the chunk around it fit.
constexpr std::uint64_t kMaxChunkLength = 0xFFFFFFE0u;

QMessageLogger logger(const char *function)
{
    return QMessageLogger(__FILE__, __LINE__, function);
}

std::shared_ptr<Database::IBlob> titled(const Database::IStorage &store, const Database::KeyType &key,
                                        Database::Tag &tag)
{
    std::shared_ptr<Database::IBlob> item = store.query(key);
    if (!item)
        return nullptr;
    tag = Database::Tag();
    item->tag(&tag);
    return tag.title.empty() ? nullptr : item;
}

IO::ChunkContainer &toEntries(const Database::Tag &tag, const std::string &type, IO::ChunkContainer &out)
{
    const std::string icon = IO::PPF::isIconId(tag.icon) ? tag.icon : std::string();
    return IO::toEntry(IO::PPF::encode(tag.title), IO::PPF::encode(icon), IO::PPF::encode(type), out);
}


// What the selected voices play.
class Depender {
public:
    Depender(const DataSource &source, const Database::IBlob &pack, IProgressSender &progress)
        : m_packs(*source.first), m_waves(*source.second), m_packKey(pack.key()),
          m_packMatcher(PacksKey(pack.key()), m_packs, &pack),
          m_waveMatcher(WavesKey(m_waves), m_waves, m_waves.query(Database::KeyType()).get()),
          m_progress(progress)
    {
    }

    void push_back(const Database::KeyType &key)
    {
        Database::Tag tag;
        const std::shared_ptr<Database::IBlob> item = titled(m_packs, key, tag);
        if (!item)
            return;
        m_progress.setMessage(QString::fromLocal8Bit(tag.title.c_str()));
        if (!ContentTraits::get(ContentTraits::lookup(tag)).isVsf())
            return;
        const std::shared_ptr<std::istream> in = item->reader();
        if (!in)
            return;
        const std::unique_ptr<VSF::VOICEDATA> voice = Voices::open(*in);
        if (!voice)
            return;
        const PacksKey packKey(m_packKey);
        Voices::forEachWaveKey(*voice, [&](std::string &waveKey) {
            std::string name = m_waveMatcher.find(waveKey);
            if (!name.empty()) {
                userWaves.insert(WavesKey::toPrivate(name));
                return;
            }
            name = m_packMatcher.find(waveKey);
            if (!name.empty()) {
                packWaves.insert(packKey.toPrivate(name));
                return;
            }
            missing.insert(waveKey);
        });
    }

    std::set<Database::KeyType> packWaves;
    std::set<Database::KeyType> userWaves;
    std::set<std::string> missing;

private:
    const Database::IStorage &m_packs;
    const Database::IStorage &m_waves;
    Database::KeyType m_packKey;
    BlobMatcher<PacksKey> m_packMatcher;
    BlobMatcher<WavesKey> m_waveMatcher;
    IProgressSender &m_progress;
};

// One key of a store as one BLOB chunk.
IO::Chunk toChunk(const Database::IStorage &store, const Database::KeyType &key, bool publicKey)
{
    IO::Chunk chunk;
    Database::Tag tag;
    const std::shared_ptr<Database::IBlob> item = titled(store, key, tag);
    if (!item)
        return IO::Detail::toEmpty(chunk);
    IO::ChunkContainer entries;
    IO::toEuid(publicKey ? PacksKey::toPublic(key) : key, entries);
    toEntries(tag, Exporter::toPrimaryType(tag, item), entries);
    return IO::toBlob(entries, Detail::toFbin(item), chunk);
}

} // namespace

bool isPackFile(const QString &path)
{
    if (formOf(path) != Form::Other)
        return true;
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    if (dot < 0 || dot < slash)
        return false;
    const QString suffix = path.mid(dot + 1).toLower();
    for (const char *known : {"ppf", "uvi", "sf2", "uvd", "uvn", "rcy", "rex", "rx2", "qvx"})
        if (suffix == QLatin1String(known))
            return true;
    return false;
}

namespace Exporter {

std::string toPrimaryType(const Database::Tag &tag, const std::shared_ptr<Database::IBlob> &item)
{
    const std::string primary = ContentTraits::toPrimaryType(tag);
    if (!primary.empty() || !item)
        return primary;
    const std::shared_ptr<std::istream> in = item->reader();
    if (!in || !in->good())
        return std::string();
    char head[16];
    in->read(head, sizeof head);
    if (in->gcount() != static_cast<std::streamsize>(sizeof head))
        return std::string();
    const bool wave = std::memcmp(head, "FORM", 4) == 0 && std::memcmp(head + 8, "KTWV", 4) == 0 &&
                      std::memcmp(head + 12, "COMM", 4) == 0;
    return wave ? std::string(waveFileExt) : std::string();
}

bool toChunks(const DataSource &source, const Database::KeyType &packKey, const std::vector<Database::KeyType> &items,
              IO::ChunkContainer &out, IProgressSender &progress)
{
    if (!source.first || !source.second)
        return false;
    const Database::IStorage &packs = *source.first;
    const std::shared_ptr<Database::IBlob> pack = packs.query(packKey);
    if (!pack) {
        logger(Q_FUNC_INFO).debug("no pack");
        return false;
    }
    Database::Tag packTag;
    pack->tag(&packTag);
    if (packTag.title.empty()) {
        logger(Q_FUNC_INFO).debug("no tag");
        return false;
    }

    Depender depender(source, *pack, progress);
    progress.reset(0, static_cast<int>(items.size()));
    progress.setMessage(QCoreApplication::translate("QObject", "Scanning..."));
    for (const Database::KeyType &key : items) {
        depender.push_back(key);
        progress.increment();
    }
    if (!depender.missing.empty()) {
        for (const std::string &key : depender.missing)
            logger(Q_FUNC_INFO).critical("missing wave : %s", key.c_str());
        progress.finish();
        return false;
    }
    progress.finish();
    progress.reset(0, static_cast<int>(items.size() + depender.packWaves.size() + depender.userWaves.size()));
    progress.setMessage(QCoreApplication::translate("QObject", "Preparing..."));

    IO::toEuid(packKey, out);
    toEntries(packTag, ContentTraits::toPrimaryType(packTag), out);
    if (packTag.isIqon()) {
        std::string picture;
        Database::Manipulator::icon(packs, *pack, &picture);
        if (!picture.empty())
            out.push_back(IO::Chunk::make(IO::Id::EICQ, std::vector<char>(picture.begin(), picture.end())));
    }
    for (const Database::KeyType &key : items) {
        out.push_back(toChunk(packs, key, true));
        progress.increment();
    }
    for (const Database::KeyType &key : depender.packWaves) {
        out.push_back(toChunk(packs, key, true));
        progress.increment();
    }
    for (const Database::KeyType &key : depender.userWaves) {
        out.push_back(toChunk(*source.second, key, false));
        progress.increment();
    }
    progress.finish();
    return true;
}

bool toFile(const IO::ChunkContainer &container, std::ostream &out, IProgressSender &progress, const QString &message)
{
    progress.reset(0, static_cast<int>(container.size()));
    progress.setMessage(message);
    for (const IO::Chunk &chunk : container)
        if (chunk.length > kMaxChunkLength) {
            logger(Q_FUNC_INFO).debug("chunk %s too long: %llu", IO::Chunk::toText(chunk.identifier).c_str(),
                                      static_cast<unsigned long long>(chunk.length));
            progress.finish();
            return false;
        }
    IO::ChunkWriter writer(out, IO::Aligner{4});
    for (const IO::Chunk &chunk : container) {
        writer(chunk);
        if (!out.good())
            break;
        progress.increment();
    }
    out.flush();
    progress.finish();
    return out.good();
}

} // namespace Exporter

namespace {

IO::ChunkContainer header()
{
    IO::ChunkContainer container;
    container.push_back(IO::ChunkContainer().toChunk(IO::PackParser::kHeader, IO::Aligner{1}));
    return container;
}

} // namespace

bool save(const DataSource &source, const Database::KeyType &packKey, const std::vector<Database::KeyType> &items,
          std::ostream &out, IProgressSender &progress)
{
    IO::ChunkContainer container = header();
    if (!Exporter::toChunks(source, packKey, items, container, progress))
        return false;
    return Exporter::toFile(container, out, progress, QString()) && out.good();
}

namespace {

// An output buffer over a file descriptor that keeps the system's error of
// the first write that failed.
class DescriptorBuf : public std::streambuf {
public:
    explicit DescriptorBuf(int fd) : m_fd(fd) { setp(m_buffer, m_buffer + sizeof m_buffer); }
    int error() const { return m_error; }

protected:
    int_type overflow(int_type c) override
    {
        if (!drain())
            return traits_type::eof();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }
    int sync() override { return drain() ? 0 : -1; }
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
    bool drain()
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
        setp(m_buffer, m_buffer + sizeof m_buffer);
        return m_error == 0;
    }

    int m_fd;
    int m_error = 0;
    char m_buffer[1 << 16];
};

// The file the export is written to before it takes the target's name: an
// unnamed file in the target's folder where the file system makes one (a
// process that ends before it is linked leaves nothing), else a hidden
// ".ombrel-export.XXXXXX" beside the target. A hidden name is recorded in
// the profile until it is renamed, so that the next start removes what a
// process that ended in between left.
class AsideFile {
public:
    explicit AsideFile(const std::string &folder) : m_folder(folder)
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
    static IO::BasicPath<char> asideName()
    {
        return IO::BasicPath<char>(QFile::encodeName(Leftovers::asidePrefix(QStringLiteral("export"))).toStdString());
    }
    bool fail()
    {
        m_error = errno;
        return false;
    }

    std::string m_folder;
    IO::BasicPath<char> m_named;
    IO::BasicPath<char> m_record;
    bool m_recorded = false;
    int m_fd = -1;
    int m_error = 0;
};

} // namespace

bool save(const DataSource &source, const Database::KeyType &packKey, const std::vector<Database::KeyType> &items,
          const std::string &path, IProgressSender &progress)
{
    IO::ChunkContainer container = header();
    if (!Exporter::toChunks(source, packKey, items, container, progress))
        return false;
    const IO::BasicPath<char> target(path);
    std::string folder = target.directory();
    if (folder.empty() && !path.empty() && path[0] == '/')
        folder = "/";
    if (folder.empty())
        folder = ".";
    AsideFile aside(folder);
    if (aside.fd() < 0) {
        IO::WriteFailure::note(aside.error());
        return false;
    }
    DescriptorBuf buffer(aside.fd());
    std::ostream out(&buffer);
    const QString message = QString::fromLocal8Bit(IO::BasicPath<char>::tail(path, "/", path).c_str());
    bool written = Exporter::toFile(container, out, progress, message) && out.good();
    if (!written && buffer.error() != 0) {
        IO::WriteFailure::note(buffer.error());
        return false;
    }
    if (written && !aside.place(path)) {
        IO::WriteFailure::note(aside.error());
        written = false;
    }
    return written;
}

} // namespace PackFile
} // namespace Application
