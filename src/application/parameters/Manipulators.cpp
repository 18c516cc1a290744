#include "ManipulatorImpl.h"

namespace Application {
namespace Voice {

namespace Detail {

namespace {

// Whether an oscillator of `voice`, an element's own or one of its banks',
// names waveform `waveform`.
bool isPlayed(const VSF::VOICEDATA &voice, std::int32_t waveform)
{
    for (std::int32_t e = voice.BeginVoiceElementNumber(); e >= 0; e = voice.NextVoiceElementNumber(e)) {
        if (VsfFacade::Detail::elementWaveform(voice, e) == waveform)
            return true;
        for (std::int32_t b = voice.BeginElementBankNumber(e); b >= 0;
             b = voice.NextElementBankNumber(e, static_cast<unsigned>(b)))
            if (voice.GetWaveformNumBankOscBlock(e, static_cast<unsigned>(b)) == waveform)
                return true;
    }
    return false;
}

} // namespace

std::shared_ptr<VSF::VOICEDATA> withoutElements(const VSF::VOICEDATA &voice, const std::vector<std::int32_t> &elements)
{
    std::shared_ptr<VSF::VOICEDATA> copy(voice.Clone());
    if (!copy)
        return nullptr;
    for (const std::int32_t element : elements) {
        const std::int32_t waveform = VsfFacade::Detail::elementWaveform(*copy, element);
        copy->DeleteVoiceElement(element);
        if (waveform < 0 || !copy->HasWaveform(static_cast<std::uint32_t>(waveform)))
            continue;
        if (copy->GetpWvfm(static_cast<std::uint32_t>(waveform))->Keybanks().empty() && !isPlayed(*copy, waveform))
            copy->DeleteWaveform(static_cast<std::uint32_t>(waveform));
    }
    return copy;
}

} // namespace Detail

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
