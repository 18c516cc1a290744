#pragma once
// An in-memory stream factory for the voice library's tests: named byte
// blobs, output streams that become new blobs, and the Qt XML adapters. It
// counts what it hands out, so a test can check that the library handed
// every stream and adapter back exactly once.

#include "vsf/voice-base/vsf_xml_stream.h"

#include <map>
#include <set>
#include <string>

namespace VsfTest {

class MemoryStreamFactory : public VSF::IOSTREAM_FACTORY {
public:
    MemoryStreamFactory() = default;
    ~MemoryStreamFactory() override;
    MemoryStreamFactory(const MemoryStreamFactory &) = delete;
    MemoryStreamFactory &operator=(const MemoryStreamFactory &) = delete;

    // Stores `bytes` under `name` (replacing what was there).
    void put(const std::string &name, const std::string &bytes) { blobs_[name] = bytes; }
    bool contains(const std::string &name) const { return blobs_.count(name) != 0; }
    // The stored bytes; empty when there is no such blob.
    std::string bytes(const std::string &name) const;
    const std::map<std::string, std::string> &blobs() const { return blobs_; }

    // Streams and adapters handed out and not yet handed back.
    std::size_t openCount() const { return open_.size(); }
    // Destroy calls with something this factory did not hand out (or twice).
    int misuseCount() const { return misuse_; }
    // When set, CreateOStream refuses (answers null).
    void refuseOutput(bool refuse) { refuseOutput_ = refuse; }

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
    bool takeBack(const void *p);

    std::map<std::string, std::string> blobs_;
    std::set<const void *> open_;
    int misuse_ = 0;
    int nextName_ = 0;
    bool refuseOutput_ = false;
};

}  // namespace VsfTest
