#pragma once
// The voice back end's stream factories: a store of anonymous waves that
// lives in memory and moves out into temporary files on request, and a
// cascade that reads through several factories in turn and writes through
// the first.

#include "foundation/io/FileSystem.h"
#include "vsf/voice-base/vsf_xml_stream.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Application {
namespace Voice {
namespace Streams {

namespace KeyProvider {

class Interface {
public:
    virtual ~Interface() = default;
    // The next name; never the same twice.
    virtual std::string generate() = 0;
};

// "1", "2", "3", ...
class Serial : public Interface {
public:
    std::string generate() override;

private:
    std::uint32_t next_ = 1;
};

}  // namespace KeyProvider

// Waves written by the voice library, named by the store when their stream
// is closed and readable by that name; kept in memory until swapOut moves
// them into files of the folder. Destroying the store deletes its files. No
// lock: one thread at a time.
class Temporary : public VSF::IOSTREAM_FACTORY {
public:
    struct Statistic {
        std::uint64_t buffers = 0;       // waves held in memory
        std::uint64_t bytes = 0;         // their bytes
        std::uint64_t files = 0;         // waves swapped out
        std::uint64_t swappedBytes = 0;  // their bytes
    };

    explicit Temporary(const IO::FileSystem::Path &folder);
    ~Temporary() override;
    Temporary(const Temporary &) = delete;
    Temporary &operator=(const Temporary &) = delete;

    VSF::IStream *CreateIStream(const VSF::String &name) override;
    void DestroyIStream(VSF::IStream *stream) override;
    VSF::OStream *CreateOStream() override;
    VSF::String DestroyOStream(VSF::OStream *stream) override;
    VSF::IOStream *CreateIOStream(const VSF::String &name) override;
    VSF::String DestroyIOStream(VSF::IOStream *stream) override;
    VSF::XML_STREAM_READER *CreateXMLStreamReader(VSF::IStream &in) override;
    void DestroyXMLStreamReader(VSF::XML_STREAM_READER *reader) override;
    VSF::XML_STREAM_WRITER *CreateXMLStreamWriter(VSF::OStream &out) override;
    void DestroyXMLStreamWriter(VSF::XML_STREAM_WRITER *writer) override;

    // Moves every wave held in memory into a file of the folder. A wave
    // whose file cannot be written whole stays in memory (and its file is
    // removed), with a warning naming it.
    Temporary &swapOut();
    // From now on, a wave closed while the waves in memory come to more
    // than `bytes` moves them all out as swapOut does; 0 (the default)
    // keeps them in memory until swapOut.
    Temporary &setMemoryBudget(std::uint64_t bytes);
    // Adds the counts of the store to `s` (callers pass zeros).
    void statistic(Statistic *s) const;

private:
    using Buffer = std::vector<char>;
    using BufferPtr = std::shared_ptr<Buffer>;

    std::unique_ptr<KeyProvider::Interface> keys_;
    IO::FileSystem::Path folder_;
    std::map<VSF::String, IO::FileSystem::Path> swapFiles_;
    std::map<VSF::String, BufferPtr> buffers_;
    std::map<const std::basic_ios<char> *, std::shared_ptr<std::basic_ios<char>>> open_;
    std::map<const std::basic_ios<char> *, VSF::String> writing_;
    std::uint64_t total_ = 0;
    std::uint64_t inMemory_ = 0;
    std::uint64_t budget_ = 0;
};

// Reads are tried on each factory in turn (first those whose predicate
// accepts the name, then all); everything else goes to the first factory,
// the primary (the empty factory when there is none).
class Cuscade : public VSF::IOSTREAM_FACTORY {
public:
    using Predicate = std::function<bool(const VSF::String &)>;

    Cuscade() = default;
    explicit Cuscade(std::shared_ptr<Temporary> first);
    Cuscade &push_back(std::shared_ptr<VSF::IOSTREAM_FACTORY> factory, Predicate predicate = Predicate());
    VSF::IOSTREAM_FACTORY &primary() const;

    VSF::IStream *CreateIStream(const VSF::String &name) override;
    void DestroyIStream(VSF::IStream *stream) override;
    VSF::OStream *CreateOStream() override;
    VSF::String DestroyOStream(VSF::OStream *stream) override;
    VSF::IOStream *CreateIOStream(const VSF::String &name) override;
    VSF::String DestroyIOStream(VSF::IOStream *stream) override;
    VSF::XML_STREAM_READER *CreateXMLStreamReader(VSF::IStream &in) override;
    void DestroyXMLStreamReader(VSF::XML_STREAM_READER *reader) override;
    VSF::XML_STREAM_WRITER *CreateXMLStreamWriter(VSF::OStream &out) override;
    void DestroyXMLStreamWriter(VSF::XML_STREAM_WRITER *writer) override;

private:
    std::vector<std::pair<Predicate, std::shared_ptr<VSF::IOSTREAM_FACTORY>>> entries_;
};

}  // namespace Streams
}  // namespace Voice
}  // namespace Application
