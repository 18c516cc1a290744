#include "PackFile.h"
#include "ImportParts.h"
#include "ImportStages.h"
#include "PackDamage.h"
#include "VoiceFiles.h"

#include "foundation/core/ContentTraits.h"
#include "foundation/io/ChunkReader.h"
#include "foundation/io/PackEntry.h"
#include "foundation/io/PackParser.h"
#include "foundation/io/WriteFailure.h"
#include "database/Batch.h"
#include "database/Manipulator.h"

#include <QMessageLogger>

#include <functional>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

namespace Application {
namespace PackFile {

using Detail::toContents;
using Detail::toSafeTag;
using Detail::tr;

namespace {

QMessageLogger logger(const char *function)
{
    return QMessageLogger(__FILE__, __LINE__, function);
}

int failure(int code, const char *text)
{
    logger(Q_FUNC_INFO).debug("import failed (%d) %s", code, text);
    return code;
}

} // namespace

namespace Detail {

// Rewinds to the start of a pack file and passes its header; the iterator
// then stands on the first chunk behind it. The header test's code, 0 when
// it passed.
IO::ReadResult toContents(std::istream &in, std::streampos start, IO::ChunkReader::iterator &it)
{
    in.clear();
    in.seekg(start);
    it = IO::ChunkReader::iterator(in, IO::Aligner{4});
    return IO::PackParser::testHeaders(it, IO::ChunkReader::iterator());
}

Importer::Importer(const DataSource &source, Database::IBlob &pack, std::uint8_t lsb, IProgressSender &progress,
                   const BankMap *present)
    : m_source(source), m_pack(pack), m_progress(progress), m_packKey(pack.key()), m_lsb(lsb),
      m_packMatcher(PacksKey(pack.key()), *source.first, nullptr),
      m_waveMatcher(WavesKey(*source.second), *source.second, nullptr)
{
    // User waves are stored by their content: a wave of the pack file that
    // is already stored answers under its old key and is none of this
    // import's own.
    if (const std::shared_ptr<Database::IBlob> waves = source.second->query(Database::KeyType())) {
        std::vector<Database::KeyType> stored;
        waves->ownership().childs(&stored);
        m_wavesBefore.insert(stored.begin(), stored.end());
    }
    std::vector<Database::KeyType> children;
    pack.ownership().childs(&children);
    if (children.empty())
        return;
    progress.reset(0, static_cast<int>(children.size()));
    progress.setMessage(tr("Preparing..."));
    if (present)
        m_bankMap = *present;
    for (const Database::KeyType &key : children) {
        Database::Tag tag;
        const std::shared_ptr<Database::IBlob> item = source.first->query(key);
        if (item && item->tag(&tag) && !tag.title.empty()) {
            if (!present && isVoice(tag))
                if (const std::shared_ptr<std::istream> in = item->reader())
                    if (const std::unique_ptr<VSF::VOICEDATA> voice = Voices::open(*in))
                        if (voice->HasInformation() && voice->Information().voiceLsb == lsb) {
                            std::vector<std::string> &bank = m_bankMap[voice->Information().voiceMsb];
                            bank.resize(128);
                            bank[voice->Information().voicePcNum % 128] = key;
                        }
            m_names.push_back(ContentTraits::toFilename(tag));
        }
        progress.increment();
    }
    progress.finish();
}

bool Importer::pushEicq(std::istream &in)
{
    // A pack file made here has no icon (FolderPack): not looked for.
    if (dynamic_cast<const MadePack *>(&in))
        return true;
    const std::streampos start = in.tellg();
    IO::ChunkReader::iterator it;
    const IO::ChunkReader::iterator end;
    if (toContents(in, start, it) != 0)
        return false;
    for (; it != end; ++it) {
        if (it->identifier != IO::Id::EICQ)
            continue;
        IO::Chunk chunk;
        if (!it.toChunk(&chunk))
            return false;
        Database::Tag packTag;
        m_pack.tag(&packTag);
        const Database::Tag iconTag(packTag.title, "", "", "");
        const std::shared_ptr<Database::IBlob> icon =
            Database::Manipulator::import(*m_source.first, chunk.body, iconTag, m_packKey);
        if (icon) {
            packTag.icon = icon->key();
            m_pack.setTag(packTag);
        } else {
            error(packTag, "its icon could not be stored");
        }
        return true;
    }
    return true;
}

} // namespace Detail

namespace {

// The pack's entry texts, from the chunks behind its header (see
// IO::fromEntry). Those of a pack file made here all stand before its first
// item (FolderPack): its items are not walked for them.
bool packEntry(std::istream &in, Database::Tag &tag, IO::ChunkReader::iterator &it,
               const IO::ChunkReader::iterator &end)
{
    if (!dynamic_cast<const MadePack *>(&in))
        return IO::fromEntry(tag, it, end);
    for (; it != end && it->identifier != IO::Id::BLOB; ++it) {
        const std::uint32_t identifier = it->identifier;
        const bool wanted = (identifier == IO::Id::ETIT && tag.title.empty()) ||
                            (identifier == IO::Id::EEXT && tag.type.empty()) ||
                            (identifier == IO::Id::EICO && tag.icon.empty());
        if (!wanted)
            continue;
        IO::Chunk chunk;
        it.toChunk(&chunk);
        IO::fromEntry(tag, chunk);
    }
    return !tag.title.empty() || !tag.type.empty() || !tag.icon.empty();
}

// What a pack file made in this process holds (its bytes, a large bank's
// converted files) goes back on a thread of its own while the batch's
// syncs wait for the disk: on one processor too, its pages are given back
// in time the import would only wait. Nothing reads the stream after; the
// thread is joined when this goes.
class ReleasedBeside {
public:
    ReleasedBeside(std::istream &in, bool callingThreadOnly)
    {
        MadePack *const made = dynamic_cast<MadePack *>(&in);
        if (!made)
            return;
        std::shared_ptr<void> held = made->release();
        if (callingThreadOnly)
            return;
        try {
            m_thread = std::thread([held = std::move(held)]() mutable { held.reset(); });
        } catch (const std::system_error &) {
            // No thread: it goes here.
        }
    }
    ~ReleasedBeside()
    {
        if (m_thread.joinable())
            m_thread.join();
    }
    ReleasedBeside(const ReleasedBeside &) = delete;
    ReleasedBeside &operator=(const ReleasedBeside &) = delete;

private:
    std::thread m_thread;
};

} // namespace

int Importer::load(std::istream &in, std::uint8_t lsb, IProgressSender &progress)
{
    clearResults();
    // A write the disk refused (no space, an input/output error) fails the
    // whole import: nothing of it is kept.
    const IO::WriteFailure::Watch watch;
    const std::streampos start = in.tellg();
    Database::Tag tag;
    if (const int refused = readPackEntry(in, start, tag))
        return refused;
    // The new pack stays marked unfinished, and its items out of its index,
    // until the whole import commits as one batch.
    std::shared_ptr<Database::IBlob> pack;
    {
        const Database::NewPacksUnfinished unfinished(m_packs.source());
        pack = m_packs.insert(Database::KeyType(), tag);
    }
    if (!pack) {
        failedWrite(watch);
        return failure(1, "in inserting");
    }
    Database::CommitBatch batch(pack);
    std::unique_ptr<Detail::Importer> importer;
    const auto dropAll = [&] {
        batch.abort();
        if (importer && importer->dropAddedWaves(true))
            m_waves.commit();
        m_packs.erase(pack->key());
    };
    try {
        importer = std::make_unique<Detail::Importer>(DataSource(&m_packs, &m_waves), *pack, lsb, progress);
        importer->keepToCallingThread(m_threads == Threads::CallingOnly);
        in.clear();
        in.seekg(start);
        importer->pushEicq(in);
        if (const int failed = importAndCommit(*importer, batch, in, start, progress, watch, dropAll))
            return failed;
        m_pack = pack;
        takeResults(*importer);
    } catch (...) {
        dropAll();
        throw;
    }
    return 0;
}

int Importer::append(const Database::KeyType &packKey, std::istream &in, std::uint8_t lsb, IProgressSender &progress,
                     const PresentBank *present)
{
    clearResults();
    const IO::WriteFailure::Watch watch;
    const std::shared_ptr<Database::IBlob> pack = m_packs.query(packKey);
    if (!pack)
        return 1;
    const std::streampos start = in.tellg();
    IO::ChunkReader::iterator it;
    const IO::ReadResult header = toContents(in, start, it);
    if (header != 0)
        return failure(header == 1 ? 2 : header, "header");
    // Every item of the file joins the pack in one commit, or none does.
    Database::CommitBatch batch(pack);
    Detail::Importer importer(DataSource(&m_packs, &m_waves), *pack, lsb, progress, present);
    importer.keepToCallingThread(m_threads == Threads::CallingOnly);
    const auto dropAll = [&] {
        batch.abort();
        if (importer.dropAddedWaves(true))
            m_waves.commit();
    };
    try {
        if (const int failed = importAndCommit(importer, batch, in, start, progress, watch, dropAll))
            return failed;
    } catch (...) {
        dropAll();
        throw;
    }
    m_pack = pack;
    takeResults(importer);
    return 0;
}

void Importer::clearResults()
{
    m_pack.reset();
    m_reason.clear();
    m_errors.clear();
    m_reasons.clear();
    m_kept.clear();
    m_renamed.clear();
    m_counts = Counts();
    m_writeError = 0;
}

int Importer::readPackEntry(std::istream &in, std::streampos start, Database::Tag &tag)
{
    IO::ChunkReader::iterator it;
    const IO::ChunkReader::iterator end;
    const IO::ReadResult header = toContents(in, start, it);
    if (header != 0)
        return failure(header == 1 ? kNotAPackFile : header, "header");
    if (!packEntry(in, tag, it, end) || tag.title.empty() || !toSafeTag(tag)) {
        m_reason = Damage::ofPackEntry(tag);
        return failure(1, "no entry");
    }
    return 0;
}

int Importer::importAndCommit(Detail::Importer &importer, Database::CommitBatch &batch, std::istream &in,
                              std::streampos start, IProgressSender &progress, const IO::WriteFailure::Watch &watch,
                              const std::function<void()> &dropAll)
{
    in.clear();
    in.seekg(start);
    importer.import(in, progress);
    if (!importer.check(progress) || progress.isCancel() || watch.failed()) {
        if (!progress.isCancel() && !watch.failed())
            m_reason = Damage::ofNoItem(importer.errors(), importer.reasons());
        dropAll();
        return failedWrite(watch) ? failure(1, "a write failed") : failure(1, "");
    }
    if (importer.dropAddedWaves(false))
        m_waves.commit();
    m_counts = importer.counts();
    // The last look: a cancel that came while the waves were kept still
    // leaves the library as it was.
    if (progress.isCancel() || watch.failed()) {
        dropAll();
        m_counts = Counts();
        failedWrite(watch);
        return failure(1, "");
    }
    const ReleasedBeside released(in, m_threads == Threads::CallingOnly);
    // A cancel is honoured until the index that makes the items part of the
    // pack is written: while the batch is made durable too.
    const LastLook look(progress);
    if (!batch.commit([&look] { return look(); }, m_threads == Threads::CallingOnly)) {
        dropAll();
        m_counts = Counts();
        failedWrite(watch);
        return failure(1, "the import could not be committed");
    }
    look.mark();
    return 0;
}

void Importer::takeResults(const Detail::Importer &importer)
{
    m_errors = importer.errors();
    m_reasons = importer.reasons();
    m_kept = importer.kept();
    m_renamed = importer.renamed();
}

bool Importer::failedWrite(const IO::WriteFailure::Watch &watch)
{
    m_writeError = watch.error();
    return m_writeError != 0;
}

QString Importer::toPretty(const Database::Tag &tag)
{
    return QString::fromLocal8Bit(ContentTraits::toFilename(tag).c_str());
}

void Importer::toLog(const QString &text)
{
    logger(Q_FUNC_INFO).critical("%s %s", qUtf8Printable(tr("could not imported :")), qUtf8Printable(text));
}

} // namespace PackFile
} // namespace Application
