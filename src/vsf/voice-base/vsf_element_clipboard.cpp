#include "vsf_element_clipboard.h"

#include <istream>
#include <memory>
#include <ostream>
#include <typeinfo>
#include <vector>

#include "vsf_factory.h"
#include "vsf_vcedata.h"

namespace VSF {

namespace {

// Waveform types of an oscillator (VOICEDATA::GetWaveformTypeElementOscBlock).
constexpr int OWN_WAVEFORM = 0;
constexpr int PRESET_WAVEFORM = 1;

bool ValidElementNumber(std::int32_t element)
{
    return element >= 0 && element <= VOICE_COMMON::MAX_ELEMENT_NUMBER;
}

bool HasElement(const VOICEDATA &voice, std::int32_t element)
{
    return voice.HasVoiceCommon() && voice.GetpVcCmn()->HasVoiceElement(element);
}

// The banks of element `element` (ascending) whose oscillator plays a
// waveform of the voice.
std::vector<unsigned> BanksPlayingOwnWaveforms(const VOICEDATA &voice, std::int32_t element)
{
    std::vector<unsigned> banks;
    if (!HasElement(voice, element))
        return banks;
    const VOICE_ELEMENT *found = voice.GetpVcCmn()->GetpVcElm(element);
    for (std::int32_t b = voice.BeginElementBankNumber(element); b >= 0;
         b = voice.NextElementBankNumber(element, static_cast<unsigned>(b))) {
        const BLOCK_COMPOSITION &composition = found->GetpElmBnk(static_cast<unsigned>(b))->Composition();
        if (composition.HasBlock(BLOCK_KIND::OSC) && composition.GetWaveformType(std::string()) == OWN_WAVEFORM)
            banks.push_back(static_cast<unsigned>(b));
    }
    return banks;
}

// Whether an oscillator of `voice` outside element `except` (another
// element's own, or a bank's of any other element) plays waveform `waveform`.
bool PlayedElsewhere(const VOICEDATA &voice, std::int32_t except, std::int32_t waveform)
{
    for (std::int32_t e = voice.BeginVoiceElementNumber(); e >= 0; e = voice.NextVoiceElementNumber(e)) {
        if (e == except)
            continue;
        if (voice.GetWaveformTypeElementOscBlock(e, std::string()) == OWN_WAVEFORM &&
            voice.GetWaveformNumElementOscBlock(e) == waveform)
            return true;
        for (unsigned bank : BanksPlayingOwnWaveforms(voice, e)) {
            if (voice.GetWaveformNumBankOscBlock(e, bank) == waveform)
                return true;
        }
    }
    return false;
}

// Whether the old waveform `waveform` of element `element` (type `type`)
// may be deleted and its number given to the element's new waveform.
bool MayReuse(const VOICEDATA &voice, std::int32_t element, int type, std::int32_t waveform)
{
    return type == OWN_WAVEFORM && waveform >= 0 && static_cast<std::uint32_t>(waveform) <= WAVEFORM::MAX_NUMBER &&
           !PlayedElsewhere(voice, element, waveform);
}

// The clipboard text as a voice over `target`'s stream factory; none when
// the text does not read as a voice (whatever the readers throw).
std::unique_ptr<VOICEDATA> ReadClipboard(std::istream &text, const VOICEDATA &target)
{
    try {
        return FACTORY::CreateVoiceData(text, target.StreamFactory(), std::string());
    } catch (...) {
        return nullptr;
    }
}

}  // namespace

bool ELEMENTEDIT::Copy(std::ostream &out, const VOICEDATA &voice, std::int32_t element)
{
    if (!HasElement(voice, element))
        return false;
    const std::unique_ptr<VOICEDATA> copy = FACTORY::CopyVoiceData(voice);
    if (!copy)
        return false;

    const std::int32_t waveform = copy->GetWaveformNumElementOscBlock(element);
    const int type = copy->GetWaveformTypeElementOscBlock(element, std::string());
    const bool keepsWaveform = waveform >= 0 && copy->HasWaveform(static_cast<std::uint32_t>(waveform));
    if (type == OWN_WAVEFORM && !keepsWaveform)
        return false;

    copy->DeleteInformation();
    copy->DeleteVoiceSet();
    copy->DeleteInsertionEffect();
    copy->DeleteEffectSet();

    std::vector<std::int32_t> others;
    for (std::int32_t e = copy->BeginVoiceElementNumber(); e >= 0; e = copy->NextVoiceElementNumber(e)) {
        if (e != element)
            others.push_back(e);
    }
    for (std::int32_t e : others)
        copy->DeleteVoiceElement(e);

    std::vector<std::uint32_t> waveforms;
    for (const auto &entry : copy->Waveforms()) {
        if (!keepsWaveform || entry.first != static_cast<std::uint32_t>(waveform))
            waveforms.push_back(entry.first);
    }
    for (std::uint32_t w : waveforms)
        copy->DeleteWaveform(w);

    copy->Output(out);
    return static_cast<bool>(out);
}

bool ELEMENTEDIT::CanPaste(const VOICEDATA &clip, const VOICEDATA &target, std::int32_t element,
                           const std::string &product)
{
    // The generic voice (a type not registered) holds no element of its own
    // and is never written back.
    if (typeid(clip) != typeid(target) || typeid(target) == typeid(VOICEDATA))
        return false;
    const std::int32_t first = clip.BeginVoiceElementNumber();
    if (!ValidElementNumber(element) || first < 0)
        return false;
    switch (clip.GetWaveformTypeElementOscBlock(first, product)) {
    case OWN_WAVEFORM: {
        const std::int32_t waveform = clip.GetWaveformNumElementOscBlock(first);
        return waveform >= 0 && clip.HasWaveform(static_cast<std::uint32_t>(waveform));
    }
    case PRESET_WAVEFORM:
        return true;
    default:
        return false;
    }
}

bool ELEMENTEDIT::CanPaste(std::istream &text, const VOICEDATA &target, std::int32_t element,
                           const std::string &product)
{
    const std::unique_ptr<VOICEDATA> clip = ReadClipboard(text, target);
    return clip && CanPaste(*clip, target, element, product);
}

bool ELEMENTEDIT::Paste(std::istream &text, VOICEDATA &target, std::int32_t element, const std::string &product)
{
    const std::unique_ptr<VOICEDATA> clip = ReadClipboard(text, target);
    if (!clip || !CanPaste(*clip, target, element, product))
        return false;

    // Everything is asked, and the one number that may have to be made is
    // made, before the target changes: a failure leaves it as it was.
    const std::int32_t first = clip->BeginVoiceElementNumber();
    const int clipType = clip->GetWaveformTypeElementOscBlock(first, product);
    const int targetType = target.GetWaveformTypeElementOscBlock(element, product);
    const std::int32_t clipWaveform = clip->GetWaveformNumElementOscBlock(first);
    const std::int32_t targetWaveform = target.GetWaveformNumElementOscBlock(element);
    const std::vector<unsigned> clipBanks = BanksPlayingOwnWaveforms(*clip, first);

    const bool reuse = MayReuse(target, element, targetType, targetWaveform);
    const bool copiesWaveform = clipType == OWN_WAVEFORM && clipWaveform >= 0;
    std::uint32_t number = static_cast<std::uint32_t>(targetWaveform);
    bool created = false;
    if (copiesWaveform && !reuse) {
        number = target.CreateWaveform();
        created = true;
    }

    if (!target.CopyVoiceElement(*clip, first, element)) {
        if (created)
            target.DeleteWaveform(number);
        return false;
    }
    if (reuse)
        target.DeleteWaveform(static_cast<std::uint32_t>(targetWaveform));
    if (!copiesWaveform)
        return true;

    if (!target.CopyWaveform(*clip, static_cast<std::uint32_t>(clipWaveform), number))
        return false;
    const auto renumbered = static_cast<std::int32_t>(number);
    // The element's banks that played the clipboard's waveform play the copy.
    for (unsigned bank : clipBanks) {
        if (clip->GetWaveformNumBankOscBlock(first, bank) == clipWaveform)
            target.SetWaveformNumBankOscBlock(element, bank, renumbered);
    }
    return target.SetWaveformNumElementOscBlock(element, renumbered);
}

bool ELEMENTEDIT::Delete(VOICEDATA &voice, std::int32_t element)
{
    if (!HasElement(voice, element))
        return false;
    const int type = voice.GetWaveformTypeElementOscBlock(element, std::string());
    std::int32_t waveform = voice.GetWaveformNumElementOscBlock(element);

    // A new number is taken before anything changes ("Max count over."
    // leaves the voice as it was).
    const bool reuse = MayReuse(voice, element, type, waveform);
    if (!reuse)
        waveform = static_cast<std::int32_t>(voice.CreateWaveform());

    voice.DeleteVoiceElement(element);
    voice.GetpVcCmn()->CreateVoiceElement(element);
    if (reuse) {
        voice.DeleteWaveform(static_cast<std::uint32_t>(waveform));
        voice.CreateWaveform(static_cast<std::uint32_t>(waveform));
    }
    return voice.SetWaveformNumElementOscBlock(element, waveform);
}

}  // namespace VSF
