#pragma once
// The wave streams of a voice of a pack: a wave name is looked up among the
// user waves first, then among the items of the voice's pack; new waves are
// written into the pack.

#include "Application/Voice/VsfStreams.h"

#include <map>
#include <memory>
#include <string>

namespace Application {
namespace Voice {

// Stand-in for the user-wave factory of the facade (Waves::StreamFactory):
// opens the user wave whose key is the name before its last "/" (the
// channel), as an in-memory copy. It knows keys only; matching by title and
// file name comes with the facade's wave matcher.
class UserWaveStreams : public VsfParts::StreamFactory::ReadOnly {
public:
    explicit UserWaveStreams(const Database::IStorage &waves);
    ~UserWaveStreams() override;

    VSF::IStream *CreateIStream(const VSF::String &name) override;
    void DestroyIStream(VSF::IStream *stream) override;
    // Closes the stream when this factory made it.
    bool destroyIf(VSF::IStream *stream);

private:
    const Database::IStorage &waves_;
    std::map<const void *, std::shared_ptr<std::istream>> open_;
};

class CombinedWaves : public VsfParts::StreamFactory::WithXml {
public:
    // Over the user-wave store and the pack `packKey` of the pack store.
    CombinedWaves(const Database::IStorage &waves, const Database::IStorage &packs, const std::string &packKey);
    // Over a user-wave factory and a pack factory (either may be null).
    CombinedWaves(std::shared_ptr<UserWaveStreams> users, std::shared_ptr<VSF::IOSTREAM_FACTORY> pack,
                  VsfParts::StreamFactory::DatabaseWriter *writer = nullptr);

    // A name found nowhere is a caller's error: logged critical, then
    // std::runtime_error("CreateIStream").
    VSF::IStream *CreateIStream(const VSF::String &name) override;
    void DestroyIStream(VSF::IStream *stream) override;
    // No pack to write into: logged critical, then std::runtime_error("CreateOStream").
    VSF::OStream *CreateOStream() override;
    VSF::String DestroyOStream(VSF::OStream *stream) override;
    VSF::IOStream *CreateIOStream(const VSF::String &name) override;
    VSF::String DestroyIOStream(VSF::IOStream *stream) override;

    // The pack writer, for reserving the title and type of imported waves;
    // null without a pack.
    VsfParts::StreamFactory::DatabaseWriter *writer() const { return writer_; }

private:
    std::shared_ptr<UserWaveStreams> users_;
    std::shared_ptr<VSF::IOSTREAM_FACTORY> pack_;
    VsfParts::StreamFactory::DatabaseWriter *writer_ = nullptr;
};

}  // namespace Voice
}  // namespace Application
