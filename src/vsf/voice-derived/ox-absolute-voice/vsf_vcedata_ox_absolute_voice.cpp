// The organ-instrument absolute voice type compiled once: every class
// template specialization of the type, instantiated for its descriptor.

#include "vsf_vcedata_ox_absolute_voice.h"

#include "vsf/voice-derived/vsf_keyboard_voice_impl.h"

namespace VSF {

VSF_KEYBOARD_TRIGGER_INSTANCES(, OX_ABSOLUTE_VOICE_TYPE)
VSF_KEYBOARD_TREE_INSTANCES(, OX_ABSOLUTE_VOICE_TYPE, VSF_RATE_LFO_INSTANCES)
VSF_KEYBOARD_COMMON_INSTANCES(, OX_ABSOLUTE_VOICE_TYPE)

}  // namespace VSF
