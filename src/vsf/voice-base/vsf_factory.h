#pragma once
// The only place that decides which voice class a voice file becomes, and the
// maker of the new voices the application offers. Voice classes are found
// through the voice-type registry (vsf_voice_type_registry.h); every voice
// given out is owned by the caller.

#include <iosfwd>
#include <memory>
#include <string>

#include "vsf_vcedata.h"

namespace VSF {

class FACTORY {
public:
    static const char *const UNIVERSAL_TYPE_TEXT;  // "uvf:VOICE_COMMON_UNIVERSAL"
    static const char *const DRUM_KIT_TYPE_TEXT;   // "uvf:VOICE_COMMON_DRUM_KIT"

    // The voice read from `in`, of the class its "voiceCommon" names
    // ("xsi:type" and "editable"); the generic voice for a type without a
    // registration. None when the file has no "voiceData", names a type
    // without a voice class, or does not load; exceptions of the readers
    // pass on (no voice is left behind).
    static std::unique_ptr<VOICEDATA> CreateVoiceData(std::istream &in, IOSTREAM_FACTORY &factory,
                                                      const std::string &label);
    // A new empty voice of a registered type; none for a type without a
    // voice class or not registered.
    static std::unique_ptr<VOICEDATA> CreateEmptyVoiceData(const std::string &typeText, bool editable,
                                                           IOSTREAM_FACTORY &factory);
    // A new universal voice with 8 elements (none when the type is not
    // registered).
    static std::unique_ptr<VOICEDATA> CreateUniversalVoiceData(IOSTREAM_FACTORY &factory, const std::string &label);
    // A new drum kit with `elementCount` elements (none when not registered).
    static std::unique_ptr<VOICEDATA> CreateDrumKitVoiceData(int elementCount, IOSTREAM_FACTORY &factory,
                                                             const std::string &label);
    // Fills a just-made voice: information, voice set, effect set with its
    // insertion effect, voice common; then `elementCount` elements and
    // waveforms, element i playing waveform i. None stays none.
    static std::unique_ptr<VOICEDATA> CreateUVFBlock(std::unique_ptr<VOICEDATA> voice, int elementCount,
                                                     const std::string &label);
    // The voice's Clone.
    static std::unique_ptr<VOICEDATA> CopyVoiceData(const VOICEDATA &voice);
};

}  // namespace VSF
