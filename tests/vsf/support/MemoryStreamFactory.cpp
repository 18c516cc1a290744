#include "vsf/support/MemoryStreamFactory.h"

#include "application/voice/VsfStreams.h"

#include <sstream>

namespace VsfTest {

MemoryStreamFactory::~MemoryStreamFactory() = default;

std::string MemoryStreamFactory::bytes(const std::string &name) const
{
    const auto it = blobs_.find(name);
    return it == blobs_.end() ? std::string() : it->second;
}

bool MemoryStreamFactory::takeBack(const void *p)
{
    if (open_.erase(p) == 1)
        return true;
    ++misuse_;
    return false;
}

VSF::IStream *MemoryStreamFactory::CreateIStream(const VSF::String &name)
{
    const auto it = blobs_.find(name);
    if (it == blobs_.end())
        return nullptr;
    auto *stream = new std::istringstream(it->second, std::ios::in | std::ios::binary);
    open_.insert(static_cast<VSF::IStream *>(stream));
    return stream;
}

void MemoryStreamFactory::DestroyIStream(VSF::IStream *stream)
{
    if (stream && takeBack(stream))
        delete stream;
}

VSF::OStream *MemoryStreamFactory::CreateOStream()
{
    if (refuseOutput_)
        return nullptr;
    auto *stream = new std::ostringstream(std::ios::out | std::ios::binary);
    open_.insert(static_cast<VSF::OStream *>(stream));
    return stream;
}

VSF::String MemoryStreamFactory::DestroyOStream(VSF::OStream *stream)
{
    if (!stream || !takeBack(stream))
        return VSF::String();
    auto *memory = dynamic_cast<std::ostringstream *>(stream);
    std::string name = "stream" + std::to_string(nextName_++);
    blobs_[name] = memory ? memory->str() : std::string();
    delete stream;
    return name;
}

VSF::IOStream *MemoryStreamFactory::CreateIOStream(const VSF::String &)
{
    return nullptr;
}

VSF::String MemoryStreamFactory::DestroyIOStream(VSF::IOStream *)
{
    return VSF::String();
}

VSF::XML_STREAM_READER *MemoryStreamFactory::CreateXMLStreamReader(VSF::IStream &in)
{
    VSF::XML_STREAM_READER *reader = Application::VsfParts::XmlReader::create(in);
    open_.insert(reader);
    return reader;
}

void MemoryStreamFactory::DestroyXMLStreamReader(VSF::XML_STREAM_READER *reader)
{
    if (reader && takeBack(reader))
        Application::VsfParts::XmlReader::destroy(reader);
}

VSF::XML_STREAM_WRITER *MemoryStreamFactory::CreateXMLStreamWriter(VSF::OStream &out)
{
    VSF::XML_STREAM_WRITER *writer = Application::VsfParts::XmlWriter::create(out);
    open_.insert(writer);
    return writer;
}

void MemoryStreamFactory::DestroyXMLStreamWriter(VSF::XML_STREAM_WRITER *writer)
{
    if (writer && takeBack(writer))
        Application::VsfParts::XmlWriter::destroy(writer);
}

}  // namespace VsfTest
