// The articulation-element blocks compiled once: the chains of the type's
// own blocks and the rate family's oscillator and filter over the type's
// descriptor.

#include "vsf_blk_dravo.h"

#include "vsf/voice-derived/vsf_rate_family_impl.h"

namespace VSF {

VSF_DRAVO_BLOCK_INSTANCES()

BLOCK_COMPOSITION_DRAVO::~BLOCK_COMPOSITION_DRAVO() = default;

}  // namespace VSF
