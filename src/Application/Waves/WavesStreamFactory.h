#pragma once
// The stream factory through which the voice library opens one channel of a
// user wave by its VSF key, in the library's mono wave form. It writes
// nothing: output streams are refused.

#include "Application/PackKeys/BlobMatcher.h"
#include "vsf/voice_base/vsf_xml_stream.h"

#include <cstdint>
#include <istream>
#include <memory>
#include <set>
#include <streambuf>
#include <string>

namespace Application {
namespace Waves {

class StreamFactory : public VSF::IOSTREAM_FACTORY {
public:
    struct Compare {
        bool operator()(const std::shared_ptr<std::istream> &a, const std::shared_ptr<std::istream> &b) const
        {
            return a.get() < b.get();
        }
    };

    // Knows the waves stored at this moment.
    explicit StreamFactory(const Database::IStorage &storage);
    ~StreamFactory() override;

    VSF::IStream *CreateIStream(const std::string &name) override;
    void DestroyIStream(VSF::IStream *stream) override;
    // Destroys an owned stream; false for any other.
    bool destroyIf(VSF::IStream *stream);

    VSF::OStream *CreateOStream() override;
    std::string DestroyOStream(VSF::OStream *stream) override;
    VSF::IOStream *CreateIOStream(const std::string &name) override;
    std::string DestroyIOStream(VSF::IOStream *stream) override;
    // The voice files' XML readers and writers belong to the voice I/O layer;
    // this factory hands out wave streams only.
    VSF::XML_STREAM_READER *CreateXMLStreamReader(VSF::IStream &in) override;
    void DestroyXMLStreamReader(VSF::XML_STREAM_READER *reader) override;
    VSF::XML_STREAM_WRITER *CreateXMLStreamWriter(VSF::OStream &out) override;
    void DestroyXMLStreamWriter(VSF::XML_STREAM_WRITER *writer) override;

    // One channel of the audio in `in` written to `out` in the mono wave
    // form (a file already in that form is copied); false on failure.
    static bool toAPCp(std::uint16_t channel, std::streambuf &in, std::streambuf &out);

private:
    const Database::IStorage &m_storage;
    PackFile::BlobMatcher<PackFile::WavesKey> m_matcher;
    std::set<std::shared_ptr<std::istream>, Compare> m_owned;
};

} // namespace Waves
} // namespace Application
