#include "VoiceStreams.h"

#include "foundation/core/Leftovers.h"
#include "foundation/io/detail/AsOutputBuf.h"
#include "foundation/io/StreamFactory.h"
#include "application/voice/VsfStreams.h"

#include <QtGlobal>

#include <iterator>

namespace Application {
namespace Voice {
namespace Streams {

namespace KeyProvider {

std::string Serial::generate()
{
    return std::to_string(next_++);
}

}  // namespace KeyProvider

namespace {

using Path = IO::FileSystem::Path;

// Removes a swap file; the first check that fails is reported.
void clean(const Path &path)
{
    if (!IO::FileSystem::isExist(path)) {
        qCritical("%s", path.c_str());
        return;
    }
    if (!IO::FileSystem::isFile(path)) {
        qCritical("%s", path.c_str());
        return;
    }
    if (!IO::FileSystem::remove(path))
        qCritical("%s", path.c_str());
}

// Writes one wave into a new file of the folder, named for this run, which
// owns it; false (and no file) when the file cannot be written whole.
bool writeAside(const Path &folder, const std::vector<char> &bytes, Path *written)
{
    const Path path = IO::FileSystem::uniquePath(
        folder, IO::FileSystem::toPath(Leftovers::temporaryName(QStringLiteral("wave"), folder.toQString())));
    if (path.empty())
        return false;
    bool whole = false;
    {
        std::shared_ptr<std::ostream> out = IO::StreamFactory::outputStream(path);
        if (out) {
            out->write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            out->flush();
            whole = static_cast<bool>(*out);
        }
    }
    // The close is the last write: read back the size the file ended with.
    if (whole) {
        std::shared_ptr<std::istream> in = IO::StreamFactory::inputStream(path);
        whole = in && IO::Stream::length(*in) == static_cast<std::int64_t>(bytes.size());
    }
    if (!whole) {
        clean(path);
        return false;
    }
    *written = path;
    return true;
}

}  // namespace

Temporary::Temporary(const IO::FileSystem::Path &folder)
    : keys_(std::make_unique<KeyProvider::Serial>()), folder_(folder)
{
}

Temporary::~Temporary()
{
    writing_.clear();
    open_.clear();
    buffers_.clear();
    for (const auto &file : swapFiles_)
        clean(file.second);
    swapFiles_.clear();
}

VSF::IStream *Temporary::CreateIStream(const VSF::String &name)
{
    try {
        const auto buffer = buffers_.find(name);
        if (buffer != buffers_.end() && buffer->second) {
            BufferPtr bytes = buffer->second;
            auto *direct = new IO::Detail::AsDirectBuf<char>(bytes->data(), bytes->size());
            std::shared_ptr<std::istream> stream =
                IO::StreamFactory::customStream<std::istream>(direct, bytes);
            if (!stream)
                return nullptr;
            open_[stream.get()] = stream;
            return stream.get();
        }
        const auto file = swapFiles_.find(name);
        if (file != swapFiles_.end()) {
            std::shared_ptr<std::istream> stream = IO::StreamFactory::inputStream(file->second);
            if (!stream)
                return nullptr;
            open_[stream.get()] = stream;
            return stream.get();
        }
    } catch (...) {
    }
    return nullptr;
}

void Temporary::DestroyIStream(VSF::IStream *stream)
{
    open_.erase(stream);
}

VSF::OStream *Temporary::CreateOStream()
{
    try {
        const VSF::String name = keys_->generate();
        if (name.empty())
            return nullptr;
        BufferPtr bytes = std::make_shared<Buffer>();
        using Inserter = std::back_insert_iterator<Buffer>;
        auto *buffer = new IO::Detail::AsOutputBuf<Inserter>(std::back_inserter(*bytes), std::ios_base::out);
        std::shared_ptr<std::ostream> stream = IO::StreamFactory::customStream<std::ostream>(buffer, bytes);
        if (!stream)
            return nullptr;
        open_[stream.get()] = stream;
        writing_[stream.get()] = name;
        buffers_[name] = bytes;
        return stream.get();
    } catch (...) {
        return nullptr;
    }
}

VSF::String Temporary::DestroyOStream(VSF::OStream *stream)
{
    // The key is taken while the stream lives: reaching its stream base (a
    // virtual base) reads the object, which the erase from open_ deletes.
    const std::basic_ios<char> *const key = stream;
    VSF::String name;
    const auto found = writing_.find(key);
    if (found != writing_.end()) {
        name = found->second;
        writing_.erase(found);
    }
    open_.erase(key);  // closing flushes the stream into its vector
    if (name.empty())
        return name;
    const auto buffer = buffers_.find(name);
    if (buffer != buffers_.end() && buffer->second) {
        total_ += buffer->second->size();
        inMemory_ += buffer->second->size();
        buffer->second->shrink_to_fit();
    }
    if (budget_ != 0 && inMemory_ > budget_)
        swapOut();
    return name;
}

VSF::IOStream *Temporary::CreateIOStream(const VSF::String &name)
{
    qCritical("%s", name.c_str());
    return nullptr;
}

VSF::String Temporary::DestroyIOStream(VSF::IOStream *stream)
{
    qCritical("%p", static_cast<const void *>(stream));
    return VSF::String();
}

VSF::XML_STREAM_READER *Temporary::CreateXMLStreamReader(VSF::IStream &in)
{
    return VsfParts::XmlReader::create(in);
}

void Temporary::DestroyXMLStreamReader(VSF::XML_STREAM_READER *reader)
{
    VsfParts::XmlReader::destroy(reader);
}

VSF::XML_STREAM_WRITER *Temporary::CreateXMLStreamWriter(VSF::OStream &out)
{
    return VsfParts::XmlWriter::create(out);
}

void Temporary::DestroyXMLStreamWriter(VSF::XML_STREAM_WRITER *writer)
{
    VsfParts::XmlWriter::destroy(writer);
}

Temporary &Temporary::swapOut()
{
    for (auto &entry : buffers_) {
        if (!entry.second)
            continue;
        Path path;
        if (writeAside(folder_, *entry.second, &path)) {
            swapFiles_[entry.first] = path;
            entry.second.reset();
        } else {
            swapFiles_.erase(entry.first);
            qWarning("%s", entry.first.c_str());
        }
    }
    inMemory_ = 0;
    for (auto it = buffers_.begin(); it != buffers_.end();) {
        if (it->second)
            inMemory_ += it->second->size();
        it = it->second ? std::next(it) : buffers_.erase(it);
    }
    return *this;
}

Temporary &Temporary::setMemoryBudget(std::uint64_t bytes)
{
    budget_ = bytes;
    return *this;
}

void Temporary::statistic(Statistic *s) const
{
    if (!s)
        return;
    std::uint64_t inMemory = 0;
    for (const auto &entry : buffers_)
        if (entry.second)
            inMemory += entry.second->size();
    s->buffers += buffers_.size();
    s->bytes += inMemory;
    s->files += swapFiles_.size();
    s->swappedBytes += total_ > inMemory ? total_ - inMemory : 0;
}

// --- Cuscade -----------------------------------------------------------------

Cuscade::Cuscade(std::shared_ptr<Temporary> first)
{
    entries_.emplace_back(Predicate(), std::move(first));
}

Cuscade &Cuscade::push_back(std::shared_ptr<VSF::IOSTREAM_FACTORY> factory, Predicate predicate)
{
    entries_.emplace_back(std::move(predicate), std::move(factory));
    return *this;
}

VSF::IOSTREAM_FACTORY &Cuscade::primary() const
{
    if (entries_.empty() || !entries_.front().second)
        return VsfParts::StreamFactory::Empty::instance();
    return *entries_.front().second;
}

VSF::IStream *Cuscade::CreateIStream(const VSF::String &name)
{
    for (const auto &entry : entries_) {
        if (entry.first && entry.second && entry.first(VSF::String(name))) {
            if (VSF::IStream *stream = entry.second->CreateIStream(name))
                return stream;
        }
    }
    for (const auto &entry : entries_) {
        if (entry.second) {
            if (VSF::IStream *stream = entry.second->CreateIStream(name))
                return stream;
        }
    }
    return nullptr;
}

void Cuscade::DestroyIStream(VSF::IStream *stream)
{
    for (const auto &entry : entries_)
        if (entry.second)
            entry.second->DestroyIStream(stream);
}

VSF::OStream *Cuscade::CreateOStream() { return primary().CreateOStream(); }
VSF::String Cuscade::DestroyOStream(VSF::OStream *stream) { return primary().DestroyOStream(stream); }
VSF::IOStream *Cuscade::CreateIOStream(const VSF::String &name) { return primary().CreateIOStream(name); }
VSF::String Cuscade::DestroyIOStream(VSF::IOStream *stream) { return primary().DestroyIOStream(stream); }
VSF::XML_STREAM_READER *Cuscade::CreateXMLStreamReader(VSF::IStream &in) { return primary().CreateXMLStreamReader(in); }
void Cuscade::DestroyXMLStreamReader(VSF::XML_STREAM_READER *reader) { primary().DestroyXMLStreamReader(reader); }
VSF::XML_STREAM_WRITER *Cuscade::CreateXMLStreamWriter(VSF::OStream &out) { return primary().CreateXMLStreamWriter(out); }
void Cuscade::DestroyXMLStreamWriter(VSF::XML_STREAM_WRITER *writer) { primary().DestroyXMLStreamWriter(writer); }

}  // namespace Streams
}  // namespace Voice
}  // namespace Application
