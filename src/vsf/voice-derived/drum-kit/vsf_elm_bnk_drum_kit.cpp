// The drum kit's composition and bank compiled once.

#include "vsf_elm_bnk_drum_kit.h"

namespace VSF {

UVF_ELEMENT_BANK_DRUM_KIT::~UVF_ELEMENT_BANK_DRUM_KIT() = default;

ELEMENT_BANK_DRUM_KIT::~ELEMENT_BANK_DRUM_KIT() = default;

VSF_DRUM_KIT_BANK_INSTANCES()

}  // namespace VSF
