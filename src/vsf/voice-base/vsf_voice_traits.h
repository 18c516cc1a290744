#pragma once
// The traits bundle of a voice type: one struct that names the type's
// records, node classes and record sizes, so that each binding template
// (VOICE_DERIVED, COMMON_DERIVED, ELEMENT_DERIVED, BANK_DERIVED) takes the
// bundle as its one type parameter instead of repeating a dozen.
//
// A bundle for a type T provides (the node classes may be declared ahead of
// the bundle and defined after it, since they derive from the templates the
// bundle feeds):
//
//   static constexpr const char *NAME;            "EKB_NORMAL": the xsi:type texts are
//                                                 "uvf:VOICE_COMMON_" NAME, "uvf:VOICE_ELEMENT_" NAME,
//                                                 "uvf:ELEMENT_BANK_" NAME (UvfTypeText)
//   static constexpr UVF_VOICE_TYPE VOICE_TYPE;   the word of the voice file's "voiceType" element
//   using COMMON_RECORD, ELEMENT_RECORD, BANK_RECORD;         records of the three levels
//   using OSC_RECORD, TRG_RECORD, PAN_RECORD, LFO_RECORD,
//         PIT_RECORD, AMP_RECORD, FLT_RECORD;                 the seven block records
//   using COMMON, ELEMENT, BANK;                  the type's node classes
//   using COMPOSITION;                            its BLOCK_COMPOSITION_DERIVED over its block classes
//   static constexpr unsigned COMMON_RECORD_SIZE, ELEMENT_RECORD_SIZE, BANK_RECORD_SIZE;
//                                                 bytes of the fixed instrument records (a bank
//                                                 size of 0: the type's banks write nothing)
//
// The factories follow from the bundle: elements are made by
// VOICE_ELEMENT_FACTORY_DERIVED<ELEMENT>, banks by
// ELEMENT_BANK_FACTORY_DERIVED<BANK>, compositions by
// BLOCK_COMPOSITION_FACTORY_DERIVED<COMPOSITION>.
//
// A new voice type, in vsf/voice_derived/<type> (which file takes what: end of this file):
//  1. Records deriving from the generic record of each level, each
//     describing its voice-file children once in a UVF_FIELD_TABLE
//     (vsf_field_table.h): reading, writing, comparing and copying come from
//     the table; numbers are read by ReadNumber (vsf_uvf_read_util.h).
//  2. Block classes over BLOCK_DERIVED<kind base, record>, each with one
//     EncodeBin over a BIN_SINK (the record, its size, its byte order and
//     the quiet counting pass all come from the sink; clamp with the
//     LIB::_limit*_log helpers), SetValidTableTo for its tables, and
//     SetPrm / MakeUVF through its field table; BLOCK_COMPOSITION_DERIVED
//     over the seven block classes.
//  3. The bundle above, then BANK_DERIVED<T>, ELEMENT_DERIVED<T>,
//     COMMON_DERIVED<T> (EncodeVoiceCommon, with PutElementCount) and
//     VOICE_DERIVED<T> (Clone) as the type's node classes.
//  4. One VOICE_TYPE_REGISTRY::Register(VoiceTypeRegistration<VOICEDATA_T>(
//     editable, steps)) per voice class in the registration function, with
//     the type's own version-updater steps.
//  5. The shared checks of tests/vsf/support/VoiceTypeChecks.h over random
//     trees of the type.

#include <string>
#include <type_traits>

#include "vsf/utility/vsf_enum_text.h"

namespace VSF {

// "uvf:" + level + "_" + the type's name: UvfTypeText<T>("VOICE_COMMON").
template <class TRAITS>
std::string UvfTypeText(const char *level)
{
    return std::string("uvf:") + level + "_" + TRAITS::NAME;
}

// Whether an oscillator record carries the waveform number of a voice's own
// waveform (the member `waveformNum`).
template <class R, class = void>
struct HAS_WAVEFORM_NUM : std::false_type {};
template <class R>
struct HAS_WAVEFORM_NUM<R, std::void_t<decltype(std::declval<R &>().waveformNum)>> : std::true_type {};

}  // namespace VSF

// Which file takes what, so that a voice type is compiled once and the files
// that use it (the registration, the application's wiring, the tests)
// compile declarations only:
//  - The type's headers: the records (their members, with Table() or
//    Fields() declared), the block and node classes with their member
//    functions declared (bodies only for one-line accessors), and after them
//    one `extern template class` declaration for every class template
//    specialization the type is made of: the block chain of each kind
//    (BLOCK_DERIVED, a family's wrappers, the block class template,
//    BLOCK_FACTORY_DERIVED), BLOCK_COMPOSITION_DERIVED and its factory,
//    BANK_DERIVED, ELEMENT_BANK_FACTORY_DERIVED, ELEMENT_DERIVED,
//    VOICE_ELEMENT_FACTORY_DERIVED, COMMON_DERIVED, VOICE_DERIVED and, for
//    an editable element, ELEMENT_DERIVED_EDITABLE. List them once in a
//    macro taking EXTERN (VSF_KEYBOARD_INSTANCES, VSF_DRUM_KIT_BLOCK_INSTANCES
//    and VSF_UNIVERSAL_TREE_INSTANCES are examples) and invoke it with
//    `extern`. A header includes no *_impl.h and no scaler tables.
//  - The type's .cpp files, in its folder: every definition (field tables,
//    compare, EncodeBin, MakeUVF, SetPrm, Clone, EncodeVoiceCommon...);
//    after the bodies of the shared templates the type uses
//    (vsf_rate_family_impl.h, vsf_keyboard_voice_impl.h,
//    vsf_vce_elm_editable_impl.h with the type's scaler tables), the
//    explicit instantiation definitions - the same macro with an empty
//    EXTERN, in exactly one .cpp; and the key function of every polymorphic
//    class that is not a template: its destructor, declared `override;` in
//    the header and defined `= default` in the .cpp, so that its vtable and
//    typeinfo are emitted there alone.
//  - A file that uses the type includes the type's headers; a test that
//    works on a scaler directly includes the scaler tables itself.
