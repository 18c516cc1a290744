#include "Application/Voice/VsfApi.h"

namespace Application {
namespace VsfFacade {
namespace Detail {

std::int32_t elementWaveform(const VSF::VOICEDATA &voice, std::int32_t element)
{
    if (element < 0 || !voice.HasVoiceCommon() || !voice.GetpVcCmn()->HasVoiceElement(element))
        return -1;
    if (!voice.GetpVcCmn()->GetpVcElm(element)->Composition().HasBlock(VSF::BLOCK_KIND::OSC))
        return -1;
    try {
        if (voice.GetWaveformTypeElementOscBlock(element, std::string()) != 0)
            return -1;
        return voice.GetWaveformNumElementOscBlock(element);
    } catch (...) {
        return -1;
    }
}

bool deleteElement(VSF::VOICEDATA &voice, std::int32_t element)
{
    if (element < 0 || !voice.HasVoiceCommon() || !voice.GetpVcCmn()->HasVoiceElement(element))
        return false;
    const std::int32_t old = elementWaveform(voice, element);
    voice.DeleteVoiceElement(element);
    if (!voice.GetpVcCmn()->CreateVoiceElement(element))
        return false;
    std::uint32_t waveform = 0;
    try {
        if (old >= 0 && voice.HasWaveform(static_cast<std::uint32_t>(old))) {
            waveform = static_cast<std::uint32_t>(old);
            voice.DeleteWaveform(waveform);
            voice.CreateWaveform(waveform);
        } else {
            waveform = voice.CreateWaveform();
        }
        voice.CreateElementOscBlock(element);
    } catch (...) {
        return false;
    }
    return voice.SetWaveformNumElementOscBlock(element, static_cast<std::int32_t>(waveform));
}

void logFailure(const char *signature, const std::exception &e)
{
    QMessageLogger(__FILE__, __LINE__, signature).debug("%s", e.what());
}

}  // namespace Detail
}  // namespace VsfFacade
}  // namespace Application
