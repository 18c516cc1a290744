#pragma once
// What the keyboard kinds (eight element positions) and the drum kinds (one
// position per key) share: the default name of a new voice and the test that
// lays a voice's elements onto the editor's positions.
//
// `V` is the voice data class of the kind. The operations use only what
// every voice offers, so they also serve a kind whose class is a test's.

#include "foundation/Core/ContentId.h"
#include "foundation/Utility/Detail/LexicalCast.h"
#include "vsf/voice_base/vsf_vce_cmn.h"
#include "vsf/voice_base/vsf_vce_elm.h"
#include "vsf/voice_base/vsf_vcedata.h"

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

} // namespace Detail

// Kinds with eight element positions: 0 (universal) and 17 (editable
// keyboard legacy).
template <ContentId::Type K, class V>
struct NVoiceTypeCommon {
    using VsfType = V;
    static constexpr std::size_t PositionCount = 8;

    // "Normal Voice " and the voice's program number; empty for no voice.
    static std::string voiceName(const V *voice) { return Detail::numberedName(voice, "Normal Voice "); }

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
