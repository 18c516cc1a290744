// The keyboard-normal voice type compiled once: every class template
// specialization of the type, instantiated here for its descriptor.

#include "vsf_vcedata_ekb_normal.h"

#include "vsf/voice-derived/vsf_keyboard_voice_impl.h"

namespace VSF {

VSF_KEYBOARD_INSTANCES(, EKB_NORMAL_TYPE, VSF_RATE_LFO_INSTANCES)

}  // namespace VSF
