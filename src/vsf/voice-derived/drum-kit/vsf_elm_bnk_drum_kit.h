#pragma once
// The drum kit's block composition (its seven parameter blocks and the shared
// EQ block, in the generic order) and its element bank, whose 4-byte record
// is the generic bank record.

#include "vsf/voice-base/vsf_blk_cmp.h"
#include "vsf/voice-base/vsf_elm_bnk.h"
#include "vsf_blk_drum_kit.h"

namespace VSF {

using BLOCK_COMPOSITION_DRUM_KIT =
    BLOCK_COMPOSITION_DERIVED<OSCILLATOR_BLOCK_DRUM_KIT, TRIGGER_BLOCK_DRUM_KIT, PAN_BLOCK_DRUM_KIT, LFO_BLOCK_DRUM_KIT,
                              PITCH_BLOCK_DRUM_KIT, AMPLITUDE_BLOCK_DRUM_KIT, FILTER_BLOCK_DRUM_KIT>;

// The bank carries only the generic bank values.
class UVF_ELEMENT_BANK_DRUM_KIT : public UVF_ELEMENT_BANK {
public:
    ~UVF_ELEMENT_BANK_DRUM_KIT() override;
};

// What the bank needs of the drum kit's traits bundle.
struct DRUM_KIT_BANK_TRAITS {
    static constexpr const char *NAME = DRUM_KIT_TYPE::NAME;
    using BANK_RECORD = UVF_ELEMENT_BANK_DRUM_KIT;
    using COMPOSITION = BLOCK_COMPOSITION_DRUM_KIT;
    static constexpr unsigned BANK_RECORD_SIZE = 4;
};

class ELEMENT_BANK_DRUM_KIT : public BANK_DERIVED<DRUM_KIT_BANK_TRAITS> {
public:
    ELEMENT_BANK_DRUM_KIT() = default;
    ELEMENT_BANK_DRUM_KIT(const ELEMENT_BANK_DRUM_KIT &other) = default;
    ~ELEMENT_BANK_DRUM_KIT() override;
};

using ELEMENT_BANK_FACTORY_DRUM_KIT = ELEMENT_BANK_FACTORY_DERIVED<ELEMENT_BANK_DRUM_KIT>;

// Compiled once, in vsf_elm_bnk_drum_kit.cpp.
#define VSF_DRUM_KIT_BANK_INSTANCES(EXTERN)                                                                  \
    EXTERN template class BLOCK_COMPOSITION_DERIVED<OSCILLATOR_BLOCK_DRUM_KIT, TRIGGER_BLOCK_DRUM_KIT,        \
                                                    PAN_BLOCK_DRUM_KIT, LFO_BLOCK_DRUM_KIT, PITCH_BLOCK_DRUM_KIT, \
                                                    AMPLITUDE_BLOCK_DRUM_KIT, FILTER_BLOCK_DRUM_KIT>;            \
    EXTERN template class BLOCK_COMPOSITION_FACTORY_DERIVED<BLOCK_COMPOSITION_DRUM_KIT>;                     \
    EXTERN template class BANK_DERIVED<DRUM_KIT_BANK_TRAITS>;                                                \
    EXTERN template class ELEMENT_BANK_FACTORY_DERIVED<ELEMENT_BANK_DRUM_KIT>;

VSF_DRUM_KIT_BANK_INSTANCES(extern)

}  // namespace VSF
