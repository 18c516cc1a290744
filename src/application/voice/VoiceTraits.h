#pragma once
// What a loaded voice is, for the rest of the application: its voice type,
// the texts of voice types, the content kind it is stored as, the file
// extension of its category and whether it sits in a user bank.
//
// The voice is asked through its exact class: each voice class registers its
// voice type and content kind here when the voice types are registered, so a
// later type adds itself without a chain of casts. A class registered by no
// one has no voice type (13) and is stored as a normal voice.

#include "foundation/core/ContentId.h"
#include "vsf/utility/vsf_enum_text.h"

#include <string>
#include <typeinfo>

namespace VSF {
class VOICEDATA;
}

namespace Application {
namespace VoiceTraits {

// The value of "no known voice type".
constexpr int NoVoiceType = 13;

// Records the voice type and content kind of one voice class (replacing an
// earlier record of it). Called while the voice types register, before any
// voice is read.
void registerClass(const std::type_info &voiceClass, VSF::UVF_VOICE_TYPE type, ContentId::Type contentKind);
void unregisterClass(const std::type_info &voiceClass);

// The voice type of the voice's exact class; 13 for a class not registered.
int toVoiceType(const VSF::VOICEDATA &voice);
// The text of a voice type ("universal" ... "wg"); "unknown" for any other.
std::string toString(int type);
// The inverse, exact and case-sensitive; 13 for any other text.
int fromString(const std::string &text);
// The content kind of the voice's exact class; a normal voice (0) when not
// registered.
ContentId::Type toContentType(const VSF::VOICEDATA &voice);
// Bank-select MSB 62 and 63 are the user banks.
bool isUserBank(unsigned char msb);
bool isUserBank(const VSF::VOICEDATA &voice);
// The content file extension of the voice (the name keeps its spelling).
std::string toExtention(const VSF::VOICEDATA &voice);

}  // namespace VoiceTraits
}  // namespace Application
