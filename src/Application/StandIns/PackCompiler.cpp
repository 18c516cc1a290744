#include "Application/StandIns/PackCompiler.h"

#include "Application/PackCompiler/CompilerSettings.h"
#include "Application/PackCompiler/ContentCache.h"

#include "Application/Core/ContentTraits.h"
#include "Application/Facade/Facade.h"
#include "Application/IO/ChunkWriter.h"
#include "Application/IO/XPIDProvider.h"
#include "Application/PackFile/ItemChunk.h"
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

void subtract(std::atomic<std::uint64_t> &total, std::uint64_t amount)
{
    std::uint64_t now = total.load();
    while (!total.compare_exchange_weak(now, now > amount ? now - amount : 0)) {
    }
}

} // namespace

std::pair<PackCompiler::VoiceWaveSizes, PackCompiler::VoiceWaveSizes> &PackCompiler::waveSizes()
{
    static std::pair<VoiceWaveSizes, VoiceWaveSizes> sizes;
    return sizes;
}

PackCompiler::PackCompiler(const Database::IStorage &packs, const Database::IStorage &waves, const Target::Proxy &target)
    : m_packs(packs), m_waves(waves), m_target(target)
{
    connect(this, &PackCompiler::_sizesChanged, this, &PackCompiler::sizesChanged, Qt::QueuedConnection);
    connect(&m_worker, &Utility::Thread::Thread::done, this, &PackCompiler::compiled, Qt::QueuedConnection);
    m_worker.setOnEmpty([this] { emit _sizesChanged(); });
    const int interval = Facade::exists() ? Facade::instance().custom<int>(QStringLiteral("Compiler/Thread/Interval"), 50000) : 50000;
    m_worker.setInterval(interval > 0 ? static_cast<std::uint64_t>(interval) : 50000u);
    m_worker.start(QThread::InheritPriority);
    const int priority = Facade::exists() ? Facade::instance().custom<int>(QStringLiteral("Compiler/Thread/Priority"), 2) : 2;
    m_worker.setPriority(IniSpec::Custom::Compiler::Thread::toPriority(priority));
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
    queue->push_back([this, key, item, kind, title = QString::fromStdString(tag.title)] {
        emit _inProgressFromFarThread(title);
        struct End {
            PackCompiler *compiler;
            ~End() { emit compiler->_outProgressFromFarThread(QString()); }
        } end{this};
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_caches.count(key) != 0)
            return;
        Cache cache;
        cache.size = static_cast<std::uint64_t>(std::max<std::int64_t>(0, ContentTraits::get(kind).size(*item)));
        std::vector<std::string> extensions;
        ContentTraits::get(kind).extension(extensions);
        cache.extension = extensions.empty() ? std::string() : extensions.front();
        if (kind == ContentId::AUDIOSTYLE)
            cache.size = cache.size - cache.size % 131072 + 131072;
        if (!ContentTraits::get(kind).isVsf()) {
            Database::Tag tag;
            item->tag(&tag);
            cache.compiled = ContentCache::make(item, tag, kind, cache.size, ContentCache::KeepLsb);
            cache.size = cache.compiled->size();
            cache.audio = ContentCache::audioWaveSize(*cache.compiled);
        } else if (kind == ContentId::AUDIOSTYLE) {
            cache.audio = cache.size;
        }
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
    // The range is what is left after the first job that ends while waiting.
    auto *self = const_cast<PackCompiler *>(this);
    bool ranged = false;
    const QMetaObject::Connection connections[] = {
        connect(&m_worker, &Utility::Thread::Thread::done, self,
                [&progress, &ranged](unsigned int remaining) {
                    if (!ranged)
                        progress.reset(0, static_cast<int>(remaining));
                    ranged = true;
                },
                Qt::QueuedConnection),
        connect(self, &PackCompiler::_inProgressFromFarThread, self,
                [&progress](const QString &title) { progress.setMessage(title); }, Qt::QueuedConnection),
        connect(self, &PackCompiler::_outProgressFromFarThread, self, [&progress](const QString &) { progress.increment(); },
                Qt::QueuedConnection),
    };
    waitLoop();
    // The last job's signals were posted before the queue ran dry.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    for (const auto &connection : connections)
        disconnect(connection);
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

bool PackCompiler::isWorkableOnMemory() const
{
    const int limit = Facade::exists()
        ? Facade::instance().custom<int>(QStringLiteral("Compiler/Buffer/Wave/Limit"), 2147483647)
        : 2147483647;
    return PackCompilerSettings::isWorkableOnMemory(limit, wholeWaveToBeInstalled());
}

bool PackCompiler::toChunk(const std::shared_ptr<Database::IBlob> &item, IO::ChunkContainer *container) const
{
    if (!item || container == nullptr)
        return false;
    std::shared_ptr<const ICache> compiled;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto found = m_caches.find(item->key());
        if (found == m_caches.end() || !found->second.compiled)
            return false;
        compiled = found->second.compiled;
    }
    IO::Chunk chunk;
    if (!compiled->toBlob(item, m_target, chunk) || chunk.identifier == 0)
        return false;
    container->push_back(std::move(chunk));
    return true;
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

// The header, then the packs: every compiled item but a voice goes in as its
// stored bytes; a voice needs the voice compile cache, which is not here, so
// it is left out (and logged).
bool headerAndContents(const PackCompiler::Headers &headers, const DataSource &packs, const Target::Proxy &target,
                       const PackCompiler &compiler, IProgressSender &progress, IO::ChunkContainer &out)
{
    progress.reset(0, 1);
    progress.setMessage(QCoreApplication::translate("QObject", "Making..."));
    compiler.sync();
    appendHeader(headers, target.spec(), out);
    progress.finish();
    progress.reset(0, static_cast<int>(compiler.size()));
    appendPacks(
        packs, target.spec(), [&compiler](const Database::KeyType &key) { return compiler.isExist(key); },
        [&packs, &compiler](const Database::KeyType &key, IO::ChunkContainer &items) {
            return compiler.toChunk(packs.query(key), &items);
        },
        progress, out);
    progress.finish();
    return !out.empty();
}

} // namespace

template <>
bool toChunks<PackCompiler::Temporary::Memory>(const PackCompiler::Headers &headers, const DataSource &packs,
                                               const Target::Proxy &target, const PackCompiler &compiler,
                                               IProgressSender &progress, IO::ChunkContainer &out)
{
    return headerAndContents(headers, packs, target, compiler, progress, out);
}

template <>
bool toChunks<PackCompiler::Temporary::File>(const PackCompiler::Headers &headers, const DataSource &packs,
                                             const Target::Proxy &target, const PackCompiler &compiler,
                                             IProgressSender &progress, IO::ChunkContainer &out)
{
    return headerAndContents(headers, packs, target, compiler, progress, out);
}

} // namespace PPI
} // namespace Application
