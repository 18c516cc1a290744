#include "InstallationFile.h"
#include "InstallationSink.h"

#include "foundation/core/ContentTraits.h"
#include "foundation/io/ChunkReader.h"
#include "foundation/io/PackEntry.h"
#include "application/pack-file/ItemChunk.h"
#include "application/pack-file/ChunkFile.h"
#include "foundation/io/StreamFactory.h"
#include "foundation/io/WriteFailure.h"
#include "model-specs/ModelSpec.h"

#include <QMessageLogger>

#include <algorithm>
#include <cerrno>
#include <exception>
#include <vector>

namespace Application {

namespace {

QMessageLogger logger(const char *function)
{
    return QMessageLogger(__FILE__, __LINE__, function);
}

std::vector<char> bigEndian(std::uint32_t value)
{
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
            static_cast<char>(value)};
}

std::streamoff lengthOf(std::iostream &stream)
{
    stream.clear();
    stream.seekg(0, std::ios::end);
    const std::streamoff end = stream.tellg();
    stream.seekg(0, std::ios::beg);
    return end < 0 ? 0 : end;
}

// Copies `count` bytes of the stream from `start`; a stretch that comes out
// short fails the output.
class SegmentHolder {
public:
    SegmentHolder(std::shared_ptr<std::iostream> stream, std::streamoff start, std::uint64_t count)
        : m_stream(std::move(stream)), m_start(start), m_count(count)
    {
    }
    std::ostream &operator()(std::ostream &out) const
    {
        if (m_count == 0)
            return out;
        if (!m_stream) {
            out.setstate(std::ios::badbit);
            return out;
        }
        m_stream->clear();
        m_stream->seekg(m_start);
        std::vector<char> block(256 * 1024);
        std::uint64_t left = m_count;
        while (left > 0 && out.good()) {
            const std::streamsize want = static_cast<std::streamsize>(std::min<std::uint64_t>(left, block.size()));
            m_stream->read(block.data(), want);
            const std::streamsize got = m_stream->gcount();
            if (got <= 0)
                break;
            out.write(block.data(), got);
            left -= static_cast<std::uint64_t>(got);
        }
        if (left > 0) {
            logger(Q_FUNC_INFO).warning("section came up %llu bytes short", static_cast<unsigned long long>(left));
            out.setstate(std::ios::badbit);
        }
        return out;
    }

private:
    std::shared_ptr<std::iostream> m_stream;
    std::streamoff m_start;
    std::uint64_t m_count;
};

} // namespace

PackCompiler::Headers &PackCompiler::Headers::add(const Target::Proxy &target, const IO::ChunkContainer &written)
{
    return PPI::advance(*this, target.spec(), written);
}

namespace PackFile {

std::uint32_t toVwdlId(int romType)
{
    switch (romType) {
    case 1:
        return IO::Chunk::id("VWD8");
    case 2:
    case 3:
        return IO::Chunk::id("VWDL");
    default:
        return IO::Chunk::id("VWDT");
    }
}

std::uint32_t toVwstId(int romType)
{
    return romType == 2 || romType == 3 ? IO::Chunk::id("VWST") : 0;
}

namespace Detail {

std::uint64_t holder(std::uint32_t identifier, const std::shared_ptr<std::iostream> &stream, IO::ChunkContainer &out)
{
    if (!stream)
        return 0;
    const std::uint64_t length = static_cast<std::uint64_t>(lengthOf(*stream));
    if (length != 0)
        out.push_back(IO::Chunk(identifier, length, SegmentHolder(stream, 0, length)));
    return length;
}

std::pair<std::uint64_t, std::uint64_t> container(const std::shared_ptr<std::iostream> &stream,
                                                  IO::ChunkContainer &out)
{
    std::pair<std::uint64_t, std::uint64_t> sizes(0, 0);
    if (!stream)
        return sizes;
    const std::streamoff end = lengthOf(*stream);
    std::vector<std::uint64_t> lengths;
    while (true) {
        const IO::Detail::Header header = IO::ChunkReader::toHeader(*stream, IO::Aligner{1});
        if (!*stream || header.identifier == 0)
            break;
        const std::streamoff body = stream->tellg();
        if (body < 0 || static_cast<std::uint64_t>(end - body) < header.length) {
            logger(Q_FUNC_INFO).warning("wave image chunk %s overruns the image",
                                        IO::Chunk::toText(header.identifier).c_str());
            break;
        }
        lengths.push_back(header.length);
        if (header.length != 0)
            out.push_back(IO::Chunk(header.identifier, header.length, SegmentHolder(stream, body, header.length)));
        stream->seekg(body + static_cast<std::streamoff>(header.length));
    }
    stream->clear();
    if (!lengths.empty())
        sizes.first = lengths[0];
    if (lengths.size() > 1)
        sizes.second = lengths[1];
    return sizes;
}

} // namespace Detail

std::pair<std::uint64_t, std::uint64_t> toVwdt(int romType, const std::shared_ptr<std::iostream> &waves,
                                               IO::ChunkContainer &out)
{
    if (!waves)
        return {0, 0};
    switch (romType) {
    case 0:
    case 1:
        return {Detail::holder(toVwdlId(romType), waves, out), 0};
    case 2:
    case 3:
        return Detail::container(waves, out);
    default:
        logger(Q_FUNC_INFO).warning("no wave section for ROM type %d", romType);
        return {0, 0};
    }
}

std::uint64_t toVprm(int romType, const std::shared_ptr<std::iostream> &voices, IO::ChunkContainer &out)
{
    if (!voices)
        return 0;
    switch (romType) {
    case 0:
        return Detail::holder(IO::Chunk::id("VPRM"), voices, out);
    case 1:
        return Detail::holder(IO::Chunk::id("VPR8"), voices, out);
    case 2:
    case 3:
        return Detail::holder(IO::Chunk::id("VPRS"), voices, out);
    default:
        logger(Q_FUNC_INFO).warning("no voice section for ROM type %d", romType);
        return 0;
    }
}

} // namespace PackFile

namespace PPI {

PackCompiler::Headers &advance(PackCompiler::Headers &headers, const Target::Spec &spec,
                               const IO::ChunkContainer &written)
{
    headers.download += spec.calcWaveOffsetAddress(length(written, PackFile::toVwdlId(spec.romType)));
    const bool streams = spec.romType == 2 || spec.romType == 3;
    headers.stream += spec.calcWaveOffsetAddress(streams ? length(written, IO::Chunk::id("VWST")) : 0);
    return headers;
}

std::vector<Database::KeyType> appendPacks(const DataSource &packs, const Target::Spec &spec,
                                           const IsCompiled &isCompiled, const ToItemChunk &toChunk,
                                           IProgressSender &progress, IO::ChunkContainer &out)
{
    ContainerSink sink(out, nullptr);
    return appendPacks(packs, spec, isCompiled, toChunk, progress, sink);
}

std::vector<Database::KeyType> appendPacks(const DataSource &packs, const Target::Spec &spec,
                                           const IsCompiled &isCompiled, const ToItemChunk &toChunk,
                                           IProgressSender &progress, Sink &out)
{
    const int charCode = Instrument::ModelSpec::getFileSystemCharCode(spec.model);
    std::vector<Database::KeyType> leftOut;
    for (const Database::KeyType &packKey : packs.catalogue()) {
        const std::shared_ptr<Database::IBlob> pack = packs.query(packKey);
        if (!pack)
            continue;
        try {
            std::vector<Database::KeyType> children;
            if (packs.isCached(packKey))
                children.assign(packs.begin(packKey), packs.end(packKey));
            else
                pack->ownership().childs(&children);
            struct Entry {
                Database::KeyType key;
                ContentId::Type category;
            };
            std::vector<Entry> compiled;
            for (const Database::KeyType &key : children)
                if (isCompiled(key)) {
                    Database::Tag tag;
                    if (const std::shared_ptr<Database::IBlob> item = packs.query(key))
                        item->tag(&tag);
                    compiled.push_back({key, ContentTraits::category(tag)});
                }
            std::stable_sort(compiled.begin(), compiled.end(),
                             [](const Entry &a, const Entry &b) { return a.category < b.category; });
            IO::ChunkContainer items;
            for (const Entry &entry : compiled) {
                // A cancel ends the walk; the caller looks at the progress.
                if (progress.isCancel())
                    return leftOut;
                Database::Tag tag;
                if (const std::shared_ptr<Database::IBlob> item = packs.query(entry.key))
                    item->tag(&tag);
                progress.setMessage(QString::fromLocal8Bit(tag.title.c_str()));
                if (!toChunk(entry.key, items)) {
                    logger(Q_FUNC_INFO).critical("left out : %s", entry.key.c_str());
                    leftOut.push_back(entry.key);
                }
                progress.increment();
            }
            if (items.empty())
                continue;
            Database::Tag packTag;
            pack->tag(&packTag);
            IO::ChunkContainer entries;
            PackFile::toEntry(charCode, packTag.title, packTag.icon, packTag.type, entries);
            IO::Chunk chunk;
            out.append(IO::toPack(entries, items, chunk));
        } catch (const std::exception &e) {
            logger(Q_FUNC_INFO).critical("%s : %s", packKey.c_str(), e.what());
            throw;
        }
    }
    return leftOut;
}

std::string &toCharset(const Target::Spec &spec, std::string &text)
{
    text = Instrument::ModelSpec::getFileSystemCharCode(spec.model) == 1 ? "UTF-8" : "";
    return text;
}

bool appendHeader(const PackCompiler::Headers &headers, const Target::Spec &spec, IO::ChunkContainer &out)
{
    IO::ChunkContainer run;
    if (!spec.model.empty())
        run.push_back(IO::Chunk::make(IO::Chunk::id("XMDL"), spec.model));
    std::string charset;
    if (!toCharset(spec, charset).empty())
        run.push_back(IO::Chunk::make(IO::Chunk::id("XCCC"), charset));
    run.push_back(IO::Chunk::make(IO::Chunk::id("XPID"), bigEndian(headers.XPID)));
    if (headers.XPIP != 0)
        run.push_back(IO::Chunk::make(IO::Chunk::id("XPIP"), bigEndian(headers.XPIP)));
    out.push_back(run.toChunk(IO::Chunk::id("XPIH"), IO::Aligner{4}));
    return true;
}

std::uint64_t length(const IO::ChunkContainer &container, std::uint32_t identifier)
{
    if (identifier == 0)
        return 0;
    for (const IO::Chunk &chunk : container)
        if (chunk.identifier == identifier)
            return chunk.length;
    return 0;
}

bool isValidOnChunkSize(const IO::ChunkContainer &container)
{
    return PackFile::firstOverlong(container) == nullptr;
}

bool toFile(const IO::ChunkContainer &container, IProgressSender &progress, const std::string &path)
{
    if (!isValidOnChunkSize(container)) {
        logger(Q_FUNC_INFO).warning("a chunk is too long for %s", path.c_str());
        return false;
    }
    // Written aside in the target's folder and put in its place once whole:
    // unnamed where the file system allows, else recorded, so that a run
    // that ends before leaves nothing the next start keeps.
    PackFile::ChunkFile file(path, QStringLiteral("install"));
    if (!file.isOpen()) {
        IO::WriteFailure::noteFailedWrite(file.folder(), file.error());
        logger(Q_FUNC_INFO).warning("cannot write %s", path.c_str());
        return false;
    }
    bool written = false;
    progress.reset(0, static_cast<int>(container.size()));
    progress.setMessage(file.title());
    try {
        written = PackFile::writeChunks(container, file.stream(), progress);
        // A cancel places nothing; the aside file goes.
        if (progress.isCancel()) {
            progress.finish();
            return false;
        }
        // A write the disk refused says why (no space left, ...).
        if (!written)
            IO::WriteFailure::noteFailedWrite(file.folder(), file.error() != 0 ? file.error() : EIO);
        if (written && !file.place()) {
            IO::WriteFailure::noteFailedWrite(file.folder(), file.error());
            written = false;
        }
    } catch (const std::exception &e) {
        logger(Q_FUNC_INFO).critical("%s (%zu chunks)", e.what(), container.size());
        progress.finish();
        throw;
    } catch (...) {
        progress.finish();
        throw;
    }
    progress.finish();
    return written;
}

} // namespace PPI
} // namespace Application
