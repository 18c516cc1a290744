#pragma once
// The keyboard voice types over one descriptor D (vsf_rate_family_records.h):
// the voice common with its 12-byte record, the element, bank and voice
// classes bound through the traits bundle KEYBOARD_TRAITS<D>. Keyboard
// normal and keyboard legacy are two instantiations (ekb_normal/,
// ekb_legacy/); the organ-instrument absolute voice (its own element) and
// the natural piano (its own trigger block and common) are two more
// (ox_absolute_voice/, natural_piano/), their descriptors naming the parts
// they replace. Each is compiled once in its own source file from the
// bodies in vsf_keyboard_voice_impl.h.

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "vsf/utility/vsf_lib.h"
#include "vsf/utility/vsf_msg.h"
#include "vsf/voice-base/vsf_blk_cmp.h"
#include "vsf/voice-base/vsf_elm_bnk.h"
#include "vsf/voice-base/vsf_vce_cmn_derived.h"
#include "vsf/voice-base/vsf_vce_elm_derived.h"
#include "vsf/voice-base/vsf_vcedata_derived.h"
#include "vsf_rate_family_blocks.h"

namespace VSF {

// --- records of the common, element and bank -------------------------------------------

template <class D>
class UVF_VOICE_COMMON_KB : public UVF_VOICE_COMMON {
public:
    bool compare(const UVF_VOICE_COMMON &other) const override;

    UVF_SUS_MODE sustainMode = SUS_MODE_SUSTAIN_RATE;
    UVF_FLAG portamentoFingered = 1;
    UVF_DB insertionInputVolume = 0.0;
    UVF_DB insertionOutputVolume = 0.0;
    // Carried by the types whose descriptor has GS (bit 0 of the type byte).
    UVF_FLAG gs = 0;

    // The type's own keys, after the generic ones and the elements.
    static const UVF_FIELD_TABLE<UVF_VOICE_COMMON_KB> &Table();
};

template <class D>
class UVF_VOICE_ELEMENT_KB : public UVF_VOICE_ELEMENT {};

template <class D>
class UVF_ELEMENT_BANK_KB : public UVF_ELEMENT_BANK {};

// --- blocks and composition -----------------------------------------------------------------

// The LFO of a descriptor: the older one-wave block where D asks for it.
template <class D>
using KB_LFO_BLOCK = std::conditional_t<D::LEGACY_LFO, LFO_BLOCK_LEGACY_RB<D>, LFO_BLOCK_RB<D>>;

// --- traits bundle ------------------------------------------------------------------------

template <class D>
class VOICE_COMMON_KB;
template <class D>
class VOICE_ELEMENT_KB;
template <class D>
class ELEMENT_BANK_KB;

// A descriptor may replace three parts of the keyboard voice with its own
// (each only named here, defined by the type):
//   using ELEMENT, ELEMENT_RECORD; static constexpr unsigned ELEMENT_RECORD_SIZE;
//   using TRIGGER, TRIGGER_RECORD;     its trigger block in every composition
//   using COMMON, COMMON_RECORD; static constexpr unsigned COMMON_RECORD_SIZE;
// Without them the type has the keyboard's plain element, the family's
// trigger block and the keyboard common.
namespace KEYBOARD_DETAIL {

template <class D, class = void>
struct ELEMENT_CHOICE {
    using ELEMENT = VOICE_ELEMENT_KB<D>;
    using RECORD = UVF_VOICE_ELEMENT_KB<D>;
    static constexpr unsigned SIZE = 12;
};
template <class D>
struct ELEMENT_CHOICE<D, std::void_t<typename D::ELEMENT>> {
    using ELEMENT = typename D::ELEMENT;
    using RECORD = typename D::ELEMENT_RECORD;
    static constexpr unsigned SIZE = D::ELEMENT_RECORD_SIZE;
};

template <class D, class = void>
struct TRIGGER_CHOICE {
    using BLOCK = TRIGGER_BLOCK_RB<D>;
    using RECORD = UVF_TRIGGER_BLOCK_RB<D>;
};
template <class D>
struct TRIGGER_CHOICE<D, std::void_t<typename D::TRIGGER>> {
    using BLOCK = typename D::TRIGGER;
    using RECORD = typename D::TRIGGER_RECORD;
};

template <class D, class = void>
struct COMMON_CHOICE {
    using COMMON = VOICE_COMMON_KB<D>;
    using RECORD = UVF_VOICE_COMMON_KB<D>;
    static constexpr unsigned SIZE = 12;
};
template <class D>
struct COMMON_CHOICE<D, std::void_t<typename D::COMMON>> {
    using COMMON = typename D::COMMON;
    using RECORD = typename D::COMMON_RECORD;
    static constexpr unsigned SIZE = D::COMMON_RECORD_SIZE;
};

}  // namespace KEYBOARD_DETAIL

template <class D>
using KB_TRIGGER_BLOCK = typename KEYBOARD_DETAIL::TRIGGER_CHOICE<D>::BLOCK;

template <class D>
using BLOCK_COMPOSITION_KB =
    BLOCK_COMPOSITION_DERIVED<OSCILLATOR_BLOCK_RB<D>, KB_TRIGGER_BLOCK<D>, PAN_BLOCK_RB<D>, KB_LFO_BLOCK<D>,
                              PITCH_BLOCK_RB<D>, AMPLITUDE_BLOCK_RB<D>, FILTER_BLOCK_RB<D>>;

template <class D>
struct KEYBOARD_TRAITS {
    static constexpr const char *NAME = D::NAME;
    static constexpr UVF_VOICE_TYPE VOICE_TYPE = D::VOICE_TYPE;
    using COMMON_RECORD = typename KEYBOARD_DETAIL::COMMON_CHOICE<D>::RECORD;
    using ELEMENT_RECORD = typename KEYBOARD_DETAIL::ELEMENT_CHOICE<D>::RECORD;
    using BANK_RECORD = UVF_ELEMENT_BANK_KB<D>;
    using OSC_RECORD = UVF_OSCILLATOR_BLOCK_RB<D>;
    using TRG_RECORD = typename KEYBOARD_DETAIL::TRIGGER_CHOICE<D>::RECORD;
    using PAN_RECORD = UVF_PAN_BLOCK_RB<D>;
    using LFO_RECORD = std::conditional_t<D::LEGACY_LFO, UVF_LFO_BLOCK_LEGACY_RB<D>, UVF_LFO_BLOCK_RB<D>>;
    using PIT_RECORD = UVF_PITCH_BLOCK_RB<D>;
    using AMP_RECORD = UVF_AMPLITUDE_BLOCK_RB<D>;
    using FLT_RECORD = UVF_FILTER_BLOCK_RB<D>;
    using COMMON = typename KEYBOARD_DETAIL::COMMON_CHOICE<D>::COMMON;
    using ELEMENT = typename KEYBOARD_DETAIL::ELEMENT_CHOICE<D>::ELEMENT;
    using BANK = ELEMENT_BANK_KB<D>;
    using COMPOSITION = BLOCK_COMPOSITION_KB<D>;
    static constexpr unsigned COMMON_RECORD_SIZE = KEYBOARD_DETAIL::COMMON_CHOICE<D>::SIZE;
    static constexpr unsigned ELEMENT_RECORD_SIZE = KEYBOARD_DETAIL::ELEMENT_CHOICE<D>::SIZE;
    static constexpr unsigned BANK_RECORD_SIZE = 4;
};

// --- tree -------------------------------------------------------------------------------

template <class D>
class ELEMENT_BANK_KB : public BANK_DERIVED<KEYBOARD_TRAITS<D>> {};

template <class D>
class VOICE_ELEMENT_KB : public ELEMENT_DERIVED<KEYBOARD_TRAITS<D>> {
public:
    VOICE_ELEMENT_KB() = default;
    VOICE_ELEMENT_KB(const VOICE_ELEMENT_KB &other);
    ~VOICE_ELEMENT_KB() override;
    VOICE_ELEMENT_KB *Clone() const override;
    bool IsConvertible(const UVF_BINARY_VERSION &) const override;
};

template <class D>
class VOICE_COMMON_KB : public COMMON_DERIVED<KEYBOARD_TRAITS<D>> {
public:
    using RECORD = UVF_VOICE_COMMON_KB<D>;

    VOICE_COMMON_KB() = default;
    VOICE_COMMON_KB(const VOICE_COMMON_KB &other);
    ~VOICE_COMMON_KB() override;
    VOICE_COMMON_KB *Clone() const override;

    DOM_DOCUMENT MakeUVF() override;

    using VOICE_COMMON::SetPrm;
    bool SetPrm(const UVF_VERSION &version, XML_STREAM_READER *reader) override;

    // The 12 bytes that open the voice record. A record holding an element
    // that plays a preset waveform of another product than the target's is
    // refused whole (0, nothing written): no byte can stand for that wave.
    unsigned EncodeVoiceCommon(BIN_SINK &sink, const UVF_BINARY_SETTING &setting) override;
};

template <class D>
class VOICEDATA_KB : public VOICE_DERIVED<KEYBOARD_TRAITS<D>> {
public:
    using DESCRIPTOR = D;
    explicit VOICEDATA_KB(IOSTREAM_FACTORY &factory) : VOICE_DERIVED<KEYBOARD_TRAITS<D>>(factory) {}
    ~VOICEDATA_KB() override;
    VOICEDATA_KB *Clone() const override;
    // The pitch-up reading of the types whose descriptor asks for it
    // (PITCHUP): each written element, or each enabled bank of an element
    // whose oscillator or pitch comes from its banks, that plays a user
    // waveform; its tuning, key tracking (the record's nearest step) and
    // highest pitch-envelope offset. The other types give none.
    bool GetPitchupElements(std::vector<PITCHUP_ELEMENT> &elements) const override;
};

namespace KEYBOARD_DETAIL {
template <class D, class = void>
struct PITCHUP_OF : std::false_type {};
template <class D>
struct PITCHUP_OF<D, std::void_t<decltype(D::PITCHUP)>> : std::bool_constant<D::PITCHUP> {};
}  // namespace KEYBOARD_DETAIL

// The updater's step to 1.7 for the voice class V, whose common record
// carries both insertion volumes: files older than 1.7 stored them with the
// opposite sign, so both are negated (the sign bit flips: 0 becomes -0).
// Every voice type with these fields registers this one step for each of
// its classes (a derived class, such as an editable one, keeps its base's
// records and takes the same step).
template <class V>
VOICE_TYPE_REGISTRY::VERSION_STEP InsertionVolumeStep()
{
    return {UVF_VERSION_UPDATER::STEP::TO_1_7, [](VOICEDATA &voice) {
                auto *typed = dynamic_cast<V *>(&voice);
                if (!typed) {
                    LIB::Log(VMSG::LEVEL_FAILURE, 0x10100u, "Bad cast.", "vsf/voice_base/vsf_version_updater",
                             __LINE__);
                    return false;
                }
                auto &record = typed->VoiceCommon();
                record.insertionInputVolume.value = -record.insertionInputVolume.value;
                record.insertionOutputVolume.value = -record.insertionOutputVolume.value;
                return true;
            }};
}

// The class template specializations shared by every voice type built on
// the keyboard voice over the descriptor D: the blocks but the trigger, the
// composition, the bank, the element and common templates and the voice
// (LFO_INSTANCES: the family's macro for D's LFO block). A type that keeps
// the keyboard's element, trigger or common adds VSF_KEYBOARD_*_INSTANCES.
// The type's header names them with EXTERN = extern, the type's source file
// once with an empty EXTERN, after vsf_keyboard_voice_impl.h.
#define VSF_KEYBOARD_TREE_INSTANCES(EXTERN, D, LFO_INSTANCES)                                                      \
    VSF_RATE_OSC_INSTANCES(EXTERN, D)                                                                              \
    VSF_RATE_PAN_INSTANCES(EXTERN, D)                                                                              \
    LFO_INSTANCES(EXTERN, D)                                                                                       \
    VSF_RATE_PIT_INSTANCES(EXTERN, D)                                                                              \
    VSF_RATE_AMP_INSTANCES(EXTERN, D)                                                                              \
    VSF_RATE_FLT_INSTANCES(EXTERN, D)                                                                              \
    EXTERN template class BLOCK_COMPOSITION_DERIVED<OSCILLATOR_BLOCK_RB<D>, KB_TRIGGER_BLOCK<D>, PAN_BLOCK_RB<D>,  \
                                                    KB_LFO_BLOCK<D>, PITCH_BLOCK_RB<D>, AMPLITUDE_BLOCK_RB<D>,     \
                                                    FILTER_BLOCK_RB<D>>;                                           \
    EXTERN template class BLOCK_COMPOSITION_FACTORY_DERIVED<BLOCK_COMPOSITION_KB<D>>;                              \
    EXTERN template class UVF_ELEMENT_BANK_KB<D>;                                                                  \
    EXTERN template class BANK_DERIVED<KEYBOARD_TRAITS<D>>;                                                        \
    EXTERN template class ELEMENT_BANK_KB<D>;                                                                      \
    EXTERN template class ELEMENT_BANK_FACTORY_DERIVED<ELEMENT_BANK_KB<D>>;                                        \
    EXTERN template class ELEMENT_DERIVED<KEYBOARD_TRAITS<D>>;                                                     \
    EXTERN template class VOICE_ELEMENT_FACTORY_DERIVED<typename KEYBOARD_TRAITS<D>::ELEMENT>;                     \
    EXTERN template class COMMON_DERIVED<KEYBOARD_TRAITS<D>>;                                                      \
    EXTERN template class VOICE_DERIVED<KEYBOARD_TRAITS<D>>;                                                       \
    EXTERN template class VOICEDATA_KB<D>;

// The keyboard's own trigger block, plain element and common over D.
#define VSF_KEYBOARD_TRIGGER_INSTANCES(EXTERN, D) VSF_RATE_TRG_INSTANCES(EXTERN, D)
#define VSF_KEYBOARD_ELEMENT_INSTANCES(EXTERN, D)                                                                  \
    EXTERN template class UVF_VOICE_ELEMENT_KB<D>;                                                                 \
    EXTERN template class VOICE_ELEMENT_KB<D>;
#define VSF_KEYBOARD_COMMON_INSTANCES(EXTERN, D)                                                                   \
    EXTERN template class UVF_VOICE_COMMON_KB<D>;                                                                  \
    EXTERN template class VOICE_COMMON_KB<D>;

// Every class template specialization of a keyboard voice type over D.
#define VSF_KEYBOARD_INSTANCES(EXTERN, D, LFO_INSTANCES)                                                           \
    VSF_KEYBOARD_TRIGGER_INSTANCES(EXTERN, D)                                                                      \
    VSF_KEYBOARD_TREE_INSTANCES(EXTERN, D, LFO_INSTANCES)                                                          \
    VSF_KEYBOARD_ELEMENT_INSTANCES(EXTERN, D)                                                                      \
    VSF_KEYBOARD_COMMON_INSTANCES(EXTERN, D)

}  // namespace VSF
