#pragma once
// The stream factory through which the voice library opens one channel of a
// user wave by its VSF key, in the library's mono wave form. It reads only:
// output and read-write streams are refused, and it hands out the voice
// files' XML readers and writers like every other factory.

#include "Application/PackKeys/BlobMatcher.h"
#include "Application/Voice/VsfStreams.h"

#include <cstdint>
#include <istream>
#include <memory>
#include <set>
#include <streambuf>
#include <string>

namespace Application {
namespace Waves {

class StreamFactory : public VsfParts::StreamFactory::ReadOnly {
public:
    struct Compare {
        bool operator()(const std::shared_ptr<std::istream> &a, const std::shared_ptr<std::istream> &b) const
        {
            return a.get() < b.get();
        }
    };

    // Knows the waves stored at this moment: a wave stored later is opened
    // only by a factory made after it.
    explicit StreamFactory(const Database::IStorage &storage);
    ~StreamFactory() override;

    VSF::IStream *CreateIStream(const std::string &name) override;
    void DestroyIStream(VSF::IStream *stream) override;
    // Destroys an owned stream; false for any other.
    bool destroyIf(VSF::IStream *stream);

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
