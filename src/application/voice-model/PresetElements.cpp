#include "PresetElements.h"

#include "model-specs/ModelSpec.h"
#include "vsf/voice-derived/drum-kit/vsf_vcedata_drum_kit_editable.h"
#include "vsf/voice-derived/ekb-legacy/vsf_vcedata_ekb_legacy_editable.h"

namespace Application {

namespace {

// The element class each editable voice class holds.
template <class T>
struct EditableElement;
template <>
struct EditableElement<VSF::VOICEDATA_EKB_LEGACY_EDITABLE> {
    using Type = VSF::VOICE_ELEMENT_EKB_LEGACY_EDITABLE;
    static constexpr bool drumKit = false;
};
template <>
struct EditableElement<VSF::VOICEDATA_DRUM_KIT_EDITABLE> {
    using Type = VSF::VOICE_ELEMENT_DRUM_KIT_EDITABLE;
    static constexpr bool drumKit = true;
};

// Element `number` of `voice` when the voice is a T and holds it as its
// editable element class; null otherwise.
template <class T>
typename EditableElement<T>::Type *editableElement(VSF::VOICEDATA *voice, int number)
{
    auto *typed = dynamic_cast<T *>(voice);
    if (!typed || !typed->HasVoiceCommon())
        return nullptr;
    VSF::VOICE_COMMON *common = typed->GetpVcCmn();
    if (!common->HasVoiceElement(number))
        return nullptr;
    return dynamic_cast<typename EditableElement<T>::Type *>(common->GetpVcElm(number));
}

bool playsPresetWaveform(const VSF::VOICEDATA &voice, int element, const std::string &product)
{
    return voice.HasVoiceCommon() && voice.GetWaveformTypeElementOscBlock(element, product) == 1;
}

// The preset waveform an element's oscillator plays; -1 when it plays none
// of `product`.
std::int32_t presetWaveformNumber(const VSF::VOICE_ELEMENT &element, const std::string &product)
{
    const auto *oscillator = dynamic_cast<const VSF::OSCILLATOR_BLOCK *>(element.Composition().GetBlock(VSF::BLOCK_KIND::OSC));
    if (!oscillator)
        return -1;
    const std::uint32_t number = oscillator->GetPresetWaveformNum(product);
    return number == 0xFFFFFFFFu ? -1 : static_cast<std::int32_t>(number);
}

template <class T>
Instrument::ModelSpec::PresetElementSearch::ElementStatus elementStatus(const T &voice, int number,
                                                                        const VSF::VOICE_ELEMENT &element,
                                                                        const std::string &product)
{
    Instrument::ModelSpec::PresetElementSearch::ElementStatus status;
    status.waveformNumber = presetWaveformNumber(element, product);
    std::int32_t banks = 0;
    for (std::int32_t bank = voice.BeginElementBankNumber(number); bank >= 0;
         bank = voice.NextElementBankNumber(number, static_cast<unsigned>(bank)))
        ++banks;
    status.bankCount = banks;
    const VSF::UVF_VOICE_ELEMENT &record = element.GetData();
    if (EditableElement<T>::drumKit) {
        status.noteLimitHi = -1;
        status.noteLimitLo = -1;
    } else {
        status.noteLimitHi = record.noteLimitHi;
        status.noteLimitLo = record.noteLimitLo;
    }
    status.velocityLimitHi = record.velocityLimitHi;
    status.velocityLimitLo = record.velocityLimitLo;
    status.oscillatorBankEnable = record.oscillatorBankEnable;
    status.triggerBankEnable = record.triggerBankEnable;
    status.panBankEnable = record.panBankEnable;
    status.lfoBankEnable = record.lfoBankEnable;
    status.pitchBankEnable = record.pitchBankEnable;
    status.amplitudeBankEnable = record.amplitudeBankEnable;
    status.filterBankEnable = record.filterBankEnable;
    status.eqBankEnable = record.eqBankEnable;
    return status;
}

} // namespace

namespace detail {

std::string joinPresetElementName(const std::string &voiceName, const std::string &label)
{
    return voiceName + ":" + label;
}

template <class T>
bool setPresetElementOriginalInfoImpl(VSF::VOICEDATA *voice, int number, const std::string &product, bool force)
{
    auto *element = editableElement<T>(voice, number);
    if (!element)
        return false;
    VSF::UVF_ELEMENT_EDITABLE &origin = element->OriginalInfo();
    if (!origin.originalProduct.empty() && !force)
        return false;
    const auto status = elementStatus(static_cast<const T &>(*voice), number, *element, product);
    const auto found = Instrument::ModelSpec::findPresetElement(product, status);
    if (!found.found)
        return false;
    origin.originalProduct = product;
    origin.originalMsb = found.msb;
    origin.originalLsb = found.lsb;
    origin.originalPcNum = found.program;
    origin.originalElementNum = found.element;
    return true;
}

template <class T>
std::optional<std::string> setPresetElementNameImpl(VSF::VOICEDATA *voice, int number, const std::string &product)
{
    auto *element = editableElement<T>(voice, number);
    if (!element)
        return std::nullopt;
    const VSF::UVF_ELEMENT_EDITABLE &origin = element->OriginalInfo();
    if (origin.originalProduct != product)
        return std::nullopt;
    const Instrument::ModelSpec::VoiceInfo *info = Instrument::ModelSpec::getPresetVoiceInfo(
        product, origin.originalMsb, origin.originalLsb, origin.originalPcNum);
    if (!info)
        return std::nullopt;
    for (const auto &entry : info->elements) {
        if (origin.originalElementNum >= 0 && entry.second == static_cast<std::uint64_t>(origin.originalElementNum)) {
            const std::string name = joinPresetElementName(info->name, entry.first);
            element->GetData().name = name;
            return name;
        }
    }
    return std::nullopt;
}

template <class T, class U>
std::optional<std::string> setPresetElementNameImpl(VSF::VOICEDATA *voice, int number, const std::string &product)
{
    if (auto name = setPresetElementNameImpl<T>(voice, number, product))
        return name;
    return setPresetElementNameImpl<U>(voice, number, product);
}

template bool setPresetElementOriginalInfoImpl<VSF::VOICEDATA_EKB_LEGACY_EDITABLE>(VSF::VOICEDATA *, int,
                                                                                  const std::string &, bool);
template bool setPresetElementOriginalInfoImpl<VSF::VOICEDATA_DRUM_KIT_EDITABLE>(VSF::VOICEDATA *, int,
                                                                                const std::string &, bool);
template std::optional<std::string>
setPresetElementNameImpl<VSF::VOICEDATA_EKB_LEGACY_EDITABLE>(VSF::VOICEDATA *, int, const std::string &);
template std::optional<std::string>
setPresetElementNameImpl<VSF::VOICEDATA_DRUM_KIT_EDITABLE>(VSF::VOICEDATA *, int, const std::string &);
template std::optional<std::string>
setPresetElementNameImpl<VSF::VOICEDATA_EKB_LEGACY_EDITABLE, VSF::VOICEDATA_DRUM_KIT_EDITABLE>(VSF::VOICEDATA *, int,
                                                                                             const std::string &);

} // namespace detail

long setPresetElementOriginalInfo(VSF::VOICEDATA *voice, std::string product, bool force)
{
    long count = 0;
    if (!voice || !voice->HasVoiceCommon())
        return count;
    for (std::int32_t e = voice->BeginVoiceElementNumber(); e >= 0; e = voice->NextVoiceElementNumber(e)) {
        if (!playsPresetWaveform(*voice, e, product))
            continue;
        if (detail::setPresetElementOriginalInfoImpl<VSF::VOICEDATA_EKB_LEGACY_EDITABLE>(voice, e, product, force) ||
            detail::setPresetElementOriginalInfoImpl<VSF::VOICEDATA_DRUM_KIT_EDITABLE>(voice, e, product, force))
            ++count;
    }
    return count;
}

std::map<int, std::string> setPresetElementName(VSF::VOICEDATA *voice, std::string product, bool force)
{
    std::map<int, std::string> names;
    // Without a voice common there is no element to name.
    if (!voice || !voice->HasVoiceCommon())
        return names;
    for (std::int32_t e = voice->BeginVoiceElementNumber(); e >= 0; e = voice->NextVoiceElementNumber(e)) {
        const VSF::VOICE_ELEMENT *element = voice->GetpVcCmn()->GetpVcElm(e);
        const bool eligible = force || element->GetData().name.empty();
        if (!eligible || !playsPresetWaveform(*voice, e, product))
            continue;
        if (auto name = detail::setPresetElementNameImpl<VSF::VOICEDATA_EKB_LEGACY_EDITABLE,
                                                         VSF::VOICEDATA_DRUM_KIT_EDITABLE>(voice, e, product))
            names[e] = *name;
    }
    return names;
}

} // namespace Application
