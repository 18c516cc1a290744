#include "PackCompiler.h"

#include "application/compiler/Compiler.h"
#include "foundation/core/ContentTraits.h"
#include "foundation/core/Leftovers.h"
#include "application/facade/Facade.h"
#include "foundation/io/FileSystem.h"
#include "foundation/io/StreamFactory.h"
#include "CompilerSettings.h"
#include "ContentCache.h"
#include "VoiceCache.h"
#include "application/root/DataModelRoot.h"
#include "application/target/Proxy.h"
#include "application/voice/VsfFacade.h"
#include "application/voice/VsfIterators.h"
#include "application/voice/VsfLogger.h"
#include "application/voice/VsfStreams.h"
#include "application/waves/WavesDataSource.h"
#include "application/waves/WavesStreamFactory.h"
#include "database/ChangeMarks.h"
#include "model-specs/ModelSpec.h"
#include "vsf/voice-base/vsf_info.h"
#include "vsf/voice-base/vsf_vcedata.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QMessageLogger>

#include <algorithm>
#include <cstdio>
#include <malloc.h>
#include <exception>
#include <set>
#include <stdexcept>

namespace Application {

namespace {

std::uint64_t roundUp(std::uint64_t value, std::uint64_t alignment)
{
    if (alignment == 0)
        return value;
    const std::uint64_t rest = value % alignment;
    return rest == 0 ? value : value + (alignment - rest);
}

struct Extent {
    std::uint64_t keep;
    std::uint64_t all;
};

Extent extentOf(const PackCompiler::VoiceWaveSizes &sizes, std::uint64_t alignment)
{
    const std::uint64_t add = roundUp(sizes.toAdd, alignment);
    return {add + roundUp(sizes.installedUsed, alignment),
            add + roundUp(sizes.installedUsed + sizes.installedUnused, alignment)};
}

} // namespace

bool PackCompiler::VoiceWaveSizes::over(std::uint64_t capacity, std::uint64_t alignment) const
{
    return extentOf(*this, alignment).keep > capacity;
}

PackCompiler::VoiceWaveSizes PackCompiler::VoiceWaveSizes::wrap(std::uint64_t capacity, std::uint64_t alignment) const
{
    const Extent extent = extentOf(*this, alignment);
    if (extent.keep <= capacity && extent.all <= capacity)
        return *this;
    VoiceWaveSizes rewritten;
    rewritten.toAdd = extent.keep;
    return rewritten;
}

bool PackCompiler::VoiceWaveSizes::needsPurge(std::uint64_t capacity, std::uint64_t alignment) const
{
    const Extent extent = extentOf(*this, alignment);
    if (extent.keep <= capacity && extent.all <= capacity)
        return false;
    return !(extent.keep == toAdd && installedUsed == 0 && installedUnused == 0);
}

bool PackCompilerSettings::isWorkableOnMemory(std::int32_t limitSetting, std::uint64_t wholeWaveKiB)
{
    const std::uint64_t limit = static_cast<std::uint64_t>(static_cast<std::int64_t>(limitSetting));
    return wholeWaveKiB * 1024u < limit;
}

} // namespace Application

namespace Application {

namespace {

QMessageLogger logger(const char *function)
{
    return QMessageLogger("PackCompiler.cpp", __LINE__, function, "default");
}

// The store's mark of the item's last content change; 0 when it keeps none.
std::uint64_t contentMarkOf(const Database::IStorage &store, const std::string &key)
{
    const auto *marks = dynamic_cast<const Database::IChangeMarks *>(&store);
    return marks != nullptr ? marks->contentMark(key) : 0;
}

// Runs one queueing step; whatever it throws is logged as a warning under
// the caller's name and the step answers false.
template <typename F>
bool warnedOnFailure(const char *function, F &&step)
{
    try {
        return step();
    } catch (const std::exception &e) {
        logger(function).warning("%s", e.what());
    } catch (...) {
        logger(function).warning("a queueing step failed on an error that names nothing");
    }
    return false;
}

void subtract(std::atomic<std::uint64_t> &total, std::uint64_t amount)
{
    std::uint64_t now = total.load();
    while (!total.compare_exchange_weak(now, now > amount ? now - amount : 0)) {
    }
}


// The real ROM generator behind the compiler's interface; its wave bytes
// come from each voice's own stream factory.
class RealGenerator : public PackCompiler::RomGenerator {
public:
    RealGenerator(int romType, std::uint8_t chip, const VSF::UVF_BINARY_VERSION &version, const std::string &product)
        : m_generator(VsfParts::StreamFactory::Empty::instance(), romType, chip, version, product)
    {
    }
    bool Add(VSF::VOICEDATA *voice) override
    {
        if (!m_generator.Add(voice))
            return false;
        m_voices.insert(voice);
        return true;
    }
    bool Remove(VSF::VOICEDATA *voice) noexcept override
    {
        m_voices.erase(voice);
        return m_generator.Remove(voice);
    }
    std::uint64_t GetWaveSize_add() const override { return m_generator.GetWaveSize_add(); }
    std::uint64_t GetWaveSize_installed_used() const override { return m_generator.GetWaveSize_installed_used(); }
    std::uint64_t GetWaveSize_installed_unused() const override { return m_generator.GetWaveSize_installed_unused(); }
    std::uint64_t GetTotalWaveSize() const override { return m_generator.GetTotalWaveSize(); }
    std::uint64_t GetVoiceROMSize() override { return m_generator.GetVoiceROMSize(); }
    bool MakeVoiceRom(std::ostream &out, bool tolerant) override { return m_generator.MakeVoiceRom(out, tolerant); }
    bool MakeRom(std::ostream &voices, std::ostream &waves, const VSF::WAVEROM_OFFSET_SET &offsets,
                 bool tolerant) override
    {
        return m_generator.MakeRom(voices, waves, offsets, tolerant);
    }
    const std::vector<const VSF::VOICEDATA *> &GetSkippedVoiceList() const override
    {
        return m_generator.GetSkippedVoiceList();
    }
    VSF::VSF_ROMGENERATOR::IMAGE_FAILURE GetImageFailure() const override { return m_generator.GetImageFailure(); }
    std::uint64_t GetImageWaveformCount() const override
    {
        const std::vector<const VSF::VOICEDATA *> &skipped = m_generator.GetSkippedVoiceList();
        std::uint64_t count = 0;
        for (const VSF::VOICEDATA *voice : m_voices)
            if (std::find(skipped.begin(), skipped.end(), voice) == skipped.end())
                count += voice->Waveforms().size();
        return count;
    }
    bool LoadInstalledWaveInfo(VSF::XML_STREAM_READER &reader) override
    {
        return m_generator.LoadInstalledWaveInfo(reader);
    }
    bool SaveInstalledWaveInfo(VSF::XML_STREAM_WRITER &writer) const override
    {
        return m_generator.SaveInstalledWaveInfo(writer);
    }
    void ClearInstalledWaveInfo() override { m_generator.ClearInstalledWaveInfo(); }

private:
    VSF::VSF_ROMGENERATOR m_generator;
    std::set<const VSF::VOICEDATA *> m_voices;
};

std::mutex &makerMutex()
{
    static std::mutex mutex;
    return mutex;
}

PackCompiler::GeneratorMaker &currentMaker()
{
    static PackCompiler::GeneratorMaker maker;
    return maker;
}

PackCompiler::GeneratorMaker maker()
{
    std::lock_guard<std::mutex> lock(makerMutex());
    return currentMaker() ? currentMaker() : PackCompiler::GeneratorMaker(&PackCompiler::makeGenerator);
}

int customInt(const char *key, int fallback)
{
    return Facade::exists() ? Facade::instance().custom<int>(QString::fromLatin1(key), fallback) : fallback;
}

std::string temporaryFolder()
{
    if (Facade::exists() && !Facade::instance().environment.temporaryLocation.isEmpty())
        return Facade::instance().environment.temporaryLocation.toStdString();
    return QDir::tempPath().toStdString();
}

// Where the container form makes the wave image: in memory, or in a
// temporary file of the application's folder, removed with its stream.
std::shared_ptr<std::iostream> waveStream(PackCompiler::Temporary::Memory)
{
    return IO::StreamFactory::temporary();
}

std::shared_ptr<std::iostream> waveStream(PackCompiler::Temporary::File)
{
    const QString folder = QString::fromStdString(temporaryFolder());
    const IO::FileSystem::Path path = IO::FileSystem::uniquePath(
        IO::FileSystem::toPath(folder), IO::FileSystem::toPath(Leftovers::temporaryName(QStringLiteral("waves"), folder)));
    return path.empty() ? nullptr : IO::StreamFactory::tmpfile(path);
}

// The library row of a pack; null when the library root does not list it.
const DataModelRoot::Item *packRow(const std::string &packKey)
{
    if (!Facade::exists() || !Facade::instance().data.model.root)
        return nullptr;
    const DataModelRoot &root = *Facade::instance().data.model.root;
    for (DataModelRoot::IndexType row = 0; row < root.size(); ++row) {
        const DataModelRoot::Item &item = root.query(row);
        if (item.key == packKey)
            return &item;
    }
    return nullptr;
}

// Emits the start of a job at once and its end however the job leaves.
class JobProgress {
public:
    JobProgress(PackCompiler &compiler, const std::string &title, void (PackCompiler::*out)(QString))
        : m_compiler(compiler), m_out(out)
    {
        emit m_compiler._inProgressFromFarThread(QString::fromStdString(title));
    }
    ~JobProgress() { emit(m_compiler.*m_out)(QString()); }

private:
    PackCompiler &m_compiler;
    void (PackCompiler::*m_out)(QString);
};

} // namespace

PackCompiler::GeneratorMaker PackCompiler::setGeneratorMaker(GeneratorMaker maker)
{
    std::lock_guard<std::mutex> lock(makerMutex());
    GeneratorMaker before = std::move(currentMaker());
    currentMaker() = std::move(maker);
    return before;
}

std::unique_ptr<PackCompiler::RomGenerator> PackCompiler::makeGenerator(const Target::Spec &spec)
{
    return std::make_unique<RealGenerator>(spec.romType, spec.waveChipNumber,
                                           Instrument::ModelSpec::uvfVersion(spec.model), spec.presetWaveformProduct);
}

std::string PackCompiler::toLoggable(const VSF::VOICEDATA &voice)
{
    if (!voice.HasInformation())
        return std::string();
    const VSF::UVF_INFORMATION &information = voice.Information();
    char number[32];
    std::snprintf(number, sizeof number, "#%03d-%03d-%03d ", information.voiceMsb, information.voiceLsb,
                  information.voicePcNum + 1);
    return number + information.voiceName;
}

PackCompiler::PackCompiler(const Database::IStorage &packs, const Database::IStorage &waves, const Target::Proxy &target)
    : m_packs(packs), m_waves(waves), m_target(target)
{
    connect(this, &PackCompiler::_sizesChanged, this, &PackCompiler::sizesChanged, Qt::QueuedConnection);
    connect(&m_worker, &Utility::Thread::Thread::done, this, &PackCompiler::compiled, Qt::QueuedConnection);
    m_worker.setOnEmpty([this] { finish(); });
    const int interval = customInt("Compiler/Thread/Interval", 50000);
    m_worker.setInterval(interval > 0 ? static_cast<std::uint64_t>(interval) : 50000u);
    m_worker.start(QThread::InheritPriority);
    m_worker.setPriority(IniSpec::Custom::Compiler::Thread::toPriority(customInt("Compiler/Thread/Priority", 2)));
}

void PackCompiler::halt()
{
    // No events are processed while the owner waits: the worker only
    // finishes the job it runs.
    Utility::Thread::Thread::kill(m_worker);
    m_worker.wait();
}

PackCompiler::~PackCompiler()
{
    halt();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_caches.clear();
    m_pendingInstalled.reset();
    if (m_anonymous && m_generator)
        m_generator->Remove(m_anonymous.get());
    m_anonymous.reset();
    m_generator.reset();
    m_voiceCompiler.reset();
}

bool PackCompiler::build()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_voiceCompiler) {
        const bool suppress = Facade::exists() && Facade::instance().environment.suppressPitchup;
        m_voiceCompiler = std::make_unique<Voice::Compiler>(temporaryFolder(), m_packs, m_waves,
                                                            Voice::CompileTarget::of(m_target), !suppress);
    }
    if (!m_generator) {
        std::unique_ptr<RomGenerator> generator = maker()(m_target.spec());
        if (generator && m_pendingInstalled) {
            m_pendingInstalled->clear();
            m_pendingInstalled->seekg(0);
            VsfParts::XmlReader reader(*m_pendingInstalled);
            generator->LoadInstalledWaveInfo(reader);
        }
        m_pendingInstalled.reset();
        m_generator = std::move(generator);
    }
    return m_voiceCompiler && m_generator;
}

template <typename Q>
bool PackCompiler::queueContent(const std::shared_ptr<Database::IBlob> &item, Q *queue)
{
    if (!item || queue == nullptr)
        return false;
    return warnedOnFailure(Q_FUNC_INFO, [&] {
        Database::Tag tag;
        item->tag(&tag);
        if (tag.title.empty())
            return false;
        const ContentId::Type kind = ContentTraits::lookup(tag);
        const ContentTraits::Interface &traits = ContentTraits::get(kind);
        if (!traits.isInstallable())
            return false;
        const std::string packKey = item->ownership().parent();
        const DataModelRoot::Item *row = m_packs.query(packKey) ? packRow(packKey) : nullptr;
        if (row == nullptr)
            return false;
        std::uint8_t lsb = ContentCache::KeepLsb;
        if (row->isArchive() && !bankOf(row->lsb, item->key(), tag.title, &lsb))
            return false;
        if (traits.isVsf()) {
            if (!build())
                throw std::runtime_error("build");
            Voice::Compiler *voices = m_voiceCompiler.get();
            RomGenerator *generator = m_generator.get();
            const bool voiceFlag = !row->isArchive();
            queue->push_back([this, tag, item, voices, voiceFlag, kind, generator, lsb] {
                compileVoice(tag, item, *voices, voiceFlag, kind, *generator, lsb);
            });
            return true;
        }
        std::uint64_t size = static_cast<std::uint64_t>(std::max<std::int64_t>(0, traits.size(*item)));
        if (kind == ContentId::AUDIOSTYLE)
            size = size - size % 131072 + 131072;
        queue->push_back([this, tag, item, size, lsb, kind] { cacheContent(tag, item, size, lsb, kind); });
        return true;
    });
}

bool PackCompiler::bankOf(int packLsb, const std::string &key, const std::string &title, std::uint8_t *lsb)
{
    if (packLsb < 0 || packLsb > 127) {
        // Reported with the installation file: the item is selected but
        // cannot go to the instrument without a bank.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_refused[key] = title + " : its pack has no bank-select LSB";
        return false;
    }
    *lsb = static_cast<std::uint8_t>(packLsb);
    return true;
}

void PackCompiler::compileVoice(const Database::Tag &tag, const std::shared_ptr<Database::IBlob> &item,
                                Voice::Compiler &voices, bool voiceFlag, ContentId::Type kind,
                                RomGenerator &generator, std::uint8_t lsb)
{
    const JobProgress progress(*this, tag.title, &PackCompiler::_outProgressFromFarThread);
    const std::string key = item->key();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_caches.count(key) != 0)
            return;
    }
    // Taken before the voice is read: a change while it is read leaves the
    // cache older than the item.
    const std::uint64_t mark = contentMarkOf(m_packs, key);
    // Reading the voice takes no lock: only jobs use the voice compiler.
    const std::shared_ptr<VSF::VOICEDATA> voice = voices.voice(*item, voiceFlag);
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!voice) {
        logger(Q_FUNC_INFO).debug("%s : %s", tag.title.c_str(), key.c_str());
        m_refused[key] = tag.title + " : cannot be read for " + m_target.modelName();
        return;
    }
    std::unique_ptr<VoiceCache> cache;
    try {
        cache = std::make_unique<VoiceCache>(kind, generator, voice, item, m_target.spec(), lsb);
    } catch (...) {
        // Logged by the worker; the installation reports the item.
        m_refused[key] = tag.title + " : refused for " + m_target.modelName();
        throw;
    }
    const Counted counted{Instrument::ModelSpec::userAreaSize(m_target.modelName(), tag.type, cache->size()), 0};
    m_contentBytes += counted.userArea;
    m_counted[key] = counted;
    m_refused.erase(key);
    if (voices.shrunk(key))
        m_shrunk[key] = tag.title;
    else
        m_shrunk.erase(key);
    m_marks[key] = mark;
    m_caches.emplace(key, std::move(cache));
}

void PackCompiler::cacheContent(const Database::Tag &tag, const std::shared_ptr<Database::IBlob> &item,
                                std::uint64_t size, std::uint8_t lsb, ContentId::Type kind)
{
    const JobProgress progress(*this, tag.title, &PackCompiler::_outProgressFromFarThread);
    const std::string key = item->key();
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_caches.count(key) != 0)
        return;
    m_marks[key] = contentMarkOf(m_packs, key);
    std::unique_ptr<ICache> cache = ContentCache::make(item, tag, kind, size, lsb);
    const Counted counted{Instrument::ModelSpec::userAreaSize(m_target.modelName(), tag.type, cache->size()),
                          ContentCache::audioWaveSize(*cache)};
    m_contentBytes += counted.userArea;
    m_audioStyleBytes += counted.audio;
    m_counted[key] = counted;
    m_refused.erase(key);
    m_caches.emplace(key, std::move(cache));
}

template <typename Q>
bool PackCompiler::queueWave(const std::shared_ptr<Database::IBlob> &wave, Q *queue)
{
    if (!wave || queue == nullptr)
        return false;
    return warnedOnFailure(Q_FUNC_INFO, [&] {
        if (!build())
            throw std::runtime_error("build");
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (!m_anonymous) {
                const std::shared_ptr<Waves::StreamFactory> factory = m_voiceCompiler->toWaves();
                if (!factory)
                    throw std::runtime_error("Waves::StreamFactory");
                std::shared_ptr<VSF::VOICEDATA> anonymous(VsfFacade::Anonymous::create(*factory));
                if (!anonymous)
                    throw std::runtime_error("anonymous");
                m_anonymous = std::move(anonymous);
            }
        }
        Database::Tag tag;
        wave->tag(&tag);
        RomGenerator *generator = m_generator.get();
        const std::shared_ptr<VSF::VOICEDATA> anonymous = m_anonymous;
        queue->push_back([this, tag, wave, generator, anonymous] {
            const JobProgress progress(*this, tag.title, &PackCompiler::_outProgressFromFarThread);
            std::vector<std::string> keys;
            Waves::DataSource::toVsfKey(*wave, keys);
            const std::string unreadable = tag.title + " : its wave cannot be read for " + m_target.modelName();
            std::lock_guard<std::mutex> lock(m_mutex);
            if (keys.empty()) {
                m_refused[wave->key()] = unreadable;
                return;
            }
            generator->Remove(anonymous.get());
            int unbound = 0;
            {
                VsfFacade::SampleInserter::Base inserter(*anonymous);
                for (const std::string &key : keys)
                    inserter = key;
                unbound = inserter.failed();
            }
            // A wave the anonymous voice cannot play is left out of the
            // installation, and the export says so.
            if (unbound > 0)
                m_refused[wave->key()] = unreadable;
            else
                m_refused.erase(wave->key());
            if (!generator->Add(anonymous.get()))
                logger(Q_FUNC_INFO).critical("%s", keys.front().c_str());
        });
        return true;
    });
}

template <typename Q>
bool PackCompiler::queueEraseContent(const std::shared_ptr<Database::IBlob> &item, Q *queue)
{
    if (!item || queue == nullptr)
        return false;
    return warnedOnFailure(Q_FUNC_INFO, [&] {
        queue->push_back([this, item] {
            const std::string key = item->key();
            std::lock_guard<std::mutex> lock(m_mutex);
            m_refused.erase(key);
            if (m_caches.count(key) == 0)
                return;
            Database::Tag tag;
            item->tag(&tag);
            if (tag.title.empty())
                return;
            uncount(key);
            m_caches.erase(key);
            m_marks.erase(key);
            // Selected again, the voice is read from the store again.
            if (m_voiceCompiler)
                m_voiceCompiler->forget(key);
        });
        return true;
    });
}

template <typename Q>
bool PackCompiler::queueEraseWave(const std::shared_ptr<Database::IBlob> &wave, Q *queue)
{
    if (!wave || queue == nullptr)
        return false;
    return warnedOnFailure(Q_FUNC_INFO, [&] {
        RomGenerator *generator = nullptr;
        std::shared_ptr<VSF::VOICEDATA> anonymous;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            generator = m_generator.get();
            anonymous = m_anonymous;
        }
        if (generator == nullptr || !anonymous)
            return false;
        queue->push_back([this, wave, generator, anonymous] {
            std::vector<std::string> keys;
            Waves::DataSource::toVsfKey(*wave, keys);
            std::lock_guard<std::mutex> lock(m_mutex);
            m_refused.erase(wave->key());
            if (keys.empty())
                return;
            generator->Remove(anonymous.get());
            for (const std::string &key : keys) {
                const auto &waveforms = anonymous->Waveforms();
                if (waveforms.empty())
                    break;
                for (std::uint32_t w = waveforms.begin()->first; anonymous->HasWaveform(w);
                     w = anonymous->NextWaveformNumber(w))
                    while (VsfFacade::SampleEraser::iich(*anonymous, w, key)) {
                    }
            }
            if (!generator->Add(anonymous.get()))
                logger(Q_FUNC_INFO).critical("%s", keys.front().c_str());
        });
        return true;
    });
}

bool PackCompiler::pushContent(const std::shared_ptr<Database::IBlob> &item, Queue *queue) { return queueContent(item, queue); }
bool PackCompiler::pushContent(const std::shared_ptr<Database::IBlob> &item, LockProxy *queue) { return queueContent(item, queue); }
bool PackCompiler::pushWave(const std::shared_ptr<Database::IBlob> &wave, Queue *queue) { return queueWave(wave, queue); }
bool PackCompiler::pushWave(const std::shared_ptr<Database::IBlob> &wave, LockProxy *queue) { return queueWave(wave, queue); }
bool PackCompiler::eraseContent(const std::shared_ptr<Database::IBlob> &item, Queue *queue) { return queueEraseContent(item, queue); }
bool PackCompiler::eraseContent(const std::shared_ptr<Database::IBlob> &item, LockProxy *queue) { return queueEraseContent(item, queue); }
bool PackCompiler::eraseWave(const std::shared_ptr<Database::IBlob> &wave, Queue *queue) { return queueEraseWave(wave, queue); }
bool PackCompiler::eraseWave(const std::shared_ptr<Database::IBlob> &wave, LockProxy *queue) { return queueEraseWave(wave, queue); }

void PackCompiler::uncount(const std::string &key)
{
    const auto counted = m_counted.find(key);
    if (counted == m_counted.end())
        return;
    subtract(m_contentBytes, counted->second.userArea);
    subtract(m_audioStyleBytes, counted->second.audio);
    m_counted.erase(counted);
}

void PackCompiler::finish()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_generator) {
            std::uint64_t bytes = 0;
            if (const std::shared_ptr<std::iostream> image = IO::StreamFactory::temporary()) {
                if (m_generator->MakeVoiceRom(*image, true)) {
                    image->seekp(0, std::ios::end);
                    const std::streamoff end = image->tellp();
                    bytes = end > 0 ? static_cast<std::uint64_t>(end) : 0;
                }
            }
            m_voiceParameterBytes = bytes;
            // Voices the image cannot hold are no longer counted or installed.
            const std::vector<const VSF::VOICEDATA *> skipped = m_generator->GetSkippedVoiceList();
            for (const VSF::VOICEDATA *voice : skipped) {
                const std::string key = m_voiceCompiler ? m_voiceCompiler->lookup(voice) : std::string();
                const std::string text = voice ? toLoggable(*voice) : std::string();
                QMessageLogger("PackCompiler.cpp", __LINE__, "Logger::logSkippedVoices", "default")
                    .debug("%s %s", m_target.modelName().c_str(), text.c_str());
                if (key.empty() || m_caches.count(key) == 0)
                    continue;
                uncount(key);
                m_caches.erase(key);
                m_refused[key] = text + " : left out of the voice image of " + m_target.modelName();
            }
        }
    }
    // Each target's compiler has a worker thread, and so a heap, of its own:
    // what its jobs freed (voices read and dropped, the image built above)
    // goes back to the system now that it is idle, rather than staying with
    // a thread that may not run again for long.
    malloc_trim(0);
    emit _sizesChanged();
}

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
    // A job under way when the wait began told its start before anyone
    // listened: its end is not shown either, so that every job the wait
    // shows is one it shows ending.
    int shown = 0, ended = 0;
    const QMetaObject::Connection connections[] = {
        connect(&m_worker, &Utility::Thread::Thread::done, self,
                [&progress, &ranged](unsigned int remaining) {
                    if (!ranged)
                        progress.reset(0, static_cast<int>(remaining));
                    ranged = true;
                },
                Qt::QueuedConnection),
        connect(self, &PackCompiler::_inProgressFromFarThread, self,
                [&progress, &shown](const QString &title) {
                    ++shown;
                    progress.setMessage(title);
                },
                Qt::QueuedConnection),
        connect(self, &PackCompiler::_outProgressFromFarThread, self,
                [&progress, &shown, &ended](const QString &) {
                    if (ended >= shown)
                        return;
                    ++ended;
                    progress.increment();
                },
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

PackCompiler::VoiceWaveSizes PackCompiler::download() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_generator)
        return VoiceWaveSizes();
    return {m_generator->GetWaveSize_add() & 0xFFFFFFFFu, m_generator->GetWaveSize_installed_used() & 0xFFFFFFFFu,
            m_generator->GetWaveSize_installed_unused() & 0xFFFFFFFFu};
}

PackCompiler::VoiceWaveSizes PackCompiler::stream() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_generator)
        return VoiceWaveSizes();
    return {m_generator->GetWaveSize_add() >> 32, m_generator->GetWaveSize_installed_used() >> 32,
            m_generator->GetWaveSize_installed_unused() >> 32};
}

void PackCompiler::addContentsSize(const std::string &extension, std::uint64_t size, std::uint64_t audio)
{
    m_contentBytes += Instrument::ModelSpec::userAreaSize(m_target.modelName(), extension, size);
    m_audioStyleBytes += audio;
}

void PackCompiler::subContentsSize(const std::string &extension, std::uint64_t size, std::uint64_t audio)
{
    subtract(m_contentBytes, Instrument::ModelSpec::userAreaSize(m_target.modelName(), extension, size));
    subtract(m_audioStyleBytes, audio);
}

bool PackCompiler::isWorkableOnMemory() const
{
    return PackCompilerSettings::isWorkableOnMemory(customInt("Compiler/Buffer/Wave/Limit", 2147483647),
                                                    wholeWaveToBeInstalled());
}

void PackCompiler::swapOut()
{
    waitLoop();
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_voiceCompiler)
        m_voiceCompiler->swapOut();
}

bool PackCompiler::toChunk(const std::shared_ptr<Database::IBlob> &item, IO::ChunkContainer *container) const
{
    if (!item || container == nullptr)
        return false;
    const ICache *cache = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto found = m_caches.find(item->key());
        if (found == m_caches.end() || !found->second)
            return false;
        cache = found->second.get();
    }
    IO::Chunk chunk;
    if (!cache->toBlob(item, m_target, chunk) || chunk.identifier == 0)
        return false;
    container->push_back(std::move(chunk));
    return true;
}

bool PackCompiler::toChunk(const std::string &key, IO::ChunkContainer *container) const
{
    return toChunk(m_packs.query(key), container);
}

bool PackCompiler::loadInstalledWaveInfo(std::istream &in)
{
    waitLoop();
    bool loaded = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_generator) {
            // Kept for the generator the first voice or wave makes.
            const std::shared_ptr<std::iostream> copy = IO::StreamFactory::temporary();
            if (!copy)
                return false;
            *copy << in.rdbuf();
            m_pendingInstalled = copy;
            return true;
        }
        VsfParts::XmlReader reader(in);
        loaded = m_generator->LoadInstalledWaveInfo(reader);
    }
    if (loaded)
        emit sizesChanged();
    return loaded;
}

bool PackCompiler::saveInstalledWaveInfo(std::ostream &out)
{
    waitLoop();
    std::lock_guard<std::mutex> lock(m_mutex);
    bool saved = false;
    {
        VsfParts::XmlWriter writer(out);
        if (m_generator) {
            saved = m_generator->SaveInstalledWaveInfo(writer);
        } else {
            // The empty information of a generator that holds nothing.
            const VSF::VSF_ROMGENERATOR empty(VsfParts::StreamFactory::Empty::instance(), 0, 0,
                                              VSF::UVF_BINARY_VERSION::LatestVersion(), "Corvik5");
            saved = empty.SaveInstalledWaveInfo(writer);
        }
    }
    return saved && static_cast<bool>(out);
}

void PackCompiler::clearInstalledWaveInfo()
{
    waitLoop();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_generator)
            return;
        m_generator->ClearInstalledWaveInfo();
    }
    emit sizesChanged();
}

void PackCompiler::clear()
{
    m_worker.queue().clear();
    waitLoop();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_caches.clear();
    m_counted.clear();
    m_refused.clear();
    m_shrunk.clear();
    m_marks.clear();
    // The next back end starts without installed waves unless handed in again.
    m_pendingInstalled.reset();
    if (m_anonymous && m_generator)
        m_generator->Remove(m_anonymous.get());
    m_generator.reset();
    m_anonymous.reset();
    m_voiceCompiler.reset();
}

void PackCompiler::release()
{
    clear();
    m_contentBytes = 0;
    m_audioStyleBytes = 0;
    m_voiceParameterBytes = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_leftOut.clear();
        m_findings.clear();
    }
    // The voices were read on the worker, in the worker's own heap.
    malloc_trim(0);
}

QStringList PackCompiler::leftOut() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_leftOut;
}

QStringList PackCompiler::findings() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_findings;
}

std::map<std::string, std::string> PackCompiler::refused() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_refused;
}

std::map<std::string, std::string> PackCompiler::shrunk() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::map<std::string, std::string> kits;
    for (const auto &kit : m_shrunk)
        if (m_caches.count(kit.first) != 0)
            kits.insert(kit);
    return kits;
}

std::vector<std::string> PackCompiler::changedSinceCompiled() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::string> changed;
    for (const auto &compiled : m_marks)
        if (m_caches.count(compiled.first) != 0 && contentMarkOf(m_packs, compiled.first) != compiled.second)
            changed.push_back(compiled.first);
    return changed;
}

bool PackCompiler::toHeaders(const Headers &numbers, PPI::Sink &out) const
{
    waitLoop();
    {
        IO::ChunkContainer header;
        PPI::appendHeader(numbers, m_target.spec(), header);
        out.append(header.front());
    }
    RomGenerator *generator = nullptr;
    std::size_t voiceItems = 0;
    std::set<std::string> userWaves;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        generator = m_generator.get();
        for (const auto &cache : m_caches) {
            const auto *voice = dynamic_cast<const VoiceCache *>(cache.second.get());
            if (voice != nullptr && voice->voice())
                ++voiceItems;
        }
        if (m_anonymous)
            VsfFacade::ForEachSample(*m_anonymous,
                                     [&userWaves](std::uint32_t, std::uint32_t, std::uint32_t, VSF::UVF_SAMPLE &sample) {
                                         if (!sample.waveFile.empty())
                                             userWaves.insert(Waves::DataSource::fromVsfKey(sample.waveFile).first);
                                     });
    }
    if (generator == nullptr)
        return true;
    if (generator->GetVoiceROMSize() == 0) {
        if (voiceItems == 0 && userWaves.empty())
            return true;
        // Compiled voices or user waves whose image cannot be made: a file
        // without it would install the voices' setups without the voices,
        // or nothing of the waves, and still say it was written.
        QStringList what;
        if (voiceItems > 0)
            what << QStringLiteral("the %1 compiled voices").arg(voiceItems);
        if (!userWaves.empty())
            what << QStringLiteral("the %1 user waves").arg(userWaves.size());
        const QString line = QStringLiteral("no voice image can be made of ") + what.join(QStringLiteral(" and "));
        logger(Q_FUNC_INFO).critical("%s", qUtf8Printable(line));
        std::lock_guard<std::mutex> lock(m_mutex);
        m_findings << line;
        return false;
    }
    const std::uint64_t estimate = wholeWaveToBeInstalled() * 1024u;
    const std::shared_ptr<std::iostream> voices = IO::StreamFactory::temporary();
    PPI::SectionReport report;
    const bool made = PPI::appendVoices(*generator, m_target.spec(), numbers, voices, out, estimate, &report);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_findings += report.findings;
        m_leftOut += report.skipped;
    }
    if (!made)
        return false;
    if (m_voiceCompiler)
        m_voiceCompiler->log("");
    return true;
}

bool PackCompiler::toHeaders(const Headers &numbers, IO::ChunkContainer &out, Temporary::Memory) const
{
    PPI::ContainerSink sink(out, [] { return waveStream(Temporary::Memory()); });
    return toHeaders(numbers, sink);
}

bool PackCompiler::toHeaders(const Headers &numbers, IO::ChunkContainer &out, Temporary::File) const
{
    PPI::ContainerSink sink(out, [] { return waveStream(Temporary::File()); });
    return toHeaders(numbers, sink);
}

// Gives the installation-file walk access to the compiler's report.
struct PackCompilerReport {
    static void reset(const PackCompiler &compiler)
    {
        std::lock_guard<std::mutex> lock(compiler.m_mutex);
        compiler.m_leftOut.clear();
        compiler.m_findings.clear();
    }
    static void leftOut(const PackCompiler &compiler, const QString &line)
    {
        std::lock_guard<std::mutex> lock(compiler.m_mutex);
        compiler.m_leftOut << line;
    }
};

namespace PPI {

namespace {

// The header and the sections into the sink, then, unless `proceed` says
// otherwise, one "PACK" per pack. False when the sections could not be made
// or `proceed` stopped it.
bool build(const PackCompiler::Headers &headers, const DataSource &packs, const Target::Proxy &target,
           const PackCompiler &compiler, IProgressSender &progress, Sink &out, const std::function<bool()> &proceed)
{
    struct Finish {
        IProgressSender &progress;
        ~Finish() { progress.finish(); }
    } finish{progress};
    try {
        PackCompilerReport::reset(compiler);
        progress.reset(0, 1);
        progress.setMessage(QCoreApplication::translate("QObject", "Making..."));
        const bool made = compiler.toHeaders(headers, out);
        progress.finish();
        if (!made || (proceed && !proceed()))
            return false;
    } catch (const std::exception &e) {
        logger(Q_FUNC_INFO).critical("%s", e.what());
        throw;
    }
    try {
        // Items selected but never compiled: refused at queueing, unreadable
        // for the model, or left out of the voice image.
        for (const auto &refused : compiler.refused())
            PackCompilerReport::leftOut(compiler, QString::fromStdString(refused.first + " : " + refused.second));
        progress.reset(0, static_cast<int>(compiler.size()));
        const std::vector<Database::KeyType> leftOut = appendPacks(
            packs, target.spec(), [&compiler](const Database::KeyType &key) { return compiler.isExist(key); },
            [&compiler](const Database::KeyType &key, IO::ChunkContainer &items) {
                return compiler.toChunk(key, &items);
            },
            progress, out);
        for (const Database::KeyType &key : leftOut)
            PackCompilerReport::leftOut(compiler, QString::fromStdString(key + " : gave no item chunk"));
    } catch (const std::exception &e) {
        logger(Q_FUNC_INFO).critical("%s", e.what());
        throw;
    }
    return true;
}

// The whole file in the container, its wave image made in the stream of the
// tag's form.
template <typename Temp>
bool toContainer(const PackCompiler::Headers &headers, const DataSource &packs, const Target::Proxy &target,
                 const PackCompiler &compiler, IProgressSender &progress, IO::ChunkContainer &out)
{
    ContainerSink sink(out, [] { return waveStream(Temp()); });
    return build(headers, packs, target, compiler, progress, sink, nullptr) && !out.empty();
}

} // namespace

template <>
bool toChunks<PackCompiler::Temporary::Memory>(const PackCompiler::Headers &headers, const DataSource &packs,
                                               const Target::Proxy &target, const PackCompiler &compiler,
                                               IProgressSender &progress, IO::ChunkContainer &out)
{
    return toContainer<PackCompiler::Temporary::Memory>(headers, packs, target, compiler, progress, out);
}

template <>
bool toChunks<PackCompiler::Temporary::File>(const PackCompiler::Headers &headers, const DataSource &packs,
                                             const Target::Proxy &target, const PackCompiler &compiler,
                                             IProgressSender &progress, IO::ChunkContainer &out)
{
    return toContainer<PackCompiler::Temporary::File>(headers, packs, target, compiler, progress, out);
}

bool toSink(const PackCompiler::Headers &headers, const DataSource &packs, const Target::Proxy &target,
            const PackCompiler &compiler, IProgressSender &progress, Sink &out, const std::function<bool()> &proceed)
{
    return build(headers, packs, target, compiler, progress, out, proceed);
}

bool appendVoices(PackCompiler::RomGenerator &generator, const Target::Spec &spec,
                  const PackCompiler::Headers &headers, const std::shared_ptr<std::iostream> &voices,
                  const std::shared_ptr<std::iostream> &waves, IO::ChunkContainer &out, std::uint64_t estimate,
                  SectionReport *report)
{
    ContainerSink sink(out, [waves] { return waves; });
    return appendVoices(generator, spec, headers, voices, sink, estimate, report);
}

bool appendVoices(PackCompiler::RomGenerator &generator, const Target::Spec &spec,
                  const PackCompiler::Headers &headers, const std::shared_ptr<std::iostream> &voices, Sink &out,
                  std::uint64_t estimate, SectionReport *report)
{
    const std::shared_ptr<std::ostream> waves = voices ? out.waveImage(spec.romType) : nullptr;
    if (!voices || !waves)
        return false;
    VsfFacade::IEventLogger *events = VsfFacade::eventLoggerInstance();
    events->resetLog();
    const auto failed = [&generator] {
        const std::uint64_t total = generator.GetTotalWaveSize();
        logger(Q_FUNC_INFO).warning("waves %llu", static_cast<unsigned long long>((total & 0xFFFFFFFFu) + (total >> 32)));
        return false;
    };
    if (headers.download > 0xFFFFFFFFu || headers.stream > 0xFFFFFFFFu)
        return failed();
    VSF::WAVEROM_OFFSET_SET offsets;
    offsets.download = static_cast<std::uint32_t>(headers.download);
    offsets.stream = static_cast<std::uint32_t>(headers.stream);
    if (!generator.MakeRom(*voices, *waves, offsets, true)) {
        if (generator.GetImageFailure() == VSF::VSF_ROMGENERATOR::IMAGE_FAILURE_UNKNOWN_LINEAR_FORM)
            throw PackCompiler::UnknownLinearFormException();
        return failed();
    }
    // Too many waveforms is a count: the clamp notice of the voice library
    // also comes from an element that names no waveform at all.
    const std::uint64_t waveforms = generator.GetImageWaveformCount();
    if (waveforms > imageWaveformLimit) {
        logger(Q_FUNC_INFO).critical("waveforms %llu over %llu", static_cast<unsigned long long>(waveforms),
                                     static_cast<unsigned long long>(imageWaveformLimit));
        throw PackCompiler::TooManyWaveformException();
    }
    voices->flush();
    waves->flush();
    SectionReport local;
    SectionReport &found = report ? *report : local;
    const bool clamped = events->haveLogged(VsfFacade::Error::TooManyWaveforms);
    const std::pair<std::uint64_t, std::uint64_t> sizes = out.appendWaves(spec.romType);
    const std::uint64_t wave = sizes.first + sizes.second;
    if (wave > estimate) {
        const QString line = QStringLiteral("WAVE over actual:%1 to estimation:%2").arg(wave).arg(estimate);
        logger(Q_FUNC_INFO).critical("%s", qUtf8Printable(line));
        found.findings << line;
    }
    if (sizes.first > spec.waveCapacity) {
        const QString line = QStringLiteral("WAVE over %1/%2").arg(sizes.first).arg(spec.waveCapacity);
        logger(Q_FUNC_INFO).critical("%s", qUtf8Printable(line));
        found.findings << line;
    }
    IO::ChunkContainer voiceSection;
    const std::uint64_t voiceBytes = PackFile::toVprm(spec.romType, voices, voiceSection);
    for (const IO::Chunk &chunk : voiceSection)
        out.append(chunk);
    if (voiceBytes > spec.voiceParameterCapacity) {
        const QString line = QStringLiteral("VPRM over %1/%2").arg(voiceBytes).arg(spec.voiceParameterCapacity);
        logger(Q_FUNC_INFO).critical("%s", qUtf8Printable(line));
        found.findings << line;
    }
    if (clamped) {
        const QString line = QStringLiteral("waveform number out of range: an element that names no waveform plays waveform 0");
        logger(Q_FUNC_INFO).critical("%s", qUtf8Printable(line));
        found.findings << line;
    }
    for (const VSF::VOICEDATA *voice : generator.GetSkippedVoiceList()) {
        const std::string text = spec.model + " " + (voice ? PackCompiler::toLoggable(*voice) : std::string());
        logger(Q_FUNC_INFO).critical("%s", text.c_str());
        found.skipped << QString::fromStdString(text);
    }
    return true;
}

} // namespace PPI
} // namespace Application
