// The natural-piano voice type compiled once: every class template
// specialization of the type, instantiated for its descriptor.

#include "vsf_vcedata_natural_piano.h"

#include "vsf/voice-derived/vsf_keyboard_voice_impl.h"

namespace VSF {

template class BLOCK_DERIVED<TRIGGER_BLOCK, UVF_TRIGGER_BLOCK_NATURAL_PIANO>;
template class RATE_BLOCK_DERIVED<TRIGGER_BLOCK, UVF_TRIGGER_BLOCK_NATURAL_PIANO, 8u>;
template class TRG_DERIVED<UVF_TRIGGER_BLOCK_NATURAL_PIANO, 8u>;
template class BLOCK_FACTORY_DERIVED<TRIGGER_BLOCK, TRIGGER_BLOCK_NATURAL_PIANO>;
VSF_KEYBOARD_TREE_INSTANCES(, NATURAL_PIANO_TYPE, VSF_RATE_LFO_INSTANCES)
VSF_KEYBOARD_ELEMENT_INSTANCES(, NATURAL_PIANO_TYPE)
VSF_KEYBOARD_COMMON_INSTANCES(, NATURAL_PIANO_TYPE)

}  // namespace VSF
