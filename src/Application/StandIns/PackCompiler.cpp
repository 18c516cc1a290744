#include "Application/StandIns/PackCompiler.h"

#include "Application/Core/ContentTraits.h"
#include "Application/Facade/Facade.h"
#include "Application/IO/ChunkWriter.h"
#include "Application/IO/XPIDProvider.h"
#include "Application/Voice/VsfStreams.h"
#include "Application/Target/Proxy.h"
#include "model-specs/ModelSpec.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMessageLogger>

#include <fstream>
#include <iterator>
#include <sstream>

namespace Application {

namespace {

std::uint64_t roundUp(std::uint64_t x, std::uint64_t alignment)
{
    if (alignment == 0)
        return x;
    const std::uint64_t rest = x % alignment;
    return rest == 0 ? x : x + (alignment - rest);
}

void subtract(std::atomic<std::uint64_t> &total, std::uint64_t amount)
{
    std::uint64_t now = total.load();
    while (!total.compare_exchange_weak(now, now > amount ? now - amount : 0)) {
    }
}

} // namespace

bool PackCompiler::VoiceWaveSizes::over(std::uint64_t capacity, std::uint64_t alignment) const
{
    return roundUp(toAdd, alignment) + roundUp(installedUsed, alignment) > capacity;
}

PackCompiler::VoiceWaveSizes PackCompiler::VoiceWaveSizes::wrap(std::uint64_t capacity, std::uint64_t alignment) const
{
    const std::uint64_t keep = roundUp(toAdd, alignment) + roundUp(installedUsed, alignment);
    const std::uint64_t all = roundUp(toAdd, alignment) + roundUp(installedUsed + installedUnused, alignment);
    if (keep <= capacity && all <= capacity)
        return *this;
    return VoiceWaveSizes{keep, 0, 0};
}

bool PackCompiler::VoiceWaveSizes::needsPurge(std::uint64_t capacity, std::uint64_t alignment) const
{
    const std::uint64_t keep = roundUp(toAdd, alignment) + roundUp(installedUsed, alignment);
    const std::uint64_t all = roundUp(toAdd, alignment) + roundUp(installedUsed + installedUnused, alignment);
    if (keep <= capacity && all <= capacity)
        return false;
    return !(keep == toAdd && installedUsed == 0 && installedUnused == 0);
}

std::pair<PackCompiler::VoiceWaveSizes, PackCompiler::VoiceWaveSizes> &PackCompiler::waveSizes()
{
    static std::pair<VoiceWaveSizes, VoiceWaveSizes> sizes;
    return sizes;
}

PackCompiler::Headers &PackCompiler::Headers::add(const Target::Proxy &target, const IO::ChunkContainer &written)
{
    const int romType = target.spec().romType;
    const std::uint32_t waveId = romType == 1 ? IO::Chunk::id("VWD8")
                                              : (romType == 2 || romType == 3 ? IO::Chunk::id("VWDL") : IO::Chunk::id("VWDT"));
    download += target.spec().calcWaveOffsetAddress(PPI::length(written, waveId));
    if (romType == 2 || romType == 3)
        stream += target.spec().calcWaveOffsetAddress(PPI::length(written, IO::Chunk::id("VWST")));
    return *this;
}

PackCompiler::PackCompiler(const Database::IStorage &packs, const Database::IStorage &waves, const Target::Proxy &target)
    : m_packs(packs), m_waves(waves), m_target(target)
{
    connect(this, &PackCompiler::_sizesChanged, this, &PackCompiler::sizesChanged, Qt::QueuedConnection);
    connect(&m_worker, &Utility::Thread::Thread::done, this, &PackCompiler::compiled, Qt::QueuedConnection);
    m_worker.setOnEmpty([this] { emit _sizesChanged(); });
    const int interval = Facade::exists() ? Facade::instance().custom<int>(QStringLiteral("Compiler/Thread/Interval"), 50000) : 50000;
    m_worker.setInterval(interval > 0 ? static_cast<std::uint64_t>(interval) : 50000u);
    m_worker.start(QThread::LowPriority);
}

PackCompiler::~PackCompiler()
{
    Utility::Thread::Thread::kill(m_worker);
    m_worker.wait();
}

template <typename Q>
bool PackCompiler::queueContent(const std::shared_ptr<Database::IBlob> &item, Q *queue, bool add)
{
    if (!item || queue == nullptr)
        return false;
    Database::Tag tag;
    item->tag(&tag);
    if (add && tag.title.empty())
        return false;
    const ContentId::Type kind = ContentTraits::lookup(tag);
    if (add && !ContentTraits::get(kind).isInstallable())
        return false;
    const std::string key = item->key();
    if (!add) {
        queue->push_back([this, key] {
            std::lock_guard<std::mutex> lock(m_mutex);
            const auto found = m_caches.find(key);
            if (found == m_caches.end())
                return;
            subtract(m_contentBytes, Instrument::ModelSpec::userAreaSize(m_target.modelName(), found->second.extension, found->second.size));
            subtract(m_audioStyleBytes, found->second.audio);
            m_caches.erase(found);
        });
        return true;
    }
    queue->push_back([this, key, item, kind] {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_caches.count(key) != 0)
            return;
        Cache cache;
        cache.size = static_cast<std::uint64_t>(std::max<std::int64_t>(0, ContentTraits::get(kind).size(*item)));
        std::vector<std::string> extensions;
        ContentTraits::get(kind).extension(extensions);
        cache.extension = extensions.empty() ? std::string() : extensions.front();
        if (kind == ContentId::AUDIOSTYLE)
            cache.audio = cache.size - cache.size % 131072 + 131072;
        m_contentBytes += Instrument::ModelSpec::userAreaSize(m_target.modelName(), cache.extension, cache.size);
        m_audioStyleBytes += cache.audio;
        m_caches.emplace(key, cache);
    });
    return true;
}

template <typename Q>
bool PackCompiler::queueWave(const std::shared_ptr<Database::IBlob> &wave, Q *queue, bool add)
{
    if (!wave || queue == nullptr)
        return false;
    const std::string key = wave->key();
    if (!add) {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_waveKeys.empty())
            return false;
    }
    queue->push_back([this, key, add] {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (add)
            m_waveKeys.insert(key);
        else
            m_waveKeys.erase(key);
    });
    return true;
}

bool PackCompiler::pushContent(const std::shared_ptr<Database::IBlob> &item, Queue *queue) { return queueContent(item, queue, true); }
bool PackCompiler::pushContent(const std::shared_ptr<Database::IBlob> &item, LockProxy *queue) { return queueContent(item, queue, true); }
bool PackCompiler::pushWave(const std::shared_ptr<Database::IBlob> &wave, Queue *queue) { return queueWave(wave, queue, true); }
bool PackCompiler::pushWave(const std::shared_ptr<Database::IBlob> &wave, LockProxy *queue) { return queueWave(wave, queue, true); }
bool PackCompiler::eraseContent(const std::shared_ptr<Database::IBlob> &item, Queue *queue) { return queueContent(item, queue, false); }
bool PackCompiler::eraseContent(const std::shared_ptr<Database::IBlob> &item, LockProxy *queue) { return queueContent(item, queue, false); }
bool PackCompiler::eraseWave(const std::shared_ptr<Database::IBlob> &wave, Queue *queue) { return queueWave(wave, queue, false); }
bool PackCompiler::eraseWave(const std::shared_ptr<Database::IBlob> &wave, LockProxy *queue) { return queueWave(wave, queue, false); }

void PackCompiler::waitLoop() const
{
    while (m_worker.isRunning() && !m_worker.queue().isEmpty()) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        Utility::Thread::Thread::doInterval(100000);
    }
}

void PackCompiler::sync() const
{
    waitLoop();
}

void PackCompiler::sync(IProgressSender &progress) const
{
    waitLoop();
    progress.finish();
}

bool PackCompiler::isExist(const std::string &key) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_caches.count(key) != 0;
}

std::uint64_t PackCompiler::size() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_caches.size();
}

std::vector<std::string> PackCompiler::keys() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::string> out;
    for (const auto &cache : m_caches)
        out.push_back(cache.first);
    out.insert(out.end(), m_waveKeys.begin(), m_waveKeys.end());
    return out;
}

bool PackCompiler::loadInstalledWaveInfo(std::istream &in)
{
    waitLoop();
    VsfParts::XmlReader reader(in);
    VSF::WaveRomCache cache;
    if (!cache.load(reader))
        return false;
    m_installed = cache;
    emit sizesChanged();
    return true;
}

bool PackCompiler::saveInstalledWaveInfo(std::ostream &out)
{
    waitLoop();
    // Nothing is placed here: the record is the one handed in, or an empty
    // one for the target's ROM type.
    VSF::WaveRomCache cache = m_installed;
    if (cache.waves().empty() && cache.downloadEnd() == 0 && cache.streamEnd() == 0)
        cache.setRomType(m_target.spec().romType);
    {
        VsfParts::XmlWriter writer(out);
        cache.save(writer);
    }
    return static_cast<bool>(out);
}

void PackCompiler::clearInstalledWaveInfo()
{
    waitLoop();
    m_installed.clear();
    emit sizesChanged();
}

void PackCompiler::clear()
{
    m_worker.queue().clear();
    waitLoop();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_caches.clear();
    m_waveKeys.clear();
}

namespace PPI {

namespace {

IO::Chunk header(const PackCompiler::Headers &headers, const Target::Proxy &target)
{
    IO::ChunkContainer run;
    const std::string &model = target.spec().model;
    if (!model.empty())
        run.push_back(IO::Chunk::make(IO::Chunk::id("XMDL"), model));
    if (Instrument::ModelSpec::getFileSystemCharCode(model) == 1)
        run.push_back(IO::Chunk::make(IO::Chunk::id("XCCC"), std::string("UTF-8")));
    const std::vector<std::uint8_t> xpid = IO::XPIDProvider::serialize(headers.XPID);
    run.push_back(IO::Chunk::make(IO::Chunk::id("XPID"), std::vector<char>(xpid.begin(), xpid.end())));
    if (headers.XPIP != 0) {
        const std::vector<std::uint8_t> xpip = IO::XPIDProvider::serialize(headers.XPIP);
        run.push_back(IO::Chunk::make(IO::Chunk::id("XPIP"), std::vector<char>(xpip.begin(), xpip.end())));
    }
    return run.toChunk(IO::Chunk::id("XPIH"), IO::Aligner{4});
}

bool headerOnly(const PackCompiler::Headers &headers, const Target::Proxy &target, const PackCompiler &compiler,
                IProgressSender &progress, IO::ChunkContainer &out)
{
    progress.reset(0, 1);
    compiler.sync();
    out.push_back(header(headers, target));
    progress.finish();
    return !out.empty();
}

} // namespace

template <>
bool toChunks<PackCompiler::Temporary::Memory>(const PackCompiler::Headers &headers, const DataSource &,
                                               const Target::Proxy &target, const PackCompiler &compiler,
                                               IProgressSender &progress, IO::ChunkContainer &out)
{
    return headerOnly(headers, target, compiler, progress, out);
}

template <>
bool toChunks<PackCompiler::Temporary::File>(const PackCompiler::Headers &headers, const DataSource &,
                                             const Target::Proxy &target, const PackCompiler &compiler,
                                             IProgressSender &progress, IO::ChunkContainer &out)
{
    return headerOnly(headers, target, compiler, progress, out);
}

bool toFile(const IO::ChunkContainer &chunks, IProgressSender &progress, const IO::FileSystem::Path &path)
{
    const IO::FileSystem::Path folder = path.directory();
    const IO::FileSystem::Path aside = IO::FileSystem::uniquePath(folder.empty() ? IO::FileSystem::Path(".") : folder, "");
    if (aside.empty())
        return false;
    {
        std::ofstream out(aside, std::ios::binary | std::ios::trunc);
        progress.reset(0, static_cast<int>(chunks.size()));
        IO::ChunkWriter writer(out, IO::Aligner{4});
        for (const IO::Chunk &chunk : chunks) {
            writer(chunk);
            progress.increment();
        }
        out.flush();
        progress.finish();
        if (!out) {
            out.close();
            IO::FileSystem::remove(aside);
            return false;
        }
    }
    if (!IO::FileSystem::overwrite(aside, path)) {
        IO::FileSystem::remove(aside);
        return false;
    }
    return true;
}

bool isValidOnChunkSize(const IO::ChunkContainer &chunks)
{
    for (const IO::Chunk &chunk : chunks)
        if (chunk.length > 0xFFFFFFE0ull)
            return false;
    return true;
}

std::uint64_t length(const IO::ChunkContainer &chunks, std::uint32_t identifier)
{
    if (identifier == 0)
        return 0;
    for (const IO::Chunk &chunk : chunks)
        if (chunk.identifier == identifier)
            return chunk.length;
    return 0;
}

} // namespace PPI
} // namespace Application
