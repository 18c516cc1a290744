#pragma once
// Stand-in for the pack compiler and the installation-file writer (see
// README.md here), behind the interface the install targets call. Its worker
// thread really runs the queued jobs, so selections compile in the
// background and the compiler reports `compiled` and `sizesChanged` as the
// real one does; but a job only records which items and user waves are
// selected and the content and audio-style bytes they take. There is no ROM
// generator: no voice or wave is compiled and every wave size is 0; the
// installation file holds the header and the packs' items other than voices.

#include "Application/Core/Progress.h"
#include "Application/IO/Chunk.h"
#include "Application/IO/FileSystem.h"
#include "Application/Utility/Thread.h"
#include "Database/DataSource.h"
#include "Include/Database/Interfaces.h"
#include "vsf/voicerom/vsf_waverom_cache.h"

#include <QObject>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <istream>
#include <map>
#include <memory>
#include <mutex>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Application {

namespace Target {
class Proxy;
}

class PackCompiler : public QObject {
    Q_OBJECT
public:
    // Three wave sizes of one area, in units of 1,024 bytes.
    struct VoiceWaveSizes {
        std::uint64_t toAdd = 0;
        std::uint64_t installedUsed = 0;
        std::uint64_t installedUnused = 0;

        bool over(std::uint64_t capacity, std::uint64_t alignment) const;
        VoiceWaveSizes wrap(std::uint64_t capacity, std::uint64_t alignment) const;
        bool needsPurge(std::uint64_t capacity, std::uint64_t alignment) const;
    };

    // The header numbers of one installation.
    struct Headers {
        std::uint32_t XPID = 0;
        std::uint32_t XPIP = 0;
        std::uint64_t download = 0;
        std::uint64_t stream = 0;
        // Moves both offsets past the waves of the written container.
        Headers &add(const Target::Proxy &target, const IO::ChunkContainer &written);
    };

    struct Temporary {
        struct Memory {
        };
        struct File {
        };
    };
    class TooManyWaveformException {
    };
    struct Source {
        struct Waves {
        };
    };
    // One compiled item (Application/PackCompiler/ContentCache.h).
    class ICache;

    using Queue = Utility::Thread::Queue;
    using LockProxy = Utility::Thread::Detail::LockProxy<Utility::Thread::Detail::Jobs *>;

    PackCompiler(const Database::IStorage &packs, const Database::IStorage &waves, const Target::Proxy &target);
    ~PackCompiler() override;

    Queue &queue() { return m_worker.queue(); }

    bool pushContent(const std::shared_ptr<Database::IBlob> &item, Queue *queue);
    bool pushContent(const std::shared_ptr<Database::IBlob> &item, LockProxy *queue);
    bool pushWave(const std::shared_ptr<Database::IBlob> &wave, Queue *queue);
    bool pushWave(const std::shared_ptr<Database::IBlob> &wave, LockProxy *queue);
    bool eraseContent(const std::shared_ptr<Database::IBlob> &item, Queue *queue);
    bool eraseContent(const std::shared_ptr<Database::IBlob> &item, LockProxy *queue);
    bool eraseWave(const std::shared_ptr<Database::IBlob> &wave, Queue *queue);
    bool eraseWave(const std::shared_ptr<Database::IBlob> &wave, LockProxy *queue);

    // Wait until the queue is empty, keeping events (but user input) flowing.
    void sync() const;
    void sync(IProgressSender &progress) const;

    bool isExist(const std::string &key) const;
    std::uint64_t size() const;
    std::vector<std::string> keys() const;
    // Appends the compiled chunk of the item; false without a compiled item
    // or when it gives no chunk.
    bool toChunk(const std::shared_ptr<Database::IBlob> &item, IO::ChunkContainer *container) const;

    VoiceWaveSizes download() const { return waveSizes().first; }
    VoiceWaveSizes stream() const { return waveSizes().second; }
    std::uint64_t wholeWaveToBeInstalled() const { return download().toAdd + stream().toAdd; }
    // Without a ROM generator no wave is sized: tests give every compiler the
    // wave sizes they need (download, stream).
    static std::pair<VoiceWaveSizes, VoiceWaveSizes> &waveSizes();
    std::uint64_t audioStyleWaveToBeInstalled() const { return (m_audioStyleBytes + 1023) / 1024; }
    std::uint64_t voiceParameterToBeInstalled() const { return 0; }
    std::uint64_t contentToBeInstalled() const { return m_contentBytes; }

    // Whether the waves to install are built in memory: below the limit
    // setting "Compiler/Buffer/Wave/Limit" (bytes; negative never limits).
    bool isWorkableOnMemory() const;
    void swapOut() { sync(); }

    bool loadInstalledWaveInfo(std::istream &in);
    bool saveInstalledWaveInfo(std::ostream &out);
    void clearInstalledWaveInfo();

    void clear();

    // What the last installation file left out, and its capacity findings:
    // none here, since nothing is compiled.
    QStringList leftOut() const { return QStringList(); }
    QStringList findings() const { return QStringList(); }

signals:
    void compiled(unsigned int remaining);
    void sizesChanged();
    void _sizesChanged();
    // The start and the end of a compile job, for a waiting sync(progress).
    void _inProgressFromFarThread(QString title);
    void _outProgressFromFarThread(QString);

private:
    struct Cache {
        std::uint64_t size = 0;
        std::uint64_t audio = 0;
        std::string extension;
        // The compiled item (none for a voice here).
        std::shared_ptr<const ICache> compiled;
    };
    template <typename Q>
    bool queueContent(const std::shared_ptr<Database::IBlob> &item, Q *queue, bool add);
    template <typename Q>
    bool queueWave(const std::shared_ptr<Database::IBlob> &wave, Q *queue, bool add);
    void waitLoop() const;

    const Database::IStorage &m_packs;
    const Database::IStorage &m_waves;
    const Target::Proxy &m_target;
    mutable Utility::Thread::Thread m_worker;
    mutable std::mutex m_mutex;
    std::map<std::string, Cache> m_caches;
    std::set<std::string> m_waveKeys;
    std::atomic<std::uint64_t> m_contentBytes{0};
    std::atomic<std::uint64_t> m_audioStyleBytes{0};
    VSF::WaveRomCache m_installed;
};

namespace PPI {

// The whole installation file for the target (here: header and packs, no
// sections, no voices).
template <typename Temporary>
bool toChunks(const PackCompiler::Headers &headers, const DataSource &packs, const Target::Proxy &target,
              const PackCompiler &compiler, IProgressSender &progress, IO::ChunkContainer &out);
template <>
bool toChunks<PackCompiler::Temporary::Memory>(const PackCompiler::Headers &, const DataSource &, const Target::Proxy &,
                                               const PackCompiler &, IProgressSender &, IO::ChunkContainer &);
template <>
bool toChunks<PackCompiler::Temporary::File>(const PackCompiler::Headers &, const DataSource &, const Target::Proxy &,
                                             const PackCompiler &, IProgressSender &, IO::ChunkContainer &);

} // namespace PPI
} // namespace Application

// The header, the sections and the file writing are the real ones.
#include "Application/PackCompiler/InstallationFile.h"
