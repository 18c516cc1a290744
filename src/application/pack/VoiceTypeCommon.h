#pragma once
// What the keyboard kinds (eight element positions) and the drum kinds (one
// position per key) share: the default name of a new voice, the labels of
// elements and key banks, and the test that lays a voice's elements onto the
// editor's positions. The element builders of each kind are declared here and
// defined with the kind's parameter traits.
//
// `V` is the voice data class of the kind. The operations use only what
// every voice offers, so they also serve a kind whose class is a test's.

#include "application/parameters/traits/ValueTables.h"
#include "application/parameters/VoiceTraitsNormal.h"
#include "application/parameters/VoiceTree.h"
#include "application/voice/VsfApi.h"
#include "foundation/core/ContentId.h"
#include "foundation/utility/detail/LexicalCast.h"
#include "vsf/voice-base/vsf_vce_cmn.h"
#include "vsf/voice-base/vsf_vce_elm.h"
#include "vsf/voice-base/vsf_vcedata.h"

#include <cstdint>
#include <string>
#include <utility>

namespace Application {
namespace VoiceTraits {


using IndexType = std::uint32_t;
using Position = std::pair<bool, unsigned int>;

namespace Detail {

template <class V>
std::string numberedName(const V *voice, const char *prefix)
{
    if (voice == nullptr)
        return std::string();
    const unsigned int number = voice->HasInformation() ? voice->Information().voicePcNum : 0u;
    return std::string(prefix) + Application::Utility::Detail::LexicalCast::lexical_cast<std::string>(
                                  number, Application::Utility::Detail::LexicalCast::TagThrow());
}

inline bool hasElementBank(const VSF::VOICEDATA &voice, std::int32_t element)
{
    return voice.BeginElementBankNumber(element) >= 0;
}

// The note name of a note number; empty outside 0..127.
inline QString noteName(std::int32_t note)
{
    if (note < 0 || note > 127)
        return QString();
    return QString::fromLatin1(Application::VsfParameterTraits::Tables::NoteNames[note]);
}

// The element's own name when it has one; empty for a missing element.
inline std::string storedElementName(const VSF::VOICEDATA &voice, unsigned int element)
{
    const auto number = static_cast<std::int32_t>(element);
    if (!voice.HasVoiceCommon() || number < 0 || !voice.GetpVcCmn()->HasVoiceElement(number))
        return std::string();
    return voice.GetpVcCmn()->GetpVcElm(number)->GetData().name;
}

// The plain test of an element that plays something: its own oscillator
// plays a waveform of the voice that has at least one key bank.
bool playsUserWave(const VSF::VOICEDATA &voice, unsigned int element);

// The editable test: a preset waveform of `product` (any when empty), else
// the plain test.
bool playsPresetOrUserWave(const VSF::VOICEDATA &voice, unsigned int element, const std::string &product);

// The drum form of the key assignment (see DrumTypeCommon::assignElement).
void assignDrumKey(VSF::VOICEDATA &voice, unsigned int element, unsigned char key);

} // namespace Detail

// Keyboard form (kinds 0 and 17): an element that plays a waveform of the
// voice's own is given every key and the velocities 1..127; an element
// playing a preset waveform, or a missing one, is left as it is. The
// position is not used.
void assignElement(VSF::VOICEDATA *voice, IndexType element, unsigned char position);

// Kinds with eight element positions: 0 (universal) and 17 (editable
// keyboard legacy).
template <ContentId::Type K, class V>
struct NVoiceTypeCommon {
    using VsfType = V;
    static constexpr std::size_t PositionCount = 8;

    // "Normal Voice " and the voice's program number; empty for no voice.
    static std::string voiceName(const V *voice) { return Detail::numberedName(voice, "Normal Voice "); }

    // The element's name, else "Element " and its number plus 1.
    static std::string elementName(const V *voice, unsigned int element)
    {
        if (voice == nullptr)
            return std::string();
        const std::string name = Detail::storedElementName(*voice, element);
        if (!name.empty())
            return name;
        using namespace Application::Utility::Detail::LexicalCast;
        return "Element " + lexical_cast<std::string>(static_cast<unsigned long long>(element) + 1, TagThrow());
    }

    // The key range of a key bank of the element's waveform, "[C-2 - G8]".
    static std::string bankName(const V *voice, unsigned int element, unsigned int keybank)
    {
        if (voice == nullptr)
            return std::string();
        const VSF::UVF_KEYBANK &record = VsfFacade::API<V, unsigned int>::keybank(*voice, element, keybank);
        return Factory::toRangeString(Detail::noteName(record.noteLimitLo), Detail::noteName(record.noteLimitHi), "[", "]", " - ");
    }

    // An element playing a waveform of the voice gets every key and the
    // velocities 1..127; any other is left as it is.
    static void assignElement(V *voice, unsigned int element, unsigned char position)
    {
        VoiceTraits::assignElement(voice, element, position);
    }

    // Puts the elements, in element-number order, at positions 0, 1, ...;
    // the rest are {false, 8}. False for no voice, for a ninth element and,
    // for the universal kind, for an element with element banks.
    static bool bridgeElements(const V *voice, Position (&positions)[PositionCount])
    {
        if (voice == nullptr)
            return false;
        std::size_t next = 0;
        std::int32_t element = voice->HasVoiceCommon() ? voice->BeginVoiceElementNumber() : -1;
        for (; element >= 0; element = voice->NextVoiceElementNumber(element)) {
            if (next == PositionCount)
                break;
            if (K == ContentId::VOICE && Detail::hasElementBank(*voice, element))
                return false;
            positions[next++] = Position(true, static_cast<unsigned int>(element));
        }
        for (std::size_t i = next; i < PositionCount; ++i)
            positions[i] = Position(false, static_cast<unsigned int>(PositionCount));
        return element < 0;
    }
};

// Kinds with one position per key: 1 (drum kit) and 18 (editable drum kit).
template <ContentId::Type K, class V>
struct DrumTypeCommon {
    using VsfType = V;
    static constexpr std::size_t PositionCount = 128;

    // "Drum Voice " and the voice's program number; empty for no voice.
    static std::string voiceName(const V *voice) { return Detail::numberedName(voice, "Drum Voice "); }

    // The element's name, else "Key " and the note name of its key. The
    // library's "Not exist." for a missing element or voice common.
    static std::string elementName(const V *voice, unsigned int element)
    {
        if (voice == nullptr)
            return std::string();
        const VSF::VOICE_ELEMENT *found = voice->GetpVcCmn()->GetpVcElm(static_cast<std::int32_t>(element));
        if (!found->GetData().name.empty())
            return found->GetData().name;
        using namespace Application::Utility::Detail::LexicalCast;
        return "Key " + lexical_cast<std::string>(Detail::noteName(found->GetData().noteLimitLo), TagThrow());
    }

    // The velocity range of a key bank of the element's waveform, "[1 - 127]".
    static std::string bankName(const V *voice, unsigned int element, unsigned int keybank)
    {
        if (voice == nullptr)
            return std::string();
        const VSF::UVF_KEYBANK &record = VsfFacade::API<V, unsigned int>::keybank(*voice, element, keybank);
        return Factory::toRangeString(QString::number(record.velocityLimitLo), QString::number(record.velocityLimitHi), "[", "]",
                                      " - ");
    }

    // Fills the element's parameters of the kind (17.114's builder); null on
    // failure.
    static VoiceTree::Element *buildElement(V *voice, IndexType element, VoiceTree::Element *node, const std::string &product);

    // Puts each element at the key it covers. False for no voice, an element
    // covering more than one key or a key above 127, two elements on one
    // key and, for the plain drum kit, an element with element banks.
    static bool bridgeElements(const V *voice, Position (&positions)[PositionCount])
    {
        if (voice == nullptr)
            return false;
        for (Position &position : positions)
            position = Position(false, static_cast<unsigned int>(PositionCount));
        if (!voice->HasVoiceCommon())
            return true;
        const VSF::VOICE_COMMON &common = *voice->GetpVcCmn();
        for (std::int32_t element = voice->BeginVoiceElementNumber(); element >= 0;
             element = voice->NextVoiceElementNumber(element)) {
            if (K == ContentId::DRUM && Detail::hasElementBank(*voice, element))
                return false;
            const VSF::VOICE_ELEMENT *found = common.GetpVcElm(element);
            if (found == nullptr)
                return false;
            const std::int32_t low = found->GetData().noteLimitLo;
            const std::int32_t high = found->GetData().noteLimitHi;
            if (low < 0 || low > 127 || high != low)
                return false;
            Position &position = positions[static_cast<std::size_t>(low)];
            if (position.first)
                return false;
            position = Position(true, static_cast<unsigned int>(element));
        }
        return true;
    }
};

} // namespace VoiceTraits
} // namespace Application
