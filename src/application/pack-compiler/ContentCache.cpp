#include "ContentCache.h"

#include "application/converter/UVxConverter.h"
#include "foundation/core/ContentTraits.h"
#include "foundation/core/Leftovers.h"
#include "application/facade/Facade.h"
#include "foundation/io/ChunkReader.h"
#include "foundation/io/FileSystem.h"
#include "foundation/io/PackEntry.h"
#include "foundation/io/StreamFactory.h"
#include "application/pack-file/ItemChunk.h"
#include "application/target/Proxy.h"
#include "database/Manipulator.h"
#include "model-specs/ModelSpec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <algorithm>
#include <cctype>
#include <iterator>
#include <vector>

namespace Application {

namespace {

bool isAus(const std::string &type)
{
    static const char aus[] = "aus";
    return type.size() == 3 && std::equal(type.begin(), type.end(), aus, [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == b;
           });
}

// The application's temporary folder; the system's without an application.
std::string temporaryFolder()
{
    if (Facade::exists() && !Facade::instance().environment.temporaryLocation.isEmpty())
        return Facade::instance().environment.temporaryLocation.toStdString();
    return QDir::tempPath().toStdString();
}

int charCodeOf(const Target::Proxy &target)
{
    return Instrument::ModelSpec::getFileSystemCharCode(target.spec().model);
}

// A copy of an item in the temporary folder, removed when the last chunk
// that reads it goes.
class TemporaryCopy {
public:
    explicit TemporaryCopy(IO::FileSystem::Path path) : m_path(std::move(path)) {}
    ~TemporaryCopy() { IO::FileSystem::remove(m_path); }
    TemporaryCopy(const TemporaryCopy &) = delete;
    TemporaryCopy &operator=(const TemporaryCopy &) = delete;
    const IO::FileSystem::Path &path() const { return m_path; }

private:
    IO::FileSystem::Path m_path;
};

// An "FBIN" over the copy's `length` bytes, read from the file when the
// chunk is written; a copy that comes out short fails the output.
IO::Chunk fbinOver(const std::shared_ptr<const TemporaryCopy> &copy, std::uint64_t length)
{
    return IO::Chunk(IO::Chunk::id("FBIN"), length, [copy, length](std::ostream &out) -> std::ostream & {
        const auto in = IO::StreamFactory::inputStream(copy->path());
        std::vector<char> block(64 * 1024);
        std::uint64_t left = length;
        while (in && left > 0 && out.good()) {
            in->read(block.data(), static_cast<std::streamsize>(std::min<std::uint64_t>(left, block.size())));
            const std::streamsize got = in->gcount();
            if (got <= 0)
                break;
            out.write(block.data(), got);
            left -= static_cast<std::uint64_t>(got);
        }
        if (left > 0)
            out.setstate(std::ios::badbit);
        return out;
    });
}

class BasicCache : public PackCompiler::ICache {
public:
    BasicCache(ContentId::Type kind, std::uint64_t size, std::uint8_t lsb)
        : m_kind(kind), m_size(size), m_hasLsb(lsb != ContentCache::KeepLsb),
          m_lsb(lsb != ContentCache::KeepLsb ? lsb : 0)
    {
    }

    bool toBlob(const std::shared_ptr<Database::IBlob> &item, const Target::Proxy &target,
                IO::Chunk &chunk) const override
    {
        if (!m_hasLsb)
            return PackFile::toBlob(target, item, chunk).identifier != 0;
        return toBlobWithLsb(item, target, chunk);
    }
    std::uint64_t size() const override { return m_size; }
    ContentId::Type contentType() const override { return m_kind; }

private:
    // The item copied aside with the LSB set by the converter; the copy is
    // read when the chunk is written and goes with the chunk.
    bool toBlobWithLsb(const std::shared_ptr<Database::IBlob> &item, const Target::Proxy &target,
                       IO::Chunk &chunk) const
    {
        if (!item)
            return false;
        Database::Tag tag;
        item->tag(&tag);
        if (tag.title.empty())
            return false;
        const auto reader = item->reader();
        if (!reader)
            return false;
        const QString folder = QString::fromStdString(temporaryFolder());
        const IO::FileSystem::Path path = IO::FileSystem::uniquePath(
            IO::FileSystem::toPath(folder), IO::FileSystem::toPath(Leftovers::temporaryName(QStringLiteral("lsb"), folder)));
        if (path.empty())
            return false;
        const auto copy = std::make_shared<const TemporaryCopy>(path);
        // The copy is closed before the converter runs and read again by its
        // path afterwards: the converter puts its result in place by a rename,
        // so a stream held open across the run would still read the old
        // bytes, and a self-removing stream would take the copy with it.
        {
            const auto file = IO::StreamFactory::outputStream(path);
            if (!file)
                return false;
            if (reader->peek() != std::char_traits<char>::eof())
                *file << reader->rdbuf();
            file->flush();
            if (!*file || reader->bad())
                return false;
        }
        const std::string type = ContentTraits::toPrimaryType(tag);
        if (!UVxConverter::changeBankSelectLSB(QString::fromStdString(path), QString::fromStdString(type), m_lsb))
            return false;
        const QFileInfo changed(QFile::decodeName(path.c_str()));
        if (!changed.isFile())
            return false;
        const qint64 length = changed.size();
        IO::ChunkContainer entries;
        PackFile::toEntry(charCodeOf(target), tag.title, tag.icon, type, entries);
        IO::toBlob(entries, fbinOver(copy, static_cast<std::uint64_t>(length)), chunk);
        return chunk.identifier != 0;
    }

    ContentId::Type m_kind;
    std::uint64_t m_size;
    bool m_hasLsb;
    std::uint8_t m_lsb;
};

class AusCache : public BasicCache {
public:
    AusCache(std::istream *in, std::uint64_t size, std::uint8_t lsb)
        : BasicCache(ContentId::AUDIOSTYLE, size, lsb), m_audioWaveSize(size),
          m_contentSize(ContentCache::audioStyleContentSize(in))
    {
    }
    std::uint64_t size() const override { return m_contentSize; }
    ContentId::Type contentType() const override { return ContentId::AUDIOSTYLE; }
    std::uint64_t audioWaveSize() const { return m_audioWaveSize; }

private:
    std::uint64_t m_audioWaveSize;
    std::uint64_t m_contentSize;
};

// An audio style stored as "sas": written as "aus", its LSB left as it is.
class SasCache : public AusCache {
public:
    using AusCache::AusCache;

    bool toBlob(const std::shared_ptr<Database::IBlob> &item, const Target::Proxy &target,
                IO::Chunk &chunk) const override
    {
        if (!item)
            return false;
        Database::Tag tag;
        item->tag(&tag);
        if (tag.title.empty())
            return false;
        IO::ChunkContainer entries;
        PackFile::toEntry(charCodeOf(target), tag.title, tag.icon, "aus", entries);
        IO::toBlob(entries, PackFile::Detail::toFbin(item), chunk);
        return chunk.identifier != 0;
    }
};

} // namespace

namespace ContentCache {

std::uint64_t audioStyleContentSize(std::istream *in)
{
    if (in == nullptr)
        return 0;
    std::uint64_t bytes = 0;
    for (IO::ChunkReader::iterator it(*in, IO::Aligner{1}), end; it != end; ++it) {
        if (it->identifier == IO::Chunk::id("AASM"))
            return bytes;
        bytes += 8 + it->length;
    }
    return 0;
}

std::unique_ptr<PackCompiler::ICache> make(const std::shared_ptr<Database::IBlob> &item, const Database::Tag &tag,
                                           ContentId::Type kind, std::uint64_t size, std::uint8_t lsb)
{
    if (ContentTraits::Unofficial::isSas(tag)) {
        const auto in = item ? item->reader() : nullptr;
        return std::make_unique<SasCache>(in.get(), size, lsb);
    }
    if (isAus(tag.type)) {
        const auto in = item ? item->reader() : nullptr;
        return std::make_unique<AusCache>(in.get(), size, lsb);
    }
    return std::make_unique<BasicCache>(kind, size, lsb);
}

std::uint64_t audioWaveSize(const PackCompiler::ICache &cache)
{
    const auto *aus = dynamic_cast<const AusCache *>(&cache);
    return aus ? aus->audioWaveSize() : 0;
}

} // namespace ContentCache
} // namespace Application
