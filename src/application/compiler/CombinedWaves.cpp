#include "CombinedWaves.h"

#include "foundation/store/Interfaces.h"

#include <QtGlobal>

#include <stdexcept>

namespace Application {
namespace Voice {

CombinedWaves::CombinedWaves(const Database::IStorage &waves, const Database::IStorage &packs,
                             const std::string &packKey)
    : users_(std::make_shared<Waves::StreamFactory>(waves))
{
    auto writer = std::make_shared<VsfParts::StreamFactory::DatabaseWriter>(packs, packKey);
    writer_ = writer.get();
    pack_ = std::make_shared<VsfParts::StreamFactory::ReadAndWrite>(
        std::make_shared<VsfParts::StreamFactory::DatabaseReader>(packs, packKey), std::move(writer));
}

CombinedWaves::CombinedWaves(std::shared_ptr<Waves::StreamFactory> users, std::shared_ptr<VSF::IOSTREAM_FACTORY> pack,
                             VsfParts::StreamFactory::DatabaseWriter *writer)
    : users_(std::move(users)), pack_(std::move(pack)), writer_(writer)
{
}

VSF::IStream *CombinedWaves::CreateIStream(const VSF::String &name)
{
    if (users_) {
        if (VSF::IStream *stream = users_->CreateIStream(name))
            return stream;
    }
    if (pack_) {
        if (VSF::IStream *stream = pack_->CreateIStream(name))
            return stream;
    }
    qCritical("CreateIStream %s", name.c_str());
    throw std::runtime_error("CreateIStream");
}

void CombinedWaves::DestroyIStream(VSF::IStream *stream)
{
    if (users_ && users_->destroyIf(stream))
        return;
    if (pack_)
        pack_->DestroyIStream(stream);
}

VSF::OStream *CombinedWaves::CreateOStream()
{
    VSF::OStream *stream = pack_ ? pack_->CreateOStream() : nullptr;
    if (!stream) {
        qCritical("CreateOStream");
        throw std::runtime_error("CreateOStream");
    }
    return stream;
}

VSF::String CombinedWaves::DestroyOStream(VSF::OStream *stream)
{
    return pack_ ? pack_->DestroyOStream(stream) : VSF::String();
}

VSF::IOStream *CombinedWaves::CreateIOStream(const VSF::String &name)
{
    return pack_ ? pack_->CreateIOStream(name) : nullptr;
}

VSF::String CombinedWaves::DestroyIOStream(VSF::IOStream *stream)
{
    return pack_ ? pack_->DestroyIOStream(stream) : VSF::String();
}

}  // namespace Voice
}  // namespace Application
