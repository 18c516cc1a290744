#pragma once
// The stream factory through which the voice library opens one channel of a
// user wave by its VSF key, in the library's mono wave form. It reads only:
// output and read-write streams are refused, and it hands out the voice
// files' XML readers and writers like every other factory.

#include "application/pack-keys/BlobMatcher.h"
#include "application/voice/VsfStreams.h"

#include <cstdint>
#include <istream>
#include <memory>
#include <set>
#include <streambuf>
#include <string>
#include <vector>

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

    // Knows the waves stored at each request: a name it cannot resolve is
    // looked up again once the store holds other waves than it knew.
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
    using Matcher = PackFile::BlobMatcher<PackFile::WavesKey>;

    // The VSF key the name resolves to among the waves stored now; empty
    // when it names none.
    std::string resolve(const std::string &name);

    const Database::IStorage &m_storage;
    // The stored wave keys the matcher was built over, in order.
    std::vector<Database::KeyType> m_known;
    Matcher m_matcher;
    std::set<std::shared_ptr<std::istream>, Compare> m_owned;
};

} // namespace Waves
} // namespace Application
