#include "PackFile.h"

#include "foundation/core/ContentId.h"
#include "foundation/core/ContentTraits.h"
#include "foundation/io/FileSystem.h"
#include "foundation/io/PackEntry.h"
#include "foundation/io/PackForms.h"
#include "foundation/io/PackParser.h"
#include "foundation/io/StreamFactory.h"
#include "foundation/io/WriteFailure.h"
#include "ChunkFile.h"
#include "ItemChunk.h"
#include "VoiceFiles.h"
#include "database/Manipulator.h"

#include <QCoreApplication>
#include <QMessageLogger>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>

namespace Application {
namespace PackFile {

const char *const waveFileExt = "APCp";

namespace {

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
    // Bytes of an item kind with a signature (a WAV, an AIFF or a MIDI file)
    // are that item, whatever the name says.
    if (!IO::StreamFactory::signatureKind(IO::FileSystem::toPath(path)).empty())
        return false;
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
        if (progress.isCancel())
            return false;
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
    if (const IO::Chunk *chunk = firstOverlong(container)) {
        logger(Q_FUNC_INFO).debug("chunk %s too long: %llu", IO::Chunk::toText(chunk->identifier).c_str(),
                                  static_cast<unsigned long long>(chunk->length));
        progress.finish();
        return false;
    }
    const bool written = writeChunks(container, out, progress);
    progress.finish();
    return written;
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

bool save(const DataSource &source, const Database::KeyType &packKey, const std::vector<Database::KeyType> &items,
          const std::string &path, IProgressSender &progress)
{
    IO::ChunkContainer container = header();
    if (!Exporter::toChunks(source, packKey, items, container, progress))
        return false;
    ChunkFile file(path, QStringLiteral("export"));
    if (!file.isOpen()) {
        IO::WriteFailure::note(file.error(), path);
        return false;
    }
    std::ostream &out = file.stream();
    bool written = Exporter::toFile(container, out, progress, file.title()) && out.good();
    if (!written && file.error() != 0) {
        IO::WriteFailure::note(file.error(), path);
        return false;
    }
    if (written && !file.place()) {
        IO::WriteFailure::note(file.error(), path);
        written = false;
    }
    return written;
}

} // namespace PackFile
} // namespace Application
