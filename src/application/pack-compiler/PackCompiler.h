#pragma once
// The pack compiler of one install target: keeps the compiled form of every
// content item and user wave selected for the target and the sizes the
// installation will take on the instrument. Selections and deselections
// queue jobs that run one at a time on the compiler's worker thread; voices
// and user waves register with the ROM generator of the target's chip. When
// the queue runs dry, a finishing job measures the voice-parameter image,
// drops the voices it cannot hold and reports that the sizes changed.
//
// The owner (the install target) queues and reads on its own thread. Jobs
// and the generator's size queries share one mutex; the byte totals are
// atomic, so the size getters may run while jobs change them. Everything
// else (caches, chunks, installed-wave records) is read after a wait.

#include "foundation/core/ContentId.h"
#include "foundation/core/Progress.h"
#include "foundation/io/Chunk.h"
#include "foundation/utility/Thread.h"
#include "database/DataSource.h"
#include "foundation/store/Interfaces.h"
#include "vsf/voicerom/vsf_romgen.h"

#include <QObject>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <functional>
#include <istream>
#include <map>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace VSF {
class VOICEDATA;
class XML_STREAM_READER;
class XML_STREAM_WRITER;
}

namespace Application {

namespace Target {
class Proxy;
struct Spec;
}

namespace Voice {
class Compiler;
}

namespace PPI {
class Sink;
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
    // The images need a wave in a form the target's chip is not known to
    // take (the linear form on the TGL4 chip).
    class UnknownLinearFormException {
    };
    struct Source {
        struct Waves {
        };
    };
    // One compiled item (application/pack-compiler/ContentCache.h).
    class ICache;

    // What the compiler uses of the ROM generator of the target's chip
    // (VSF::VSF_ROMGENERATOR), so that tests can stand a fake in for it.
    class RomGenerator {
    public:
        virtual ~RomGenerator() = default;
        virtual bool Add(VSF::VOICEDATA *voice) = 0;
        virtual bool Remove(VSF::VOICEDATA *voice) noexcept = 0;
        virtual std::uint64_t GetWaveSize_add() const = 0;
        virtual std::uint64_t GetWaveSize_installed_used() const = 0;
        virtual std::uint64_t GetWaveSize_installed_unused() const = 0;
        virtual std::uint64_t GetTotalWaveSize() const = 0;
        virtual std::uint64_t GetVoiceROMSize() = 0;
        virtual bool MakeVoiceRom(std::ostream &out, bool tolerant) = 0;
        virtual bool MakeRom(std::ostream &voices, std::ostream &waves, const VSF::WAVEROM_OFFSET_SET &offsets,
                             bool tolerant) = 0;
        virtual const std::vector<const VSF::VOICEDATA *> &GetSkippedVoiceList() const = 0;
        // Why the last MakeRom made no images, where the generator knows.
        virtual VSF::VSF_ROMGENERATOR::IMAGE_FAILURE GetImageFailure() const
        {
            return VSF::VSF_ROMGENERATOR::IMAGE_FAILURE_NONE;
        }
        // The waveforms the last image numbered: every waveform of each
        // registered voice it did not leave out, numbered in one run.
        virtual std::uint64_t GetImageWaveformCount() const = 0;
        virtual bool LoadInstalledWaveInfo(VSF::XML_STREAM_READER &reader) = 0;
        virtual bool SaveInstalledWaveInfo(VSF::XML_STREAM_WRITER &writer) const = 0;
        virtual void ClearInstalledWaveInfo() = 0;
    };
    // Makes the generator for a target; the default makes the real one.
    using GeneratorMaker = std::function<std::unique_ptr<RomGenerator>(const Target::Spec &spec)>;
    // Replaces the maker for every compiler made later (null: the real one);
    // answers the one before.
    static GeneratorMaker setGeneratorMaker(GeneratorMaker maker);
    // The real generator of a target.
    static std::unique_ptr<RomGenerator> makeGenerator(const Target::Spec &spec);

    using Queue = Utility::Thread::Queue;
    using LockProxy = Utility::Thread::Detail::LockProxy<Utility::Thread::Detail::Jobs *>;

    PackCompiler(const Database::IStorage &packs, const Database::IStorage &waves, const Target::Proxy &target);
    ~PackCompiler() override;
    // Stops the worker: the job it runs ends, no other starts. The
    // compiler's state stays for its owner to take down.
    void halt();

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

    // Results, read after a wait.
    using Caches = std::map<std::string, std::unique_ptr<ICache>>;
    Caches::const_iterator begin() const { return m_caches.begin(); }
    Caches::const_iterator end() const { return m_caches.end(); }
    bool isExist(const std::string &key) const;
    std::uint64_t size() const;
    // Appends the compiled chunk of the item; false without a compiled item
    // or when it gives no chunk.
    bool toChunk(const std::shared_ptr<Database::IBlob> &item, IO::ChunkContainer *container) const;
    bool toChunk(const std::string &key, IO::ChunkContainer *container) const;
    bool isOverflow() const { return false; }
    bool acceptableVoiceContent(const std::shared_ptr<Database::IBlob> &) const { return true; }

    VoiceWaveSizes download() const;
    VoiceWaveSizes stream() const;
    std::uint64_t wholeWaveToBeInstalled() const { return download().toAdd + stream().toAdd; }
    std::uint64_t audioStyleWaveToBeInstalled() const { return (m_audioStyleBytes.load() + 1023) / 1024; }
    std::uint64_t voiceParameterToBeInstalled() const { return m_voiceParameterBytes.load(); }
    std::uint64_t contentToBeInstalled() const { return m_contentBytes.load(); }
    void addContentsSize(const std::string &extension, std::uint64_t size, std::uint64_t audio);
    void subContentsSize(const std::string &extension, std::uint64_t size, std::uint64_t audio);

    // Whether the waves to install are built in memory: below the limit
    // setting "Compiler/Buffer/Wave/Limit" (bytes; negative never limits).
    bool isWorkableOnMemory() const;
    // Moves the voice compiler's in-memory streams out to temporary files.
    void swapOut();

    bool loadInstalledWaveInfo(std::istream &in);
    bool saveInstalledWaveInfo(std::ostream &out);
    void clearInstalledWaveInfo();

    // Drops every pending job and all compiled state.
    void clear();
    // Drops every pending job, all compiled state and the totals it counted,
    // and gives the freed memory back to the system; the worker stays. The
    // compiler of an install target set aside holds nothing then, and
    // compiles the selection again when it is queued again.
    void release();

    // Appends the header and the wave and voice sections to `out` (none
    // without a generator or a voice image); false when the images could
    // not be made. Throws TooManyWaveformException and
    // UnknownLinearFormException.
    bool toHeaders(const Headers &headers, IO::ChunkContainer &out, Temporary::Memory) const;
    bool toHeaders(const Headers &headers, IO::ChunkContainer &out, Temporary::File) const;
    // The same into the sink, which holds or writes the wave image.
    bool toHeaders(const Headers &headers, PPI::Sink &out) const;

    // What the last installation file left out (item keys or voices, with
    // why) and its capacity findings; kept for the export command.
    QStringList leftOut() const;
    QStringList findings() const;
    // Items refused at queueing or left uncompiled by their job: key -> why.
    std::map<std::string, std::string> refused() const;
    // Compiled drum kits whose keys beyond the model's the compile deleted:
    // key -> title.
    std::map<std::string, std::string> shrunk() const;
    // The keys of compiled items whose content the store changed since they
    // were compiled, read after a wait.
    std::vector<std::string> changedSinceCompiled() const;

    // The voice text the skipped-voice logs use: "#MSB-LSB-PC name".
    static std::string toLoggable(const VSF::VOICEDATA &voice);

    // The generator, for reading after a wait (null before any voice or wave).
    RomGenerator *generator() const { return m_generator.get(); }

signals:
    void compiled(unsigned int remaining);
    void sizesChanged();
    void _sizesChanged();
    // The start and the end of a compile job, for a waiting sync(progress).
    void _inProgressFromFarThread(QString title);
    void _outProgressFromFarThread(QString);

private:
    friend struct PackCompilerReport;

    template <typename Q>
    bool queueContent(const std::shared_ptr<Database::IBlob> &item, Q *queue);
    // The steps of an item's compile.
    // The bank-select LSB an item of a pack archive takes; false, the item
    // refused, when its pack has none.
    bool bankOf(int packLsb, const std::string &key, const std::string &title, std::uint8_t *lsb);
    // The jobs on the worker: a voice compiled for the target, other
    // content kept as it is; neither runs again for an item compiled.
    void compileVoice(const Database::Tag &tag, const std::shared_ptr<Database::IBlob> &item, Voice::Compiler &voices,
                      bool voiceFlag, ContentId::Type kind, RomGenerator &generator, std::uint8_t lsb);
    void cacheContent(const Database::Tag &tag, const std::shared_ptr<Database::IBlob> &item, std::uint64_t size,
                      std::uint8_t lsb, ContentId::Type kind);
    template <typename Q>
    bool queueWave(const std::shared_ptr<Database::IBlob> &wave, Q *queue);
    template <typename Q>
    bool queueEraseContent(const std::shared_ptr<Database::IBlob> &item, Q *queue);
    template <typename Q>
    bool queueEraseWave(const std::shared_ptr<Database::IBlob> &wave, Q *queue);
    bool build();
    void finish();
    void waitLoop() const;

    // The user-area and audio-style bytes a cache added to the totals, taken
    // back when it goes.
    struct Counted {
        std::uint64_t userArea = 0;
        std::uint64_t audio = 0;
    };
    void uncount(const std::string &key);

    const Database::IStorage &m_packs;
    const Database::IStorage &m_waves;
    const Target::Proxy &m_target;
    mutable Utility::Thread::Thread m_worker;
    // Held by every job, by the generator's size queries and while the
    // owner builds or drops the back end.
    mutable std::mutex m_mutex;
    std::unique_ptr<Voice::Compiler> m_voiceCompiler;
    std::unique_ptr<RomGenerator> m_generator;
    std::shared_ptr<VSF::VOICEDATA> m_anonymous;
    Caches m_caches;
    std::map<std::string, Counted> m_counted;
    std::map<std::string, std::string> m_refused;
    std::map<std::string, std::string> m_shrunk;
    // The store's content mark of each compiled item when it was compiled.
    std::map<std::string, std::uint64_t> m_marks;
    std::atomic<std::uint64_t> m_audioStyleBytes{0};
    std::atomic<std::uint64_t> m_contentBytes{0};
    std::atomic<std::uint64_t> m_voiceParameterBytes{0};
    std::shared_ptr<std::iostream> m_pendingInstalled;
    // The report of the last installation file.
    mutable QStringList m_leftOut;
    mutable QStringList m_findings;
};

namespace PPI {

// The whole installation file for the target: header, wave and voice
// sections, one "PACK" per pack with compiled items. True when the output
// holds a chunk. What was left out and the capacity findings go to the
// compiler's report (`leftOut`, `findings`).
template <typename Temporary>
bool toChunks(const PackCompiler::Headers &headers, const DataSource &packs, const Target::Proxy &target,
              const PackCompiler &compiler, IProgressSender &progress, IO::ChunkContainer &out);
template <>
bool toChunks<PackCompiler::Temporary::Memory>(const PackCompiler::Headers &, const DataSource &, const Target::Proxy &,
                                               const PackCompiler &, IProgressSender &, IO::ChunkContainer &);
template <>
bool toChunks<PackCompiler::Temporary::File>(const PackCompiler::Headers &, const DataSource &, const Target::Proxy &,
                                             const PackCompiler &, IProgressSender &, IO::ChunkContainer &);

// The same into the sink, as it is made: the header and the sections, then,
// when `proceed` (asked once the sections are appended; null: always) says
// so, one "PACK" per pack. False when the sections could not be made or
// `proceed` stopped it; the sink tells whether all went out.
bool toSink(const PackCompiler::Headers &headers, const DataSource &packs, const Target::Proxy &target,
            const PackCompiler &compiler, IProgressSender &progress, Sink &out, const std::function<bool()> &proceed);

// The capacity findings and skipped voices of building the sections.
struct SectionReport {
    QStringList findings;
    QStringList skipped;
};

// The waveforms one voice image can number (0..32767).
constexpr std::uint64_t imageWaveformLimit = 32768;

// Builds the voice and wave images with the generator and appends their
// sections; false when a stream is missing, an offset does not fit 32 bits
// or the images cannot be made. Throws TooManyWaveformException when the
// image numbers more waveforms than imageWaveformLimit, and
// UnknownLinearFormException when a wave is in a form the chip is not known
// to take. A waveform number
// the voice library had to bring into range otherwise (an element that names
// no waveform) is a finding.
bool appendVoices(PackCompiler::RomGenerator &generator, const Target::Spec &spec,
                  const PackCompiler::Headers &headers, const std::shared_ptr<std::iostream> &voices,
                  const std::shared_ptr<std::iostream> &waves, IO::ChunkContainer &out, std::uint64_t estimate,
                  SectionReport *report = nullptr);
// The same into the sink, the wave image made in the sink's stream.
bool appendVoices(PackCompiler::RomGenerator &generator, const Target::Spec &spec,
                  const PackCompiler::Headers &headers, const std::shared_ptr<std::iostream> &voices, Sink &out,
                  std::uint64_t estimate, SectionReport *report = nullptr);

} // namespace PPI
} // namespace Application

// The header, the sections and the file writing.
#include "InstallationFile.h"
#include "InstallationSink.h"
