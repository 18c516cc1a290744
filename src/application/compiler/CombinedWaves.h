#pragma once
// The wave streams of a voice of a pack: a wave name is looked up among the
// user waves first (a user wave is named "<wave key>/<channel>", or by a
// title or alias the user-wave factory's matcher knows), then among the items
// of the voice's pack; new waves are written into the pack.

#include "application/voice/VsfStreams.h"
#include "application/waves/WavesStreamFactory.h"

#include <memory>
#include <string>

namespace Application {
namespace Voice {

class CombinedWaves : public VsfParts::StreamFactory::WithXml {
public:
    // Over the user-wave store (the waves' data source) and the pack
    // `packKey` of the pack store.
    CombinedWaves(const Database::IStorage &waves, const Database::IStorage &packs, const std::string &packKey);
    // Over a user-wave factory and a pack factory (either may be null).
    CombinedWaves(std::shared_ptr<Waves::StreamFactory> users, std::shared_ptr<VSF::IOSTREAM_FACTORY> pack,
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

    // Both the user-wave factory and the pack factory are there.
    bool isComplete() const { return users_ && pack_; }

    // The pack writer, for reserving the title and type of imported waves;
    // null without a pack.
    VsfParts::StreamFactory::DatabaseWriter *writer() const { return writer_; }

private:
    std::shared_ptr<Waves::StreamFactory> users_;
    std::shared_ptr<VSF::IOSTREAM_FACTORY> pack_;
    VsfParts::StreamFactory::DatabaseWriter *writer_ = nullptr;
};

}  // namespace Voice
}  // namespace Application
