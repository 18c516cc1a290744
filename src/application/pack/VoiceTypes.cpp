#include "VoiceTypes.h"

#include "application/parameters/VoiceTraitsDrum.h"
#include "application/parameters/VoiceTraitsNormal.h"
#include "application/voice/VsfCompatibility.h"
#include "application/voice/VsfFacade.h"

#include <string>

namespace Application {
namespace VoiceTraits {

namespace {

// The sections every new voice starts from.
void bareSections(VSF::VOICEDATA &voice)
{
    if (!voice.HasVoiceCommon())
        voice.CreateVoiceCommon();
    VsfFacade::Bare::init(voice.GetpVcCmn()->GetData());
    VsfFacade::Bare::init(voice.Information());
    VsfFacade::Bare::init(voice.VoiceSet());
    VsfFacade::Bare::init(voice.EffectSet());
}

// Element `element` (made when absent) and its seven blocks at their bare
// values, each through the overload of the voice's own records.
template <class V>
void bareElement(V &voice, std::int32_t element)
{
    if (!voice.GetpVcCmn()->HasVoiceElement(element))
        voice.GetpVcCmn()->CreateVoiceElement(element);
    VsfFacade::Bare::init(voice.GetpVcCmn()->GetpVcElm(element)->GetData());
    VsfFacade::Bare::init(voice.ElementOscBlock(element));
    VsfFacade::Bare::init(voice.ElementTrgBlock(element));
    VsfFacade::Bare::init(voice.ElementPanBlock(element));
    VsfFacade::Bare::init(voice.ElementLfoBlock(element));
    VsfFacade::Bare::init(voice.ElementPitBlock(element));
    VsfFacade::Bare::init(voice.ElementAmpBlock(element));
    VsfFacade::Bare::init(voice.ElementFltBlock(element));
}

} // namespace

void assignElement(VSF::VOICEDATA *voice, IndexType element, unsigned char)
{
    if (voice == nullptr || !voice->HasVoiceCommon())
        return;
    const auto number = static_cast<std::int32_t>(element);
    if (number < 0 || !voice->GetpVcCmn()->HasVoiceElement(number))
        return;
    if (voice->GetWaveformTypeElementOscBlock(number, std::string()) != 0)
        return;
    VSF::UVF_VOICE_ELEMENT &record = voice->GetpVcCmn()->GetpVcElm(number)->GetData();
    record.noteLimitHi = 127;
    record.noteLimitLo = 0;
    record.velocityLimitHi = 127;
    record.velocityLimitLo = 1;
}

VSF::VOICEDATA_UNIVERSAL *Type<ContentId::VOICE>::bare(VSF::VOICEDATA_UNIVERSAL *voice)
{
    if (voice == nullptr)
        return nullptr;
    bareSections(*voice);
    for (std::int32_t element = 0; element < static_cast<std::int32_t>(PositionCount); ++element) {
        bareElement(*voice, element);
        assignElement(voice, static_cast<IndexType>(element), static_cast<unsigned char>(element));
    }
    VSF::UVF_INFORMATION &info = voice->Information();
    info.voicePrefixID = 0;
    info.icon = "T010";
    VSF::UVF_VOICE_SET &set = voice->VoiceSet();
    set.partOctaveRight = 0;
    set.partOctaveLeft = 1;
    return voice;
}

VSF::VOICEDATA_DRUM_KIT *Type<ContentId::DRUM>::bare(VSF::VOICEDATA_DRUM_KIT *voice, int elementCount)
{
    if (voice == nullptr)
        return nullptr;
    bareSections(*voice);
    const bool drumKeys = elementCount <= VsfFacade::kLastDrumKey79 - VsfFacade::kFirstDrumKey79 + 1;
    const std::int32_t first = drumKeys ? VsfFacade::kFirstDrumKey79 : 0;
    const std::int32_t keys = drumKeys ? VsfFacade::kLastDrumKey79 - VsfFacade::kFirstDrumKey79 + 1
                                       : static_cast<std::int32_t>(PositionCount);
    for (std::int32_t element = 0; element < keys; ++element) {
        bareElement(*voice, element);
        VSF::UVF_VOICE_ELEMENT &record = voice->GetpVcCmn()->GetpVcElm(element)->GetData();
        record.noteLimitLo = first + element;
        record.noteLimitHi = first + element;
        record.velocityLimitHi = 127;
        record.velocityLimitLo = 1;
    }
    VSF::UVF_INFORMATION &info = voice->Information();
    info.voicePrefixID = 1;
    info.icon = "T009";
    VSF::UVF_VOICE_SET &set = voice->VoiceSet();
    set.partOctaveRight = -1;
    set.partOctaveLeft = 0;
    return voice;
}

bool Type<ContentId::VOICE>::isElementActive(const VSF::VOICEDATA_UNIVERSAL *voice, unsigned int element, const std::string &)
{
    return voice != nullptr && Detail::playsUserWave(*voice, element);
}

bool Type<ContentId::DRUM>::isElementActive(const VSF::VOICEDATA_DRUM_KIT *voice, unsigned int element, const std::string &)
{
    return voice != nullptr && Detail::playsUserWave(*voice, element);
}

bool Type<ContentId::PRESETVOICE>::isElementActive(const VSF::VOICEDATA_EKB_LEGACY_EDITABLE *voice, unsigned int element,
                                                   const std::string &product)
{
    return voice != nullptr && Detail::playsPresetOrUserWave(*voice, element, product);
}

bool Type<ContentId::PRESETDRUM>::isElementActive(const VSF::VOICEDATA_DRUM_KIT_EDITABLE *voice, unsigned int element,
                                                  const std::string &product)
{
    return voice != nullptr && Detail::playsPresetOrUserWave(*voice, element, product);
}

void Type<ContentId::PRESETDRUM>::assignElement(VSF::VOICEDATA_DRUM_KIT_EDITABLE *voice, unsigned int element,
                                                unsigned char position)
{
    if (voice != nullptr)
        Detail::assignDrumKey(*voice, element, position);
}

VoiceTree::Element *Type<ContentId::VOICE>::buildElement(VSF::VOICEDATA_UNIVERSAL *voice, IndexType element,
                                                         VoiceTree::Element *node, const std::string &product)
{
    return Normal::buildUniversalElement(voice, element, node, product);
}

VoiceTree::Element *Type<ContentId::PRESETVOICE>::buildElement(VSF::VOICEDATA_EKB_LEGACY_EDITABLE *voice, IndexType element,
                                                               VoiceTree::Element *node, const std::string &product)
{
    return Normal::buildLegacyEditableElement(voice, element, node, product);
}

template <>
VoiceTree::Element *DrumTypeCommon<ContentId::DRUM, VSF::VOICEDATA_DRUM_KIT>::buildElement(VSF::VOICEDATA_DRUM_KIT *voice,
                                                                                           IndexType element,
                                                                                           VoiceTree::Element *node,
                                                                                           const std::string &product)
{
    return Drum::buildElement(voice, element, node, product);
}

template <>
VoiceTree::Element *DrumTypeCommon<ContentId::PRESETDRUM, VSF::VOICEDATA_DRUM_KIT_EDITABLE>::buildElement(
    VSF::VOICEDATA_DRUM_KIT_EDITABLE *voice, IndexType element, VoiceTree::Element *node, const std::string &product)
{
    return Drum::buildElement(voice, element, node, product);
}

namespace Detail {

bool playsUserWave(const VSF::VOICEDATA &voice, unsigned int element)
{
    const auto number = static_cast<std::int32_t>(element);
    if (!voice.HasVoiceCommon() || number < 0 || !voice.GetpVcCmn()->HasVoiceElement(number))
        return false;
    const VSF::VOICE_ELEMENT *found = voice.GetpVcCmn()->GetpVcElm(number);
    if (!found->Composition().HasBlock(VSF::BLOCK_KIND::OSC))
        return false;
    if (voice.GetWaveformTypeElementOscBlock(number, std::string()) != 0)
        return false;
    const std::int32_t waveform = voice.GetWaveformNumElementOscBlock(number);
    if (waveform < 0 || !voice.HasWaveform(static_cast<std::uint32_t>(waveform)))
        return false;
    return !voice.GetpWvfm(static_cast<std::uint32_t>(waveform))->Keybanks().empty();
}

bool playsPresetOrUserWave(const VSF::VOICEDATA &voice, unsigned int element, const std::string &product)
{
    const auto number = static_cast<std::int32_t>(element);
    if (!voice.HasVoiceCommon() || number < 0 || !voice.GetpVcCmn()->HasVoiceElement(number))
        return false;
    if (voice.GetWaveformTypeElementOscBlock(number, product) == 1)
        return true;
    return playsUserWave(voice, element);
}

void assignDrumKey(VSF::VOICEDATA &voice, unsigned int element, unsigned char key)
{
    if (!voice.HasVoiceCommon())
        voice.CreateVoiceCommon();
    VSF::VOICE_ELEMENT *found = voice.GetpVcCmn()->GetpVcElm(static_cast<std::int32_t>(element));
    VSF::UVF_VOICE_ELEMENT &record = found->GetData();
    record.noteLimitLo = key;
    record.noteLimitHi = key;
    record.velocityLimitHi = 127;
    record.velocityLimitLo = 1;
    const auto number = static_cast<std::int32_t>(element);
    for (std::int32_t bank = voice.BeginElementBankNumber(number); bank >= 0;
         bank = voice.NextElementBankNumber(number, static_cast<unsigned>(bank))) {
        VSF::UVF_ELEMENT_BANK &bankRecord = found->GetpElmBnk(static_cast<unsigned>(bank))->GetData();
        bankRecord.noteLimitLo = key;
        bankRecord.noteLimitHi = key;
    }
}

} // namespace Detail

} // namespace VoiceTraits
} // namespace Application
