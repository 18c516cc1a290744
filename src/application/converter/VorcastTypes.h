#pragma once
// What the application and the converter program "Vorcast" share: the
// converter's voice-type codes (the voice library's, 13 for none).

#include "vsf/utility/vsf_enum_text.h"

#include <cstdint>

namespace Vorcast {

enum VoiceType : std::int32_t {
    VoiceType_Universal = VSF::VOICE_TYPE_UNIVERSAL,
    VoiceType_DrumKit = VSF::VOICE_TYPE_DRUM_KIT,
    VoiceType_Unknown = 13,
};

} // namespace Vorcast
