// The keyboard-legacy voice type compiled once: every class template
// specialization of the type, instantiated here for its descriptor.

#include "vsf_vcedata_ekb_legacy.h"

#include "vsf/voice-derived/vsf_keyboard_voice_impl.h"

namespace VSF {

VSF_KEYBOARD_INSTANCES(, EKB_LEGACY_TYPE, VSF_RATE_LFO_LEGACY_INSTANCES)

}  // namespace VSF
