#include "ManipulatorImpl.h"

namespace Application {
namespace Voice {

template <ContentId::Type K>
std::unique_ptr<IManipulator> makeManipulatorIf(VSF::VOICEDATA *voice, const std::string &product)
{
    auto *typed = dynamic_cast<typename VoiceKind<K>::VoiceType *>(voice);
    if (typed == nullptr)
        return nullptr;
    return std::make_unique<Detail::Manipulator<K>>(typed, product);
}

template std::unique_ptr<IManipulator> makeManipulatorIf<ContentId::PRESETVOICE>(VSF::VOICEDATA *, const std::string &);
template std::unique_ptr<IManipulator> makeManipulatorIf<ContentId::PRESETDRUM>(VSF::VOICEDATA *, const std::string &);
template std::unique_ptr<IManipulator> makeManipulatorIf<ContentId::VOICE>(VSF::VOICEDATA *, const std::string &);
template std::unique_ptr<IManipulator> makeManipulatorIf<ContentId::DRUM>(VSF::VOICEDATA *, const std::string &);

std::unique_ptr<IManipulator> makeManipulator(VSF::VOICEDATA *voice, const std::string &product)
{
    if (auto made = makeManipulatorIf<ContentId::PRESETVOICE>(voice, product))
        return made;
    if (auto made = makeManipulatorIf<ContentId::PRESETDRUM>(voice, product))
        return made;
    if (auto made = makeManipulatorIf<ContentId::VOICE>(voice, product))
        return made;
    return makeManipulatorIf<ContentId::DRUM>(voice, product);
}

} // namespace Voice
} // namespace Application
