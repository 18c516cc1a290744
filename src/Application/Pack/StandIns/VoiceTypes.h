#pragma once
// Stand-in for the blank-voice preparations of the universal and drum-kit
// voice types (see README.md here). Until those types exist nothing can be
// made blank: the answer is false and the creation fails.

#include "vsf/voice_base/vsf_vcedata.h"

namespace Application {
namespace PackStandIn {

// Resets a new universal voice (8 elements, icon "T010") or drum kit (128
// one-key elements, icon "T009"); false while those types are not built.
inline bool bareUniversal(VSF::VOICEDATA *) { return false; }
inline bool bareDrumKit(VSF::VOICEDATA *) { return false; }

} // namespace PackStandIn
} // namespace Application
