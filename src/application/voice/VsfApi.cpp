#include "VsfApi.h"

#include "vsf/voice-base/vsf_element_clipboard.h"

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
    try {
        return VSF::ELEMENTEDIT::Delete(voice, element);
    } catch (...) {
        return false;
    }
}

void logFailure(const char *signature, const std::exception &e)
{
    QMessageLogger(__FILE__, __LINE__, signature).debug("%s", e.what());
}

}  // namespace Detail
}  // namespace VsfFacade
}  // namespace Application
